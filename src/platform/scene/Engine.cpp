#include "platform/scene/Engine.hpp"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "platform/scene/Component.hpp"

namespace ff {

namespace {

Engine* g_current = nullptr;

// A broken engine order is a programming error that would otherwise surface
// later as a read of freed memory, so it stops every build type at once.
[[noreturn]] void Fail(const char* why) {
    std::fprintf(stderr, "facefold engine: %s\n", why);
    std::fflush(stderr);
    std::abort();
}

// Sets a flag for the life of a scope, also when the scope is left by an exception.
class Raised {
public:
    explicit Raised(bool& flag) : flag_(flag) { flag_ = true; }
    ~Raised() { flag_ = false; }
    Raised(const Raised&) = delete;
    Raised& operator=(const Raised&) = delete;

private:
    bool& flag_;
};

} // namespace

Engine::Engine() : previous_(g_current) { g_current = this; }

Engine::~Engine() {
    if (g_current != this)
        Fail("engines must be destroyed in the reverse order of their creation (this one is not the newest alive)");
    flushing_ = true; // farewells may still ask for destroys: nothing is freed before the tree goes
    scheduler_.Clear();
    // Objects go before the engine they point at; components see OnDestroy.
    auto finish = [](Object& o, auto& self) -> void {
        for (std::size_t i = 0; i < o.components_.size(); ++i) {
            Component* c = o.components_[i].get();
            if (!c->destroyed_) {
                c->destroyed_ = true;
                c->OnDestroy();
            }
        }
        for (std::size_t i = 0; i < o.children_.size(); ++i) self(*o.children_[i], self);
    };
    for (std::size_t i = 0; i < sceneRoots_.size(); ++i) finish(*sceneRoots_[i], finish);
    for (std::size_t i = 0; i < keptRoots_.size(); ++i) finish(*keptRoots_[i], finish);
    scheduler_.Clear(); // what the farewells asked for
    destroyQueue_.clear();
    componentDestroyQueue_.clear();
    components_.clear();
    sceneRoots_.clear();
    keptRoots_.clear();
    g_current = previous_;
}

Engine& Engine::Current() {
    if (!g_current) Fail("Engine::Current() with no engine alive");
    return *g_current;
}
bool Engine::HasCurrent() { return g_current != nullptr; }


void Engine::AssertNotWalking() const {
    assert(walking_ == 0 && "the object tree changed while ForEachObject walked it");
}

// --- scenes --------------------------------------------------------------------

void Engine::RegisterScene(const std::string& name, SceneBuilder builder) { scenes_[name] = std::move(builder); }
bool Engine::HasScene(const std::string& name) const { return scenes_.count(name) != 0; }

void Engine::LoadScene(const std::string& name) {
    pendingScene_ = name;
    hasPendingScene_ = true;
    // A load asked for by the scene being loaded (a start-up scene moving on
    // from its Awake) follows once that load is done.
    // One asked for by a farewell waits until the flush is done.
    if (!inFrame_ && !loadingScene_ && !flushing_) RunPendingLoads();
}

void Engine::RunPendingLoads() {
    while (hasPendingScene_) {
        hasPendingScene_ = false;
        const std::string name = pendingScene_;
        LoadSceneNow(name);
    }
}

void Engine::LoadSceneNow(const std::string& name) {
    auto it = scenes_.find(name);
    if (it == scenes_.end()) throw std::runtime_error("no scene named \"" + name + "\"");
    const SceneBuilder build = it->second; // a builder may register scenes
    Raised loading(loadingScene_);
        // Everything not kept across loads goes, with its timers and sequences.
    std::vector<Object*> old;
    for (auto& r : sceneRoots_) old.push_back(r.get());
    for (Object* o : old) DestroyNow(o);
    activeScene_ = name;
    {
        Raised building(building_);
        build(*this);
        if (onSceneBuilt) onSceneBuilt(*this, name);
    }
    std::vector<Object*> roots;
    for (auto& r : sceneRoots_) roots.push_back(r.get());
    for (Object* r : roots)
        if (!r->destroyed_ && r->activeSelf()) r->PropagateActivation(true);
    // Destroys asked for by the wake (a duplicate of a kept object removing itself).
    FlushDestroyed();
}

// --- objects -------------------------------------------------------------------

Object* Engine::CreateObject(std::string name, Object* parent) {
    AssertNotWalking();
    auto owned = std::make_unique<Object>(*this, std::move(name));
    Object* raw = owned.get();
    if (parent) {
        raw->parent_ = parent;
        parent->children_.push_back(std::move(owned));
    } else {
        sceneRoots_.push_back(std::move(owned));
    }
    return raw;
}

void Engine::Destroy(Object* object) {
    if (object && !object->destroyed_) destroyQueue_.push_back(object);
}

void Engine::Destroy(Component* component) {
    if (component && !component->destroyed_) componentDestroyQueue_.push_back(component);
}

void Engine::DontDestroyOnLoad(Object* object) {
    AssertNotWalking();
    while (object->parent_) object = object->parent_;
    auto it = std::find_if(sceneRoots_.begin(), sceneRoots_.end(), [&](auto& p) { return p.get() == object; });
    if (it == sceneRoots_.end()) return;
    keptRoots_.push_back(std::move(*it));
    sceneRoots_.erase(it);
}

void Engine::FlushDestroyed() {
    assert(!inFrame_ && "FlushDestroyed is for between frames; a frame flushes at its end");
    // A farewell's own request joins the queue of the flush already running.
    if (inFrame_ || flushing_) return;
    AssertNotWalking();
    {
        Raised flushing(flushing_);
        FlushQueues();
    }
    // A load asked for by a farewell.
    if (!loadingScene_) RunPendingLoads();
}

void Engine::FlushQueues() {
    // One request at a time: each destruction drops the requests it makes moot
    // (a child of a destroyed object, the same object twice), and requests
    // made by OnDisable or OnDestroy join the queue.
    while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
        if (!destroyQueue_.empty()) {
            Object* o = destroyQueue_.front();
            destroyQueue_.erase(destroyQueue_.begin());
            DestroyNow(o);
            continue;
        }
        Component* c = componentDestroyQueue_.front();
        componentDestroyQueue_.erase(componentDestroyQueue_.begin());
        DestroyComponentNow(c);
    }
}

