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

    FF_FIELD(int, P1ColorIdx) = 0;
    FF_FIELD(int, P2ColorIdx) = 1;
    FF_FIELD(int, boardIdx) = 0;
    /// Players of the next match.
    FF_FIELD(int, nPlayers) = 1;

    void Start() override;
    void SetGamePlayers(int players) { nPlayers = players; }
    /// Writes "PLAYERS" and loads the match scene.
    FF_METHOD(initGame);
    /// The rating prompt, 2 s after a start that was not the very first.
    FF_METHOD(RateDelayed) {}
};

} // namespace ff
