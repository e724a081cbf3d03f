// KWO's entry: one running program per user, the folders beside the program file, the first
// argument ("noupdate", "reg"), the automation registration, the main window, the update check
// through the updater, the POS program's code, then the event loop.
#include "dialogs/QtFileChooser.h"
#include "dialogs/SkinnedMessageDialogs.h"
#include "library/Session.h"
#include "messaging/MessagingScreens.h"
#include "platform/SingleInstance.h"
#include "platform/WindowMessages.h"
#include "services/ServiceScreens.h"
#include "shell/IWebView.h"
#include "shell/KWOintf.h"
#include "shell/KwoApplication.h"
#include "shell/ShellCore.h"
#include "shell/ShellScreens.h"
#include "shell/ShellServices.h"
#include "shell/WebBrowserWindows.h"
#include "shell/uLogin.h"
#include "shell/uMain.h"
#include "shell/uMainLoads.h"
#include "shell/uNoticeBoard.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstring>
#include <memory>

using namespace kwo;

namespace {

int RunProgram(int argc, char** argv) {
    const bool regServer = HasAutomationSwitch(argc, argv, "regserver");
    const bool unregServer = HasAutomationSwitch(argc, argv, "unregserver");
    const bool automationStarted =
        HasAutomationSwitch(argc, argv, "automation") || HasAutomationSwitch(argc, argv, "embedding");

    // A second start ends here, silently and before any window; the first one is not disturbed.
    auto mutex = std::make_unique<TSingleInstance>(ResourceString(IDS_PROGRAM_FILE));
    switch (mutex->Acquire()) {
    case TSingleInstance::TResult::AlreadyRunning:
        return 0;
    case TSingleInstance::TResult::Unavailable:
        TShellCore::Log("no single-instance lock could be made; going on without it");
        break;
    case TSingleInstance::TResult::Acquired:
        break;
    }
    gSession.InstanceMutex = std::move(mutex);

    InitProgramFolders();
    RemoveInterruptedSaves(); // as the one run, nothing else saves there now
    RemoveStaleWindowSockets();
    // Only the first argument counts, compared exactly.
    gSession.NoUpdate = argc > 1 && std::strcmp(argv[1], "noupdate") == 0;
    gSession.RegisterOnly = argc > 1 && std::strcmp(argv[1], "reg") == 0;

    // The web engine shares its GL contexts; the attribute must be set before the application exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    TKwoApplication app(argc, argv);
    // Messages and questions show in the skinned dialogs while the application lives.
    TSkinnedMessageDialogs dialogs;
    SetMessageDialogs(&dialogs);
    // Files are chosen in the desktop's dialogs.
    TQtFileChooser fileChooser;
    SetFileChooser(&fileChooser);
    struct Uninstall {
        ~Uninstall() {
            SetFileChooser(nullptr);
            SetMessageDialogs(nullptr);
        }
    } uninstall;

    // The registration is refreshed at every start; only an explicit request reports a failure.
    std::string exePath = QCoreApplication::applicationFilePath().toStdString();
    std::string error;
    if (unregServer) {
        if (!UnregisterAutomationServer(&error)) {
            std::fprintf(stderr, "KWO: %s\n", error.c_str());
            return 1;
        }
        return 0;
    }
    if (!RegisterAutomationServer(exePath, &error)) {
        if (regServer) {
            std::fprintf(stderr, "KWO: %s\n", error.c_str());
            return 1;
        }
        TShellCore::Log("automation registration: " + error);
    }
    if (regServer)
        return 0;

    QApplication::setApplicationDisplayName(QStringLiteral("TULK"));
    QApplication::setApplicationName(QStringLiteral("TULK"));

    TWebBrowserWindows browserWindows;
    std::unique_ptr<TfMain> fMain;
    if (!gSession.RegisterOnly) {
        gSession.ProgramName = ResourceString(IDS_PROGRAM_FILE);
        RegisterShellScreens();
        RegisterMessagingScreens();
        RegisterServiceScreens();
        TShellServices services = DefaultShellServices();
        services.Browser = &browserWindows;
        fMain = std::make_unique<TfMain>(std::move(services));
        InstallStartupLoads(*fMain);
        InstallLoginPages(*fMain, {}, ClearWebEngineCache);
        InstallNewsAndMemoScreens(*fMain);
        InstallNoticeScreens(*fMain);
        fMain->Core().PublishAutomation(automationStarted);
        // exit(), not quit(): the end of an automation-started run asks nothing of the window.
        QObject::connect(&fMain->Core(), &TShellCore::QuitRequested, &app, [] { QCoreApplication::exit(0); });
    } else {
        gSession.ProgramName.clear();
    }

    // The updater is asked first; when it has files to install it is started again to install them
    // and closes this program itself later, so the start carries on meanwhile.
    if (!gSession.NoUpdate && CheckForUpdate()) {
        gSession.UpdateStarted = true;
        StartUpdater(gSession.ProgramName);
    }
    if (!gSession.UpdateStarted) {
        gSession.PosProgram.clear();
        if (auto code = gSession.Registry.ReadValue(RegistryHive::LocalMachine, kPosKey, kPosValue))
            gSession.PosProgram = *code;
    }

    if (!fMain)
        return 0;
    fMain->show();
    int code = app.exec();
    fMain.reset();
    return code;
}

} // namespace

int main(int argc, char** argv) {
    try {
        SessionInit(ProgramFolderOfThisProcess());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "KWO: %s\n", e.what());
        return 1;
    }
    int code = RunProgram(argc, argv);
    SessionDone();
    return code;
}
