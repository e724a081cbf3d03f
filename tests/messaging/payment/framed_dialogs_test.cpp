// The dialogs the window manager frames (the payment window on the real engine, the file choosers)
// under Openbox, on an X server of the test's own: each frame keeps its title row and close button
// and offers neither minimise nor maximise, both in the Motif hints every window manager may read
// and in what Openbox then allows the window (_NET_WM_ALLOWED_ACTIONS). A minimise there would take
// the whole program down with the dialog. The payment window's title row stays empty, and a click
// on the window behind it leaves the keyboard with it.
#include "messaging/payment/uPaymentWeb.h"

#include "dialogs/QtFileChooser.h"
#include "dialogs/XcbParts.h"
#include "tests/support/FakeKeyboard.h"
#include "tests/support/FakePointer.h"
#include "tests/support/TempFolder.h"
#include "tests/support/gui/EngineDesktopTest.h"
#include "tests/support/gui/ScreenTestSupport.h"

#include <QApplication>
#include <QPointer>
#include <QSettings>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kwo {
namespace {

// Before the application: its windows on the private X server, framed by Openbox.
test::PrivateScreen* const gScreen = test::InstallPrivateScreen(test::TWindowManager::Openbox);

// What a window manager read and made of a dialog's frame.
struct TFrame {
    std::vector<std::uint32_t> Motif;   // _MOTIF_WM_HINTS: flags, functions, decorations, ...
    std::vector<std::string> Allowed;   // _NET_WM_ALLOWED_ACTIONS, as Openbox set it
    std::vector<std::uint32_t> Extents; // _NET_FRAME_EXTENTS: left, right, top, bottom
    std::string Title;                  // the title Openbox shows (_NET_WM_VISIBLE_NAME)
};

// Once the dialog `open` shows is running modally and Openbox has taken it on, notes its frame and
// closes it as its close button would.
std::optional<TFrame> FrameOf(const std::function<void()>& open) {
    std::optional<TFrame> frame;
    QTimer::singleShot(0, qApp, [&frame] {
        QWidget* dialog = nullptr;
        const auto managed = [&] {
            dialog = QApplication::activeModalWidget();
            return dialog && dialog->isVisible() &&
                   gScreen->Server->AtomNames(dialog->winId(), "_NET_WM_ALLOWED_ACTIONS") &&
                   gScreen->Server->WindowProperty(dialog->winId(), "_NET_FRAME_EXTENTS");
        };
        if (test::WaitUntil(managed, test::kPatience)) {
            const std::uint32_t id = dialog->winId();
            frame = TFrame{
                gScreen->Server->WindowProperty(id, "_MOTIF_WM_HINTS").value_or(std::vector<std::uint32_t>{}),
                *gScreen->Server->AtomNames(id, "_NET_WM_ALLOWED_ACTIONS"),
                *gScreen->Server->WindowProperty(id, "_NET_FRAME_EXTENTS"),
                gScreen->Server->TextProperty(id, "_NET_WM_VISIBLE_NAME").value_or("")};
        }
        if (dialog)
            dialog->close();
    });
    open();
    return frame;
}

class FramedDialogs : public test::EngineDesktopTest {
protected:
    FramedDialogs() {
        // What the file dialogs keep for the desktop goes to a folder of the test's own.
        for (auto format : {QSettings::NativeFormat, QSettings::IniFormat})
            QSettings::setPath(format, QSettings::UserScope, QString::fromStdString(settings.Path()));
    }
    void SetUp() override {
        test::EngineDesktopTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(gScreen->Openbox && gScreen->Openbox->Ok()) << "Openbox did not start";
        // The window the dialogs open over, as large as the main window.
        owner = std::make_unique<QWidget>();
        owner->setWindowTitle(QStringLiteral("TULK"));
        owner->setGeometry(40, 40, 1024, 768);
        owner->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(owner.get(), 20000));
    }

    test::TempFolder settings, folder;
    std::unique_ptr<QWidget> owner;
};

TEST_F(FramedDialogs, OfferTheCloseButtonButNeitherMinimiseNorMaximise) {
    fake.Reply("card.vt", test::HtmlPage("card", "<button id='pay'>결제하기</button>"));
    TQtFileChooser chooser;
    const TFileChoice choice{"고객 파일", "엑셀 파일 (*.xls *.xlsx)", folder.Path(), "customers.xls"};
    const struct {
        const char* What;
        std::function<void()> Open;
        bool Untitled;
    } dialogs[] = {
        {"the payment window",
         [&] { EXPECT_EQ(ShowPayment(owner.get(), fake.Url("card.vt"), "reqdata={}"), 2); }, true},
        {"the open chooser", [&] { EXPECT_EQ(chooser.OpenFile(choice), ""); }, false},
        {"the save chooser", [&] { EXPECT_EQ(chooser.SaveFile(choice), ""); }, false},
    };
    constexpr std::uint32_t kFunctionsGiven = 1, kClose = 32, kMinimise = 8, kMaximise = 16;
    constexpr std::uint32_t kTitle = 8, kMinimiseButton = 32, kMaximiseButton = 64;
    for (const auto& d : dialogs) {
        SCOPED_TRACE(d.What);
        const std::optional<TFrame> frame = FrameOf(d.Open);
        ASSERT_TRUE(frame) << "Openbox did not take the dialog on";
        // Asked of any window manager: close, without minimise or maximise, under a title.
        ASSERT_GE(frame->Motif.size(), 3u);
        EXPECT_TRUE(frame->Motif[0] & kFunctionsGiven);
        EXPECT_EQ(frame->Motif[1] & (kClose | kMinimise | kMaximise), kClose);
        EXPECT_EQ(frame->Motif[2] & (kTitle | kMinimiseButton | kMaximiseButton), kTitle);
        // What Openbox allows.
        const auto allows = [&](const char* action) {
            return std::count(frame->Allowed.begin(), frame->Allowed.end(), action) > 0;
        };
        EXPECT_TRUE(allows("_NET_WM_ACTION_CLOSE"));
        EXPECT_TRUE(allows("_NET_WM_ACTION_MOVE"));
        for (const char* action :
             {"_NET_WM_ACTION_MINIMIZE", "_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT"})
            EXPECT_FALSE(allows(action)) << action;
        // Framed, with a title row above the dialog.
        ASSERT_EQ(frame->Extents.size(), 4u);
        EXPECT_GT(frame->Extents[2], frame->Extents[0]);
        // The payment window's title row stays empty: not even the program's name.
        if (d.Untitled) {
            EXPECT_EQ(frame->Title, "");
        }
    }
}

