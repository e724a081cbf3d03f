// The keyboard after a message box, on an X server of the test's own without a window manager, where
// nobody but the program hands it back once the box has gone: the entry box that had it before the
// message has it again, focus frame and all.
#include "tests/support/gui/FormTestApp.h"
#include "tests/support/gui/PrivateScreen.h"
#include "tests/support/gui/ScreenTestSupport.h"

#include "controls/vkFormBuilders.h"
#include "dialogs/uMessage.h"
#include "library/IMessageDialogs.h"

#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

#include <chrono>

namespace kwo {
namespace {

// Before any widget: the windows go to the private X server, which has no window manager.
test::PrivateScreen* const gScreen = test::InstallPrivateScreen(test::TWindowManager::None);

// The colour of the box's left frame line, halfway down.
QColor FrameColour(QLineEdit* box) {
    return box->grab().toImage().pixelColor(0, box->height() / 2);
}

bool HasTheKeyboard(QWidget* window) {
    return QGuiApplication::focusWindow() == window->windowHandle() &&
           gScreen->Server->InputFocus() == std::uint32_t(window->winId());
}

TEST(MessageFocus, TheBoxThatHadTheKeyboardHasItAgainWithItsFrame) {
    ASSERT_TRUE(gScreen->Server->Ok()) << "Xvfb did not start";
    test::FormApp();
    TvkForm form;
    form.setGeometry(40, 40, 400, 200);
    QLineEdit* box = MakeLineEdit(&form, QStringLiteral("edtBox"), {20, 20, 200, 30});
    QLineEdit* other = MakeLineEdit(&form, QStringLiteral("edtOther"), {20, 70, 200, 30});
    form.show();
    form.activateWindow();
    box->setFocus();
    ASSERT_TRUE(test::WaitUntil([&] { return HasTheKeyboard(&form) && box->hasFocus(); }));
    const QColor framed = FrameColour(box);
    EXPECT_NE(framed, FrameColour(other));

    {
        TfMessage message;
        message.PrepareText("저장되었습니다.");
        // Answered once it has the keyboard, as the merchant answers it; a box that never gets it
        // is closed after a while so that the test ends.
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, &message, [&] {
            if (HasTheKeyboard(&message)) {
                answer.stop();
                test::ClickOn(message.btnShow1);
            }
        });
        answer.start(10);
        QTimer::singleShot(std::chrono::seconds(20), &message, [&] { message.SetModalResult(mrCancel); });
        EXPECT_EQ(message.ShowModal(), mrOk);
    }

    EXPECT_TRUE(test::WaitUntil([&] { return HasTheKeyboard(&form) && box->hasFocus(); }));
    EXPECT_EQ(FrameColour(box), framed);
}

} // namespace
} // namespace kwo
