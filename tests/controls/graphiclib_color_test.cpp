// Colour arithmetic of the tab control: HLS on the 0..240 scale, lightening, darkening, complement
// and the single-precision blend of the card shadow.
#include "controls/GraphicLib.Color.h"

#include <gtest/gtest.h>

using namespace kwo::GraphicLib;

namespace {

struct HlsCase {
    int r, g, b;
    int h, l, s;
};

} // namespace

TEST(GraphicLibColor, RgbToHlsMatchesAnIndependentConversion) {
    // Expected values from Python's colorsys scaled to 240 and rounded half to even.
    const HlsCase cases[] = {
        {0, 128, 255, 140, 120, 240}, {255, 255, 0, 40, 120, 240},  {128, 128, 128, 0, 120, 0},
        {10, 200, 30, 84, 99, 217},   {200, 100, 50, 13, 118, 144}, {51, 102, 153, 140, 96, 120},
        {255, 0, 0, 0, 120, 240},     {255, 255, 255, 0, 240, 0},   {0, 0, 0, 0, 0, 0},
        {255, 0, 255, 200, 120, 240}, // red wins the tie with blue
    };
    for (const auto& c : cases) {
        std::uint8_t h, l, s;
        RGBToHls(MakeRGB(c.r, c.g, c.b), h, l, s);
        EXPECT_EQ(h, c.h) << c.r << "," << c.g << "," << c.b;
        EXPECT_EQ(l, c.l) << c.r << "," << c.g << "," << c.b;
        EXPECT_EQ(s, c.s) << c.r << "," << c.g << "," << c.b;
    }
}

TEST(GraphicLibColor, HlsToRgbDividesTheHueBy239) {
    struct {
        int h, s, l;
        RGBValue rgb;
    } cases[] = {
        {160, 240, 120, MakeRGB(4, 0, 255)}, // not pure blue
        {0, 240, 120, MakeRGB(255, 0, 0)},    {80, 240, 120, MakeRGB(0, 255, 2)},
        {40, 240, 120, MakeRGB(254, 255, 0)}, {0, 0, 240, MakeRGB(255, 255, 255)},
        {100, 200, 0, MakeRGB(0, 0, 0)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HlsToRGB(c.h, c.s, c.l), c.rgb) << c.h << "," << c.s << "," << c.l;
}

TEST(GraphicLibColor, LightenDarkenAndComplementKeepHueAndSaturation) {
    EXPECT_EQ(LightenRGB(MakeRGB(255, 255, 255), 1), MakeRGB(255, 255, 255));
    EXPECT_EQ(LightenRGB(MakeRGB(255, 255, 255), 200), MakeRGB(255, 255, 255));
    EXPECT_EQ(DarkenRGB(MakeRGB(0, 0, 0), 30), MakeRGB(0, 0, 0));
    // Grey 128 has lightness 120; 30 darker is lightness 90, i.e. 95.625 -> 96.
    EXPECT_EQ(DarkenRGB(MakeRGB(128, 128, 128), 30), MakeRGB(96, 96, 96));
    EXPECT_EQ(LightenRGB(MakeRGB(128, 128, 128), 120), MakeRGB(255, 255, 255));
    // Magenta has hue 200: its complement is built from hue 80 at full saturation.
    EXPECT_EQ(ComplementRGB(MakeRGB(255, 0, 255), 140), HlsToRGB(80, 240, 140));
    // Pure red (hue 0) turns to hue 120.
    EXPECT_EQ(ComplementRGB(MakeRGB(255, 0, 0), 120), HlsToRGB(120, 240, 120));
}

TEST(GraphicLibColor, ColorsAreCloseByHueAndLightness) {
    EXPECT_TRUE(RGBsAreClose(MakeRGB(255, 0, 0), MakeRGB(200, 0, 0)));
    EXPECT_FALSE(RGBsAreClose(MakeRGB(255, 0, 0), MakeRGB(0, 0, 255)));
    EXPECT_FALSE(RGBsAreClose(MakeRGB(255, 255, 255), MakeRGB(0, 0, 0)));
}

TEST(GraphicLibColor, BlendWithBlackDarkensByTheAlphaFraction) {
    // x = 30/255 in single precision; each channel (1 - x) * B rounded half to even.
    EXPECT_EQ(BlendRGB(MakeRGB(0, 0, 0), MakeRGB(200, 100, 50), 30), MakeRGB(176, 88, 44));
    EXPECT_EQ(BlendRGB(MakeRGB(0, 0, 0), MakeRGB(255, 255, 255), 15), MakeRGB(240, 240, 240));
    EXPECT_EQ(BlendRGB(MakeRGB(10, 20, 30), MakeRGB(200, 100, 50), 255), MakeRGB(10, 20, 30));
    EXPECT_EQ(BlendRGB(MakeRGB(10, 20, 30), MakeRGB(200, 100, 50), 0), MakeRGB(200, 100, 50));
    // 128/255 of 255 and 127/255 of 0: 128.0 exactly.
    EXPECT_EQ(BlendRGB(MakeRGB(255, 0, 0), MakeRGB(0, 0, 0), 128), MakeRGB(128, 0, 0));
}

TEST(GraphicLibColor, RampStepsInFixedPoint) {
    ColorRamp ramp(MakeRGB(0, 0, 0), MakeRGB(255, 255, 255), 20);
    EXPECT_EQ(ramp.At(0), MakeRGB(0, 0, 0));
    // step = (255 << 16) div 20 = 835584; 19 steps = 242.25 -> 242.
    EXPECT_EQ(ramp.At(19), MakeRGB(242, 242, 242));
    ColorRamp down(MakeRGB(255, 0, 0), MakeRGB(0, 0, 0), 3);
    EXPECT_EQ(down.At(1), MakeRGB(170, 0, 0));
    EXPECT_EQ(MinimumBandLength(1, false), 1);
    EXPECT_EQ(MinimumBandLength(8, false), 8);
    EXPECT_EQ(MinimumBandLength(16, false), 16);
    EXPECT_EQ(MinimumBandLength(16, true), 17);
}
