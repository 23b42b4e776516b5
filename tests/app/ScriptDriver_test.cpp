/*
 * Feeds script lines to a ScriptDriver and checks three things: the code it returns, the text on
 * its output and error streams, and the state left in the engine or the store. In these tests code
 * 0 means the line ran, 1 that it was understood but what it expected or named was not there, and
 * 2 that it was refused, as malformed, unreadable, past a limit or too early. RunLine takes one
 * line with the number to quote in messages, while Run and RunFile read a whole script. Between
 * lines the tests reach the game directly through the driver's engine, Social, Host or the device,
 * so line order matters: most start the game first, then act, then let a frame pass before
 * checking the effect.
 */
#include "ScriptDriver.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>
#include <streambuf>
#include <string>

#include "platform/host/HostActivity.hpp"
#include "platform/scene/Component.hpp"
#include "platform/scene/Engine.hpp"
#include "platform/services/GameServices.hpp"
#include "platform/store/FilePreferenceStore.hpp"
#include "platform/store/MemoryPreferenceStore.hpp"
#include "platform/ui/UiLayout.hpp"
#include "progress/GPGSIds.hpp"

namespace ff {
namespace {

namespace fs = std::filesystem;

// A driver on a fresh store, its output and errors kept.
struct Driver {
    MemoryPreferenceStore prefs;
    std::ostringstream out;
    std::ostringstream err;
    // Members are built in the order they are declared and destroyed in reverse, so the store and
    // both streams must stay above the driver that is built on them.
    ScriptDriver driver{prefs, out, err};
};

// Gives `good` and then fails as a disk read would.
class FailingBuffer : public std::streambuf {
public:
    explicit FailingBuffer(std::string good) : good_(std::move(good)) {
        // The read area points into good_ itself, so it can be set only once the text has been
        // moved into the member. Pointers into the parameter would dangle after the constructor
        // returns.
        setg(good_.data(), good_.data(), good_.data() + good_.size());
    }

protected:
    // A stream buffer calls this only when its read area is used up, so the good text is delivered
    // first. The standard stream input functions catch the exception and set badbit, which is how
    // a failed read differs from a normal end of file.
    int_type underflow() override { throw std::ios_base::failure("input/output error"); }

private:
    std::string good_;
};

// Four ways a script can fail to be read, each giving code 2. The first two also show that lines
// run as they are read: what came before the failure has already printed its output.
TEST(ScriptDriverReading, AScriptThatCannotBeReadToItsEndIsAnError) {
    {
        SCOPED_TRACE("a read error after the first line");
        Driver d;
        FailingBuffer buffer("echo first\n");
        std::istream in(&buffer);
        EXPECT_EQ(d.driver.Run(in), 2);
        EXPECT_EQ(d.out.str(), "first\n") << "what was read still ran";
        EXPECT_NE(d.err.str().find("cannot read the script after line 1"), std::string::npos) << d.err.str();
    }
    {
        SCOPED_TRACE("a line too long");
        Driver d;
        // The second line is the 5 bytes of "echo " plus kMaxLineBytes, so 5 over the limit. The
        // third line is there to show that the run stops: had the long line merely been skipped,
        // "never" would appear in the output.
        std::istringstream in("echo ok\necho " + std::string(ScriptDriver::kMaxLineBytes, 'x') + "\necho never\n");
        EXPECT_EQ(d.driver.Run(in), 2);
        EXPECT_EQ(d.out.str(), "ok\n");
        EXPECT_NE(d.err.str().find("line 2: longer than"), std::string::npos) << d.err.str();
    }
    {
        SCOPED_TRACE("a folder");
        // The process id in the name keeps test processes running at the same time out of each
        // other's folder.
        const fs::path folder = fs::temp_directory_path() / ("facefold-script-" + std::to_string(::getpid()));
        fs::create_directories(folder);
        Driver d;
        EXPECT_EQ(d.driver.RunFile(folder.string()), 2);
        EXPECT_NE(d.err.str().find("it is a folder"), std::string::npos) << d.err.str();
        fs::remove_all(folder);
    }
    {
        SCOPED_TRACE("no such file");
        Driver d;
        EXPECT_EQ(d.driver.RunFile("/nonexistent/script.ffs"), 2);
        EXPECT_NE(d.err.str().find("cannot read script"), std::string::npos) << d.err.str();
    }
}

TEST(ScriptDriverReading, LinesUpToTheLimitAndALastLineWithoutABreakRun) {
    Driver d;
    // "echo " takes 5 bytes, so this line is exactly kMaxLineBytes long, the longest allowed; its
    // line break is not counted. The first line ends in a carriage return and a line feed, and
    // neither may reach the output.
    const std::string longest = "echo " + std::string(ScriptDriver::kMaxLineBytes - 5, 'y');
    std::istringstream in("echo a\r\n" + longest + "\necho b");
    EXPECT_EQ(d.driver.Run(in), 0) << d.err.str();
    EXPECT_EQ(d.out.str(), "a\n" + longest.substr(5) + "\nb\n");
}

TEST(ScriptDriverWait, TakesOnlyAFiniteNumberOfSecondsUpToAnHour) {
    struct Case {
        const char* seconds;
        int code;
    };
    // The refused values fail in different ways: negative, not finite, finite but past the hour
    // (3600.5 by only half a second), missing, or a number with text after it. 1e17 and 1e300
    // would also be far too large to turn into a frame count.
    const Case cases[] = {
        {"0", 0},  {"0.5", 0},   {"-1", 2},    {"-0.01", 2}, {"nan", 2},    {"inf", 2},
        {"1e17", 2}, {"1e300", 2}, {"3600.5", 2}, {"", 2},     {"2s", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        Driver d;
        // The game is started first so that a code of 2 comes from the number of seconds and not
        // from a game that is not running yet.
        ASSERT_EQ(d.driver.RunLine("start menu", 1), 0) << d.err.str();
        EXPECT_EQ(d.driver.RunLine(std::string("wait ") + c.seconds, 2), c.code) << d.err.str();
    }
}

// The cap is checked against the whole line before its first frame. At 60 frames a second, wait
// 3600 needs 216000 frames on top of the 91 played, so it is refused and the count stays at 91.
// The refusal does not use up the run: 9 more frames still fit and bring it to exactly 100, after
// which even one frame for back is too many.
TEST(ScriptDriverWait, AFrameCapStopsTheLineThatWouldPassItAndPlaysNoneOfIt) {
    Driver d;
    d.driver.LimitFrames(100);
    ASSERT_EQ(d.driver.RunLine("start menu", 1), 0) << d.err.str(); // 1 frame
    EXPECT_EQ(d.driver.RunLine("wait 1.5", 2), 0) << d.err.str();   // 90 frames
    EXPECT_EQ(d.driver.framesPlayed(), 91);
    // A wait within the hour, but past the cap: a malformed line, not a hang.
    EXPECT_EQ(d.driver.RunLine("wait 3600", 3), 2);
    EXPECT_NE(d.err.str().find("line 3: the run may play 100 frames in all"), std::string::npos) << d.err.str();
    EXPECT_EQ(d.driver.framesPlayed(), 91);
    EXPECT_EQ(d.driver.RunLine("wait 0.15", 4), 0) << d.err.str(); // 9 frames: exactly up to the cap
    EXPECT_EQ(d.driver.RunLine("back", 5), 2);
    EXPECT_EQ(d.driver.framesPlayed(), 100);
}

// Shows that a point goes by position on the screen, while any other word is looked up as a path.
// The panel being inactive after the first tap matters, since otherwise the second tap would prove
// nothing.
TEST(ScriptDriverTap, APointTapsWhatAFingerThereReaches) {
    Driver d;
    ASSERT_EQ(d.driver.RunLine("start", 1), 0) << d.err.str();
    Object* players = d.driver.engine().FindPath("//SetGamePlayers_1");
    Object* setup = d.driver.engine().FindPath("//panelConfig");
    ASSERT_NE(players, nullptr);
    ASSERT_NE(setup, nullptr);
    // The point comes from the laid-out control and the engine's own screen size, so the test
    // holds when the layout moves. It can be computed only after the start, when the objects
    // exist.
    const glm::vec2 centre = ui_layout::ScreenRect(*players, d.driver.engine().screenSize).centre();
    // Away from every control a point taps nothing, and the line still runs.
    EXPECT_EQ(d.driver.RunLine("tap 2,2", 2), 0) << d.err.str();
    EXPECT_FALSE(setup->activeSelf());
    const std::string at = std::to_string(centre.x) + "," + std::to_string(centre.y);
    EXPECT_EQ(d.driver.RunLine("tap " + at, 3), 0) << d.err.str();
    EXPECT_TRUE(setup->activeSelf()) << "the one-player control was tapped at " << at;
    // Three numbers are no point: the word is a path then, and names nothing.
    EXPECT_EQ(d.driver.RunLine("tap 1,2,3", 4), 1);
}

// Follows one board through no report, then 5, then 3. The latest report counts, so 3 matches and
// the higher 5 does not. A board without a report is not the same as a board at 0: expecting 0
// fails.
TEST(ScriptDriverLeaderboards, ExpectLeaderboardComparesTheLatestReportAndNamesWhatItFound) {
    Driver d;
    ASSERT_EQ(d.driver.RunLine("start menu", 1), 0) << d.err.str();
    EXPECT_EQ(d.driver.RunLine("expect leaderboard total_wins 0", 2), 1);
    EXPECT_NE(d.err.str().find("line 2: expected leaderboard total_wins 0, found nothing reported"), std::string::npos)
        << d.err.str();

    // As the result screen reports a win: through the game's services on the driver's engine.
    ASSERT_EQ(&Engine::Current(), &d.driver.engine());
    ASSERT_TRUE(Social::IsSignedIn()) << "the driver's player is signed in by default";
    bool completed = false;
    Social::ReportScore(GPGSIds::leaderboard_total_wins, 5, [&](bool ok) { completed = ok; });
    Social::ReportScore(GPGSIds::leaderboard_total_wins, 3);
    EXPECT_EQ(d.driver.RunLine("expect leaderboard total_wins 3", 3), 0) << d.err.str();
    EXPECT_EQ(d.driver.RunLine("expect leaderboard total_wins 5", 4), 1) << "the best is not the latest";
    EXPECT_NE(d.err.str().find("line 4: expected leaderboard total_wins 5, found 3"), std::string::npos) << d.err.str();
    EXPECT_EQ(d.driver.RunLine("expect leaderboard total_earned_coins 3", 5), 1) << "boards stay apart";
    EXPECT_EQ(d.driver.RunLine("get leaderboard total_wins", 6), 0);
    EXPECT_EQ(d.driver.RunLine("get leaderboard total_earned_coins", 7), 0);
    // The second, empty line is the answer for the board nobody reported to: get prints nothing
    // for it and still returns 0.
    EXPECT_EQ(d.out.str(), "3\n\n");
    EXPECT_FALSE(completed) << "the report completes in a frame, not in the driver's reading";
    // wait 0 plays no frame, so the callback must still be pending. wait 0.02 is 1.2 frames long
    // at 60 a second, enough for at least one frame to run and complete the report.
    EXPECT_EQ(d.driver.RunLine("wait 0", 8), 0);
    EXPECT_FALSE(completed);
    EXPECT_EQ(d.driver.RunLine("wait 0.02", 9), 0);
    EXPECT_TRUE(completed);
}

// The same board and value are reported twice, first signed out and then signed in, so the sign-in
// state alone explains why the first expectation fails and the second holds.
TEST(ScriptDriverLeaderboards, SignedOutReportsNothingAndMalformedLinesAreErrors) {
    Driver d;
    ASSERT_EQ(d.driver.RunLine("signed-in off", 1), 0) << d.err.str();
    EXPECT_FALSE(Social::IsSignedIn());
    Social::ReportScore(GPGSIds::leaderboard_total_earned_coins, 4);
    EXPECT_EQ(d.driver.RunLine("expect leaderboard total_earned_coins 4", 2), 1);
    ASSERT_EQ(d.driver.RunLine("signed-in on", 3), 0) << d.err.str();
    Social::ReportScore(GPGSIds::leaderboard_total_earned_coins, 4);
    EXPECT_EQ(d.driver.RunLine("expect leaderboard total_earned_coins 4", 4), 0) << d.err.str();

    // These cover a missing word, an unknown word, a word too many, a score that is not a number
    // and one of twenty digits, which does not fit even in 64 bits. An unusable score must give 2,
    // not the 1 of a comparison that failed.
    const char* malformed[] = {"signed-in", "signed-in maybe", "signed-in on off", "expect leaderboard total_wins",
                               "expect leaderboard total_wins four", "expect leaderboard total_wins 99999999999999999999",
                               "get leaderboard"};
    for (const char* line : malformed) {
        SCOPED_TRACE(line);
        EXPECT_EQ(d.driver.RunLine(line, 5), 2) << d.err.str();
    }
}

TEST(ScriptDriverLeaderboards, OnAStoreFileTheReportsAreKeptInTheFile) {
    const fs::path dir = fs::temp_directory_path() / ("facefold-driver-boards-" + std::to_string(::getpid()));
    // Clears what an aborted run with the same process id may have left. The folder is not made
    // again here, so the store has to create it for its file.
    fs::remove_all(dir);
    const fs::path file = dir / "prefs.db";
    {
        FilePreferenceStore store(file);
        std::ostringstream out;
        std::ostringstream err;
        // The store is passed twice: as the preferences and, through the last argument, as the
        // place where leaderboard reports are kept. It is declared before the driver, so it
        // outlives it.
        ScriptDriver driver(store, out, err, &store);
        // Setting the clock makes the times printed by the leaderboards line predictable.
        ASSERT_EQ(driver.RunLine("now 2026-12-23T10:00:00Z", 1), 0) << err.str();
        Social::ReportScore(GPGSIds::leaderboard_total_wins, 2);
        ASSERT_EQ(driver.RunLine("leaderboards", 2), 0) << err.str();
        EXPECT_EQ(out.str(), "total_wins latest=2 (2026-12-23 10:00:00) best=2 (2026-12-23 10:00:00)\n");
    }
    // The first store went out of scope with the block above, so the value found here must have
    // come from the file and not from memory.
    FilePreferenceStore reopened(file);
    ASSERT_TRUE(reopened.FindLeaderboard("total_wins"));
    EXPECT_EQ(reopened.FindLeaderboard("total_wins")->latest, 2);
    fs::remove_all(dir);
}

// The host commands, each line run on a fresh driver after the menu started.
TEST(ScriptDriverHost, HostCommandsAndTheirFailures) {
    const struct {
        const char* script;
        int code;
        const char* err; // part of the error output, or "" for none
    } cases[] = {
        {"host-video watched", 1, "host-video watched: no reward video is playing (only SetEmail("},
        {"host-video seen", 2, "usage: host-video watched|closed"},
        {"host-send", 2, "usage: host-send OBJECT METHOD [VALUE]"},
        {"host-answer SetEmail", 2, "usage: host-answer METHOD VALUE"},
        {"expect host-called", 2, "usage: expect host-called METHOD [ARGS]"},
        {"expect host-called TipVideo", 1, "expected a host call TipVideo, found only SetEmail("},
        {"call //ADManager ADManager Video_CallBack", 1, "no object at //ADManager"},
        {"host-send nobody setEmail x", 0, "host: dropped setEmail for nobody: no such object"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        Driver d;
        std::istringstream in(std::string("start\n") + c.script + "\n");
        EXPECT_EQ(d.driver.Run(in), c.code);
        EXPECT_NE(d.err.str().find(c.err), std::string::npos) << d.err.str();
    }
}

// A publisher element's stand-in: keeps the host's answer.
class Mail final : public Component {
    FF_COMPONENT(Mail)
public:
    std::string value;
    void Awake() override {
        // An answer is addressed by object name and method name, so this name must equal the
        // second argument given to Host::Call in the test below, as "mail" equals the first.
        RegisterReceiver(*this, "setEmail", [this](const std::string& v) { value = v; });
    }
};

// The script host answers a publisher question with the script's value, and
// reports the last reward video watched; expect host-called matches the
// arguments when it is given them.
TEST(ScriptDriverHost, AnswersComeBackAndCallsAreMatchedWithTheirArguments) {
    Driver d;
    // The answer is set before the start, so it is already in place when the game or the test
    // asks.
    std::istringstream boot("host-answer SetEmail \"help desk\"\nstart\n");
    ASSERT_EQ(d.driver.Run(boot), 0);
    Engine& e = d.driver.engine();
    Object* mail = e.CreateObject("mail");
    auto* listener = mail->AddComponent<Mail>();
    Host::Call("SetEmail", {"mail", "setEmail", "-1"});
    // The wait plays at least one frame, by the end of which the answer must have reached the
    // component. Starting the game makes a SetEmail call of its own, so the expectation without
    // arguments could be met by that one; only the line with arguments proves that the call above
    // was recorded.
    std::istringstream in("wait 0.02\n"
                          "expect host-called SetEmail\n"
                          "expect host-called SetEmail mail setEmail \"-1\"\n");
    EXPECT_EQ(d.driver.Run(in), 0) << d.err.str();
    EXPECT_EQ(listener->value, "help desk");
    std::istringstream wrong("expect host-called SetEmail mail setEmail 0\n");
    EXPECT_EQ(d.driver.Run(wrong), 1);
    // The leading comma shows that the call is listed after an earlier one: the message names the
    // calls found, with their arguments.
    EXPECT_NE(d.err.str().find(", SetEmail(mail, setEmail, -1)"), std::string::npos) << d.err.str();
}

// expect url finds a link among those the device opened and names them when
// it does not; expect no-url holds only while none was opened.
TEST(ScriptDriverLinks, ExpectUrlMatchesAnOpenedLinkExactly) {
    Driver d;
    ASSERT_EQ(d.driver.RunLine("start menu", 1), 0) << d.err.str();
    EXPECT_EQ(d.driver.RunLine("expect no-url", 2), 0) << d.err.str();
    EXPECT_EQ(d.driver.RunLine("expect url \"market://details?id=x\"", 3), 1);
    EXPECT_NE(d.err.str().find("line 3: expected the link \"market://details?id=x\" opened, found no link opened"),
              std::string::npos)
        << d.err.str();

    d.driver.engine().device().OpenURL("market://details?id=x");
    d.driver.engine().device().OpenURL("https://example.org/a b");
    EXPECT_EQ(d.driver.RunLine("expect url \"market://details?id=x\"", 4), 0) << d.err.str();
    EXPECT_EQ(d.driver.RunLine("expect url \"https://example.org/a b\"", 5), 0) << d.err.str();
    EXPECT_EQ(d.driver.RunLine("expect url market://details?id=", 6), 1) << "a part of a link is not the link";
    EXPECT_NE(d.err.str().find("found only \"market://details?id=x\", \"https://example.org/a b\""), std::string::npos)
        << d.err.str();
    EXPECT_EQ(d.driver.RunLine("expect no-url", 7), 1);
    EXPECT_NE(d.err.str().find("line 7: expected no link opened, found the links \"market://details?id=x\""),
              std::string::npos)
        << d.err.str();

    for (const char* line : {"expect url", "expect url a b", "expect no-url a"}) {
        SCOPED_TRACE(line);
        EXPECT_EQ(d.driver.RunLine(line, 8), 2) << d.err.str();
    }
}

// Every path is strict: one that names nothing (a misspelt one, an object
// destroyed) fails whatever the line expects of it, except `expect gone`.
TEST(ScriptDriverPaths, APathThatNamesNothingFailsEveryExpectationButGone) {
    Driver d;
    ASSERT_EQ(d.driver.RunLine("start", 1), 0) << d.err.str();
    Engine& e = d.driver.engine();
    // An object made and destroyed in the frame that the wait runs.
    e.Destroy(e.CreateObject("doomed"));
    ASSERT_EQ(d.driver.RunLine("wait 0.02", 2), 0) << d.err.str();
    // The names ending in the letter l are misspellings of the one ending in the digit 1. An
    // inactive object still exists, so expect gone fails on //panelConfig, and a missing object is
    // not inactive, so expect inactive fails on the misspelt name.
    const struct {
        const char* line;
        int code;
        const char* err; // part of the error output, or "" for none
    } cases[] = {
        {"expect active //SetGamePlayers_1", 0, ""},
        {"expect inactive //panelConfig", 0, ""},
        {"expect active //panelConfig", 1, "expected //panelConfig to be active, found inactive"},
        {"expect inactive //SetGamePlayers_1", 1, "expected //SetGamePlayers_1 to be inactive, found active"},
        {"expect active //SetGamePlayers_l", 1, "expected //SetGamePlayers_l to be active, found no object there"},
        {"expect inactive //SetGamePlayers_l", 1, "expected //SetGamePlayers_l to be inactive, found no object there"},
        {"expect gone //SetGamePlayers_l", 0, ""},
        {"expect gone //panelConfig", 1, "expected nothing at //panelConfig, found it inactive"},
        {"expect gone //SetGamePlayers_1", 1, "expected nothing at //SetGamePlayers_1, found it active"},
        {"expect inactive doomed", 1, "expected doomed to be inactive, found no object there"},
        {"expect gone doomed", 0, ""},
        {"get active //SetGamePlayers_l", 1, "no object at //SetGamePlayers_l"},
        {"expect text //SetGamePlayers_l \"x\"", 1, "no object at //SetGamePlayers_l"},
        {"expect gone", 2, "usage: expect gone PATH"},
        {"expect gone a b", 2, "usage: expect gone PATH"},
    };
    int number = 3;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // The driver is shared by the cases, so the error text is emptied before each; otherwise a
        // message from an earlier case could satisfy a later one.
        d.err.str("");
        EXPECT_EQ(d.driver.RunLine(c.line, number), c.code) << d.err.str();
        // An empty expected text is found at position 0 of any string, so the cases with "" check
        // only the code.
        EXPECT_NE(d.err.str().find(c.err), std::string::npos) << d.err.str();
        ++number;
    }
}

// The table itself: each command is found by its own words, refuses a wrong
// number of arguments with its own usage line (exit 2) before it does
// anything, and, when it needs the game, refuses to run before the start.
TEST(ScriptDriverCommands, EachCommandChecksItsArgumentsAndTheStartAsItsEntrySays) {
    std::set<std::string_view> names;
    for (const ScriptCommand& command : ScriptCommands()) {
        const std::string name(command.name);
        SCOPED_TRACE(name);
        EXPECT_TRUE(names.insert(command.name).second) << "named twice";
        ASSERT_NE(command.run, nullptr);
        EXPECT_FALSE(command.help.empty());
        ASSERT_TRUE(command.maxArguments == ScriptCommand::kAny || command.minArguments <= command.maxArguments);

        std::vector<std::string> words;
        std::stringstream split(name);
        for (std::string w; split >> w;) words.push_back(w);
        // Comparing addresses shows that the lookup returns this very entry, and that for a name
        // of several words no other entry that shares its first word is taken instead.
        EXPECT_EQ(FindScriptCommand(words), &command);

        const std::string usage = "usage: " + name + (command.arguments.empty() ? "" : " " + std::string(command.arguments));
        std::vector<std::string> wrong; // lines with one argument too many, or too few
        if (command.maxArguments != ScriptCommand::kAny) {
            std::string line = name;
            // Counting from 0 up to and including maxArguments gives one word too many: with a
            // maximum of 2 the line ends in "x x x".
            for (int i = 0; i <= command.maxArguments; ++i) line += " x";
            wrong.push_back(line);
        }
        if (command.minArguments > 0) wrong.push_back(name);
        for (const auto& line : wrong) {
            // This driver has not been started, so getting the usage message also shows that the
            // number of arguments is checked before the need for a started game.
            Driver d;
            EXPECT_EQ(d.driver.RunLine(line, 1), 2) << line;
            EXPECT_NE(d.err.str().find("line 1: " + usage + "\n"), std::string::npos) << line << ": " << d.err.str();
            EXPECT_EQ(d.driver.framesPlayed(), 0);
            EXPECT_TRUE(d.prefs.Entries().empty()) << line << " changed the store";
        }
        if (command.needsStart) {
            Driver d;
            std::string line = name;
            // The smallest allowed number of filler words gets the line past the argument check,
            // leaving the missing start as the reason for the refusal.
            for (int i = 0; i < command.minArguments; ++i) line += " 1";
            EXPECT_EQ(d.driver.RunLine(line, 1), 2);
            EXPECT_NE(d.err.str().find("needs the game started"), std::string::npos) << d.err.str();
        }
    }
    for (const char* line : {"expect", "expect visible //x", "get", "get colour //x"}) {
        SCOPED_TRACE(line);
        Driver d;
        EXPECT_EQ(d.driver.RunLine(line, 1), 2);
        // "expect" has 6 letters and "get" 3, so the bare words should give a usage message, while
        // the longer lines, which carry a second word no command has, should be called unknown.
        EXPECT_NE(d.err.str().find(std::string(line).size() > 6 ? "unknown " : "usage: "), std::string::npos) << d.err.str();
    }
}

// The soak writes its lines through the table, which refuses what it lacks.
TEST(ScriptDriverCommands, ScriptLineWritesOnlyWhatTheTableAllows) {
    EXPECT_EQ(ScriptLine("tap", {"//initGame"}), "tap //initGame");
    EXPECT_EQ(ScriptLine("expect pref", {"COINS", "4"}), "expect pref COINS 4");
    EXPECT_EQ(ScriptLine("back"), "back");
    EXPECT_EQ(ScriptLine("host-answer", {"SetEmail", ScriptWord("help \"desk\"")}), "host-answer SetEmail \"help \\\"desk\\\"\"");
    EXPECT_EQ(ScriptWord(""), "\"\"");
    EXPECT_THROW(ScriptLine("jump", {"//initGame"}), std::invalid_argument);
    EXPECT_THROW(ScriptLine("tap"), std::invalid_argument);
    EXPECT_THROW(ScriptLine("back", {"now"}), std::invalid_argument);
    EXPECT_THROW(ScriptLine("touch", {"1,1", "2,2", "3,3"}), std::invalid_argument);

    // A word ScriptWord wrote reads back as its text.
    Driver d;
    // The text holds spaces, quotes and a backslash, so it comes back whole only if writing and
    // reading agree on the escapes.
    ASSERT_EQ(d.driver.RunLine(ScriptLine("pref-text", {"NAME", ScriptWord("a \"b\" \\ c")}), 1), 0) << d.err.str();
    EXPECT_EQ(d.prefs.GetString("NAME"), "a \"b\" \\ c");
}

// The README's list of commands is the driver's own, line for line.
TEST(ScriptDriverCommands, TheReadmeListsTheTable) {
    std::ifstream in(std::string(FACEFOLD_TESTS_DIR) + "/../README.md");
    ASSERT_TRUE(in);
    const std::string readme{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // Searching from the heading skips code blocks in earlier sections. The opening fence must be
    // three backticks directly followed by a line break; with a language name after them it would
    // not be found.
    const auto section = readme.find("## The headless driver");
    ASSERT_NE(section, std::string::npos);
    const auto open = readme.find("```\n", section);
    ASSERT_NE(open, std::string::npos);
    // The fence and its line break are 4 characters, so the search starts past them or it would
    // find the opening fence again. With open at 100 and close at 150, the text compared below is
    // the 46 characters from 104, including the last line break.
    const auto close = readme.find("```\n", open + 4);
    ASSERT_NE(close, std::string::npos);
    std::ostringstream table;
    PrintScriptCommands(table);
    EXPECT_EQ(readme.substr(open + 4, close - open - 4), table.str())
        << "the README's block under \"The headless driver\" should read, as `facefold --help` prints it:\n"
        << table.str();
}

} // namespace
} // namespace ff
