// Lifecycle of scene objects and components: scene builds, activation,
// deferred destruction and scene loads.
#include "platform/scene/Component.hpp"
#include "platform/scene/Engine.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace ff {
namespace {

using Journal = std::vector<std::string>;

// Writes "<object>.<hook>" to a journal for every lifecycle call it sees;
// Update and FixedUpdate are counted instead of written, except the first.
class Probe final : public Component {
    // The journal is held by reference and must outlive the probe. The tests declare it before the
    // engine for this reason: the engine, which owns the probes, then goes first.
    FF_COMPONENT(Probe)
public:
    // The Awake callback can be passed in here because AddComponent on an active object outside a
    // scene build calls Awake before it returns, and setting onAwake afterwards would be too late.
    // In a builder, or under an inactive parent, setting it later still works.
    explicit Probe(Journal& journal, std::function<void(Probe&)> awake = {}) : onAwake(std::move(awake)), journal_(journal) {
        // Makes the method known by its text name, which is what Invoke("Ping", ...) looks up.
        RegisterMethod("Ping", &Probe::Ping);
    }

    void Awake() override { Note("Awake", onAwake); }
    void OnEnable() override { Note("OnEnable", onEnable); }
    void Start() override { Note("Start", onStart); }
    void Update(double) override {
        // Only the first Update is written, so a journal shows where updating began without
        // filling up as frames pass. The callback below runs on each Update.
        if (updates++ == 0) Note("Update", nullptr);
        if (onUpdate) onUpdate(*this);
    }
    void FixedUpdate() override { ++fixedUpdates; }
    void OnDisable() override { Note("OnDisable", onDisable); }
    void OnDestroy() override { Note("OnDestroy", onDestroy); }
    void Ping() { Note("Ping", nullptr); }

