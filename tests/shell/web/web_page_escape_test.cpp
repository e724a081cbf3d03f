// Screens that show a web page inside them, on the real engine on an X server of the test's own:
// Escape with the keyboard in the page closes the screen as its close button does. There a page keeps
// Escape even when nothing in it uses the key (the offscreen platform hands it back to the window).
#include "controls/vkScreen.h"
#include "shell/web/IWebEngineModule.h"
#include "shell/web/IWebView.h"
#include "shell/web/WebBrowserWindows.h"
#include "tests/support/gui/EngineDesktopTest.h"
#include "tests/support/gui/ScreenTestSupport.h"

#include <QPointer>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace kwo {
namespace {

using test::HtmlPage;

// Before the application: the screens' windows on the private X server.
test::PrivateScreen* const gScreen = test::InstallPrivateScreen();

// A screen with the standard header and a page filling the rest: the viewer's page, or a partner's
// page opened inside it.
class TfPageScreen : public TvkScreen {
public:
    TfPageScreen(bool partner, const std::string& url)
        : TvkScreen(nullptr, nullptr, "fPageScreen", {800, 600}) {
        TLoadingScope loading(this);
        MakeHeader(QStringLiteral("업종별 특화서비스"));
        auto* host = new QWidget(this);
        host->setGeometry(10, 70, 780, 520);
        host->setLayout(new QVBoxLayout);
        host->layout()->setContentsMargins(0, 0, 0, 0);
        if (partner) {
            Page = WebEngineModule()->OpenPage(host, url, nullptr);
            return;
        }
        View = MakeWebView(host);
        host->layout()->addWidget(View->Widget());
        View->Navigate(url);
        Page = View->Widget();
    }
    std::unique_ptr<IWebView> View;
    QWidget* Page = nullptr;
};

class WebPageEscape : public test::EngineDesktopTest {};

TEST_F(WebPageEscape, EscapeInThePageClosesTheScreenAsItsCloseButtonDoes) {
    fake.Reply("mall.html", HtmlPage("mall", "<button id='order'>주문하기</button>"));
    for (bool partner : {false, true}) {
        SCOPED_TRACE(partner ? "a partner's page" : "the viewer's page");
        TfPageScreen screen(partner, fake.Url("mall.html"));
        ASSERT_NE(screen.Page, nullptr);
        EXPECT_EQ(test::EscapeInPage(
                      screen, [&] { return screen.Page; }, QStringLiteral("mall")),
                  2);
    }
}

// A partner's page in a browser window of its own: Escape in the page closes the window, as its
// close button does.
TEST_F(WebPageEscape, EscapeInABrowserWindowsPageClosesTheWindow) {
    fake.Reply("shop.html", HtmlPage("shop", "<input id='search'>"));
    TWebBrowserWindows windows;
    ASSERT_TRUE(windows.OpenAppWindow(fake.Url("shop.html"), 0, 0, 640, 480));
    QPointer<QWidget> window = windows.OpenWindows().back();
    QWidget* page = window->findChild<QWidget*>(QStringLiteral("webView"));
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(test::WaitUntil([&] { return test::TitleOf(page) == QStringLiteral("shop"); }));
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    page->setFocus();
    QTest::keyClick(window->windowHandle(), Qt::Key_Escape);
    EXPECT_TRUE(test::WaitUntil([&] { return window.isNull(); }));
    delete window.data();
}

} // namespace
} // namespace kwo
