#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace ff::online {

/// The online match's wire format: one message per WebSocket text message, a
/// flat JSON object on one line whose "t" names its type, for example
///   {"t":"ask","q":"hairLong"}
/// Values are strings of printable ASCII, integers, booleans or arrays of
/// integers; nothing nests. docs/online.md lists every message.
///
/// The reader is strict on purpose: a client's message comes from the open
/// network, so anything outside this small grammar is refused whole rather
/// than half understood.
///
/// Version 2 added the board and the colours (in "create", "join" and
/// "state") and the questions asked so far (in "state"): a version 1 server
/// refuses the new fields, and the longest state is past what a version 1
/// client reads.
inline constexpr int kProtocolVersion = 2;
/// The longest message either side sends or accepts, in bytes.
inline constexpr std::size_t kMaxMessageBytes = 4096;
/// The most fields one message may carry, "t" included.
inline constexpr std::size_t kMaxFields = 20;
/// The longest key and the longest string value, in bytes.
inline constexpr std::size_t kMaxKeyBytes = 16;
inline constexpr std::size_t kMaxStringBytes = 64;
/// The most integers in one array: a board holds 24 cards, and a state's
/// log at most 36 questions (kMaxLog, online/Room.hpp).
inline constexpr std::size_t kMaxArrayItems = 36;

using Value = std::variant<std::string, std::int64_t, bool, std::vector<int>>;

/// One message as read: its type (the "t" field) and its other fields in the
/// order they came.
struct Message {
    std::string type;
    std::vector<std::pair<std::string, Value>> fields;

    /// The field named `key`, or null.
    const Value* Find(std::string_view key) const;
    /// The string field `key`, or null when it is missing or not a string.
    const std::string* String(std::string_view key) const;
    /// The integer field `key`, or null when it is missing or not an integer.
    const std::int64_t* Int(std::string_view key) const;
    /// The integer array field `key`, or null when it is missing or not an array.
    const std::vector<int>* Ints(std::string_view key) const;
};

/// Why a line was refused; kOk when it was read.
enum class ParseError { kOk, kTooLong, kMalformed, kNoType, kTooMany, kDuplicate };

/// Reads one line into `out`. Refuses (and leaves `out` in an unspecified
/// state) a line longer than kMaxMessageBytes, anything that is not one flat
/// object of the grammar above (trailing bytes included), more than
/// kMaxFields fields, a key twice, and an object without a string "t".
/// Never throws; linear in the line's length.
ParseError Parse(std::string_view line, Message& out);

/// Writes one outgoing message: Line("answer").Int("seat", 1).Bool("yes", true).Text().
/// Strings are escaped, so any text may be written; keys are written as given.
class Line {
public:
    explicit Line(std::string_view type);
    Line& Str(std::string_view key, std::string_view value);
    Line& Int(std::string_view key, std::int64_t value);
    Line& Bool(std::string_view key, bool value);
    Line& Ints(std::string_view key, const std::vector<int>& values);
    /// The finished line.
    std::string Text() const { return text_ + "}"; }

private:
    void Key(std::string_view key);
    std::string text_;
};

} // namespace ff::online
