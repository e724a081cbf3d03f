#include "shell/web/WebBrowserWindows.h"

#include "shell/web/IWebEngineModule.h"
#include "shell/web/IWebView.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

namespace kwo {

QWidget* TWebBrowserWindows::NewWindow(int left, int top, int width, int height, bool fixedSize) {
    auto* window = new QWidget(nullptr, Qt::Window);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(QStringLiteral("TULK"));
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    if (width > 0 && height > 0) {
        window->setGeometry(left, top, width, height);
        if (fixedSize)
            window->setFixedSize(width, height);
    } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // The whole screen already before it is maximised: a desktop without a window manager
        // would otherwise show it at the size of its contents.
        window->setGeometry(screen->availableGeometry());
    }
    Windows.emplace_back(window);
    return window;
}

bool TWebBrowserWindows::Show(const std::string& url, const std::string* postData, int left, int top,
                              int width, int height, bool fixedSize) {
    if (!IsOpenableWebAddress(url))
        return false;
    // The page goes in before the window shows: the engine's view changes the kind of window it
    // needs, and a window already shown would be made anew behind the merchant's back, never shown.
    QWidget* window = NewWindow(left, top, width, height, fixedSize);
    IWebEngineModule* module = WebEngineModule();
    if (module) {
        module->OpenPage(window, url, postData);
    } else {
        // The window says why it stays empty; the caller hears that the page was not shown.
        auto* label = new QLabel(QString::fromStdString(WebEngineMissingText()), window);
        label->setObjectName(QStringLiteral("lblWebEngineMissing"));
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        window->layout()->addWidget(label);
    }
    if (width <= 0 || height <= 0)
        window->showMaximized();
    else
        window->show();
    window->raise();
    window->activateWindow();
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
