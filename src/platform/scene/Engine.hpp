#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/system/Device.hpp"
#include "platform/input/Input.hpp"
#include "platform/system/Log.hpp"
#include "platform/scene/Object.hpp"
#include "platform/scene/ObjectRegistry.hpp"
#include "platform/system/Random.hpp"
#include "platform/system/Resources.hpp"
#include "platform/schedule/Scheduler.hpp"
#include "platform/schedule/Time.hpp"
#include "platform/scene/EngineExtension.hpp"

namespace ff {

class Component;
struct EngineInternal;

/// Builds the content of one scene into the engine (objects, components,
/// settings). Runs with lifecycle calls held back until it returns.
using SceneBuilder = std::function<void(Engine&)>;

/// A sound the game asked for, as the audio backend receives it.
struct PlayedSound {
    std::string clip;
    std::string source; // path of the playing object
    bool oneShot = true;
};

/// The engine runtime: owns the scene tree, runs frames (input, physics steps,
/// updates, the scheduler's timed calls and sequences) and scene loads, and
/// holds the services the game reaches (time, random, log, input, device,
/// resources). The layers above the scene keep their own per-engine parts
/// (the touches on the UI, the host's bridge, the preference store, the game
/// services) as its extensions, made on first use (see Extension).
///
/// Destruction is deferred: Destroy queues, and the queue is carried out at
/// the end of each frame, after a scene's wake, or by FlushDestroyed. Nothing
/// here reads the OS clock: time moves only through Tick(dt), and the UTC
/// instant through the wall clock a backend may give (SetWallClock).
///
/// The last engine constructed that is still alive is current: the game's
/// static services (PlayerPrefs, the text catalogue) reach it through
/// Current(). Engines must be destroyed in the reverse order of their
/// creation; anything else, or Current() with no engine, stops the program
/// with a message.
class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    /// The engine in use, for the game's static services only; components
    /// reach theirs through Component::engine(). Aborts when there is none.
    static Engine& Current();
    static bool HasCurrent();

    // --- frames ---------------------------------------------------------
    /// Runs one frame of `dt` real seconds (typically 1/60): destroy requests
    /// made since the last frame, input, physics steps of 0.02 s, Start and
    /// Update, timed calls, sequences, then the destroy queue and any pending
    /// scene load. When something in the frame throws, the frame ends there
    /// (the engine is between frames again) and the error reaches the caller.
    void Tick(double dt);
    /// True while a component that is enabled and shown has not had its
    /// Start yet (a scene that has just loaded, an object just made): the next
    /// frame starts it. A window does not show such a state, whose labels may
    /// still hold what their scene was built with.
    bool HasPendingStarts() const;
    /// At most this many physics steps in one frame (the rest of the lag is dropped).
    int maxPhysicsStepsPerFrame = 8;
    /// Called once per physics step after every FixedUpdate (the physics world).
    std::function<void(double)> physicsStep;
    /// Carries out the queued destroy requests now, between frames (the driver
    /// and tests call it to see a destroy take effect without running a
    /// frame); the farewells' own requests follow in the same call, then a
    /// scene load one of them asked for. Does nothing inside a frame.
    void FlushDestroyed();

    // --- scenes ---------------------------------------------------------
    /// Registers a scene of this engine by name, replacing an earlier one of the same name.
    void RegisterScene(const std::string& name, SceneBuilder builder);
    bool HasScene(const std::string& name) const;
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
    /// Queues the object and its subtree for destruction (see FlushDestroyed):
    /// until then it stays in the tree, findable and running.
    void Destroy(Object* object);
    /// Queues one component for destruction, like Destroy(Object*).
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
    /// Visits every object depth-first in hierarchy order (active or not).
    /// `visit` must not change the tree (create, move or destroy objects now):
    /// that asserts.
    void ForEachObject(const std::function<void(Object&)>& visit) const;

