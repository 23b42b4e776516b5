/*
 * Pins down the wire format shared by the online code: one flat JSON object per line, its kind
 * under "t", its other values strings, whole numbers, booleans or lists of whole numbers. Parse
 * fills a Message and returns a ParseError, and the typed getters then hand back pointers into the
 * fields. The tests go from accepted values to refused lines with their exact error, then to sizes
 * exactly at the limits. The last one sends what Line writes back through Parse, so that writer
 * and reader agree on escaping.
 */
#include "online/Protocol.hpp"

#include <gtest/gtest.h>

#include <string>

namespace ff::online {
namespace {

// Adds no separator of its own: "1," repeated kMaxArrayItems times and followed by a last "1"
// makes a list one item too long.
std::string Repeat(const std::string& s, std::size_t n) {
    std::string out;
    for (std::size_t i = 0; i < n; ++i) out += s;
    return out;
}

TEST(OnlineProtocol, ReadsEveryKindOfValue) {
    Message m;
    // The raw string keeps its backslashes, so Parse itself has to undo the three escapes; the
    // spaces around the tokens must be skipped.
    ASSERT_EQ(Parse(R"( { "t" : "fold", "cards":[3, 7,24], "n":-12, "ok":true, "no":false, "s":"a\"b\\c\/" } )", m),
              ParseError::kOk);
    EXPECT_EQ(m.type, "fold");
    // An assertion, because the next line dereferences the pointer and a null one would crash the
    // whole test run.
    ASSERT_NE(m.Ints("cards"), nullptr);
    EXPECT_EQ(*m.Ints("cards"), (std::vector<int>{3, 7, 24}));
    EXPECT_EQ(*m.Int("n"), -12);
    EXPECT_EQ(std::get<bool>(*m.Find("ok")), true);
    EXPECT_EQ(std::get<bool>(*m.Find("no")), false);
    EXPECT_EQ(*m.String("s"), "a\"b\\c/");
    // A field of another kind than asked for reads as missing.
    EXPECT_EQ(m.String("n"), nullptr);
    EXPECT_EQ(m.Int("cards"), nullptr);
    // The same Message is filled again: the three cards of the first line must be gone, or the
    // list would not be empty.
    ASSERT_EQ(Parse(R"({"t":"fold","cards":[]})", m), ParseError::kOk);
    EXPECT_TRUE(m.Ints("cards")->empty());
}

TEST(OnlineProtocol, RefusesMalformedLines) {
    // A std::string, since one case holds a zero byte: its explicit length of 10 covers eight
    // characters, the zero and the closing brace.
    struct Case {
        std::string line;
        ParseError expected;
    };
    // Used below as a string value, it breaks the string limit and the line limit together;
    // expecting kTooLong means the length of the whole line is judged first.
    const std::string big(kMaxMessageBytes + 1, ' ');
    const Case cases[] = {
        {"", ParseError::kMalformed},
        {"hello", ParseError::kMalformed},
        {"{", ParseError::kMalformed},
        {"{\"t\":\"ask\"", ParseError::kMalformed},
        {"{\"t\":\"ask\"}}", ParseError::kMalformed},
        {"{\"t\":\"ask\"} x", ParseError::kMalformed},
        {"{\"t\":\"ask\",}", ParseError::kMalformed},
        {"{\"t\" \"ask\"}", ParseError::kMalformed},
        {"{t:\"ask\"}", ParseError::kMalformed},
        {"{\"t\":'ask'}", ParseError::kMalformed},
        {"{\"t\":\"ask\",\"q\":{\"a\":1}}", ParseError::kMalformed},       // nested object
        {"{\"t\":\"fold\",\"cards\":[[1]]}", ParseError::kMalformed},      // nested array
        {"{\"t\":\"fold\",\"cards\":[\"1\"]}", ParseError::kMalformed},    // strings in an array
        {"{\"t\":\"fold\",\"cards\":[1,]}", ParseError::kMalformed},
        {"{\"t\":\"x\",\"n\":1.5}", ParseError::kMalformed},
        {"{\"t\":\"x\",\"n\":1e3}", ParseError::kMalformed},
        {"{\"t\":\"x\",\"n\":007}", ParseError::kMalformed},
        {"{\"t\":\"x\",\"n\":-}", ParseError::kMalformed},
        {"{\"t\":\"x\",\"n\":1234567890}", ParseError::kMalformed},       // more than nine digits
        {"{\"t\":\"x\",\"n\":null}", ParseError::kMalformed},
        {"{\"t\":\"x\",\"n\":tru}", ParseError::kMalformed},
        {"{\"t\":\"x\",\"s\":\"\\u0041\"}", ParseError::kMalformed},      // no \u escapes
        {"{\"t\":\"x\",\"s\":\"a\nb\"}", ParseError::kMalformed},         // control byte
        {"{\"t\":\"x\",\"s\":\"\xc3\xa9\"}", ParseError::kMalformed},     // beyond ASCII
        {"{\"t\":\"x\",\"s\":\"" + std::string(kMaxStringBytes + 1, 'a') + "\"}", ParseError::kMalformed},
        {"{\"t\":\"x\",\"" + std::string(kMaxKeyBytes + 1, 'k') + "\":1}", ParseError::kMalformed},
        {"{\"t\":\"x\",\"a-b\":1}", ParseError::kMalformed},              // key outside [A-Za-z0-9]
        {"{\"t\":\"x\",\"cards\":[" + Repeat("1,", kMaxArrayItems) + "1]}", ParseError::kMalformed},
        {std::string("{\"t\":\"x\"\0}", 10), ParseError::kMalformed},
        {"{}", ParseError::kNoType},
        {"{\"q\":\"hairLong\"}", ParseError::kNoType},
        {"{\"t\":5}", ParseError::kNoType},
        {"{\"t\":\"\"}", ParseError::kNoType},
        {"{\"t\":\"a\",\"t\":\"b\"}", ParseError::kDuplicate},
        {"{\"t\":\"a\",\"q\":1,\"q\":2}", ParseError::kDuplicate},
        {"{\"t\":\"a\"" + [] {
             std::string s;
             // These kMaxFields names and "t" make one field too many; numbering them keeps
             // kDuplicate out of it.
             for (std::size_t i = 0; i < kMaxFields; ++i) s += ",\"k" + std::to_string(i) + "\":1";
             return s;
         }() + "}",
         ParseError::kTooMany},
        {"{\"t\":\"x\",\"s\":\"" + big + "\"}", ParseError::kTooLong},
    };
    for (const Case& c : cases) {
        Message m;
        EXPECT_EQ(Parse(c.line, m), c.expected) << c.line.substr(0, 80);
    }
}

TEST(OnlineProtocol, LimitsAreInclusive) {
    Message m;
    std::string fields;
    // Starts at 1 because "t" counts as a field too, which brings the total to exactly kMaxFields.
    for (std::size_t i = 1; i < kMaxFields; ++i) fields += ",\"k" + std::to_string(i) + "\":1";
    EXPECT_EQ(Parse("{\"t\":\"x\"" + fields + "}", m), ParseError::kOk);
    EXPECT_EQ(Parse("{\"t\":\"x\",\"s\":\"" + std::string(kMaxStringBytes, 'a') + "\"}", m), ParseError::kOk);
    // Nine digits are the most a number may have, and the minus sign is not one of them.
    EXPECT_EQ(Parse("{\"t\":\"x\",\"n\":-999999999}", m), ParseError::kOk);
    EXPECT_EQ(*m.Int("n"), -999999999);
    std::string padded = "{\"t\":\"x\"}";
    // Trailing spaces count towards the line's length, so this fills it to exactly
    // kMaxMessageBytes.
    padded += std::string(kMaxMessageBytes - padded.size(), ' ');
    EXPECT_EQ(Parse(padded, m), ParseError::kOk);
}

TEST(OnlineProtocol, WrittenLinesReadBack) {
    const std::string text = Line("state")
                                 .Str("msg", "say \"hi\" \\ back")
                                 .Int("turn", -1)
                                 .Bool("yes", false)
                                 .Ints("mine", {1, 2, 24})
                                 .Ints("none", {})
                                 .Text();
    Message m;
    ASSERT_EQ(Parse(text, m), ParseError::kOk) << text;
    EXPECT_EQ(m.type, "state");
    EXPECT_EQ(*m.String("msg"), "say \"hi\" \\ back");
    EXPECT_EQ(*m.Int("turn"), -1);
    EXPECT_EQ(*m.Ints("mine"), (std::vector<int>{1, 2, 24}));
    // An empty list is still written as a field; were it left out, Ints would return null here.
    EXPECT_TRUE(m.Ints("none")->empty());
    // Bytes the reader would refuse are never written.
    EXPECT_EQ(Line("x").Str("s", "a\nb\xc3").Text(), R"({"t":"x","s":"a?b?"})");
}

} // namespace
} // namespace ff::online
