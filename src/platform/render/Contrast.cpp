#include "platform/render/Contrast.hpp"

#include <algorithm>
#include <cmath>

namespace ff {

namespace {
double Linear(float channel) {
    const double c = std::clamp(static_cast<double>(channel), 0.0, 1.0);
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

Color Scaled(const Color& c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }
} // namespace

double RelativeLuminance(const Color& c) { return 0.2126 * Linear(c.r) + 0.7152 * Linear(c.g) + 0.0722 * Linear(c.b); }

double ContrastRatio(const Color& a, const Color& b) {
    const double la = RelativeLuminance(a);
    const double lb = RelativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

Color DarkenToContrast(const Color& text, const Color& background, double ratio) {
    if (ContrastRatio(text, background) >= ratio) return text;
    // Scaling every channel by one factor keeps the hue; the contrast grows
    // as the factor falls, so halve the interval to the largest factor that
    // still reaches the ratio.
    float lo = 0.0f;
    float hi = 1.0f;
    for (int step = 0; step < 24; ++step) {
        const float mid = (lo + hi) / 2;
        if (ContrastRatio(Scaled(text, mid), background) >= ratio) lo = mid;
        else hi = mid;
    }
    return Scaled(text, lo);
}

} // namespace ff
