// The progress window as a window manager sees it, on an X server of the test's own: a single border
// and no border icons. Window managers put buttons on every frame they draw (some whatever the
// window asks), so the window asks for no frame and draws its own border; its caption band moves it.
#include "updater/uMain.h"
#include "updater/uUtils.h"

#include "tests/support/gui/FormTestApp.h"
#include "tests/support/gui/PrivateScreen.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <gtest/gtest.h>

namespace {

using namespace kwo;

// Before any widget: the window on the private X server.
test::PrivateScreen* const gScreen = test::InstallPrivateScreen();

struct ProgressWindowFrame : ::testing::Test, test::WithFormApp {
    void SetUp() override { ResetUpdaterGlobals(); }
};

TEST_F(ProgressWindowFrame, AsksForNoFrameAndDrawsItsOwnSingleBorder) {
    ASSERT_TRUE(gScreen->Server->Ok()) << "Xvfb did not start";
    TfMain form;
    // What the window manager reads (_MOTIF_WM_HINTS: flags, functions, decorations, ...): the
    // decorations are given, and none is asked for.
    const auto hints = gScreen->Server->WindowProperty(form.winId(), "_MOTIF_WM_HINTS");
    ASSERT_TRUE(hints && hints->size() >= 3) << "no window-manager hints";
    constexpr std::uint32_t kDecorationsGiven = 2;
    EXPECT_TRUE((*hints)[0] & kDecorationsGiven) << "flags " << (*hints)[0];
    EXPECT_EQ((*hints)[2], 0u) << "decorations asked for";
    EXPECT_TRUE(form.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("업데이트")); // for the task list

    // Its own border runs round the whole edge, one pixel wide, in one colour the inside has not.
    const QImage image = form.grab().toImage();
    const QRgb border = image.pixel(0, 0);
    for (const QPoint& at : {QPoint(400, 0), QPoint(799, 0), QPoint(0, 120), QPoint(799, 120), QPoint(0, 234),
                             QPoint(400, 234), QPoint(799, 234)})
        EXPECT_EQ(image.pixel(at), border) << at.x() << "," << at.y();
    EXPECT_NE(image.pixel(1, 120), border);
    EXPECT_NE(image.pixel(400, 233), border);
    // The caption stays where the title bar would be, inside the band that moves the window.
    EXPECT_LE(form.labTitle->geometry().bottom(), TfMain::kCaptionHeight);
}

// Only a drag that starts on the caption's band moves the window: never a click on it, however quick,
// nor a drag that starts below it.
TEST_F(ProgressWindowFrame, OnlyADragFromTheCaptionBandMovesTheWindow) {
    TfMain form;
    int moves = 0;
    form.StartMove = [&] { ++moves; };
    auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent e(type, QPointF(at), QPointF(form.mapToGlobal(at)), button, held, Qt::NoModifier);
        QApplication::sendEvent(&form, &e);
    };
    const QPoint away(QApplication::startDragDistance() + 1, 0);
    const struct {
        const char* what;
        QPoint press, release;
        int moves;
    } cases[] = {{"a click on the band", {300, 20}, {301, 20}, 0},
                 {"a drag from the band", {300, 20}, QPoint(300, 20) + away, 1},
                 {"a drag from below the band", {300, 60}, QPoint(300, 60) + away, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        moves = 0;
        send(QEvent::MouseButtonPress, c.press, Qt::LeftButton, Qt::LeftButton);
        send(QEvent::MouseMove, c.release, Qt::NoButton, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, c.release, Qt::LeftButton, Qt::NoButton);
        EXPECT_EQ(moves, c.moves);
    }
}

} // namespace
