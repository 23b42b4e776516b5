#include "match/Opponent.hpp"

#include "match/ControlPartida.hpp"
#include "rules/ComputerOpponent.hpp"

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

} // namespace ff
