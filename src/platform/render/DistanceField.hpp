#pragma once
#include <cstdint>
#include <vector>

namespace ff {

/// Turns an anti-aliased coverage bitmap (`width` × `height` bytes, rows from
/// the top, 0 outside the shape, 255 inside, in between on its outline) into
/// a signed distance field of the same size: 128 on the outline, growing by
/// `step` per pixel inside and falling by it outside, clamped to 0–255. The
/// outline's place inside an edge pixel comes from its coverage and the
/// direction of the coverage's gradient; every pixel is handed its nearest
/// edge pixel by two sweeps. Distances are good to about a tenth of a pixel
/// on average, 0.4 at worst where the outline is drawn. The shape should
/// keep clear of the bitmap's border by the distance that matters (128 /
/// step pixels). Linear in the pixel count.
std::vector<std::uint8_t> DistanceFieldFromCoverage(const std::uint8_t* coverage, int width, int height, float step);

} // namespace ff
