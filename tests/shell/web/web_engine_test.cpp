// The web engine as KWO uses it: its module loaded late from a file, after the application exists,
// against pages on a loopback server. The viewer shows the server's news text and its pages never
// hand an unknown scheme to the desktop; a browser window posts its form body; without the module a
// page says why instead of failing.
#include "library/Session.h"
#include "shell/web/IWebEngineModule.h"
#include "shell/web/IWebView.h"
#include "shell/web/WebBrowserWindows.h"
#include "shell/web/uComomWeb.h"
#include "tests/support/FakeService.h"
#include "tests/support/RecordingDialogs.h"
#include "tests/support/SessionFixture.h"
#include "tests/support/gui/WebEngineTestSupport.h"

#include <QApplication>
#include <QLabel>
#include <QOpenGLContext>
#include <QScreen>
#include <QTest>
#include <QUrl>
#include <QWindow>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <unistd.h>

namespace kwo {
namespace {

using test::HtmlPage;
using test::TitleOf;

test::FakeService::Response Page(const std::string& title) {
    return HtmlPage(title, title);
}

constexpr int kPageTimeoutMs = 20000;

class WebEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::EngineTestApp();
        SetWebEngineModuleFile(test::BuiltEngineModule());
        SetWebViewFactory({});
    }
    void TearDown() override { SetWebEngineModuleFile({}); }

    test::FakeService fake;
    test::ScopedSession session{{"[Resources]\n65053=" + fake.BaseUrl() + "\n"}};
    test::RecordingDialogs dialogs;
};

// First of all, while the engine has not started in this process: a start makes no GL context
// (the engine's attribute for it is set before the application, as the engine requires), the
// first page makes it and renders without a word from Qt about the attribute, and as root the
// program itself (not the test environment) lets the engine run without its sandbox.
TEST_F(WebEngineTest, FirstPageRendersWithTheGlContextMadeOnlyWhenTheEngineLoads) {
    REQUIRE_ENGINE();
    const bool first = !WebEngineStarted();
    if (first) {
        EXPECT_TRUE(QCoreApplication::testAttribute(Qt::AA_ShareOpenGLContexts));
        const QOpenGLContext* shared = QOpenGLContext::globalShareContext();
        EXPECT_TRUE(shared == nullptr || !shared->isValid()) << "a GL context made at start";
    }
    static QStringList warnings;
    warnings.clear();
    static QtMessageHandler previous = nullptr;
    previous =
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& text) {
            warnings.append(text);
            if (previous)
                previous(type, context, text);
        });
    const bool asRoot = first && ::geteuid() == 0;
    if (asRoot)
        ::unsetenv("QTWEBENGINE_DISABLE_SANDBOX");
    gSession.LogFile = session.Root() + "/kwo.log";
    fake.Reply("page.html", Page("first"));

    QWidget host;
    host.resize(400, 300);
    std::unique_ptr<IWebView> view = MakeWebView(&host);
    ASSERT_EQ(qobject_cast<QLabel*>(view->Widget()), nullptr);
    view->Widget()->resize(host.size());
    host.show();
    view->Navigate(fake.Url("page.html"));
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return TitleOf(view->Widget()) == QStringLiteral("first"); }, kPageTimeoutMs))
        << TitleOf(view->Widget()).toStdString();
    qInstallMessageHandler(previous);
    EXPECT_NE(QOpenGLContext::globalShareContext(), nullptr);
    EXPECT_TRUE(QCoreApplication::testAttribute(Qt::AA_ShareOpenGLContexts));
    for (const QString& warning : warnings)
        EXPECT_FALSE(warning.contains(QStringLiteral("AA_ShareOpenGLContexts"))) << warning.toStdString();
    if (asRoot) {
        std::ifstream log(gSession.LogFile);
        std::string text((std::istreambuf_iterator<char>(log)), {});
        EXPECT_NE(text.find("running as root: the web engine starts without its sandbox"), std::string::npos);
    }
    view.reset();
    gSession.LogFile.clear();
}