void Engine::DestroyComponentNow(Component* c) {
    if (c->destroyed_) return;
    if (c->enabledCalled_) {
        c->enabledCalled_ = false;
        c->OnDisable();
    }
    scheduler_.CancelTimers(c, nullptr);
    scheduler_.StopSequences(c, 0);
    c->destroyed_ = true;
    c->OnDestroy();
    Object* o = c->object_;
    std::erase(componentDestroyQueue_, c);
    std::erase(components_, c);
    std::erase_if(o->components_, [&](auto& p) { return p.get() == c; });
}

void Engine::DestroyNow(Object* object) {
    if (!object || object->destroyed_) return;
    if (object->activeInHierarchy()) {
        const bool wasActive = object->activeSelf_;
        object->PropagateActivation(false);
        object->activeSelf_ = wasActive;
    }
    // By index: a farewell may add a child to the dying subtree, which goes too.
    auto mark = [this](Object& o, auto& self) -> void {
        o.destroyed_ = true;
        scheduler_.StopSequencesOf(&o);
        for (std::size_t i = 0; i < o.components_.size(); ++i) {
            Component* c = o.components_[i].get();
            scheduler_.CancelTimers(c, nullptr);
            if (!c->destroyed_) {
                c->destroyed_ = true;
                c->OnDestroy();
            }
        }
        for (std::size_t i = 0; i < o.children_.size(); ++i) self(*o.children_[i], self);
    };
    mark(*object, mark);
    std::erase_if(components_, [](Component* c) { return c->destroyed_; });
    // Requests still queued for this subtree would point at freed objects.
    std::erase_if(destroyQueue_, [](Object* o) { return o->destroyed_; });
    std::erase_if(componentDestroyQueue_, [](Component* c) { return c->destroyed_ || c->object_->destroyed_; });
    for (auto& [key, extension] : extensions_) extension->ForgetDestroyed();
    auto& siblings = object->parent_ ? object->parent_->children_
                     : std::any_of(keptRoots_.begin(), keptRoots_.end(), [&](auto& p) { return p.get() == object; })
                         ? keptRoots_
                         : sceneRoots_;
    std::erase_if(siblings, [&](auto& p) { return p.get() == object; });
}

