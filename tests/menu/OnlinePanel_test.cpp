// The menu's online panel: the keypad types a code of the code's letters
// only up to its length, joins only a whole code, and a shared link opens
// the panel on the way into its room.
#include "menu/OnlinePanel.hpp"

#include <gtest/gtest.h>

#include <string>

#include "GameFixture.hpp"
#include "online_client/OnlineSession.hpp"
#include "platform/ui/Button.hpp"

namespace ff {
namespace {

class OnlinePanelTest : public ::testing::Test, protected testing::GameSession {
protected:
    OnlinePanel& Panel() { return *engine.FindPath("//panelOnline")->GetComponent<OnlinePanel>(); }
    bool JoinAllowed() { return engine.FindPath("//panelOnline/keypad/joinGame")->GetComponent<Button>()->interactable; }
    std::string Typed() { return engine.FindPath("//panelOnline/keypad/typed")->GetComponent<Label>()->text; }
};

TEST_F(OnlinePanelTest, TheKeypadTypesOneWholeCodeAtMost) {
    Start("menu");
    Panel().Open();
    Panel().ShowKeypad();
    Tick();
    EXPECT_EQ(Typed(), "______");
    EXPECT_FALSE(JoinAllowed());
    for (char letter : std::string("K7QX9MZZ")) Panel().Key(letter);
    Tick();
    EXPECT_EQ(Typed(), "K7QX9M") << "six letters, no more";
    EXPECT_TRUE(JoinAllowed());
    Panel().DeleteKey();
    Tick();
    EXPECT_EQ(Typed(), "K7QX9_");
    EXPECT_FALSE(JoinAllowed());
    Panel().JoinGame();
    EXPECT_EQ(OnlineSession::Of(engine).connection(), net::ConnectionState::kIdle) << "a part of a code joins nothing";
}

TEST_F(OnlinePanelTest, ASharedLinkOpensThePanelOnTheWayIntoItsRoom) {
    OnlineSession::Of(engine).SetLinkedCode("k7qx9m");
    Start("menu");
    Tick();
    EXPECT_TRUE(engine.FindPath("//panelOnline")->activeInHierarchy());
    EXPECT_EQ(Typed(), "K7QX9M");
    // No network in this run: the join is tried, and the panel says the link is down.
    EXPECT_EQ(OnlineSession::Of(engine).connection(), net::ConnectionState::kLost);
    EXPECT_EQ(engine.FindPath("//panelOnline/status")->GetComponent<Label>()->text, "Connection lost, reconnecting...");
    EXPECT_EQ(OnlineSession::Of(engine).TakeLinkedCode(), "") << "the link is taken once";
}

} // namespace
} // namespace ff