TEST_F(WebEngineTest, ViewerShowsServerTextAndNoPageReachesTheDesktop) {
    REQUIRE_ENGINE();
    test::TDesktopHandler desktop({"kwotest"});

    fake.Reply("after.html", Page("after"));
    fake.Reply("favicon.ico", Page("no icon"));
    // The server's text holds a link to a scheme another program would take. The user clicks it
    // (the engine hands such a scheme to the desktop only on a click); the click also sends the
    // page on to a web page a moment later, which it reaches only if it was still there. The
    // desktop must never have been asked.
    const std::string news =
        "<html><head><title>news-77</title></head><body style='margin:0'>"
        "<a href='kwotest:open?id=1' style='display:block;height:2000px' onclick=\"setTimeout("
        "function(){ location.href = '" +
        fake.Url("after.html") + "'; }, 300);\">본문</a></body></html>";
    nlohmann::ordered_json reply = {
        {"RESULT", "SUCCESS"}, {"OBJ", {{"ID_TITLE", "제목"}, {"ID_TEXT", news}, {"ID_DATE", "20240105"}}}};
    fake.Reply("TULK_NEWS_002.jt", reply.dump());

    TfComomWeb viewer;
    viewer.Mode = "1";
    viewer.NewsId = "77";
    viewer.show();
    QWidget* view = viewer.eWeb()->Widget();
    ASSERT_EQ(view->findChild<QLabel*>(QStringLiteral("lblWebEngineMissing")), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return TitleOf(view) == QStringLiteral("news-77"); }, kPageTimeoutMs))
        << TitleOf(view).toStdString();
    QWidget* surface = view->focusProxy() ? view->focusProxy() : view;
    QTest::mouseClick(surface, Qt::LeftButton, Qt::NoModifier, surface->rect().center());
    EXPECT_TRUE(QTest::qWaitFor([&] { return TitleOf(view) == QStringLiteral("after"); }, kPageTimeoutMs))
        << TitleOf(view).toStdString();
    EXPECT_TRUE(desktop.Opened.empty()) << desktop.Opened.front().toStdString();
    EXPECT_EQ(fake.Count("after.html"), 1u);

    // The terms pages are local files; the viewer shows them.
    const std::string terms = gSession.DataDir + "TULK_1.html";
    std::ofstream(terms) << "<html><head><title>terms</title></head><body>약관</body></html>";
    viewer.eWeb()->Navigate(terms);
    EXPECT_TRUE(QTest::qWaitFor([&] { return TitleOf(view) == QStringLiteral("terms"); }, kPageTimeoutMs))
        << TitleOf(view).toStdString();
}

TEST_F(WebEngineTest, BrowserWindowPostsItsFormBody) {
    REQUIRE_ENGINE();
    fake.Reply("mall.do", Page("mall"));
    TWebBrowserWindows windows;
    ASSERT_TRUE(windows.OpenPostPage(fake.Url("mall.do"), "reqdata=a%2Bb%3D&x=1", 10, 20, 400, 300, true));
    // The engine works from the event loop: wait while it runs.
    ASSERT_TRUE(QTest::qWaitFor([&] { return fake.Count("mall.do") > 0; }, kPageTimeoutMs));
    const auto request = fake.Last("mall.do");
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.body, "reqdata=a%2Bb%3D&x=1");
    EXPECT_EQ(request.Header("Content-Type"), "application/x-www-form-urlencoded");
    ASSERT_EQ(windows.OpenWindows().size(), 1u);
    QWidget* window = windows.OpenWindows().front();
    EXPECT_EQ(window->size(), QSize(400, 300));
    EXPECT_EQ(window->minimumSize(), window->maximumSize()); // no bars, no resizing
    QWidget* view = window->findChild<QWidget*>(QStringLiteral("webView"));
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return TitleOf(view) == QStringLiteral("mall"); }, kPageTimeoutMs));
    delete window;
}

