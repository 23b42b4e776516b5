/*
 * Records the game's calls and answers them through the bridge's queue, so a reply reaches its
 * receiver in a later delivery, not inside the call.
 */
#include "platform/host/ScriptHost.hpp"

#include "platform/scene/Engine.hpp"

namespace ff {

void ScriptHost::Call(Engine& engine, const std::string& method, const std::vector<std::string>& args) {
    calls_.push_back({method, args});
    if (calls_.size() > kRecentCalls) calls_.pop_front();
    if (IsRewardVideo(method)) playingVideo_ = method;
    // The first argument becomes the answer's object and the second its method.
    if (const auto answer = answers_.find(method); answer != answers_.end() && args.size() >= 2)
        HostOf(engine).Send({args[0], args[1], answer->second});
}

bool ScriptHost::FinishVideo(Engine& engine, bool watched) {
    if (playingVideo_.empty()) return false;
    playingVideo_.clear();
    if (watched) HostOf(engine).Send({"ADManager", "Video_CallBack", ""});
    return true;
}

} // namespace ff
