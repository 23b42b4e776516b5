#include "match/Opponent.hpp"

#include "match/ControlPartida.hpp"
#include "online/Protocol.hpp"
#include "online_client/OnlineSession.hpp"
#include "rules/ComputerOpponent.hpp"
#include "rules/QuestionTypes.hpp"

namespace ff {

void CpuOpponent::OpeningTurn(ControlPartida& match) { match.StartCoroutine(match.IniciarTurnoCPU()); }

void CpuOpponent::TurnPasses(ControlPartida& match) {
    // The player has ruled out: the computer's turn begins at once.
    match.CambiarTurnoJugador();
    match.StartCoroutine(match.IniciarTurnoCPU());
}

int CpuOpponent::ChooseQuestion(std::vector<std::string>& types, std::span<Carta* const> cards, int candidatesLeft,
                                Random& random, int playerCardsLeft) {
    return computer_opponent::ChooseQuestion(level_, types, cards, candidatesLeft, playerCardsLeft, random);
}

void PassAndPlayOpponent::TurnPasses(ControlPartida& match) {
    // The turn changes at the hand-over's tap, once the device has changed hands.
    if (PantallaPartida* screen = match.Pantalla()) screen->EntregarDispositivo();
}

void RemoteOpponent::Attach(ControlPartida& match, OnlineSession& session) {
    match_ = &match;
    session_ = &session;
    session.OnServerMessage([this](const online::Message& m) { OnMessage(m); });
}

void RemoteOpponent::Detach() {
    if (session_) session_->OnServerMessage(nullptr);
    session_ = nullptr;
    match_ = nullptr;
}

void RemoteOpponent::TurnPasses(ControlPartida& match) {
    // Every card down on this side's board: the server keeps the union, so
    // a card sent twice does no harm.
    std::vector<int> down;
    for (std::size_t k = 0; k < match.allCharsPlayer.size(); ++k)
        if (match.allCharsPlayer[k] && match.allCharsPlayer[k]->descartadaPorPlayer) down.push_back(static_cast<int>(k) + 1);
    pendingFold_ = down;
    folding_ = true;
    if (session_) session_->Fold(down);
    // The turn leaves this side now, as against the computer: its controls
    // must not stay lit for the round trip to the server, or a tap on Ask in
    // that moment would open questions the friend's turn then refuses.
    if (match.turnoDe == 1) match.CambiarTurnoJugador();
}

bool RemoteOpponent::Restore(ControlPartida& match) {
    if (!session_) return false;
    const OnlineRoom& room = session_->room();
    if (room.secret < 1 || (room.phase != "pick" && room.phase != "play")) return false;
    PantallaPartida* screen = match.Pantalla();
    if (screen) screen->RetomarPartida(room.secret, room.mine);
    if (room.phase == "play") {
        const bool ours = room.turn == room.seat;
        RebuildLog(match);
        match.MonedaRemota(ours ? 1 : 2);
        match.PliegueRival(room.theirs, false);
    }
    return true;
}

void RemoteOpponent::RebuildLog(ControlPartida& match) const {
    const OnlineRoom& room = session_->room();
    std::vector<ControlPartida::PreguntaHecha> asked;
    asked.reserve(room.log.size());
    for (const online::Asked& a : room.log)
        asked.push_back({a.seat == room.seat ? 1 : 2,
                         std::string(question_types::kKeys[static_cast<std::size_t>(a.question)]), a.yes});
    match.RehacerLog(asked);
}

void RemoteOpponent::Pick(int card) {
    pendingPick_ = card;
    if (session_) session_->Pick(card);
}

void RemoteOpponent::OnMessage(const online::Message& m) {
    if (!match_ || !session_) return;
    ControlPartida& match = *match_;
    const OnlineRoom& room = session_->room();
    const std::int64_t* seat = m.Int("seat");
    const bool mine = seat && *seat == room.seat;
    if (m.type == "toss") {
        match.MonedaRemota(room.first == room.seat ? 1 : 2);
    } else if (m.type == "picked") {
        if (mine) pendingPick_ = 0;
    } else if (m.type == "repick") {
        pendingPick_ = 0;
        match.ElegirOtraVez();
    } else if (m.type == "answer") {
        const std::string* q = m.String("q");
        const online::Value* yes = m.Find("yes");
        const bool si = yes && std::holds_alternative<bool>(*yes) && std::get<bool>(*yes);
        if (!q) return;
        if (mine) {
            if (PantallaPartida* screen = match.Pantalla()) screen->RespuestaPropia(si);
        } else {
            match.PreguntaRival(*q, si);
        }
    } else if (m.type == "folded") {
        if (!mine) {
            match.PliegueRival(room.theirs, true);
        } else {
            // This side's folds are made; the friend's turn began when they were sent.
            folding_ = false;
            if (match.turnoDe == 1) match.CambiarTurnoJugador();
        }
    } else if (m.type == "end" || m.type == "left" || (m.type == "state" && room.phase == "over")) {
        // The end, as it happens or as the server resends it after a lost link.
        match.FinRemoto(room.winner == room.seat, room.reason, room.theirSecret);
    } else if (m.type == "state" && room.phase == "pick") {
        // Back after a lost link: a pick the server never got goes again.
        if (room.secret == 0 && pendingPick_ != 0) session_->Pick(pendingPick_);
    } else if (m.type == "state" && room.phase == "play") {
        // Back after a lost link: the friend may have moved meanwhile, and
        // this side's folds may never have reached the server.
        const bool ours = room.turn == room.seat;
        // A question answered while the link was down is in the server's log alone.
        RebuildLog(match);
        if (match.turnoDe == 0) {
            // The coin fell while the link was down: the turn it gave is the one to play.
            match.MonedaRemota(ours ? 1 : 2);
            return;
        }
        if (ours && room.step == "fold" && folding_) {
            session_->Fold(pendingFold_);
        } else if (folding_) {
            // The server has this side's folds: its echo was lost with the link.
            folding_ = false;
        }
        const bool ourTurn = ours && !folding_;
        match.PliegueRival(room.theirs, ourTurn);
        if (!ourTurn && match.turnoDe == 1) match.CambiarTurnoJugador();
    }
}

} // namespace ff
