#pragma once
#include <cstddef>
#include <deque>
#include <functional>
#include <string>

namespace ff {

/// The developer log: the few diagnostic lines the game writes. The recent
/// lines are kept so that tests and the driver can read them; a sink
/// (standard error in the app) sees each line as it is written.
class Log {
public:
    /// How many of the latest lines are kept.
    static constexpr std::size_t kRecentLines = 1000;

    /// Appends one line and passes it to the sink, if any.
    void Write(const std::string& line);
    /// The last kRecentLines lines written, oldest first.
    const std::deque<std::string>& Lines() const { return lines_; }
    /// True when some kept line contains `part`.
    bool Contains(const std::string& part) const;
    void SetSink(std::function<void(const std::string&)> sink) { sink_ = std::move(sink); }

private:
    std::deque<std::string> lines_;
    std::function<void(const std::string&)> sink_;
};

} // namespace ff
