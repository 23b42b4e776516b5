// libFuzzer target for the headless driver's scripts: any text runs through
// the driver on a fresh in-memory store, as `facefold --script` would run it.
// Besides "no crash, no hang, no sanitizer report", the run must end with one
// of the driver's own exit codes.
//
// A script may wait up to an hour at a time; the run as a whole is capped at
// kMaxFrames frames (the driver stops the line that would pass it, exit 2),
// so that one input costs a bounded time whatever it asks for.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <sstream>
#include <string>

#include "ScriptDriver.hpp"
#include "platform/store/MemoryPreferenceStore.hpp"
#include "presentation/TouchCamera.hpp"

namespace {

// 20 s of game time at 60 frames a second: the seed scripts that play a
// match need about that much to reach its end.
constexpr long long kMaxFrames = 1200;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Process-wide state the game keeps between scenes; each input starts as a fresh run does.
    ff::TouchCamera::ReiniciarBloqueo();
    ff::MemoryPreferenceStore prefs;
    std::ostream discard(nullptr); // prints nothing: a stream with no buffer drops what it gets
    ff::ScriptDriver driver(prefs, discard, discard);
    driver.LimitFrames(kMaxFrames);
    std::istringstream script(std::string(reinterpret_cast<const char*>(data), size));
    const int code = driver.Run(script);
    if (code < 0 || code > 2 || driver.framesPlayed() > kMaxFrames) std::abort();
    return 0;
}
