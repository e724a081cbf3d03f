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
#include <QEvent>
#include <QSocketNotifier>
#include <QTimer>
#include <atomic>
#include <cstdio>
#include <dlfcn.h>
#include <filesystem>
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
        QDBusConnection bus = QDBusConnection::sessionBus();
        bus.unregisterObject(QString::fromLatin1(kKwoObjectPath));
        bus.unregisterService(QString::fromLatin1(kKwoBusName));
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

// libdbus stops reading a connection while the messages it has handed out hold the ceiling, and
// starts again once enough of them are freed. Qt reads on a thread of its own but frees a call's
// message on the window's thread: there the start is recorded but never reaches Qt's socket notifier
// ("socket notifiers cannot be enabled or disabled from another thread"), and nothing more would be
// read. So once the window's thread has taken a call, the reading thread looks at its notifier, and
// when the connection is meant to be read it arms it again where that takes effect; while the
// ceiling is still held it looks again shortly, as the window's thread frees the calls it works off.
class TBusReadingKeeper : public QObject {
public:
    TBusReadingKeeper(const QDBusConnection& bus, QObject* automation)
        : QObject(automation), Bus(bus), Pending(std::make_shared<std::atomic<bool>>(false)) {
        automation->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // A call reaches the object as a meta-call event; the message goes with that event.
        if (event->type() == QEvent::MetaCall && !Pending->exchange(true))
            Look(Bus, Pending);
        return QObject::eventFilter(watched, event);
    }

private:
    // Runs on the thread the connection is read on: Qt's bus interface object lives there, a child
    // of the connection beside its socket notifiers.
    static void Look(const QDBusConnection& bus, const std::shared_ptr<std::atomic<bool>>& pending) {
        QObject* reader = bus.interface();
        if (!reader) {
            *pending = false;
            return;
        }
        QMetaObject::invokeMethod(
            reader, [bus, pending] { Arm(bus, pending); }, Qt::QueuedConnection);
    }
    static void Arm(const QDBusConnection& bus, const std::shared_ptr<std::atomic<bool>>& pending) {
        QObject* reader = bus.interface();
        QObject* connection = reader ? reader->parent() : nullptr;
        bool any = false;
        bool reading = false;
        if (connection)
            for (QSocketNotifier* n :
                 connection->findChildren<QSocketNotifier*>(Qt::FindDirectChildrenOnly)) {
                if (n->type() != QSocketNotifier::Read)
                    continue;
                any = true;
                if (!n->isEnabled())
                    continue;
                n->setEnabled(false);
                n->setEnabled(true);
                reading = true;
            }
        if (!any || reading) {
            *pending = false;
            return;
        }
        QTimer::singleShot(50, reader, [bus, pending] { Arm(bus, pending); });
    }

    QDBusConnection Bus;
    std::shared_ptr<std::atomic<bool>> Pending;
};

// A flood of calls while the window's thread is busy holds at most the ceiling (and the one message
// being read, which libdbus bounds at 128 MiB); the number of file descriptors keeps libdbus's own
// bound.
void BoundReading(const QDBusConnection& bus, QObject* automation) {
    void* connection = bus.internalPointer();
    using TSetLimit = void (*)(void*, long);
    // libdbus is loaded with Qt's bus module; its development files are not needed for one call.
    auto setSize =
        reinterpret_cast<TSetLimit>(::dlsym(RTLD_DEFAULT, "dbus_connection_set_max_received_size"));
    if (!connection || !setSize) {
        TShellCore::Log("automation: the bus connection's read ceiling cannot be set");
        return;
    }
    setSize(connection, kAutomationReadCeiling);
    new TBusReadingKeeper(bus, automation);
}

} // namespace

bool TShellCore::PublishAutomation(bool automationStarted) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        Log("automation: no session bus; the automation object is not reachable");
        return false;
    }
    AutomationObject = std::make_unique<TcoKWO>(
        StateValue, [this] { ForceClose(); }, automationStarted, &TShellCore::Log);
    BoundReading(bus, AutomationObject.get());
    connect(AutomationObject.get(), &TcoKWO::LastCallerGone, this, &TShellCore::QuitRequested);
    if (!bus.registerObject(QString::fromLatin1(kKwoObjectPath), AutomationObject.get(),
                            QDBusConnection::ExportAllSlots)) {
        Log("automation: cannot register the object " + std::string(kKwoObjectPath));
        AutomationObject.reset();
        return false;
    }
    auto reply = bus.interface()->registerService(QString::fromLatin1(kKwoBusName),
                                                  QDBusConnectionInterface::DontQueueService,
                                                  QDBusConnectionInterface::DontAllowReplacement);
    if (!reply.isValid() || reply.value() != QDBusConnectionInterface::ServiceRegistered) {
        Log("automation: the bus name " + std::string(kKwoBusName) + " is taken");
        bus.unregisterObject(QString::fromLatin1(kKwoObjectPath));
        AutomationObject.reset();
        return false;
    }
    return true;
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
    Log("forced close");
    std::fflush(nullptr);
    if (EndProcess) {
        EndProcess();
        return;
    }
    ::_exit(0);
}

} // namespace kwo
