#pragma once
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/scene/EngineExtension.hpp"
#include "platform/scene/Ref.hpp"

namespace ff {

class Component;
class Engine;

/// The app's host: the activity that runs the game and shows what the game
/// cannot (ads, reward videos, the publisher's pages). The game calls it by
/// method name with text arguments and relies on no answer; the host answers,
/// when it does, with messages sent through HostBridge::Send.
class HostActivity {
public:
    virtual ~HostActivity() = default;
    /// Runs the host method `method` with `args`. The bridge swallows anything
    /// it throws, so a host may fail in any way without the game noticing.
    virtual void Call(Engine& engine, const std::string& method, const std::vector<std::string>& args) = 0;
};

/// The host off the device: every call returns quietly and nothing ever answers.
class NoHostActivity final : public HostActivity {
public:
    void Call(Engine&, const std::string&, const std::vector<std::string>&) override {}
};

/// True for the host methods that show a reward video ("FreeCoinVideo",
/// "TipVideo"); the host reports a watched one with "Video_CallBack" to "ADManager".
bool IsRewardVideo(const std::string& method);

/// A message from the host: a text `value` for the method `method` that a
/// component of the scene object named `object` registered as a receiver.
struct HostMessage {
    std::string object;
    std::string method;
    std::string value;
};

/// The engine's end of the host bridge. Calls go out at once and never fail;
/// messages come in queued (from any thread) and are delivered on the main
/// thread in the next frame, once the components woken since the last frame
/// have started and before any updates, so a receiver never runs inside
/// another operation of the game and its answer is not overwritten by its
/// scene's own set-up. A message reaches only a receiver that a
/// component of the named object registered; anything else is dropped with a
/// log line.
class HostBridge final : public EngineExtension {
public:
    using Receiver = std::function<void(const std::string& value)>;

    explicit HostBridge(Engine& engine) : engine_(engine) {}
    HostBridge(const HostBridge&) = delete;
    HostBridge& operator=(const HostBridge&) = delete;

    /// The host in use; the quiet NoHostActivity until one is set.
    HostActivity& activity() const { return activity_ ? *activity_ : noHost_; }
    /// Borrows `host` (nullptr goes back to none); it must outlive the engine's use of it.
    void SetActivity(HostActivity* host) { activity_ = host; }

    /// Calls the host method `method` with `args`; whatever goes wrong in the
    /// host is caught and dropped.
    void Call(const std::string& method, const std::vector<std::string>& args = {}) noexcept;

    /// Queues a message from the host; safe from any thread.
    void Send(HostMessage message);
    /// Messages waiting for the next frame.
    std::size_t pendingMessages() const;
    /// Delivers the messages queued before this call, oldest first (the
    /// engine calls it in each frame, after the starts, before the updates). Messages sent by the
    /// receivers wait for the next frame.
    void DeliverQueued();
    /// The engine's turn after the frame's starts: DeliverQueued.
    void AfterStarts(Engine&) override { DeliverQueued(); }

    /// Lets `component` receive the host's messages for `method` sent to its
    /// object. The registration ends with the component; registering the same
    /// method again for it replaces the receiver.
    void RegisterReceiver(Component& component, std::string method, Receiver receiver);

private:
    struct Registration {
        Ref<Component> owner;
        std::string method;
        Receiver receiver;
    };
    void Deliver(const HostMessage& message);
    void ForgetGoneReceivers();

    Engine& engine_;
    HostActivity* activity_ = nullptr;
    mutable NoHostActivity noHost_;
    std::vector<Registration> receivers_;
    mutable std::mutex queueLock_; // the host may answer from its own thread
    std::deque<HostMessage> queue_;
};

/// Registers a receiver of `component` with its engine's bridge (see HostBridge::RegisterReceiver).
void RegisterReceiver(Component& component, std::string method, HostBridge::Receiver receiver);

/// The host of the running engine, as static calls for the game.
struct Host {
    /// See HostBridge::Call.
    static void Call(const std::string& method, const std::vector<std::string>& args = {});
};

/// The engine's host bridge, made on first use on the main thread (the app
/// makes it when it sets its host, before the host may send).
HostBridge& HostOf(Engine& engine);
/// Borrows `host` for the engine's bridge (nullptr goes back to none); it must
/// outlive the engine's use of it.
void SetHostActivity(Engine& engine, HostActivity* host);

} // namespace ff
