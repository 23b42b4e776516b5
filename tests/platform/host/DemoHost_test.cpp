// The demo host: a reward video a player can watch or close, the publisher
// answers from its settings, local pages, and the clear-data confirmation.
#include "platform/host/DemoHost.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/scene/Engine.hpp"
#include "platform/store/MemoryPreferenceStore.hpp"
#include "platform/store/PreferenceStore.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/Label.hpp"
#include "platform/store/PlayerPrefs.hpp"

namespace ff {
namespace {

constexpr double kFrame = 1.0 / 60;

// Stands where the game's ad manager stands and notes every report.
class Reports final : public Component {
    FF_COMPONENT(Reports)
public:
    std::vector<std::string> received;
    void Awake() override {
        // The video report is noted by name alone, while the e-mail answer keeps its value, so
        // "support" is noted as "setEmail support".
        RegisterReceiver(*this, "Video_CallBack", [this](const std::string&) { received.push_back("Video_CallBack"); });
        RegisterReceiver(*this, "setEmail", [this](const std::string& v) { received.push_back("setEmail " + v); });
    }
};

class DemoHostTest : public ::testing::Test {
protected:
    DemoHostTest() {
        // Store and host are in place before the first scene loads, so its components can already
        // use them.
        SetPrefs(engine, &store);
        SetHostActivity(engine, &host);
        engine.RegisterScene("a", [](Engine& e) {
            e.CreateObject("ADManager")->AddComponent<Reports>();
            e.CreateObject("thing");
        });
        engine.LoadScene("a");
        engine.DontDestroyOnLoad(engine.Find("ADManager"));
        // The manager survives scene loads from here on. Registering "a" again without it keeps a
        // later load from making a second one, which would leave it unclear whose reports a test
        // reads.
        engine.RegisterScene("a", [](Engine& e) { e.CreateObject("thing"); });
        engine.Tick(kFrame);
    }
    ~DemoHostTest() override { SetHostActivity(engine, nullptr); }

    const std::vector<std::string>& received() { return engine.Find("ADManager")->GetComponent<Reports>()->received; }
    void Seconds(double s) {
        // Rounded, since the division can land just below a whole number: 1.1 seconds must give 66
        // frames, not 65.
        for (long i = 0; i < std::lround(s / kFrame); ++i) engine.Tick(kFrame);
    }
    std::string Countdown() { return engine.Find("countdown")->GetComponent<Label>()->text; }