    std::function<void(Probe&)> onAwake, onEnable, onStart, onUpdate, onDisable, onDestroy;
    int updates = 0;
    int fixedUpdates = 0;

private:
    // The entry is written before the callback runs, so whatever the callback sets off appears
    // after the hook that caused it. The object's name is read even in OnDestroy, so the object
    // must still exist during that hook.
    void Note(const char* hook, const std::function<void(Probe&)>& then) {
        journal_.push_back(gameObject()->name() + "." + hook);
        if (then) then(*this);
    }
    Journal& journal_;
};

// On an active object outside a scene build, Awake and OnEnable are already in the journal when
// this returns, so tests that care only about later events clear it first. The engine keeps
// ownership of the probe.
Probe* AddProbe(Engine& engine, Journal& journal, const std::string& name, Object* parent = nullptr) {
    return engine.CreateObject(name, parent)->AddComponent<Probe>(journal);
}

constexpr double kFrame = 1.0 / 60.0;

// --- scene builds ---------------------------------------------------------------

TEST(SceneBuild, WakesAfterBuilderAndHookInHierarchyOrderThenStartsOnFirstFrame) {
    Journal journal;
    Engine engine;
    engine.RegisterScene("lifecycle.build", [&](Engine& e) {
        Probe* a = AddProbe(e, journal, "A");
        AddProbe(e, journal, "A1", a->gameObject());
        Probe* hidden = AddProbe(e, journal, "Hidden");
        // Switched off before anything has woken, so neither Awake nor OnDisable is written for
        // it.
        hidden->gameObject()->SetActive(false);
        AddProbe(e, journal, "B");
        // Marks the end of the builder in the journal. No hook comes before it, which shows that
        // adding components in a builder does not wake them.
        journal.push_back("builder returns");
    });
    engine.onSceneBuilt = [&](Engine&, const std::string& name) { journal.push_back("built " + name); };

    engine.LoadScene("lifecycle.build");
    EXPECT_EQ(engine.activeSceneName(), "lifecycle.build");
    // Each object gets Awake and OnEnable as a pair before the next one is visited. A1 comes
    // before B although both were added after A, because a parent's children are visited before
    // its next sibling.
    EXPECT_EQ(journal, (Journal{"builder returns", "built lifecycle.build", "A.Awake", "A.OnEnable", "A1.Awake",
                                "A1.OnEnable", "B.Awake", "B.OnEnable"}));

    // Woken but not started: a window must not show this state yet.
    EXPECT_TRUE(engine.HasPendingStarts());
    journal.clear();
    engine.Tick(kFrame);
    // All the Starts come before the first Update, so an Update can rely on its neighbours having
    // started.
    EXPECT_EQ(journal, (Journal{"A.Start", "A1.Start", "B.Start", "A.Update", "A1.Update", "B.Update"}));
    EXPECT_FALSE(engine.HasPendingStarts()) << "the hidden probe waits for its object, not for a frame";

    journal.clear();
    engine.Tick(kFrame);
    EXPECT_TRUE(journal.empty()) << "Start and Awake run once";

    Object* hidden = engine.FindPath("Hidden");
    ASSERT_NE(hidden, nullptr);
    // Activation outside a frame wakes the object within this call, but its Start still waits for
    // the next tick.
    hidden->SetActive(true);
    EXPECT_EQ(journal, (Journal{"Hidden.Awake", "Hidden.OnEnable"}));
    EXPECT_TRUE(engine.HasPendingStarts());
    journal.clear();
    engine.Tick(kFrame);
    EXPECT_EQ(journal, (Journal{"Hidden.Start", "Hidden.Update"}));
    EXPECT_FALSE(engine.HasPendingStarts());
}

TEST(SceneBuild, SettingsPutInPlaceByTheHookAreSeenInAwake) {
    Journal journal;
    Engine engine;
    std::uint32_t seenSeed = 0;
    engine.RegisterScene("lifecycle.hook", [&](Engine& e) {
        // The callback is set after the component was added, which is early enough only because a
        // builder puts off Awake.
        AddProbe(e, journal, "Reader")->onAwake = [&](Probe& p) {
            seenSeed = static_cast<std::uint32_t>(p.engine().random().RangeInt(0, 1000000));
        };
    });
    // Runs after the builder and before the first Awake, the one place where a seed can be set
    // that Awake already sees.
    engine.onSceneBuilt = [](Engine& e, const std::string&) { e.random().Seed(77); };
    engine.LoadScene("lifecycle.hook");

    // A second generator with the same seed must give the same first number. The comparison
    // therefore also needs nothing else to draw from the engine's generator between the seeding
    // and this Awake.
    Random expected(77);
    EXPECT_EQ(seenSeed, static_cast<std::uint32_t>(expected.RangeInt(0, 1000000)));
}

TEST(SceneBuild, ObjectThatHidesItselfInAwakeKeepsItsChildrenAsleep) {
    Journal journal;
    Engine engine;
    engine.RegisterScene("lifecycle.popup", [&](Engine& e) {
        Probe* popup = AddProbe(e, journal, "Popup");
        // The popup is switched off between its own Awake and OnEnable, so OnEnable is left out
        // for it and the walk does not go down to its child.
        popup->onAwake = [](Probe& p) { p.gameObject()->SetActive(false); };
        AddProbe(e, journal, "PopupText", popup->gameObject());
        AddProbe(e, journal, "Other");
    });
    engine.LoadScene("lifecycle.popup");
    EXPECT_EQ(journal, (Journal{"Popup.Awake", "Other.Awake", "Other.OnEnable"}));

    journal.clear();
    engine.FindPath("Popup")->SetActive(true);
    // The popup's Awake is not repeated, since it already ran, but the child gets its first Awake
    // now, before its own OnEnable.
    EXPECT_EQ(journal, (Journal{"Popup.OnEnable", "PopupText.Awake", "PopupText.OnEnable"}));
}

// --- activation -----------------------------------------------------------------

TEST(Activation, DeactivationDisablesTheSubtreeAndReactivationEnablesWithoutAwake) {
    Journal journal;
    Engine engine;
    Probe* root = AddProbe(engine, journal, "Root");
    Probe* child = AddProbe(engine, journal, "Child", root->gameObject());
    Probe* off = AddProbe(engine, journal, "Off", root->gameObject());
    AddProbe(engine, journal, "Grandchild", child->gameObject());
    // Switched off by its own flag, so it must stay silent when the root is switched off and on
    // again.
    off->gameObject()->SetActive(false);
    engine.Tick(kFrame);
    journal.clear();

    root->gameObject()->SetActive(false);
    EXPECT_EQ(journal, (Journal{"Root.OnDisable", "Child.OnDisable", "Grandchild.OnDisable"}));
    EXPECT_FALSE(child->gameObject()->activeInHierarchy());
    // activeSelf is the object's own switch and stays true; activeInHierarchy also needs each
    // ancestor to be on.
    EXPECT_TRUE(child->gameObject()->activeSelf());

    const int updatesBefore = child->updates;
    engine.Tick(kFrame);
    EXPECT_EQ(child->updates, updatesBefore) << "no Update while inactive";

    journal.clear();
    root->gameObject()->SetActive(true);
    EXPECT_EQ(journal, (Journal{"Root.OnEnable", "Child.OnEnable", "Grandchild.OnEnable"}))
        << "a child switched off by itself stays off";
    EXPECT_FALSE(off->gameObject()->activeInHierarchy());

    journal.clear();
    root->gameObject()->SetActive(true);
    EXPECT_TRUE(journal.empty()) << "activating an active object does nothing";
}

TEST(Activation, ComponentAddedToInactiveObjectWakesAtFirstActivation) {
    Journal journal;
    Engine engine;
    Object* parent = engine.CreateObject("Parent");
    parent->SetActive(false);
    Object* object = engine.CreateObject("Late", parent);
    // An inactive ancestor is enough to hold back Awake: the object's own switch is on here, but
    // its parent is off.
    Probe* probe = object->AddComponent<Probe>(journal);
    EXPECT_TRUE(journal.empty());
    engine.Tick(kFrame);
    EXPECT_TRUE(journal.empty()) << "neither Start nor Update before activation";

    parent->SetActive(true);
    EXPECT_EQ(journal, (Journal{"Late.Awake", "Late.OnEnable"}));
    engine.Tick(kFrame);
    // Start and Update both come in the first frame after activation; the idle frame before it
    // counted nothing.
    EXPECT_EQ(probe->updates, 1);
}

TEST(Activation, DisabledComponentIsAwokenButNotEnabledOrStartedUntilEnabled) {
    Journal journal;
    Engine engine;
    // Disabled inside the builder, before the wake. The object itself is active, so Awake still
    // runs, and only OnEnable and Start wait for the component.
    engine.RegisterScene("lifecycle.disabled", [&](Engine& e) { AddProbe(e, journal, "P")->SetEnabled(false); });
    engine.LoadScene("lifecycle.disabled");
    EXPECT_EQ(journal, (Journal{"P.Awake"}));
    engine.Tick(kFrame);
    EXPECT_EQ(journal, (Journal{"P.Awake"}));

    auto* probe = engine.FindPath("P")->GetComponent<Probe>();
    probe->SetEnabled(true);
    engine.Tick(kFrame);
    probe->SetEnabled(false);
    engine.Tick(kFrame);
    // Enabled for exactly one of the ticks, hence a single Update. Start is put off until that
    // tick and does not run when the component is enabled.
    EXPECT_EQ(journal, (Journal{"P.Awake", "P.OnEnable", "P.Start", "P.Update", "P.OnDisable"}));
    EXPECT_EQ(probe->updates, 1);
}

TEST(Activation, ComponentAddedDuringAFrameStartsOnTheNextFrame) {
    Journal journal;
    Engine engine;
    Probe* spawner = AddProbe(engine, journal, "Spawner");
    Probe* spawned = nullptr;
    // Adds an object while the Starts of this frame are being called. It wakes at once, inside the
    // spawner's Start, but joins neither the Starts nor the Updates of the frame already running.
    spawner->onStart = [&](Probe& p) { spawned = AddProbe(p.engine(), journal, "Spawned"); };
    engine.Tick(kFrame);
    ASSERT_NE(spawned, nullptr);
    EXPECT_EQ(journal, (Journal{"Spawner.Awake", "Spawner.OnEnable", "Spawner.Start", "Spawned.Awake",
                                "Spawned.OnEnable", "Spawner.Update"}));
    journal.clear();
    engine.Tick(kFrame);
    EXPECT_EQ(journal, (Journal{"Spawned.Start", "Spawned.Update"}));
}

// --- destruction ----------------------------------------------------------------

TEST(Destroy, DuringAFrameTakesEffectAtTheEndOfThatFrame) {
    Journal journal;
    Engine engine;
    Probe* victim = AddProbe(engine, journal, "Victim");
    Object* victimObject = victim->gameObject();
    Probe* killer = AddProbe(engine, journal, "Killer");
    engine.Tick(kFrame);
    journal.clear();

    bool stillThere = false;
    // Asks for the destruction and then looks at once: in the same Update the victim can still be
    // found, is not marked destroyed and has its component.
    killer->onUpdate = [&](Probe& p) {
        p.engine().Destroy(victimObject);
        stillThere = p.engine().Find("Victim") == victimObject && !victimObject->destroyed() &&
                     victimObject->GetComponent<Probe>() == victim;
        p.onUpdate = nullptr;
    };
    engine.Tick(kFrame);
    EXPECT_TRUE(stillThere);
    EXPECT_EQ(engine.Find("Victim"), nullptr);
    EXPECT_EQ(engine.FindPath("Victim"), nullptr);
    // The victim's own hooks are all that this frame writes, since both probes had their first
    // Update in the frame before.
    EXPECT_EQ(journal, (Journal{"Victim.OnDisable", "Victim.OnDestroy"}));
}

// Between frames a destroy waits, like one made in a frame, for the next
// flush: an explicit one, or the start of the next frame.
TEST(Destroy, OutsideAFrameWaitsForTheFlushOrTheNextFrame) {
    Journal journal;
    Engine engine;
    Probe* p = AddProbe(engine, journal, "Gone");
    engine.Destroy(p->gameObject());
    EXPECT_EQ(journal, (Journal{"Gone.Awake", "Gone.OnEnable"}));
    // The object can still be reached by its path after the request, so a path lookup does not
    // tell whether a destroy is pending.
    EXPECT_EQ(engine.FindPath("Gone"), p->gameObject());
    engine.FlushDestroyed();
    EXPECT_EQ(journal, (Journal{"Gone.Awake", "Gone.OnEnable", "Gone.OnDisable", "Gone.OnDestroy"}));
    EXPECT_TRUE(engine.Roots().empty());

    Probe* q = AddProbe(engine, journal, "Late");
    engine.Destroy(q->gameObject());
    journal.clear();
    // The flush comes before the Starts in a frame, so an object that never started leaves with
    // OnDisable and OnDestroy alone.
    engine.Tick(kFrame);
    EXPECT_EQ(journal, (Journal{"Late.OnDisable", "Late.OnDestroy"})) << "no Start or Update once destroyed";
    EXPECT_TRUE(engine.Roots().empty());
}

// Several requests in one frame that touch the same subtree must destroy each
// object once, whatever their order.
TEST(Destroy, OverlappingRequestsInOneFrameDestroyEachObjectOnce) {
    // ChildProbe asks for the component alone, the other two for a whole object with everything
    // below it. This mixes requests that contain one another with requests that repeat.
    enum class Request { Parent, Child, ChildProbe };
    const std::vector<std::vector<Request>> cases = {
        {Request::Parent, Request::Child},
        {Request::Child, Request::Parent},
        {Request::Parent, Request::Parent},
        {Request::ChildProbe, Request::Parent},
        {Request::Parent, Request::ChildProbe},
    };
    for (const auto& requests : cases) {
        SCOPED_TRACE(::testing::Message() << "case with first request " << static_cast<int>(requests[0])
                                          << " then " << static_cast<int>(requests[1]));
        Journal journal;
        Engine engine;
        Probe* parent = AddProbe(engine, journal, "Parent");
        Probe* child = AddProbe(engine, journal, "Child", parent->gameObject());
        Probe* killer = AddProbe(engine, journal, "Killer");
        // Gets the first-frame entries out of the way, so the journal cleared below holds only
        // what the destruction writes.
        engine.Tick(kFrame);
        journal.clear();
        killer->onUpdate = [&](Probe& k) {
            for (Request r : requests) {
                if (r == Request::Parent) k.engine().Destroy(parent->gameObject());
                if (r == Request::Child) k.engine().Destroy(child->gameObject());
                // Passing the component leaves its object to the other request. Its OnDestroy must
                // still be written once, not again when the parent's subtree goes.
                if (r == Request::ChildProbe) k.engine().Destroy(child);
            }
            k.onUpdate = nullptr;
        };
        engine.Tick(kFrame);
        EXPECT_EQ(std::count(journal.begin(), journal.end(), "Parent.OnDestroy"), 1);
        EXPECT_EQ(std::count(journal.begin(), journal.end(), "Child.OnDestroy"), 1);
        ASSERT_EQ(engine.Roots().size(), 1u);
        EXPECT_EQ(engine.Roots()[0]->name(), "Killer");
        // One more frame, so that a request left in the queue for an object already gone would be
        // acted on here.
        engine.Tick(kFrame);
    }
}

TEST(Destroy, OnDestroyThatDestroysPartOfTheDyingSubtreeIsHarmless) {
    Journal journal;
    Engine engine;
    Probe* parent = AddProbe(engine, journal, "Parent");
    Probe* child = AddProbe(engine, journal, "Child", parent->gameObject());
    Probe* other = AddProbe(engine, journal, "Other");
    // Called while the parent's subtree is already going. The child is part of it and must not be
    // destroyed twice, whereas Other lies outside it and is a new request that the same flush has
    // to pick up.
    parent->onDestroy = [&](Probe& p) {
        p.engine().Destroy(child->gameObject());
        p.engine().Destroy(other->gameObject());
    };
    AddProbe(engine, journal, "Killer")->onUpdate = [&](Probe& k) {
        k.engine().Destroy(parent->gameObject());
        k.onUpdate = nullptr;
    };
    engine.Tick(kFrame);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "Child.OnDestroy"), 1);
    // Checked after a single tick, so a request made during the flush does not wait for the next
    // frame.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "Other.OnDestroy"), 1);
    ASSERT_EQ(engine.Roots().size(), 1u);
    EXPECT_EQ(engine.Roots()[0]->name(), "Killer");

    // The same through an explicit flush between frames.
    Probe* a = AddProbe(engine, journal, "A");
    Probe* b = AddProbe(engine, journal, "B", a->gameObject());
    // Each of the two asks for the other while both are going, so a request may point up the tree
    // as well as down.
    a->onDestroy = [&](Probe& p) { p.engine().Destroy(b->gameObject()); };
    b->onDestroy = [&](Probe& p) { p.engine().Destroy(a->gameObject()); };
    journal.clear();
    engine.Destroy(a->gameObject());
    engine.FlushDestroyed();
    // The whole subtree is disabled before the first OnDestroy, parents first in both passes, so
    // an OnDestroy finds its neighbours disabled but still present.
    EXPECT_EQ(journal, (Journal{"A.OnDisable", "B.OnDisable", "A.OnDestroy", "B.OnDestroy"}));
    EXPECT_EQ(engine.Roots().size(), 1u);
}