std::vector<Object*> Engine::Roots() const {
    std::vector<Object*> out;
    for (auto& r : sceneRoots_) out.push_back(r.get());
    for (auto& r : keptRoots_) out.push_back(r.get());
    return out;
}

void Engine::ForEachObject(const std::function<void(Object&)>& visit) const {
    struct Walking {
        int& depth;
        explicit Walking(int& d) : depth(d) { ++depth; }
        ~Walking() { --depth; }
    } walking(walking_);
    auto walk = [&](Object& o, auto& self) -> void {
        if (o.destroyed_) return;
        visit(o);
        for (std::size_t i = 0; i < o.children_.size(); ++i) self(*o.children_[i], self);
    };
    for (Object* r : Roots()) walk(*r, walk);
}

Object* Engine::FindWithTag(std::string_view tag) const {
    Object* found = nullptr;
    auto walk = [&](Object& o, auto& self) -> bool {
        if (o.destroyed_ || !o.activeSelf_) return false;
        if (o.tag_ == tag) {
            found = &o;
            return true;
        }
        for (auto& child : o.children_)
            if (self(*child, self)) return true;
        return false;
    };
    for (Object* r : Roots())
        if (walk(*r, walk)) break;
    return found;
}

std::vector<Object*> Engine::FindGameObjectsWithTag(std::string_view tag) const {
    std::vector<Object*> out;
    auto walk = [&](Object& o, auto& self) -> void {
        if (o.destroyed_ || !o.activeSelf_) return;
        if (o.tag_ == tag) out.push_back(&o);
        for (auto& child : o.children_) self(*child, self);
    };
    for (Object* r : Roots()) walk(*r, walk);
    return out;
}

Object* Engine::Find(std::string_view name) const {
    Object* found = nullptr;
    ForEachObject([&](Object& o) {
        if (!found && o.name_ == name && o.activeInHierarchy()) found = &o;
    });
    return found;
}

std::vector<std::string> Engine::SplitPath(std::string_view path, bool& anywhere) {
    anywhere = path.size() >= 2 && path[0] == '/' && path[1] == '/';
    if (anywhere) path.remove_prefix(2);
    std::vector<std::string> names;
    std::string current;
    bool quoted = false;
    for (char ch : path) {
        if (ch == '"') {
            quoted = !quoted;
        } else if (ch == '/' && !quoted) {
            names.push_back(current);
            current.clear();
        } else {
            current += ch;
        }
    }
    names.push_back(current);
    return names;
}

Object* Engine::FindPath(std::string_view path) const {
    bool anywhere = false;
    const auto names = SplitPath(path, anywhere);
    if (names.empty() || names[0].empty()) return nullptr;
    Object* at = nullptr;
    if (anywhere) {
        ForEachObject([&](Object& o) {
            if (!at && o.name_ == names[0]) at = &o;
        });
    } else {
        for (Object* r : Roots())
            if (r->name_ == names[0]) {
                at = r;
                break;
            }
    }
    for (std::size_t i = 1; at && i < names.size(); ++i) at = at->FindChild(names[i]);
    return at;
}



