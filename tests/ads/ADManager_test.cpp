// The ad manager: placements, rewards that belong to the last reward video
// requested, one manager kept across scene loads, the host's report.
#include "ads/ADManager.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "ads/ADMaker.hpp"
#include "platform/host/ScriptHost.hpp"
#include "platform/scene/Engine.hpp"
#include "platform/store/MemoryPreferenceStore.hpp"
#include "platform/ui/Button.hpp"
#include "platform/store/PlayerPrefs.hpp"

namespace ff {
namespace {

constexpr double kFrame = 1.0 / 60;

// The store and the host are declared ahead of the engine, so they are destroyed after it: the
// engine is handed plain pointers to both and must not outlive them. Keep that member order when
// adding fields.
class ADManagerTest : public ::testing::Test {
protected:
    // The store and the host are attached before the first scene loads, so whatever a scene builds
    // already finds them. Scene "a" holds one unrelated object and no manager, which lets a test
    // see the manager appear as the result of a request.
    ADManagerTest() {
        SetPrefs(engine, &store);
        SetHostActivity(engine, &host);
        engine.RegisterScene("a", [](Engine& e) { e.CreateObject("thing"); });
        engine.LoadScene("a");
    }
    // This body runs while all members are still alive, so the engine lets go of the host before
    // either is torn down.
    ~ADManagerTest() override { SetHostActivity(engine, nullptr); }

    // The host reports the video watched; the report arrives with the next frame.
    void Watched() {
        // FinishVideo returns true only while a video is waiting to end, so this also checks that
        // a request reached the host. A failed ASSERT in a void helper leaves just the helper; the
        // calling test carries on.
        ASSERT_TRUE(host.FinishVideo(engine, true));
        engine.Tick(kFrame);
    }
    // Lists the method names in the order the host received them, with their arguments left out.
    std::vector<std::string> Called() const {
        std::vector<std::string> methods;
        for (const auto& c : host.calls()) methods.push_back(c.method);
        return methods;
    }

