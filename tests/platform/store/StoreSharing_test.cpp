// The store shared and put back by hand: two copies of the game on one store
// (two processes on one file, two tabs on one record), a write while another
// process holds the file, a journal left beside a file it does not belong
// to, a damaged byte of the header, counts at the ends of int, and a damaged
// browser record that the storage has no room to copy aside.
#include "platform/store/FilePreferenceStore.hpp"
#include "platform/store/KeyValuePreferenceStore.hpp"
#include "platform/store/MemoryPreferenceStore.hpp"
#include "platform/store/SqlitePreferenceStore.hpp"

#include "StoreFaults.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace ff {
namespace {

namespace fs = std::filesystem;
using testing::HeldLock;
using testing::ReadBytes;
using testing::TempDir;
using testing::WatchedStore;
using testing::WriteBytes;

constexpr std::int32_t kMaxInt = std::numeric_limits<std::int32_t>::max();

std::map<std::string, std::int32_t> IntsIn(const fs::path& file) {
    std::string notice;
    auto store = SqlitePreferenceStore::Open(file, notice);
    EXPECT_NE(store, nullptr) << notice;
    std::map<std::string, std::int32_t> ints;
    if (!store) return ints;
    for (const PreferenceEntry& e : store->Entries()) ints[e.key] = e.isText ? -999 : e.intValue;
    return ints;
}

bool Told(PreferenceStore& store, StoreNotice::Kind kind) {
    for (const StoreNotice& n : store.TakeNotices())
        if (n.kind == kind) return true;
    return false;
}

// The same play in two copies of the game, whatever store they share: one
// earns coins, the other buys a board and earns, the first buys a colour.
void PlayInTwoCopies(PreferenceStore& first, PreferenceStore& second) {
    first.AddInt("COINS", 30);
    second.Apply({PreferenceWrite::AddInt("COINS", -100), PreferenceWrite::SetInt("BOARD_1", 1)});
    second.AddInt("COINS", 30);
    first.Apply({PreferenceWrite::AddInt("COINS", -20), PreferenceWrite::SetInt("BOARD_COLOR_5", 1)});
    first.AddInt("GAMES_DONE", 1);
    second.AddInt("GAMES_DONE", 1);
}

TEST(StoreCopies, TwoProcessesOnOneFileKeepEveryGainAndPurchase) {
    TempDir dir;
    const fs::path file = dir.path() / "prefs.db";
    {
        FilePreferenceStore before(file);
        before.SetInt("COINS", 150);
    }
    FilePreferenceStore first(file);
    FilePreferenceStore second(file);
    PlayInTwoCopies(first, second);
    const std::map<std::string, std::int32_t> expected{
        {"BOARD_1", 1}, {"BOARD_COLOR_5", 1}, {"COINS", 150 + 30 - 100 + 30 - 20}, {"GAMES_DONE", 2}};
    EXPECT_EQ(IntsIn(file), expected);
    EXPECT_EQ(first.GetInt("BOARD_1"), 1) << "a copy sees the other's purchase once it saves";
    EXPECT_TRUE(Told(first, StoreNotice::Kind::kOtherCopy));
    EXPECT_TRUE(Told(second, StoreNotice::Kind::kOtherCopy));
}

TEST(StoreCopies, TwoTabsOnOneRecordKeepEveryGainAndPurchase) {
    MemoryKeyValueBacking backing;
    {
        KeyValuePreferenceStore before(backing);
        before.SetInt("COINS", 150);
    }
    KeyValuePreferenceStore first(backing);
    KeyValuePreferenceStore second(backing);
    PlayInTwoCopies(first, second);
    KeyValuePreferenceStore reopened(backing);
    EXPECT_EQ(reopened.GetInt("COINS"), 150 + 30 - 100 + 30 - 20);
    EXPECT_EQ(reopened.GetInt("BOARD_1"), 1) << "a board bought in one tab stays bought";
    EXPECT_EQ(reopened.GetInt("BOARD_COLOR_5"), 1);
    EXPECT_EQ(reopened.GetInt("GAMES_DONE"), 2);
    EXPECT_TRUE(Told(first, StoreNotice::Kind::kOtherCopy));
}

// What a tab does when the browser tells it that another tab wrote: it reads
// the record again and writes nothing back, or the other tab would be told
// of a write in turn, and so on for ever.
TEST(StoreCopies, ATabToldOfTheOthersWritesTakesThemInAndWritesNothing) {
    MemoryKeyValueBacking backing;
    KeyValuePreferenceStore first(backing);
    KeyValuePreferenceStore second(backing);
    int heard = 0;
    const PreferenceWatch watch = second.Watch([&] { ++heard; });
    first.Apply({PreferenceWrite::AddInt("COINS", 40), PreferenceWrite::SetInt("BOARD_COLOR_5", 1)});
    ASSERT_EQ(second.GetInt("COINS"), 0) << "nothing is read again before the tab is told";

    const auto bytes = backing.values;
    EXPECT_TRUE(second.ReadAgain());
    EXPECT_EQ(second.GetInt("COINS"), 40);
    EXPECT_EQ(second.GetInt("BOARD_COLOR_5"), 1);
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(backing.values, bytes) << "reading again wrote something";
    EXPECT_TRUE(Told(second, StoreNotice::Kind::kOtherCopy));
    EXPECT_FALSE(second.ReadAgain()) << "told again with nothing new";
    EXPECT_EQ(heard, 1);

    first.ClearAll(); // the other tab's host cleared the data
    EXPECT_TRUE(second.ReadAgain());
    EXPECT_EQ(second.FindKey("COINS"), KeyState::kMissing);
    EXPECT_EQ(heard, 2);

    // Bytes that are no record of the game's: put aside, and this tab's
    // values take their place rather than the nothing they decode to.
    second.SetInt("COINS", 12);
    backing.values[KeyValuePreferenceStore::kDefaultName] = "not a record";
    EXPECT_FALSE(second.ReadAgain());
    EXPECT_EQ(second.GetInt("COINS"), 12);
    EXPECT_EQ(backing.values.count(std::string(KeyValuePreferenceStore::kDefaultName) + ".damaged-1"), 1u);
    EXPECT_EQ(backing.values.count(std::string(KeyValuePreferenceStore::kDefaultName) + ".damaged-2"), 0u)
        << "put aside once";
    EXPECT_EQ(KeyValuePreferenceStore(backing).GetInt("COINS"), 12);
}

TEST(StoreBusy, WritesWhileAnotherProcessHoldsTheFileStayPendingAndAreSavedOnceItLetsGo) {
    TempDir dir;
    const fs::path file = dir.path() / "prefs.db";
    WatchedStore watched(file);
    FilePreferenceStore& store = watched.store;
    store.SetInt("COINS", 100);
    {
        HeldLock lock(file);
        for (int i = 0; i < 20; ++i) store.AddInt("COINS", 1);
        store.SetInt("BOARD_2", 1);
        EXPECT_TRUE(store.Pending());
        EXPECT_EQ(store.GetInt("COINS"), 120) << "the game plays on with its values";
    }
    EXPECT_EQ(IntsIn(file), (std::map<std::string, std::int32_t>{{"COINS", 100}}));
    EXPECT_TRUE(store.SaveNow());
    EXPECT_FALSE(store.Pending());
    EXPECT_EQ(IntsIn(file), (std::map<std::string, std::int32_t>{{"BOARD_2", 1}, {"COINS", 120}}));
}

TEST(StoreCounts, AddSaturatesAtTheEndsOfIntAndCountsANegativeBaseAsZero) {
    struct Case {
        std::int32_t stored;
        std::int32_t delta;
        std::int32_t expected;
    };
    const Case cases[] = {
        {kMaxInt - 10, 30, kMaxInt},
        {kMaxInt, kMaxInt, kMaxInt},
        {-2147483626, 4, 4},
        {std::numeric_limits<std::int32_t>::min(), 0, 0},
        {50, -100, 0},
        {50, std::numeric_limits<std::int32_t>::min(), 0},
        {50, -20, 30},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.stored) + " + " + std::to_string(c.delta));
        MemoryPreferenceStore memory;
        FilePreferenceStore file(dir.path() / "counts.db");
        MemoryKeyValueBacking backing;
        KeyValuePreferenceStore record(backing);
        for (PreferenceStore* store : std::initializer_list<PreferenceStore*>{&memory, &file, &record}) {
            store->SetInt("COINS", c.stored);
            store->AddInt("COINS", c.delta);
            EXPECT_EQ(store->GetInt("COINS"), c.expected);
        }
        EXPECT_EQ(IntsIn(dir.path() / "counts.db").at("COINS"), c.expected);
    }
}

