// The menu scene's content: every reference of the menu and of its gifts
// panel is filled, the panels start closed, the roulette's odds cover every
// draw once, and every control answers a finger where it is drawn.
#include "GameFixture.hpp"

#include <string>
#include <vector>

#include "menu/giftsController.hpp"
#include "menu/menuControl.hpp"
#include "platform/store/PlayerPrefs.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Image.hpp"
#include "presentation/rotateAllAxis.hpp"

namespace ff {
namespace {

class MenuScene : public testing::GameFixture {
protected:
    void SetUp() override { Start("menu"); }

    Object* Find(const std::string& path) {
        Object* o = engine.FindPath(path);
        EXPECT_NE(o, nullptr) << "no " << path;
        return o;
    }
    menuControl& Menu() { return *Find("//menuControl")->GetComponent<menuControl>(); }
    giftsController& Gifts() { return *Find("//panelGifts")->GetComponent<giftsController>(); }

    /// Shows `path` and every object above it.
    void Show(const std::string& path) {
        for (Object* o = Find(path); o; o = o->parent()) o->SetActive(true);
    }

    /// A finger on the middle of `path` lands on it (or inside it), and it answers taps.
    ::testing::AssertionResult AnswersAFinger(const std::string& path) {
        Object* target = engine.FindPath(path);
        if (!target) return ::testing::AssertionFailure() << "no " << path;
        if (!target->activeInHierarchy()) return ::testing::AssertionFailure() << path << " is not shown";
        if (!target->GetComponent<Button>()) return ::testing::AssertionFailure() << path << " is no button";
        const glm::vec2 centre = ui_layout::ScreenRect(*target, engine.screenSize).centre();
        Object* hit = ui::HitTest(engine, centre);
        bool inside = false;
        for (Object* o = hit; o && !inside; o = o->parent()) inside = o == target;
        if (!inside) return ::testing::AssertionFailure() << path << " is covered by " << (hit ? hit->Path() : "nothing");
        if (ui::TapTarget(engine, centre) != target) return ::testing::AssertionFailure() << path << " does not take the tap";
        return ::testing::AssertionSuccess();
    }
};

/// Every field of `c` that names an object, a component, a picture or a sound
/// names one, lists included.
void ExpectAllFilled(Component& c) {
    FieldList fields;
    c.Describe(fields);
    ASSERT_FALSE(fields.Fields().empty());
    for (const auto& f : fields.Fields()) {
        const std::string value = f.get();
        EXPECT_EQ(value.find("none"), std::string::npos) << c.TypeName() << "." << f.name << " = " << value;
    }
}

TEST_F(MenuScene, EveryReferenceOfTheMenuAndOfTheGiftsPanelIsFilled) {
    ExpectAllFilled(Menu());
    ExpectAllFilled(Gifts());

    // Four previews of each of the three boards; one light and one prize per
    // sector; five marks, each with its "done".
    EXPECT_EQ(Menu().charsMats.size(), 12u);
    giftsController& g = Gifts();
    EXPECT_EQ(g.rouletteArrows.size(), 8u);
    EXPECT_EQ(g.rouletteLoots.size(), g.rouletteArrows.size());
    EXPECT_EQ(g.rouletteArrowsChanceFrom.size(), g.rouletteArrows.size());
    EXPECT_EQ(g.rouletteArrowsChanceTo.size(), g.rouletteArrows.size());
    ASSERT_EQ(g.gamesDone.size(), 5u);
    for (const Ref<Object>& mark : g.gamesDone) EXPECT_NE(mark->FindChild("done"), nullptr) << mark->Path();
    // The buy controls lie inside their lock markers, so each shows only while its item is locked.
    EXPECT_NE(Menu().P1ColorLocked->FindChild("BuyColorP1"), nullptr);
    EXPECT_NE(Menu().P2ColorLocked->FindChild("BuyColorP2"), nullptr);
    EXPECT_NE(Menu().BoardLocked->FindChild("BuyBoard"), nullptr);
    EXPECT_NE(Menu().giftIcon->FindChild("alert"), nullptr);
    for (const Ref<Object>& sound : {Menu().buttonMusic, Menu().buttonSfx}) EXPECT_NE(sound->FindChild("isOff"), nullptr);
}

TEST_F(MenuScene, EveryDrawOfTheRouletteLightsExactlyOneSector) {
    const giftsController& g = Gifts();
    ASSERT_EQ(g.rouletteArrowsChanceFrom.size(), g.rouletteArrowsChanceTo.size());
    for (int r = 1; r <= 100; ++r) {
        int sectors = 0;
        for (std::size_t i = 0; i < g.rouletteArrowsChanceFrom.size(); ++i)
            sectors += g.rouletteArrowsChanceFrom[i] <= r && r <= g.rouletteArrowsChanceTo[i] ? 1 : 0;
        EXPECT_EQ(sectors, 1) << "a draw of " << r;
    }
    for (std::size_t i = 0; i < g.rouletteArrowsChanceFrom.size(); ++i)
        EXPECT_LE(g.rouletteArrowsChanceFrom[i], g.rouletteArrowsChanceTo[i]) << "sector " << i << " can never be lit";
}

TEST_F(MenuScene, OnlyTheMainScreenShowsWhenTheSceneStarts) {
    for (const char* path : {"//panelConfig", "//panelLanguages", "//panelGifts", "//panelLootDetail", "//panelShop",
                             "//panelConfirmExit", "//panelRating", "//panelLoading", "//pop", "//tapToStopRoulette",
                             "//P1ColorLocked", "//P2ColorLocked", "//BoardLocked", "//ShowPanelGifts/alert"}) {
        Object* o = Find(path);
        if (o) {
            EXPECT_FALSE(o->activeInHierarchy()) << path;
        }
    }
    for (const char* path : {"//title", "//SetGamePlayers_1", "//SetGamePlayers_2", "//coins/userCoins"}) {
        Object* o = Find(path);
        if (o) {
            EXPECT_TRUE(o->activeInHierarchy()) << path;
        }
    }
    // The wheel spins only while the roulette runs.
    const auto* spin = Gifts().roulette->gameObject()->GetComponent<rotateAllAxis>();
    ASSERT_NE(spin, nullptr);
    EXPECT_FALSE(spin->enabled());
}

TEST_F(MenuScene, EveryControlAnswersAFingerWhereItIsDrawn) {
    // What must be shown for the controls, then the controls.
    const struct {
        std::vector<const char*> show;
        std::vector<const char*> controls;
    } screens[] = {
        {{}, {"//SetGamePlayers_1", "//SetGamePlayers_2", "//ShowOrHideShop", "//ShowPanelGifts", "//ShowLanguagePanel",
              "//buttonMusic", "//buttonSfx", "//ShowConfirmExit", "//MoreGame", "//Policy", "//ClearData"}},
        {{"//P1ColorLocked", "//P2ColorLocked", "//BoardLocked"},
         {"//panelConfig/close", "//panelConfig/Player1ChangeColor_-1", "//panelConfig/Player1ChangeColor_+1",
          "//panelConfig/Player2ChangeColor_-1", "//panelConfig/Player2ChangeColor_+1", "//panelConfig/ChangeBoard_-1",
          "//panelConfig/ChangeBoard_+1", "//P1ColorLocked/BuyColorP1", "//P2ColorLocked/BuyColorP2",
          "//BoardLocked/BuyBoard", "//panelConfig/initGame"}},
        {{"//panelLanguages"},
         {"//panelLanguages/Panel/close", "//panelLanguages/Panel/EN", "//panelLanguages/Panel/ES",
          "//panelLanguages/Panel/FR", "//panelLanguages/Panel/DE", "//panelLanguages/Panel/IT",
          "//panelLanguages/Panel/PT", "//panelLanguages/Panel/NL", "//panelLanguages/Panel/PL",
          "//panelLanguages/Panel/ZH"}},
        // The hint over the wheel lets taps through to it.
        {{"//tapToStopRoulette"}, {"//panelGifts/close", "//panelGifts/chest", "//panelGifts/roulette"}},
        {{"//panelLootDetail"}, {"//panelLootDetail/Panel/HideLootDetail"}},
        {{"//panelShop"}, {"//panelShop/close", "//panelShop/RequestRewarded"}},
        {{"//panelConfirmExit"}, {"//panelConfirmExit/cancelExitGame", "//panelConfirmExit/ExitGame"}},
        {{"//panelRating"},
         {"//panelRating/Panel/RateConfirm_1", "//panelRating/Panel/RateConfirm_2", "//panelRating/Panel/RateConfirm_3",
          "//panelRating/Panel/RateConfirm_4", "//panelRating/Panel/RateConfirm_5", "//panelRating/Panel/later"}},
        {{"//pop"}, {"//pop/Yes", "//pop/No"}},
    };
    // Five finished matches, so that the roulette answers taps too.
    prefs.SetInt("GAMES_DONE", 5);
    for (const auto& screen : screens) {
        Start("menu");
        for (const char* path : screen.show) Show(path);
        for (const char* path : screen.controls) {
            // Each control by the first of its name anywhere, too: the paths of the driver scripts.
            const std::string name = std::string(path).substr(std::string(path).rfind('/') + 1);
            if (std::string(path).find('/', 2) != std::string::npos && name != "close") {
                EXPECT_EQ(engine.FindPath("//" + name), engine.FindPath(path)) << name << " is not unique";
            }
            Show(path);
            EXPECT_TRUE(AnswersAFinger(path));
        }
    }
}

TEST_F(MenuScene, TheSceneOpensTheExitConfirmationAndPutsTheRatingOff) {
    // The two controls the menu's operations do not cover: the exit control
    // shows its confirmation, "later" only hides the rating prompt.
    ASSERT_TRUE(Tap("//ShowConfirmExit"));
    EXPECT_TRUE(Menu().panelConfirmExit->activeInHierarchy());
    Menu().panelConfirmExit->SetActive(false);
    Menu().panelRating->SetActive(true);
    ASSERT_TRUE(Tap("//panelRating/Panel/later"));
    EXPECT_FALSE(Menu().panelRating->activeInHierarchy());
    EXPECT_FALSE(PlayerPrefs::HasKey("RATESCORE"));
}

TEST_F(MenuScene, EveryFlagAndIconShowsAPicture) {
    for (const char* code : {"EN", "ES", "FR", "DE", "IT", "PT", "NL", "PL", "ZH"}) {
        Object* flag = Find(std::string("//panelLanguages/Panel/") + code);
        if (!flag) continue;
        // The flag is the button's own image, which the menu dims for the languages not chosen.
        const Image* image = flag->GetComponent<Image>();
        ASSERT_NE(image, nullptr) << code;
        EXPECT_NE(image->sprite, nullptr) << code;
        EXPECT_NE(flag->FindChild("name"), nullptr) << code << " has no name under it";
    }
    int icons = 0;
    engine.ForEachObject([&](Object& o) {
        if (o.name() != "icon" && o.name() != "lock" && o.name() != "done") return;
        const Image* image = o.GetComponent<Image>();
        EXPECT_TRUE(image && image->sprite) << o.Path() << " shows no picture";
        ++icons;
    });
    EXPECT_GT(icons, 20);
}

} // namespace
} // namespace ff