void Engine::ReportSound(PlayedSound sound) {
    if (sound.oneShot) ++effectsReported_;
    playedSounds_.push_back(std::move(sound));
    if (playedSounds_.size() > kRecentSounds) playedSounds_.pop_front();
    if (onSound) onSound(playedSounds_.back());
}

// --- the frame -----------------------------------------------------------------

void Engine::SetUtcAtStart(std::int64_t seconds) {
    time_.utcAtStart = seconds;
    ReadUtc();
}

void Engine::SetWallClock(WallClock clock) {
    wallClock_ = std::move(clock);
    ReadUtc();
}

void Engine::ReadUtc() {
    time_.utc = wallClock_ ? wallClock_()
                           : static_cast<double>(time_.utcAtStart) + time_.realtimeSinceStartup;
}

void Engine::Tick(double dt) {
    if (dt < 0.0) dt = 0.0;
    // Requests made between frames count as made at the end of the last one.
    FlushDestroyed();
    {
        // The frame ends here also when something in it throws.
        struct Frame {
            Engine& e;
            explicit Frame(Engine& engine) : e(engine) { e.inFrame_ = true; }
            ~Frame() {
                ++e.time_.frameCount;
                e.inFrame_ = false;
            }
        } frame(*this);
        time_.unscaledDeltaTime = dt;
        time_.deltaTime = dt * time_.timeScale;
        time_.realtimeSinceStartup += dt;
        time_.time += time_.deltaTime;
        ReadUtc();

        ProcessInput();
        RunPhysics(time_.deltaTime);
        RunStarts();
        // The host's messages, queued since the last frame, reach components
        // that have all started: an answer to a question asked while a scene
        // woke is never overwritten by its own scene's set-up.
        for (std::size_t i = 0; i < extensions_.size(); ++i) extensions_[i].second->AfterStarts(*this);
        RunUpdates(time_.deltaTime);
        scheduler_.RunTimers();
        scheduler_.RunSequences();
    }
    FlushDestroyed(); // and then a load asked for in the frame
}

void Engine::ProcessInput() {
    for (const InputEvent& e : input_.BeginFrame())
        for (std::size_t i = 0; i < extensions_.size(); ++i) extensions_[i].second->OnInput(*this, e);
}

void Engine::RunPhysics(double dt) {
    physicsLag_ += dt;
    int steps = 0;
    const double step = time_.fixedDeltaTime;
    while (physicsLag_ + 1e-9 >= step) {
        if (steps == maxPhysicsStepsPerFrame) {
            physicsLag_ = 0.0; // too far behind: drop the rest rather than spiral
            break;
        }
        physicsLag_ -= step;
        ++steps;
        const std::size_t count = components_.size();
        for (std::size_t i = 0; i < count; ++i) {
            Component* c = components_[i];
            if (c->started_ && c->enabledCalled_ && !c->destroyed_ && c->object_->activeInHierarchy()) c->FixedUpdate();
        }
        if (physicsStep) physicsStep(step);
    }
}

bool Engine::HasPendingStarts() const {
    for (const Component* c : components_)
        if (!c->destroyed_ && c->enabledCalled_ && !c->started_ && c->object_->activeInHierarchy()) return true;
    return false;
}

void Engine::RunStarts() {
    // Components added during this pass wait for the next frame.
    const std::size_t count = components_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = components_[i];
        if (c->destroyed_ || !c->enabledCalled_ || !c->object_->activeInHierarchy() || c->started_) continue;
        c->started_ = true;
        c->Start();
    }
}

void Engine::RunUpdates(double dt) {
    // Only what has started updates; components added since wait for the next frame.
    const std::size_t count = components_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = components_[i];
        if (c->destroyed_ || !c->started_ || !c->enabledCalled_ || !c->object_->activeInHierarchy()) continue;
        c->Update(dt);
    }
}

} // namespace ff
