/*
 * Draws the tab control's graphics with Qt. The colour functions resolve each TColor to a plain
 * RGB value, pass it to the Qt-free arithmetic and wrap the result back as a TColor. A gradient is
 * computed into an off-screen image: one shared ramp is banded into a colour per position, and
 * each kind maps every pixel to a position. The remaining functions paint the parent's background
 * and the arrow glyphs and answer the font and display tests, keeping no state between calls.
 */
#include "controls/GraphicLib.h"

#include "controls/vkGraphics.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPolygon>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <vector>

namespace kwo::GraphicLib {

namespace {

// ColorToRGB turns a system colour into its current RGB; the mask keeps only the three colour
// bytes, so the RGB arithmetic never sees a flag.
RGBValue ToRGB(TColor c) {
    return static_cast<RGBValue>(ColorToRGB(c).Value) & 0x00FFFFFFu;
}
TColor FromRGB(RGBValue v) {
    return TColor(static_cast<std::uint32_t>(v));
}
// RGBValue keeps red in the lowest byte, QRgb keeps blue there with an opaque alpha on top, so the
// channels are taken apart and rebuilt.
QRgb ToQRgb(RGBValue v) {
    return qRgb(RedOf(v), GreenOf(v), BlueOf(v));
}

// The colour of every ramp position after banding: a band keeps the colour it starts with and runs
// on while the colour stays the same, and at least for the minimum band length.
std::vector<QRgb> BandedRamp(RGBValue c1, RGBValue c2, int n, int bandSize, bool boxKind) {
    // A count below 1 becomes 1, so the ramp and the vector always have a position to fill.
    n = std::max(n, 1);
    const ColorRamp ramp(c1, c2, n);
    const int minLen = MinimumBandLength(bandSize, boxKind);
    std::vector<QRgb> out(static_cast<std::size_t>(n));
    int pos = 0;
    while (pos < n) {
        const RGBValue c = ramp.At(pos);
        int len = 1;
        // A band first takes minLen positions whatever their colours, then grows while the next
        // position keeps the starting colour; with minLen 3, ramp colours A A B B B C become A A A
        // B B B. The last band stops at n and may be shorter.
        while (pos + len < n && (len < minLen || ramp.At(pos + len) == c))
            ++len;
        for (int k = 0; k < len; ++k)
            out[static_cast<std::size_t>(pos + k)] = ToQRgb(c);
        pos += len;
    }
    return out;
}

// Format_RGB32 stores one QRgb per pixel, so a whole scan line is written as a QRgb array; rows
// outside the image are skipped.
void FillRows(QImage& img, int y0, int y1, QRgb c) {
    for (int y = std::max(y0, 0); y <= std::min(y1, img.height() - 1); ++y)
        std::fill_n(reinterpret_cast<QRgb*>(img.scanLine(y)), img.width(), c);
}

void FillColumns(QImage& img, int x0, int x1, QRgb c) {
    x0 = std::max(x0, 0);
    x1 = std::min(x1, img.width() - 1);
    for (int y = 0; y < img.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = x0; x <= x1; ++x)
            line[x] = c;
    }
}

void FillGradientImage(QImage& img, int kind, int band, RGBValue c1, RGBValue c2) {
    const int w = img.width(), h = img.height();
    switch (kind) {
    case 2: { // vertical: colour 1 at the bottom row
        const auto ramp = BandedRamp(c1, c2, h, band, false);
        // Ramp position 0 (colour 1) lands on row h-1 and the last position on row 0.
        for (int p = 0; p < h; ++p)
            FillRows(img, h - 1 - p, h - 1 - p, ramp[static_cast<std::size_t>(p)]);
        return;
    }
    case 5: { // horizontal: colour 1 at the right column
        const auto ramp = BandedRamp(c1, c2, w, band, false);
        for (int p = 0; p < w; ++p)
            FillColumns(img, w - 1 - p, w - 1 - p, ramp[static_cast<std::size_t>(p)]);
        return;
    }
    case 3: { // vertical, mirrored about the middle row
        // For h = 5, m = 2 and the ramp has 3 positions; rows 0..4 take positions 2, 1, 0, 1, 2,
        // so colour 1 is on the middle row and colour 2 on both edges.
        const int m = h / 2;
        const auto ramp = BandedRamp(c1, c2, m + 1, band, false);
        for (int y = 0; y < h; ++y)
            FillRows(img, y, y, ramp[static_cast<std::size_t>(std::min(std::abs(y - m), m))]);
        return;
    }
    case 6: { // horizontal, mirrored about the middle column
        const int m = w / 2;
        const auto ramp = BandedRamp(c1, c2, m + 1, band, false);
        for (int x = 0; x < w; ++x)
            FillColumns(img, x, x, ramp[static_cast<std::size_t>(std::min(std::abs(x - m), m))]);
        return;
    }
    case 0:
    case 1: { // diagonal bands across the rectangle
        if (c1 == c2) {
            img.fill(ToQRgb(c1));
            return;
        }
        // One ramp position per whole pixel of the diagonal's length, plus one.
        const int n = static_cast<int>(std::sqrt(double(w) * w + double(h) * h)) + 1;
        const auto ramp = BandedRamp(c1, c2, n, band, false);
        const double len = std::sqrt(double(w) * w + double(h) * h);
        for (int y = 0; y < h; ++y) {
            QRgb* line = reinterpret_cast<QRgb*>(img.scanLine(y));
            for (int x = 0; x < w; ++x) {
                const int xx = kind == 0 ? x : w - 1 - x;
                // proj is the pixel's distance along the direction (w, h) from the bottom-left
                // corner (bottom-right for kind 1, through xx); for w = 3, h = 4, len is 5, n is
                // 6, and pixel (2, 0) of kind 0 gets (6 + 12) / 5 = 3.6, position 3.
                const double proj = (double(xx) * w + double(h - 1 - y) * h) / std::max(len, 1.0);
                line[x] = ramp[static_cast<std::size_t>(std::clamp(int(proj), 0, n - 1))];
            }
        }
        return;
    }
    default: { // box kinds 4, 7, 8, 9: rings from the centre, drawn for one quarter and mirrored
        // Halves rounded up, so an odd middle row or column folds into the top-left quarter; rows
        // past qh are mirrored onto it.
        const int qw = (w + 1) / 2, qh = (h + 1) / 2;
        const int ix = (kind == 4 || kind == 9) ? w / 4 : 0;
        const int iy = (kind == 7 || kind == 9) ? h / 4 : 0;
        // ix and iy shorten the ramp; rings past n-1 are clamped to the last entry, so colour 2 is
        // reached before the edge. For w = h = 9, kind 8 gives n = 5, and kind 9 gives n = 3, with
        // rings 3 and 4 repeating ring 2.
        const int n = std::max(std::max(qw - 1 - ix, qh - 1 - iy), 0) + 1;
        if (c1 == c2) {
            img.fill(ToQRgb(c1));
            return;
        }
        const auto ramp = BandedRamp(c1, c2, n, band, true);
        for (int y = 0; y < h; ++y) {
            QRgb* line = reinterpret_cast<QRgb*>(img.scanLine(y));
            const int qy = y < qh ? y : h - 1 - y;
            for (int x = 0; x < w; ++x) {
                const int qx = x < qw ? x : w - 1 - x;
                // The ring is the larger of the distances to the centre column and row, so rings
                // are rectangles, 0 (colour 1) at the centre.
                const int p = std::max(qw - 1 - qx, qh - 1 - qy);
                line[x] = ramp[static_cast<std::size_t>(std::min(p, n - 1))];
            }
        }
        return;
    }
    }
}

} // namespace

