/*
 * Turns one line of text into a Message and builds such lines for sending. Parse walks the line
 * once through a Reader, a cursor whose methods skip blanks, accept a piece of grammar or report
 * failure, and it stops at the first failure, so nothing is retried or backed up. The type goes to
 * its own member and other pairs are stored in arrival order, where the typed lookups find them.
 * Line works the other way, appending each field to a single string that Text closes.
 */
#include "online/Protocol.hpp"

namespace ff::online {

const Value* Message::Find(std::string_view key) const {
    for (const auto& [name, value] : fields)
        if (name == key) return &value;
    return nullptr;
}

const std::string* Message::String(std::string_view key) const {
    const Value* v = Find(key);
    return v ? std::get_if<std::string>(v) : nullptr;
}

const std::int64_t* Message::Int(std::string_view key) const {
    const Value* v = Find(key);
    return v ? std::get_if<std::int64_t>(v) : nullptr;
}

const std::vector<int>* Message::Ints(std::string_view key) const {
    const Value* v = Find(key);
    return v ? std::get_if<std::vector<int>>(v) : nullptr;
}

namespace {

// A cursor over the line; every read either advances past what it accepted or fails.
class Reader {
public:
    explicit Reader(std::string_view s) : s_(s) {}

    void SkipSpace() {
        while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t')) ++i_;
    }
    bool Eat(char c) {
        SkipSpace();
        if (i_ < s_.size() && s_[i_] == c) {
            ++i_;
            return true;
        }
        return false;
    }
    bool Peek(char c) {
        SkipSpace();
        return i_ < s_.size() && s_[i_] == c;
    }
    bool AtEnd() {
        SkipSpace();
        return i_ == s_.size();
    }

    // A quoted string of printable ASCII, with \" \\ and \/ as its only escapes:
    // nothing a client sends needs more, and less to read is less to get wrong.
    bool String(std::size_t limit, std::string& out) {
        // The limit counts stored characters: an escape such as \" takes two bytes of input but
        // one of the limit.
        if (!Eat('"')) return false;
        out.clear();
        while (i_ < s_.size()) {
            char c = s_[i_++];
            if (c == '"') return true;
            if (c == '\\') {
                if (i_ == s_.size()) return false;
                c = s_[i_++];
                if (c != '"' && c != '\\' && c != '/') return false;
            } else if (c < 0x20 || c > 0x7e) {
                // Where char is signed, bytes from 0x80 up are negative and fail the lower bound;
                // where it is unsigned they fail the upper one.
                return false;
            }
            // Tested after the closing quote has had its chance to return, so a string of exactly
            // limit characters passes and one more fails.
            if (out.size() == limit) return false;
            out.push_back(c);
        }
        return false;
    }

    // A decimal integer of at most nine digits (no leading zeros, no exponent),
    // so that it always fits an int.
    bool Integer(std::int64_t& out) {
        SkipSpace();
        bool negative = false;
        if (i_ < s_.size() && s_[i_] == '-') {
            negative = true;
            ++i_;
        }
        const std::size_t start = i_;
        std::int64_t value = 0;
        while (i_ < s_.size() && s_[i_] >= '0' && s_[i_] <= '9') {
            // Nine digits are already read and a tenth is here. Stopping now keeps value at
            // 999999999 or less, within a 32-bit int.
            if (i_ - start == 9) return false;
            value = value * 10 + (s_[i_] - '0');
            ++i_;
        }
        const std::size_t digits = i_ - start;
        // Refuses a lone "-" and "007", while "0" passes.
        if (digits == 0 || (digits > 1 && s_[start] == '0')) return false;
        if (i_ < s_.size() && (s_[i_] == '.' || s_[i_] == 'e' || s_[i_] == 'E')) return false;
        out = negative ? -value : value;
        return true;
    }

    // Matches a prefix only: "truex" passes here, and Parse then fails on the x, where it needs a
    // comma or a brace.
    bool Word(std::string_view word) {
        SkipSpace();
        if (s_.substr(i_, word.size()) != word) return false;
        i_ += word.size();
        return true;
    }

