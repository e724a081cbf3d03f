// The web engine behind IWebView and the browser windows.
#include "IWebView.h"

#include <QLabel>
#include <QUrl>
#include <QWidget>
#include <atomic>

#ifdef KWO_HAVE_WEBENGINE
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>
#endif

namespace kwo {

namespace {

// Builds the web views the screens embed and decides which URLs they may load. MakeWebView hands
// back a view from the factory installed with SetWebViewFactory when there is one; otherwise it
// sets the started flag and builds the engine view, or, without the web engine, a word-wrapped
// label that shows raw text. The engine view owns a page that sends every navigation through
// IsAllowedNavigation. Each Navigate sets whether local files pass, and SetHtml turns that off
// again. The factory lives in a function-local static, so it exists before the first call reads or
// replaces it.
TWebViewFactory& Factory() {
    static TWebViewFactory factory;
    return factory;
}
// Set only when the built-in view is made, never when an installed factory supplies it;
// WebEngineStarted reads it.
std::atomic<bool> gEngineStarted{false};

#ifdef KWO_HAVE_WEBENGINE
// Keeps every navigation to the schemes we allow and never passes another to the desktop.
class TGuardedPage : public QWebEnginePage {
public:
    TGuardedPage(bool allowLocal, QObject* parent) : QWebEnginePage(parent), AllowLocal(allowLocal) {}
    bool AllowLocal;

protected:
    // Returning false drops the request; the navigation type and main-frame flag play no part, so
    // every frame follows the same scheme rule.
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool) override {
        return IsAllowedNavigation(url.toString().toStdString(), AllowLocal);
    }
    QWebEnginePage* createWindow(WebWindowType) override {
        // Pop-ups open in this view, as the viewer kept navigation in one window.
        return this;
    }
};

class TEngineWebView : public IWebView {
public:
    // The view is parented to the caller's widget and the page to the view, so Qt deletes both
    // with the parent. Local content starts with no access to file or remote URLs and plugins are
    // off; Navigate reopens file access only for a local target.
    explicit TEngineWebView(QWidget* parent) : View(new QWebEngineView(parent)) {
        Page = new TGuardedPage(false, View);
        View->setPage(Page);
        QWebEngineSettings* s = Page->settings();
        s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
        s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
        s->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    }
    QWidget* Widget() override { return View; }
    void SetHtml(const std::string& html) override {
        // Resetting here means HTML shown under about:blank cannot follow file links that an
        // earlier local Navigate left allowed.
        Page->AllowLocal = false;
        View->setHtml(QString::fromStdString(html), QUrl(QStringLiteral("about:blank")));
    }
    void Navigate(const std::string& urlOrPath) override {
        QUrl url = QUrl::fromUserInput(QString::fromStdString(urlOrPath));
        // Set before load so the page's own acceptNavigationRequest lets the local file through.
        Page->AllowLocal = url.isLocalFile();
        Page->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, url.isLocalFile());
        // A disallowed scheme returns without loading; the view keeps whatever it showed.
        if (!IsAllowedNavigation(url.toString().toStdString(), url.isLocalFile()))
            return;
        View->load(url);
    }

private:
    QWebEngineView* View;
    TGuardedPage* Page;
};
#else
// Without the web engine: the text of the page, so the screens still work.
class TEngineWebView : public IWebView {
public:
    explicit TEngineWebView(QWidget* parent) : Label(new QLabel(parent)) { Label->setWordWrap(true); }
    QWidget* Widget() override { return Label; }
    void SetHtml(const std::string& html) override { Label->setText(QString::fromStdString(html)); }
    void Navigate(const std::string& urlOrPath) override { Label->setText(QString::fromStdString(urlOrPath)); }

private:
    QLabel* Label;
};
#endif

} // namespace

// The scheme is compared lower-cased, so "HTTPS:" passes. about: passes only as about:blank, file:
// only with allowLocalFiles, and anything else, including a string with no scheme, is refused.
bool IsAllowedNavigation(const std::string& url, bool allowLocalFiles) {
    QUrl u(QString::fromStdString(url));
    QString scheme = u.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return true;
    if (scheme == QLatin1String("file"))
        return allowLocalFiles;
    if (scheme == QLatin1String("about"))
        return u.path() == QLatin1String("blank");
    if (scheme == QLatin1String("data"))
        return true;
    return false;
}

std::unique_ptr<IWebView> MakeWebView(QWidget* parent) {
    // The factory is checked on every call, so installing one later redirects all later views.
    if (Factory())
        return Factory()(parent);
    gEngineStarted = true;
    return std::make_unique<TEngineWebView>(parent);
}

// Installing an empty factory brings back the built-in view on the next MakeWebView.
void SetWebViewFactory(TWebViewFactory factory) { Factory() = std::move(factory); }

bool WebEngineStarted() { return gEngineStarted.load(); }

} // namespace kwo
