#include "ScriptDriver.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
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
    ScriptDriver driver{prefs, out, err};
};

// Gives `good` and then fails as a disk read would.
class FailingBuffer : public std::streambuf {
public:
    explicit FailingBuffer(std::string good) : good_(std::move(good)) {
        setg(good_.data(), good_.data(), good_.data() + good_.size());
    }

protected:
    int_type underflow() override { throw std::ios_base::failure("input/output error"); }

private:
    std::string good_;
};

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
        std::istringstream in("echo ok\necho " + std::string(ScriptDriver::kMaxLineBytes, 'x') + "\necho never\n");
        EXPECT_EQ(d.driver.Run(in), 2);
        EXPECT_EQ(d.out.str(), "ok\n");
        EXPECT_NE(d.err.str().find("line 2: longer than"), std::string::npos) << d.err.str();
    }
    {
        SCOPED_TRACE("a folder");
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
    const Case cases[] = {
        {"0", 0},  {"0.5", 0},   {"-1", 2},    {"-0.01", 2}, {"nan", 2},    {"inf", 2},
        {"1e17", 2}, {"1e300", 2}, {"3600.5", 2}, {"", 2},     {"2s", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        Driver d;
        ASSERT_EQ(d.driver.RunLine("start menu", 1), 0) << d.err.str();
        EXPECT_EQ(d.driver.RunLine(std::string("wait ") + c.seconds, 2), c.code) << d.err.str();
    }
}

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

TEST(ScriptDriverTap, APointTapsWhatAFingerThereReaches) {
    Driver d;
    ASSERT_EQ(d.driver.RunLine("start", 1), 0) << d.err.str();
    Object* players = d.driver.engine().FindPath("//SetGamePlayers_1");
    Object* setup = d.driver.engine().FindPath("//panelConfig");
    ASSERT_NE(players, nullptr);
    ASSERT_NE(setup, nullptr);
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
    EXPECT_EQ(d.out.str(), "3\n\n");
    EXPECT_FALSE(completed) << "the report completes in a frame, not in the driver's reading";
    EXPECT_EQ(d.driver.RunLine("wait 0", 8), 0);
    EXPECT_FALSE(completed);
    EXPECT_EQ(d.driver.RunLine("wait 0.02", 9), 0);
    EXPECT_TRUE(completed);
}

TEST(ScriptDriverLeaderboards, SignedOutReportsNothingAndMalformedLinesAreErrors) {
    Driver d;
    ASSERT_EQ(d.driver.RunLine("signed-in off", 1), 0) << d.err.str();
    EXPECT_FALSE(Social::IsSignedIn());
    Social::ReportScore(GPGSIds::leaderboard_total_earned_coins, 4);
    EXPECT_EQ(d.driver.RunLine("expect leaderboard total_earned_coins 4", 2), 1);
    ASSERT_EQ(d.driver.RunLine("signed-in on", 3), 0) << d.err.str();
    Social::ReportScore(GPGSIds::leaderboard_total_earned_coins, 4);
    EXPECT_EQ(d.driver.RunLine("expect leaderboard total_earned_coins 4", 4), 0) << d.err.str();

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
    fs::remove_all(dir);
    const fs::path file = dir / "prefs.db";
    {
        FilePreferenceStore store(file);
        std::ostringstream out;
        std::ostringstream err;
        ScriptDriver driver(store, out, err, &store);
        ASSERT_EQ(driver.RunLine("now 2026-12-23T10:00:00Z", 1), 0) << err.str();
        Social::ReportScore(GPGSIds::leaderboard_total_wins, 2);
        ASSERT_EQ(driver.RunLine("leaderboards", 2), 0) << err.str();
        EXPECT_EQ(out.str(), "total_wins latest=2 (2026-12-23 10:00:00) best=2 (2026-12-23 10:00:00)\n");
    }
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
        RegisterReceiver(*this, "setEmail", [this](const std::string& v) { value = v; });
    }
};

// The script host answers a publisher question with the script's value, and
// reports the last reward video watched; expect host-called matches the
// arguments when it is given them.
TEST(ScriptDriverHost, AnswersComeBackAndCallsAreMatchedWithTheirArguments) {
    Driver d;
    std::istringstream boot("host-answer SetEmail \"help desk\"\nstart\n");
    ASSERT_EQ(d.driver.Run(boot), 0);
    Engine& e = d.driver.engine();
    Object* mail = e.CreateObject("mail");
    auto* listener = mail->AddComponent<Mail>();
    Host::Call("SetEmail", {"mail", "setEmail", "-1"});
    std::istringstream in("wait 0.02\n"
                          "expect host-called SetEmail\n"
                          "expect host-called SetEmail mail setEmail \"-1\"\n");
    EXPECT_EQ(d.driver.Run(in), 0) << d.err.str();
    EXPECT_EQ(listener->value, "help desk");
    std::istringstream wrong("expect host-called SetEmail mail setEmail 0\n");
    EXPECT_EQ(d.driver.Run(wrong), 1);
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

} // namespace
} // namespace ff
