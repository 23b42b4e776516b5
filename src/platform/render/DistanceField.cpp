#include "platform/render/DistanceField.hpp"

#include <algorithm>
#include <cmath>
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

struct Field {
    int w, h;
    const std::vector<float>& a;
    const std::vector<float>& gx;
    const std::vector<float>& gy;
    std::vector<float> dist;
    std::vector<int> ox, oy; // offset from the pixel to its nearest edge pixel's, negated
};

// The distance from pixel `i` to the outline through the edge pixel
// (i's position minus (dx, dy)).
float Through(const Field& f, int i, int dx, int dy) {
    const int closest = i - dx - dy * f.w;
    const float a = std::clamp(f.a[static_cast<std::size_t>(closest)], 0.0f, 1.0f);
    if (a == 0.0f) return kFar;
    if (dx == 0 && dy == 0) return EdgeDistance(f.gx[static_cast<std::size_t>(closest)], f.gy[static_cast<std::size_t>(closest)], a);
    const float di = std::sqrt(static_cast<float>(dx * dx + dy * dy));
    return di + EdgeDistance(static_cast<float>(dx), static_cast<float>(dy), a);
}

// Takes the neighbour's nearest edge pixel when it is nearer than our own.
bool Try(Field& f, int i, int x, int y, int nx, int ny) {
    if (nx < 0 || ny < 0 || nx >= f.w || ny >= f.h) return false;
    const int n = ny * f.w + nx;
    const int dx = f.ox[static_cast<std::size_t>(n)] + (x - nx), dy = f.oy[static_cast<std::size_t>(n)] + (y - ny);
    const float d = Through(f, i, dx, dy);
    if (d >= f.dist[static_cast<std::size_t>(i)] - 1e-3f) return false;
    f.dist[static_cast<std::size_t>(i)] = d;
    f.ox[static_cast<std::size_t>(i)] = dx;
    f.oy[static_cast<std::size_t>(i)] = dy;
    return true;
}

// Distance from every pixel outside the shape `a` to its outline (0 or less
// inside): nearest edge pixels handed on by two sweeps over the bitmap,
// repeated while they improve anything.
std::vector<float> DistanceOutside(int w, int h, const std::vector<float>& a, const std::vector<float>& gx,
                                   const std::vector<float>& gy) {
    const std::size_t n = a.size();
    Field f{w, h, a, gx, gy, std::vector<float>(n), std::vector<int>(n, 0), std::vector<int>(n, 0)};
    for (std::size_t i = 0; i < n; ++i)
        f.dist[i] = a[i] <= 0.0f ? kFar : a[i] < 1.0f ? EdgeDistance(gx[i], gy[i], a[i]) : 0.0f;
    for (bool changed = true; changed;) {
        changed = false;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const int i = y * w + x;
                if (f.dist[static_cast<std::size_t>(i)] <= 0.0f) continue;
                changed |= Try(f, i, x, y, x - 1, y - 1) | Try(f, i, x, y, x, y - 1) | Try(f, i, x, y, x + 1, y - 1) |
                           Try(f, i, x, y, x - 1, y);
            }
            for (int x = w - 1; x >= 0; --x) {
                const int i = y * w + x;
                if (f.dist[static_cast<std::size_t>(i)] > 0.0f) changed |= Try(f, i, x, y, x + 1, y);
            }
        }
        for (int y = h - 1; y >= 0; --y) {
            for (int x = w - 1; x >= 0; --x) {
                const int i = y * w + x;
                if (f.dist[static_cast<std::size_t>(i)] <= 0.0f) continue;
                changed |= Try(f, i, x, y, x + 1, y + 1) | Try(f, i, x, y, x, y + 1) | Try(f, i, x, y, x - 1, y + 1) |
                           Try(f, i, x, y, x + 1, y);
            }
            for (int x = 0; x < w; ++x) {
                const int i = y * w + x;
                if (f.dist[static_cast<std::size_t>(i)] > 0.0f) changed |= Try(f, i, x, y, x - 1, y);
            }
        }
    }
    return std::move(f.dist);
}

} // namespace

std::vector<std::uint8_t> DistanceFieldFromCoverage(const std::uint8_t* coverage, int width, int height, float step) {
    std::vector<std::uint8_t> out;
    if (width <= 0 || height <= 0 || !coverage) return out;
    const std::size_t n = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    std::vector<float> a(n), inverse(n), gx(n, 0.0f), gy(n, 0.0f);
    for (std::size_t i = 0; i < n; ++i) {
        a[i] = static_cast<float>(coverage[i]) / 255.0f;
        inverse[i] = 1.0f - a[i];
    }
    // The outline's normal in each edge pixel: the coverage's gradient (Sobel).
    constexpr float kRoot2 = 1.41421356f;
    for (int y = 1; y + 1 < height; ++y)
        for (int x = 1; x + 1 < width; ++x) {
            const std::size_t k = static_cast<std::size_t>(y * width + x);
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
    const std::vector<float> outside = DistanceOutside(width, height, a, gx, gy);
    const std::vector<float> inside = DistanceOutside(width, height, inverse, gx, gy);
    out.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        const float d = std::max(outside[i], 0.0f) - std::max(inside[i], 0.0f);
        out[i] = static_cast<std::uint8_t>(std::lround(std::clamp(128.0f - d * step, 0.0f, 255.0f)));
    }
    return out;
}

} // namespace ff
