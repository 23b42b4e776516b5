// Field inspection: how values print, and how their text sets them.
#include "platform/scene/Component.hpp"
#include "platform/scene/Engine.hpp"
#include "platform/scene/Fields.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace ff {
namespace {

using field_text::Format;
using field_text::Parse;

enum class Mood { Calm, Angry, Sleepy };

// Lists its members by hand in Describe, one of each supported type, whereas Declared below gets
// the same kind of list from its declarations. The initial values are what the printing test
// expects, so changing one changes that test too.
class Sample final : public Component {
    FF_COMPONENT(Sample)
public:
    int count = 3;
    float speed = 0.3f;
    double ratio = 0.25;
    bool visible = true;
    std::string title = "hello world";
    glm::vec2 size{1920.0f, 1080.0f};
    glm::vec3 offset{1.0f, 2.0f, 3.0f};
    Color tint{1.0f, 0.5f, 0.0f, 1.0f};
    Mood mood = Mood::Angry;
    Object* target = nullptr;
    Sample* partner = nullptr;
    std::vector<int> scores{1, 2, 3};
    std::vector<Object*> stops;
    std::vector<std::string> names;

    // The list works on the live members and holds no copies of them: the fixture calls this once,
    // and later assignments to the members still show through get. The component therefore has to
    // outlive any use of the list.
    void Describe(FieldList& f) override {
        f.Add("count", count);
        f.Add("speed", speed);
        f.Add("ratio", ratio);
        f.Add("visible", visible);
        f.Add("title", title);
        f.Add("size", size);
        f.Add("offset", offset);
        f.Add("tint", tint);
        f.Add("mood", mood);
        f.Add("target", target);
        f.Add("partner", partner);
        f.Add("scores", scores);
        f.Add("stops", stops);
        f.Add("names", names);
        // Worked out again at each read, so it follows count: 3 gives "6". It has no member behind
        // it, and setting it returns an error text.
        f.AddReadOnly("twice", [this] { return Format(count * 2); });
    }
};

struct Picture {
    std::string name;
};
// Gives the text shown for a field that points to a Picture. There is no way back from a name to a
// Picture, so such a field can be read but not set.
std::string FieldText(const Picture& p) { return p.name; }

// A group of fields that a component lists in place of the field holding it.
struct Look {
    // Makes the members below part of the list of whichever component holds a Look. They appear
    // under their own names, "shade" and "picture", and no entry called "look" exists.
    FF_MEMBER_LIST()
    FF_FIELD(Color, shade){0.5f, 0.5f, 0.5f, 1.0f};
    FF_FIELD(const Picture*, picture) = nullptr;
};

// Each kind of member declared once, with nothing else to keep in step.
class Declared final : public Component {
    // The macros below build the field list in declaration order, so moving a line here changes
    // the order that the DeclaredFields test compares.
    FF_COMPONENT(Declared)
public:
    FF_FIELD(int, count) = 3;
    /// A documented field keeps its comment where it is declared.
    FF_FIELD(std::string, title) = "hello";
    FF_FIELD(Mood, mood) = Mood::Calm;
    // A Ref, unlike the raw pointers in Sample, reads as empty once its target has been destroyed,
    // so the field can go on being printed afterwards.
    FF_FIELD(Ref<Object>, target);
    FF_FIELD(Ref<Declared>, partner);
    FF_FIELD(std::vector<Ref<Object>>, stops);
    FF_FIELD(Look, look);
    // The second argument is an expression evaluated at each read, so "twice" gives "10" after
    // count is set to 5.
    FF_READ_ONLY(twice, count * 2)
    FF_METHOD(Ping) { ++pings; }
    FF_METHOD(Reset) { count = 0; }
    int pings = 0; // plain members stay out of the list

private:
    // Being private does not keep a field out of the list: "secret" is printed and set like the
    // others and comes last because it is declared last.
    FF_FIELD(bool, secret) = true;
};

std::vector<std::string> Names(const FieldList& fields) {
    std::vector<std::string> names;
    for (const auto& f : fields.Fields()) names.push_back(f.name);
    return names;
}

// A missing field gives a marker text in place of a null dereference, so a wrong name shows up in
// the failed comparison.
std::string Get(FieldList& fields, const std::string& name) {
    const auto* f = fields.FindField(name);
    return f ? f->get() : "<no field " + name + ">";
}
// An empty result means the text was accepted; anything else is the reason it was refused, the
// marker for a missing field included.
std::string Set(FieldList& fields, const std::string& name, const std::string& text) {
    const auto* f = fields.FindField(name);
    return f ? f->set(text) : "<no field " + name + ">";
}

TEST(FieldText, NumbersPrintInTheirShortestPlainForm) {
    struct Case {
        float value;
        const char* text;
    };
    // The shortest text is the one with the fewest digits that still reads back as the same float.
    // 0.1f therefore prints as "0.1" without the digits of its binary error, while a third needs
    // all eight of "0.33333334". Whole numbers get neither a decimal point nor an exponent.
    const Case cases[] = {
        {0.0f, "0"},       {1.0f, "1"},       {-2.0f, "-2"},       {0.3f, "0.3"},      {1.5f, "1.5"},
        {-0.25f, "-0.25"}, {100.0f, "100"},   {1920.0f, "1920"},   {1080.0f, "1080"},  {360.0f, "360"},
        {12.5f, "12.5"},   {0.1f, "0.1"},     {1.0f / 3, "0.33333334"}, {123456.0f, "123456"},
    };
    for (const Case& c : cases) EXPECT_EQ(Format(c.value), c.text) << "value " << c.value;
    EXPECT_EQ(Format(0.3), "0.3");
    EXPECT_EQ(Format(42), "42");
    EXPECT_EQ(Format(-7), "-7");
    EXPECT_EQ(Format(true), "true");
    EXPECT_EQ(Format(false), "false");
    EXPECT_EQ(Format(glm::vec3(1, 2, 3)), "1,2,3");
    EXPECT_EQ(Format(glm::vec3(0.5f, -2, 100)), "0.5,-2,100");
    EXPECT_EQ(Format(glm::vec2(1920, 1080)), "1920,1080");
    EXPECT_EQ(Format(Color{1, 0.5f, 0, 1}), "1,0.5,0,1");
}

TEST(FieldText, EveryFloatReadsBackAsItself) {
    // The fixed seed gives the same bit patterns on each run, so a failing value can be
    // reproduced.
    std::mt19937 bits(42);
    // Edge values come first: the smallest normal and subnormal floats, the largest float,
    // negative zero, and 16777217, which a float cannot hold and which is rounded to 16777216
    // before it is printed.
    std::vector<float> values = {std::numeric_limits<float>::min(), std::numeric_limits<float>::max(),
                                 std::numeric_limits<float>::denorm_min(), -0.0f, 1e-7f, 3e12f, 16777217.0f};
    while (values.size() < 3000) {
        // Raw bits, unlike a uniform range, reach the whole span of exponents, tiny and huge
        // alike.
        const std::uint32_t raw = bits();
        float f;
        std::memcpy(&f, &raw, sizeof f);
        // Infinities and NaN are left out because the parser refuses their text, and NaN would not
        // compare equal to itself anyway.
        if (std::isfinite(f)) values.push_back(f);
    }
    for (float v : values) {
        const std::string text = Format(v);
        // Starts from a value unrelated to the one printed, so a parser that reported success
        // without writing its result would be noticed.
        float back = 12345.0f;
        ASSERT_TRUE(Parse(text, back)) << text;
        ASSERT_EQ(back, v) << text;
    }
}

TEST(FieldText, ParsersRejectWhatIsNoValueAndLeaveTheTargetAlone) {
    int i = 7;
    // The last text is made of digits only but exceeds a 32-bit int; it has to be refused, not
    // wrapped or clamped. "3.5" and "12abc" begin with a valid number, so the parser must insist
    // on using up the whole text.
    for (const char* bad : {"", "3.5", "12abc", "abc", " ", "99999999999"}) {
        EXPECT_FALSE(Parse(bad, i)) << '"' << bad << '"';
        EXPECT_EQ(i, 7);
    }
    float f = 7.0f;
    // "inf" and "nan" are refused although common number parsers accept them, and "1e999" is
    // refused because it overflows a float.
    for (const char* bad : {"", "abc", "1.5x", "inf", "nan", "1e999"}) {
        EXPECT_FALSE(Parse(bad, f)) << '"' << bad << '"';
        EXPECT_EQ(f, 7.0f);
    }
    bool b = true;
    for (const char* bad : {"", "yes", "True", "2"}) {
        EXPECT_FALSE(Parse(bad, b)) << '"' << bad << '"';
        EXPECT_TRUE(b);
    }
    glm::vec3 v{7.0f};
    // In "1,2,x" the first two parts are good, yet v must keep all three sevens: the parts may be
    // stored only after the last one has been read.
    for (const char* bad : {"", "1,2", "1,2,3,4", "1,,3", "1,2,x", "1,2,3,", ",1,2,3", "1;2;3"}) {
        EXPECT_FALSE(Parse(bad, v)) << '"' << bad << '"';
        EXPECT_EQ(v, glm::vec3(7.0f));
    }
    Color c{0.1f, 0.2f, 0.3f, 0.4f};
    // Three and four channels are both valid for a colour, so the bad counts are two and five. The
    // trailing comma in "1,2,3," announces a fourth channel that is empty.
    for (const char* bad : {"", "1,2", "1,2,3,4,5", "1,2,3,"}) {
        EXPECT_FALSE(Parse(bad, c)) << '"' << bad << '"';
        EXPECT_EQ(c, (Color{0.1f, 0.2f, 0.3f, 0.4f}));
    }
}

TEST(FieldText, ParsersReadTheFormsThatPrint) {
    int i = 0;
    EXPECT_TRUE(Parse("-42", i));
    EXPECT_EQ(i, -42);
    bool b = false;
    EXPECT_TRUE(Parse("true", b));
    EXPECT_TRUE(b);
    // Booleans print as words but also read from digits. b is true at this point, so the result
    // shows that "0" was really stored.
    EXPECT_TRUE(Parse("0", b));
    EXPECT_FALSE(b);
    glm::vec3 v{};
    EXPECT_TRUE(Parse("1,-2.5,3e2", v));
    EXPECT_EQ(v, glm::vec3(1, -2.5f, 300));
    // Alpha starts at zero here, so the 1 expected below must come from the parser and not from
    // the old value.
    Color c{};
    EXPECT_TRUE(Parse("0.5,0.25,1", c)) << "three channels leave alpha opaque";
    EXPECT_EQ(c, (Color{0.5f, 0.25f, 1, 1}));
    EXPECT_TRUE(Parse("0,0,0,0.5", c));
    EXPECT_EQ(c.a, 0.5f);
}

// Builds Root with two children, "child" and "big table", and a leaf under the latter. Both child
// and leaf carry a Sample, and the list describes the one on child. The space in "big table" is
// there to make paths need quotes.
class FieldListTest : public ::testing::Test {
protected:
    FieldListTest() {
        root = engine.CreateObject("Root");
        child = engine.CreateObject("child", root);
        spaced = engine.CreateObject("big table", root);
        leaf = engine.CreateObject("leaf", spaced);
        sample = child->AddComponent<Sample>();
        other = leaf->AddComponent<Sample>();
        sample->Describe(fields);
    }
    // Declared before the list, so it is destroyed after it and the described component outlives
    // the list.
    Engine engine;
    Object* root = nullptr;
    Object* child = nullptr;
    Object* spaced = nullptr;
    Object* leaf = nullptr;
    Sample* sample = nullptr;
    Sample* other = nullptr;
    FieldList fields;
};

TEST_F(FieldListTest, PrintsEachKindOfField) {
    EXPECT_EQ(Get(fields, "count"), "3");
    EXPECT_EQ(Get(fields, "speed"), "0.3");
    EXPECT_EQ(Get(fields, "ratio"), "0.25");
    EXPECT_EQ(Get(fields, "visible"), "true");
    EXPECT_EQ(Get(fields, "title"), "hello world");
    EXPECT_EQ(Get(fields, "size"), "1920,1080");
    EXPECT_EQ(Get(fields, "offset"), "1,2,3");
    EXPECT_EQ(Get(fields, "tint"), "1,0.5,0,1");
    // An enum prints as its number, and Angry is the second enumerator, hence 1.
    EXPECT_EQ(Get(fields, "mood"), "1");
    EXPECT_EQ(Get(fields, "target"), "none");
    EXPECT_EQ(Get(fields, "partner"), "none");
    EXPECT_EQ(Get(fields, "scores"), "1 | 2 | 3");
    // An empty list prints as empty text, not as "none", which stands for a null element.
    EXPECT_EQ(Get(fields, "stops"), "");
    EXPECT_EQ(Get(fields, "twice"), "6");
    EXPECT_EQ(fields.FindField("missing"), nullptr);

    // The list was filled in the fixture's constructor, before these assignments, so the new
    // values are read through it.
    sample->target = child;
    sample->partner = other;
    sample->stops = {root, nullptr, leaf};
    EXPECT_EQ(Get(fields, "target"), "Root/child");
    EXPECT_EQ(Get(fields, "partner"), "Root/\"big table\"/leaf") << "a component prints its object's path";
    EXPECT_EQ(Get(fields, "stops"), "Root | none | Root/\"big table\"/leaf");
}

TEST_F(FieldListTest, SetsFromTheTextItPrintsAndReportsBadText) {
    // Gives the references, names and numbers values that are harder to read back than the
    // defaults: a quoted path, a null in the middle of a list, a string with a space, and
    // fractions.
    sample->target = leaf;
    sample->partner = other;
    sample->stops = {leaf, nullptr, child};
    sample->names = {"a b", "c"};
    sample->speed = 12.5f;
    sample->offset = {0.5f, -2, 100};
    // Every settable field reads back its own printed form.
    for (const auto& f : fields.Fields()) {
        if (f.name == "twice") continue;
        const std::string printed = f.get();
        EXPECT_EQ(f.set(printed), "") << f.name << " = " << printed;
        // Comparing the text again catches a set that reports success but stores something else.
        EXPECT_EQ(f.get(), printed) << f.name;
    }
    EXPECT_EQ(sample->partner, other);
    EXPECT_EQ(sample->stops, (std::vector<Object*>{leaf, nullptr, child}));

    EXPECT_EQ(Set(fields, "count", "12"), "");
    EXPECT_EQ(sample->count, 12);
    EXPECT_EQ(Set(fields, "mood", "2"), "");
    EXPECT_EQ(sample->mood, Mood::Sleepy);
    EXPECT_EQ(Set(fields, "scores", "4 | 5"), "");
    EXPECT_EQ(sample->scores, (std::vector<int>{4, 5}));
    // For a list, empty text is a valid value that clears it, whereas the number parsers refuse
    // it.
    EXPECT_EQ(Set(fields, "scores", ""), "");
    EXPECT_TRUE(sample->scores.empty());
    EXPECT_EQ(Set(fields, "target", "none"), "");
    EXPECT_EQ(sample->target, nullptr);
    // The double slash looks an object up by name without its parents, so leaf is found although
    // it sits two levels below the top.
    EXPECT_EQ(Set(fields, "target", "//leaf"), "");
    EXPECT_EQ(sample->target, leaf);

    struct Bad {
        const char* field;
        const char* text;
    };
    // Puts known values in place, so that the checks after the loop show that no refused text
    // changed its field. For "1 | two" this means the good first element must not reach scores,
    // which stays {9}.
    sample->scores = {9};
    sample->partner = other;
    sample->target = child;
    for (const Bad& bad : {Bad{"count", "many"}, Bad{"visible", "maybe"}, Bad{"offset", "1,2"},
                           Bad{"scores", "1 | two"}, Bad{"target", "Root/nobody"},
                           Bad{"partner", "Root"} /* no Sample on it */, Bad{"twice", "8"}}) {
        EXPECT_NE(Set(fields, bad.field, bad.text), "") << bad.field << " = " << bad.text;
    }
    EXPECT_EQ(sample->count, 12);
    EXPECT_EQ(sample->scores, (std::vector<int>{9}));
    EXPECT_EQ(sample->target, child);
    EXPECT_EQ(sample->partner, other);
}

TEST(DeclaredFields, EveryDeclarationIsListedInOrderAndSetsFromItsOwnText) {
    Engine engine;
    Object* a = engine.CreateObject("a");
    Object* b = engine.CreateObject("b");
    auto* declared = a->AddComponent<Declared>();
    auto* other = b->AddComponent<Declared>();
    declared->target = b;
    declared->partner = other;
    declared->stops = {a, nullptr, b};
    // The component keeps only the address of this Picture, so it has to live as long as the field
    // is read.
    const Picture face{"chars/ask"};
    declared->look.picture = &face;

    FieldList fields;
    declared->Describe(fields);
    // look gives way to shade and picture at its own position, while the methods and the plain
    // member pings are absent.
    EXPECT_EQ(Names(fields), (std::vector<std::string>{"count", "title", "mood", "target", "partner", "stops", "shade",
                                                       "picture", "twice", "secret"}));
    EXPECT_EQ(Get(fields, "target"), "b");
    EXPECT_EQ(Get(fields, "partner"), "b");
    EXPECT_EQ(Get(fields, "stops"), "a | none | b");
    EXPECT_EQ(Get(fields, "shade"), "0.5,0.5,0.5,1");
    EXPECT_EQ(Get(fields, "picture"), "chars/ask");
    EXPECT_EQ(Get(fields, "twice"), "6");
    // Sets each field from its own text. The two that can only be shown must return a problem, and
    // the others must accept the text and print the same again.
    for (const auto& f : fields.Fields()) {
        const std::string printed = f.get();
        const std::string problem = f.set(printed);
        if (f.name == "twice" || f.name == "picture") {
            EXPECT_NE(problem, "") << f.name << " is shown, never set";
        } else {
            EXPECT_EQ(problem, "") << f.name << " = " << printed;
        }
        EXPECT_EQ(f.get(), printed) << f.name;
    }

    EXPECT_EQ(Set(fields, "count", "5"), "");
    EXPECT_EQ(Get(fields, "twice"), "10");
    EXPECT_EQ(Set(fields, "title", "two words"), "");
    EXPECT_EQ(declared->title, "two words");
    EXPECT_EQ(Set(fields, "shade", "1,0,0"), "");
    EXPECT_EQ(declared->look.shade, (Color{1.0f, 0.0f, 0.0f, 1.0f}));
    EXPECT_EQ(Set(fields, "secret", "false"), "");
    // "a" is the object that carries this very component, so the field ends up pointing at its own
    // owner.
    EXPECT_EQ(Set(fields, "partner", "a"), "");
    EXPECT_EQ(declared->partner.get(), declared);
    EXPECT_EQ(Set(fields, "stops", "b | a"), "");
    EXPECT_EQ(declared->stops, (std::vector<Ref<Object>>{b, a}));
}

TEST(DeclaredFields, AReferenceFieldPrintsNoneOnceItsTargetIsGoneAndIsSetByPath) {
    Engine engine;
    Object* holder = engine.CreateObject("holder");
    Object* card = engine.CreateObject("card", holder);
    Object* plain = engine.CreateObject("plain");
    auto* declared = holder->AddComponent<Declared>();
    auto* onCard = card->AddComponent<Declared>();
    FieldList fields;
    declared->Describe(fields);

    EXPECT_EQ(Set(fields, "target", "holder/card"), "");
    // The path names an object, and the field then takes the Declared found on it. That is why
    // "plain", an object without one, is refused below.
    EXPECT_EQ(Set(fields, "partner", "//card"), "");
    EXPECT_EQ(declared->partner.get(), onCard);
    EXPECT_EQ(Get(fields, "partner"), "holder/card");
    EXPECT_NE(Set(fields, "partner", "plain"), "") << "plain has no Declared";
    EXPECT_NE(Set(fields, "target", "nobody"), "");
    EXPECT_EQ(declared->partner.get(), onCard) << "a refused text leaves the field alone";

    // Destroy only marks the card; the tick is what removes it. After that both references print
    // "none" without anyone having cleared them.
    engine.Destroy(card);
    engine.Tick(1.0 / 60.0);
    EXPECT_EQ(Get(fields, "target"), "none");
    EXPECT_EQ(Get(fields, "partner"), "none");
    EXPECT_EQ(Set(fields, "target", "plain"), "");
    EXPECT_EQ(declared->target.get(), plain);
    EXPECT_EQ(Set(fields, "target", "none"), "");
    EXPECT_FALSE(declared->target);
}

TEST(DeclaredMethods, ACallableMethodIsFoundByItsNameAndInvoked) {
    Engine engine;
    auto* declared = engine.CreateObject("a")->AddComponent<Declared>();
    // FindMethod only looks the method up and does not call it, so pings is still 0 when the
    // repeating call is set up below.
    ASSERT_TRUE(declared->FindMethod("Ping"));
    EXPECT_FALSE(declared->FindMethod("count")) << "fields are not methods";
    EXPECT_FALSE(declared->FindMethod("Missing"));
    declared->FindMethod("Reset")();
    EXPECT_EQ(declared->count, 0);
    declared->InvokeRepeating("Ping", 0.5, 0.5);
    // 90 frames of a sixtieth make 1.5 seconds, so with a first call at 0.5 and one each half
    // second after it, Ping runs at 0.5, 1.0 and 1.5.
    for (int i = 0; i < 90; ++i) engine.Tick(1.0 / 60.0);
    EXPECT_EQ(declared->pings, 3);
}

} // namespace
} // namespace ff
