#pragma once
#include <span>
#include <string>
#include <vector>

#include "rules/Levels.hpp"

namespace ff {

class ControlPartida;
class OnlineSession;
namespace online {
struct Message;
}
class Random;
struct Carta;

/// The other side of a match (side 2), as the match controller reaches it:
/// today the computer and a second player on the same device; computers of
/// other levels and a player on another device are further kinds.
///
/// The controller asks it at the two moments a turn changes hands, and the
/// opponent moves the match on through the controller's own operations
/// (asking, answering, ruling out and naming keep one set of rules, whoever
/// plays), with the timing of its kind: the computer thinks 3 to 6 s, a
/// second player takes the device through the hand-over.
class Opponent {
public:
    virtual ~Opponent() = default;

    /// True when a person plays this side by taps on this device: the
    /// screen's controls are theirs on its turns.
    virtual bool PlaysOnThisDevice() const = 0;

    /// The match opens with this side to move: `match.turnoDe` is already 2
    /// and the game has just started ("Game start!").
    virtual void OpeningTurn(ControlPartida& match) = 0;

    /// The side that had the turn has ruled its cards out: the turn passes
    /// to the other side. The opponent decides how (at once, or when the
    /// device has changed hands) and what follows.
    virtual void TurnPasses(ControlPartida& match) = 0;
};

/// The computer: it owns its choice of question at its level, with the
/// match's random numbers; the controller's computer turn (IniciarTurnoCPU)
/// asks it.
class CpuOpponent : public Opponent {
public:
    bool PlaysOnThisDevice() const override { return false; }
    void OpeningTurn(ControlPartida& match) override;
    void TurnPasses(ControlPartida& match) override;

    /// How it plays; normal until the match sets the stored level.
    levels::Level level() const { return level_; }
    void SetLevel(levels::Level level) { level_ = level; }

    /// The question the computer asks this turn, as an index into `types`
    /// (entries it blanks on the way are used up), or -1 to name a
    /// candidate now. `cards` are its candidates (see computer_opponent);
    /// `playerCardsLeft` the cards the player's answers leave the player
    /// (only the expert reads it; 0 when unknown).
    int ChooseQuestion(std::vector<std::string>& types, std::span<Carta* const> cards, int candidatesLeft,
                       Random& random, int playerCardsLeft = 0);

private:
    levels::Level level_ = levels::Level::kNormal;
};

/// A second player passing the device: the turn changes hands through the
/// screen's hand-over, and both sides play by taps.
class PassAndPlayOpponent : public Opponent {
public:
    bool PlaysOnThisDevice() const override { return true; }
    void OpeningTurn(ControlPartida&) override {}
    void TurnPasses(ControlPartida& match) override;
};

/// A friend on another device, through the game server: the server holds
/// both secrets and answers every question, so this side never knows the
/// friend's character before the end. Their questions, folds, the coin and
/// the end arrive as the server's messages and move the match on through the
/// controller; this device's moves go to the server, and count only once the
/// server has made them.
class RemoteOpponent : public Opponent {
public:
    bool PlaysOnThisDevice() const override { return false; }
    /// The friend's first question comes from the server by itself.
    void OpeningTurn(ControlPartida&) override {}
    /// Sends the cards down on this device's board, and the turn passes to
    /// the friend at once; the folds are sent again after a lost link until
    /// the server says it has them ("folded").
    void TurnPasses(ControlPartida& match) override;

    /// Plays `match` through `session` until Detach (the match's end of life).
    void Attach(ControlPartida& match, OnlineSession& session);
    void Detach();
    OnlineSession* session() const { return session_; }

    /// At the end of the camera's travel to the table: true when the room is
    /// past this side's pick (the scene was loaded again mid-match), and the
    /// table has been set as the server says instead of opening the choice,
    /// the log of questions included.
    bool Restore(ControlPartida& match);

    /// This side's secret, card `card`: sent now, and again after a lost
    /// link until the server has it.
    void Pick(int card);

private:
    void OnMessage(const online::Message& m);
    /// The match's log made again from the questions the server has kept.
    void RebuildLog(ControlPartida& match) const;
    /// The moves sent and not yet made by the server (0, empty: none).
    int pendingPick_ = 0;
    std::vector<int> pendingFold_;
    bool folding_ = false;
    ControlPartida* match_ = nullptr;
    OnlineSession* session_ = nullptr;
};

} // namespace ff
