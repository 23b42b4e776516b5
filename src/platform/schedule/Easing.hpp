#pragma once

namespace ff {

/// Maps a tween's linear progress t in [0, 1] to its eased progress; every
/// easing gives 0 at 0 and 1 at 1 (OutBack overshoots 1 on the way).
using Easing = double (*)(double t);

/// The standard easing curves.
namespace ease {

inline double Linear(double t) { return t; }
inline double InQuad(double t) { return t * t; }
inline double OutQuad(double t) { return t * (2.0 - t); }
inline double InOutQuad(double t) { return t < 0.5 ? 2.0 * t * t : 1.0 - 2.0 * (1.0 - t) * (1.0 - t); }
inline double InCubic(double t) { return t * t * t; }
inline double OutCubic(double t) {
    const double u = 1.0 - t;
    return 1.0 - u * u * u;
}
/// Runs about 10 % past the end and settles back on it.
inline double OutBack(double t) {
    constexpr double c1 = 1.70158;
    constexpr double c3 = c1 + 1.0;
    const double u = t - 1.0;
    return 1.0 + c3 * u * u * u + c1 * u * u;
}

} // namespace ease
} // namespace ff
