#pragma once
// What the partner screens share to show a partner's pages: query values percent-encoded for a
// partner's address, the browser windows they open pages in, and a partner page inside a screen.
// Partner addresses come from the settings and values from the merchant data; an address is only
// ever shown when it is plain http or https.
#include "shell/web/BrowserWindows.h"
#include "shell/web/IWebView.h"

#include <QPointer>
#include <QRect>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kwo {

// Every byte of `utf8` but the unreserved ones (letters, digits, "-", ".", "_", "~") as "%XX", so
// no value can end its field, start another or change the address around it.
std::string PartnerQueryValue(std::string_view utf8);

// Fills each "%s" of `format` (a partner address from the settings) with the next value, each
// through PartnerQueryValue; a "%s" without a value fills empty, "%%" is a percent sign. Only the
// format is scanned, so a filled value is never read as a placeholder.
std::string FillPartnerAddress(std::string_view format, const std::vector<std::string>& values);

// The browser windows the partner screens open pages in: the program's own windows on the web
// engine unless a test put another in their place (nullptr: back to those).
IBrowserWindows& PartnerBrowser();
void SetPartnerBrowser(IBrowserWindows* browser);

// A partner page inside a screen: each Open replaces what it showed by the page at `url`, loaded
// by GET, or posted as application/x-www-form-urlencoded with exactly the bytes of `postData`.
// An address that is not plain http(s) shows nothing and gives false; without the web engine the
// area says why. Its window title is the title of the page it shows.
class TPartnerPage : public QWidget {
public:
    explicit TPartnerPage(QWidget* parent);
    ~TPartnerPage() override;

    bool Open(const std::string& url, const std::string* postData = nullptr);
    // The last address opened ("" before any or after a refused one).
    const std::string& Address() const { return FAddress; }

    // How pages are loaded into a host widget (the web engine's page by default); tests record
    // the loads instead. An empty loader restores the engine.
    using TLoader = std::function<void(QWidget* host, const std::string& url, const std::string* postData)>;
    static void SetLoader(TLoader loader);

private:
    std::string FAddress;
    // With the engine: a hidden view made with the area, so the screen's window is made for the
    // engine's pages before it first shows (see MakeWebView); the pages opened later join it.
    std::unique_ptr<IWebView> FReady;
};

// A partner page in a browser window of its own (TBrowserWindow) at `place`, kept in `window` by its caller:
// while that window is open it is only brought to the front and keeps the page it shows; otherwise a new
// window opens at `url`. False when the address is not plain http(s) (no window opens then).
bool ShowKeptPartnerWindow(QPointer<QWidget>& window, const std::string& url, const QRect& place);

} // namespace kwo
