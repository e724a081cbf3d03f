#pragma once
// Drawing helpers of the tab control: colour arithmetic on TColor (system colours resolved first),
// gradient fills, the parent's background under a see-through control, the scroller's arrow glyphs
// and the font and display tests. Free functions without state.
#include "controls/GraphicLib.Color.h"
#include "controls/vkColor.h"

#include <QRect>
#include <cstdint>

class QFont;
class QPainter;
class QWidget;

namespace kwo::GraphicLib {

void ColorToHls(TColor color, std::uint8_t& hue, std::uint8_t& lightness, std::uint8_t& saturation);
TColor HlsToColor(int hue, int saturation, int lightness);
std::uint8_t ColorHue(TColor color);
TColor DarkenColor(TColor color, std::uint8_t amount);
TColor LightenColor(TColor color, std::uint8_t amount);
// Negative darkens, positive lightens, 0 returns the colour itself (a system colour stays one).
TColor AdjustColor(TColor color, std::int32_t amount);
TColor ComplementColor(TColor color, int lightness);
bool ColorsAreClose(TColor a, TColor b);
TColor BlendColors(TColor a, TColor b, std::uint8_t alpha);

// Gradient kinds: 0, 1 diagonal; 2 vertical (colour 1 at the bottom); 3 vertical mirrored; 5
// horizontal (colour 1 at the right); 6 horizontal mirrored; 8 box; 4, 7, 9 box with the ramp ending
// a quarter of the width, height or both before the edge.
void DrawGradient(QPainter& canvas, const QRect& rect, int kind, int bandSize, TColor color1, TColor color2);

// Copies what the parent draws under `control` into `canvas`, whose origin is the control's.
void PaintParentBackground(QWidget* control, QPainter& canvas, bool invalidateParent);

enum TArrowDirection { adUp = 0, adDown = 1, adLeft = 2, adRight = 3 };
void DrawArrowGlyph(QPainter& canvas, const QRect& rect, int style, bool enabled, bool pressed,
                    int direction);

bool FontIsTrueType(const QFont& font);
bool HasFullColorDisplay();
// Tells a form designer the form changed; there is no designer in the running program.
void NotifyDesigner(QWidget* control);

} // namespace kwo::GraphicLib
