/*
 * Checks what a start of the menu does to the player's stored preferences. The fixture tests
 * prepare the store behind the engine, let the start run at a fixed instant, and then look at the
 * keys written, the returned selection or the number of rating callbacks. MenuStartPrefs::Run is
 * given no store: it works on the one last installed with SetPrefs, so a test that installs its
 * own puts the fixture's back afterwards. The last two tests use stores that cannot read a value
 * and check that no default replaces it.
 */
#include "menu/MenuStartPrefs.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <unistd.h>

#include <filesystem>
#include <set>

#include "GameFixture.hpp"
#include "platform/store/FilePreferenceStore.hpp"
#include "platform/text/DateTimeText.hpp"
#include "platform/store/PlayerPrefs.hpp"

namespace ff {
namespace {

constexpr long long kNow = 1798020000; // 2026-12-23 10:00:00 UTC

class MenuStartPrefsTest : public testing::GameFixture {
protected:
    int ratings = 0;
    // Run hands back the colours and the board in use; the callback only counts, so a test sees
    // whether the rating check was asked for.
    MenuStartPrefs::Selection Run(const std::string& language = "English") {
        return MenuStartPrefs::Run(language, kNow, [this] { ++ratings; });
    }
};

TEST_F(MenuStartPrefsTest, FirstStartWritesExactlyTheFirstStartKeys) {
    Run("German");
    // The whole map is compared, so a key too many fails the test just as a key left out does;
    // numbers are turned to text to fit in one map.
    std::map<std::string, std::string> stored;
    for (const auto& e : prefs.Entries()) stored[e.key] = e.isText ? e.textValue : std::to_string(e.intValue);
    std::map<std::string, std::string> expected{
        {"COINS", "0"}, {"P1C", "0"}, {"P2C", "1"}, {"BOARD", "0"}, {"BOARD_0", "1"}, {"HISTORY_COINS", "0"},
        {"INSTALLDATE", "2026-12-23 10:00:00"}, {"LANGUAGE", "DE"}, {"MUSIC", "1"}, {"SFX", "1"}, {"WHOSTARTS", "0"},
    };
    // Colours 0 and 1 start as owned because the two players start with them (P1C 0, P2C 1); the
    // other twelve start at 0.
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
    // The system language differs from the stored one on purpose: PL must survive a start that
    // would choose ES on an empty store.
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
    // P2C was not stored above, so this 1 is the default, while the other two selections come from
    // the store.
    EXPECT_EQ(selection.player2Color, 1);
    EXPECT_EQ(selection.board, 2);

    // Here the total already exists and differs from the balance, so copying COINS again would
    // show up as 10.
    prefs.SetInt("HISTORY_COINS", 300);
    prefs.SetInt("COINS", 10);
    Run();
    EXPECT_EQ(prefs.GetInt("HISTORY_COINS"), 300) << "an existing total is left alone";
}

// The match is exact, case included: "spanish" falls back to EN like an unknown or empty name.
// Catalan shares the Spanish code, and the three Chinese names share ZH.
TEST(MenuStartLanguage, SystemLanguageChoosesTheStoredCode) {
    const struct {
        const char* system;
        const char* code;
    } cases[] = {{"Catalan", "ES"}, {"Spanish", "ES"},   {"Dutch", "NL"},  {"French", "FR"},
                 {"German", "DE"},  {"Italian", "IT"},   {"Polish", "PL"}, {"Portuguese", "PT"},
                 {"English", "EN"}, {"Chinese", "ZH"}, {"ChineseSimplified", "ZH"}, {"ChineseTraditional", "ZH"},   {"Unknown", "EN"}, {"", "EN"}, {"spanish", "EN"}};
    for (const auto& c : cases) EXPECT_EQ(MenuStartPrefs::LanguageCodeFor(c.system), c.code) << '"' << c.system << '"';
}

TEST_F(MenuStartPrefsTest, TheMenuSceneRunsItOnEveryStart) {
    engine.SetUtcAtStart(kNow);
    Start("menu");
    EXPECT_EQ(prefs.GetString("INSTALLDATE"), "2026-12-23 10:00:00");
    // Set between the two starts, so the 0 read at the end can only come from the second one.
    prefs.SetInt("WHOSTARTS", 1);
    engine.LoadScene("menu");
    engine.Tick(kFrame);
    EXPECT_EQ(prefs.GetInt("WHOSTARTS"), 0);
}

// A store that could not read some keys: they answer kUnknown (and read as
// missing) until the game writes them. Records what the game writes.
class PartlyUnreadableStore final : public PreferenceStore {
public:
    explicit PartlyUnreadableStore(std::set<std::string> unreadable) : unreadable_(std::move(unreadable)) {}
    using PreferenceStore::GetInt;
    // Reads and writes both go to the inner store, so an unreadable key gives the fallback until
    // something is written to it.
    std::int32_t GetInt(const std::string& key, std::int32_t fallback) const override { return written_.GetInt(key, fallback); }
    void SetInt(const std::string& key, std::int32_t value) override { written_.SetInt(key, value); }
    std::string GetString(const std::string& key) const override { return written_.GetString(key); }
    void SetString(const std::string& key, const std::string& value) override { written_.SetString(key, value); }
    // Only a key that was not written can be unknown. With COINS unreadable, FindKey gives
    // kUnknown at first and the inner store's own answer after SetInt("COINS", ...).
    KeyState FindKey(const std::string& key) const override {
        const KeyState state = written_.FindKey(key);
        return state == KeyState::kMissing && unreadable_.count(key) != 0 ? KeyState::kUnknown : state;
    }
    std::vector<PreferenceEntry> Entries() const override { return written_.Entries(); }
    void ClearAll() override { written_.ClearAll(); }

