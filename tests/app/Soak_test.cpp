// The soak: its judgement of one step's counters, and a session's journal
// replaying exactly through the game's own driver.
#include "Soak.hpp"
#include "ScriptDriver.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace ff {
namespace {

// The state after a first menu start, with a result panel not yet up.
SoakCounters Menu(std::int32_t coins = 40, std::int32_t history = 60) {
    // Coins at 40 and history at 60 keep the two apart: a gain raises both by the same amount,
    // while a purchase lowers coins alone. Starting from 3 games done lets a finished match show
    // as 4 and the roulette's stop as 0.
    SoakCounters c;
    c.coins = coins;
    c.history = history;
    c.gamesDone = 3;
    c.players = 1;
    return c;
}

// A row is one step: the counters around it, the kind of command that ran, and whether the judge
// must find a fault. Many faulty rows change one detail of an accepted step, so a failing row
// points at a single rule.
TEST(SoakJudge, CountersAndCoinsMoveOnlyAsTheStepAllows) {
    struct Case {
        const char* what;
        const char* kind;
        SoakCounters before, after;
        // Compared only for rows that are not broken; the broken ones carry None as a filler.
        SoakMatchEnd end;
        bool broken;
    };
    // Takes the counters by value and returns the changed copy, so a state built from menu or win
    // leaves the original intact for later rows.
    auto with = [](SoakCounters c, auto change) {
        change(c);
        return c;
    };
    const SoakCounters menu = Menu();
    // A win pays 4: coins go from 40 to 44 and history from 60 to 64, and coinsOnHold keeps the
    // same 4 for the doubling video to pay again.
    const SoakCounters win = with(menu, [](SoakCounters& c) {
        c.resultUp = true, c.gamesDone = 4, c.gamesWon = 1, c.coins = 44, c.history = 64, c.coinsOnHold = 4;
    });
    // gamesWon stays as it was; that and the 2 coins instead of 4 tell a loss from a win.
    const SoakCounters loss = with(menu, [](SoakCounters& c) {
        c.resultUp = true, c.gamesDone = 4, c.coins = 42, c.history = 62, c.coinsOnHold = 2;
    });
    const SoakCounters twoUp = with(menu, [](SoakCounters& c) { c.players = 2; });
    // coinsOnHold is 4 here too, yet coins and history must stay put: after a two-player match the
    // held amount alone is no payment.
    const SoakCounters two = with(twoUp, [](SoakCounters& c) {
        c.resultUp = true, c.gamesDone = 4, c.twoPlayerGames = 1, c.coinsOnHold = 4;
    });
    // Takes totals, not gains: against menu's 40 and 60, coins(60, 80) is a gain of 20 and
    // coins(20, 60) a purchase for 20.
    auto coins = [&](std::int32_t coins, std::int32_t history) {
        return with(menu, [&](SoakCounters& c) { c.coins = coins, c.history = history; });
    };
    // The video is set in the state before the step, as that is what entitles the step to pay; the
    // same 30 coins without it are a fault.
    const SoakCounters watchingFree = with(menu, [](SoakCounters& c) { c.video = "FreeCoinVideo"; });
    // Built on win, so 4 coins are on hold: the video may take coins from 44 to 48, not to 52. The
    // clue row uses the same video name without a result, and there paying nothing is accepted.
    const SoakCounters watchingDouble = with(win, [](SoakCounters& c) { c.video = "TipVideo"; });
    // The kind of step matters as much as the amounts: a gain of 20 passes for a tap and fails for
    // a wait, and 20 coins spent pass for a tap and fail for the back key. The chest's upper limit
    // is tried from both sides, 35 passing and 36 failing.
    const Case cases[] = {
        {"nothing moves", "wait", menu, menu, SoakMatchEnd::None, false},
        {"a one-player win: +1 won, +4 coins", "tap", menu, win, SoakMatchEnd::OnePlayerWon, false},
        {"a one-player loss: +2 coins", "wait", menu, loss, SoakMatchEnd::OnePlayerLost, false},
        {"a two-player result: no coins", "tap", twoUp, two, SoakMatchEnd::TwoPlayers, false},
        {"a two-player result that pays", "tap", twoUp, with(two, [](SoakCounters& c) { c.coins += 4, c.history += 4; }),
         SoakMatchEnd::None, true},
        {"a win that pays a loss's coins", "tap", menu, with(win, [](SoakCounters& c) { c.coins -= 2, c.history -= 2; }),
         SoakMatchEnd::None, true},
        {"a win whose doubling offer holds 2", "tap", menu, with(win, [](SoakCounters& c) { c.coinsOnHold = 2; }),
         SoakMatchEnd::None, true},
        {"a result panel without a finished game", "tap", menu, with(loss, [](SoakCounters& c) { c.gamesDone = 3; }),
         SoakMatchEnd::None, true},
        {"a finished game without a result panel", "wait", menu, with(menu, [](SoakCounters& c) { c.gamesDone = 4; }),
         SoakMatchEnd::None, true},
        {"a win counted twice", "tap", menu, with(win, [](SoakCounters& c) { c.gamesDone = 5; }), SoakMatchEnd::None, true},
        {"a win without a result", "tap", menu, with(menu, [](SoakCounters& c) { c.gamesWon = 1; }), SoakMatchEnd::None, true},
        {"the roulette's stop sets the games back to 0", "tap", menu,
         with(menu, [](SoakCounters& c) { c.gamesDone = 0, c.coins += 30, c.history += 30; }), SoakMatchEnd::None, false},
        {"the games set back by waiting", "wait", menu, with(menu, [](SoakCounters& c) { c.gamesDone = 0; }),
         SoakMatchEnd::None, true},
        {"the chest's 20", "tap", menu, coins(60, 80), SoakMatchEnd::None, false},
        {"the chest's 35", "drag", menu, coins(75, 95), SoakMatchEnd::None, false},
        {"36 coins from one tap", "tap", menu, coins(76, 96), SoakMatchEnd::None, true},
        {"the roulette's 5", "tap", menu, coins(45, 65), SoakMatchEnd::None, false},
        {"a gift while waiting", "wait", menu, coins(60, 80), SoakMatchEnd::None, true},
        {"a colour bought", "tap", menu, coins(20, 60), SoakMatchEnd::None, false},
        {"a colour bought by the back key", "back", menu, coins(20, 60), SoakMatchEnd::None, true},
        {"a board bought", "tap", coins(140, 160), coins(40, 160), SoakMatchEnd::None, false},
        {"a purchase at no price", "tap", menu, coins(30, 60), SoakMatchEnd::None, true},
        {"a purchase counted as earned", "tap", menu, coins(20, 40), SoakMatchEnd::None, true},
        {"coins below 0", "tap", coins(10, 60), coins(-10, 60), SoakMatchEnd::None, true},
        {"the free-coins video", "host-video", watchingFree, coins(70, 90), SoakMatchEnd::None, false},
        {"the free-coins video paying 60", "host-video", watchingFree, coins(100, 120), SoakMatchEnd::None, true},
        {"30 coins with no video playing", "host-video", menu, coins(70, 90), SoakMatchEnd::None, true},
        {"the doubling video", "host-video", watchingDouble,
         with(win, [](SoakCounters& c) { c.coins += 4, c.history += 4; }), SoakMatchEnd::None, false},
        {"the doubling video paying twice over", "host-video", watchingDouble,
         with(win, [](SoakCounters& c) { c.coins += 8, c.history += 8; }), SoakMatchEnd::None, true},
        {"the clue video", "host-video", with(menu, [](SoakCounters& c) { c.video = "TipVideo"; }), menu,
         SoakMatchEnd::None, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const SoakVerdict v = JudgeSoakStep(c.kind, c.before, c.after);
        // An empty fault means the step was accepted, so this catches both a missed fault and one
        // raised for nothing.
        EXPECT_EQ(!v.fault.empty(), c.broken) << v.fault;
        if (!c.broken) {
            EXPECT_EQ(v.end, c.end);
        }
    }
}

// Every amount the judge allows comes from the table it is given: with other
// prices and rewards, the game's own amounts are faults and the new ones pass.
TEST(SoakJudge, TheCoinTableDrivesEveryAmount) {
    // An amount used to tell the two tables apart must not be one the game also allows, or its row
    // would pass under both.
    CoinTable table;
    table.colourPrice = 25;
    table.boardPrice = 90;
    table.winCoins = 6;
    table.lossCoins = 3;
    // The range holds just 40 and 41, so the game's chest of 20 falls below it.
    table.chestLow = 40;
    table.chestHigh = 41;
    table.rouletteCoins = {7, 0, 0, 0, 0, 0, 0, 0};
    table.freeCoinsReward = 50;
    // With 6 coins on hold, twice makes 12: the doubling row goes from 46 to 58 coins and from 66
    // to 78 in history, written as 18 above the menu's 40 and 60.
    table.doublingTimes = 2;
    // Here the figures are differences from Menu's 40 and 60, negative for a purchase: step(-25,
    // 0, none) leaves 15 coins and the history untouched.
    const auto step = [](std::int32_t coins, std::int32_t history, auto change) {
        SoakCounters c = Menu(40 + coins, 60 + history);
        change(c);
        return c;
    };
    const auto none = [](SoakCounters&) {};
    const auto result = [](int won, std::int32_t held) {
        // Captures by copy because the returned lambda runs after result has ended, when won and
        // held are gone.
        return [=](SoakCounters& c) { c.resultUp = true, c.gamesDone = 4, c.gamesWon = won, c.coinsOnHold = held; };
    };
    SoakCounters doubling = step(6, 6, result(1, 6));
    doubling.video = "TipVideo";
    SoakCounters free = Menu();
    free.video = "FreeCoinVideo";
    struct Case {
        const char* what;
        const char* kind;
        SoakCounters before, after;
        // Two expectations for the same step, one under the table above and one under the judge's
        // default; in every row exactly one of them is a fault.
        bool brokenWithTable, brokenWithGame;
    };
    // The board row starts from 200 because 40 coins could not cover a price of 90.
    const Case cases[] = {
        {"the table's colour price", "tap", Menu(), step(-25, 0, none), false, true},
        {"the game's colour price", "tap", Menu(), step(-20, 0, none), true, false},
        {"the table's board price", "tap", Menu(200), Menu(110), false, true},
        {"the table's win", "tap", Menu(), step(6, 6, result(1, 6)), false, true},
        {"the game's win", "tap", Menu(), step(4, 4, result(1, 4)), true, false},
        {"the table's loss", "wait", Menu(), step(3, 3, result(0, 3)), false, true},
        {"the table's chest", "tap", Menu(), step(41, 41, none), false, true},
        {"the game's chest", "tap", Menu(), step(20, 20, none), true, false},
        {"the table's roulette sector", "tap", Menu(), step(7, 7, none), false, true},
        {"the table's free-coins video", "host-video", free, step(50, 50, none), false, true},
        {"the game's free-coins video", "host-video", free, step(30, 30, none), true, false},
        {"the table's doubling", "host-video", doubling, step(18, 18, result(1, 6)), false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(!JudgeSoakStep(c.kind, c.before, c.after, table).fault.empty(), c.brokenWithTable);
        // Leaving out the table makes the judge use the game's own amounts.
        EXPECT_EQ(!JudgeSoakStep(c.kind, c.before, c.after).fault.empty(), c.brokenWithGame);
    }
}

// Runs the game's binary on `script` and returns what it printed.
std::string RunScript(const std::filesystem::path& script, int& exitCode) {
    const std::string command = std::string(FACEFOLD_BINARY) + " --script " + script.string() + " 2>/dev/null";
    std::string out;
    FILE* pipe = ::popen(command.c_str(), "r");
    // exitCode is left untouched here, so the caller must preset it to something other than 0.
    if (!pipe) return out;
    char buffer[4096];
    // The pipe is drained before pclose, since closing it early would cut off a game that is still
    // printing.
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    const int status = ::pclose(pipe);
    // An end other than a normal exit, such as by a signal, becomes -1 and so cannot pass for
    // success.
    exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return out;
}

// FNV-1a, 64 bits: a short name for a whole store.
std::uint64_t Digest(const std::string& text) {
    std::uint64_t h = 0xcbf29ce484222325ull;
    // The bytes are read as unsigned: a negative char would be sign-extended and flip the upper
    // bits of h. The product wraps at 64 bits, as the hash requires.
    for (unsigned char c : text) h = (h ^ c) * 0x100000001b3ull;
    return h;
}

TEST(SoakReplay, ASessionsJournalReplaysToTheSameStore) {
    SoakOptions options;
    options.stepsPerSession = 1500;
    SoakFigures figures;
    // The second session of the process: whatever the first left behind in
    // the process must not reach it, as a replay starts a process afresh.
    RunSoakSession(11, options, figures);
    const SoakSession session = RunSoakSession(12, options, figures);
    ASSERT_TRUE(session.failure.empty()) << session.failure;
    // Without a finished match, equal stores would prove little.
    ASSERT_GT(figures.MatchesFinished(), 0) << "the sessions should have played";

    SoakFigures again;
    EXPECT_EQ(RunSoakSession(12, options, again).journal, session.journal) << "the same seed draws the same session";

    // The process id keeps test processes running at the same time from sharing a script.
    const std::filesystem::path script =
        std::filesystem::temp_directory_path() / ("facefold-soak-replay-" + std::to_string(::getpid()) + ".ffs");
    {
        // The inner block closes the stream, so the whole script is on disk before the game reads
        // it.
        std::ofstream out(script);
        for (const auto& line : session.journal) out << line << '\n';
        // The marker separates the store's dump from whatever the journal's own commands print.
        out << "echo --- prefs\nprefs\n";
    }
    int code = -1;
    const std::string printed = RunScript(script, code);
    // Removed before the checks, so a failed assertion leaves no file behind.
    std::filesystem::remove(script);
    EXPECT_EQ(code, 0);
    const auto at = printed.find("--- prefs\n");
    ASSERT_NE(at, std::string::npos) << printed;
    // 10 is the length of the marker with its line break; the rest is the dump alone.
    const std::string replayed = printed.substr(at + 10);
    EXPECT_EQ(Digest(replayed), Digest(session.prefs)) << "replayed:\n" << replayed << "soak:\n" << session.prefs;
}

// A session is written in the driver's commands, only those the table lets
// the soak draw: a line written by hand past the table would show here.
TEST(SoakReplay, ASessionDrawsOnlyTheCommandsTheDriverMarksForIt) {
    SoakOptions options;
    options.stepsPerSession = 400;
    SoakFigures figures;
    const SoakSession session = RunSoakSession(5, options, figures);
    // Keeps the loop below from passing on an almost empty journal.
    ASSERT_GT(session.journal.size(), 10u);
    for (const auto& line : session.journal) {
        // Matches a # at the start of the line only, so one further along does not exempt a
        // command.
        if (line.rfind("#", 0) == 0) continue;
        std::vector<std::string> words;
        std::istringstream split(line);
        for (std::string w; split >> w;) words.push_back(w);
        const ScriptCommand* command = FindScriptCommand(words);
        // Must stop the test, as the next line dereferences the command.
        ASSERT_NE(command, nullptr) << line;
        EXPECT_TRUE(command->soakDraws) << line;
    }
}

} // namespace
} // namespace ff
