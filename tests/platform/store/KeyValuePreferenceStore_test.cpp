// The browser's store over a backing in memory: what the six operations share
// with every store is in PreferenceStore_test; here are its own rules for a
// backing that fails or holds a damaged record.
#include "platform/store/KeyValuePreferenceStore.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace ff {
namespace {

constexpr const char* kName = KeyValuePreferenceStore::kDefaultName;

// Opens a store and collects its notices in order. The sink can be set only once the store exists,
// yet the tests count a notice about opening right after construction, so such a notice must still
// reach a sink that comes later. The sink holds a pointer to this object, so a Watched has to stay
// where it was built.
struct Watched {
    explicit Watched(KeyValueBacking& backing) : store(backing) {
        store.SetNoticeSink([this](const std::string& line) { notices.push_back(line); });
    }
    KeyValuePreferenceStore store;
    std::vector<std::string> notices;
};

// Decodes the stored bytes directly instead of asking a store, so it shows what was really saved,
// even while the backing refuses reads. A text entry appears as -999: LANGUAGE set to DE gives
// {LANGUAGE, -999}. Boards are decoded too but dropped.
std::map<std::string, std::int32_t> IntsIn(const MemoryKeyValueBacking& backing) {
    std::map<std::string, PreferenceEntry, std::less<>> values;
    std::map<std::string, LeaderboardRecord, std::less<>> boards;
    const auto it = backing.values.find(kName);
    EXPECT_NE(it, backing.values.end());
    // EXPECT_NE reports but goes on, so this return keeps the end iterator from being read below.
    if (it == backing.values.end()) return {};
    EXPECT_TRUE(KeyValuePreferenceStore::Decode(it->second, values, boards));
    std::map<std::string, std::int32_t> ints;
    for (const auto& [key, entry] : values) ints[key] = entry.isText ? -999 : entry.intValue;
    return ints;
}

std::size_t Count(const std::vector<std::string>& lines, const std::string& part) {
    return static_cast<std::size_t>(std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
        return line.find(part) != std::string::npos;
    }));
}

TEST(KeyValueRecord, EveryChangeOfABitOrTheLengthIsRefusedAndTheMapsAreLeftAlone) {
    // One number, one text and one board, so the loops below reach bytes of each kind of content.
    std::map<std::string, PreferenceEntry, std::less<>> values{{"COINS", {"COINS", false, 40, {}}},
                                                               {"LANGUAGE", {"LANGUAGE", true, 0, "ES"}}};
    std::map<std::string, LeaderboardRecord, std::less<>> boards{{"total_wins", {"total_wins", 3, 10, 2, 20}}};
    const std::string bytes = KeyValuePreferenceStore::Encode(values, boards);

    std::map<std::string, PreferenceEntry, std::less<>> readValues;
    std::map<std::string, LeaderboardRecord, std::less<>> readBoards;
    ASSERT_TRUE(KeyValuePreferenceStore::Decode(bytes, readValues, readBoards));
    EXPECT_EQ(readValues.at("LANGUAGE").textValue, "ES");
    EXPECT_EQ(readValues.at("COINS").intValue, 40);
    EXPECT_EQ(readBoards, boards);

    // A refused record must leave the caller's map as it was. The encoded values hold two keys and
    // this map holds one, so a size of 1 after Decode tells that it was neither cleared nor
    // filled.
    const auto sentinel = decltype(readValues){{"kept", {"kept", false, 1, {}}}};
    for (std::size_t byte = 0; byte < bytes.size(); ++byte) {
        for (int bit = 0; bit < 8; ++bit) {
            std::string changed = bytes;
            changed[byte] = static_cast<char>(changed[byte] ^ (1 << bit));
            readValues = sentinel;
            ASSERT_FALSE(KeyValuePreferenceStore::Decode(changed, readValues, readBoards)) << byte << ":" << bit;
            ASSERT_EQ(readValues.size(), 1u);
        }
    }
    for (std::size_t size = 0; size < bytes.size(); ++size) {
        EXPECT_FALSE(KeyValuePreferenceStore::Decode(bytes.substr(0, size), readValues, readBoards)) << size;
    }
    EXPECT_FALSE(KeyValuePreferenceStore::Decode(bytes + "x", readValues, readBoards));
}