    std::set<std::string> WrittenKeys() const {
        std::set<std::string> keys;
        for (const auto& e : written_.Entries()) keys.insert(e.key);
        return keys;
    }

private:
    MemoryPreferenceStore written_;
    std::set<std::string> unreadable_;
};

// The names of the 25 keys a first start writes: eleven single ones and fourteen colours. Their
// values are checked in the first test.
std::set<std::string> FirstStartKeys() {
    std::set<std::string> keys{"COINS", "P1C", "P2C", "BOARD", "BOARD_0", "HISTORY_COINS", "INSTALLDATE",
                               "LANGUAGE", "MUSIC", "SFX", "WHOSTARTS"};
    for (int n = 0; n < 14; ++n) keys.insert("BOARD_COLOR_" + std::to_string(n));
    return keys;
}

TEST_F(MenuStartPrefsTest, NoDefaultIsWrittenOverAValueThatCouldNotBeRead) {
    const std::set<std::string> all = FirstStartKeys();
    struct Case {
        const char* what;
        std::set<std::string> unreadable;
        std::set<std::string> written;
        int ratings;
    };
    std::set<std::string> allButCoins = all;
    allButCoins.erase("COINS");
    // HISTORY_COINS is filled from COINS when it is missing, so with the balance unknown it has to
    // stay unwritten too.
    allButCoins.erase("HISTORY_COINS");
    std::set<std::string> allButDate = all;
    allButDate.erase("INSTALLDATE");
    const Case cases[] = {
        // "WHOSTARTS" is reset at every start, not a default.
        {"nothing readable", all, {"WHOSTARTS"}, 0},
        {"the balance unreadable: no earned total is made up from it", {"COINS"}, allButCoins, 0},
        {"the install date unreadable: no rating, no new date", {"INSTALLDATE"}, allButDate, 0},
        {"everything readable and missing", {}, all, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PartlyUnreadableStore store(c.unreadable);
        SetPrefs(engine, &store);
        // The counter belongs to the fixture and would otherwise carry over from one case to the
        // next.
        ratings = 0;
        Run();
        EXPECT_EQ(store.WrittenKeys(), c.written);
        EXPECT_EQ(ratings, c.ratings);
    }
    // The stores of the cases ended with their loop passes, so the engine must not be left
    // pointing at one.
    SetPrefs(engine, &prefs);
}

TEST_F(MenuStartPrefsTest, ABalanceHeldByAnotherProgramIsNeitherZeroedNorLost) {
    namespace fs = std::filesystem;
    // The process id keeps test runs going on at the same time out of each other's folder.
    const fs::path dir = fs::temp_directory_path() / ("facefold-menu-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    const fs::path file = dir / "prefs.db";
    {
        FilePreferenceStore earlier(file);
        earlier.SetInt("COINS", 500);
        earlier.SetInt("HISTORY_COINS", 900);
        earlier.SetInt("P1C", 7);
    }
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    // The second connection holds the file locked until its COMMIT below, so the start runs while
    // the store cannot get at the saved values.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    {
        // Short timeouts let the store give up on the lock after 20 ms instead of holding up the
        // test.
        FilePreferenceStore store(file, {.openBusyTimeoutMs = 20, .playBusyTimeoutMs = 20});
        SetPrefs(engine, &store);
        Run();
        EXPECT_NE(store.Status(), "") << "the player is told progress is not saved";
        // The lock has to go before SaveNow, which needs the file; only then can the stored
        // balance come through.
        sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(other);
        EXPECT_TRUE(store.SaveNow());
        EXPECT_EQ(store.GetInt("COINS"), 500);
        // Done inside the block, while the local store is still alive.
        SetPrefs(engine, &prefs);
    }
    // A new store reads the file itself, so these values show what is on disk and not what the
    // previous store held in memory.
    FilePreferenceStore later(file);
    EXPECT_EQ(later.GetInt("COINS"), 500);
    EXPECT_EQ(later.GetInt("HISTORY_COINS"), 900);
    EXPECT_EQ(later.GetInt("P1C"), 7);
    EXPECT_EQ(later.FindKey("MUSIC"), KeyState::kMissing) << "defaults are left for a start that can read the file";
    fs::remove_all(dir);
}

} // namespace
} // namespace ff