    MemoryPreferenceStore store;
    ScriptHost host;
    Engine engine;
};

TEST_F(ADManagerTest, TheRewardBelongsToThePlacementRequestedLast) {
    int rewards = 0;
    // This has to come first, while no manager exists: the later lookup by name could not tell a
    // manager made by None from one made by an earlier placement.
    ADManager::ShowAD(ADName::None, [&] { ++rewards; });
    EXPECT_EQ(ADManager::CurrentAD(), ADName::None) << "a request for None creates nothing";
    EXPECT_EQ(engine.Find("ADManager"), nullptr);
    EXPECT_TRUE(host.calls().empty()) << "and calls nobody";

    ADManager::ShowAD(ADName::FreeCoinVideo, [&] { ++rewards; });
    EXPECT_EQ(ADManager::CurrentAD(), ADName::FreeCoinVideo);
    engine.Tick(kFrame);
    // Calls the report's entry point directly, without the host, so the payment rule is checked
    // apart from message delivery.
    ADManager::Instance().Video_CallBack();
    EXPECT_EQ(rewards, 1);
}

TEST_F(ADManagerTest, AReportWithNoVideoAskedForPaysNothing) {
    // Reports from the host that follow no request (repeated, stray) must
    // never pay the last reward again.
    int rewards = 0;
    ADManager::ShowAD(ADName::FreeCoinVideo, [&] { rewards += 30; });
    engine.Tick(kFrame);
    // The first of the four reports pays 30 and uses the reward up; the other three find nothing
    // to pay, so the total is 30 and not 120.
    for (int i = 0; i < 4; ++i) ADManager::Instance().Video_CallBack();
    EXPECT_EQ(rewards, 30) << "one request, one payment";
    // A plain placement after a reward that is already spent must not arm that reward again.
    ADManager::ShowAD(ADName::DetailAD);
    ADManager::Instance().Video_CallBack();
    EXPECT_EQ(rewards, 30) << "a plain placement asks for no reward";
    ADManager::ShowAD(ADName::FreeCoinVideo, [&] { rewards += 30; });
    ADManager::Instance().Video_CallBack();
    ADManager::Instance().Video_CallBack();
    EXPECT_EQ(rewards, 60) << "the next request pays once again";
    // Through the host's messages too: each arrives as Video_CallBack.
    ADManager::ShowAD(ADName::FreeCoinVideo, [&] { rewards += 30; });
    // Watched brings the total from 60 to 90. The message sent next has the same form but no
    // request behind it, so the following frame must leave 90 and not 120.
    Watched();
    HostOf(engine).Send({"ADManager", "Video_CallBack", ""});
    engine.Tick(kFrame);
    EXPECT_EQ(rewards, 90);
}

TEST_F(ADManagerTest, EachPayoutIsCountedForItsPlacementBeforeItsCallbackRuns) {
    // The counts belong to the whole program, and other tests in the same run may already have
    // paid, so the checks compare against these starting values instead of zero.
    const int coinsBefore = ADManager::RewardsPaid(ADName::FreeCoinVideo);
    const int cluesBefore = ADManager::RewardsPaid(ADName::TipVideo);
    // Holds the count as read from inside the callback. That is the one place where counting
    // before paying differs visibly from counting after.
    std::vector<int> seenByReward;
    ADManager::ShowAD(ADName::FreeCoinVideo, [&] { seenByReward.push_back(ADManager::RewardsPaid(ADName::FreeCoinVideo)); });
    engine.Tick(kFrame);
    // False reports a video closed early. The callback pushes nothing and the count stays at its
    // starting value.
    ASSERT_TRUE(host.FinishVideo(engine, false));
    engine.Tick(kFrame);
    EXPECT_EQ(ADManager::RewardsPaid(ADName::FreeCoinVideo), coinsBefore) << "a closed video paid nothing";
    ADManager::ShowAD(ADName::FreeCoinVideo, [&] { seenByReward.push_back(ADManager::RewardsPaid(ADName::FreeCoinVideo)); });
    Watched();
    ADManager::Instance().Video_CallBack(); // a stray second report
    // A single element proves three things: the closed video's callback did not run, the stray
    // report did not run the second one again, and the count had already risen by one when the
    // callback read it.
    EXPECT_EQ(seenByReward, std::vector<int>{coinsBefore + 1}) << "counted once, and already within the payout";
    EXPECT_EQ(ADManager::RewardsPaid(ADName::TipVideo), cluesBefore);
    // Zero can be checked without a starting value, because a plain placement is never paid by any
    // test in this program run.
    EXPECT_EQ(ADManager::RewardsPaid(ADName::DetailAD), 0);
    // The count is the program's: a new manager does not start it again.
    engine.Destroy(engine.Find("ADManager"));
    engine.Tick(kFrame);
    EXPECT_EQ(ADManager::RewardsPaid(ADName::FreeCoinVideo), coinsBefore + 1);
}

TEST_F(ADManagerTest, OneManagerOutlivesSceneLoadsAndKeepsItsRewards) {
    int rewards = 0;
    ADManager::ShowAD(ADName::TipVideo, [&] { ++rewards; });
    // The address is kept from before the load, so the comparison after it shows the same object
    // survived and not a new one with the same name. No frame runs between the request and the
    // load, so the reward is also carried over a load that comes before the manager's first frame.
    Object* manager = engine.Find("ADManager");
    ASSERT_NE(manager, nullptr);
    engine.LoadScene("a");
    engine.Tick(kFrame);
    EXPECT_EQ(engine.Find("ADManager"), manager);
    EXPECT_EQ(&ADManager::Instance(), manager->GetComponent<ADManager>());
    ADManager::Instance().Video_CallBack();
    EXPECT_EQ(rewards, 1) << "the first video of a run pays too";
    // One call in the list shows that loading the scene did not send the request to the host
    // again.
    EXPECT_EQ(Called(), std::vector<std::string>{"TipVideo"});
}

TEST_F(ADManagerTest, TheFirstVideoOfTheAppPaysThroughTheHost) {
    // The request creates the manager; its start step runs in the next frame
    // and keeps the callback.
    int rewards = 0;
    ADManager::ShowAD(ADName::FreeCoinVideo, [&] { ++rewards; });
    engine.Tick(kFrame);
    Watched();
    EXPECT_EQ(rewards, 1);
    EXPECT_FALSE(host.FinishVideo(engine, true)) << "the video has ended";
    // Half a second of frames gives a late or repeated message time to arrive before the total is
    // checked.
    for (int i = 0; i < 30; ++i) engine.Tick(kFrame);
    EXPECT_EQ(rewards, 1) << "one report, one payment";
    // Adds 10 and not 1, so a wrongly paid closed video would show as 11 and could not be mistaken
    // for a second payment of the first reward.
    ADManager::ShowAD(ADName::FreeCoinVideo, [&] { rewards += 10; });
    ASSERT_TRUE(host.FinishVideo(engine, false));
    for (int i = 0; i < 30; ++i) engine.Tick(kFrame);
    EXPECT_EQ(rewards, 1) << "a closed video pays nothing";
}

TEST_F(ADManagerTest, PlainPlacementsWhileTheVideoPlaysDoNotEatTheReward) {
    // Separate counters show which placement was paid, not just that something was.
    int coins = 0;
    int clues = 0;
    ADManager::ShowAD(ADName::FreeCoinVideo, [&] { ++coins; });
    ADManager::ShowAD(ADName::TipVideo, [&] { ++clues; });
    ADManager::ShowAD(ADName::DetailAD);
    ADManager::ShowAD(ADName::AskingAD, [&] { coins += 100; }); // a plain placement never pays
    // The current placement moves on with each request, while the right to the reward stays with
    // TipVideo. The two are tracked separately, so the payout must not be looked up through
    // CurrentAD.
    EXPECT_EQ(ADManager::CurrentAD(), ADName::AskingAD);
    engine.Tick(kFrame);
    ADManager::Instance().Video_CallBack();
    EXPECT_EQ(clues, 1) << "the reward video requested last pays";
    EXPECT_EQ(coins, 0);
    // All four requests reach the host, though only one can pay. The extra parentheses keep the
    // macro from splitting the braced list at its commas.
    EXPECT_EQ(Called(), (std::vector<std::string>{"FreeCoinVideo", "TipVideo", "DetailAD", "AskingAD"}));
}

TEST_F(ADManagerTest, ANewRequestReplacesTheCallbackOfItsPlacement) {
    int first = 0;
    int second = 0;
    ADManager::ShowAD(ADName::TipVideo, [&] { ++first; });
    ADManager::ShowAD(ADName::TipVideo, [&] { ++second; });
    ADManager::Instance().Video_CallBack();
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    // With the callback left out, the request stores an empty one over the second callback. The
    // report that follows must cope with it and not fall back to the older one.
    ADManager::ShowAD(ADName::TipVideo);
    ADManager::Instance().Video_CallBack();
    EXPECT_EQ(second, 1) << "an empty callback pays nothing";
}

TEST_F(ADManagerTest, TheMapHoldsEveryPlacementAndCreateInstanceStartsItAfresh) {
    ADManager::InitCallBacks();
    EXPECT_EQ(ADManager::CallBackDictionary().size(), 8u);
    // A std::function converts to false when it is empty, so each placement has an entry but
    // nothing to run. The name is printed to tell which entry failed.
    for (const auto& [name, callBack] : ADManager::CallBackDictionary()) EXPECT_FALSE(callBack) << ADNameText(name);
    // Puts a callback in the map so that the reset by CreateInstance can be seen; with the map
    // still empty the next check would pass without any reset.
    ADManager::SetCallBack(ADName::TipVideo, [] {});
    ADManager::CreateInstance();
    EXPECT_FALSE(ADManager::CallBackDictionary().at(ADName::TipVideo));
    EXPECT_EQ(&ADManager::Instance(), engine.Find("ADManager")->GetComponent<ADManager>());
}

TEST_F(ADManagerTest, AManagerPlacedInTheSceneIsTheOneInUse) {
    engine.RegisterScene("placed", [](Engine& e) { e.CreateObject("ADManager")->AddComponent<ADManager>(); });
    engine.LoadScene("placed");
    // Runs the placed manager's first frame before any request, so the request meets a manager
    // that is already in place and must use it instead of creating another.
    engine.Tick(kFrame);
    Object* placed = engine.Find("ADManager");
    ASSERT_NE(placed, nullptr);
    int rewards = 0;
    ADManager::ShowAD(ADName::FreeCoinVideo, [&] { ++rewards; });
    EXPECT_EQ(&ADManager::Instance(), placed->GetComponent<ADManager>());
    Watched();
    EXPECT_EQ(rewards, 1);
}

// Stands outside the fixture because the fixture attaches a host that records calls, and this case
// needs an engine without one.
TEST(ADManagerOffDevice, EveryRequestReturnsQuietlyAndNoCallbackEverRuns) {
    MemoryPreferenceStore store;
    Engine engine; // no host set: the quiet one
    SetPrefs(engine, &store);
    engine.RegisterScene("a", [](Engine& e) { e.CreateObject("thing"); });
    engine.LoadScene("a");
    int rewards = 0;
    // Values 0 to 7 are the eight placements the map holds, None included, so both plain and
    // reward requests are covered.
    for (int i = 0; i <= 7; ++i) ADManager::ShowAD(static_cast<ADName>(i), [&] { ++rewards; });
    // Two seconds of frames, enough to show that no delayed report turns up.
    for (int i = 0; i < 120; ++i) engine.Tick(kFrame);
    EXPECT_EQ(rewards, 0);
    EXPECT_EQ(HostOf(engine).pendingMessages(), 0u);
}

// An ADMaker requests its placement at its moment, and only then.
TEST_F(ADManagerTest, AnADMakerRequestsAtItsMoment) {
    // The three lists are running totals, not additions. For OnEnable the first appearance gives
    // one request and two further showings make three; the clicks add none. For OnClick the list
    // stays empty until the two clicks.
    const struct {
        ADMaker::ADShowPoint when;
        std::vector<std::string> afterStart, afterTwoShowings, afterTwoClicks;
    } cases[] = {
        {ADMaker::ADShowPoint::Start, {"StartAD"}, {"StartAD"}, {"StartAD"}},
        {ADMaker::ADShowPoint::OnEnable, {"StartAD"}, {"StartAD", "StartAD", "StartAD"}, {"StartAD", "StartAD", "StartAD"}},
        {ADMaker::ADShowPoint::OnClick, {}, {}, {"StartAD", "StartAD"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.when));
        // A new host for each case starts with an empty call list, so the expected totals do not
        // depend on the cases before it.
        ScriptHost fresh;
        SetHostActivity(engine, &fresh);
        engine.RegisterScene("panel", [&c](Engine& e) {
            Object* panel = e.CreateObject("panel");
            panel->AddComponent<Button>();
            auto* maker = panel->AddComponent<ADMaker>();
            // The fields are set after the component is added, so the maker may act on them only
            // later; the OnEnable case would fail if it read them while being added.
            maker->ShowTime = c.when;
            maker->AD = ADName::StartAD;
        });
        engine.LoadScene("panel");
        engine.Tick(kFrame);
        auto methods = [&] {
            std::vector<std::string> m;
            for (const auto& call : fresh.calls()) m.push_back(call.method);
            return m;
        };
        EXPECT_EQ(methods(), c.afterStart);
        Object* panel = engine.Find("panel");
        for (int i = 0; i < 2; ++i) {
            // Hiding and showing get a frame each, so the maker goes through a full disable and
            // enable every time.
            panel->SetActive(false);
            engine.Tick(kFrame);
            panel->SetActive(true);
            engine.Tick(kFrame);
        }
        EXPECT_EQ(methods(), c.afterTwoShowings);
        // No frame runs after the clicks: the request has to reach the host within the click
        // itself.
        for (int i = 0; i < 2; ++i) panel->GetComponent<Button>()->Click();
        EXPECT_EQ(methods(), c.afterTwoClicks);
        // The engine must stop pointing at this case's host before it goes out of scope at the end
        // of the loop body.
        SetHostActivity(engine, &host);
    }
}

} // namespace
} // namespace ff