    // The first character alone picks the kind of value, with anything unrecognised left for
    // Integer to refuse. The parameter says online::Value because plain Value names this method
    // inside the class.
    bool Value(online::Value& out) {
        SkipSpace();
        if (i_ == s_.size()) return false;
        const char c = s_[i_];
        if (c == '"') {
            std::string text;
            if (!String(kMaxStringBytes, text)) return false;
            out = std::move(text);
            return true;
        }
        if (c == 't' || c == 'f') {
            const bool yes = c == 't';
            if (!Word(yes ? "true" : "false")) return false;
            out = yes;
            return true;
        }
        if (c == '[') {
            ++i_;
            std::vector<int> items;
            if (!Eat(']')) {
                // Each comma must be followed by another integer, so "[1,]" fails in Integer.
                do {
                    std::int64_t n = 0;
                    if (items.size() == kMaxArrayItems || !Integer(n)) return false;
                    items.push_back(static_cast<int>(n));
                } while (Eat(','));
                if (!Eat(']')) return false;
            }
            out = std::move(items);
            return true;
        }
        std::int64_t n = 0;
        if (!Integer(n)) return false;
        out = n;
        return true;
    }

private:
    std::string_view s_;
    std::size_t i_ = 0;
};

// Keeping keys to letters and digits also refuses those that String accepted with spaces,
// punctuation or escapes.
bool IsKey(const std::string& key) {
    if (key.empty()) return false;
    for (const char c : key)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
    return true;
}

} // namespace

ParseError Parse(std::string_view line, Message& out) {
    if (line.size() > kMaxMessageBytes) return ParseError::kTooLong;
    // Cleared so that a Message can be reused for many lines; the length check above returns
    // before touching it.
    out.type.clear();
    out.fields.clear();
    Reader r(line);
    if (!r.Eat('{')) return ParseError::kMalformed;
    bool haveType = false;
    // Peek leaves the brace unread, because the check after the loop consumes it for empty and
    // filled objects alike.
    if (!r.Peek('}')) {
        do {
            std::string key;
            if (!r.String(kMaxKeyBytes, key) || !IsKey(key) || !r.Eat(':')) return ParseError::kMalformed;
            Value value;
            if (!r.Value(value)) return ParseError::kMalformed;
            if (key == "t") {
                // The type is never put in fields, so Find cannot see a second "t" and this flag
                // has to.
                if (haveType) return ParseError::kDuplicate;
                auto* type = std::get_if<std::string>(&value);
                if (!type) return ParseError::kNoType;
                out.type = std::move(*type);
                haveType = true;
                // In a do-while, continue jumps to the condition, so the comma after "t" is still
                // consumed.
                continue;
            }
            if (out.Find(key)) return ParseError::kDuplicate;
            // The one added stands for "t", whether or not it has come yet: 19 other fields fit
            // and the twentieth is refused.
            if (out.fields.size() + 1 == kMaxFields) return ParseError::kTooMany;
            out.fields.emplace_back(std::move(key), std::move(value));
        } while (r.Eat(','));
    }
    if (!r.Eat('}') || !r.AtEnd()) return ParseError::kMalformed;
    if (!haveType || out.type.empty()) return ParseError::kNoType;
    return ParseError::kOk;
}

// The type is copied without escaping, so it must hold no quote or backslash. The object stays
// open until Text adds the brace.
Line::Line(std::string_view type) : text_("{\"t\":\"") {
    text_ += type;
    text_ += '"';
}

// The constructor has already written "t", so a leading comma is right for every field.
void Line::Key(std::string_view key) {
    text_ += ",\"";
    text_ += key;
    text_ += "\":";
}

// A value of a"b is written as "a\"b", which Reader::String turns back into a"b. A tab or a byte
// past 0x7e becomes a question mark, since that reader would refuse it.
Line& Line::Str(std::string_view key, std::string_view value) {
    Key(key);
    text_ += '"';
    for (const char c : value) {
        if (c == '"' || c == '\\') {
            text_ += '\\';
            text_ += c;
        } else if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7e) {
            // Outgoing texts are the server's own English; anything else is replaced, not escaped.
            text_ += '?';
        } else {
            text_ += c;
        }
    }
    text_ += '"';
    return *this;
}

Line& Line::Int(std::string_view key, std::int64_t value) {
    Key(key);
    text_ += std::to_string(value);
    return *this;
}

Line& Line::Bool(std::string_view key, bool value) {
    Key(key);
    text_ += value ? "true" : "false";
    return *this;
}

Line& Line::Ints(std::string_view key, const std::vector<int>& values) {
    Key(key);
    text_ += '[';
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i) text_ += ',';
        text_ += std::to_string(values[i]);
    }
    text_ += ']';
    return *this;
}

} // namespace ff::online
