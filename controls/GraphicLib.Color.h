#pragma once
// Colour arithmetic of the tab control, on resolved RGB values (0x00BBGGRR, no system-colour flag).
// Kept free of Qt so the numbers can be checked without a display.
#include <cstdint>

namespace kwo::GraphicLib {

using RGBValue = std::uint32_t;

constexpr RGBValue MakeRGB(int r, int g, int b) {
    return static_cast<RGBValue>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int RedOf(RGBValue c) {
    return static_cast<int>(c & 0xFF);
}
constexpr int GreenOf(RGBValue c) {
    return static_cast<int>((c >> 8) & 0xFF);
}
constexpr int BlueOf(RGBValue c) {
    return static_cast<int>((c >> 16) & 0xFF);
}

// Hue, lightness and saturation on the 0..240 scale of the colour dialog.
void RGBToHls(RGBValue color, std::uint8_t& hue, std::uint8_t& lightness, std::uint8_t& saturation);
// The hue is divided by 239, not 240, so a hue of 160 is not pure blue; callers rely on that.
RGBValue HlsToRGB(int hue, int saturation, int lightness);

RGBValue DarkenRGB(RGBValue color, std::uint8_t amount);
RGBValue LightenRGB(RGBValue color, std::uint8_t amount);
RGBValue ComplementRGB(RGBValue color, int lightness);
bool RGBsAreClose(RGBValue a, RGBValue b);
RGBValue BlendRGB(RGBValue a, RGBValue b, std::uint8_t alpha);

// One step of the 16.16 fixed-point ramp that every gradient shares: the colour at position
// `pos` of a ramp of `n` positions from c1 to c2.
class ColorRamp {
public:
    ColorRamp(RGBValue c1, RGBValue c2, int n);
    RGBValue At(int pos) const;
    int Count() const { return count_; }

private:
    std::int64_t start_[3];
    std::int64_t step_[3];
    int count_;
};

// Minimum number of positions in one band of a gradient for a band size (box kinds use 256).
int MinimumBandLength(int bandSize, bool boxKind);

} // namespace kwo::GraphicLib
