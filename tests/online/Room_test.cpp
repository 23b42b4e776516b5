#include "online/Room.hpp"

#include <gtest/gtest.h>

#include "online/Protocol.hpp"
#include "rules/QuestionTypes.hpp"

#include <random>
#include <string>
#include <vector>

namespace ff::online {
namespace {

class SeededEntropy final : public Entropy {
public:
    std::uint32_t Next() override { return engine_(); }

private:
    std::mt19937 engine_{11};
};

// A room and its copy through the record must look the same to both seats and write the same record.
void ExpectSameRoom(const Room& room) {
    const std::string record = room.Encode();
    const std::optional<Room> copy = Room::Decode(record);
    ASSERT_TRUE(copy.has_value());
    EXPECT_EQ(copy->Encode(), record);
    for (int s = 0; s < 2; ++s) {
        EXPECT_EQ(copy->StateFor(s), room.StateFor(s));
        EXPECT_EQ(copy->seat(s).token, room.seat(s).token);
        EXPECT_EQ(copy->seat(s).connection, room.seat(s).connection);
        EXPECT_EQ(copy->seat(s).awaySinceMs, room.seat(s).awaySinceMs);
    }
    EXPECT_EQ(copy->createdMs(), room.createdMs());
    EXPECT_EQ(copy->endedMs(), room.endedMs());
}

// A record taken at every phase of a match reads back as the same room, and
// a room read back mid-turn plays on exactly as the original does.
TEST(RoomRecord, EveryPhaseReadsBackAsTheSameRoom) {
    SeededEntropy entropy;
    std::vector<RoomEvent> events;
    Room room("K7M2QX", 1'766'700'000'000);
    room.TakeSeat(std::string(32, 'a'));
    room.seat(0).connection = 0x12345678'00000001ull;
    ExpectSameRoom(room);
    room.TakeSeat(std::string(32, 'b'));
    room.seat(1).connection = 0x9abcdef0'00000002ull;
    ASSERT_EQ(room.Pick(0, 24, entropy, events), Refusal::kOk);
    ExpectSameRoom(room);
    ASSERT_EQ(room.Pick(1, 1, entropy, events), Refusal::kOk);
    const int first = room.turn();
    ASSERT_EQ(room.Ask(first, "hairLong", events), Refusal::kOk);
    room.seat(1 - first).connection = 0;
    room.seat(1 - first).awaySinceMs = 1'766'700'090'000;
    ExpectSameRoom(room);

    std::optional<Room> copy = Room::Decode(room.Encode());
    ASSERT_TRUE(copy.has_value());
    std::vector<RoomEvent> original, again;
    ASSERT_EQ(room.Fold(first, {1, 24, 13}, original), Refusal::kOk);
    ASSERT_EQ(copy->Fold(first, {1, 24, 13}, again), Refusal::kOk);
    ASSERT_EQ(original.size(), again.size());
    for (std::size_t i = 0; i < original.size(); ++i) EXPECT_EQ(original[i].line, again[i].line);
    ExpectSameRoom(room);

    ASSERT_EQ(room.Name(1 - first, first == 0 ? 24 : 1, 1'766'700'120'000, events), Refusal::kOk);
    EXPECT_EQ(room.phase(), Room::Phase::kOver);
    ExpectSameRoom(room);
}

TEST(RoomRecord, RefusesWhatNoRoomWrites) {
    SeededEntropy entropy;
    std::vector<RoomEvent> events;
    Room room("K7M2QX", 1000);
    room.TakeSeat("t0");
    room.TakeSeat("t1");
    room.Pick(0, 3, entropy, events);
    room.Pick(1, 4, entropy, events);
    const std::string record = room.Encode();
    ASSERT_TRUE(Room::Decode(record).has_value());

    // Every record cut short, at every length.
    for (std::size_t n = 0; n < record.size(); ++n) EXPECT_FALSE(Room::Decode(record.substr(0, n))) << n;

    // Offsets follow the layout: version, code (length and 6 letters), created and ended (8 bytes each), then phase.
    struct Case {
        const char* what;
        std::size_t at;
        char byte;
    };
    const Case cases[] = {
        {"another version", 0, static_cast<char>(Room::kRecordVersion + 1)},
        {"a phase past the last", 24, 4},
        {"a step past the last", 25, 2},
        {"a turn of seat 2", 26, 2},
        {"a code longer than the record", 1, 100},
        // After the empty question of the turn (length at 31): the board, then the log's length.
        {"a board past the last", 32, kBoardDesigns},
        {"a log longer than a room keeps", 33, static_cast<char>(kMaxLog + 1)},
        // Seat 0: taken, the token "t0" with its length, connection, away, secret, then its colour.
        {"a colour past the palette", 55, kPaletteColors},
    };
    for (const Case& c : cases) {
        std::string bad = record;
        bad[c.at] = c.byte;
        EXPECT_FALSE(Room::Decode(bad)) << c.what;
    }
    EXPECT_FALSE(Room::Decode(record + '\0')) << "a byte past the end";
    // A card 25 folded: the last byte is the high byte of seat 1's folded cards.
    std::string folded = record;
    folded.back() = 0x01;
    EXPECT_FALSE(Room::Decode(folded)) << "card 25 folded";
}

// The state a seat reads, parsed as a device reads it.
Message StateOf(const Room& room, int s) {
    Message m;
    EXPECT_EQ(Parse(room.StateFor(s), m), ParseError::kOk) << room.StateFor(s);
    return m;
}

// The creator's colour stays; the joiner's too, unless it is the creator's,
// which would leave the two sides alike: then the palette's next, wrapping.
TEST(RoomColours, TheSecondSeatNeverShowsTheFirstsColour) {
    struct Case {
        int creator, joiner, joinerShown;
    };
    const Case cases[] = {
        {3, 5, 5},
        {4, 4, 5},
        {kPaletteColors - 1, kPaletteColors - 1, 0},
        {2, kPaletteColors, 0}, // no such colour reads as 0
        {0, -1, 1},             // ... and 0 taken already
    };
    for (const Case& c : cases) {
        Room room("K7M2QX", 0);
        room.TakeSeat("t0", c.creator);
        room.TakeSeat("t1", c.joiner);
        EXPECT_EQ(room.seat(0).color, c.creator) << c.creator << " " << c.joiner;
        EXPECT_EQ(room.seat(1).color, c.joinerShown) << c.creator << " " << c.joiner;
        // Each device hears its own side's colour and the friend's.
        EXPECT_EQ(*StateOf(room, 0).Int("theirColor"), c.joinerShown);
        EXPECT_EQ(*StateOf(room, 1).Int("myColor"), c.joinerShown);
        EXPECT_EQ(*StateOf(room, 1).Int("theirColor"), c.creator);
    }
    Room waiting("K7M2QX", 0);
    waiting.TakeSeat("t0", 6);
    EXPECT_EQ(StateOf(waiting, 0).Find("theirColor"), nullptr) << "no friend, no friend's colour";
}

TEST(RoomBoard, OnlyABoardTheGameHas) {
    Room room("K7M2QX", 0);
    EXPECT_TRUE(room.SetBoard(kBoardDesigns - 1));
    for (const int bad : {-1, kBoardDesigns, 1000}) EXPECT_FALSE(room.SetBoard(bad)) << bad;
    EXPECT_EQ(room.board(), kBoardDesigns - 1);
    room.TakeSeat("t0");
    room.TakeSeat("t1");
    for (int s = 0; s < 2; ++s) EXPECT_EQ(*StateOf(room, s).Int("board"), kBoardDesigns - 1);
    const std::optional<Room> copy = Room::Decode(room.Encode());
    ASSERT_TRUE(copy.has_value());
    EXPECT_EQ(copy->board(), kBoardDesigns - 1);
}

// Every question goes in the log with its asker and its answer; a long match
// keeps the last kMaxLog, and the fullest state still reads.
TEST(RoomLog, KeepsTheMatchsQuestionsThroughTheRecord) {
    SeededEntropy entropy;
    std::vector<RoomEvent> events;
    Room room("K7M2QX", 0);
    room.TakeSeat("t0", 1);
    room.TakeSeat("t1", 2);
    // Card 1 and card 2: the answers below are theirs.
    ASSERT_EQ(room.Pick(0, 1, entropy, events), Refusal::kOk);
    EXPECT_EQ(StateOf(room, 0).Find("log"), nullptr) << "no log before play";
    ASSERT_EQ(room.Pick(1, 2, entropy, events), Refusal::kOk);
    EXPECT_EQ(*StateOf(room, 0).Ints("log"), std::vector<int>{});

    // More questions than a room keeps, each seat in turn going through the types.
    const std::size_t asked = kMaxLog + 4;
    std::vector<Asked> expected;
    std::string_view key;
    for (std::size_t i = 0; i < asked; ++i) {
        const int s = room.turn();
        key = question_types::kKeys[i % question_types::kKeys.size()];
        ASSERT_EQ(room.Ask(s, key, events), Refusal::kOk);
        const bool yes = events.back().line.find("\"yes\":true") != std::string::npos;
        expected.push_back({s, static_cast<int>(i % question_types::kKeys.size()), yes});
        if (i + 1 < asked) {
            ASSERT_EQ(room.Fold(s, {}, events), Refusal::kOk);
        }
    }
    expected.erase(expected.begin(), expected.begin() + static_cast<long>(asked - kMaxLog));
    ASSERT_EQ(room.log().size(), kMaxLog);
    for (std::size_t i = 0; i < kMaxLog; ++i) {
        EXPECT_EQ(room.log()[i].seat, expected[i].seat) << i;
        EXPECT_EQ(room.log()[i].question, expected[i].question) << i;
        EXPECT_EQ(room.log()[i].yes, expected[i].yes) << i;
    }

    // Mid-turn, with every field a state can have: it still reads, log and all.
    std::vector<int> packed;
    for (const Asked& a : expected) packed.push_back(PackAsked(a));
    for (int s = 0; s < 2; ++s) EXPECT_EQ(*StateOf(room, s).Ints("log"), packed);
    ExpectSameRoom(room);

    // A record whose log holds what no question packs to is no room's.
    // Its first entry follows the fixed fields (31 bytes), the turn's question
    // (the last key asked, behind its length), the board and the log's length.
    std::string bad = room.Encode();
    const std::size_t firstEntry = 31 + 1 + key.size() + 2;
    ASSERT_EQ(bad[firstEntry], static_cast<char>(PackAsked(expected.front())));
    bad[firstEntry] = static_cast<char>(question_types::kTypes.size() * 4);
    EXPECT_FALSE(Room::Decode(bad));
}

TEST(RoomLog, PacksEveryQuestionOneWay) {
    for (int q = 0; q < static_cast<int>(question_types::kTypes.size()); ++q)
        for (int seat = 0; seat < 2; ++seat)
            for (const bool yes : {false, true}) {
                const std::optional<Asked> back = UnpackAsked(PackAsked({seat, q, yes}));
                ASSERT_TRUE(back.has_value());
                EXPECT_EQ(back->seat, seat);
                EXPECT_EQ(back->question, q);
                EXPECT_EQ(back->yes, yes);
            }
    for (const int bad : {-1, static_cast<int>(question_types::kTypes.size()) * 4, 1000})
        EXPECT_FALSE(UnpackAsked(bad)) << bad;
    EXPECT_EQ(QuestionIndex("hairLong"), 0);
    EXPECT_EQ(QuestionIndex("otherSkinBlack"), 17);
    EXPECT_EQ(QuestionIndex("hairlong"), -1);
}

} // namespace
} // namespace ff::online
