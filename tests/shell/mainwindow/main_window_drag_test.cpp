// Dragging the main window by its title bar under Openbox, on an X server of the test's own, the
// pointer driven as a user's mouse drives it: the point grabbed stays under the pointer all the way
// (the window manager's move does not start from where the pointer had got to by then), and the
// window stays where the button was let go.
#include "shell/mainwindow/uMain.h"

#include "library/Session.h"
#include "tests/support/FakePointer.h"
#include "tests/support/FakeService.h"
#include "tests/support/RecordingDialogs.h"
#include "tests/support/SessionFixture.h"
#include "tests/support/gui/FormTestApp.h"
#include "tests/support/gui/PrivateScreen.h"
#include "tests/support/gui/ScreenTestSupport.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <chrono>

namespace kwo {
namespace {

// Before any widget: the main window on the private X server, managed by Openbox.
test::PrivateScreen* const gScreen = test::InstallPrivateScreen(test::TWindowManager::Openbox);

// How long the program and the window manager may take over a step on a busy machine.
constexpr std::chrono::seconds kBusy(20);

struct MainWindowDrag : test::WithFormApp, ::testing::Test {
    // The window's corner as the server keeps it.
    QPoint Corner(const QWidget& window) const {
        const auto state = gScreen->Server->WindowState(window.winId());
        return state ? QPoint(state->X, state->Y) : QPoint(-10000, -10000);
    }

    test::FakeService fake;
    test::ScopedSession session{{"[Resources]\n65053=" + fake.BaseUrl() + "\n"}};
    test::RecordingDialogs dialogs;
};

TEST_F(MainWindowDrag, ThePointGrabbedStaysUnderThePointer) {
    ASSERT_TRUE(gScreen->Server->Ok()) << "Xvfb did not start";
    ASSERT_TRUE(gScreen->Openbox && gScreen->Openbox->Ok()) << "Openbox did not start";
    test::FakePointer pointer(gScreen->Server->DisplayName());
    ASSERT_TRUE(pointer.Ok()) << "no XTEST on the private X server";

    TfMain main(TShellServices{});
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main, int(std::chrono::milliseconds(kBusy).count())));
    main.move(20, 20);
    const QPoint start(20, 20);
    ASSERT_TRUE(test::WaitUntil([&] { return Corner(main) == start; }, kBusy))
        << "the window is at " << Corner(main).x() << "," << Corner(main).y() << ", not where it was put";

    // A free spot of the title bar, left of the account buttons.
    const QPoint grab = start + QPoint(450, 10);
    pointer.MoveTo(grab.x(), grab.y());
    pointer.Press();
    ASSERT_TRUE(test::WaitUntil([] { return QApplication::mouseButtons() == Qt::LeftButton; }, kBusy));

    // The pointer goes on in steps; after each the window must stand where the point grabbed lies
    // under the pointer. The window manager takes the pointer once the program has handed it the
    // window: a step the program still saw is made again, a pixel further, until it has.
    const auto follows = [&](QPoint by) {
        for (int attempt = 0; attempt < 80; ++attempt) {
            const QPoint at = grab + by + QPoint(attempt % 2, 0);
            pointer.MoveTo(at.x(), at.y());
            if (test::WaitUntil([&] { return Corner(main) == start + (at - grab); },
                                std::chrono::milliseconds(250)))
                return true;
        }
        return false;
    };
    for (const QPoint& by : {QPoint(12, 6), QPoint(60, 30), QPoint(140, 70), QPoint(200, 100)})
        EXPECT_TRUE(follows(by)) << "dragged " << by.x() << "," << by.y() << ": the window's corner is at "
                                 << Corner(main).x() << "," << Corner(main).y();

    // Let go: the program hears of the button's release (the window manager had the pointer), and
    // takes in where the window was let go.
    const QPoint end = Corner(main);
    pointer.Release();
    EXPECT_TRUE(test::WaitUntil([] { return QApplication::mouseButtons() == Qt::NoButton; }, kBusy));
    EXPECT_TRUE(test::WaitUntil([&] { return main.frameGeometry().topLeft() == end; }, kBusy))
        << main.frameGeometry().x() << "," << main.frameGeometry().y();
}

} // namespace
} // namespace kwo
