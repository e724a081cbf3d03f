#include "WebBrowserWindows.h"

#include "IWebView.h"

#include <QGuiApplication>
#include <QScreen>
#include <QUrl>
#include <QVBoxLayout>

#ifdef KWO_HAVE_WEBENGINE
#include <QWebEngineHttpRequest>
#include <QWebEnginePage>
#include <QWebEngineView>
#endif

namespace kwo {

namespace {

#ifdef KWO_HAVE_WEBENGINE
class TWindowPage : public QWebEnginePage {
public:
    using QWebEnginePage::QWebEnginePage;

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool) override {
        return IsAllowedNavigation(url.toString().toStdString(), false);
    }
    QWebEnginePage* createWindow(WebWindowType) override { return this; }
};
#endif

} // namespace

QWidget* TWebBrowserWindows::NewWindow(int left, int top, int width, int height) {
    auto* window = new QWidget(nullptr, Qt::Window);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(QStringLiteral("TULK"));
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    if (width <= 0 || height <= 0) {
        window->showMaximized();
    } else {
        window->setGeometry(left, top, width, height);
        window->show();
    }
    window->raise();
    window->activateWindow();
    Windows.emplace_back(window);
    return window;
}

bool TWebBrowserWindows::OpenPostPage(const std::string& url, const std::string& postData, int left, int top, int width,
                                      int height, bool hideBars) {
    if (!IsOpenableWebAddress(url))
        return false;
#ifdef KWO_HAVE_WEBENGINE
    QWidget* window = NewWindow(left, top, width, height);
    if (hideBars && width > 0 && height > 0)
        window->setFixedSize(width, height);
    auto* view = new QWebEngineView(window);
    view->setPage(new TWindowPage(view));
    window->layout()->addWidget(view);
    QWebEngineHttpRequest request(QUrl(QString::fromStdString(url)), QWebEngineHttpRequest::Post);
    request.setHeader("Content-Type", "application/x-www-form-urlencoded");
    request.setPostData(QByteArray::fromStdString(postData));
    view->load(request);
    return true;
#else
    (void)postData, (void)left, (void)top, (void)width, (void)height, (void)hideBars;
    return false;
#endif
}

bool TWebBrowserWindows::OpenPage(const std::string& url) { return OpenAppWindow(url, 0, 0, 1024, 768); }

bool TWebBrowserWindows::OpenAppWindow(const std::string& url, int left, int top, int width, int height) {
    if (!IsOpenableWebAddress(url))
        return false;
#ifdef KWO_HAVE_WEBENGINE
    QWidget* window = NewWindow(left, top, width, height);
    auto* view = new QWebEngineView(window);
    view->setPage(new TWindowPage(view));
    window->layout()->addWidget(view);
    view->load(QUrl(QString::fromStdString(url)));
    return true;
#else
    (void)left, (void)top, (void)width, (void)height;
    return false;
#endif
}

std::vector<QWidget*> TWebBrowserWindows::OpenWindows() const {
    std::vector<QWidget*> open;
    for (const auto& w : Windows)
        if (w)
            open.push_back(w);
    return open;
}

} // namespace kwo
