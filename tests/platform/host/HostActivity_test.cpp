// The host bridge: calls that never fail, messages delivered between frames
// to registered receivers only.
#include "platform/host/HostActivity.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/host/ScriptHost.hpp"
#include "platform/scene/Component.hpp"
#include "platform/scene/Engine.hpp"

namespace ff {
namespace {

constexpr double kFrame = 1.0 / 60;

// Listens for "setEmail" and notes in which frame each value arrived and
// whether a frame was running then.
class Listener final : public Component {
    FF_COMPONENT(Listener)
public:
    std::vector<std::string> values;
    // Runs parallel to `values`: entry i tells whether an Update had run since the last Reset when
    // value i arrived.
    std::vector<bool> insideFrame;
    int updates = 0;
    void Awake() override {
        RegisterReceiver(*this, "setEmail", [this](const std::string& v) {
            values.push_back(v);
            insideFrame.push_back(updatedThisFrame_);
        });
    }
    void Update(double) override {
        ++updates;
        updatedThisFrame_ = true;
    }
    // The flag stays true from the first Update on, so a test must call this between frames before
    // it reads `insideFrame`.
    void Reset() { updatedThisFrame_ = false; }

private:
    bool updatedThisFrame_ = false;
};

class Throwing final : public HostActivity {
public:
    void Call(Engine&, const std::string&, const std::vector<std::string>&) override { throw std::runtime_error("no activity"); }
};

class HostBridgeTest : public ::testing::Test {
protected:
    HostBridgeTest() {
        engine.RegisterScene("a", [](Engine& e) { e.CreateObject("mail")->AddComponent<Listener>(); });
        engine.LoadScene("a");
        // One frame runs before each test body, so the listener is awake and its receiver
        // registered. It also leaves `updatedThisFrame_` true.
        engine.Tick(kFrame);
    }
    // Looks the object up afresh on each call and dereferences without a check, so it may be used
    // only while "mail" exists with its Listener.
    Listener& listener() { return *engine.Find("mail")->GetComponent<Listener>(); }
    Engine engine;
};

TEST_F(HostBridgeTest, AMessageArrivesAtTheStartOfTheNextFrameNeverInsideOne) {
    HostOf(engine).Send({"mail", "setEmail", "help"});
    EXPECT_TRUE(listener().values.empty()) << "nothing runs when the host sends";
    // Clears the flag that the fixture's own frame set. Without this, `insideFrame[0]` would be
    // true even for a message delivered before the updates.
    listener().Reset();
    engine.Tick(kFrame);
    ASSERT_EQ(listener().values, std::vector<std::string>{"help"});
    EXPECT_FALSE(listener().insideFrame[0]) << "delivered before the frame's updates";
    EXPECT_EQ(HostOf(engine).pendingMessages(), 0u);
}

TEST_F(HostBridgeTest, MessagesTheReceiversSendWaitForTheFrameAfter) {
    HostOf(engine).Send({"mail", "setEmail", "1"});
    engine.Tick(kFrame);
    // This receiver sends while messages are being delivered. "again" arrives in the second frame
    // and queues "2", so `values` still holds just "1" after that frame and gains "2" in the
    // third.
    RegisterReceiver(listener(), "again", [this](const std::string&) { HostOf(engine).Send({"mail", "setEmail", "2"}); });
    HostOf(engine).Send({"mail", "again", ""});
    engine.Tick(kFrame);
    EXPECT_EQ(listener().values, std::vector<std::string>{"1"});
    engine.Tick(kFrame);
    EXPECT_EQ(listener().values, (std::vector<std::string>{"1", "2"}));
}

TEST_F(HostBridgeTest, UnknownObjectsAndMethodsAreDroppedWithALogLine) {
    // Only registered names count: Update is a real method of Listener, yet no message can reach
    // it. "SETEMAIL" shows that names match by case. The log tells a missing object from a missing
    // receiver.
    const struct {
        HostMessage message;
        const char* log;
    } cases[] = {
        {{"nobody", "setEmail", "x"}, "host: dropped setEmail for nobody: no such object"},
        {{"mail", "Destroy", "x"}, "host: dropped Destroy for mail: nothing receives it"},
        {{"mail", "Update", "x"}, "host: dropped Update for mail: nothing receives it"},
        {{"mail", "SETEMAIL", "x"}, "host: dropped SETEMAIL for mail: nothing receives it"},
    };
    // The count below is this plus 4, one frame for each case, so a new case in the table must
    // raise that number too.
    const int updates = listener().updates;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.log);
        HostOf(engine).Send(c.message);
        engine.Tick(kFrame);
        EXPECT_TRUE(engine.log().Contains(c.log));
    }
    EXPECT_TRUE(listener().values.empty());
    EXPECT_EQ(listener().updates, updates + 4) << "only the frames' own updates ran";
    EXPECT_NE(engine.Find("mail"), nullptr);
}

TEST_F(HostBridgeTest, AReceiverEndsWithItsComponent) {
    engine.Destroy(engine.Find("mail"));
    engine.Tick(kFrame);
    // The new scene has an object of the same name but no Listener. The log must therefore say
    // "nothing receives it" rather than "no such object", which shows that the old registration
    // did not carry over by name.
    engine.RegisterScene("b", [](Engine& e) { e.CreateObject("mail"); });
    engine.LoadScene("b");
    HostOf(engine).Send({"mail", "setEmail", "x"});
    engine.Tick(kFrame);
    EXPECT_TRUE(engine.log().Contains("host: dropped setEmail for mail: nothing receives it"));
}

TEST_F(HostBridgeTest, CallsReachTheHostAndItsFailuresAreSwallowed) {
    HostOf(engine).Call("TipVideo"); // the quiet host: nothing at all
    Throwing throwing;
    SetHostActivity(engine, &throwing);
    EXPECT_NO_THROW(HostOf(engine).Call("FreeCoinVideo"));
    // This form takes no engine, yet it reaches the activity set above, as the recorded calls
    // below confirm.
    EXPECT_NO_THROW(Host::Call("SetEmail", {"mail", "setEmail", "-1"}));

    ScriptHost script;
    SetHostActivity(engine, &script);
    // The first two arguments of the call name the object and method that get the answer.
    // "support" thus comes back as a setEmail message to "mail" in the next frame, in place of the
    // "-1" passed along.
    script.SetAnswer("SetEmail", "support");
    Host::Call("SetEmail", {"mail", "setEmail", "-1"});
    Host::Call("SetPolicy", {"mail", "setPolicy", "-1"}); // no answer given: none sent
    ASSERT_EQ(script.calls().size(), 2u);
    EXPECT_EQ(script.calls()[0].args, (std::vector<std::string>{"mail", "setEmail", "-1"}));
    engine.Tick(kFrame);
    EXPECT_EQ(listener().values, std::vector<std::string>{"support"});
    // The engine belongs to the fixture and outlives this body, so it must let go of the local
    // `script` before that is destroyed.
    SetHostActivity(engine, nullptr);
}

} // namespace
} // namespace ff
