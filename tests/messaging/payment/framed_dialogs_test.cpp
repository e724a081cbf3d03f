// The dialogs the window manager frames (the payment window on the real engine, the file choosers)
// under Openbox, on an X server of the test's own: each frame keeps its title row and close button
// and offers neither minimise nor maximise, both in the Motif hints every window manager may read
// and in what Openbox then allows the window (_NET_WM_ALLOWED_ACTIONS). A minimise there would take
// the whole program down with the dialog.
#include "messaging/payment/uPaymentWeb.h"

#include "dialogs/QtFileChooser.h"
#include "tests/support/TempFolder.h"
#include "tests/support/gui/EngineDesktopTest.h"
#include "tests/support/gui/ScreenTestSupport.h"

#include <QApplication>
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
        if (test::WaitUntil(managed, std::chrono::seconds(20))) {
            const std::uint32_t id = dialog->winId();
            frame = TFrame{
                gScreen->Server->WindowProperty(id, "_MOTIF_WM_HINTS").value_or(std::vector<std::uint32_t>{}),
                *gScreen->Server->AtomNames(id, "_NET_WM_ALLOWED_ACTIONS"),
                *gScreen->Server->WindowProperty(id, "_NET_FRAME_EXTENTS")};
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
    } dialogs[] = {
        {"the payment window",
         [&] { EXPECT_EQ(ShowPayment(owner.get(), fake.Url("card.vt"), "reqdata={}"), 2); }},
        {"the open chooser", [&] { EXPECT_EQ(chooser.OpenFile(choice), ""); }},
        {"the save chooser", [&] { EXPECT_EQ(chooser.SaveFile(choice), ""); }},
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
    }
}

} // namespace
} // namespace kwo
