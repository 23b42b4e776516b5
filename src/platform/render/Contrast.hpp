#pragma once
#include "platform/math/Color.hpp"

namespace ff {

/// The relative luminance of `c` (sRGB channels, alpha ignored), 0 to 1.
double RelativeLuminance(const Color& c);

/// The contrast ratio between two opaque colours, 1 (none) to 21 (black on white).
double ContrastRatio(const Color& a, const Color& b);

/// `text` darkened towards black, its hue and alpha kept, just enough to reach
/// `ratio` against `background` (unchanged when it already does). Assumes a
/// light background, where black reaches any ratio up to the background's own.
Color DarkenToContrast(const Color& text, const Color& background, double ratio = 4.5);

} // namespace ff
