#pragma once
// How readable text drawn on a grab is: the contrast of its darkest ink against its background, and
// how many pixel rows the ink spans (a caption shrunk to fit a small picture spans few); and where
// the ink on a light background lies.
#include <QColor>
#include <QImage>
#include <QRect>

#include <algorithm>
#include <cmath>
#include <map>

namespace kwo::test {

// WCAG relative luminance of an sRGB colour.
inline double Luminance(QRgb c) {
    const auto channel = [](int v) {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(c)) + 0.7152 * channel(qGreen(c)) + 0.0722 * channel(qBlue(c));
}

// WCAG contrast of two colours (1 to 21).
inline double Contrast(QRgb a, QRgb b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The most common colour of `area`: what text is drawn on.
inline QRgb Background(const QImage& area) {
    std::map<QRgb, int> counts;
    for (int y = 0; y < area.height(); ++y)
        for (int x = 0; x < area.width(); ++x)
            ++counts[area.pixel(x, y)];
    QRgb background = counts.begin()->first;
    for (const auto& [c, n] : counts)
        if (n > counts[background])
            background = c;
    return background;
}

// WCAG contrast of the darkest pixel of `area` against its most common one (the background).
inline double TextContrast(const QImage& area) {
    QRgb darkest = qRgb(255, 255, 255);
    for (int y = 0; y < area.height(); ++y)
        for (int x = 0; x < area.width(); ++x)
            if (qGray(area.pixel(x, y)) < qGray(darkest))
                darkest = area.pixel(x, y);
    return Contrast(Background(area), darkest);
}

// The rows from the first to the last that hold ink: pixels that stand out from the background by
// at least a third of the darkest pixel's contrast (the faint edges of smoothed glyphs left out).
inline int InkHeight(const QImage& area) {
    const QRgb background = Background(area);
    const double strongest = TextContrast(area);
    const double threshold = 1.0 + (strongest - 1.0) / 3.0;
    int first = -1, last = -1;
    for (int y = 0; y < area.height(); ++y)
        for (int x = 0; x < area.width(); ++x)
            if (Contrast(area.pixel(x, y), background) >= threshold) {
                if (first < 0)
                    first = y;
                last = y;
                break;
            }
    return first < 0 ? 0 : last - first + 1;
}

// The bounds of the ink in `area` of `image` (clipped to the image): pixels darker than the light
// backgrounds text and pictures are drawn on. An empty rectangle when there is none.
inline QRect InkBounds(const QImage& image, const QRect& area) {
    QRect ink;
    const QRect clipped = area & image.rect();
    for (int y = clipped.top(); y <= clipped.bottom(); ++y)
        for (int x = clipped.left(); x <= clipped.right(); ++x)
            if (qGray(image.pixel(x, y)) < 230)
                ink |= QRect(x, y, 1, 1);
    return ink;
}

} // namespace kwo::test