// A browser window is named after the page it shows, as a browser names its window. A page without
// a title leaves the window its own name: the engine would name the page by its address, and an
// address may carry log-on values.
TEST_F(WebEngineTest, ABrowserWindowIsNamedAfterItsPageNeverItsAddress) {
    REQUIRE_ENGINE();
    fake.Reply("mall.do", Page("mall"));
    fake.Reply("favicon.ico", Page("no icon"));
    test::FakeService::Response untitled;
    untitled.body = "<html><body>page<script>setTimeout(function(){ document.title = 'later'; }, 300);"
                    "</script></body></html>";
    untitled.contentType = "text/html; charset=utf-8";
    untitled.headers.emplace("Connection", "close");
    fake.Reply("run.do", untitled);
    TWebBrowserWindows windows;

    ASSERT_TRUE(windows.OpenPostPage(fake.Url("mall.do"), "reqdata=x", 0, 0, 400, 300, true));
    QWidget* titled = windows.OpenWindows().back();
    EXPECT_TRUE(QTest::qWaitFor([&] { return titled->windowTitle() == QStringLiteral("mall - TULK"); },
                                kPageTimeoutMs))
        << titled->windowTitle().toStdString();

    ASSERT_TRUE(windows.OpenAppWindow(fake.Url("run.do") + "?ID=secret7id&EPD=secret7pw", 0, 0, 400, 300));
    QWidget* window = windows.OpenWindows().back();
    QStringList captions{window->windowTitle()};
    QObject::connect(window, &QWidget::windowTitleChanged, window,
                     [&](const QString& caption) { captions.append(caption); });
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->windowTitle() == QStringLiteral("later - TULK"); },
                                kPageTimeoutMs))
        << window->windowTitle().toStdString();
    for (const QString& caption : captions) {
        EXPECT_FALSE(caption.contains(QStringLiteral("secret"))) << caption.toStdString();
        EXPECT_FALSE(caption.contains(QStringLiteral("run.do"))) << caption.toStdString();
    }
    EXPECT_EQ(captions.front(), QStringLiteral("TULK"));
    qDeleteAll(windows.OpenWindows());
}

// The partner mall opens maximised, without bars: the window shows with its page in it, and each
// opening is one window the merchant sees (none is left behind hidden).
TEST_F(WebEngineTest, AMaximisedBrowserWindowShowsItsPage) {
    REQUIRE_ENGINE();
    fake.Reply("mall.do", Page("mall"));
    fake.Reply("favicon.ico", Page("no icon"));
    TWebBrowserWindows windows;
    for (int opened = 1; opened <= 2; ++opened) {
        SCOPED_TRACE(opened);
        ASSERT_TRUE(windows.OpenPostPage(fake.Url("mall.do"), "reqdata=a%2Bb", 0, 0, 0, 0, true));
        ASSERT_EQ(windows.OpenWindows().size(), size_t(opened));
        QWidget* window = windows.OpenWindows().back();
        QWidget* view = window->findChild<QWidget*>(QStringLiteral("webView"));
        ASSERT_NE(view, nullptr);
        EXPECT_TRUE(QTest::qWaitFor([&] { return TitleOf(view) == QStringLiteral("mall"); }, kPageTimeoutMs));
        EXPECT_TRUE(window->isVisible());
        EXPECT_TRUE(window->windowHandle() && window->windowHandle()->isVisible());
        EXPECT_TRUE(window->isMaximized());
        EXPECT_EQ(window->frameGeometry().size(), window->screen()->availableGeometry().size());
        EXPECT_TRUE(view->isVisible());
        EXPECT_EQ(view->size(), window->size());
    }
    for (QWidget* window : windows.OpenWindows())
        EXPECT_TRUE(window->isVisible());
    qDeleteAll(windows.OpenWindows());
}

TEST_F(WebEngineTest, WithoutAUsableModuleAPageSaysWhy) {
    const std::filesystem::path folder = std::filesystem::path(session.Root()) / "no-engine";
    std::filesystem::create_directories(folder);
    const std::string garbage = (folder / WebEngineModuleFileName).string();
    std::ofstream(garbage) << "not a shared object";
    for (const std::string& file : {(folder / "missing" / WebEngineModuleFileName).string(), garbage}) {
        SCOPED_TRACE(file);
        SetWebEngineModuleFile(file);
        EXPECT_EQ(WebEngineModule(), nullptr);

        QWidget parent;
        auto web = MakeWebView(&parent);
        auto* label = qobject_cast<QLabel*>(web->Widget());
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text().toStdString(), WebEngineMissingText());
        web->SetHtml("<p>x</p>"); // nothing to show it in; nothing breaks
        web->Navigate("https://example.com/");

        TWebBrowserWindows windows;
        EXPECT_FALSE(windows.OpenAppWindow(fake.Url("page.html"), 0, 0, 640, 480));
        ASSERT_EQ(windows.OpenWindows().size(), 1u);
        QWidget* window = windows.OpenWindows().front();
        auto* message = window->findChild<QLabel*>(QStringLiteral("lblWebEngineMissing"));
        ASSERT_NE(message, nullptr);
        EXPECT_TRUE(message->isVisible()); // at once, not only after the event loop ran
        delete window;
    }
    EXPECT_EQ(fake.Count(), 0u);
}

} // namespace
} // namespace kwo
