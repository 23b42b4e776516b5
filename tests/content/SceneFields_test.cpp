// Every field of every component in the game's scenes is listed once and
// reads back from its own printed text, as the driver's get and set use them.
#include "GameFixture.hpp"

#include <set>
#include <string>

namespace ff {
namespace {

class SceneFields : public testing::GameFixture, public ::testing::WithParamInterface<const char*> {};

TEST_P(SceneFields, EveryListedFieldSetsFromWhatItPrints) {
    Start(GetParam());
    Wait(1.0);
    int checked = 0;
    engine.ForEachObject([&](Object& o) {
        for (const auto& c : o.components()) {
            FieldList fields;
            c->Describe(fields);
            std::set<std::string> seen;
            for (const auto& f : fields.Fields()) {
                const std::string where = o.Path() + " " + c->TypeName() + " " + f.name;
                EXPECT_TRUE(seen.insert(f.name).second) << where << " is listed twice";
                const std::string printed = f.get();
                const std::string problem = f.set(printed);
                // Shown-only values (pictures, sounds, fixed-size card lists) say so.
                const bool shownOnly = problem == "this field is read-only" || problem == "this list cannot be set";
                EXPECT_TRUE(problem.empty() || shownOnly) << where << ": " << problem;
                EXPECT_EQ(f.get(), printed) << where;
                ++checked;
            }
        }
    });
    EXPECT_GT(checked, 0);
}

INSTANTIATE_TEST_SUITE_P(GameScenes, SceneFields, ::testing::Values("menu", "room1"));

} // namespace
} // namespace ff