// ---------------------------------------------------------------------------
// A journal left by a crash, and the file the player puts back by hand.

std::uint32_t Be32(const std::string& b, std::size_t at) {
    return (std::uint32_t{static_cast<unsigned char>(b[at])} << 24) |
           (std::uint32_t{static_cast<unsigned char>(b[at + 1])} << 16) |
           (std::uint32_t{static_cast<unsigned char>(b[at + 2])} << 8) | std::uint32_t{static_cast<unsigned char>(b[at + 3])};
}

void PutBe32(std::string& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((v >> shift) & 0xFFu));
}

// The rollback journal SQLite leaves when a write that started from the
// bytes `before` is killed: every page of `before`, as SQLite lays it out.
std::string JournalOf(const std::string& before) {
    const std::uint32_t pageSize = (Be32(before, 14) & 0xFFFFu) == 1 ? 65536 : (Be32(before, 14) & 0xFFFFu);
    const std::uint32_t pages = static_cast<std::uint32_t>(before.size() / pageSize);
    constexpr std::uint32_t kSector = 512;
    constexpr std::uint32_t kNonce = 0x5eed1234;
    std::string journal("\xd9\xd5\x05\xf9\x20\xa1\x63\xd7", 8);
    PutBe32(journal, pages);
    PutBe32(journal, kNonce);
    PutBe32(journal, pages);
    PutBe32(journal, kSector);
    PutBe32(journal, pageSize);
    journal.resize(kSector, '\0');
    for (std::uint32_t p = 0; p < pages; ++p) {
        const std::string page = before.substr(std::size_t{p} * pageSize, pageSize);
        PutBe32(journal, p + 1);
        journal += page;
        std::uint32_t sum = kNonce;
        for (int i = static_cast<int>(pageSize) - 200; i > 0; i -= 200) sum += static_cast<unsigned char>(page[static_cast<std::size_t>(i)]);
        PutBe32(journal, sum);
    }
    return journal;
}

