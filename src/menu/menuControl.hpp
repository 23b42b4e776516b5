#pragma once
#include "platform/scene/Component.hpp"

namespace ff {

/// The controller of the menu scene. At every start it brings the stored
/// progress up to date; its buttons choose the number of players and start a
/// match. (Colours, boards, languages, gifts and the rating prompt come with
/// the menu screens.)
class menuControl final : public Component {
    FF_COMPONENT(menuControl)
public:
    menuControl();

    int P1ColorIdx = 0;
    int P2ColorIdx = 1;
    int boardIdx = 0;
    /// Players of the next match.
    int nPlayers = 1;

    void Start() override;
    void SetGamePlayers(int players) { nPlayers = players; }
    /// Writes "PLAYERS" and loads the match scene.
    void initGame();
    /// The rating prompt, 2 s after a start that was not the very first.
    void RateDelayed() {}

    void Describe(FieldList& f) override;
};

} // namespace ff
