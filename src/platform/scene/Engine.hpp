#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/system/Device.hpp"
#include "platform/input/Input.hpp"
#include "platform/system/Log.hpp"
#include "platform/scene/Object.hpp"
#include "platform/scene/ObjectRegistry.hpp"
#include "platform/system/Random.hpp"
#include "platform/system/Resources.hpp"
#include "platform/schedule/Sequence.hpp"
#include "platform/schedule/Time.hpp"

namespace ff {

class Component;
class PreferenceStore;
class Camera;
class Button;

/// Builds the content of one scene into the engine (objects, components,
/// settings). Runs with lifecycle calls held back until it returns.
using SceneBuilder = std::function<void(Engine&)>;

/// A sound the game asked for, as the audio backend receives it.
struct PlayedSound {
    std::string clip;
    std::string source; // path of the playing object
    bool oneShot = true;
};

/// The engine runtime: owns the scene tree, runs frames and physics steps,
/// timed calls and sequences, and holds the services the game reaches
/// (time, random, log, input, device, resources, preference store).
///
/// One Engine is current at a time (the last one constructed that is still
/// alive); the game's static services reach it through Engine::Current().
/// Nothing here reads the OS clock: time moves only through Tick(dt).
class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    /// The engine in use. Precondition: one exists.
    static Engine& Current();
    static bool HasCurrent();

    // --- frames ---------------------------------------------------------
    /// Runs one frame of `dt` real seconds (typically 1/60): input, physics
    /// steps of 0.02 s, Start and Update, timed calls, sequences, UI fades,
    /// then the destroy queue and any pending scene load.
    void Tick(double dt);
    /// At most this many physics steps in one frame (the rest of the lag is dropped).
    int maxPhysicsStepsPerFrame = 8;
    /// Called once per physics step after every FixedUpdate (the physics world).
    std::function<void(double)> physicsStep;

    // --- scenes ---------------------------------------------------------
    /// Registers a scene by name, replacing an earlier one of the same name.
    static void RegisterScene(const std::string& name, SceneBuilder builder);
    static bool HasScene(const std::string& name);
    /// Loads the scene at the end of the current frame (at once when no frame
    /// is running): every object not kept across loads is destroyed.
    void LoadScene(const std::string& name);
    const std::string& activeSceneName() const { return activeScene_; }
    /// Runs after a scene is built and before its components wake up, so that
    /// settings can be put in place as the scene's own (used by the driver).
    std::function<void(Engine&, const std::string&)> onSceneBuilt;

    // --- objects --------------------------------------------------------
    /// Creates an object at the end of the scene root (or of `parent`'s children).
    Object* CreateObject(std::string name, Object* parent = nullptr);
    /// Destroys the object and its subtree at the end of the frame.
    void Destroy(Object* object);
    /// Destroys one component at the end of the frame.
    void Destroy(Component* component);
    /// Keeps a root object (and its subtree) alive across scene loads.
    void DontDestroyOnLoad(Object* object);
    /// Root objects in hierarchy order: the scene's, then the kept ones.
    std::vector<Object*> Roots() const;

    /// First active object with this tag in hierarchy order, or nullptr.
    Object* FindWithTag(std::string_view tag) const;
    /// Every active object with this tag, in hierarchy order.
    std::vector<Object*> FindGameObjectsWithTag(std::string_view tag) const;
    /// First active object with this name anywhere, or nullptr.
    Object* Find(std::string_view name) const;
    /// Resolves a driver path: names from a root joined by "/", quoted when
    /// they hold blanks; a leading "//" finds the first name anywhere (active
    /// or not) and follows the rest as children. nullptr when not found.
    Object* FindPath(std::string_view path) const;
    /// Splits a path into names, honouring quotes; sets `anywhere` for "//".
    static std::vector<std::string> SplitPath(std::string_view path, bool& anywhere);
    /// The camera on the first active object tagged "MainCamera", or nullptr.
    Camera* mainCamera() const;
    /// Visits every object depth-first in hierarchy order (active or not).
    void ForEachObject(const std::function<void(Object&)>& visit) const;

