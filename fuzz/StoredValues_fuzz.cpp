// libFuzzer target for the game started on any stored values: the input
// picks, key by key, a value for every key the game keeps (mostly the ends
// of each range and just past them, now and then any number or text), fills
// a fresh in-memory store with them, and boots the menu (or, by the first
// byte, the table) headless through the driver, a few seconds of frames.
// The driver must end with one of its own exit codes.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "ScriptDriver.hpp"
#include "platform/store/MemoryPreferenceStore.hpp"
#include "presentation/TouchCamera.hpp"
#include "progress/PrefKeys.hpp"

namespace {

namespace keys = ff::pref_keys;

// Reads the input a few bytes at a time; zeros once it runs out.
struct Input {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
    std::uint8_t Byte() { return at < size ? data[at++] : 0; }
    std::int32_t Int() {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v = v << 8 | Byte();
        return static_cast<std::int32_t>(v);
    }
};

std::vector<std::string> Keys() {
    std::vector<std::string> all = {keys::kCoins,    keys::kHistoryCoins, keys::kBoard,       keys::kPlayers,
                                    keys::kWhoStarts, keys::kGamesDone,   keys::kGamesWon,    keys::kGames2PPlayed,
                                    keys::kNextChest, keys::kInstallDate, keys::kRateScore,   keys::kLanguage,
                                    keys::kMusic,    keys::kSfx,          keys::kAssistant};
    for (int n = 0; n < keys::kBoardCount + 1; ++n) all.push_back(keys::BoardOwned(n));
    for (int n = 0; n < keys::kColorCount + 1; ++n) all.push_back(keys::ColorOwned(n));
    for (int n = 1; n <= 2; ++n) {
        all.push_back(keys::PlayerColor(n));
        all.push_back(keys::HelpUsed(n));
    }
    return all;
}

// The values a stored key is most likely to break the game with.
constexpr std::int32_t kEdges[] = {0,  1,  -1, 2,  3,  4,  13, 14, 15, 100, 1000000, 1700000000,
                                   INT_MAX, INT_MAX - 1, INT_MIN, INT_MIN + 1};
const char* const kTexts[] = {"", "EN", "ES", "ZH", "xx", "\xff\xfe", "2026-12-23T10:00:00Z", "-1", "99999999999999999999"};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::vector<std::string> all = Keys();
    ff::TouchCamera::ReiniciarBloqueo();
    ff::MemoryPreferenceStore prefs;
    Input in{data, size};
    const bool table = in.Byte() & 1;
    for (const std::string& key : all) {
        const std::uint8_t pick = in.Byte();
        switch (pick % 5) {
        case 0: break; // left out: the game's default
        case 1:
        case 2: prefs.SetInt(key, kEdges[(pick / 5) % (sizeof kEdges / sizeof kEdges[0])]); break;
        case 3: prefs.SetInt(key, in.Int()); break;
        default: prefs.SetString(key, kTexts[(pick / 5) % (sizeof kTexts / sizeof kTexts[0])]); break;
        }
    }
    std::ostream discard(nullptr);
    ff::ScriptDriver driver(prefs, discard, discard);
    driver.LimitFrames(400);
    int code = driver.RunLine(table ? "start room1" : "start", 1);
    if (code == 0) code = driver.RunLine("wait 5", 2);
    if (code < 0 || code > 2) std::abort();
    return 0;
}