TEST(Destroy, ComponentAloneGoesAtTheEndOfTheFrameAndItsObjectStays) {
    Journal journal;
    Engine engine;
    Probe* first = AddProbe(engine, journal, "Holder");
    // Both probes write under the object's name, so a single OnDisable and OnDestroy pair in the
    // journal means that only one of them went.
    Probe* second = first->gameObject()->AddComponent<Probe>(journal);
    engine.Tick(kFrame);
    journal.clear();
    first->onUpdate = [&](Probe& p) {
        p.engine().Destroy(&p);
        journal.push_back(p.gameObject()->components().size() == 2 ? "still two" : "already gone");
    };
    engine.Tick(kFrame);
    EXPECT_EQ(journal, (Journal{"still two", "Holder.OnDisable", "Holder.OnDestroy"}));
    ASSERT_EQ(engine.FindPath("Holder")->components().size(), 1u);
    // The first probe was added earlier, so getting the second one back shows which of the two was
    // removed.
    EXPECT_EQ(engine.FindPath("Holder")->GetComponent<Probe>(), second);
}

// Lifecycle calls made outside a frame (scene wake, AddComponent, SetActive)
// may destroy the very object they run on: it goes at the flush.
TEST(Destroy, ObjectDestroyingItselfFromAwakeOutsideAFrame) {
    Journal journal;
    Engine engine;
    auto selfDestruct = [](Probe& p) { p.engine().Destroy(p.gameObject()); };

    Object* added = engine.CreateObject("Added");
    // The object is active and no scene is being built, so Awake runs inside this call. The
    // callback has to be passed in, and the request is made before AddComponent returns.
    added->AddComponent<Probe>(journal, selfDestruct);
    EXPECT_EQ(engine.FindPath("Added"), added) << "still there until the flush";
    engine.FlushDestroyed();
    EXPECT_EQ(engine.FindPath("Added"), nullptr);

    Object* parent = engine.CreateObject("Parent");
    parent->SetActive(false);
    Probe* sleeper = AddProbe(engine, journal, "Sleeper", parent);
    // Here the callback can be set afterwards, because the inactive parent holds back Awake until
    // the activation below.
    sleeper->onAwake = selfDestruct;
    AddProbe(engine, journal, "Sibling", parent);
    // The activation walks over the children while one of them asks to be destroyed. Since the
    // removal waits for the flush, the walk still reaches the sibling.
    parent->SetActive(true);
    engine.FlushDestroyed();
    EXPECT_EQ(parent->FindChild("Sleeper"), nullptr);
    ASSERT_NE(parent->FindChild("Sibling"), nullptr);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "Sibling.OnEnable"), 1);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "Added.OnDestroy"), 1);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "Sleeper.OnDestroy"), 1);
}

