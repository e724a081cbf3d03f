#include "shell/web/WebBrowserWindows.h"

#include "shell/web/BrowserWindow.h"
#include "shell/web/IWebEngineModule.h"
#include "shell/web/IWebView.h"

#include <QLabel>

namespace kwo {

bool TWebBrowserWindows::Show(const std::string& url, const std::string* postData, int left, int top,
                              int width, int height, bool fixedSize) {
    if (!IsOpenableWebAddress(url))
        return false;
    // The page goes in before the window shows: the engine's view changes the kind of window it
    // needs, and a window already shown would be made anew behind the merchant's back, never shown.
    auto* window = new TBrowserWindow;
    window->Place(left, top, width, height, fixedSize);
    Windows.emplace_back(window);
    IWebEngineModule* module = WebEngineModule();
    if (module) {
        window->SetPage(module->OpenPage(window, url, postData));
    } else {
        // The window says why it stays empty; the caller hears that the page was not shown.
        auto* label = new QLabel(QString::fromStdString(WebEngineMissingText()), window);
        label->setObjectName(QStringLiteral("lblWebEngineMissing"));
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        window->SetPage(label);
    }
    window->ShowInFront();
    return module != nullptr;
}

bool TWebBrowserWindows::OpenPostPage(const std::string& url, const std::string& postData, int left, int top,
                                      int width, int height, bool hideBars) {
    return Show(url, &postData, left, top, width, height, hideBars);
}

bool TWebBrowserWindows::OpenPage(const std::string& url) {
    return OpenAppWindow(url, 0, 0, 1024, 768);
}

bool TWebBrowserWindows::OpenAppWindow(const std::string& url, int left, int top, int width, int height) {
    return Show(url, nullptr, left, top, width, height, false);
}

std::vector<QWidget*> TWebBrowserWindows::OpenWindows() const {
    std::vector<QWidget*> open;
    for (const auto& w : Windows)
        if (w)
            open.push_back(w);
    return open;
}

} // namespace kwo
