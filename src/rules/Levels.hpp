#pragma once

namespace ff {

/// How hard the computer plays, as the one-player set-up stores it ("LEVEL").
/// Every level waits 3 to 6 s before each move; they differ in what it asks
/// and when it names.
namespace levels {

enum class Level : int {
    /// Draws its questions at random and asks what it draws, even a question
    /// that no longer tells its candidates apart; names at one candidate left.
    kEasy = 0,
    /// Draws its questions at random among those that still split its
    /// candidates; names at one candidate left.
    kNormal = 1,
    /// Leaves its own card out, asks the question with the fewest further
    /// questions to expect, and names at random once the player's answers
    /// leave the player a single card.
    kExpert = 2,
};

inline constexpr int kLevelCount = 3;

/// The level stored as `value`: 0 easy, 1 normal, 2 expert; any other value
/// is normal.
constexpr Level FromStored(int value) {
    return value == 0 ? Level::kEasy : value == 2 ? Level::kExpert : Level::kNormal;
}

/// The number stored for `level` (0 to 2).
constexpr int Stored(Level level) { return static_cast<int>(level); }

/// English source text of the level's name: "Easy", "Normal" or "Expert".
constexpr const char* Name(Level level) {
    return level == Level::kEasy ? "Easy" : level == Level::kExpert ? "Expert" : "Normal";
}

} // namespace levels
} // namespace ff