// --- scene loads ----------------------------------------------------------------

// A kept manager of which each load of the scene builds a fresh copy; the copy
// sees the kept one and removes itself in Awake.
class Manager final : public Component {
    FF_COMPONENT(Manager)
public:
    explicit Manager(Journal& journal) : journal_(journal) { RegisterMethod("Beat", &Manager::Beat); }
    void Awake() override {
        // By the time Awake runs the builder has finished, so both the kept root and the new one
        // are in this list. The object must skip itself, or the very first manager would take
        // itself for a duplicate.
        for (Object* root : engine().Roots())
            if (root != gameObject() && root->GetComponent<Manager>()) {
                journal_.push_back("duplicate leaves");
                engine().Destroy(gameObject());
                // Leaves before the object is marked as kept and before Beat is scheduled, so a
                // duplicate does neither in the time until it is removed.
                return;
            }
        engine().DontDestroyOnLoad(gameObject());
        InvokeRepeating("Beat", 0.5, 0.5);
    }
    void OnDestroy() override { journal_.push_back("manager destroyed"); }
    void Beat() { ++beats; }
    int beats = 0;

private:
    Journal& journal_;
};

TEST(SceneLoad, FromAFrameHappensAtItsEndAndKeepsOnlyObjectsKeptAcrossLoads) {
    Journal journal;
    Engine engine;
    int builds = 0;
    engine.RegisterScene("lifecycle.level", [&](Engine& e) {
        // Counts the builder's runs, so the test can tell that the load asked for in a frame
        // really built the scene a second time.
        ++builds;
        e.CreateObject("Manager")->AddComponent<Manager>(journal);
        Probe* level = AddProbe(e, journal, "Level");
        AddProbe(e, journal, "Tile", level->gameObject());
    });
    // Outside a frame the load is finished when this returns, so the objects can be looked up on
    // the next line.
    engine.LoadScene("lifecycle.level");
    Manager* manager = engine.FindPath("Manager")->GetComponent<Manager>();
    Probe* oldLevel = engine.FindPath("Level")->GetComponent<Probe>();
    // Left pending on purpose: the level is replaced two frames later, long before the 0.4 seconds
    // are over.
    oldLevel->Invoke("Ping", 0.4);
    engine.Tick(kFrame);
    journal.clear();

    std::string sceneDuringFrame;
    oldLevel->onUpdate = [&](Probe& p) {
        p.engine().LoadScene("lifecycle.level");
        p.onUpdate = nullptr;
    };
    // Late was added after Level and updates after it, so it looks at the scene when the load has
    // already been asked for. It sits outside the builder, yet it belongs to the scene and goes
    // with it.
    AddProbe(engine, journal, "Late")->onUpdate = [&](Probe& p) {
        sceneDuringFrame = p.engine().FindPath("Level") ? "old scene still there" : "already loaded";
        p.onUpdate = nullptr;
    };
    engine.Tick(kFrame);
    EXPECT_EQ(sceneDuringFrame, "old scene still there");
    EXPECT_EQ(builds, 2);

    // Everything of the old scene got OnDestroy, the kept manager did not.
    for (const char* name : {"Level", "Tile", "Late"})
        EXPECT_EQ(std::count(journal.begin(), journal.end(), std::string(name) + ".OnDestroy"), 1) << name;
    EXPECT_NE(std::find(journal.begin(), journal.end(), "duplicate leaves"), journal.end());
    // The kept manager writes the same words if it is destroyed, so a count of one, together with
    // the pointer check below, shows that only the copy left.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "manager destroyed"), 1) << "only the duplicate";

    int managers = 0;
    for (Object* root : engine.Roots()) managers += root->GetComponent<Manager>() != nullptr;
    EXPECT_EQ(managers, 1);
    EXPECT_EQ(engine.FindPath("Manager")->GetComponent<Manager>(), manager);
    Object* newLevel = engine.FindPath("Level");
    ASSERT_NE(newLevel, nullptr);
    EXPECT_NE(newLevel->GetComponent<Probe>(), oldLevel);
    EXPECT_NE(engine.FindPath("Level/Tile"), nullptr);

    // The old level's pending call died with it; the kept manager keeps beating.
    journal.clear();
    // One second is well past the 0.4 at which the old Ping was due, so silence here means the
    // call was dropped and not just late.
    for (int i = 0; i < 60; ++i) engine.Tick(kFrame);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "Level.Ping"), 0);
    // 62 frames have passed since its Awake, about 1.03 seconds, so it beat at 0.5 and 1.0 and the
    // next is due at 1.5. A load that restarted or doubled the schedule would change the count.
    EXPECT_EQ(manager->beats, 2);
}

