// The backdrop behind the main window's own screens on an X server of the test's own with Openbox, a
// window manager of the light desktops shop PCs run: wherever the merchant moved the main window,
// also partly off the screen, the backdrop lies exactly over it as the server keeps the windows.
#include "controls/ResourceLib.h"
#include "library/Session.h"
#include "shell/core/ScreenIds.h"
#include "shell/core/uEmptyForm.h"
#include "shell/mainwindow/uMain.h"
#include "shell/mainwindow/uMainLoads.h"
#include "shell/mainwindow/uMemo.h"
#include "shell/mainwindow/uSetting.h"
#include "tests/support/RecordingDialogs.h"
#include "tests/support/SessionFixture.h"
#include "tests/support/gui/FormTestApp.h"
#include "tests/support/gui/PrivateScreen.h"
#include "tests/support/gui/ScreenTestSupport.h"

#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>

namespace kwo {
namespace {

// Before any widget: the windows go to the private X server, where Openbox frames and places them.
test::PrivateScreen* const gScreen = test::InstallPrivateScreen(test::TWindowManager::Openbox);

using TState = test::PrivateXServer::TWindowState;

struct MainWindowBackdropTest : test::WithFormApp, ::testing::Test {
    MainWindowBackdropTest() {
        const std::string skin = std::string(KWO_BINARY_DIR) + "/stage/KWO/SKINS/MainRes.skn";
        if (std::filesystem::exists(skin))
            gSession.SkinModule = LoadSkinModule(skin);
    }
    ~MainWindowBackdropTest() override { gSession.SkinModule.reset(); }

    std::optional<TState> State(QWidget& w) const {
        return gScreen->Server->WindowState(std::uint32_t(w.winId()));
    }
    // Saves the whole screen when KWO_SCREEN_DIR names a folder (for looking at the screens).
    static void Shoot(const QString& name) {
        if (const char* dir = std::getenv("KWO_SCREEN_DIR"))
            QGuiApplication::primaryScreen()->grabWindow(0).save(QString::fromUtf8(dir) + "/" + name +
                                                                 ".png");
    }

    test::ScopedSession session;
    test::RecordingDialogs dialogs;
};

// A dialog is kept wholly on the screen by Openbox as it first shows; a backdrop that were one would
// lie over the empty desktop above or beside a main window partly off the screen.
TEST_F(MainWindowBackdropTest, TheBackdropLiesExactlyOverTheMainWindowWhereverItIs) {
    ASSERT_TRUE(gScreen->Server->Ok()) << "Xvfb did not start";
    ASSERT_TRUE(gScreen->Openbox && gScreen->Openbox->Ok());
    TfMain main{TShellServices{}};
    InstallNewsAndMemoScreens(main);
    main.show();
    main.SetNewsRows({{"1", "연말 카드 매출 동향", ""}, {"2", "부가세 신고 안내", ""}});
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));

    const struct {
        const char* screen;
        std::function<void(TfMain&)> open;
        // Runs the action once the screen shows.
        std::function<void(const std::function<void(TvkForm&)>&)> whenShown;
    } screens[] = {
        {"settings", [](TfMain& m) { m.ShowSettings(); },
         [](const std::function<void(TvkForm&)>& act) {
             test::WhenShown<TfSetting>([act](TfSetting& screen) { act(screen); });
         }},
        {"memo book", [](TfMain& m) { m.ShowScreen(kMemoScreen); },
         [](const std::function<void(TvkForm&)>& act) {
             test::WhenShown<TfMemo>([act](TfMemo& screen) { act(screen); });
         }},
    };
    for (const QPoint at : {QPoint(0, 0), QPoint(128, 500), QPoint(656, 66)}) {
        main.move(at);
        std::optional<TState> window;
        ASSERT_TRUE(test::WaitUntil([&] {
            window = State(main);
            return window && window->Viewable && window->X == at.x() && window->Y == at.y();
        })) << at.x()
            << "," << at.y();
        for (const auto& s : screens) {
            SCOPED_TRACE(testing::Message()
                         << s.screen << " over the main window at " << at.x() << "," << at.y());
            std::optional<TState> backdrop;
            bool over = false, shown = false;
            s.whenShown([&](TvkForm& screen) {
                shown = true;
                TFEmpty* under = main.findChild<TFEmpty*>();
                // Once the server shows the backdrop, the window manager has put it where it stays.
                over = under && test::WaitUntil([&] {
                           backdrop = State(*under);
                           return backdrop && backdrop->Viewable && backdrop->X == window->X &&
                                  backdrop->Y == window->Y && backdrop->Width == window->Width &&
                                  backdrop->Height == window->Height;
                       });
                Shoot(QStringLiteral("backdrop-%1-%2-%3").arg(at.x()).arg(at.y()).arg(s.screen));
                screen.SetModalResult(2);
            });
            s.open(main);
            EXPECT_TRUE(shown);
            ASSERT_TRUE(backdrop);
            EXPECT_TRUE(over) << "backdrop at " << backdrop->X << "," << backdrop->Y << " " << backdrop->Width
                              << "x" << backdrop->Height;
            EXPECT_EQ(LiveBackdropCount(), 0);
        }
    }
}

} // namespace
} // namespace kwo