    // --- services -------------------------------------------------------
    Time& time() { return time_; }
    const Time& time() const { return time_; }
    Random& random() { return random_; }
    Log& log() { return log_; }
    Input& input() { return input_; }
    Device& device() { return device_; }
    Resources& resources() { return resources_; }
    /// Ids of the live objects and components, which Ref resolves through.
    ObjectRegistry& registry() { return registry_; }
    /// The preference store; precondition: one was set.
    PreferenceStore& prefs() const;
    void SetPrefs(PreferenceStore* store) { prefs_ = store; }

    /// Screen size in pixels (the headless backend keeps 1920 × 1080).
    glm::vec2 screenSize{1920.0f, 1080.0f};

    /// Every sound asked for since the start, oldest first.
    const std::vector<PlayedSound>& playedSounds() const { return playedSounds_; }
    std::function<void(const PlayedSound&)> onSound;
    void ReportSound(PlayedSound sound);

    // --- used by Object and Component -------------------------------------
    void AddTimer(Component* owner, const std::string& method, std::function<void()> call, double delay, double period);
    void CancelTimers(const Component* owner, const std::string* method);
    bool HasTimer(const Component* owner, const std::string& method) const;
    SequenceId AddSequence(Component* owner, Sequence sequence);
    void StopSequences(const Component* owner, SequenceId id);
    void StopSequencesOf(const Object* object);
    void RegisterComponent(Component* component);
    bool building() const { return building_; }
    bool inFrame() const { return inFrame_; }

    /// While one lives, Destroy calls made outside a frame wait until the
    /// outermost hold ends, so that no object goes while lifecycle calls on it
    /// (Awake, OnEnable, a sequence's first steps, ...) are still running.
    class DestroyHold {
    public:
        explicit DestroyHold(Engine& engine);
        ~DestroyHold() noexcept(false);
        DestroyHold(const DestroyHold&) = delete;
        DestroyHold& operator=(const DestroyHold&) = delete;

    private:
        Engine& engine_;
    };

private:
    struct Timer {
        Component* owner;
        std::string method;
        std::function<void()> call;
        double due;
        double period; // < 0 once
        std::int64_t notBeforeFrame;
        std::uint64_t order;
        bool cancelled = false;
    };
    struct Running {
        Component* owner;
        SequenceId id;
        Sequence::Handle handle;
    };

    void ProcessInput();
    void RunPhysics(double dt);
    void RunUpdates(double dt);
    void RunTimers();
    void RunSequences();
    void EndOfFrame();
    void LoadSceneNow(const std::string& name);
    void RunPendingLoads();
    void DestroyNow(Object* object);
    void WakeTree(Object& root);
    bool Alive(const Component* c) const;
    /// Resumes a sequence; false when it was stopped while it ran (it is gone then).
    bool ResumeSequence(Sequence::Handle handle);
    /// Ends a sequence at once, or as soon as it reaches its wait when it is running.
    void StopHandle(Sequence::Handle& handle);
    void TapAt(glm::vec2 point, int touchId, bool down);

    static std::map<std::string, SceneBuilder>& Scenes();

    Time time_;
    Random random_;
    Log log_;
    Input input_;
    Device device_;
    Resources resources_;
    PreferenceStore* prefs_ = nullptr;

    ObjectRegistry registry_; // before the roots: every object leaves it as it goes
    std::vector<std::unique_ptr<Object>> sceneRoots_;
    std::vector<std::unique_ptr<Object>> keptRoots_;
    std::vector<Component*> components_; // every live component, in creation order
    std::vector<Object*> destroyQueue_;
    std::vector<Component*> componentDestroyQueue_;
    std::vector<Timer> timers_;
    std::vector<Running> sequences_;
    std::vector<PlayedSound> playedSounds_;
    std::map<int, Object*> pressedButtons_; // touch id -> button object under the press
    std::string activeScene_;
    std::string pendingScene_;
    bool hasPendingScene_ = false;
    bool loadingScene_ = false;
    double physicsLag_ = 0.0;
    std::uint64_t nextTimerOrder_ = 0;
    SequenceId nextSequenceId_ = 1;
    bool building_ = false;
    bool inFrame_ = false;
    int destroyHolds_ = 0;
    struct Resuming {
        void* address;
        bool stopped;
    };
    std::vector<Resuming> resuming_; // sequences inside resume(), innermost last
    Engine* previous_ = nullptr;
};

} // namespace ff
