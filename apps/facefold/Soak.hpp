#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "progress/Wallet.hpp"

namespace ff {

/// How a soak runs: `sessions` sessions, each from the first start on a fresh
/// in-memory store, driven by random input drawn from `seed` alone.
struct SoakOptions {
    long long sessions = 1;
    std::uint64_t seed = 1;
    /// Steps after which a session ends even when it finished few matches.
    int stepsPerSession = 3000;
    /// Finished matches after which a session ends.
    int matchesPerSession = 3;
    /// Where the replay script of the first broken invariant goes; empty: a
    /// file named after the seed in the temporary folder.
    std::filesystem::path failureScript;
};

/// What a soak saw, summed over its sessions.
struct SoakFigures {
    long long sessions = 0;
    /// Steps run; a gesture's presses and moves count as one step.
    long long events = 0;
    /// Steps by kind: "tap", "back", "wait", "time-jump", "drag", "pinch",
    /// "host-video", "host-answer", "host-send".
    std::map<std::string, long long> eventsByKind;
    long long onePlayerWon = 0;
    long long onePlayerLost = 0;
    long long twoPlayer = 0;
    /// "BOARD" and "PLAYERS" of every finished match.
    std::set<int> boardsPlayed;
    std::set<int> playerCountsPlayed;
    /// Scene names, and "scene/panel" for every top-level panel seen active
    /// (an active object named "panel…" with no such ancestor).
    std::set<std::string> screens;
    /// The first broken invariant (empty when all held) and the script that replays it.
    std::string failure;
    std::string failureScript;

    long long MatchesFinished() const { return onePlayerWon + onePlayerLost + twoPlayer; }
};

/// One session of a soak, as it ran.
struct SoakSession {
    /// The driver lines run, in order: a script that replays the session exactly.
    std::vector<std::string> journal;
    /// What broke, or empty; when set, the journal ends with the step that broke it.
    std::string failure;
    /// `expect` lines that hold only once the fault is gone (may be empty).
    std::vector<std::string> expectations;
    /// The store at the end, listed as the driver's `prefs` prints it.
    std::string prefs;
};

/// What the soak compares from one step to the next: the stored counters and
/// what the match screen and the host show.
struct SoakCounters {
    std::int32_t coins = 0, history = 0, gamesDone = 0, gamesWon = 0, twoPlayerGames = 0;
    std::int32_t players = 0; // "PLAYERS"
    bool resultUp = false;    // the match's result panel is showing
    int coinsOnHold = 0;      // the result's coins, which the doubling video adds again
    std::string video;        // the reward video playing ("FreeCoinVideo", "TipVideo") or ""
};

enum class SoakMatchEnd { None, OnePlayerWon, OnePlayerLost, TwoPlayers };

/// The verdict on one step: the match it finished, and what it broke.
struct SoakVerdict {
    SoakMatchEnd end = SoakMatchEnd::None;
    std::string fault; // empty when the step kept the counters right
    /// `expect` lines that hold once the fault is gone (may be empty).
    std::vector<std::string> expectations;
};

/// Judges the counters of one step of `kind` (a step kind of
/// SoakFigures::eventsByKind): "COINS" never below 0 and "HISTORY_COINS"
/// never lower; a result panel that comes up moves "GAMES_DONE" by exactly 1,
/// and a one-player result "GAMES_WON" by 1 with the table's win coins or by
/// 0 with its loss coins, a two-player one "GAMES_2P_PLAYED" by 1 with none;
/// any other coin change is one the step can cause: a gift or a purchase at
/// one of the two prices on a tap or gesture, the free-coins video's reward
/// or the doubling of `coinsOnHold` when a reward video ends watched. Every
/// amount is `table`'s, the game's own by default.
SoakVerdict JudgeSoakStep(const std::string& kind, const SoakCounters& before, const SoakCounters& after,
                          const CoinTable& table = kCoinTable);

/// Runs one session seeded with `sessionSeed` and adds what it saw to
/// `figures`. The same seed and options give the same journal.
SoakSession RunSoakSession(std::uint64_t sessionSeed, const SoakOptions& options, SoakFigures& figures);

/// Runs the sessions of `options`, stopping at the first broken invariant,
/// whose session is written then as a driver script (figures.failureScript).
SoakFigures RunSoak(const SoakOptions& options);

/// Prints the figures: events, matches by kind, boards and player counts,
/// screens, and the failure with its replay script when there is one.
void PrintSoakFigures(const SoakFigures& figures, std::ostream& out);

/// `facefold --soak N --seed S`: runs and prints; 0 when every invariant
/// held, 1 otherwise.
int SoakMain(const SoakOptions& options, std::ostream& out);

} // namespace ff
