/*
 * Keeps a borrowed services pointer in an engine extension, beside a do-nothing fallback, and
 * sends the static calls to whichever of the two the current engine holds.
 */
#include "platform/services/GameServices.hpp"

#include "platform/scene/Engine.hpp"

namespace ff {

namespace {

// The engine's borrowed services, or the quiet ones.
struct ServicesSlot final : EngineExtension {
    GameServices* services = nullptr;
    NoGameServices none;
};

} // namespace

GameServices& ServicesOf(const Engine& engine) {
    auto& slot = engine.Extension<ServicesSlot>();
    // The fallback is a member of the slot, not a local, so the returned reference stays valid
    // after this call.
    return slot.services ? *slot.services : slot.none;
}

void SetGameServices(Engine& engine, GameServices* services) { engine.Extension<ServicesSlot>().services = services; }

bool Social::IsSignedIn() { return ServicesOf(Engine::Current()).IsSignedIn(); }

void Social::ReportScore(const std::string& leaderboard, std::int64_t score, std::function<void(bool)> done) {
    GameServices& services = ServicesOf(Engine::Current());
    // Calling an empty std::function throws, so implementations reached from here get a callable
    // that does nothing.
    if (!done) done = [](bool) {};
    services.ReportScore(leaderboard, score, std::move(done));
}

} // namespace ff
