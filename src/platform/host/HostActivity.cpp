/*
 * Carries text calls from the game out to the host and text messages back in. A call runs at once
 * on the caller's thread, while a message waits in a queue until DeliverQueued takes it out and
 * matches it to the receivers that the named object's components registered. Only the queue is
 * guarded by the lock: the receiver list is read and changed without it, so registration and
 * delivery must stay on one thread.
 */
#include "platform/host/HostActivity.hpp"

#include <algorithm>
#include <utility>

#include "platform/scene/Component.hpp"
#include "platform/scene/Engine.hpp"

namespace ff {

bool IsRewardVideo(const std::string& method) { return method == "FreeCoinVideo" || method == "TipVideo"; }

void HostBridge::Call(const std::string& method, const std::vector<std::string>& args) noexcept {
    try {
        activity().Call(engine_, method, args);
    } catch (...) {
        // A host that fails shows nothing; the game goes on as if it had shown it.
    }
}

void HostBridge::Send(HostMessage message) {
    const std::lock_guard lock(queueLock_);
    queue_.push_back(std::move(message));
}

std::size_t HostBridge::pendingMessages() const {
    const std::lock_guard lock(queueLock_);
    return queue_.size();
}

void HostBridge::DeliverQueued() {
    // The count is fixed before the first delivery. With two messages queued and a receiver that
    // sends a third, the loop runs twice and the third stays queued.
    std::size_t count = pendingMessages();
    while (count-- > 0) {
        HostMessage message;
        {
            // Held only while one message is taken out. Receivers run unlocked because one that
            // calls Send would otherwise lock the same non-recursive mutex again.
            const std::lock_guard lock(queueLock_);
            if (queue_.empty()) return;
            message = std::move(queue_.front());
            queue_.pop_front();
        }
        Deliver(message);
    }
}

void HostBridge::Deliver(const HostMessage& message) {
    ForgetGoneReceivers();
    Object* target = engine_.Find(message.object);
    if (!target) {
        engine_.log().Write("host: dropped " + message.method + " for " + message.object + ": no such object");
        return;
    }
    // Collected first: a receiver may register others or destroy its object.
    std::vector<Receiver> chosen;
    // The object's component order decides who is called first, not the order of registration. Two
    // components registered for the same method both get the message.
    for (const auto& component : target->components())
        for (const Registration& r : receivers_)
            if (r.owner.get() == component.get() && r.method == message.method) chosen.push_back(r.receiver);
    if (chosen.empty()) {
        engine_.log().Write("host: dropped " + message.method + " for " + message.object + ": nothing receives it");
        return;
    }
    for (const Receiver& receiver : chosen) receiver(message.value);
}

void HostBridge::RegisterReceiver(Component& component, std::string method, Receiver receiver) {
    ForgetGoneReceivers();
    for (Registration& r : receivers_) {
        if (r.owner.get() == &component && r.method == method) {
            r.receiver = std::move(receiver);
            return;
        }
    }
    receivers_.push_back({Ref<Component>(&component), std::move(method), std::move(receiver)});
}

void HostBridge::ForgetGoneReceivers() {
    std::erase_if(receivers_, [](const Registration& r) { return !r.owner; });
}

void RegisterReceiver(Component& component, std::string method, HostBridge::Receiver receiver) {
    HostOf(component.engine()).RegisterReceiver(component, std::move(method), std::move(receiver));
}

void Host::Call(const std::string& method, const std::vector<std::string>& args) {
    HostOf(Engine::Current()).Call(method, args);
}

HostBridge& HostOf(Engine& engine) { return engine.Extension<HostBridge>(); }

void SetHostActivity(Engine& engine, HostActivity* host) { HostOf(engine).SetActivity(host); }

} // namespace ff
