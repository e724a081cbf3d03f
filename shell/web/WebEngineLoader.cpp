// The screens' way to the web engine: the module is loaded on the first page and kept for the rest
// of the run. Without it a page shows why, and the program goes on.
#include "shell/core/ShellCore.h"
#include "shell/web/IWebEngineModule.h"
#include "shell/web/IWebView.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QLibrary>
#include <QOpenGLContext>
#include <QSurfaceFormat>
#include <QUrl>
#include <QWidget>
#include <QtGui/private/qopenglcontext_p.h>
#include <atomic>
#include <mutex>
#include <unistd.h>

namespace kwo {

namespace {

TWebViewFactory& Factory() {
    static TWebViewFactory factory;
    return factory;
}
TPaymentBrowserFactory& PaymentFactory() {
    static TPaymentBrowserFactory factory;
    return factory;
}
std::atomic<bool> gEngineStarted{false};

struct TModuleState {
    std::mutex Lock;
    std::string File; // empty: beside the program
    bool Tried = false;
    IWebEngineModule* Module = nullptr;
};
TModuleState& ModuleState() {
    static TModuleState state;
    return state;
}

std::string ModuleFile(const TModuleState& state) {
    if (!state.File.empty())
        return state.File;
    return (QCoreApplication::applicationDirPath() + QLatin1Char('/') +
            QLatin1String(WebEngineModuleFileName))
        .toStdString();
}

// Shown where the page would be when the module cannot be used.
class TMissingEngineView : public IWebView {
public:
    explicit TMissingEngineView(QWidget* parent) : Label(new QLabel(parent)) {
        Label->setObjectName(QStringLiteral("lblWebEngineMissing"));
        Label->setAlignment(Qt::AlignCenter);
        Label->setWordWrap(true);
        Label->setText(QString::fromStdString(WebEngineMissingText()));
    }
    QWidget* Widget() override { return Label; }
    void SetHtml(const std::string&) override {}
    void Navigate(const std::string&) override {}

private:
    QLabel* Label;
};

// The engine draws through GL contexts shared with one context of the application, and requires
// the attribute that asks for it set before the application object is made. Qt then makes that
// context while the application is built, unless one is set already: that would cost every start a
// GL context (and its driver's memory) for an engine most runs never load. So a context object not
// yet created is set in its place before the application, and created here, just before the
// engine loads, as Qt would have made it.
void DeleteSharedGlContext() {
    delete qt_gl_global_share_context();
    qt_gl_set_global_share_context(nullptr);
}

// Asks for the shared contexts and sets the one context, not made yet, in the place Qt keeps it.
QOpenGLContext* InstallSharedGlContext() {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    auto* context = new QOpenGLContext;
    qt_gl_set_global_share_context(context);
    // Registered before the engine loads (the first routine registered runs last), so it runs
    // after the engine's own clean-up at the end.
    qAddPostRoutine(DeleteSharedGlContext);
    return context;
}

void MakeSharedGlContext() {
    QOpenGLContext* context = qt_gl_global_share_context();
    if (context != nullptr && context->isValid())
        return;
    // A run that set nothing up before its application: the attribute comes late (Qt says so), the
    // engine still gets its context.
    if (context == nullptr)
        context = InstallSharedGlContext();
    context->setScreen(QGuiApplication::primaryScreen());
    context->setFormat(QSurfaceFormat::defaultFormat());
    // Like Qt's own, the context is shared even when the platform cannot make it: the engine then
    // draws in software.
    if (!context->create())
        TShellCore::Log("no GL context for the web engine; pages are drawn without GL");
}

// The payment dialog without the engine: the page's place says why; nothing loads.
class TMissingEnginePaymentBrowser : public IPaymentBrowser {
public:
    explicit TMissingEnginePaymentBrowser(QWidget* parent) : Message(parent) {}
    QWidget* Widget() override { return Message.Widget(); }
    QWidget* PopupWidget() override { return nullptr; }
    void Open(const std::string&, const std::string&, const std::string&) override {}

private:
    TMissingEngineView Message;
};

} // namespace

bool IsAllowedNavigation(const std::string& url, bool allowLocalFiles) {
    QUrl u(QString::fromStdString(url));
    QString scheme = u.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return true;
    if (scheme == QLatin1String("file"))
        return allowLocalFiles;
    if (scheme == QLatin1String("about"))
        return u.path() == QLatin1String("blank");
    if (scheme == QLatin1String("data"))
        return true;
    return false;
}

std::string WebEngineMissingText() {
    return "웹 페이지를 표시할 수 없습니다. 프로그램 폴더의 " + std::string(WebEngineModuleFileName) +
           " 파일을 확인하십시오.";
}

void PrepareWebEngineBeforeApplication() {
    if (QCoreApplication::instance() == nullptr && qt_gl_global_share_context() == nullptr)
        InstallSharedGlContext();
}

IWebEngineModule* WebEngineModule() {
    TModuleState& state = ModuleState();
    std::lock_guard lock(state.Lock);
    if (state.Tried)
        return state.Module;
    state.Tried = true;
    // The engine refuses to run as root with its sandbox and ends the whole program on the first
    // page. Run as root (set-ups and containers do), it starts without the sandbox, and says so.
    if (::geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX")) {
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        TShellCore::Log("running as root: the web engine starts without its sandbox");
    }
    const std::string file = ModuleFile(state);
    if (QCoreApplication::instance())
        MakeSharedGlContext();
    // Never unloaded: views and windows made by the module live until the program ends.
    QLibrary library(QString::fromStdString(file));
    auto entry = reinterpret_cast<TWebEngineModuleEntry>(library.resolve(WebEngineModuleEntryName));
    if (!entry) {
        TShellCore::Log("web engine module not usable: " + library.errorString().toStdString());
        return nullptr;
    }
    state.Module = entry(WebEngineModuleVersion, &IsAllowedNavigation);
    if (!state.Module)
        TShellCore::Log("web engine module " + file + " is from another build; pages are not shown");
    return state.Module;
}

void ClearWebEngineCache() {
    IWebEngineModule* module = nullptr;
    {
        TModuleState& state = ModuleState();
        std::lock_guard lock(state.Lock);
        module = state.Module;
    }
    if (module)
        module->ClearHttpCache();
}

void SetWebEngineModuleFile(const std::string& file) {
    TModuleState& state = ModuleState();
    std::lock_guard lock(state.Lock);
    state.File = file;
    state.Tried = false;
    state.Module = nullptr;
}

std::unique_ptr<IWebView> MakeWebView(QWidget* parent) {
    if (Factory())
        return Factory()(parent);
    gEngineStarted = true;
    if (IWebEngineModule* module = WebEngineModule())
        return module->MakeView(parent);
    return std::make_unique<TMissingEngineView>(parent);
}

std::unique_ptr<IWebView> MakeWebViewInShownWindow(QWidget* parent) {
    QWidget* window = parent->window();
    if (!window->isVisible())
        return MakeWebView(parent);
    const QRect place = window->geometry();
    window->hide();
    std::unique_ptr<IWebView> view = MakeWebView(parent);
    window->setGeometry(place);
    window->show();
    window->raise();
    window->activateWindow();
    return view;
}

std::unique_ptr<IPaymentBrowser> MakePaymentBrowser(QWidget* parent, TPaymentBrowserEvents events) {
    if (PaymentFactory())
        return PaymentFactory()(parent, std::move(events));
    gEngineStarted = true;
    if (IWebEngineModule* module = WebEngineModule())
        return module->MakePaymentBrowser(parent, std::move(events));
    return std::make_unique<TMissingEnginePaymentBrowser>(parent);
}

void SetPaymentBrowserFactory(TPaymentBrowserFactory factory) {
    PaymentFactory() = std::move(factory);
}

void SetWebViewFactory(TWebViewFactory factory) {
    Factory() = std::move(factory);
}

bool WebEngineStarted() {
    return gEngineStarted.load();
}

} // namespace kwo
