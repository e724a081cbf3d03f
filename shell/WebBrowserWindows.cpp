/*
 * Opens web pages in separate top-level windows that free themselves when closed and are
 * remembered for listing. Show refuses addresses that cannot be opened before any window exists,
 * then lets the web engine module fill the window, or shows the missing-engine text in it and
 * reports failure.
 */
#include "shell/WebBrowserWindows.h"

#include "shell/IWebEngineModule.h"
#include "shell/IWebView.h"

#include <QLabel>
#include <QVBoxLayout>

namespace kwo {

QWidget* TWebBrowserWindows::NewWindow(int left, int top, int width, int height) {
    // A window without a parent is a top-level one; WA_DeleteOnClose frees it when the user closes
    // it.
    auto* window = new QWidget(nullptr, Qt::Window);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(QStringLiteral("TULK"));
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    // A missing width or height (zero or less) maximises the window and ignores the position.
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

bool TWebBrowserWindows::Show(const std::string& url, const std::string* postData, int left, int top,
                              int width, int height, bool fixedSize) {
    if (!IsOpenableWebAddress(url))
        return false;
    QWidget* window = NewWindow(left, top, width, height);
    // A fixed size needs real dimensions; a maximised window stays resizable.
    if (fixedSize && width > 0 && height > 0)
        window->setFixedSize(width, height);
    // Asking for the module loads it on first use; when loading fails the window still opens, to
    // say why.
    if (IWebEngineModule* module = WebEngineModule()) {
        module->OpenPage(window, url, postData);
        return true;
    }
    // The window says why it stays empty; the caller hears that the page was not shown.
    auto* label = new QLabel(QString::fromStdString(WebEngineMissingText()), window);
    label->setObjectName(QStringLiteral("lblWebEngineMissing"));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    window->layout()->addWidget(label);
    label->show();
    return false;
}

bool TWebBrowserWindows::OpenPostPage(const std::string& url, const std::string& postData, int left, int top,
                                      int width, int height, bool hideBars) {
    return Show(url, &postData, left, top, width, height, hideBars);
}

bool TWebBrowserWindows::OpenPage(const std::string& url) {
    // A plain page gets a 1024x768 window at the screen's top left.
    return OpenAppWindow(url, 0, 0, 1024, 768);
}

bool TWebBrowserWindows::OpenAppWindow(const std::string& url, int left, int top, int width, int height) {
    return Show(url, nullptr, left, top, width, height, false);
}

std::vector<QWidget*> TWebBrowserWindows::OpenWindows() const {
    std::vector<QWidget*> open;
    // Only entries that are still set are listed, skipping any that test false.
    for (const auto& w : Windows)
        if (w)
            open.push_back(w);
    return open;
}

} // namespace kwo
