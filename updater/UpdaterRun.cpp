#include "updater/UpdaterRun.h"

#include "updater/UpdateBusName.h"
#include "updater/uMain.h"
#include "updater/uUtils.h"

#include "library/Lib.InstallJournal.h"
#include "library/Session.h"
#include "platform/Processes.h"
#include "platform/UpdateExitCodes.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QThread>

#include <charconv>
#include <chrono>
#include <filesystem>
#include <thread>

namespace fs = std::filesystem;

namespace kwo {

namespace {

// The program file of the install tree, whose running copy is the old KWO.
constexpr const char* kProgramFile = "KWO";

std::string Fill(std::string format, const std::vector<std::string>& values) {
    std::size_t from = 0;
    for (const auto& v : values) {
        const auto at = format.find('%', from);
        if (at == std::string::npos || at + 1 >= format.size())
            break;
        format.replace(at, 2, v);
        from = at + v.size();
    }
    return format;
}

void EndLog() {
    UpdaterLog("End Update");
    UpdaterLog(kEqualsLine);
}

// The process id of the started program; 0 when it did not start.
int RunModule(const std::string& modulePath) {
    // The new program may still be on its way into place; wait about two seconds for it at most.
    std::error_code ec;
    for (int i = 0; i < 201 && !fs::exists(modulePath, ec); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    UpdaterLog(Fill("before running Module[%s]", {modulePath}));
    const int pid = SpawnProcess(modulePath, {modulePath, "noupdate"}, true);
    UpdaterLog(Fill("after running Module[%s]", {modulePath}));
    return pid;
}

void RunCopier() {
    const std::string copier = gRootPath + gCopierName;
    std::error_code ec;
    if (!fs::exists(copier, ec))
        return;
    SpawnProcess(copier, {copier, "0", gSelfTempPath, gSelfPath}, true);
}

int RunUpdateMode() {
    TfMain window;
    if (!BuildDownLoadList()) {
        // Nothing pending is a run like any other; a list not fetched or refused is a failure.
        if (gListAccepted)
            RecordInstalledSequence();
        return gListAccepted ? UPDATE_OK : UPDATE_LIST_REFUSED;
    }
    std::string modulePath;
    if (!gExecuteModule.empty()) {
        const std::string file = ProgramFileOfModule(gExecuteModule);
        if (file.empty())
            UpdaterLog(Fill("module refused[%s]", {gExecuteModule}));
        else
            modulePath = ResolveInFolder(gRootPath, file);
    }
    // The old KWO must be gone before any file changes, whatever module the command line named.
    gMainPrograms = {ResolveInFolder(gRootPath, kProgramFile)};
    if (!modulePath.empty() && modulePath != gMainPrograms.front())
        gMainPrograms.push_back(modulePath);
    // From here until the new KWO runs, calls to KWO's name reach us, not a KWO the bus would start.
    TBusNameHold busName;
    RequestMainClose(busName);
    if (!WaitForProgramsEnd(gMainPrograms, gCloseWaitMs)) {
        UpdaterLog("main program did not end, nothing installed");
        return UPDATE_MAIN_RUNNING;
    }
    const int modalResult = window.exec();
    const bool cancelled = window.FCancel || modalResult == TfMain::mrCancelled;
    // The program is started again whatever happened to the files: they are the new ones or,
    // after a failure or a cancel, exactly the old ones. Only a KWO that runs again is left alone.
    int started = 0;
    if (!modulePath.empty() && window.Result != TInstallResult::MainRunning)
        started = RunModule(modulePath);
    UpdaterLog("before update main release running Module");
    window.hide();
    UpdaterLog("after update main release running Module");
    if (!cancelled && gSelfUpdate) {
        UpdaterLog(Fill("self update ivReturn : [%d][%s][%s][%s]",
                        {std::to_string(modalResult), gRootPath + gCopierName, gSelfTempPath, gSelfPath}));
        RunCopier();
    } else {
        UpdaterLog(Fill("not self updateivReturn : [%d]", {std::to_string(modalResult)}));
    }
    // The name goes to the new KWO straight from us; without one it is simply given up.
    busName.HandOver(started, gStartWaitMs);
    if (cancelled)
        return UPDATE_CANCELLED;
    switch (window.Result) {
    case TInstallResult::Installed:
        return UPDATE_OK;
    case TInstallResult::MainRunning:
        return UPDATE_MAIN_RUNNING;
    case TInstallResult::Failed:
        break;
    }
    return UPDATE_INSTALL_FAILED;
}

} // namespace

void RequestMainClose(TBusNameHold& busName) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    QThread::msleep(100);
    busName.Take();
    QString owner;
    int pid = 0;
    switch (busName.Owner(gMainPrograms, &owner, &pid)) {
    case TBusNameHold::TOwner::None:
    case TBusNameHold::TOwner::Us:
        return;
    case TBusNameHold::TOwner::Other:
        // Another installation's KWO, or not KWO at all: it is not ours to close.
        UpdaterLog(Fill("bus name owned by another program [%s] pid[%d], left running",
                        {owner.toStdString(), std::to_string(pid)}));
        return;
    case TBusNameHold::TOwner::Program:
        break;
    }
    // Sent to the very connection that was checked, never to whoever owns the name by then.
    QDBusMessage call =
        QDBusMessage::createMethodCall(owner, "/KWO", "com.vorna.KWO.IcoKWO", "SetForceClose");
    call.setAutoStartService(false);
    const QDBusMessage reply = bus.call(call, QDBus::Block, 5000);
    if (reply.type() == QDBusMessage::ErrorMessage)
        UpdaterLog(Fill("request main close [%s]", {reply.errorName().toStdString()}));
}

int UpdaterMain(const std::vector<std::string>& args, const std::string& selfPath) {
    ResetUpdaterGlobals();
    InitUpdaterPaths(selfPath);
    UpdaterLog(kEqualsLine);
    UpdaterLog("Start Update");
    // Before anything reads the installed files: an install a kill or a power cut broke off is
    // finished or undone, and the staging folders of runs that are gone are removed.
    RecoverInterruptedInstall(gTempPath, UpdaterLog);
    // The arguments after the program's own name, as the original counted them.
    const int count = args.empty() ? 0 : static_cast<int>(args.size()) - 1;
    if (count < 2) {
        UpdaterLog(Fill("Error Parameter Count Not Enough[%d]", {std::to_string(count)}));
        EndLog();
        return UPDATE_OK;
    }
    for (int i = 0; i <= count; ++i)
        UpdaterLog(
            Fill("Parameter Seq[%d] value[%s]", {std::to_string(i), args[static_cast<std::size_t>(i)]}));
    LoadUpdaterSettings();

    const std::string url = args[1];
    // A mode that is not a decimal number is a mode the program does not know: it does nothing.
    int mode = -1;
    const std::string& m = args[2];
    auto [end, ec] = std::from_chars(m.data(), m.data() + m.size(), mode);
    if (ec != std::errc() || end != m.data() + m.size())
        mode = -1;
    gUpdateType = mode;
    gReal = !(count >= 3 && args[3] == "0");
    if (count >= 4)
        gExecuteModule = args[4];
    if (url.empty())
        gDownLoadURL = gReal ? gDefaultUrlReal : gDefaultUrlPilot;
    else
        gDownLoadURL = url + (gReal ? "/real/" : "/pilot/");

    UpdaterLog(Fill("gUpdateType[%d]", {std::to_string(gUpdateType)}));
    UpdaterLog(Fill("gReal[%d]", {gReal ? "1" : "0"}));
    UpdaterLog(Fill("gModuleCode[%s]", {gModuleCode}));
    UpdaterLog(Fill("gExecuteModule[%s]", {gExecuteModule}));
    UpdaterLog(Fill("gDownLoadURL[%s]", {gDownLoadURL}));
    UpdaterLog(Fill("gRootPath[%s]", {gRootPath}));

    int code = UPDATE_OK;
    try {
        switch (gUpdateType) {
        case 1:
            if (BuildDownLoadList())
                code = UPDATE_PENDING;
            break;
        case 2:
            // No command-line argument names a plug-in code, so the plug-in update never gets one.
            if (gModuleCode.size() < 4)
                code = UPDATE_NO_PLUGIN_CODE;
            break;
        case 0:
            code = RunUpdateMode();
            break;
        default:
            break;
        }
    } catch (const std::exception& e) {
        // A list the JSON reader refuses installs nothing; in update mode that is a failure.
        UpdaterLog(Fill("except [%s]", {e.what()}));
        code = gUpdateType == 0 ? UPDATE_LIST_REFUSED : UPDATE_OK;
    }
    CleanStaging();
    EndLog();
    // The run is over: the connection to the update server goes with it.
    gWebProtocol.reset();
    return code;
}

} // namespace kwo
