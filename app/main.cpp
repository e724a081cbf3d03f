// KWO's entry: an install the updater left unfinished first, then one running program per user,
// the folders beside the program file, the first argument ("noupdate", "reg"), the automation
// registration, the main window, the POS program's code, then the event loop; the update check
// through the updater runs once the window is painted.
#include "controls/ResourceLib.h"
#include "controls/vkGraphics.h"
#include "dialogs/QtFileChooser.h"
#include "dialogs/SkinnedMessageDialogs.h"
#include "library/Lib.Debug.h"
#include "library/Lib.InstallJournal.h"
#include "library/Session.h"
#include "messaging/MessagingScreens.h"
#include "platform/SingleInstance.h"
#include "platform/WindowMessages.h"
#include "services/ServiceScreens.h"
#include "shell/ShellScreens.h"
#include "shell/account/AccountPages.h"
#include "shell/board/uNoticeBoard.h"
#include "shell/core/KWOintf.h"
#include "shell/core/KwoApplication.h"
#include "shell/core/RequestWait.h"
#include "shell/core/ShellCore.h"
#include "shell/core/ShellServices.h"
#include "shell/core/UpdateCheck.h"
#include "shell/mainwindow/uLogin.h"
#include "shell/mainwindow/uMain.h"
#include "shell/mainwindow/uMainLoads.h"
#include "shell/web/IWebView.h"
#include "shell/web/WebBrowserWindows.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fontconfig/fontconfig.h>
#include <malloc.h>
#include <memory>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace kwo;

namespace {

// An install the updater could not end (killed, a power cut) is finished or undone before the
// program reads any of its files. When that changed the program file itself, the program starts
// again from the file now in place: it never runs as the other version of its own files.
void RecoverInterruptedInstallFirst(char** argv) {
    const std::string folder = ProgramFolderOfThisProcess();
    std::error_code ec;
    const std::string exe = std::filesystem::read_symlink("/proc/self/exe", ec).string();
    struct stat running {};
    const bool known = !ec && ::stat(exe.c_str(), &running) == 0;
    const std::string logFile = LogFileName(ResolveInFolder(folder, "Logs"), "KWO_Client");
    const TInstallOutcome outcome =
        RecoverInterruptedInstall(InstallTempFolder(folder), [&logFile](const std::string& line) {
            std::fprintf(stderr, "KWO: %s\n", line.c_str());
            try {
                WriteLogLine(line, logFile);
            } catch (const std::exception&) {
                // A full disk must not keep the program from starting.
            }
        });
    struct stat now {};
    if (known && (outcome == TInstallOutcome::Installed || outcome == TInstallOutcome::Undone) &&
        ::stat(exe.c_str(), &now) == 0 && (now.st_dev != running.st_dev || now.st_ino != running.st_ino)) {
        ::execv(exe.c_str(), argv);
        std::fprintf(stderr, "KWO: the program file in place could not be started: %s\n",
                     std::strerror(errno));
    }
}

int RunProgram(int argc, char** argv) {
    const bool regServer = HasAutomationSwitch(argc, argv, "regserver");
    const bool unregServer = HasAutomationSwitch(argc, argv, "unregserver");
    const bool automationStarted =
        HasAutomationSwitch(argc, argv, "automation") || HasAutomationSwitch(argc, argv, "embedding");

    // The program file the bus is to start, as the kernel names it.
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    const std::string exePath = ec ? std::string() : self.string();

    // Registering or unregistering touches only the bus's service file, so it is done whether or
    // not another run holds the program; nothing else of a run starts for it.
    if (regServer || unregServer) {
        std::string error;
        const bool done =
            unregServer ? UnregisterAutomationServer(&error) : RegisterAutomationServer(exePath, &error);
        if (!done)
            std::fprintf(stderr, "KWO: %s\n", error.c_str());
        return done ? 0 : 1;
    }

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
    // The window's skin is read while the application and the window are set up.
    PreloadSkinModule(gSession.SkinsDir + "MainRes.skn");
    RemoveInterruptedSaves(); // as the one run, nothing else saves there now
    RemoveStaleWindowSockets();
    // Only the first argument counts, compared exactly.
    gSession.NoUpdate = argc > 1 && std::strcmp(argv[1], "noupdate") == 0;
    gSession.RegisterOnly = argc > 1 && std::strcmp(argv[1], "reg") == 0;

    PrepareWebEngineBeforeApplication();
    TKwoApplication app(argc, argv);
    if (!InstallQtKorean())
        TShellCore::Log("Qt's Korean translations are not installed; standard dialogs speak English");
    // Korean first: the window's own labels take the forms' face too, so a caption's Latin and
    // Hangul come from one font and no text needs a fallback face looked up and loaded. Unhinted:
    // light hinting of this face means the auto-hinter, which reads the whole Korean character map
    // of each face before its first glyph (milliseconds of the first paint, megabytes of font file
    // held), for vertical snapping that Hangul at these sizes does not show.
    QFont face = QApplication::font();
    face.setFamilies(SubstituteFontFamilies("맑은 고딕"));
    face.setHintingPreference(QFont::PreferNoHinting);
    QApplication::setFont(face);
    // Messages and questions show in the skinned dialogs while the application lives.
    TSkinnedMessageDialogs dialogs;
    SetMessageDialogs(&dialogs);
    // Files are chosen in the desktop's dialogs.
    TQtFileChooser fileChooser;
    SetFileChooser(&fileChooser);
    // A screen's request waits beside the window's events (painting, the POS program's calls).
    TWindowRequestWaiter requestWaiter;
    struct Uninstall {
        ~Uninstall() {
            SetFileChooser(nullptr);
            SetMessageDialogs(nullptr);
        }
    } uninstall;

    // The registration is refreshed at every start.
    std::string error;
    if (!RegisterAutomationServer(exePath, &error))
        TShellCore::Log("automation registration: " + error);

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
        InstallLoginPages(*fMain, AccountSearchPages(*fMain), ClearWebEngineCache);
        InstallNewsAndMemoScreens(*fMain);
        InstallNoticeScreens(*fMain);
        fMain->Core().PublishAutomation(automationStarted);
        // The main window's close ends the program, whatever else of it is open; so does the end of
        // an automation-started run, which asks nothing of the window.
        app.SetMainForm(fMain.get());
        QObject::connect(&fMain->Core(), &TShellCore::QuitRequested, &app, [&app] { app.Terminate(); });
    } else {
        gSession.ProgramName.clear();
    }

