#pragma once
// The kit's tests run in the one test application (tests/support/gui/FormTestApp.h); offscreen
// platform and pinned fonts come from the test's environment.
#include "tests/support/gui/FormTestApp.h"

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QWidget>

namespace kwo::test {

inline QApplication& KitApp() {
    return FormApp();
}

// The widget as it is drawn on screen, at one device pixel per logical pixel.
inline QImage Grab(QWidget& w) {
    return w.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

inline QRgb Px(const QImage& img, int x, int y) {
    return img.pixel(x, y) & 0xFFFFFF;
}

} // namespace kwo::test
