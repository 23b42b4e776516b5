#include "platform/services/GameServices.hpp"

#include "platform/scene/Engine.hpp"

namespace ff {

bool Social::IsSignedIn() { return Engine::Current().gameServices().IsSignedIn(); }

void Social::ReportScore(const std::string& leaderboard, std::int64_t score, std::function<void(bool)> done) {
    GameServices& services = Engine::Current().gameServices();
    if (!done) done = [](bool) {};
    services.ReportScore(leaderboard, score, std::move(done));
}

} // namespace ff
