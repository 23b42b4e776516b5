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
        f.AddReadOnly("twice", [this] { return Format(count * 2); });
    }
};

std::string Get(FieldList& fields, const std::string& name) {
    const auto* f = fields.FindField(name);
    return f ? f->get() : "<no field " + name + ">";
}
std::string Set(FieldList& fields, const std::string& name, const std::string& text) {
    const auto* f = fields.FindField(name);
    return f ? f->set(text) : "<no field " + name + ">";
}

TEST(FieldText, NumbersPrintInTheirShortestPlainForm) {
    struct Case {
        float value;
        const char* text;
    };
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
    std::mt19937 bits(42);
    std::vector<float> values = {std::numeric_limits<float>::min(), std::numeric_limits<float>::max(),
                                 std::numeric_limits<float>::denorm_min(), -0.0f, 1e-7f, 3e12f, 16777217.0f};
    while (values.size() < 3000) {
        const std::uint32_t raw = bits();
        float f;
        std::memcpy(&f, &raw, sizeof f);
        if (std::isfinite(f)) values.push_back(f);
    }
    for (float v : values) {
        const std::string text = Format(v);
        float back = 12345.0f;
        ASSERT_TRUE(Parse(text, back)) << text;
        ASSERT_EQ(back, v) << text;
    }
}

TEST(FieldText, ParsersRejectWhatIsNoValueAndLeaveTheTargetAlone) {
    int i = 7;
    for (const char* bad : {"", "3.5", "12abc", "abc", " ", "99999999999"}) {
        EXPECT_FALSE(Parse(bad, i)) << '"' << bad << '"';
        EXPECT_EQ(i, 7);
    }
    float f = 7.0f;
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
    for (const char* bad : {"", "1,2", "1,2,3,4", "1,,3", "1,2,x", "1,2,3,", ",1,2,3", "1;2;3"}) {
        EXPECT_FALSE(Parse(bad, v)) << '"' << bad << '"';
        EXPECT_EQ(v, glm::vec3(7.0f));
    }
    Color c{0.1f, 0.2f, 0.3f, 0.4f};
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
    EXPECT_TRUE(Parse("0", b));
    EXPECT_FALSE(b);
    glm::vec3 v{};
    EXPECT_TRUE(Parse("1,-2.5,3e2", v));
    EXPECT_EQ(v, glm::vec3(1, -2.5f, 300));
    Color c{};
    EXPECT_TRUE(Parse("0.5,0.25,1", c)) << "three channels leave alpha opaque";
    EXPECT_EQ(c, (Color{0.5f, 0.25f, 1, 1}));
    EXPECT_TRUE(Parse("0,0,0,0.5", c));
    EXPECT_EQ(c.a, 0.5f);
}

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
    EXPECT_EQ(Get(fields, "mood"), "1");
    EXPECT_EQ(Get(fields, "target"), "none");
    EXPECT_EQ(Get(fields, "partner"), "none");
    EXPECT_EQ(Get(fields, "scores"), "1 | 2 | 3");
    EXPECT_EQ(Get(fields, "stops"), "");
    EXPECT_EQ(Get(fields, "twice"), "6");
    EXPECT_EQ(fields.FindField("missing"), nullptr);

    sample->target = child;
    sample->partner = other;
    sample->stops = {root, nullptr, leaf};
    EXPECT_EQ(Get(fields, "target"), "Root/child");
    EXPECT_EQ(Get(fields, "partner"), "Root/\"big table\"/leaf") << "a component prints its object's path";
    EXPECT_EQ(Get(fields, "stops"), "Root | none | Root/\"big table\"/leaf");
}

TEST_F(FieldListTest, SetsFromTheTextItPrintsAndReportsBadText) {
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
    EXPECT_EQ(Set(fields, "scores", ""), "");
    EXPECT_TRUE(sample->scores.empty());
    EXPECT_EQ(Set(fields, "target", "none"), "");
    EXPECT_EQ(sample->target, nullptr);
    EXPECT_EQ(Set(fields, "target", "//leaf"), "");
    EXPECT_EQ(sample->target, leaf);

    struct Bad {
        const char* field;
        const char* text;
    };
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

} // namespace
} // namespace ff
