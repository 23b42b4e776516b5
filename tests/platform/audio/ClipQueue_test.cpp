#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/audio/ClipQueue.hpp"

namespace ff {
namespace {

// Long enough for a loaded machine; a queue that works answers in microseconds.
constexpr double kPatience = 20.0; // seconds

// A clip that tells which name it was made for: one sample per character.
PcmClip ClipFor(const std::string& name) {
    return PcmClip{8000, 1, std::vector<std::int16_t>(name.size(), static_cast<std::int16_t>(name[0]))};
}

// Takes clips until `count` have come (or the patience runs out).
std::vector<std::pair<std::string, PcmClip>> TakeAll(ClipQueue& queue, std::size_t count) {
    std::vector<std::pair<std::string, PcmClip>> all;
    while (all.size() < count && queue.WaitReady(kPatience))
        for (auto& made : queue.TakeReady()) all.push_back(std::move(made));
    return all;
}

std::vector<std::string> NamesOf(const std::vector<std::pair<std::string, PcmClip>>& made) {
    std::vector<std::string> names;
    for (const auto& [name, clip] : made) names.push_back(name);
    return names;
}

// Holds the maker inside one clip until the test lets it go; shared with the
// maker, which may outlive the queue.
struct Gate {
    std::mutex mutex;
    std::condition_variable changed;
    std::string inside; // the clip being made while held
    bool open = false;
    bool left = false; // the held clip's making has returned

    void Hold(const std::string& name) {
        std::unique_lock lock(mutex);
        inside = name;
        changed.notify_all();
        changed.wait(lock, [this] { return open; });
    }
    void Left() {
        const std::lock_guard lock(mutex);
        left = true;
        changed.notify_all();
    }
    bool WaitInside(const std::string& name) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::duration<double>(kPatience), [&] { return inside == name; });
    }
    bool WaitLeft() {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::duration<double>(kPatience), [this] { return left; });
    }
    void Open() {
        const std::lock_guard lock(mutex);
        open = true;
        changed.notify_all();
    }
};

MadeClips HeldAt(const std::vector<std::string>& names, const std::string& held, const std::shared_ptr<Gate>& gate) {
    return {names, [gate, held](const std::string& name) {
                if (name == held) {
                    gate->Hold(name);
                    gate->Left();
                }
                return ClipFor(name);
            }};
}

TEST(ClipQueue, MakesNothingBeforeStartThenTheWantedFirstAndTheRestInOrder) {
    ClipQueue queue({{"click", "music", "coin", "win"}, ClipFor});
    EXPECT_TRUE(queue.Makes("music"));
    EXPECT_FALSE(queue.Makes("thunder"));

    queue.Want("win");
    queue.Want("music");
    queue.Want("win");     // asked twice: still once, in its first place
    queue.Want("thunder"); // not made here: nothing
    EXPECT_FALSE(queue.WaitReady(0.05));
    EXPECT_TRUE(queue.TakeReady().empty());

    queue.Start();
    queue.Start(); // once only: every clip still comes once
    const auto made = TakeAll(queue, 4);
    EXPECT_EQ(NamesOf(made), (std::vector<std::string>{"win", "music", "click", "coin"}));
    for (const auto& [name, clip] : made) {
        EXPECT_EQ(clip.samples.size(), name.size()) << name;
        EXPECT_EQ(clip.sampleRate, 8000) << name;
    }
    EXPECT_FALSE(queue.WaitReady(0.05));
}

TEST(ClipQueue, AClipAskedForWhileAnotherIsMadeJumpsTheRest) {
    const auto gate = std::make_shared<Gate>();
    ClipQueue queue(HeldAt({"music", "click", "coin", "win"}, "music", gate));
    queue.Start();
    ASSERT_TRUE(gate->WaitInside("music"));
    queue.Want("win");
    queue.Want("music"); // being made: no second copy
    gate->Open();
    EXPECT_EQ(NamesOf(TakeAll(queue, 4)), (std::vector<std::string>{"music", "win", "click", "coin"}));
}

TEST(ClipQueue, GoesWithoutWaitingForTheClipBeingMade) {
    const auto gate = std::make_shared<Gate>();
    {
        ClipQueue queue(HeldAt({"music", "click"}, "music", gate));
        queue.Start();
        ASSERT_TRUE(gate->WaitInside("music"));
    } // would hang here, were the queue to wait for the music
    gate->Open();
    EXPECT_TRUE(gate->WaitLeft());
}

} // namespace
} // namespace ff
