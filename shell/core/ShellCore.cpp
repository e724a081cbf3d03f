#include "shell/core/ShellCore.h"

#include "library/IMessageDialogs.h"
#include "library/Lib.Debug.h"
#include "library/Session.h"
#include "library/TEncJSONObject.h"
#include "platform/RegistryStore.h"
#include "shell/core/KwoApplication.h"
#include "shell/core/RequestWait.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <cstdio>
#include <dbus/dbus.h>
#include <filesystem>
#include <limits>
#include <memory>
#include <mutex>
#include <unistd.h>

namespace kwo {

TShellCore::TShellCore(IShellHost& host, TShellServices services, QObject* parent)
    : QObject(parent), StateValue(host, std::move(services)) {
    connect(&MainChannel, &TWindowChannel::MessageReceived, this, &TShellCore::OnWindowMessage);
}

TShellCore::~TShellCore() {
    if (AutomationObject) {
        // Whatever callers still send, the program ends at once: nothing that waits runs, and the
        // name is given back without waiting for the bus to answer behind calls it still holds.
        AutomationObject->End();
        QDBusConnection bus = QDBusConnection::sessionBus();
        bus.unregisterObject(QString::fromLatin1(kKwoObjectPath));
        QDBusMessage release = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("ReleaseName"));
        release << QString::fromLatin1(kKwoBusName);
        bus.send(release);
        EndAutomation();
    }
}

void TShellCore::Log(const std::string& line) {
    // Also called from the window handles' listener threads.
    static std::mutex m;
    std::lock_guard lock(m);
    std::fprintf(stderr, "KWO: %s\n", line.c_str());
    if (gSession.LogFile.empty())
        return;
    try {
        WriteLogLine(line, gSession.LogFile);
    } catch (const std::exception&) {
        // A full disk must not take the program down with it.
    }
}

bool TShellCore::OpenWindowHandles(std::string* error) {
    if (!MainChannel.Open(&TShellCore::Log, error))
        return false;
    // The application window takes posts too, as any window would; none of them means anything.
    if (!AppChannel.Open(&TShellCore::Log, error))
        return false;
    StateValue.HostHandle = MainChannel.Handle();
    StateValue.HostAppHandle = AppChannel.Handle();
    StateValue.WindowHandle = MainChannel.Handle();
    return true;
}

void TShellCore::LoadMenuFile() {
    std::string name = ResourceString(IDS_FILE_MENULIST);
    std::string path = ResolveInFolder(gSession.DataDir, name);
    std::string extension = name.size() >= 4 ? name.substr(name.size() - 4) : std::string();
    if (!std::filesystem::exists(path) && SameTextAscii(extension, ".dat"))
        path = ResolveInFolder(gSession.DataDir, name.substr(0, name.size() - 4) + ".cfg");
    try {
        TEncJSONObject menu(path);
        // A file cut short or emptied can still read as JSON; without its list it is no menu file,
        // and the user is told so rather than shown an empty menu area without a word. A missing
        // file is a program without menus.
        // Entries of the wrong kind are a damaged file as much as a cut one: the window and the
        // automation object take the entries as they are once they are in.
        if (std::filesystem::exists(path)) {
            if (const std::string fault = MenuFileFault(menu); !fault.empty()) {
                Log("menu file " + path + ": " + fault);
                throw std::runtime_error("메뉴 파일을 읽을 수 없습니다.\n" + path);
            }
        }
        StateValue.SetMenuFile(menu);
    } catch (const std::exception& e) {
        // The program runs on without menus; every menu call then says it is not initialised.
        StateValue.SetMenuFile(TJSONObject());
        ShowApplicationException(e);
    }
}

void TShellCore::OnWindowMessage(quint32 msg, qint64 wParam, qint64 lParam) {
    // A plug-in's message may show the home page or another screen: not under a screen that waits.
    AfterRequestWait(this, [this, msg, wParam, lParam] {
        try {
            StateValue.HandleWindowMessage({msg, wParam, lParam});
        } catch (const std::exception& e) {
            ShowApplicationException(e);
        }
    });
}

namespace {

// libdbus stops reading a connection while the messages it has handed out hold its ceilings, and
// starts again only when they are freed on the thread the connection is read on. Qt frees a call on
// the thread of the object that took it, so a connection stopped that way could stay unread for
// good. The program keeps its own bounds instead (the automation object refuses calls past each
// caller's share), and libdbus reads on whatever arrives.
void LiftReadCeilings(const QDBusConnection& bus) {
    auto* connection = static_cast<DBusConnection*>(bus.internalPointer());
    if (!connection) {
        TShellCore::Log("automation: the bus connection's read ceilings cannot be lifted");
        return;
    }
    dbus_connection_set_max_received_size(connection, std::numeric_limits<long>::max());
    dbus_connection_set_max_received_unix_fds(connection, std::numeric_limits<long>::max());
}

} // namespace

bool TShellCore::PublishAutomation(bool automationStarted) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        Log("automation: no session bus; the automation object is not reachable");
        return false;
    }
    LiftReadCeilings(bus);
    AutomationObject = std::make_unique<TcoKWO>(
        StateValue, this, [this] { ForceClose(); }, automationStarted, &TShellCore::Log);
    connect(AutomationObject.get(), &TcoKWO::LastCallerGone, this, &TShellCore::QuitRequested);
    AutomationThread.setObjectName(QStringLiteral("automation"));
    AutomationObject->moveToThread(&AutomationThread);
    AutomationThread.start();
    if (!bus.registerObject(QString::fromLatin1(kKwoObjectPath), AutomationObject.get(),
                            QDBusConnection::ExportAllSlots)) {
        Log("automation: cannot register the object " + std::string(kKwoObjectPath));
        EndAutomation();
        return false;
    }
    // Replacing only ever takes the name from an updater, which holds it through an update for the
    // KWO it starts afterwards and lets it go to us in one step; another KWO never allows it.
    auto reply = bus.interface()->registerService(QString::fromLatin1(kKwoBusName),
                                                  QDBusConnectionInterface::ReplaceExistingService,
                                                  QDBusConnectionInterface::DontAllowReplacement);
    if (!reply.isValid() || reply.value() != QDBusConnectionInterface::ServiceRegistered) {
        Log("automation: the bus name " + std::string(kKwoBusName) + " is taken");
        bus.unregisterObject(QString::fromLatin1(kKwoObjectPath));
        EndAutomation();
        return false;
    }
    return true;
}

void TShellCore::EndAutomation() {
    // The receiving thread ends first: nothing then touches the object while it goes.
    AutomationThread.quit();
    AutomationThread.wait();
    AutomationObject.reset();
}

bool TShellCore::ConfirmClose() {
    if (AskMessageBox("TULK", "TULK를 종료 하시겠습니까?", mbYes | mbNo) != mrYes)
        return false;
    // A failure to delete (no rights) does not keep the program open.
    gSession.Registry.DeleteValue(RegistryHive::LocalMachine, kPosKey, kPosValue);
    return true;
}

void TShellCore::ForceClose() {
    StateValue.KillPluginProcesses();
    MainChannel.Close();
    AppChannel.Close();
    // The caller that asked for the close learns it was heard before the program goes: what is
    // not yet written to the bus would go with it.
    if (AutomationObject && !AutomationObject->AwaitCloseAnswers())
        Log("forced close: the answer to SetForceClose could not be written to the bus");
    Log("forced close");
    std::fflush(nullptr);
    if (EndProcess) {
        EndProcess();
        return;
    }
    ::_exit(0);
}

} // namespace kwo