TEST(SceneLoad, SceneThatMovesOnFromAwakeIsReplacedOnceItsOwnLoadIsDone) {
    Journal journal;
    Engine engine;
    engine.RegisterScene("lifecycle.boot", [&](Engine& e) {
        // Asks for another scene while its own is still waking. The request is held until the wake
        // is complete, so Logo still gets its Awake and OnEnable before both are destroyed.
        AddProbe(e, journal, "Splash")->onAwake = [](Probe& p) { p.engine().LoadScene("lifecycle.menu"); };
        AddProbe(e, journal, "Logo");
    });
    engine.RegisterScene("lifecycle.menu", [&](Engine& e) { AddProbe(e, journal, "Menu"); });

    engine.LoadScene("lifecycle.boot");
    EXPECT_EQ(engine.activeSceneName(), "lifecycle.menu");
    // The old scene is taken down object by object, each with OnDisable then OnDestroy, before
    // Menu wakes. Splash and Logo never start, as no frame has run.
    EXPECT_EQ(journal, (Journal{"Splash.Awake", "Splash.OnEnable", "Logo.Awake", "Logo.OnEnable", "Splash.OnDisable",
                                "Splash.OnDestroy", "Logo.OnDisable", "Logo.OnDestroy", "Menu.Awake", "Menu.OnEnable"}));
    ASSERT_EQ(engine.Roots().size(), 1u);
    EXPECT_EQ(engine.Roots()[0]->name(), "Menu");

    // The same when the boot scene itself was loaded at the end of a frame.
    AddProbe(engine, journal, "Trigger")->onUpdate = [](Probe& p) {
        p.engine().LoadScene("lifecycle.boot");
        p.onUpdate = nullptr;
    };
    // One tick has to carry both loads: the boot scene at the end of the frame, then the menu that
    // it asks for from Awake. Trigger belongs to the replaced menu scene and goes with it.
    engine.Tick(kFrame);
    EXPECT_EQ(engine.activeSceneName(), "lifecycle.menu");
    ASSERT_EQ(engine.Roots().size(), 1u);
    EXPECT_EQ(engine.Roots()[0]->name(), "Menu");
}

