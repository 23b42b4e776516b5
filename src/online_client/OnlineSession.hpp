#pragma once
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "online/Protocol.hpp"
#include "online/Room.hpp"
#include "platform/net/Connection.hpp"
#include "platform/scene/EngineExtension.hpp"

namespace ff {

class Engine;

/// The room as this device knows it, from the server's messages: what the
/// menu's waiting panel, the match and the driver read.
struct OnlineRoom {
    /// The six-letter room code; "" before a room was made or joined.
    std::string code;
    /// This device's seat, 0 (the creator) or 1; -1 without a room.
    int seat = -1;
    /// "" (no room), "wait" (nobody joined yet), "pick", "play" or "over".
    std::string phase;
    /// The seat to move while playing, -1 otherwise; "ask" or "fold" within the turn.
    int turn = -1;
    std::string step;
    /// This seat's secret card (1 to 24), 0 before the pick.
    int secret = 0;
    bool theyPicked = false;
    /// The other device is connected now (false from "away" until "back").
    bool theyHere = false;
    /// The seat the coin gave the first turn, -1 before the toss.
    int first = -1;
    /// Cards folded on this seat's board and on the other's.
    std::vector<int> mine;
    std::vector<int> theirs;
    /// The board both devices play on (the creator's design, 0 to 2) and the
    /// palette colours of this seat's side and of the friend's, as the server
    /// settled them; -1 until a state has said.
    int board = -1;
    int myColor = -1;
    int theirColor = -1;
    /// The questions asked so far, oldest first, by seat: from the last state
    /// and every answer since (at most online::kMaxLog).
    std::vector<online::Asked> log;
    /// Once over: the winning seat, why ("named", "wrong", "left"), the
    /// card the winner or loser named and the other's secret.
    int winner = -1;
    std::string reason;
    int named = 0;
    int theirSecret = 0;
    /// The code of the last error the server sent ("no-room", "full", …), "" when none.
    std::string error;
};

/// The game's side of an online match: one per engine, kept across scenes
/// (the menu makes or joins the room, the match plays it). It speaks the
/// server's protocol (docs/online.md) over one net::Connection: greets,
/// makes, joins or resumes a room, and keeps the room's code, seat and token
/// in the preference store, so that a reload or a lost link resumes the seat.
/// A lost link is opened again after 0.5 s, then 1, 2, 4 and at most 8 s
/// between tries, on the engine's real-time clock.
///
/// A link can also die without a word (a phone off its Wi-Fi, a router that
/// forgets the flow): after kPingAfterSeconds without a message from the
/// server the session sends a ping, and a link that brings nothing within
/// kReplySeconds of it (or of the greeting), or that is still connecting
/// after kConnectSeconds, is closed and counted as lost, so the same
/// reconnect and resume follow. Silence is measured on the engine's
/// real-time clock, so a long gap between frames (a window asleep) only
/// sends a ping; it never drops a link by itself.
///
/// Moves are sent as they are made; the room's state follows the server's
/// replies only (the server is the authority): a move sent is not a move made.
class OnlineSession final : public EngineExtension {
public:
    explicit OnlineSession(Engine& engine);
    ~OnlineSession() override;

    /// The server's WebSocket address ("ws://host:port/play"); "" (the
    /// default) makes every open fail as no network.
    void SetServer(std::string url) { server_ = std::move(url); }
    const std::string& server() const { return server_; }
    /// The page's address ("https://host/path"), from which a friend's link
    /// is made: `pageAddress + "#join=" + code`; "" outside a browser.
    void SetPageAddress(std::string address) { pageAddress_ = std::move(address); }
    const std::string& pageAddress() const { return pageAddress_; }
    /// The room code of the link the game was opened with ("" when none);
    /// the menu takes it once and joins that room.
    void SetLinkedCode(const std::string& code) { linkedCode_ = NormalCode(code); }
    std::string TakeLinkedCode() { return std::exchange(linkedCode_, std::string()); }

    /// Starts a new room (any room before is forgotten); the reply is the
    /// room's code, shown while the friend has not joined. The room is played
    /// on this device's stored board ("BOARD"), this side in its stored
    /// colour ("P1C").
    void Create();
    /// Joins the room `code` (letters in any case, blanks dropped), this
    /// side in its stored colour ("P1C"); the board is the room's.
    void Join(const std::string& code);
    /// Takes the stored seat again; false when none is stored.
    bool Resume();
    /// Gives the match up (the friend wins) and forgets the room; closes the link.
    void Leave();
    /// Forgets the room without a word to the server (a finished match).
    void Forget();
    /// True while a room is kept in the store, so that Resume has a seat to take.
    bool HasStoredSeat() const;