void ColorToHls(TColor color, std::uint8_t& hue, std::uint8_t& lightness, std::uint8_t& saturation) {
    RGBToHls(ToRGB(color), hue, lightness, saturation);
}

TColor HlsToColor(int hue, int saturation, int lightness) {
    return FromRGB(HlsToRGB(hue, saturation, lightness));
}

std::uint8_t ColorHue(TColor color) {
    std::uint8_t h, l, s;
    ColorToHls(color, h, l, s);
    return h;
}

TColor DarkenColor(TColor color, std::uint8_t amount) {
    return FromRGB(DarkenRGB(ToRGB(color), amount));
}
TColor LightenColor(TColor color, std::uint8_t amount) {
    return FromRGB(LightenRGB(ToRGB(color), amount));
}

// For example -300 darkens by 255 and 40 lightens by 40.
TColor AdjustColor(TColor color, std::int32_t amount) {
    if (amount < 0)
        return DarkenColor(color, static_cast<std::uint8_t>(std::min(-amount, 255)));
    if (amount > 0)
        return LightenColor(color, static_cast<std::uint8_t>(std::min(amount, 255)));
    return color;
}

TColor ComplementColor(TColor color, int lightness) {
    return FromRGB(ComplementRGB(ToRGB(color), lightness));
}
bool ColorsAreClose(TColor a, TColor b) {
    return RGBsAreClose(ToRGB(a), ToRGB(b));
}
TColor BlendColors(TColor a, TColor b, std::uint8_t alpha) {
    return FromRGB(BlendRGB(ToRGB(a), ToRGB(b), alpha));
}