std::string StoreWithCoins(const fs::path& file, std::int32_t coins, int writes) {
    {
        std::string notice;
        auto store = SqlitePreferenceStore::Open(file, notice);
        for (int i = 1; i <= writes; ++i) store->SetInt("COINS", coins - writes + i);
    }
    return ReadBytes(file);
}

TEST(StoreJournal, AJournalOfThisFileIsRolledBackAndOneOfAnotherFileIsSetAside) {
    TempDir dir;
    const fs::path file = dir.path() / "prefs.db";
    const fs::path journal = dir.path() / "prefs.db-journal";
    // The write from 400 to 500 coins was killed once it had reached the file.
    const std::string before = StoreWithCoins(file, 400, 1);
    {
        std::string notice;
        SqlitePreferenceStore::Open(file, notice)->SetInt("COINS", 500);
    }
    const std::string journalOf400 = JournalOf(before);
    WriteBytes(journal, journalOf400);
    {
        FilePreferenceStore store(file);
        EXPECT_EQ(store.GetInt("COINS"), 400) << "the killed write is undone";
        EXPECT_EQ(store.Status(), "");
    }
    EXPECT_FALSE(fs::exists(journal));

    // The journal is left again; the player puts back a copy kept by hand.
    const fs::path kept = dir.path() / "kept.db";
    const std::string restored = StoreWithCoins(kept, 777, 6);
    WriteBytes(file, restored);
    WriteBytes(journal, journalOf400);
    {
        FilePreferenceStore store(file);
        EXPECT_EQ(store.GetInt("COINS"), 777) << "the journal of another file is never rolled into this one";
        EXPECT_EQ(store.Status(), "");
        store.AddInt("COINS", 1);
    }
    EXPECT_EQ(IntsIn(file).at("COINS"), 778);
    EXPECT_FALSE(fs::exists(journal));
    EXPECT_EQ(ReadBytes(dir.path() / "prefs.db-journal.foreign-1"), journalOf400) << "its bytes are kept";
    for (const auto& entry : fs::directory_iterator(dir.path()))
        EXPECT_EQ(entry.path().filename().string().find(".damaged"), std::string::npos) << entry.path();
}

