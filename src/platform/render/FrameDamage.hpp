#pragma once
#include <cstddef>

#include "platform/render/UiDrawList.hpp"

namespace ff {

/// The screen pixels `command` may touch, y down: its rectangle with the
/// anti-aliased edge and any blur around it, a glyph run's glyphs with room
/// for ascenders, descenders and their distance-field margin, all cut to its
/// clip. Empty (min == max) when it draws nothing.
Rect CommandBounds(const UiDrawCommand& command);

/// The part of the screen that differs between a frame of `before` and one of
/// `after`, in whole pixels, y down: empty when they are equal, the whole of
/// `after`'s screen when the lists cannot be matched command for command
/// (another screen size or another number of commands), otherwise the
/// smallest rectangle holding every changed command as it was and as it is.
/// Redrawing only this rectangle over a kept copy of `before` gives `after`.
Rect DamagedArea(const UiDrawList& before, const UiDrawList& after);

/// The index of the first command of `after` that differs from its match in
/// `before` (what lies under it is the same in both frames): the number of
/// commands when none does, 0 when the lists cannot be matched command for
/// command (as DamagedArea says).
std::size_t FirstChangedCommand(const UiDrawList& before, const UiDrawList& after);

} // namespace ff
