#pragma once
#include <cstddef>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "platform/host/HostActivity.hpp"

namespace ff {

/// The host of the headless driver: it keeps every call it receives, answers
/// the publisher questions ("SetEmail" with the asking object's name, its
/// answer method and a test value) with the values a script gave it, and
/// ends a reward video only when the script says so.
class ScriptHost final : public HostActivity {
public:
    /// One call the game made, as the host received it.
    struct CallRecord {
        std::string method;
        std::vector<std::string> args;
    };
    /// How many of the latest calls calls() keeps.
    static constexpr std::size_t kRecentCalls = 1000;

    void Call(Engine& engine, const std::string& method, const std::vector<std::string>& args) override;

    /// From now on a call of `method` with the asking object and its answer
    /// method as its first two arguments is answered with `value`.
    void SetAnswer(const std::string& method, std::string value) { answers_[method] = std::move(value); }
    /// Ends the reward video requested last: `watched` sends "Video_CallBack"
    /// to "ADManager", otherwise the video closes without reward. False when
    /// no video is playing.
    bool FinishVideo(Engine& engine, bool watched);
    /// The reward video playing ("TipVideo"), or "" when none is.
    const std::string& playingVideo() const { return playingVideo_; }
    /// The calls received, oldest first (the last kRecentCalls).
    const std::deque<CallRecord>& calls() const { return calls_; }

private:
    std::map<std::string, std::string> answers_;
    std::deque<CallRecord> calls_;
    std::string playingVideo_;
};

} // namespace ff
