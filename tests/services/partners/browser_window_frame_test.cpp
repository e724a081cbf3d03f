// The windows partner and affiliated-service pages open in, on an X server of the test's own with a
// window manager that gives new windows the keyboard: a window opened at the screen's corner asks
// the window manager to put its frame there, not its page (whose title bar and close button would
// then lie above the screen); every window is named after its page, and Escape closes it.
#include "services/partners/PartnerPages.h"
#include "services/partners/PartnerParts.h"

#include "library/Session.h"
#include "shell/web/IWebView.h"
#include "shell/web/WebBrowserWindows.h"
#include "tests/support/SessionFixture.h"
#include "tests/support/gui/PrivateScreen.h"
#include "tests/support/gui/ScreenTestSupport.h"
#include "tests/support/gui/WebEngineTestSupport.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace kwo {
namespace {

// Before any widget: the windows on the private X server, where a window manager has its say.
test::PrivateScreen* const gScreen = test::InstallPrivateScreen(true);

// A page that gets its title a moment after it is shown, as a loading page does.
QLabel* TitledLater(QWidget* parent, const QString& title) {
    auto* page = new QLabel(QStringLiteral("page"), parent);
    if (!title.isEmpty())
        QTimer::singleShot(0, page, [page, title] { page->setWindowTitle(title); });
    return page;
}

struct TOpener {
    const char* What;
    // Opens the window and gives it.
    std::function<QWidget*()> Open;
    // Whether the window was asked for at the screen's corner with a page area of 1024 x 768 (the
    // others are placed by the desktop).
    bool AtTheCorner;
    QString Caption;
};

class BrowserWindowFrameTest : public ::testing::Test {
protected:
    BrowserWindowFrameTest() {
        // The application as the program makes it, whose pages may load the web engine.
        test::EngineTestApp();
        // The web engine's module is not needed to see the windows: without it the page says why.
        SetWebEngineModuleFile(
            (std::filesystem::path(session.Root()) / "none" / "kwo_webengine.so").string());
        TPartnerPage::SetLoader([](QWidget* host, const std::string&, const std::string*) {
            host->layout()->addWidget(TitledLater(host, QStringLiteral("개인정보 수집 동의")));
        });
        SetWebViewFactory([](QWidget* parent) -> std::unique_ptr<IWebView> {
            struct TView : IWebView {
                explicit TView(QWidget* parent) : Page(new QLabel(parent)) {}
                QWidget* Widget() override { return Page; }
                void SetHtml(const std::string&) override {}
                void Navigate(const std::string&) override {
                    QTimer::singleShot(0, Page,
                                       [this] { Page->setWindowTitle(QStringLiteral("헤어짱 CRM")); });
                }
                QLabel* Page;
            };
            return std::make_unique<TView>(parent);
        });
    }
    ~BrowserWindowFrameTest() override {
        SetWebViewFactory({});
        TPartnerPage::SetLoader({});
        SetWebEngineModuleFile({});
    }

    test::ScopedSession session;
    TWebBrowserWindows windows;
    QPointer<QWidget> kept;
};

TEST_F(BrowserWindowFrameTest, EachWindowShowsItsFrameOnTheScreenIsNamedAfterItsPageAndClosesWithEscape) {
    ASSERT_TRUE(gScreen->Server->Ok()) << "Xvfb did not start";
    const std::string url = "http://127.0.0.1:9/page.do";
    const TOpener openers[] = {
        {"the mall at 1024 x 768",
         [&] {
             windows.OpenPostPage(url, "reqdata=x", 0, 0, 1024, 768, true);
             return windows.OpenWindows().back();
         },
         true, QStringLiteral("TULK")},
        {"the meat shop",
         [&] {
             windows.OpenAppWindow(url, 0, 0, 1024, 768);
             return windows.OpenWindows().back();
         },
         true, QStringLiteral("TULK")},
        {"the affiliated service's direct run",
         [&] {
             windows.OpenPage(url);
             return windows.OpenWindows().back();
         },
         true, QStringLiteral("TULK")},
        {"a savings bank's consent text",
         [&]() -> QWidget* {
             ShowKeptPartnerWindow(kept, url, QRect(0, 0, 1024, 768));
             return kept;
         },
         true, QStringLiteral("개인정보 수집 동의 - TULK")},
        {"the hair-salon CRM", [&] { return OpenWebWindow(url, QSize(1024, 768), QStringLiteral("헤어짱")); },
         false, QStringLiteral("헤어짱 CRM - TULK")},
    };
    for (const TOpener& opener : openers) {
        SCOPED_TRACE(opener.What);
        QPointer<QWidget> window = opener.Open();
        ASSERT_TRUE(window);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        if (opener.AtTheCorner) {
            EXPECT_EQ(window->size(), QSize(1024, 768));
            // Any frame a window manager draws: its corner is the screen's, the page inside it.
            for (const auto& [border, title] : {std::pair{1, 20}, std::pair{4, 28}})
                EXPECT_EQ(gScreen->Server->FrameCorner(window->winId(), border, title),
                          (test::PrivateXServer::TCorner{0, 0}))
                    << "frame " << border << " x " << title;
        }
        EXPECT_TRUE(test::WaitUntil([&] { return window->windowTitle() == opener.Caption; }))
            << window->windowTitle().toStdString();

        // Escape where the window system sends the key: the window that has the keyboard.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        QTest::keyClick(window->windowHandle(), Qt::Key_Escape);
        EXPECT_TRUE(test::WaitUntil([&] { return window.isNull(); }));
        delete window.data();
    }
}

// The mall as large as the monitor (its "FullSize Explore"): a frame around a page area that size
// would reach past the screen, so the window is maximised, its frame on the screen.
TEST_F(BrowserWindowFrameTest, APageAsLargeAsTheScreenOpensMaximised) {
    ASSERT_TRUE(gScreen->Server->Ok()) << "Xvfb did not start";
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    windows.OpenPostPage("http://127.0.0.1:9/tulkLogin.do", "reqdata=x", 0, 0, screen.width(),
                         screen.height(), false);
    QPointer<QWidget> window = windows.OpenWindows().back();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    EXPECT_TRUE(window->isMaximized());
    EXPECT_EQ(window->frameGeometry(), QGuiApplication::primaryScreen()->availableGeometry());
    delete window.data();
}

} // namespace
} // namespace kwo
