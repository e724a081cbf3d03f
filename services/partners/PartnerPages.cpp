/*
 * Percent-encodes values into partner addresses and shows partner pages, either inside a screen
 * area or in a kept browser window of their own. Open clears the area and checks the address. It
 * then hands the load to the loader set by SetLoader, or to the web engine when none is set. The
 * loader and the browser override are process-wide statics, so setting either affects every later
 * open.
 */
#include "services/partners/PartnerPages.h"

#include "shell/web/BrowserWindow.h"
#include "shell/web/IWebEngineModule.h"
#include "shell/web/IWebView.h"
#include "shell/web/WebBrowserWindows.h"

#include <QLabel>
#include <QVBoxLayout>

namespace kwo {

namespace {

// Every other byte is escaped, including each byte of a multi-byte UTF-8 character.
bool IsUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

IBrowserWindows* gPartnerBrowser = nullptr;

// A function-local static shared by all pages; while it is empty, pages load through the web
// engine.
TPartnerPage::TLoader& Loader() {
    static TPartnerPage::TLoader loader;
    return loader;
}

void LoadWithEngine(QWidget* host, const std::string& url, const std::string* postData) {
    if (IWebEngineModule* module = WebEngineModule()) {
        module->OpenPage(host, url, postData);
        return;
    }
    // Without an engine module, the host gets a centred, wrapping label added to the layout its
    // constructor made.
    auto* label = new QLabel(QString::fromStdString(WebEngineMissingText()), host);
    label->setObjectName(QStringLiteral("lblWebEngineMissing"));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    host->layout()->addWidget(label);
}

} // namespace

std::string PartnerQueryValue(std::string_view utf8) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(utf8.size() * 3);
    for (char ch : utf8) {
        auto c = static_cast<unsigned char>(ch);
        if (IsUnreserved(c)) {
            out.push_back(ch);
            continue;
        }
        out.push_back('%');
        // High nibble, then low nibble: a space (0x20) becomes "%20".
        out.push_back(kHex[c >> 4]);
        out.push_back(kHex[c & 0x0F]);
    }
    return out;
}

std::string FillPartnerAddress(std::string_view format, const std::vector<std::string>& values) {
    std::string out;
    std::size_t next = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        // A '%' at the end of the format, or followed by anything else, is copied as is. Example:
        // "a=%s&b=%s" with values {"x y"} gives "a=x%20y&b=". The second %s finds no value, but
        // next still advances.
        if (format[i] == '%' && i + 1 < format.size()) {
            if (format[i + 1] == 's') {
                if (next < values.size())
                    out += PartnerQueryValue(values[next]);
                ++next;
                ++i;
                continue;
            }
            if (format[i + 1] == '%') {
                out.push_back('%');
                ++i;
                continue;
            }
        }
        out.push_back(format[i]);
    }
    return out;
}

IBrowserWindows& PartnerBrowser() {
    static TWebBrowserWindows windows;
    // A test's browser wins while it is set; otherwise the static default made on the first call
    // is used.
    return gPartnerBrowser ? *gPartnerBrowser : windows;
}

void SetPartnerBrowser(IBrowserWindows* browser) {
    gPartnerBrowser = browser;
}

TPartnerPage::TPartnerPage(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The hidden view is made only when no test loader is set.
    if (!Loader()) {
        FReady = MakeWebView(this);
        if (QWidget* view = FReady->Widget())
            view->hide();
    }
}

TPartnerPage::~TPartnerPage() = default;

bool TPartnerPage::Open(const std::string& url, const std::string* postData) {
    // What the last page showed goes, its title with it; a refused address leaves the area empty.
    QWidget* ready = FReady ? FReady->Widget() : nullptr;
    // Every direct child except the hidden ready view is deleted, so the label or page of the last
    // open is gone before the new one is added.
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child != ready)
            delete child;
    setWindowTitle(QString());
    FAddress.clear();
    if (!IsOpenableWebAddress(url))
        return false;
    FAddress = url;
    // After the load, each direct child other than the ready view has its title changes forwarded
    // to this area's title.
    if (Loader())
        Loader()(this, url, postData);
    else
        LoadWithEngine(this, url, postData);
    // The page's title is the area's, for a window the area fills.
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child != ready)
            connect(child, &QWidget::windowTitleChanged, this, &QWidget::setWindowTitle);
    return true;
}

void TPartnerPage::SetLoader(TLoader loader) {
    Loader() = std::move(loader);
}

bool ShowKeptPartnerWindow(QPointer<QWidget>& window, const std::string& url, const QRect& place) {
    // A live window is only brought forward (the QPointer is null once the window is destroyed).
    // The url is then neither checked nor loaded, so a different url is ignored.
    if (window) {
        window->show();
        window->raise();
        window->activateWindow();
        return true;
    }
    if (!IsOpenableWebAddress(url))
        return false;
    auto* frame = new TBrowserWindow;
    frame->setObjectName(QStringLiteral("wndPartner"));
    auto* page = new TPartnerPage(frame);
    frame->SetPage(page);
    frame->Place(place.x(), place.y(), place.width(), place.height(), false);
    // The result of Open is not needed here: the address was already checked above.
    page->Open(url);
    frame->ShowInFront();
    // The caller's pointer keeps the frame, so the next call finds it open.
    window = frame;
    return true;
}

} // namespace kwo