// A farewell that schedules work must not leave it running after its owner.
TEST(Destroy, CallsAndSequencesAskedForInOnDestroyNeverRun) {
    // Tries three ways to leave work behind from OnDestroy: a delayed call, a repeating call and a
    // coroutine. All three would add to the same counter, which outlives the component.
    struct Farewell final : public Component {
        FF_COMPONENT(Farewell)
    public:
        explicit Farewell(int& runs) : runs_(runs) { RegisterMethod("Later", &Farewell::Later); }
        void Later() { ++runs_; }
        Sequence Linger() {
            co_await WaitForSeconds{0.05};
            ++runs_;
        }
        void OnDestroy() override {
            Invoke("Later", 0.05);
            // With no initial delay this would be due in the very next timer pass, which makes it
            // the quickest to show work that was wrongly kept.
            InvokeRepeating("Later", 0.0, 0.01);
            StartCoroutine(Linger());
        }

    private:
        int& runs_;
    };
    // Declared before the engine, since the components hold a reference to it.
    int runs = 0;
    Engine engine;
    Object* a = engine.CreateObject("a");
    a->AddComponent<Farewell>(runs);
    Object* b = engine.CreateObject("b");
    Farewell* onB = b->AddComponent<Farewell>(runs);
    // Covers both routes: a goes as a whole object, while on b only the component is destroyed and
    // the object lives on, so its work cannot be dropped just because the object is gone.
    engine.Destroy(a);
    engine.Destroy(onB);
    // Ten frames are about 0.17 seconds, past the 0.05 second delays, so anything still scheduled
    // would have run by then.
    for (int i = 0; i < 10; ++i) engine.Tick(kFrame);
    EXPECT_EQ(runs, 0);
}

} // namespace
} // namespace ff
