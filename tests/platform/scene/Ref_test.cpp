// References that notice a destroy: a Ref resolves to its target until the
// target is freed, and to nothing from then on.
#include "platform/scene/Component.hpp"
#include "platform/scene/Engine.hpp"
#include "platform/scene/Ref.hpp"
#include "platform/ui/Button.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

namespace ff {
namespace {

constexpr double kFrame = 1.0 / 60.0;

class Marker final : public Component {
    FF_COMPONENT(Marker)
};

// Runs a step of its own in Update, to act from inside a frame.
class Actor final : public Component {
    FF_COMPONENT(Actor)
public:
    explicit Actor(std::function<void()> step) : step_(std::move(step)) {}
    void Update(double) override {
        if (step_) std::exchange(step_, nullptr)();
    }

private:
    std::function<void()> step_;
};

TEST(Ref, ResolvesUntilItsObjectIsFreedAtTheEndOfTheFrame) {
    Engine engine;
    Object* card = engine.CreateObject("card");
    const Ref<Object> ref = card;
    bool resolvedAfterDestroy = false;
    engine.CreateObject("actor")->AddComponent<Actor>([&] {
        engine.Destroy(card);
        resolvedAfterDestroy = ref.get() == card; // the object lives until the end of the frame
    });
    EXPECT_EQ(ref.get(), card);
    engine.Tick(kFrame);
    EXPECT_TRUE(resolvedAfterDestroy);
    EXPECT_EQ(ref.get(), nullptr);
    EXPECT_FALSE(ref);
    EXPECT_TRUE(ref == nullptr);
}

TEST(Ref, ToAComponentEndsWithItOrWithItsObject) {
    Engine engine;
    Object* board = engine.CreateObject("board");
    Object* card = engine.CreateObject("card", board);
    Marker* onBoard = board->AddComponent<Marker>();
    Marker* onCard = card->AddComponent<Marker>();
    const Ref<Marker> boardMarker = onBoard;
    const Ref<Marker> cardMarker = onCard;
    const Ref<Component> asComponent = cardMarker;
    const Ref<Object> boardRef = board;
    EXPECT_EQ(asComponent.get(), onCard);

    // One component alone: its object stays.
    engine.Destroy(onBoard);
    engine.Tick(kFrame);
    EXPECT_EQ(boardMarker.get(), nullptr);
    EXPECT_EQ(boardRef.get(), board);
    EXPECT_EQ(cardMarker.get(), onCard);

    // The parent goes with its subtree, and the child's components with it.
    engine.Destroy(board);
    engine.Tick(kFrame);
    EXPECT_EQ(boardRef.get(), nullptr);
    EXPECT_EQ(cardMarker.get(), nullptr);
    EXPECT_EQ(asComponent.get(), nullptr);
}

TEST(Ref, ToAnObjectOfAnUnloadedSceneResolvesToNothingWhileAKeptOneStays) {
    Engine engine;
    Ref<Object> inScene;
    Ref<Marker> kept;
    engine.RegisterScene("ref.first", [&](Engine& e) {
        inScene = e.CreateObject("board");
        Object* manager = e.CreateObject("manager");
        kept = manager->AddComponent<Marker>();
        e.DontDestroyOnLoad(manager);
    });
    engine.RegisterScene("ref.second", [](Engine& e) { e.CreateObject("other"); });
    engine.LoadScene("ref.first");
    engine.Tick(kFrame);
    ASSERT_NE(inScene.get(), nullptr);
    ASSERT_NE(kept.get(), nullptr);

    engine.LoadScene("ref.second");
    engine.Tick(kFrame);
    EXPECT_EQ(inScene.get(), nullptr);
    ASSERT_NE(kept.get(), nullptr);
    EXPECT_EQ(kept->gameObject()->name(), "manager");
}

TEST(Ref, AReusedSlotDoesNotBringAnOldReferenceBack) {
    Engine engine;
    Object* first = engine.CreateObject("first");
    const Ref<Object> old = first;
    const std::size_t live = engine.registry().size();
    engine.Destroy(first);
    engine.Tick(kFrame);
    EXPECT_EQ(engine.registry().size(), live - 1);

    // The freed slot is the next one handed out, so the newcomer takes it.
    Object* second = engine.CreateObject("second");
    const Ref<Object> fresh = second;
    EXPECT_EQ(fresh.get(), second);
    EXPECT_EQ(old.get(), nullptr);
    EXPECT_FALSE(old == fresh);
    EXPECT_TRUE(old == nullptr);
}

TEST(Ref, ComparesAndConvertsLikeThePointerItStandsFor) {
    Engine engine;
    Object* a = engine.CreateObject("a");
    Object* b = engine.CreateObject("b");
    Ref<Object> ref = a;
    EXPECT_TRUE(ref == a);
    EXPECT_TRUE(a == ref);
    EXPECT_TRUE(ref != b);
    EXPECT_EQ(ref->name(), "a");
    EXPECT_EQ(&*ref, a);
    ref = b;
    EXPECT_TRUE(ref == Ref<Object>(b));
    ref = nullptr;
    EXPECT_FALSE(ref);
    EXPECT_TRUE(Ref<Object>() == Ref<Object>(nullptr));
    // A component not added to any object has no entry yet.
    Marker loose;
    EXPECT_EQ(Ref<Marker>(&loose).get(), nullptr);
}

// Counts the clicks it is sent.
class Counter final : public Component {
    FF_COMPONENT(Counter)
public:
    void Add(int n) { total += n; }
    int total = 0;
};

TEST(Ref, AButtonListenerSkipsATargetThatIsGone) {
    Engine engine;
    auto* button = engine.CreateObject("button")->AddComponent<Button>();
    Object* holder = engine.CreateObject("counter");
    auto* counter = holder->AddComponent<Counter>();
    int last = 0;
    button->AddListener(*counter, &Counter::Add, 2);
    button->AddListener([&] { last = 1; });
    button->Click();
    EXPECT_EQ(counter->total, 2);

    engine.Destroy(holder);
    engine.Tick(kFrame);
    last = 0;
    button->Click(); // a listener holding the freed counter would write into freed memory here
    EXPECT_EQ(last, 1) << "the listeners after it still run";
}

TEST(ObjectRegistry, GenerationsTellEveryUseOfASlotApart) {
    ObjectRegistry registry;
    int x = 0, y = 0;
    const RefId a = registry.Add(&x);
    registry.Remove(a);
    const RefId b = registry.Add(&y);
    EXPECT_EQ(a.slot, b.slot);
    EXPECT_NE(a.generation, b.generation);
    EXPECT_EQ(registry.Find(a), nullptr);
    EXPECT_EQ(registry.Find(b), &y);
    EXPECT_EQ(registry.Find(RefId{99, 0}), nullptr);
    EXPECT_EQ(registry.size(), 1u);
}

} // namespace
} // namespace ff
