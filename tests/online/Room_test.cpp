#include "online/Room.hpp"

#include <gtest/gtest.h>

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

} // namespace
} // namespace ff::online