void DrawGradient(QPainter& canvas, const QRect& rect, int kind, int bandSize, TColor color1, TColor color2) {
    // abs gives a rect with negative width or height a picture of its size, drawn from its
    // top-left corner; an empty rect draws nothing.
    const int w = std::abs(rect.width()), h = std::abs(rect.height());
    if (w == 0 || h == 0)
        return;
    // One off-screen picture per call, copied in one step.
    QImage img(w, h, QImage::Format_RGB32);
    FillGradientImage(img, kind, bandSize, ToRGB(color1), ToRGB(color2));
    canvas.drawImage(rect.topLeft(), img);
}

void PaintParentBackground(QWidget* control, QPainter& canvas, bool invalidateParent) {
    QWidget* parent = control ? control->parentWidget() : nullptr;
    if (!parent)
        return;
    canvas.save();
    // For a control at (10, 20), the parent's point (10, 20) appears at the canvas's (0, 0).
    canvas.translate(-control->x(), -control->y());
    canvas.setClipRect(QRect(0, 0, parent->width(), parent->height()), Qt::IntersectClip);
    // Only the parent itself: its children (this control among them) must not draw here.
    parent->render(&canvas, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    canvas.restore();
    // Any parent but a top-level window gets update(), which schedules a repaint rather than
    // painting now.
    if (invalidateParent && !parent->isWindow())
        parent->update();
}

void DrawArrowGlyph(QPainter& canvas, const QRect& r, int style, bool enabled, bool pressed, int direction) {
    // An unknown direction returns before save(), so no painter state is left pushed.
    if (direction < adUp || direction > adRight)
        return;
    canvas.save();
    // Style 1 took its colour from the theme's drop-down glyph, which is black without themes.
    const TColor color = enabled ? clBlack : clBtnShadow;
    canvas.setPen(Qt::NoPen);
    canvas.setBrush(ToQColor(ColorToRGB(color)));
    canvas.setRenderHint(QPainter::Antialiasing, false);
    // Using height - 1 puts the centre on the upper of two middle rows: height 10 at top 0 gives
    // cy = 4.
    int cx = r.left() + r.width() / 2;
    int cy = r.top() + (r.height() - 1) / 2;
    if (enabled && pressed)
        ++cx, ++cy;
    QPolygon poly;
    if (style == 0) {
        switch (direction) {
        case adUp:
            poly << QPoint(cx, cy - 3) << QPoint(cx + 4, cy + 2) << QPoint(cx - 4, cy + 2);
            break;
        case adDown:
            poly << QPoint(cx, cy + 3) << QPoint(cx - 3, cy - 1) << QPoint(cx + 4, cy - 1);
            break;
        case adLeft:
            poly << QPoint(cx - 2, cy) << QPoint(cx + 2, cy - 4) << QPoint(cx + 2, cy + 4);
            break;
        case adRight:
            poly << QPoint(cx + 2, cy) << QPoint(cx - 2, cy - 4) << QPoint(cx - 2, cy + 4);
            break;
        }
    } else {
        // A head and a short shaft; no screen of the system uses this style.
        QTransform t;
        t.translate(cx, cy);
        // The arrow is built pointing up around the origin, then rotated clockwise on screen (Qt's
        // y axis points down) and moved to the centre: 90 turns the tip (0, -4) into (4, 0),
        // pointing right.
        t.rotate(direction == adUp ? 0 : direction == adDown ? 180 : direction == adLeft ? 270 : 90);
        poly << QPoint(0, -4) << QPoint(4, 0) << QPoint(1, 0) << QPoint(1, 4) << QPoint(-1, 4)
             << QPoint(-1, 0) << QPoint(-4, 0);
        poly = t.map(poly);
    }
    canvas.drawPolygon(poly);
    canvas.restore();
}

bool FontIsTrueType(const QFont& font) {
    // QFontInfo reports the family and style the font actually resolved to, so the test concerns
    // the font that would be drawn.
    const QFontInfo info(font);
    return QFontDatabase::isSmoothlyScalable(info.family(), info.styleName());
}

bool HasFullColorDisplay() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    // With no primary screen the answer is true; otherwise more than 8 bits per pixel counts as
    // full colour.
    return screen == nullptr || screen->depth() > 8;
}

void NotifyDesigner(QWidget*) {}

} // namespace kwo::GraphicLib
