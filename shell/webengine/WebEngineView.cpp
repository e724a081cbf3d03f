// The web engine module: the viewer's browser and the browser windows' pages. It is the only code
// that includes the engine, and KWO loads it on the first page (see IWebEngineModule.h).
#include "shell/IWebEngineModule.h"

#include <QByteArray>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEngineHttpRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <QWidget>

namespace kwo {

namespace {

TNavigationRule gRule = nullptr;

bool Allowed(const QUrl& url, bool allowLocal) {
    return gRule && gRule(url.toString().toStdString(), allowLocal);
}

// Keeps every navigation to the schemes we allow and never passes another to the desktop.
class TGuardedPage : public QWebEnginePage {
public:
    TGuardedPage(bool allowLocal, QObject* parent) : QWebEnginePage(parent), AllowLocal(allowLocal) {
        QWebEngineSettings* s = settings();
        s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, allowLocal);
        s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
        s->setAttribute(QWebEngineSettings::PluginsEnabled, false);
        // The engine would offer a scheme it does not know to the desktop after a click; the check
        // below refuses it as well, this keeps the engine from asking.
        s->setUnknownUrlSchemePolicy(QWebEngineSettings::DisallowUnknownUrlSchemes);
    }
    bool AllowLocal;

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool) override {
        return Allowed(url, AllowLocal);
    }
    QWebEnginePage* createWindow(WebWindowType) override {
        // Pop-ups open in this view, as the viewer kept navigation in one window.
        return this;
    }
};

class TEngineWebView : public IWebView {
public:
    explicit TEngineWebView(QWidget* parent) : View(new QWebEngineView(parent)) {
        Page = new TGuardedPage(false, View);
        View->setPage(Page);
    }
    QWidget* Widget() override { return View; }
    void SetHtml(const std::string& html) override {
        // Server text never reaches local files, whatever the page shown before it was.
        Page->AllowLocal = false;
        Page->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
        View->setHtml(QString::fromStdString(html), QUrl(QStringLiteral("about:blank")));
    }
    void Navigate(const std::string& urlOrPath) override {
        QUrl url = QUrl::fromUserInput(QString::fromStdString(urlOrPath));
        const bool local = url.isLocalFile();
        Page->AllowLocal = local;
        Page->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, local);
        if (!Allowed(url, local))
            return;
        View->load(url);
    }

private:
    QWebEngineView* View;
    TGuardedPage* Page;
};

class TEngineModule final : public IWebEngineModule {
public:
    std::unique_ptr<IWebView> MakeView(QWidget* parent) override {
        return std::make_unique<TEngineWebView>(parent);
    }

    QWidget* OpenPage(QWidget* window, const std::string& url, const std::string* postData) override {
        auto* view = new QWebEngineView(window);
        view->setObjectName(QStringLiteral("webView"));
        view->setPage(new TGuardedPage(false, view));
        if (window->layout())
            window->layout()->addWidget(view);
        const QUrl address(QString::fromStdString(url));
        if (!postData) {
            view->load(address);
            return view;
        }
        QWebEngineHttpRequest request(address, QWebEngineHttpRequest::Post);
        request.setHeader("Content-Type", "application/x-www-form-urlencoded");
        request.setPostData(QByteArray::fromStdString(*postData));
        view->load(request);
        return view;
    }

    void ClearHttpCache() override { QWebEngineProfile::defaultProfile()->clearHttpCache(); }
};

} // namespace

} // namespace kwo

extern "C" __attribute__((visibility("default"))) kwo::IWebEngineModule*
KwoWebEngineModule(int version, kwo::TNavigationRule rule) {
    if (version != kwo::WebEngineModuleVersion || !rule)
        return nullptr;
    static kwo::TEngineModule module;
    kwo::gRule = rule;
    return &module;
}
