#include "menu/MenuStartPrefs.hpp"

#include <gtest/gtest.h>

#include "GameFixture.hpp"
#include "platform/text/DateTimeText.hpp"

namespace ff {
namespace {

constexpr long long kNow = 1798020000; // 2026-12-23 10:00:00 UTC

class MenuStartPrefsTest : public testing::GameFixture {
protected:
    int ratings = 0;
    MenuStartPrefs::Selection Run(const std::string& language = "English") {
        return MenuStartPrefs::Run(language, kNow, [this] { ++ratings; });
    }
};

TEST_F(MenuStartPrefsTest, FirstStartWritesExactlyTheFirstStartKeys) {
    Run("German");
    std::map<std::string, std::string> stored;
    for (const auto& e : prefs.Entries()) stored[e.key] = e.isText ? e.textValue : std::to_string(e.intValue);
    std::map<std::string, std::string> expected{
        {"COINS", "0"}, {"P1C", "0"}, {"P2C", "1"}, {"BOARD", "0"}, {"BOARD_0", "1"}, {"HISTORY_COINS", "0"},
        {"INSTALLDATE", "2026-12-23 10:00:00"}, {"LANGUAGE", "DE"}, {"MUSIC", "1"}, {"SFX", "1"}, {"WHOSTARTS", "0"},
    };
    for (int n = 0; n < 14; ++n) expected["BOARD_COLOR_" + std::to_string(n)] = n <= 1 ? "1" : "0";
    EXPECT_EQ(stored, expected);
    EXPECT_EQ(ratings, 0) << "no rating check on the very first start";
    EXPECT_EQ(date_time_text::Parse(prefs.GetString("INSTALLDATE")), kNow);
}

TEST_F(MenuStartPrefsTest, LaterStartsKeepWhatIsStoredButResetWhoStarts) {
    prefs.SetInt("COINS", 57);
    prefs.SetInt("BOARD_COLOR_5", 1); // bought
    prefs.SetInt("P1C", 5);
    prefs.SetInt("BOARD", 2);
    prefs.SetInt("WHOSTARTS", 2);
    prefs.SetInt("MUSIC", 0);
    prefs.SetInt("SFX", 2);
    prefs.SetString("LANGUAGE", "PL");
    prefs.SetString("INSTALLDATE", "2026-01-01 00:00:00");
    const auto selection = Run("Spanish");
    EXPECT_EQ(prefs.GetInt("HISTORY_COINS"), 57) << "an existing balance counts as earned";
    EXPECT_EQ(prefs.GetInt("COINS"), 57);
    EXPECT_EQ(prefs.GetInt("BOARD_COLOR_5"), 1);
    EXPECT_EQ(prefs.GetInt("WHOSTARTS"), 0);
    EXPECT_EQ(prefs.GetInt("MUSIC"), 0);
    EXPECT_EQ(prefs.GetInt("SFX"), 2);
    EXPECT_EQ(prefs.GetString("LANGUAGE"), "PL");
    EXPECT_EQ(prefs.GetString("INSTALLDATE"), "2026-01-01 00:00:00");
    EXPECT_EQ(ratings, 1);
    EXPECT_EQ(selection.player1Color, 5);
    EXPECT_EQ(selection.player2Color, 1);
    EXPECT_EQ(selection.board, 2);

    prefs.SetInt("HISTORY_COINS", 300);
    prefs.SetInt("COINS", 10);
    Run();
    EXPECT_EQ(prefs.GetInt("HISTORY_COINS"), 300) << "an existing total is left alone";
}

TEST(MenuStartLanguage, SystemLanguageChoosesTheStoredCode) {
    const struct {
        const char* system;
        const char* code;
    } cases[] = {{"Catalan", "ES"}, {"Spanish", "ES"},   {"Dutch", "NL"},  {"French", "FR"},
                 {"German", "DE"},  {"Italian", "IT"},   {"Polish", "PL"}, {"Portuguese", "PT"},
                 {"English", "EN"}, {"Chinese", "EN"},   {"Unknown", "EN"}, {"", "EN"}, {"spanish", "EN"}};
    for (const auto& c : cases) EXPECT_EQ(MenuStartPrefs::LanguageCodeFor(c.system), c.code) << '"' << c.system << '"';
}

TEST_F(MenuStartPrefsTest, TheMenuSceneRunsItOnEveryStart) {
    engine.SetUtcAtStart(kNow);
    Start("menu");
    EXPECT_EQ(prefs.GetString("INSTALLDATE"), "2026-12-23 10:00:00");
    prefs.SetInt("WHOSTARTS", 1);
    engine.LoadScene("menu");
    engine.Tick(kFrame);
    EXPECT_EQ(prefs.GetInt("WHOSTARTS"), 0);
}

} // namespace
} // namespace ff