    /// The match's moves; false when the link is not open (nothing sent).
    bool Pick(int card);
    bool Ask(const std::string& questionKey);
    bool Fold(const std::vector<int>& cards);
    bool Name(int card);

    /// The link's state; kLost also while a link given up for its silence
    /// waits for the next try.
    net::ConnectionState connection() const { return dropped_ ? net::ConnectionState::kLost : connection_.state(); }
    /// The state as the driver prints it: "idle", "connecting", "open",
    /// "lost", or "ready" once the server has greeted this device back.
    std::string ConnectionWord() const;
    /// True once the server has welcomed this link.
    bool welcomed() const { return welcomed_; }
    const OnlineRoom& room() const { return room_; }
    /// Tries to open the link again since it was lost; 0 while it holds.
    int reconnectTries() const { return tries_; }
    /// Seconds before the next try to open the link, given `tries` failed ones.
    static double BackoffSeconds(int tries);

    /// Each message from the server, after the room has been updated from
    /// it: the match listens while it plays (one receiver; null: none).
    using Receiver = std::function<void(const online::Message&)>;
    void OnServerMessage(Receiver receiver) { onMessage_ = std::move(receiver); }

    /// The field `name` of the session for the driver ("connection", "code",
    /// "seat", "phase", "turn", "step", "secret", "theyPicked", "theyHere",
    /// "first", "mine", "theirs", "board", "myColor", "theirColor", "log"
    /// (the packed questions, comma-separated), "winner", "reason", "named",
    /// "theirSecret", "error", "tries"); false when there is no such field.
    bool Field(const std::string& name, std::string& value) const;

    /// Seconds without a message from the server before the session asks
    /// for one (a ping); seconds a ping or the greeting may wait for any
    /// reply; seconds a link may take to open. A dead link is given up at
    /// most kPingAfterSeconds + kReplySeconds after the server's last word.
    static constexpr double kPingAfterSeconds = 5.0;
    static constexpr double kReplySeconds = 7.0;
    static constexpr double kConnectSeconds = 12.0;

    /// The keep-alive and the reconnect timer, once a frame.
    void AfterStarts(Engine& engine) override;

    /// The session of `engine`, made on first use.
    static OnlineSession& Of(Engine& engine);

    /// The letters a room code is made of (no 0/O, no 1/I/L) and its length.
    static constexpr const char* kCodeLetters = "ABCDEFGHJKMNPQRSTUVWXYZ23456789";
    static constexpr int kCodeLength = 6;
    /// `text` as a room code: upper case, blanks dropped; "" unless it is
    /// kCodeLength letters of kCodeLetters.
    static std::string NormalCode(const std::string& text);

private:
    enum class Intent { kNone, kCreate, kJoin, kResume };
    void Open(Intent intent);
    void OnState(net::ConnectionState state);
    // The link went down while a room is wanted: the next try is scheduled.
    void Lost();
    // The ping and the silence rule, at real time `now` (seconds).
    void KeepAlive(double now);
    // Closes a link that stopped answering and counts it as lost.
    void GiveUp(const char* why);
    void OnLine(const std::string& text);
    void Apply(const online::Message& m);
    void Store();
    bool SendLine(const std::string& line);

    Engine& engine_;
    net::Connection connection_;
    std::string server_;
    std::string pageAddress_;
    std::string linkedCode_;
    Intent intent_ = Intent::kNone;
    std::string joinCode_;
    std::string token_;
    OnlineRoom room_;
    bool welcomed_ = false;
    int tries_ = 0;
    /// Real seconds (engine time) at which the next try opens the link; < 0: none due.
    double retryAt_ = -1.0;
    /// Real seconds at which the server was last heard from (or the link opened).
    double heardAt_ = 0.0;
    /// Real seconds at which the ping or greeting now awaiting a reply went out; < 0: none.
    double probeAt_ = -1.0;
    /// The link was closed for its silence and the next try has not opened yet.
    bool dropped_ = false;
    /// The card of the last pick sent, this seat's secret once the server confirms it.
    int picking_ = 0;
    Receiver onMessage_;
};

} // namespace ff
