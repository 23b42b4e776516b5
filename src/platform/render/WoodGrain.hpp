#pragma once
#include <cstdint>
#include <vector>

namespace ff {

/// The wood grain of the table and the boards, made once at load so that the
/// lit pass reads it from a texture instead of working out noise per pixel.
///
/// The field is two octaves of value noise in "grain space" (q.x along the
/// streaks, q.y across them), 0.65 of a coarse one (0.7 cells a unit along,
/// 11 across) and 0.35 of a fine one (2.1 along, 37 across). Its lattice
/// repeats every kGrainPeriodAlong units along and every unit across, so the
/// texture tiles with GL_REPEAT at u = q.x / kGrainPeriodAlong, v = q.y.
struct WoodGrain {
    /// Units of grain space along the streaks that one texture width covers.
    static constexpr float kGrainPeriodAlong = 10.0f;
    /// Texels along the streaks and across them: about 12 a fine noise cell
    /// each way, so that linear filtering follows the noise's smooth cells.
    static constexpr int kWidth = 256;
    static constexpr int kHeight = 512;

    /// The grain at a point of grain space, in [0, 1].
    static float At(float alongUnits, float acrossUnits);
    /// kWidth × kHeight texels, rows across the streaks (v) from 0, the grain
    /// at each texel's centre scaled to 0–255.
    static std::vector<std::uint8_t> Bake();
};

} // namespace ff
