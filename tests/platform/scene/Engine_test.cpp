// The engine as a whole: which engine is current, its own scene registry,
// and the walk that must not change the tree.
#include "platform/scene/Engine.hpp"

#include <gtest/gtest.h>

#include <memory>

namespace ff {
namespace {

// The inner block ends the newer engine first, so teardown runs opposite to creation and the
// current engine falls back to the outer one. The opening assertion also needs earlier tests in
// the process to have left no engine alive.
TEST(CurrentEngine, IsTheNewestAliveAndFallsBackInReverseOrder) {
    ASSERT_FALSE(Engine::HasCurrent());
    {
        Engine outer;
        EXPECT_EQ(&Engine::Current(), &outer);
        {
            Engine inner;
            EXPECT_EQ(&Engine::Current(), &inner);
        }
        EXPECT_EQ(&Engine::Current(), &outer);
    }
    EXPECT_FALSE(Engine::HasCurrent());
}

TEST(CurrentEngineDeathTest, EnginesDestroyedOutOfCreationOrderStopTheProgram) {
    // The threadsafe style runs the test binary afresh for the dying process instead of going on
    // from a plain fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            auto first = std::make_unique<Engine>();
            auto second = std::make_unique<Engine>();
            first.reset();
            second.reset();
            // Were the order accepted, this would read the first engine's freed memory.
            (void)Engine::Current().time().frameCount;
        },
        "reverse order of their creation");
    EXPECT_DEATH((void)Engine::Current(), "no engine alive");
}

TEST(SceneRegistry, BelongsToEachEngine) {
    Engine a;
    a.RegisterScene("registry.only-in-a", [](Engine& e) { e.CreateObject("Thing"); });
    {
        Engine b;
        EXPECT_FALSE(b.HasScene("registry.only-in-a"));
        // A name registered only with the other engine is an unknown scene here, and loading it
        // throws instead of leaving an empty scene.
        EXPECT_THROW(b.LoadScene("registry.only-in-a"), std::runtime_error);
    }
    EXPECT_TRUE(a.HasScene("registry.only-in-a"));
    a.LoadScene("registry.only-in-a");
    EXPECT_NE(a.FindPath("Thing"), nullptr);
}

TEST(TreeWalkDeathTest, CreatingAnObjectWhileTheTreeIsWalkedAsserts) {
#ifdef NDEBUG
    GTEST_SKIP() << "checked in debug builds";
#else
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The callback adds a child to the object being visited, which changes the tree under the
    // walk. It all happens in the child process, so this process keeps no engine.
    EXPECT_DEATH(
        {
            Engine engine;
            engine.CreateObject("Root");
            engine.ForEachObject([&](Object& o) { engine.CreateObject("Spawned", &o); });
        },
        "changed while ForEachObject walked it");
#endif
}

} // namespace
} // namespace ff
