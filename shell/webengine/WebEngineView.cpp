// The web engine module: the viewer's browser and the browser windows' pages. It is the only code
// that includes the engine, and KWO loads it on the first page (see IWebEngineModule.h).
#include "shell/web/IWebEngineModule.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QPointer>
#include <QShortcut>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEngineHttpRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInfo>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>
#include <QWidget>

#include <utility>
#include <vector>

namespace kwo {

namespace {

TNavigationRule gRule = nullptr;

bool Allowed(const QUrl& url, bool allowLocal) {
    return gRule && gRule(url.toString().toStdString(), allowLocal);
}

// A page keeps Escape even when nothing in it uses the key; Escape with the keyboard in `view` goes
// to the window the page stands in instead, which closes as its close button does.
void PassEscapeToWindow(QWebEngineView* view) {
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), view);
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(escape, &QShortcut::activated, view, [view, escape] {
        // The key sent on is offered to the shortcuts first, this one not among them.
        QPointer<QShortcut> self(escape);
        escape->setEnabled(false);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(view->window(), &press);
        if (self)
            self->setEnabled(true);
    });
}

// The page's own title becomes the view's window title, which names the window the page stands in.
// A page without a title leaves it empty: the engine would name such a page by its address, and an
// address may carry log-on values.
void CarryPageTitle(QWebEngineView* view) {
    QObject::connect(view, &QWebEngineView::titleChanged, view, [view] {
        // Held as a plain widget: the answer may come while the view is being taken down.
        QPointer<QWidget> alive(view);
        view->page()->runJavaScript(QStringLiteral("document.title"), QWebEngineScript::ApplicationWorld,
                                    [alive](const QVariant& title) {
                                        // An invalid answer comes while the page is being taken down.
                                        if (title.isValid() && alive)
                                            alive->setWindowTitle(title.toString());
                                    });
    });
}

