#pragma once
// What crosses between KWO and its web engine module (kwo_webengine.so beside the program). The
// engine's libraries are large and most starts never show a page, so KWO does not link them: the
// module is loaded on the first page and hands back this interface. Nothing here names the engine,
// so the program's link line and headers stay free of it.
#include "shell/web/IWebView.h"

#include <memory>
#include <string>

class QWidget;

namespace kwo {

// Raised whenever the interface below changes, so a module left over from another build is refused
// instead of being called through a different layout.
inline constexpr int WebEngineModuleVersion = 4;

// The one rule every navigation is checked against; it stays in the program so the module cannot
// drift from it.
using TNavigationRule = bool (*)(const std::string& url, bool allowLocalFiles);

class IWebEngineModule {
public:
    // The shared viewer's browser.
    virtual std::unique_ptr<IWebView> MakeView(QWidget* parent) = 0;
    // A browser window's page, filling `window`, loading `url` at once: posted as
    // application/x-www-form-urlencoded when `postData` is given. Never local files. The page's
    // widget, as the viewer's, carries the page's own title as its window title ("" without one).
    virtual QWidget* OpenPage(QWidget* window, const std::string& url, const std::string* postData) = 0;
    // The payment dialog's browsers inside `parent`. Every address their pages are about to load,
    // the payment site's "pgreturn://" result address included, reaches `events.AboutToLoad`; no
    // scheme outside the rule loads or reaches another program.
    virtual std::unique_ptr<IPaymentBrowser> MakePaymentBrowser(QWidget* parent,
                                                                TPaymentBrowserEvents events) = 0;
    // Empties the engine's HTTP cache (at logout: the next user must not get the last one's pages).
    virtual void ClearHttpCache() = 0;

protected:
    // The module owns its instance; it lives until the process ends.
    ~IWebEngineModule() = default;
};

// The module's one exported symbol. Gives nullptr when `version` is not the module's own.
using TWebEngineModuleEntry = IWebEngineModule* (*)(int version, TNavigationRule rule);
inline constexpr const char* WebEngineModuleEntryName = "KwoWebEngineModule";
inline constexpr const char* WebEngineModuleFileName = "kwo_webengine.so";

} // namespace kwo