struct DamagedCase {
    const char* name;
    std::string bytes;
};

class KeyValueDamaged : public ::testing::TestWithParam<DamagedCase> {};

// The length 9 is given because the bytes hold zeros: four letters, two ones and three zeros.
// Built from a plain C string, the text would end after six bytes.
INSTANTIATE_TEST_SUITE_P(Records, KeyValueDamaged,
                         ::testing::Values(DamagedCase{"Text", "{\"COINS\":40}"},
                                           DamagedCase{"CutShort", std::string("FFKV\x01\x01\0\0\0", 9)},
                                           DamagedCase{"OneByteChanged", [] {
                                                           std::string b = KeyValuePreferenceStore::Encode(
                                                               {{"COINS", {"COINS", false, 40, {}}}}, {});
                                                           // An exclusive or with a nonzero mask changes the
                                                           // byte whatever it was, so the rest of this record
                                                           // is valid and only this byte spoils it.
                                                           b[12] = static_cast<char>(b[12] ^ 0x20);
                                                           return b;
                                                       }()}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(KeyValueDamaged, IsMovedAsideUnderTheLowestFreeNameNeverOverwrittenAndTheStoreStartsEmpty) {
    MemoryKeyValueBacking backing;
    backing.values[kName] = GetParam().bytes;
    // With the first name taken, the lowest free one is damaged-2; a store that ignored what
    // stands there would destroy the earlier copy.
    backing.values[std::string(kName) + ".damaged-1"] = "an earlier one";
    {
        Watched watched(backing);
        ASSERT_EQ(watched.notices.size(), 1u);
        EXPECT_NE(watched.notices[0].find("moved it to facefold.prefs.damaged-2"), std::string::npos)
            << watched.notices[0];
        EXPECT_EQ(watched.store.Status(), "");
        EXPECT_EQ(watched.store.FindKey("COINS"), KeyState::kMissing) << "a first start on a fresh store";
        watched.store.SetInt("COINS", 5);
    }
    EXPECT_EQ(backing.values.at(std::string(kName) + ".damaged-1"), "an earlier one");
    EXPECT_EQ(backing.values.at(std::string(kName) + ".damaged-2"), GetParam().bytes);
    EXPECT_EQ(IntsIn(backing), (std::map<std::string, std::int32_t>{{"COINS", 5}}));
}

TEST(KeyValueDamagedNowhereToGo, IsNeverOverwrittenWhileItCannotBeMovedAside) {
    MemoryKeyValueBacking backing;
    backing.values[kName] = "not ours";
    // Set before the store opens, so the move fails: the bad bytes still occupy the store's own
    // name, and a save there would lose them.
    backing.failWrites = true;
    Watched watched(backing);
    EXPECT_NE(watched.store.Status().find("could not move it aside"), std::string::npos) << watched.store.Status();
    EXPECT_EQ(watched.store.FindKey("COINS"), KeyState::kUnknown);
    watched.store.SetInt("COINS", 7);
    EXPECT_EQ(backing.values.at(kName), "not ours");

    backing.failWrites = false;
    // SaveNow has to repeat the failed move first and write after it. The old bytes then stand
    // under damaged-1, and the 7 set meanwhile goes to the name they left.
    EXPECT_TRUE(watched.store.SaveNow());
    EXPECT_EQ(backing.values.at(std::string(kName) + ".damaged-1"), "not ours");
    EXPECT_EQ(IntsIn(backing), (std::map<std::string, std::int32_t>{{"COINS", 7}}));
}

TEST(KeyValueFullStorage, AFailedWriteIsKeptToldOnceAndSavedOnceThereIsRoom) {
    MemoryKeyValueBacking backing;
    Watched watched(backing);
    KeyValuePreferenceStore& store = watched.store;
    store.SetInt("COINS", 500);
    backing.failWrites = true;
    store.SetInt("COINS", 510);
    EXPECT_FALSE(store.RecordScore("total_wins", 4, 100)) << "a report not saved says so";
    EXPECT_EQ(store.GetInt("COINS"), 510) << "the game keeps the value";
    EXPECT_EQ(store.FindLeaderboard("total_wins")->latest, 4);
    EXPECT_EQ(Count(watched.notices, "cannot be saved"), 1u) << "told once for two failed writes";
    EXPECT_NE(store.Status().find("the storage is full"), std::string::npos) << store.Status();
    EXPECT_EQ(IntsIn(backing), (std::map<std::string, std::int32_t>{{"COINS", 500}}));
    EXPECT_FALSE(store.SaveNow());

    backing.failWrites = false;
    // One successful write for LANGUAGE also carries the earlier COINS of 510 and the board, so no
    // separate save is asked for.
    store.SetString("LANGUAGE", "DE");
    EXPECT_EQ(store.Status(), "");
    EXPECT_EQ(Count(watched.notices, "saved again"), 1u);
    EXPECT_EQ(IntsIn(backing), (std::map<std::string, std::int32_t>{{"COINS", 510}, {"LANGUAGE", -999}}));
    // IntsIn drops the boards, so a second store on the same backing shows that the board was
    // saved.
    KeyValuePreferenceStore reopened(backing);
    EXPECT_EQ(reopened.FindLeaderboard("total_wins")->latest, 4);
}

TEST(KeyValueUnreadable, KeysAreUnknownAndTheStoredValueWinsOverOneWrittenBlind) {
    MemoryKeyValueBacking backing;
    {
        KeyValuePreferenceStore before(backing);
        before.SetInt("COINS", 900);
        before.RecordScore("total_wins", 9, 50);
    }
    backing.failReads = true;
    Watched watched(backing);
    KeyValuePreferenceStore& store = watched.store;
    EXPECT_EQ(watched.notices.size(), 1u);
    EXPECT_NE(store.Status().find("cannot be read"), std::string::npos) << store.Status();
    EXPECT_EQ(store.FindKey("COINS"), KeyState::kUnknown);
    EXPECT_TRUE(store.HasKey("COINS")) << "a default must not be written over a value nobody could read";
    store.SetInt("COINS", 10);     // played on top of a value nobody could see
    store.SetInt("GAMES_DONE", 1); // new in this run
    store.RecordScore("total_wins", 2, 60);
    EXPECT_EQ(IntsIn(backing), (std::map<std::string, std::int32_t>{{"COINS", 900}})) << "nothing was overwritten";

    backing.failReads = false;
    // Saving must read the stored record before writing. For keys on both sides the stored value
    // wins, so COINS goes from 10 back to 900, while GAMES_DONE exists only here and stays. Boards
    // are joined: best 9 at 50 comes from storage, latest 2 at 60 from this run.
    EXPECT_TRUE(store.SaveNow());
    EXPECT_EQ(store.GetInt("COINS"), 900);
    EXPECT_EQ(store.GetInt("GAMES_DONE"), 1);
    EXPECT_EQ(*store.FindLeaderboard("total_wins"), (LeaderboardRecord{"total_wins", 9, 50, 2, 60}));
    EXPECT_EQ(IntsIn(backing), (std::map<std::string, std::int32_t>{{"COINS", 900}, {"GAMES_DONE", 1}}));
    EXPECT_EQ(Count(watched.notices, "saved again"), 1u);
}

TEST(KeyValueUnreadable, AClearAskedForWhileUnreadableBringsNoValueBackButKeepsTheBoards) {
    MemoryKeyValueBacking backing;
    {
        KeyValuePreferenceStore before(backing);
        before.SetInt("COINS", 900);
        before.RecordScore("total_wins", 9, 50);
    }
    backing.failReads = true;
    KeyValuePreferenceStore store(backing);
    // The clear has to be remembered until the backing can be read, or the later merge would bring
    // COINS 900 back. LANGUAGE is set after it and must survive.
    store.ClearAll();
    EXPECT_EQ(store.FindKey("COINS"), KeyState::kMissing) << "a first start must see the key missing";
    store.SetString("LANGUAGE", "FR");

    backing.failReads = false;
    EXPECT_TRUE(store.SaveNow());
    EXPECT_EQ(store.FindKey("COINS"), KeyState::kMissing);
    EXPECT_EQ(store.GetString("LANGUAGE"), "FR");
    // Clearing covers preferences only; the stored best of 9 returns with the first good read.
    EXPECT_EQ(store.FindLeaderboard("total_wins")->best, 9);
    EXPECT_EQ(IntsIn(backing), (std::map<std::string, std::int32_t>{{"LANGUAGE", -999}}));
}

} // namespace
} // namespace ff
