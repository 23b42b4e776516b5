#include "platform/render/DistanceField.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

namespace ff {

namespace {

constexpr float kFar = 1e6f;

// Distance from a pixel's centre to an outline crossing it, in pixels
// (positive when the centre is outside), from its coverage `a` and the
// outline's normal (gx, gy): a straight edge cuts the pixel square.
float EdgeDistance(float gx, float gy, float a) {
    if (gx == 0.0f || gy == 0.0f) return 0.5f - a;
    const float length = std::sqrt(gx * gx + gy * gy);
    gx = std::abs(gx / length);
    gy = std::abs(gy / length);
    if (gx < gy) std::swap(gx, gy);
    const float a1 = 0.5f * gy / gx;
    if (a < a1) return 0.5f * (gx + gy) - std::sqrt(2.0f * gx * gy * a);
    if (a < 1.0f - a1) return (0.5f - a) * gx;
    return -0.5f * (gx + gy) + std::sqrt(2.0f * gx * gy * (1.0f - a));
}

// Hands every pixel the offset to its nearest seed pixel (by centre), in two
// sweeps over the bitmap (eight-neighbour sequential propagation): `ox`, `oy`
// hold the offset from the seed to the pixel and `d2` its squared length,
// kNone where no seed is known.
constexpr std::int32_t kNone = INT32_MAX;

void Propagate(int w, int h, std::vector<std::int32_t>& ox, std::vector<std::int32_t>& oy, std::vector<std::int32_t>& d2) {
    std::int32_t* const px = ox.data();
    std::int32_t* const py = oy.data();
    std::int32_t* const pd = d2.data();
    const auto take = [px, py, pd](int i, int n, int dx, int dy) {
        if (pd[n] == kNone) return;
        const int x = px[n] + dx, y = py[n] + dy;
        const int d = x * x + y * y;
        if (d < pd[i]) {
            px[i] = x;
            py[i] = y;
            pd[i] = d;
        }
    };
    for (int y = 0; y < h; ++y) {
        const int row = y * w;
        for (int x = 0; x < w; ++x) {
            const int i = row + x;
            if (x > 0) take(i, i - 1, 1, 0);
            if (y > 0) {
                take(i, i - w, 0, 1);
                if (x > 0) take(i, i - w - 1, 1, 1);
                if (x + 1 < w) take(i, i - w + 1, -1, 1);
            }
        }
        for (int x = w - 2; x >= 0; --x) take(row + x, row + x + 1, -1, 0);
    }
    for (int y = h - 1; y >= 0; --y) {
        const int row = y * w;
        for (int x = w - 1; x >= 0; --x) {
            const int i = row + x;
            if (x + 1 < w) take(i, i + 1, -1, 0);
            if (y + 1 < h) {
                take(i, i + w, 0, -1);
                if (x + 1 < w) take(i, i + w + 1, -1, -1);
                if (x > 0) take(i, i + w - 1, 1, -1);
            }
        }
        for (int x = 1; x < w; ++x) take(row + x, row + x - 1, 1, 0);
    }
}

} // namespace

std::vector<std::uint8_t> DistanceFieldFromCoverage(const std::uint8_t* coverage, int width, int height, float step) {
    std::vector<std::uint8_t> out;
    if (width <= 0 || height <= 0 || !coverage) return out;
    const auto stride = static_cast<std::size_t>(width);
    const std::size_t n = stride * static_cast<std::size_t>(height);
    std::vector<float> a(n), gx(n, 0.0f), gy(n, 0.0f);
    for (std::size_t i = 0; i < n; ++i) {
        a[i] = static_cast<float>(coverage[i]) / 255.0f;
    }
    // The outline's normal in each edge pixel: the coverage's gradient (Sobel).
    constexpr float kRoot2 = 1.41421356f;
    for (int y = 1; y + 1 < height; ++y)
        for (int x = 1; x + 1 < width; ++x) {
            const std::size_t k = static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x);
            if (a[k] <= 0.0f || a[k] >= 1.0f) continue;
            const std::size_t w = static_cast<std::size_t>(width);
            const float dx = -a[k - w - 1] - kRoot2 * a[k - 1] - a[k + w - 1] + a[k - w + 1] + kRoot2 * a[k + 1] + a[k + w + 1];
            const float dy = -a[k - w - 1] - kRoot2 * a[k - w] - a[k - w + 1] + a[k + w - 1] + kRoot2 * a[k + w] + a[k + w + 1];
            const float length = std::sqrt(dx * dx + dy * dy);
            if (length > 0.0f) {
                gx[k] = dx / length;
                gy[k] = dy / length;
            }
        }
    // Seeds: the pixels the outline crosses, and those on either side of an
    // outline that runs along pixel borders (full beside empty).
    std::vector<std::int32_t> ox(n, 0), oy(n, 0), d2(n, kNone);
    // Where the outline lies from each seed's centre, along its normal.
    std::vector<float> across(n, 0.0f);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::size_t k = static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x);
            bool seed = a[k] > 0.0f && a[k] < 1.0f;
            // A full pixel beside an empty one (or the other way round).
            const float other = 1.0f - a[k];
            if (!seed && x > 0) seed = a[k - 1] == other;
            if (!seed && x + 1 < width) seed = a[k + 1] == other;
            if (!seed && y > 0) seed = a[k - static_cast<std::size_t>(width)] == other;
            if (!seed && y + 1 < height) seed = a[k + static_cast<std::size_t>(width)] == other;
            if (seed) {
                d2[k] = 0;
                across[k] = EdgeDistance(gx[k], gy[k], a[k]);
            }
        }
    Propagate(width, height, ox, oy, d2);
    out.resize(n);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x);
            float inward = a[i] >= 0.5f ? kFar : -kFar; // no outline at all: wholly in or out
            if (d2[i] != kNone) {
                // Distance to the outline through the seed at offset (dx, dy)
                // back from here: beyond its centre by what its coverage says,
                // seen from this side.
                const auto through = [&](int dx, int dy) {
                    const std::size_t e = static_cast<std::size_t>(y - dy) * stride + static_cast<std::size_t>(x - dx);
                    const float beyond = dx == 0 && dy == 0 ? across[e] : EdgeDistance(static_cast<float>(dx), static_cast<float>(dy), a[e]);
                    const float apart = std::sqrt(static_cast<float>(dx * dx + dy * dy));
                    return a[i] >= 0.5f && (dx != 0 || dy != 0) ? apart - beyond : -(apart + beyond);
                };
                inward = through(ox[i], oy[i]);
                // Next to the outline the seed nearest by centre need not be
                // the one whose outline is nearest: the neighbours' seeds are asked too.
                if (d2[i] <= 2)
                    for (int ny = std::max(0, y - 1); ny <= std::min(height - 1, y + 1); ++ny)
                        for (int nx = std::max(0, x - 1); nx <= std::min(width - 1, x + 1); ++nx) {
                            const std::size_t n = static_cast<std::size_t>(ny) * stride + static_cast<std::size_t>(nx);
                            if (d2[n] == kNone) continue;
                            const float other = through(ox[n] + (x - nx), oy[n] + (y - ny));
                            if (std::abs(other) < std::abs(inward)) inward = other;
                        }
            }
            out[i] = static_cast<std::uint8_t>(std::lround(std::clamp(128.0f + inward * step, 0.0f, 255.0f)));
        }
    return out;
}

} // namespace ff
