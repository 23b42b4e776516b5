// The publisher's panels: the host decides at every showing whether they
// appear, the e-mail label shows the mailbox it names, the buttons open the
// host's pages once per tap, the clear-data pop-up asks first.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/ClearPackageData.hpp"
#include "ads/EmailManager.hpp"
#include "ads/MoreGameManager.hpp"
#include "ads/PolicyManager.hpp"
#include "platform/host/ScriptHost.hpp"
#include "platform/scene/Engine.hpp"
#include "platform/store/MemoryPreferenceStore.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Label.hpp"
#include "platform/store/PlayerPrefs.hpp"

namespace ff {
namespace {

constexpr double kFrame = 1.0 / 60;

// A settings page with the four publisher elements, as a scene lays them out.
class PublisherPanelsTest : public ::testing::Test {
protected:
    PublisherPanelsTest() {
        SetPrefs(engine, &store);
        SetHostActivity(engine, &host);
        // Registering only stores the recipe. The scene is built in Open, which lets a test set
        // the host's answers before the panels ask.
        engine.RegisterScene("settings", [](Engine& e) {
            Object* email = e.CreateObject("Email");
            email->AddComponent<Label>()->text = "scene text";
            email->AddComponent<Button>();
            auto* mail = email->AddComponent<EmailManager>();
            mail->mailDomain = "@mail.example";
            // Differs from the "-1" that the other panels send, so the argument check shows that
            // this component passes on its own value.
            mail->TestValue = "7";

            Object* more = e.CreateObject("MoreGames");
            more->AddComponent<Button>();
            more->AddComponent<MoreGameManager>();

            Object* policy = e.CreateObject("Privacy");
            policy->AddComponent<Button>();
            policy->AddComponent<PolicyManager>();

            Object* clear = e.CreateObject("ClearData");
            clear->AddComponent<Button>();
            auto* clearer = clear->AddComponent<ClearPackageData>();
            Object* pop = e.CreateObject("pop");
            // The pop-up starts hidden and stands apart from the ClearData button, which reaches
            // it and its two buttons only through the references set below.
            pop->SetActive(false);
            clearer->pop = Ref<Object>(pop);
            clearer->yes = Ref<Button>(pop->CreateChild("Yes")->AddComponent<Button>());
            clearer->no = Ref<Button>(pop->CreateChild("No")->AddComponent<Button>());
        });
    }
    // Detaches the host while the engine and the host both still exist.
    ~PublisherPanelsTest() override { SetHostActivity(engine, nullptr); }

    // The frame after the load lets the panels ask and the host's answers arrive, so tests can
    // check the result straight away.
    void Open() {
        engine.LoadScene("settings");
        engine.Tick(kFrame);
    }
    // Hides and shows `name` again, then lets the host's answer arrive.
    void ShowAgain(const std::string& name) {
        // The lookup must find hidden objects too: this helper is also used on elements that an
        // answer has already hidden.
        Object* o = engine.FindPath("//" + name);
        o->SetActive(false);
        engine.Tick(kFrame);
        o->SetActive(true);
        engine.Tick(kFrame);
    }
    // Compares the whole method name, so "Policy" (open the page) and "SetPolicy" (ask whether to
    // show) are counted apart.
    std::vector<ScriptHost::CallRecord> CallsOf(const std::string& method) const {
        std::vector<ScriptHost::CallRecord> found;
        for (const auto& c : host.calls())
            if (c.method == method) found.push_back(c);
        return found;
    }
    Object* At(const std::string& name) const { return engine.FindPath("//" + name); }

    MemoryPreferenceStore store;
    ScriptHost host;
    Engine engine;
};

TEST_F(PublisherPanelsTest, AHideAnswerHidesTheElementAtEveryShowing) {
    const struct {
        const char* object;
        const char* question;
        const char* answerMethod;
        const char* testValue;
    } cases[] = {
        {"Email", "SetEmail", "setEmail", "7"},
        {"MoreGames", "SetMoreGame", "setMoreGame", "-1"},
        {"Privacy", "SetPolicy", "setPolicy", "-1"},
    };
    // The answers have to be set before Open, because the elements ask as soon as they are shown.
    for (const auto& c : cases) host.SetAnswer(c.question, "-1");
    Open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.object);
        EXPECT_FALSE(At(c.object)->activeSelf());
        EXPECT_TRUE(engine.log().Contains(std::string("隐藏") + c.object));
        // Showing the element by hand overrides the earlier hiding, so the second check can pass
        // only if the question is asked and answered anew.
        ShowAgain(c.object);
        EXPECT_FALSE(At(c.object)->activeSelf()) << "asked again and hidden again";
        const auto asked = CallsOf(c.question);
        // Two questions: one from Open and one from ShowAgain. The assertion stops the test here
        // if a showing did not ask.
        ASSERT_EQ(asked.size(), 2u);
        for (const auto& call : asked)
            EXPECT_EQ(call.args, (std::vector<std::string>{c.object, c.answerMethod, c.testValue}));
    }
}