TEST(StoreHeader, AnUnknownFormatVersionByteIsRepairedAndTheProgressKept) {
    for (const std::size_t offset : {18u, 19u}) {
        SCOPED_TRACE("offset " + std::to_string(offset));
        TempDir dir;
        const fs::path file = dir.path() / "prefs.db";
        std::string bytes = StoreWithCoins(file, 500, 1);
        bytes[offset] = '\x07';
        WriteBytes(file, bytes);
        {
            WatchedStore watched(file);
            EXPECT_EQ(watched.store.Status(), "") << "the file is writable";
            EXPECT_EQ(watched.store.GetInt("COINS"), 500);
            watched.store.AddInt("COINS", 30);
            EXPECT_EQ(watched.store.Status(), "");
            for (const std::string& line : watched.notices) EXPECT_EQ(line.find("read-only"), std::string::npos) << line;
        }
        EXPECT_EQ(IntsIn(file).at("COINS"), 530);
    }
}

// ---------------------------------------------------------------------------
// The browser's record: no room to copy a damaged one aside, and characters
// that are no bytes.

TEST(KeyValueDamaged, ARecordTooLargeToCopyAsideStaysAndSavingGoesOnBesideIt) {
    const std::string name = KeyValuePreferenceStore::kDefaultName;
    MemoryKeyValueBacking backing;
    const std::string damaged(3000, 'x');
    backing.values[name] = damaged;
    backing.quota = 4000;
    {
        KeyValuePreferenceStore store(backing);
        EXPECT_TRUE(Told(store, StoreNotice::Kind::kMovedAside));
        store.SetInt("COINS", 5);
        EXPECT_EQ(store.Status(), "") << "saving goes on";
        store.AddInt("COINS", 7);
        EXPECT_TRUE(store.SaveNow());
    }
    EXPECT_EQ(backing.values.at(name), damaged) << "never overwritten";
    {
        KeyValuePreferenceStore store(backing);
        EXPECT_EQ(store.GetInt("COINS"), 12) << "the next visit finds the progress";
    }
    // Once there is room, the damaged record goes aside and the progress comes home.
    backing.quota = static_cast<std::size_t>(-1);
    {
        KeyValuePreferenceStore store(backing);
        EXPECT_EQ(store.GetInt("COINS"), 12);
        store.AddInt("COINS", 1);
    }
    EXPECT_EQ(backing.values.at(name + ".damaged-1"), damaged);
    KeyValuePreferenceStore store(backing);
    EXPECT_EQ(store.GetInt("COINS"), 13);
    EXPECT_EQ(backing.values.at(name + ".next"), "");
}

// A browser's storage: characters up to 0xFFFF; Read gives their low bytes
// (the game's own records only ever hold characters 0 to 255).
class CharacterBacking final : public KeyValueBacking {
public:
    ReadResult Read(const std::string& name, std::string& value, std::string&) const override {
        const auto it = values.find(name);
        if (it == values.end()) return ReadResult::kMissing;
        value.clear();
        for (const char16_t c : it->second) value.push_back(static_cast<char>(c & 0xFF));
        return ReadResult::kFound;
    }
    bool Write(const std::string& name, const std::string& value, std::string&) override {
        std::u16string text;
        for (const char c : value) text.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
        values[name] = text;
        return true;
    }
    bool Copy(const std::string& from, const std::string& to, std::string&) override {
        values[to] = values[from];
        return true;
    }
    std::map<std::string, std::u16string> values;
};

TEST(KeyValueDamaged, ARecordOfCharactersAbove255IsCopiedAsideWhole) {
    const std::string name = KeyValuePreferenceStore::kDefaultName;
    CharacterBacking backing;
    const std::u16string foreign = u"FFKV\u4e2d\u6587 written by something else \u00e9\u0100";
    backing.values[name] = foreign;
    KeyValuePreferenceStore store(backing);
    store.SetInt("COINS", 3);
    EXPECT_EQ(backing.values.at(name + ".damaged-1"), foreign);
}

} // namespace
} // namespace ff
