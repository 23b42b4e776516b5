// libFuzzer target for what a device sends the online server: its lines go
// through the message reader to the authority, from two connections that may
// play one match, with the clock moving between them. Whatever arrives, the
// authority must neither crash nor hang, answer every line with at most a
// few lines, and write only lines its own reader accepts.
//
// Input: one line per message; the first byte of a line picks the sender
// (even: the first connection, odd: the second) and the rest is the message.
// A line that starts with '~' instead moves the clock by its length in
// seconds and runs the timers; one that starts with '!' drops the sender.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string_view>
#include <vector>

#include "online/Authority.hpp"
#include "online/Protocol.hpp"
#include "online/RoomStore.hpp"
#include "online/Sources.hpp"

namespace {

class FixedEntropy final : public ff::online::Entropy {
public:
    std::uint32_t Next() override { return engine_(); }

private:
    std::mt19937 engine_{1};
};

void Check(const std::vector<ff::online::Outgoing>& out, std::size_t most) {
    if (out.size() > most) std::abort();
    for (const ff::online::Outgoing& o : out) {
        ff::online::Message m;
        if (ff::online::Parse(o.line, m) != ff::online::ParseError::kOk) std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ff::online::MemoryRoomStore rooms;
    ff::online::ManualClock clock;
    FixedEntropy entropy;
    ff::online::Authority authority(rooms, clock, entropy);
    std::uint64_t conn[2] = {authority.Open(), authority.Open()};
    std::vector<ff::online::Outgoing> out;
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (line.empty()) continue;
        out.clear();
        if (line.front() == '~') {
            clock.Advance(static_cast<std::int64_t>(line.size()) * 1000);
            authority.Tick(out);
            Check(out, 4 * rooms.Size() + 4);
            continue;
        }
        const int who = static_cast<unsigned char>(line.front()) % 2;
        line.remove_prefix(1);
        if (!line.empty() && line.front() == '!') {
            authority.Close(conn[who], out);
            conn[who] = authority.Open();
        } else {
            authority.Receive(conn[who], line, out);
        }
        // The most one message makes: a join's seat, and a state for each device.
        Check(out, 4);
    }
    return 0;
}
