#include "platform/scene/Engine.hpp"

#include <algorithm>
#include <cassert>
#include <exception>
#include <limits>
#include <stdexcept>

#include "platform/ui/Button.hpp"
#include "platform/render/Camera.hpp"
#include "platform/ui/CanvasGroup.hpp"
#include "platform/scene/Component.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Label.hpp"
#include "platform/store/PreferenceStore.hpp"
#include "platform/ui/ScrollView.hpp"
#include "platform/ui/UiInput.hpp"
#include "platform/ui/UiLayout.hpp"

namespace ff {

namespace {
Engine* g_current = nullptr;
} // namespace

namespace sequence_clock {
double GameTime() { return Engine::Current().time().time; }
double RealTime() { return Engine::Current().time().realtimeSinceStartup; }
// The frame running or, between frames, the last one run: a wait for the next
// frame then ends in the coming Tick.
std::int64_t Frame() {
    const Engine& engine = Engine::Current();
    return engine.time().frameCount - (engine.inFrame() ? 0 : 1);
}
} // namespace sequence_clock

Engine::Engine() : previous_(g_current) { g_current = this; }

Engine::DestroyHold::DestroyHold(Engine& engine) : engine_(engine) { ++engine_.destroyHolds_; }

Engine::DestroyHold::~DestroyHold() noexcept(false) {
    Engine& e = engine_;
    if (--e.destroyHolds_ != 0 || e.inFrame_ || e.building_ || std::uncaught_exceptions() != 0) return;
    if (!e.destroyQueue_.empty() || !e.componentDestroyQueue_.empty()) e.EndOfFrame();
}

Engine::~Engine() {
    ++destroyHolds_; // a farewell's Destroy must not free objects the loops below still visit
    for (auto& r : sequences_)
        if (r.handle) r.handle.destroy();
    sequences_.clear();
    timers_.clear();
    // Objects go before the engine they point at; components see OnDestroy.
    auto finish = [](Object& o, auto& self) -> void {
        for (auto& c : o.components_)
            if (!c->destroyed_) {
                c->destroyed_ = true;
                c->OnDestroy();
            }
        for (auto& child : o.children_) self(*child, self);
    };
    for (auto& r : sceneRoots_) finish(*r, finish);
    for (auto& r : keptRoots_) finish(*r, finish);
    sceneRoots_.clear();
    keptRoots_.clear();
    if (g_current == this) g_current = previous_;
}

Engine& Engine::Current() {
    assert(g_current && "no engine is running");
    return *g_current;
}
bool Engine::HasCurrent() { return g_current != nullptr; }

PreferenceStore& Engine::prefs() const {
    if (!prefs_) throw std::logic_error("the engine has no preference store");
    return *prefs_;
}

// --- scenes --------------------------------------------------------------------

std::map<std::string, SceneBuilder>& Engine::Scenes() {
    static std::map<std::string, SceneBuilder> scenes;
    return scenes;
}

void Engine::RegisterScene(const std::string& name, SceneBuilder builder) { Scenes()[name] = std::move(builder); }
bool Engine::HasScene(const std::string& name) { return Scenes().count(name) != 0; }

void Engine::LoadScene(const std::string& name) {
    pendingScene_ = name;
    hasPendingScene_ = true;
    // A load asked for by the scene being loaded (a start-up scene moving on
    // from its Awake) follows once that load is done.
    if (!inFrame_ && !loadingScene_) RunPendingLoads();
}

void Engine::RunPendingLoads() {
    while (hasPendingScene_) {
        hasPendingScene_ = false;
        const std::string name = pendingScene_;
        LoadSceneNow(name);
    }
}

void Engine::LoadSceneNow(const std::string& name) {
    auto it = Scenes().find(name);
    if (it == Scenes().end()) throw std::runtime_error("no scene named \"" + name + "\"");
    // Destroy calls made by the old scene's farewells or the new one's Awake
    // (a duplicate of a kept object removing itself) act once the load is done.
    DestroyHold hold(*this);
    struct Loading {
        bool& flag;
        explicit Loading(bool& f) : flag(f) { flag = true; }
        ~Loading() { flag = false; }
    } loading(loadingScene_);
    // Everything not kept across loads goes, with its timers and sequences.
    std::vector<Object*> old;
    for (auto& r : sceneRoots_) old.push_back(r.get());
    for (Object* o : old) DestroyNow(o);
    activeScene_ = name;
    building_ = true;
    try {
        it->second(*this);
    } catch (...) {
        building_ = false;
        throw;
    }
    if (onSceneBuilt) onSceneBuilt(*this, name);
    building_ = false;
    std::vector<Object*> roots;
    for (auto& r : sceneRoots_) roots.push_back(r.get());
    for (Object* r : roots)
        if (r->activeSelf()) WakeTree(*r);
}

void Engine::WakeTree(Object& root) {
    root.PropagateActivation(true);
}

// --- objects -------------------------------------------------------------------

Object* Engine::CreateObject(std::string name, Object* parent) {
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
    if (!object || object->destroyed_) return;
    destroyQueue_.push_back(object);
    if (!inFrame_ && !building_ && destroyHolds_ == 0) EndOfFrame();
}

void Engine::Destroy(Component* component) {
    if (!component || component->destroyed_) return;
    componentDestroyQueue_.push_back(component);
    if (!inFrame_ && !building_ && destroyHolds_ == 0) EndOfFrame();
}

void Engine::DontDestroyOnLoad(Object* object) {
    while (object->parent_) object = object->parent_;
    auto it = std::find_if(sceneRoots_.begin(), sceneRoots_.end(), [&](auto& p) { return p.get() == object; });
    if (it == sceneRoots_.end()) return;
    keptRoots_.push_back(std::move(*it));
    sceneRoots_.erase(it);
}

void Engine::DestroyNow(Object* object) {
    if (!object || object->destroyed_) return;
    if (object->activeInHierarchy()) {
        const bool wasActive = object->activeSelf_;
        object->PropagateActivation(false);
        object->activeSelf_ = wasActive;
    }
    auto mark = [this](Object& o, auto& self) -> void {
        o.destroyed_ = true;
        StopSequencesOf(&o);
        for (auto& c : o.components_) {
            CancelTimers(c.get(), nullptr);
            if (!c->destroyed_) {
                c->destroyed_ = true;
                c->OnDestroy();
            }
        }
        for (auto& child : o.children_) self(*child, self);
    };
    mark(*object, mark);
    std::erase_if(components_, [](Component* c) { return c->destroyed_; });
    // Requests still queued for this subtree would point at freed objects.
    std::erase_if(destroyQueue_, [](Object* o) { return o->destroyed_; });
    std::erase_if(componentDestroyQueue_, [](Component* c) { return c->destroyed_ || c->object_->destroyed_; });
    for (auto it = pressedButtons_.begin(); it != pressedButtons_.end();)
        it = it->second && it->second->destroyed_ ? pressedButtons_.erase(it) : std::next(it);
    auto& siblings = object->parent_ ? object->parent_->children_ : (std::find_if(keptRoots_.begin(), keptRoots_.end(), [&](auto& p) { return p.get() == object; }) != keptRoots_.end() ? keptRoots_ : sceneRoots_);
    std::erase_if(siblings, [&](auto& p) { return p.get() == object; });
}

std::vector<Object*> Engine::Roots() const {
    std::vector<Object*> out;
    for (auto& r : sceneRoots_) out.push_back(r.get());
    for (auto& r : keptRoots_) out.push_back(r.get());
    return out;
}

void Engine::ForEachObject(const std::function<void(Object&)>& visit) const {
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

Camera* Engine::mainCamera() const {
    for (Object* o : FindGameObjectsWithTag("MainCamera"))
        if (auto* cam = o->GetComponent<Camera>(); cam && cam->enabled()) return cam;
    return nullptr;
}

void Engine::RegisterComponent(Component* component) { components_.push_back(component); }

bool Engine::Alive(const Component* c) const { return c && !c->destroyed_ && c->object_ && !c->object_->destroyed_; }

void Engine::ReportSound(PlayedSound sound) {
    playedSounds_.push_back(sound);
    if (onSound) onSound(playedSounds_.back());
}

// --- the frame -----------------------------------------------------------------

void Engine::Tick(double dt) {
    if (dt < 0.0) dt = 0.0;
    inFrame_ = true;
    time_.unscaledDeltaTime = dt;
    time_.deltaTime = dt * time_.timeScale;
    time_.realtimeSinceStartup += dt;
    time_.time += time_.deltaTime;

    ProcessInput();
    RunPhysics(time_.deltaTime);
    RunUpdates(time_.deltaTime);
    RunTimers();
    RunSequences();
    EndOfFrame();
    ++time_.frameCount;
    inFrame_ = false;
    RunPendingLoads();
}

void Engine::ProcessInput() {
    // Where each finger was before each event, so that every move drags by its own step.
    std::map<int, glm::vec2> last;
    for (const Touch& t : input_.touches()) last[t.id] = t.position;
    for (const InputEvent& e : input_.BeginFrame()) {
        if (e.type == InputEvent::Type::TouchDown) TapAt(e.position, e.touchId, true);
        else if (e.type == InputEvent::Type::TouchUp) TapAt(e.position, e.touchId, false);
        else if (e.type == InputEvent::Type::TouchMove) {
            // A drag that began on a scroll view scrolls it.
            auto it = pressedButtons_.find(-1 - e.touchId);
            auto from = last.find(e.touchId);
            if (it != pressedButtons_.end() && it->second && from != last.end())
                if (auto* scroll = it->second->GetComponent<ScrollView>())
                    scroll->Drag((e.position.y - from->second.y) / ui_layout::Scale(screenSize));
        }
        if (e.type == InputEvent::Type::TouchDown || e.type == InputEvent::Type::TouchMove ||
            e.type == InputEvent::Type::TouchUp)
            last[e.touchId] = e.position;
    }
}

namespace {
Object* ScrollOf(Object* hit) {
    for (Object* o = hit; o; o = o->parent())
        if (o->GetComponent<ScrollView>()) return o;
    return nullptr;
}
} // namespace

void Engine::TapAt(glm::vec2 point, int touchId, bool down) {
    Object* hit = ui::HitTest(*this, point);
    if (down) {
        pressedButtons_[touchId] = ui::ButtonOf(hit);
        pressedButtons_[-1 - touchId] = ScrollOf(hit);
        return;
    }
    Object* pressed = pressedButtons_[touchId];
    pressedButtons_.erase(touchId);
    pressedButtons_.erase(-1 - touchId);
    // A click needs the release over the same button as the press.
    if (!pressed || pressed != ui::ButtonOf(hit) || !ui::IsInteractable(*pressed)) return;
    pressed->GetComponent<Button>()->Click();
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

void Engine::RunUpdates(double dt) {
    // Components added during this pass wait for the next frame.
    const std::size_t count = components_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = components_[i];
        if (c->destroyed_ || !c->enabledCalled_ || !c->object_->activeInHierarchy() || c->started_) continue;
        c->started_ = true;
        c->Start();
    }
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = components_[i];
        if (c->destroyed_ || !c->started_ || !c->enabledCalled_ || !c->object_->activeInHierarchy()) continue;
        c->Update(dt);
    }
}

void Engine::AddTimer(Component* owner, const std::string& method, std::function<void()> call, double delay, double period) {
    if (owner->destroyed_) return; // asked for from OnDestroy: it would outlive its owner
    if (!call) {
        log_.Write("Invoke: " + std::string(owner->TypeName()) + " has no method \"" + method + "\"");
        return;
    }
    // A period too short to mean anything would spin the catch-up loop.
    if (period >= 0.0 && period < 1e-4) period = 1e-4;
    timers_.push_back({owner, method, std::move(call), time_.time + std::max(0.0, delay), period,
                       time_.frameCount + (inFrame_ ? 1 : 0), nextTimerOrder_++});
}

void Engine::CancelTimers(const Component* owner, const std::string* method) {
    for (auto& t : timers_)
        if (t.owner == owner && (!method || t.method == *method)) t.cancelled = true;
}

bool Engine::HasTimer(const Component* owner, const std::string& method) const {
    return std::any_of(timers_.begin(), timers_.end(),
                       [&](const Timer& t) { return !t.cancelled && t.owner == owner && t.method == method; });
}

void Engine::RunTimers() {
    // Fire due calls earliest first; a repeating call keeps its overshoot and
    // may fire several times in one frame.
    for (int guard = 0; guard < 100000; ++guard) {
        std::size_t best = timers_.size();
        for (std::size_t i = 0; i < timers_.size(); ++i) {
            const Timer& t = timers_[i];
            if (t.cancelled || t.due > time_.time + 1e-9 || t.notBeforeFrame > time_.frameCount) continue;
            if (best == timers_.size() || t.due < timers_[best].due ||
                (t.due == timers_[best].due && t.order < timers_[best].order))
                best = i;
        }
        if (best == timers_.size()) break;
        Timer& t = timers_[best];
        std::function<void()> call = t.call;
        if (t.period < 0.0) t.cancelled = true;
        else t.due += t.period;
        if (Alive(t.owner)) call();
        else t.cancelled = true;
    }
    std::erase_if(timers_, [](const Timer& t) { return t.cancelled; });
}

SequenceId Engine::AddSequence(Component* owner, Sequence sequence) {
    if (owner->destroyed_) return 0; // asked for from OnDestroy: it would outlive its owner
    Sequence::Handle h = sequence.Release();
    if (!h) return 0;
    const SequenceId id = nextSequenceId_++;
    // Listed before its first steps, so that they can already stop it.
    sequences_.push_back({owner, id, h});
    const std::size_t slot = sequences_.size() - 1;
    DestroyHold hold(*this);
    // A sequence runs to its first wait at once, like a function call.
    if (!ResumeSequence(h)) return id;
    if (h.promise().error) {
        auto error = h.promise().error;
        h.destroy();
        sequences_[slot].handle = {};
        std::rethrow_exception(error);
    }
    if (h.done()) {
        h.destroy();
        sequences_[slot].handle = {};
    }
    return id;
}

bool Engine::ResumeSequence(Sequence::Handle handle) {
    resuming_.push_back({handle.address(), false});
    handle.resume();
    const bool stopped = resuming_.back().stopped;
    resuming_.pop_back();
    if (!stopped) return true;
    auto error = handle.promise().error;
    handle.destroy();
    if (error) std::rethrow_exception(error);
    return false;
}

void Engine::StopHandle(Sequence::Handle& handle) {
    // A sequence that stops itself (or hides its own object) is still running:
    // it ends when it reaches its next wait.
    auto running = std::find_if(resuming_.begin(), resuming_.end(),
                                [&](const Resuming& r) { return r.address == handle.address(); });
    if (running != resuming_.end()) running->stopped = true;
    else handle.destroy();
    handle = {};
}

void Engine::StopSequences(const Component* owner, SequenceId id) {
    for (auto& r : sequences_)
        if (r.owner == owner && (id == 0 || r.id == id) && r.handle) StopHandle(r.handle);
}

void Engine::StopSequencesOf(const Object* object) {
    for (auto& r : sequences_)
        if (r.handle && r.owner->object_ == object) StopHandle(r.handle);
}

void Engine::RunSequences() {
    const std::size_t count = sequences_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Sequence::Handle h = sequences_[i].handle;
        if (!h) continue;
        Component* owner = sequences_[i].owner;
        if (!Alive(owner) || !owner->object_->activeInHierarchy()) {
            h.destroy();
            sequences_[i].handle = {};
            continue;
        }
        const auto& p = h.promise();
        const bool ready = p.kind == Sequence::WaitKind::Frame      ? time_.frameCount >= p.frame
                           : p.kind == Sequence::WaitKind::GameTime ? time_.time + 1e-9 >= p.until
                                                                    : time_.realtimeSinceStartup + 1e-9 >= p.until;
        if (!ready) continue;
        if (!ResumeSequence(h)) continue;
        // The vector may have grown during resume; refresh the slot by index.
        if (h.promise().error) {
            auto error = h.promise().error;
            h.destroy();
            sequences_[i].handle = {};
            std::rethrow_exception(error);
        }
        if (h.done()) {
            h.destroy();
            sequences_[i].handle = {};
        }
    }
    std::erase_if(sequences_, [](const Running& r) { return !r.handle; });
}

void Engine::EndOfFrame() {
    // One request at a time: each destruction drops the requests it makes moot
    // (a child of a destroyed object, the same object twice), and requests
    // made by OnDisable or OnDestroy join the queue.
    DestroyHold hold(*this);
    while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
        if (!destroyQueue_.empty()) {
            Object* o = destroyQueue_.front();
            destroyQueue_.erase(destroyQueue_.begin());
            DestroyNow(o);
            continue;
        }
        Component* c = componentDestroyQueue_.front();
        componentDestroyQueue_.erase(componentDestroyQueue_.begin());
        if (c->destroyed_) continue;
        if (c->enabledCalled_) {
            c->enabledCalled_ = false;
            c->OnDisable();
        }
        CancelTimers(c, nullptr);
        StopSequences(c, 0);
        c->destroyed_ = true;
        c->OnDestroy();
        Object* o = c->object_;
        std::erase(componentDestroyQueue_, c);
        std::erase_if(components_, [&](Component* x) { return x == c; });
        std::erase_if(o->components_, [&](auto& p) { return p.get() == c; });
    }
}

} // namespace ff
