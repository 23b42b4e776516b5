#pragma once
#include <functional>
#include <string>
#include <vector>

namespace ff {

/// The developer log: the few diagnostic lines the game writes. Every line is
/// kept so that tests and the driver can read it; a sink (standard error in
/// the app) sees each line as it is written.
class Log {
public:
    /// Appends one line and passes it to the sink, if any.
    void Write(const std::string& line);
    /// Every line written since the engine started, oldest first.
    const std::vector<std::string>& Lines() const { return lines_; }
    /// True when some line contains `part`.
    bool Contains(const std::string& part) const;
    void SetSink(std::function<void(const std::string&)> sink) { sink_ = std::move(sink); }

private:
    std::vector<std::string> lines_;
    std::function<void(const std::string&)> sink_;
};

} // namespace ff
