#pragma once
// One QApplication for a test program of the kit, created on first use (offscreen platform and
// pinned fonts come from the test's environment).
#include <QApplication>
#include <QColor>
#include <QImage>
#include <QWidget>

namespace kwo::test {

inline QApplication& KitApp() {
    static int argc = 1;
    static char name[] = "kit_test";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

// The widget as it is drawn on screen, at one device pixel per logical pixel.
inline QImage Grab(QWidget& w) {
    return w.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

inline QRgb Px(const QImage& img, int x, int y) {
    return img.pixel(x, y) & 0xFFFFFF;
}

} // namespace kwo::test
