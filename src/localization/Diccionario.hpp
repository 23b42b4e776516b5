#pragma once
#include <string>

namespace ff {

/// The game's own texts, each looked up in the catalogue at the moment of the
/// call so that it follows the current language. Texts that depend on the
/// number of players read "PLAYERS" (1 is a one-player match).
struct Diccionario {
    /// The catalogue text of "Yes" when `TrueOrFalse` is exactly "true", else of "No".
    static std::string ObtenerTrueFalseTraducido(const std::string& TrueOrFalse);
    /// The log prefix of `player`'s questions: "You: " / "Opponent: " in a
    /// one-player match, else the looked-up "Player " + number + ": ".
    static std::string ObtenerTextoLogPorTurno(int player);
    /// The question text of a question type key; "" for an unknown key.
    static std::string ObtenerTextoPregunta(const std::string& QuestionType);
};

} // namespace ff
