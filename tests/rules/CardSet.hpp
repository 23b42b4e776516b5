#pragma once
#include <deque>
#include <string>
#include <vector>

#include "rules/Carta.hpp"

namespace ff::testing {

/// A few hand-made character cards, outside any scene, in slots. Every card
/// starts with one plain look (short black hair, brown eyes, white skin, no
/// accessories) and a test changes only what its case is about.
class CardSet {
public:
    /// Appends a card named `nombre` in the next slot.
    Carta& Add(const std::string& nombre) {
        Carta& c = cards_.emplace_back();
        c.nombre = nombre;
        c.peloColor = "negro";
        c.peloLongitud = "corto";
        c.colorOjos = "marron";
        c.colorPiel = "blanco";
        slots.push_back(&c);
        return c;
    }
    /// Appends an empty slot (a board missing a card).
    void AddEmpty() { slots.push_back(nullptr); }

    /// The slots read-only, as a clue reads a board.
    std::vector<const Carta*> Board() const { return {slots.begin(), slots.end()}; }

    std::vector<Carta*> slots;

private:
    std::deque<Carta> cards_; // stable addresses for the slots
};

} // namespace ff::testing