// Sets the view's page up at once, before the first address comes. The page's drawing surface then
// joins the window while it is being built, so the window is made for it when it first shows. A
// surface that came only with the first page would have the widget layer make the shown window anew,
// and the new window would no longer block the windows under it while it waits for an answer.
void ReadyBeforeItsWindowShows(QWebEngineView* view) {
    view->page()->triggerAction(QWebEnginePage::Stop);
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
        ReadyBeforeItsWindowShows(View);
        PassEscapeToWindow(View);
        CarryPageTitle(View);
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

// The scheme the payment site ends its flow with ("pgreturn://1001"). The engine has no handler
// for it, so it treats such an address as one for another program: on a payment page it then asks
// the page first (acceptNavigationRequest below), which hands the address to the dialog's check and
// refuses it, as it refuses every scheme outside the rule; only an accepted address would go on
// to the desktop. (A scheme registered with the engine needs a handler and must be registered
// before the engine starts; the engine then blocks navigations to it from web pages.)
constexpr char kResultScheme[] = "pgreturn";

// The address as the page wrote it, for the payment dialog's result check. Qt's URL class reads an
// authority of digits alone as an IPv4 address ("pgreturn://1001" arrives as
// "pgreturn://0.0.3.233"); the result addresses are such authorities, so the number is given back
// in decimal digits.
std::string AddressText(const QUrl& url) {
    const QStringList parts = url.host().split(QLatin1Char('.'));
    if (url.scheme() != QLatin1String(kResultScheme) || parts.size() != 4)
        return url.toString().toStdString();
    quint64 value = 0;
    for (const QString& part : parts) {
        bool ok = false;
        const uint byte = part.toUInt(&ok);
        if (!ok || byte > 255)
            return url.toString().toStdString();
        value = value * 256 + byte;
    }
    const QString rest = url.toString(QUrl::RemoveScheme | QUrl::RemoveAuthority);
    return (url.scheme() + QStringLiteral("://") + QString::number(value) + rest).toStdString();
}

// The header lines of the page a browser was last asked to open go to that page's own site only.
// They are added to each page request (never to a picture's or a script's) for that site, and since
// the engine keeps a request's headers across its redirects, to any site, a page that redirects the
// browser to another site is not followed there: it is asked for anew, without them.
class TSiteHeaders final : public QWebEngineUrlRequestInterceptor {
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;

    void Set(const QUrl& site, std::vector<std::pair<QByteArray, QByteArray>> headers) {
        Site = site;
        Headers = std::move(headers);
    }
    // Whether a request for `url` may carry what this adds (it adds nothing, or `url` is of its site).
    bool MayCarry(const QUrl& url) const {
        return Headers.empty() || (url.scheme() == Site.scheme() && url.host() == Site.host() &&
                                   url.port(DefaultPort(url)) == Site.port(DefaultPort(Site)));
    }
    void interceptRequest(QWebEngineUrlRequestInfo& info) override {
        if (Headers.empty() || info.resourceType() != QWebEngineUrlRequestInfo::ResourceTypeMainFrame ||
            !MayCarry(info.requestUrl()))
            return;
        for (const auto& [name, value] : Headers)
            info.setHttpHeader(name, value);
    }

private:
    static int DefaultPort(const QUrl& url) { return url.scheme() == QLatin1String("https") ? 443 : 80; }

    QUrl Site;
    std::vector<std::pair<QByteArray, QByteArray>> Headers;
};

// A payment page: every address it is about to load goes to the dialog first; result addresses
// stop there, and everything else passes the viewer's rule. New windows open in the pop-up browser.
class TPaymentPage : public TGuardedPage {
public:
    TPaymentPage(const TPaymentBrowserEvents& events, std::function<QWebEnginePage*()> newWindow,
                 QObject* parent, const TSiteHeaders* siteHeaders = nullptr)
        : TGuardedPage(false, parent), Events(events), NewWindow(std::move(newWindow)),
          SiteHeaders(siteHeaders) {
        // Script navigations to the result scheme come without a click; the page must be asked
        // about them too. Its answer is the rule's, so no scheme reaches the desktop all the same.
        settings()->setUnknownUrlSchemePolicy(QWebEngineSettings::AllowAllUnknownUrlSchemes);
    }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override {
        if (Events.AboutToLoad)
            Events.AboutToLoad(AddressText(url));
        if (url.scheme() == QLatin1String(kResultScheme))
            return false; // nothing to show: the dialog has read the code
        if (!TGuardedPage::acceptNavigationRequest(url, type, isMainFrame))
            return false;
        if (type == NavigationTypeRedirect && isMainFrame && SiteHeaders && !SiteHeaders->MayCarry(url)) {
            // Followed, the redirect would take the site's headers (and a form posted again) along.
            QMetaObject::invokeMethod(
                this, [this, url] { load(url); }, Qt::QueuedConnection);
            return false;
        }
        return true;
    }
    QWebEnginePage* createWindow(WebWindowType) override { return NewWindow(); }

private:
    const TPaymentBrowserEvents& Events;
    std::function<QWebEnginePage*()> NewWindow;
    const TSiteHeaders* SiteHeaders;
};

class TEnginePaymentBrowser final : public IPaymentBrowser {
public:
    TEnginePaymentBrowser(QWidget* parent, TPaymentBrowserEvents events)
        : Events(std::move(events)), Main(new QWebEngineView(parent)), Popup(new QWebEngineView(parent)) {
        Main->setObjectName(QStringLiteral("eWeb"));
        Popup->setObjectName(QStringLiteral("eWeb2"));
        Main->setPage(new TPaymentPage(
            Events, [this] { return OpenPopup(); }, Main, &SiteHeaders));
        Main->page()->setUrlRequestInterceptor(&SiteHeaders);
        ReadyBeforeItsWindowShows(Main);
        Popup->hide();
        PassEscapeToWindow(Main);
        PassEscapeToWindow(Popup);
    }
    ~TEnginePaymentBrowser() override {
        // Pop-up pages belong to the pop-up view; the last one goes with it, earlier ones already went.
        delete Popup;
        delete Main;
    }
    QWidget* Widget() override { return Main; }
    QWidget* PopupWidget() override { return Popup; }

    void Open(const std::string& url, const std::string& postData, const std::string& headerLines) override {
        const bool post = !postData.empty();
        const QUrl address(QString::fromStdString(url));
        QWebEngineHttpRequest request(address,
                                      post ? QWebEngineHttpRequest::Post : QWebEngineHttpRequest::Get);
        // The body's type travels with the body (a redirect that posts it again posts it with its
        // type); every other line is for the opened page's site alone.
        std::vector<std::pair<QByteArray, QByteArray>> siteHeaders;
        for (const QByteArray& line :
             QByteArray::fromStdString(headerLines).replace('\r', '\n').split('\n')) {
            const qsizetype colon = line.indexOf(':');
            if (colon <= 0)
                continue;
            const QByteArray name = line.left(colon).trimmed(), value = line.mid(colon + 1).trimmed();
            if (name.compare("Content-Type", Qt::CaseInsensitive) == 0)
                request.setHeader(name, value);
            else
                siteHeaders.emplace_back(name, value);
        }
        SiteHeaders.Set(address, std::move(siteHeaders));
        if (post)
            request.setPostData(QByteArray::fromStdString(postData));
        Main->load(request);
    }

private:
    // Shows the pop-up browser over the page with a fresh page for the new window. The page it showed
    // before may be the one asking (a pop-up opening a window of its own), so it goes only after the
    // engine is done with the request.
    QWebEnginePage* OpenPopup() {
        auto* page = new TPaymentPage(
            Events, [this] { return OpenPopup(); }, Popup);
        QObject::connect(page, &QWebEnginePage::windowCloseRequested, page, [this, page] {
            if (PopupPage == page && Events.PopupClosed)
                Events.PopupClosed();
        });
        QPointer<QWebEnginePage> previous = PopupPage;
        Popup->setPage(page);
        PopupPage = page;
        if (previous)
            previous->deleteLater();
        Popup->show();
        Popup->raise();
        return page;
    }

    TPaymentBrowserEvents Events;
    // Declared before the views: their pages ask it about every request until they go.
    TSiteHeaders SiteHeaders;
    QWebEngineView* Main;
    QWebEngineView* Popup;
    QPointer<QWebEnginePage> PopupPage;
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
        PassEscapeToWindow(view);
        CarryPageTitle(view);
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

    std::unique_ptr<IPaymentBrowser> MakePaymentBrowser(QWidget* parent,
                                                        TPaymentBrowserEvents events) override {
        return std::make_unique<TEnginePaymentBrowser>(parent, std::move(events));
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