    gSession.PosProgram.clear();
    if (auto code = gSession.Registry.ReadValue(RegistryHive::LocalMachine, kPosKey, kPosValue))
        gSession.PosProgram = *code;

    // The updater checks beside the event loop, started once the window has been painted; when it
    // has files to install it is started again to install them and closes this program itself.
    // A check that hangs is ended after its time limit.
    TUpdateCheck updateCheck;
    if (!fMain) {
        // "reg": no window; the check still runs and is waited for, within the same limit.
        QEventLoop wait;
        QObject::connect(&updateCheck, &TUpdateCheck::Finished, &wait, &QEventLoop::quit);
        if (StartUpdateCheck(updateCheck))
            wait.exec();
        return 0;
    }
    // A run the bus started for a POS program's call lasts as long as that caller calls. It checks
    // for no update: the updater would close it, and the caller's next call would start it again in
    // the middle of the update. The next start by the user, or the updater's, installs it.
    if (automationStarted)
        TShellCore::Log("started by the bus for a caller: no update check in this run");
    else
        fMain->StartupLoads.UpdateCheck = [&updateCheck](TfMain&) { StartUpdateCheck(updateCheck); };
    fMain->show();
    int code = app.exec();
    fMain.reset();
    return code;
}

} // namespace

int main(int argc, char** argv) {
    RecoverInterruptedInstallFirst(argv);
    // The window's pictures are decoded on pool threads, and each would keep a malloc arena of its
    // own for the rest of the run, most of it slack: idle memory is what a program beside the POS
    // costs. One arena is not enough, though: the font set-up below allocates hard beside the main
    // thread's start, and on a single arena each waits for the other. So two.
    mallopt(M_ARENA_MAX, 2);
    // Fontconfig reads its configuration (dozens of XML files) and font caches the first time a
    // font is asked for, which the window's first label does. Read on a thread of its own while the
    // session and the application are set up, that is off the way to the first paint; fontconfig
    // allows it, and should Qt ask before the thread is done, the first reader's result is kept.
    std::thread fontConfig([] { FcInit(); });
    struct Join {
        std::thread& Thread;
        ~Join() { Thread.join(); }
    } join{fontConfig};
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
