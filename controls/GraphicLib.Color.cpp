/*
 * Converts colours between RGB bytes and hue, lightness and saturation on a 0 to 240 scale.
 * Darken, lighten, complement and closeness all go through RGBToHls, change or compare the HLS
 * values, and build any result with HlsToRGB. ColorRamp steps between two colours in 16.16 fixed
 * point, and BlendRGB mixes two colours by an alpha. Every channel written out is clamped to
 * 0..255.
 */
#include "controls/GraphicLib.Color.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace kwo::GraphicLib {

namespace {

// Halves go to the even neighbour, as the original's rounding did.
int RoundEven(double v) {
    // std::nearbyint follows the current floating-point rounding mode, so halves go to even only
    // while that mode is round-to-nearest.
    return static_cast<int>(std::nearbyint(v));
}

std::uint8_t ClampByte(int v) {
    return static_cast<std::uint8_t>(std::clamp(v, 0, 255));
}

} // namespace

void RGBToHls(RGBValue color, std::uint8_t& hue, std::uint8_t& lightness, std::uint8_t& saturation) {
    const double r = RedOf(color) / 255.0;
    const double g = GreenOf(color) / 255.0;
    const double b = BlueOf(color) / 255.0;
    const double mx = std::max({r, g, b});
    const double mn = std::min({r, g, b});
    const double l = (mx + mn) / 2.0;
    double h = 0.0;
    double s = 0.0;
    if (mx != mn) {
        const double d = mx - mn;
        s = l >= 0.5 ? d / (2.0 - mx - mn) : d / (mx + mn);
        if (r == mx)
            h = (g - b) / d;
        else if (g == mx)
            h = (b - r) / d + 2.0;
        else
            h = (r - g) / d + 4.0;
        // h is in sixths of the circle, so dividing by 6 gives -1/6..1; a negative value (red
        // highest and blue above green) wraps by adding 1.
        h /= 6.0;
        if (h < 0.0)
            h += 1.0;
    }
    // Pure red (255,0,0) gives l 0.5, s 1 and h 0, so the result is hue 0, lightness 120,
    // saturation 240.
    hue = ClampByte(RoundEven(h * 240.0));
    lightness = ClampByte(RoundEven(l * 240.0));
    saturation = ClampByte(RoundEven(s * 240.0));
}

RGBValue HlsToRGB(int hue, int saturation, int lightness) {
    const double L = lightness / 240.0;
    const double S = saturation / 240.0;
    const double H = hue / 239.0;
    const double m2 = L >= 0.5 ? L + S - L * S : L * (1.0 + S);
    // This happens only for lightness 0 or below, which gives black.
    if (m2 <= 0.0)
        return 0;
    const double m1 = 2.0 * L - m2;
    const double f = 6.0 * H;
    const int t = static_cast<int>(f);
    // m1 is the lowest channel and m2 the highest; rise and fall move between them across the
    // fraction of the sextant t.
    const double rise = m1 + (m2 - m1) * (f - t);
    const double fall = m2 - (m2 - m1) * (f - t);
    double r, g, b;
    switch (t) {
    case 1:
        r = fall, g = m2, b = m1;
        break;
    case 2:
        r = m1, g = m2, b = rise;
        break;
    case 3:
        r = m1, g = fall, b = m2;
        break;
    case 4:
        r = rise, g = m1, b = m2;
        break;
    case 5:
        r = m2, g = m1, b = fall;
        break;
    // Sextant 0 and any t outside 1..5 land here; hue 239 gives f = 6. HlsToRGB(0, 240, 120) gives
    // m2 1, m1 0 and so (255,0,0).
    default:
        r = m2, g = rise, b = m1;
        break;
    }
    return MakeRGB(ClampByte(RoundEven(r * 255.0)), ClampByte(RoundEven(g * 255.0)),
                   ClampByte(RoundEven(b * 255.0)));
}

RGBValue DarkenRGB(RGBValue color, std::uint8_t amount) {
    std::uint8_t h, l, s;
    RGBToHls(color, h, l, s);
    return HlsToRGB(h, s, std::max(static_cast<int>(l) - amount, 0));
}

RGBValue LightenRGB(RGBValue color, std::uint8_t amount) {
    std::uint8_t h, l, s;
    RGBToHls(color, h, l, s);
    return HlsToRGB(h, s, std::min(static_cast<int>(l) + amount, 240));
}

RGBValue ComplementRGB(RGBValue color, int lightness) {
    std::uint8_t h, l, s;
    RGBToHls(color, h, l, s);
    // Turns the hue half way round the 240-step circle, e.g. 30 becomes 150; saturation is forced
    // to 240.
    const int hue = h < 120 ? h + 120 : h - 120;
    return HlsToRGB(hue, 240, lightness);
}

bool RGBsAreClose(RGBValue a, RGBValue b) {
    std::uint8_t ha, la, sa, hb, lb, sb;
    RGBToHls(a, ha, la, sa);
    RGBToHls(b, hb, lb, sb);
    // Saturation is ignored, and the hue gap does not wrap, so hues 5 and 235 count as far apart.
    return std::abs(ha - hb) < 20 && std::abs(la - lb) < 60;
}

RGBValue BlendRGB(RGBValue a, RGBValue b, std::uint8_t alpha) {
    // Single precision on purpose: the card shadow's exact pixels depend on it.
    const float x = static_cast<float>(alpha) / 255.0f;
    // Alpha 255 gives channel a and alpha 0 gives channel b.
    auto mix = [x](int ca, int cb) {
        const float v = x * static_cast<float>(ca) + (1.0f - x) * static_cast<float>(cb);
        return ClampByte(static_cast<int>(std::nearbyintf(v)));
    };
    return MakeRGB(mix(RedOf(a), RedOf(b)), mix(GreenOf(a), GreenOf(b)), mix(BlueOf(a), BlueOf(b)));
}

// The count is at least 1, so the step division is never by zero.
ColorRamp::ColorRamp(RGBValue c1, RGBValue c2, int n) : count_(std::max(n, 1)) {
    const int a[3] = {RedOf(c1), GreenOf(c1), BlueOf(c1)};
    const int b[3] = {RedOf(c2), GreenOf(c2), BlueOf(c2)};
    for (int i = 0; i < 3; ++i) {
        start_[i] = static_cast<std::int64_t>(a[i]) << 16;
        // Integer division truncates toward zero, as the original's div did.
        step_[i] =
            ((static_cast<std::int64_t>(b[i]) << 16) - (static_cast<std::int64_t>(a[i]) << 16)) / count_;
    }
}

// Truncation can stop short of c2: from 0 to 100 in 3 steps, the step is 2184533, and At(3) is
// 6553599 >> 16 = 99.
RGBValue ColorRamp::At(int pos) const {
    int c[3];
    for (int i = 0; i < 3; ++i)
        c[i] = static_cast<int>((start_[i] + step_[i] * pos) >> 16);
    return MakeRGB(ClampByte(c[0]), ClampByte(c[1]), ClampByte(c[2]));
}

int MinimumBandLength(int bandSize, bool boxKind) {
    if (bandSize <= 0)
        return 1;
    if (bandSize <= 8)
        return bandSize;
    // For a band size of 16, this gives 256/16+1 = 17 for the box kind and 255/16+1 = 16
    // otherwise.
    return (boxKind ? 256 : 255) / bandSize + 1;
}

} // namespace kwo::GraphicLib
