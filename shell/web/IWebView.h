#pragma once
// The embedded browser as the screens see it. The web engine behind it lives in a module of its own
// (IWebEngineModule.h), loaded only when a view is first needed, so a start that never shows a page
// never maps or starts it; tests put a recording view in its place through SetWebViewFactory.
#include <functional>
#include <memory>
#include <string>

class QWidget;

namespace kwo {

class IWebView {
public:
    virtual ~IWebView() = default;
    // The browser; its window title is the title of the page it shows ("" for a page without one).
    virtual QWidget* Widget() = 0;
    // HTML text from the server: shown without access to local files and without running
    // navigations to schemes other than http and https.
    virtual void SetHtml(const std::string& html) = 0;
    // An http(s) address, or a local file (the terms pages in DATA). Any other scheme is refused.
    virtual void Navigate(const std::string& urlOrPath) = 0;
};

// What the payment dialog hears from its browsers.
struct TPaymentBrowserEvents {
    // Every address either browser is about to load (the page, its frames, its redirects, the pop-up),
    // before it loads; addresses of the "pgreturn" scheme included, which are then never loaded.
    std::function<void(const std::string& url)> AboutToLoad;
    // The pop-up's page closed its own window (window.close()).
    std::function<void()> PopupClosed;
};

// The payment dialog's browsers: the page, and over it the pop-up browser, hidden until the page
// opens a new window; every new window of the page opens there, the latest replacing the last.
class IPaymentBrowser {
public:
    virtual ~IPaymentBrowser() = default;
    virtual QWidget* Widget() = 0;      // the page's browser
    virtual QWidget* PopupWidget() = 0; // the pop-up browser (nullptr without an engine)
    // Loads `url`: a POST of exactly the bytes of `postData` when it is not empty, a GET otherwise.
    // `headerLines` are "Name: value" lines, each ended by line feed and/or carriage return; all but
    // the body's type go to the site of `url` only (a credential never follows a redirect elsewhere).
    virtual void Open(const std::string& url, const std::string& postData,
                      const std::string& headerLines) = 0;
};

class IWebEngineModule;
using TWebViewFactory = std::function<std::unique_ptr<IWebView>(QWidget* parent)>;

// The factory every screen uses; by default the web engine's view, or, when the engine's module
// cannot be loaded, a view that says so in place of the page. A view (and the payment dialog's
// browsers) is made before the window it stands in is made: as the screen is built, or, for a
// screen that may show no page, as it is about to show and knows it has one (the first view loads
// the engine, so a screen without a page makes none). The engine's view needs a window made for
// it, and one put in a shown window has that window made anew, which then no longer blocks the
// windows under it while it waits for an answer.
std::unique_ptr<IWebView> MakeWebView(QWidget* parent);
// The view of a screen that makes one only once it has a page to show, which may come after its
// window shows (a notice reached from one of text alone). A window that shows is hidden while the
// view joins it and shown again, so it is made for the engine and still waits for its answer; its
// hide and show handlers run meanwhile. A window not shown gets the view as MakeWebView makes it.
std::unique_ptr<IWebView> MakeWebViewInShownWindow(QWidget* parent);
void SetWebViewFactory(TWebViewFactory factory); // empty: back to the web engine
// The payment dialog's browsers, made as MakeWebView makes a view; tests put a recording pair in
// their place.
using TPaymentBrowserFactory =
    std::function<std::unique_ptr<IPaymentBrowser>(QWidget* parent, TPaymentBrowserEvents events)>;
std::unique_ptr<IPaymentBrowser> MakePaymentBrowser(QWidget* parent, TPaymentBrowserEvents events);
void SetPaymentBrowserFactory(TPaymentBrowserFactory factory); // empty: back to the web engine
// True once the web engine was asked for a view in this process.
bool WebEngineStarted();

// What the web engine needs before the application object exists, called just before it is made:
// the engine requires the shared GL contexts' attribute set by then (Qt refuses it later). The
// shared context itself is still made only when the engine loads, never at start.
void PrepareWebEngineBeforeApplication();

// The engine's module, loaded on the first call (kwo_webengine.so beside the program unless
// SetWebEngineModuleFile named another); nullptr when it is missing or from another build. The
// reason is logged once.
IWebEngineModule* WebEngineModule();
// Where the module is looked for; empty: beside the program. The next WebEngineModule() tries again.
void SetWebEngineModuleFile(const std::string& file);
// What a page shows in place of the site when the module cannot be used.
std::string WebEngineMissingText();
// Empties the engine's HTTP cache when its module is loaded; never loads it for that alone.
void ClearWebEngineCache();

// Whether a navigation may go ahead: http and https always, a local file only where the caller
// allowed it, about:blank and data: pages only as the first load; everything else (mailto:, custom
// schemes that the desktop would hand to another program) never.
bool IsAllowedNavigation(const std::string& url, bool allowLocalFiles);

} // namespace kwo
