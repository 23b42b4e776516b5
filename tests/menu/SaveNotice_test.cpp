// The notice of what happens to the progress: raised by the store, shown over
// the scene in the player's language for a few seconds each, never taking a
// tap, and the pending save retried by it until the store works again.
#include "menu/SaveNotice.hpp"

#include <gtest/gtest.h>

#include "localization/LanguageSelector.hpp"
#include "localization/Localizator.hpp"
#include "platform/scene/Engine.hpp"
#include "platform/store/KeyValuePreferenceStore.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/UiInput.hpp"
#include "platform/store/PlayerPrefs.hpp"

namespace ff {
namespace {

constexpr double kFrame = 1.0 / 60;

class SaveNoticeTest : public ::testing::Test {
protected:
    SaveNoticeTest() {
        Localizator::Reset();
        engine.resources().SetRoot(FACEFOLD_ASSETS_DIR);
        backing.failWrites = true;
        SetPrefs(engine, &store);
        store.SetString("LANGUAGE", "FR");  // not saved: the storage is full
        engine.RegisterScene("play", [](Engine& e) {
            // A button over the whole screen, under the notice.
            Object* canvas = e.CreateObject("Canvas");
            canvas->AddComponent<Canvas>();
            canvas->AddComponent<RectTransform>()->Stretch();
            Object* under = e.CreateObject("under", canvas);
            under->AddComponent<RectTransform>()->Stretch();
            under->AddComponent<Image>();
            under->AddComponent<Button>();
            SaveNotice::AddTo(e);
        });
        engine.LoadScene("play");
        LanguageSelector::ApplyStoredLanguage();
        engine.Tick(kFrame);
    }

    ~SaveNoticeTest() override { Localizator::Reset(); }

    Object* Line() { return engine.Find("SaveNotice")->FindByPath("notice/text"); }
    bool Shown() { return engine.Find("SaveNotice")->FindChild("notice")->activeInHierarchy(); }
    std::string Text() { return Line()->GetComponent<Label>()->text; }
    void Wait(double seconds) {
        for (double t = 0; t < seconds; t += kFrame) engine.Tick(kFrame);
    }

    MemoryKeyValueBacking backing;
    KeyValuePreferenceStore store{backing};
    Engine engine;
};

TEST_F(SaveNoticeTest, TellsInThePlayersLanguageTakesNoTapAndTellsWhenSavingWorksAgain) {
    ASSERT_TRUE(Shown()) << "progress cannot be saved: the player is told";
    EXPECT_EQ(Text(), Localizator::GetString("Progress cannot be saved for now; the game keeps it and saves it as soon as it can",
                                             SystemLanguage::French));
    EXPECT_NE(Text().find("progression"), std::string::npos) << Text();
    // A tap on the notice reaches the button under it.
    const glm::vec2 bottomMiddle{engine.screenSize.x / 2, engine.screenSize.y - 60.0f};
    Object* target = ui::TapTarget(engine, bottomMiddle);
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->name(), "under");

    Wait(engine.Find("SaveNotice")->GetComponent<SaveNotice>()->showSeconds + 0.1);
    EXPECT_FALSE(Shown()) << "a notice goes after a few seconds";
    // The storage has room again: the notice's own retry saves, unasked.
    backing.failWrites = false;
    Wait(SaveNotice::kRetrySeconds + 0.1);
    ASSERT_TRUE(Shown());
    EXPECT_EQ(Text(), Localizator::GetString("Progress is saved again", SystemLanguage::French));
    EXPECT_EQ(KeyValuePreferenceStore(backing).GetString("LANGUAGE"), "FR");
}

TEST_F(SaveNoticeTest, TheKeptFileIsNamedWithoutItsFolder) {
    const std::string text =
        SaveNotice::TextOf({StoreNotice::Kind::kMovedAside, "/home/p/.local/share/facefold/prefs.db.damaged-2"});
    EXPECT_EQ(text, Localizator::GetString("Your old progress was damaged and is kept as", SystemLanguage::French) +
                        " prefs.db.damaged-2");
}

} // namespace
} // namespace ff