    // --- services -------------------------------------------------------
    /// The clocks, moved only by Tick.
    const Time& time() const { return time_; }
    /// Scale from real to game time (0 pauses game time; 1 is normal speed).
    void SetTimeScale(double scale) { time_.timeScale = scale < 0.0 ? 0.0 : scale; }
    /// The UTC instant, in seconds since 1970-01-01, of real time 0: a test's
    /// or a script's clock, for an engine with no wall clock (the UTC instant
    /// then moves exactly with Tick's dt). Takes effect at once.
    void SetUtcAtStart(std::int64_t seconds);
    /// Reads the device's wall clock: the UTC instant in seconds since
    /// 1970-01-01, with fractions.
    using WallClock = std::function<double()>;
    /// Gives the engine the device's wall clock (the backend's, which alone
    /// reads the OS): read now and at the start of every frame, it is
    /// time().utc, however long the frame took or however short the backend
    /// cut its dt. Empty: back to utcAtStart plus the real time ticked.
    void SetWallClock(WallClock clock);
    Random& random() { return random_; }
    Log& log() { return log_; }
    Input& input() { return input_; }
    Device& device() { return device_; }
    const Device& device() const { return device_; }
    Resources& resources() { return resources_; }
    /// Ids of the live objects and components, which Ref resolves through.
    ObjectRegistry& registry() { return registry_; }

    /// The extension of type T (a subclass of EngineExtension, constructible
    /// from Engine& or by default), made on first use on the main thread and
    /// kept until the engine goes, after its objects. Extensions take their
    /// turns in a frame in the order they were made.
    template <typename T>
    T& Extension() const {
        const void* key = &ExtensionKey<T>::id;
        for (const auto& [k, e] : extensions_)
            if (k == key) return static_cast<T&>(*e);
        std::unique_ptr<EngineExtension> made;
        if constexpr (std::is_constructible_v<T, Engine&>)
            made = std::make_unique<T>(const_cast<Engine&>(*this));
        else
            made = std::make_unique<T>();
        T& kept = static_cast<T&>(*made);
        extensions_.emplace_back(key, std::move(made));
        return kept;
    }
    /// The extension of type T when it has been made, else nullptr.
    template <typename T>
    T* FindExtension() const {
        const void* key = &ExtensionKey<T>::id;
        for (const auto& [k, e] : extensions_)
            if (k == key) return static_cast<T*>(e.get());
        return nullptr;
    }

    /// Screen size in pixels (the headless backend keeps 1920 × 1080).
    glm::vec2 screenSize{1920.0f, 1080.0f};

    /// How many of the latest sounds playedSounds() keeps.
    static constexpr std::size_t kRecentSounds = 1000;
    /// The sounds asked for lately, oldest first (the last kRecentSounds).
    const std::deque<PlayedSound>& playedSounds() const { return playedSounds_; }
    /// One-shot sounds (effects) asked for since the engine started, however
    /// many playedSounds() still keeps; looping and started clips (the music) are not counted.
    std::uint64_t effectsReported() const { return effectsReported_; }
    std::function<void(const PlayedSound&)> onSound;
    void ReportSound(PlayedSound sound);

private:
    friend struct EngineInternal;
    template <typename T>
    struct ExtensionKey {
        static constexpr char id = 0;
    };

    // time().utc from the wall clock, or from utcAtStart and the real time ticked.
    void ReadUtc();
    void ProcessInput();
    void RunPhysics(double dt);
    void RunStarts();
    void RunUpdates(double dt);
    void LoadSceneNow(const std::string& name);
    void RunPendingLoads();
    void FlushQueues();
    void DestroyNow(Object* object);
    void DestroyComponentNow(Component* component);
    void AssertNotWalking() const;

    Time time_;
    WallClock wallClock_;
    Random random_;
    Log log_;
    Input input_;
    Device device_;
    Resources resources_;
    // Before the registry and the roots: the extensions see every object go.
    mutable std::vector<std::pair<const void*, std::unique_ptr<EngineExtension>>> extensions_;

    ObjectRegistry registry_; // before the roots: every object leaves it as it goes
    std::map<std::string, SceneBuilder> scenes_;
    std::vector<std::unique_ptr<Object>> sceneRoots_;
    std::vector<std::unique_ptr<Object>> keptRoots_;
    std::vector<Component*> components_; // every live component, in creation order
    std::vector<Object*> destroyQueue_;
    std::vector<Component*> componentDestroyQueue_;
    Scheduler scheduler_{*this};
    std::deque<PlayedSound> playedSounds_;
    std::uint64_t effectsReported_ = 0;
    std::string activeScene_;
    std::string pendingScene_;
    bool hasPendingScene_ = false;
    bool loadingScene_ = false;
    double physicsLag_ = 0.0;
    bool building_ = false;
    bool inFrame_ = false;
    bool flushing_ = false;
    mutable int walking_ = 0; // ForEachObject visits running
    Engine* previous_ = nullptr;
};

} // namespace ff