    // The store and the host stand before the engine, which holds pointers to them and so is
    // destroyed first.
    MemoryPreferenceStore store;
    DemoHost host{[] {
        DemoHostSettings s;
        // Shorter than the default of 5 seconds; the times in the video tests are built on this 3.
        s.videoSeconds = 3.0;
        return s;
    }()};
    Engine engine;
};

TEST_F(DemoHostTest, AVideoReportsWatchedOnlyWhenItsCountdownRanOut) {
    HostOf(engine).Call("FreeCoinVideo");
    Object* video = engine.Find(DemoHost::kVideoObject);
    ASSERT_NE(video, nullptr);
    EXPECT_EQ(video->GetComponent<Canvas>()->sortOrder, DemoHost::kSortOrder);
    EXPECT_EQ(Countdown(), "3");
    HostOf(engine).Call("TipVideo"); // one video at a time
    Seconds(1.1);
    // 1.9 seconds are left and "2" is shown, so the countdown is not rounded down.
    EXPECT_EQ(Countdown(), "2");
    engine.SetTimeScale(0.0); // a paused game does not stop the video
    // Brings the video to 2.9 of its 3 seconds, just short of a report. The 0.2 seconds after the
    // scene load take it past the end.
    Seconds(1.8);
    EXPECT_TRUE(received().empty());
    engine.LoadScene("a"); // nor does a scene load
    Seconds(0.2);
    EXPECT_EQ(received(), std::vector<std::string>{"Video_CallBack"});
    EXPECT_EQ(engine.Find(DemoHost::kVideoObject), nullptr);
    Seconds(5.0);
    EXPECT_EQ(received().size(), 1u) << "one video, one report";
}

TEST_F(DemoHostTest, AClosedVideoReportsNothing) {
    HostOf(engine).Call("TipVideo");
    Seconds(2.0);
    engine.Find(DemoHost::kVideoObject)->FindChild("close")->GetComponent<Button>()->Click();
    // Far longer than the second that was left, so a countdown still running would have reported
    // by now.
    Seconds(5.0);
    EXPECT_TRUE(received().empty());
    EXPECT_EQ(engine.Find(DemoHost::kVideoObject), nullptr);
}

TEST_F(DemoHostTest, PlainPlacementsShowNothing) {
    for (const char* plain : {"DetailAD", "RecordAD", "SettingAD", "StartAD", "AskingAD", "NoSuchMethod"})
        HostOf(engine).Call(plain);
    Seconds(1.0);
    // The two roots are the manager and "thing"; an overlay would add a third.
    EXPECT_EQ(engine.Roots().size(), 2u);
    EXPECT_TRUE(received().empty());
}

TEST_F(DemoHostTest, PublisherQuestionsGetTheSettingsAnswers) {
    // The first two arguments name the object and the method that receive the answer.
    HostOf(engine).Call("SetEmail", {"ADManager", "setEmail", "-1"});
    HostOf(engine).Call("SetEmail", {"ADManager"}); // malformed: no answer method
    engine.Tick(kFrame);
    EXPECT_EQ(received(), std::vector<std::string>{"setEmail support"});
}

TEST(DemoHostSettings, AFileOverridesWhatItNamesAndKeepsTheRest) {
    const struct {
        const char* xml;
        double seconds;
        const char* email;
        const char* moreGame;
        const char* policyPage;
    } cases[] = {
        {"", 5.0, "support", "1", "host/policy.html"},
        {"<host", 5.0, "support", "1", "host/policy.html"},
        {"<host videoSeconds=\"2\"><answer method=\"SetMoreGame\">-1</answer></host>", 2.0, "support", "-1", "host/policy.html"},
        {"<host videoSeconds=\"soon\"><answer method=\"SetEmail\">help</answer><page method=\"Policy\">p.html</page></host>",
         5.0, "help", "1", "p.html"},
        {"<host videoSeconds=\"-4\"/>", 5.0, "support", "1", "host/policy.html"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xml);
        const DemoHostSettings s = DemoHostSettings::Parse(c.xml);
        EXPECT_DOUBLE_EQ(s.videoSeconds, c.seconds);
        EXPECT_EQ(*s.AnswerFor("SetEmail"), c.email);
        EXPECT_EQ(*s.AnswerFor("SetMoreGame"), c.moreGame);
        EXPECT_EQ(*s.PageFor("Policy"), c.policyPage);
    }
    // No root folder is set, so there is no settings file to find.
    Resources none;
    EXPECT_EQ(*DemoHostSettings::Load(none).AnswerFor("SetPolicy"), "1") << "no file: the defaults";
}

TEST_F(DemoHostTest, PagesOpenAsLocalFilesThroughTheDevice) {
    const auto folder = std::filesystem::temp_directory_path() / ("facefold-host-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    std::filesystem::create_directories(folder / "host");
    // Only the policy page is written, so the request for the other page ends in a log line
    // instead of an opened link.
    std::ofstream(folder / "host" / "policy.html") << "<p>policy</p>";
    engine.resources().SetRoot(folder);
    std::vector<std::string> opened;
    engine.device().SetUrlHandler([&](const std::string& url) { opened.push_back(url); });
    HostOf(engine).Call("Policy");
    HostOf(engine).Call("MoreGame"); // not shipped in this folder
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], "file://" + (folder / "host" / "policy.html").generic_string());
    EXPECT_TRUE(engine.log().Contains("host: no page host/moregames.html"));
    // The handler refers to the local `opened`, so it must be removed before the test returns.
    engine.device().SetUrlHandler(nullptr);
    std::filesystem::remove_all(folder);
}

TEST_F(DemoHostTest, PagesNamedOutsideTheAssetsAreRefusedAndFileLinksAreEncoded) {
    const auto folder = std::filesystem::temp_directory_path() /
                        ("facefold-host-out-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    std::filesystem::create_directories(folder / "assets" / "host");
    // The file really exists, so the refusal comes from its path leading out of the assets and not
    // from a missing page.
    std::ofstream(folder / "secret") << "secret";
    // A space is not allowed in a URL and "#" would start a fragment, so they must appear as %20
    // and %23 in the link.
    std::ofstream(folder / "assets" / "host" / "more games#1.html") << "<p>more</p>";
    engine.resources().SetRoot(folder / "assets");
    std::vector<std::string> opened;
    engine.device().SetUrlHandler([&](const std::string& url) { opened.push_back(url); });
    DemoHostSettings settings;
    settings.pages = {{"Policy", "../secret"}, {"MoreGame", "host/more games#1.html"}};
    DemoHost outside(settings);
    SetHostActivity(engine, &outside);
    HostOf(engine).Call("Policy");
    HostOf(engine).Call("MoreGame");
    ASSERT_EQ(opened.size(), 1u) << "the page outside the assets is not opened";
    // The expected path is made canonical because the temporary folder may be reached through a
    // symbolic link.
    EXPECT_EQ(opened[0], "file://" + std::filesystem::canonical(folder).generic_string() + "/assets/host/more%20games%231.html");
    EXPECT_TRUE(engine.log().Contains("host: no page ../secret (it could lead outside the assets folder)"));
    // `outside` is local to this test, so the fixture's host is put back before it goes away.
    SetHostActivity(engine, &host);
    engine.device().SetUrlHandler(nullptr);
    std::filesystem::remove_all(folder);
}

TEST_F(DemoHostTest, InABrowserPagesOpenAsThePagesOwnCopies) {
    std::vector<std::string> opened;
    engine.device().SetUrlHandler([&](const std::string& url) { opened.push_back(url); });
    DemoHostSettings settings;
    // With a prefix the link is the prefix plus the page's name: "./" and "host/policy.html" give
    // "./host/policy.html". No resource root is set here, so the pages open without a local file.
    settings.pageUrlPrefix = "./";
    // Added next to the default pages, which must still open. An absolute path is refused here as
    // well.
    settings.pages.emplace_back("Other", "/etc/passwd");
    DemoHost page(settings);
    SetHostActivity(engine, &page);
    HostOf(engine).Call("MoreGame");
    HostOf(engine).Call("Policy");
    HostOf(engine).Call("Other");
    EXPECT_EQ(opened, (std::vector<std::string>{"./host/moregames.html", "./host/policy.html"}));
    EXPECT_TRUE(engine.log().Contains("host: page /etc/passwd refused"));
    SetHostActivity(engine, &host);
    engine.device().SetUrlHandler(nullptr);
}

// Stands where the game's menu stands: at its start it writes a default for
// each key that is missing, as the menu brings the store up to date.
class MenuDefaults final : public Component {
    FF_COMPONENT(MenuDefaults)
public:
    void Start() override {
        PreferenceStore& prefs = PrefsOf(engine());
        if (!prefs.HasKey("COINS")) prefs.SetInt("COINS", 0);
        if (!prefs.HasKey("P2C")) prefs.SetInt("P2C", 1);
        if (!prefs.HasKey("LANGUAGE")) prefs.SetString("LANGUAGE", "EN");
        // Written without a check, so this key appears even when the store already holds the
        // others.
        prefs.SetInt("WHOSTARTS", 0);
    }
};

TEST_F(DemoHostTest, ClearingTheDataWaitsForTheConfirmationThenStartsTheMenuOnAnEmptyStore) {
    engine.RegisterScene("menu", [](Engine& e) { e.CreateObject("menu")->AddComponent<MenuDefaults>(); });
    store.SetInt("COINS", 40);
    store.SetInt("P2C", 7);
    store.SetString("LANGUAGE", "ES");
    // The menu has no default for this key, so its absence at the end shows that it was really
    // removed.
    store.SetInt("RATESCORE", 5);
    const std::vector<PreferenceEntry> before = store.Entries();
    // Turns the entries into "key=value" texts, so that values are compared as well as keys and a
    // failure is readable.
    const auto keys = [](const std::vector<PreferenceEntry>& entries) {
        std::vector<std::string> names;
        for (const PreferenceEntry& e : entries) names.push_back(e.key + "=" + (e.isText ? e.textValue : std::to_string(e.intValue)));
        return names;
    };

    HostOf(engine).Call("CleanPackageData");
    HostOf(engine).Call("CleanPackageData"); // one confirmation at a time
    engine.Tick(kFrame);
    EXPECT_EQ(keys(store.Entries()), keys(before)) << "nothing is cleared before the answer";
    engine.Find(DemoHost::kConfirmObject)->FindChild("No")->GetComponent<Button>()->Click();
    engine.Tick(kFrame);
    // A second confirmation from the repeated call would still be found here after the first was
    // answered.
    EXPECT_EQ(engine.Find(DemoHost::kConfirmObject), nullptr);
    EXPECT_EQ(keys(store.Entries()), keys(before));
    EXPECT_EQ(engine.activeSceneName(), "a");

    HostOf(engine).Call("CleanPackageData");
    engine.Find(DemoHost::kConfirmObject)->FindChild("Yes")->GetComponent<Button>()->Click();
    // Checked before the next frame, between the clearing and the menu's start. A frame later the
    // defaults would hide whether the store had been emptied.
    EXPECT_TRUE(store.Entries().empty()) << "every key removed, none written over";
    EXPECT_EQ(engine.activeSceneName(), DemoHost::kRestartScene);
    engine.Tick(kFrame);
    // COINS is 0 and not the earlier 40, and RATESCORE is gone: the menu found none of its keys
    // and wrote them all afresh.
    EXPECT_EQ(keys(store.Entries()), (std::vector<std::string>{"COINS=0", "LANGUAGE=EN", "P2C=1", "WHOSTARTS=0"}))
        << "the menu's start writes its first-start defaults again";
    EXPECT_EQ(engine.Find(DemoHost::kConfirmObject), nullptr);
    EXPECT_NE(engine.Find("ADManager"), nullptr) << "what the app keeps across scenes stays";
}

} // namespace
} // namespace ff