TEST_F(PublisherPanelsTest, AnyOtherAnswerLeavesTheButtonsShown) {
    host.SetAnswer("SetMoreGame", "1");
    host.SetAnswer("SetPolicy", "https://policy.example");
    Open();
    // One more frame than Open already ran, so that a late answer could still hide the buttons
    // before they are checked.
    engine.Tick(kFrame);
    EXPECT_TRUE(At("MoreGames")->activeSelf());
    EXPECT_TRUE(At("Privacy")->activeSelf());
}

TEST_F(PublisherPanelsTest, AMailboxAnswerShowsTheSupportAddress) {
    Open();
    // The pointer stays usable through ShowAgain, which hides and shows the same object and does
    // not rebuild the scene.
    Label* label = At("Email")->GetComponent<Label>();
    EXPECT_EQ(label->text, "scene text") << "no answer: the scene's text stays";
    EXPECT_FALSE(At("Email")->GetComponent<Button>()->enabled()) << "the address is not a button";

    // Set after the first showing, so it takes effect only when the label is shown again and asks
    // again.
    host.SetAnswer("SetEmail", "help");
    ShowAgain("Email");
    EXPECT_EQ(label->text, "客服邮箱：help@mail.example");
    EXPECT_TRUE(At("Email")->activeSelf());
}

TEST_F(PublisherPanelsTest, ThreeShowingsOfAButtonStillOpenOnePagePerTap) {
    Open();
    // Open counts as the first showing and the loop adds two. If every showing added another click
    // handler, one tap would then open three pages.
    for (int i = 0; i < 2; ++i) {
        ShowAgain("Privacy");
        ShowAgain("MoreGames");
    }
    At("Privacy")->GetComponent<Button>()->Click();
    EXPECT_EQ(CallsOf("Policy").size(), 1u);
    EXPECT_TRUE(CallsOf("Policy").front().args.empty());
    At("MoreGames")->GetComponent<Button>()->Click();
    EXPECT_EQ(CallsOf("MoreGame").size(), 1u);
    // Confirms that the three showings really happened; without them the single page per tap would
    // prove nothing.
    EXPECT_EQ(CallsOf("SetPolicy").size(), 3u);
}

TEST_F(PublisherPanelsTest, TheClearDataPopUpAsksFirst) {
    Open();
    Object* pop = At("pop");
    Button* clear = At("ClearData")->GetComponent<Button>();
    clear->Click();
    EXPECT_TRUE(pop->activeSelf());
    // The Yes and No buttons sit under a pop-up that was hidden at the start, so their handlers
    // must work although they were not active when the scene was built.
    At("pop/No")->GetComponent<Button>()->Click();
    EXPECT_FALSE(pop->activeSelf());
    EXPECT_TRUE(CallsOf("CleanPackageData").empty()) << "No calls nobody";

    // The second round shows that answering No leaves the question usable: the same button opens
    // the pop-up again.
    clear->Click();
    At("pop/Yes")->GetComponent<Button>()->Click();
    EXPECT_FALSE(pop->activeSelf());
    const auto cleaned = CallsOf("CleanPackageData");
    // Exactly one call after two openings of the pop-up, so reopening it does not make Yes act
    // twice.
    ASSERT_EQ(cleaned.size(), 1u);
    EXPECT_TRUE(cleaned.front().args.empty());
}

TEST_F(PublisherPanelsTest, AnAnswerForAnotherElementsMethodIsDropped) {
    Open();
    // The host names the wrong answer method for the e-mail label.
    HostOf(engine).Send({"Email", "setMoreGame", "-1"});
    engine.Tick(kFrame);
    // The value sent is "-1", which would hide the label if it were accepted under any method
    // name. The label staying visible shows that the method is matched to the component.
    EXPECT_TRUE(At("Email")->activeSelf());
    EXPECT_EQ(At("Email")->GetComponent<Label>()->text, "scene text");
    EXPECT_TRUE(engine.log().Contains("dropped setMoreGame for Email"));
    EXPECT_FALSE(engine.log().Contains("隐藏"));
}

} // namespace
} // namespace ff
