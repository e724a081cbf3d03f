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
    virtual QWidget* Widget() = 0;
    // HTML text from the server: shown without access to local files and without running
    // navigations to schemes other than http and https.
    virtual void SetHtml(const std::string& html) = 0;
    // An http(s) address, or a local file (the terms pages in DATA). Any other scheme is refused.
    virtual void Navigate(const std::string& urlOrPath) = 0;
};

class IWebEngineModule;
using TWebViewFactory = std::function<std::unique_ptr<IWebView>(QWidget* parent)>;

// The factory every screen uses; by default the web engine's view, or, when the engine's module
// cannot be loaded, a view that says so in place of the page.
std::unique_ptr<IWebView> MakeWebView(QWidget* parent);
void SetWebViewFactory(TWebViewFactory factory); // empty: back to the web engine
// True once the web engine was asked for a view in this process.
bool WebEngineStarted();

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
