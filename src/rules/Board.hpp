#pragma once

namespace ff {

/// Cards on each board: children "ficha1" to "ficha24" of its "fichas", card
/// k showing the same character on both boards.
inline constexpr int kCardCount = 24;

/// The folder under "chars/" holding the portraits that board design
/// `design` (the "BOARD" preference, 0 to 2) shows: "default" for 0, "1"
/// for 1, "2" for 2; any other number gets "default".
constexpr const char* PictureFolder(int design) { return design == 1 ? "1" : design == 2 ? "2" : "default"; }

} // namespace ff