// Whether the window manager gave `window` the keyboard, as told on a connection of the test's own:
// the program need not hear of it.
class TFocusWatch {
public:
    explicit TFocusWatch(std::uint32_t window) : Connection(ConnectXcb(gScreen->Server->DisplayName())) {
        if (!Connection)
            return;
        const std::uint32_t mask = XCB_EVENT_MASK_FOCUS_CHANGE;
        xcb_change_window_attributes(Connection.get(), window, XCB_CW_EVENT_MASK, &mask);
        RoundTrip(Connection.get());
    }
    bool Ok() const { return Connection != nullptr; }
    // True once the window has had the keyboard since the watch began.
    bool HadFocus() {
        while (TXcbReply<xcb_generic_event_t> event{xcb_poll_for_event(Connection.get())})
            if ((event->response_type & 0x7f) == XCB_FOCUS_IN)
                Had = true;
        return Had;
    }

private:
    TXcbConnection Connection;
    bool Had = false;
};

// A click on the window behind the payment window gives the window manager's keyboard to that window,
// which takes no input while the payment runs: the keyboard comes back to the payment window, where
// Escape closes it as its close button does.
TEST_F(FramedDialogs, AfterAClickBehindThePaymentWindowEscapeStillClosesIt) {
    test::FakePointer pointer(gScreen->Server->DisplayName());
    test::FakeKeyboard keyboard(gScreen->Server->DisplayName());
    ASSERT_TRUE(pointer.Ok() && keyboard.Ok()) << "no XTEST on the private X server";
    fake.Reply("card.vt", test::HtmlPage("card", "<button id='pay'>결제하기</button>"));
    TFocusWatch ownerFocus(std::uint32_t(owner->winId()));
    ASSERT_TRUE(ownerFocus.Ok());
    QTimer::singleShot(0, qApp, [&] {
        QPointer<QWidget> dialog;
        // The frame Openbox put round the dialog, as the X server tells it: Qt reads its frame once
        // and may have read it before Openbox had framed the window.
        const auto frame = [&]() -> std::optional<QRect> {
            const auto extents = gScreen->Server->WindowProperty(dialog->winId(), "_NET_FRAME_EXTENTS");
            if (!extents || extents->size() != 4 || (*extents)[2] == 0)
                return std::nullopt;
            const QRect inner(dialog->mapToGlobal(QPoint()), dialog->size());
            return inner.adjusted(-int((*extents)[0]), -int((*extents)[2]), int((*extents)[1]),
                                  int((*extents)[3]));
        };
        // Framed, placed and given the keyboard, as the program has heard.
        const auto focused = [&] {
            dialog = QApplication::activeModalWidget();
            return dialog && dialog->isVisible() && frame() &&
                   QGuiApplication::focusWindow() == dialog->windowHandle() &&
                   gScreen->Server->InputFocus() == dialog->winId();
        };
        // The dialog ends once this returns to its loop; it is closing when it has its result.
        const auto closing = [&] {
            auto* form = dynamic_cast<TvkForm*>(dialog.data());
            return !form || form->ModalResult() != 0;
        };
        if (!test::WaitUntil(focused, test::kPatience)) {
            ADD_FAILURE() << "the payment window never had the keyboard";
        } else {
            // A spot of the window behind that the payment window leaves uncovered.
            const QPoint behind = owner->mapToGlobal(QPoint(60, owner->height() / 2));
            EXPECT_FALSE(frame()->contains(behind));
            pointer.MoveTo(behind.x(), behind.y());
            pointer.Press();
            pointer.Release();
            EXPECT_TRUE(test::WaitUntil([&] { return ownerFocus.HadFocus(); }, test::kPatience))
                << "the window manager kept the keyboard with the payment window";
            EXPECT_TRUE(test::WaitUntil(
                [&] { return dialog && gScreen->Server->InputFocus() == dialog->winId(); }, test::kPatience))
                << "the keyboard stayed with the window behind";
            keyboard.Chord({"Escape"});
            EXPECT_TRUE(test::WaitUntil(closing, test::kPatience))
                << "Escape did not close the payment window";
        }
        if (!closing())
            dialog->close();
    });
    EXPECT_EQ(ShowPayment(owner.get(), fake.Url("card.vt"), "reqdata={}"), 2);
}

} // namespace
} // namespace kwo
