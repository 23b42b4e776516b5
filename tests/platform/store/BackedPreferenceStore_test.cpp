// The store's policy (play on in memory, tell the player once, save again as
// soon as the backing works; copies that share a backing) checked once over a
// fake backing and once over each real one: the SQLite file and the
// browser's record.
#include "platform/store/BackedPreferenceStore.hpp"
#include "platform/store/FilePreferenceStore.hpp"
#include "platform/store/KeyValuePreferenceStore.hpp"
#include "StoreFaults.hpp"

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ff {
namespace {

using testing::HeldLock;
using testing::TempDir;

// Drops the rest of each notice but keeps order and number, so a comparison also fails on a
// repeated notice.
std::vector<StoreNotice::Kind> Kinds(const std::vector<StoreNotice>& notices) {
    std::vector<StoreNotice::Kind> kinds;
    for (const StoreNotice& n : notices) kinds.push_back(n.kind);
    return kinds;
}

// --- the fake: a backing in memory whose reads and writes can be refused -----------

struct Shelf {
    StoredState state;
    bool failReads = false;
    bool failWrites = false;
};

// Holds only a reference to the Shelf, so several stores opened on one Shelf see each other's
// saves, and the contents survive when a store is destroyed.
class FakeBacking final : public PreferenceBacking {
public:
    explicit FakeBacking(Shelf& shelf) : shelf_(shelf) {}
    bool Reach(Events&, bool&) override { return true; }
    bool Writable() const override { return true; }
    bool Read(StoredState& stored, bool&, Events& events) override {
        // A refused read leaves the caller's state untouched and reports the reason through the
        // events.
        if (shelf_.failReads) {
            events.Stopped("the shelf cannot be read");
            return false;
        }
        stored = shelf_.state;
        return true;
    }
    bool Save(bool, StoredState& now, const std::function<StoreChange(StoredState&)>& merge, Events& events) override {
        // Saving starts from what the shelf holds, so a shelf that cannot be read cannot be saved
        // to either.
        if (shelf_.failReads || shelf_.failWrites) {
            events.Stopped("the shelf is full");
            return false;
        }
        // The merge works on a copy, and the shelf is replaced only afterwards. The caller gets
        // the merged result, which is how it learns what another copy saved in the meantime. The
        // shelf must be assigned before the move empties the copy.
        StoredState next = shelf_.state;
        merge(next);
        shelf_.state = next;
        now = std::move(next);
        return true;
    }
    std::string Where() const override { return "the shelf"; }

private:
    Shelf& shelf_;
};

// Each world opens stores on one shared backing and stages its faults:
// writes refused (reads still work), or reads and writes refused.
struct FakeWorld {
    static constexpr const char* kName = "Fake";
    std::unique_ptr<BackedPreferenceStore> Open() { return std::make_unique<BackedPreferenceStore>(std::make_unique<FakeBacking>(shelf)); }
    void BreakWrites() { shelf.failWrites = true; }
    void BreakAll() { shelf.failReads = shelf.failWrites = true; }
    void Heal() { shelf.failReads = shelf.failWrites = false; }
    // Looks at the shelf directly, past any store, so a test can tell what was really saved from
    // what a store merely remembers.
    std::optional<std::int32_t> Stored(const std::string& key) {
        const auto it = shelf.state.values.find(key);
        return it == shelf.state.values.end() ? std::nullopt : std::optional(it->second.intValue);
    }
    Shelf shelf;
};

struct FileWorld {
    static constexpr const char* kName = "SqliteFile";
    std::unique_ptr<BackedPreferenceStore> Open() {
        // Short waits, so that a test against a locked file fails its saves quickly.
        return std::make_unique<FilePreferenceStore>(file, FilePreferenceStore::Options{.openBusyTimeoutMs = 20, .playBusyTimeoutMs = 20});
    }
    // Another program holds a write lock: the file can be read, not written.
    void BreakWrites() {
        // A failed ASSERT leaves only this function, not the test that called it.
        ASSERT_EQ(sqlite3_open(file.c_str(), &writer), SQLITE_OK);
        // IMMEDIATE takes the write lock at once; a plain BEGIN would take none until the first
        // statement needed it.
        ASSERT_EQ(sqlite3_exec(writer, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    // Another program holds the file whole: nothing can be read or written.
    void BreakAll() { held = std::make_unique<HeldLock>(file); }
    // Undoes either fault and may be called when there is none: the writer is set to null after
    // closing, so the destructor can call it again.
    void Heal() {
        held.reset();
        if (writer != nullptr) {
            sqlite3_exec(writer, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(writer);
            writer = nullptr;
        }
    }
    std::optional<std::int32_t> Stored(const std::string& key) {
        sqlite3* db = nullptr;
        std::optional<std::int32_t> value;
        // Uses its own read-only connection, which works while the writer lock of BreakWrites is
        // held, as the first test needs.
        EXPECT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        sqlite3_stmt* statement = nullptr;
        // If the statement cannot be prepared, for example because the table does not exist, the
        // value stays empty and finalizing the null statement does nothing.
        if (sqlite3_prepare_v2(db, "SELECT int_value FROM prefs WHERE key = ?1", -1, &statement, nullptr) == SQLITE_OK) {
            sqlite3_bind_text(statement, 1, key.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(statement) == SQLITE_ROW) value = sqlite3_column_int(statement, 0);
        }
        sqlite3_finalize(statement);
        sqlite3_close(db);
        return value;
    }
    // The body runs before the members are destroyed, so the locks and the connection are released
    // before the directory goes.
    ~FileWorld() { Heal(); }

    TempDir dir;
    // Initialized from dir, which therefore has to be declared first.
    std::filesystem::path file = dir.path() / "prefs.db";
    std::unique_ptr<HeldLock> held;
    sqlite3* writer = nullptr;
};

struct RecordWorld {
    static constexpr const char* kName = "BrowserRecord";
    std::unique_ptr<BackedPreferenceStore> Open() { return std::make_unique<KeyValuePreferenceStore>(backing); }
    void BreakWrites() { backing.failWrites = true; }
    void BreakAll() { backing.failReads = backing.failWrites = true; }
    void Heal() { backing.failReads = backing.failWrites = false; }
    std::optional<std::int32_t> Stored(const std::string& key) {
        PreferenceEntries values;
        LeaderboardRecords boards;
        const auto it = backing.values.find(KeyValuePreferenceStore::kDefaultName);
        // An absent record, one that does not decode and a record without the key all give
        // nullopt.
        if (it == backing.values.end() || !KeyValuePreferenceStore::Decode(it->second, values, boards)) return std::nullopt;
        const auto found = values.find(key);
        return found == values.end() ? std::nullopt : std::optional(found->second.intValue);
    }
    MemoryKeyValueBacking backing;
};

// GoogleTest asks this for the suffix of each typed suite; the index is ignored because the world
// names itself.
struct WorldNames {
    template <typename World>
    static std::string GetName(int) {
        return World::kName;
    }
};

// GoogleTest builds a new fixture for each test, so each starts with an empty backing and no
// faults. Stores opened in a test body are destroyed before the world they use.
template <typename World>
class StorePolicy : public ::testing::Test {
protected:
    World world;
};

using Worlds = ::testing::Types<FakeWorld, FileWorld, RecordWorld>;
TYPED_TEST_SUITE(StorePolicy, Worlds, WorldNames);

TYPED_TEST(StorePolicy, PlaysOnInMemoryTellsOnceAndSavesEverythingOnceTheBackingWorks) {
    // The base class depends on the type parameter, so the member is found only through this->.
    auto& world = this->world;
    auto store = world.Open();
    // Saved while the backing works, which gives the 10 that must still be stored after the
    // refused writes.
    store->SetInt("COINS", 10);
    ASSERT_TRUE(store->TakeNotices().empty());
    ASSERT_EQ(store->Status(), "");

    world.BreakWrites();
    // Both writes go in one transaction. Memory moves to 10 + 5 = 15 and BOARD_1 = 1, while the
    // backing keeps 10 and no BOARD_1.
    store->Apply({PreferenceWrite::AddInt("COINS", 5), PreferenceWrite::SetInt("BOARD_1", 1)});
    store->SetString("LANGUAGE", "FR");
    EXPECT_FALSE(store->SaveNow());
    EXPECT_EQ(store->GetInt("COINS"), 15) << "the game plays on in memory";
    EXPECT_EQ(store->GetInt("BOARD_1"), 1);
    EXPECT_EQ(store->GetString("LANGUAGE"), "FR");
    EXPECT_TRUE(store->Pending());
    EXPECT_NE(store->Status(), "");
    EXPECT_EQ(Kinds(store->TakeNotices()), std::vector{StoreNotice::Kind::kCannotSave}) << "told once, for three failed saves";
    EXPECT_EQ(world.Stored("COINS"), 10) << "a refused transaction leaves nothing of itself";
    EXPECT_EQ(world.Stored("BOARD_1"), std::nullopt);

    world.Heal();
    EXPECT_TRUE(store->SaveNow());
    EXPECT_FALSE(store->Pending());
    EXPECT_EQ(store->Status(), "");
    EXPECT_EQ(Kinds(store->TakeNotices()), std::vector{StoreNotice::Kind::kSavedAgain});
    // With nothing left to save, SaveNow still succeeds.
    EXPECT_TRUE(store->SaveNow());
    EXPECT_TRUE(store->TakeNotices().empty()) << "saving again is told once";
    // Closed first, so the values below can only come from the backing.
    store.reset();

    auto reopened = world.Open();
    EXPECT_EQ(reopened->GetInt("COINS"), 15);
    EXPECT_EQ(reopened->GetInt("BOARD_1"), 1);
    EXPECT_EQ(reopened->GetString("LANGUAGE"), "FR");
}

TYPED_TEST(StorePolicy, AValueThatCouldNotBeReadIsUnknownAndTheStoredOneWinsOverOneWrittenBlind) {
    auto& world = this->world;
    {
        auto first = world.Open();
        first->Apply({PreferenceWrite::SetInt("COINS", 40), PreferenceWrite::SetText("LANGUAGE", "EN"),
                      PreferenceWrite::SetInt("GAMES_DONE", 3)});
        first->RecordScore("wins", 7, 1000);
    }
    world.BreakAll();
    // Opened while nothing can be read, so this store has never seen the 40, "EN" and 3 saved
    // above. It has to answer kUnknown, since kMissing would claim knowledge it lacks.
    auto store = world.Open();
    EXPECT_EQ(store->FindKey("COINS"), KeyState::kUnknown);
    EXPECT_EQ(store->FindKey("NEVER_WRITTEN"), KeyState::kUnknown);
    EXPECT_TRUE(store->HasKey("NEVER_WRITTEN")) << "a default must not go over a value that merely could not be read";
    // What a first start would write over values it cannot see.
    store->SetInt("COINS", 0);
    store->SetString("LANGUAGE", "FR");
    // Sets and adds made blind are treated differently once the backing is readable: the set to 0
    // gives way to the stored 40, while the add is applied to the stored 3, giving 5.
    store->AddInt("GAMES_DONE", 2);
    EXPECT_EQ(store->GetInt("COINS"), 0);
    EXPECT_EQ(Kinds(store->TakeNotices()), std::vector{StoreNotice::Kind::kCannotSave});

    world.Heal();
    EXPECT_TRUE(store->SaveNow());
    EXPECT_EQ(store->GetInt("COINS"), 40) << "the stored progress wins";
    EXPECT_EQ(store->GetString("LANGUAGE"), "EN");
    EXPECT_EQ(store->GetInt("GAMES_DONE"), 5) << "a count goes on from the stored value";
    // Only a successful read can turn unknown into missing.
    EXPECT_EQ(store->FindKey("NEVER_WRITTEN"), KeyState::kMissing);
    ASSERT_TRUE(store->FindLeaderboard("wins").has_value());
    EXPECT_EQ(store->FindLeaderboard("wins")->best, 7);
    store.reset();
    EXPECT_EQ(world.Stored("COINS"), 40);
    EXPECT_EQ(world.Stored("GAMES_DONE"), 5);
}

TYPED_TEST(StorePolicy, CopiesOnOneBackingKeepEveryGainAndTheLastSetAndAreToldOnce) {
    auto& world = this->world;
    auto one = world.Open();
    auto two = world.Open();
    // COINS goes 10, 15, 12, then 13 with the last add. Each add is applied to the stored value;
    // if a copy saved its own total instead, the last line would give 11.
    one->AddInt("COINS", 10);
    two->AddInt("COINS", 5);
    two->AddInt("COINS", -3);
    one->SetInt("BOARD", 1);
    two->SetInt("BOARD", 2);
    one->AddInt("COINS", 1);
    EXPECT_EQ(one->GetInt("COINS"), 13) << "each save takes in the other copy's changes";
    EXPECT_EQ(one->GetInt("BOARD"), 2);
    // Another save after the other copy has been noticed, giving a second notice the chance to
    // appear if it were not held back.
    one->SetInt("P1C", 4);
    EXPECT_EQ(Kinds(one->TakeNotices()), std::vector{StoreNotice::Kind::kOtherCopy}) << "told once";
    one.reset();
    two.reset();
    auto fresh = world.Open();
    EXPECT_EQ(fresh->GetInt("COINS"), 13);
    EXPECT_EQ(fresh->GetInt("BOARD"), 2);
    EXPECT_EQ(fresh->GetInt("P1C"), 4);
}

TYPED_TEST(StorePolicy, AClearWhileUnreadableBringsNoValueBackAndKeepsTheLeaderboards) {
    auto& world = this->world;
    {
        auto first = world.Open();
        first->Apply({PreferenceWrite::SetInt("COINS", 40), PreferenceWrite::SetInt("BOARD_1", 1)});
        first->RecordScore("wins", 3, 500);
    }
    world.BreakAll();
    auto store = world.Open();
    // The clear must also reach keys this store never saw: BOARD_1 is known only to the backing
    // and has to be gone after the save.
    store->ClearAll();
    EXPECT_EQ(store->FindKey("COINS"), KeyState::kMissing) << "cleared at once, whatever the backing holds";
    // Unlike a set made blind without a clear, this one wins: the clear removes the stored 40
    // first, so 2 remains.
    store->SetInt("COINS", 2);
    world.Heal();
    EXPECT_TRUE(store->SaveNow());
    EXPECT_EQ(store->GetInt("COINS"), 2);
    EXPECT_EQ(store->FindKey("BOARD_1"), KeyState::kMissing);
    store.reset();
    auto fresh = world.Open();
    EXPECT_EQ(fresh->GetInt("COINS"), 2);
    EXPECT_EQ(fresh->FindKey("BOARD_1"), KeyState::kMissing);
    // Scores are outside what ClearAll removes, so the 3 recorded before the fault is still there.
    ASSERT_TRUE(fresh->FindLeaderboard("wins").has_value());
    EXPECT_EQ(fresh->FindLeaderboard("wins")->best, 3);
}

} // namespace
} // namespace ff
