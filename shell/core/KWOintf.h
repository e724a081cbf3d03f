#pragma once
// coKWO, the automation object a POS program and the updater call over the session bus. It holds
// no state: every method works on the shell state of the one main window.
//
// Calls are received on a thread of the object's own, which the window never holds up: there every
// argument's size is checked, a caller's user is asked of the bus, calls that need no shell state
// are answered at once, and the rest are handed to the window's thread, where they run between
// other events, also inside a modal screen's loop. Whatever callers send, and however long the
// window's thread is busy, the object stays usable and its memory bounded: text arguments above
// kMaxAutomationText are refused with an error code, a caller whose user the bus cannot tell loses
// only its waiting calls, and calls beyond what the object holds for the window's thread are
// refused at once with a D-Bus error rather than left to wait.
#include "shell/core/KWO_TLB.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QVariantList>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace kwo {

class TShellState;

// The longest text argument a method takes, in characters; merchant data is a few kilobytes.
inline constexpr int kMaxAutomationText = 1 << 20;

// The most the object holds of calls that wait for the window's thread or for their caller's user,
// counted as they were sent on the bus: the longest call it takes (kMaxAutomationText characters,
// at most 3 MiB in UTF-8) many times over, and far more calls than a POS program, which waits for
// each answer, ever has outstanding. A call past either bound is refused at once.
inline constexpr qint64 kAutomationHeldBytes = 32LL << 20;
inline constexpr int kAutomationHeldCalls = 256;

class TcoKWO : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.vorna.KWO.IcoKWO")
    Q_CLASSINFO("D-Bus Introspection", "  <interface name=\"com.vorna.KWO.IcoKWO\">\n"
                                       "    <method name=\"SetForceClose\"/>\n"
                                       "    <method name=\"SeInitData\">\n"
                                       "      <arg name=\"aData\" type=\"s\" direction=\"in\"/>\n"
                                       "      <arg name=\"aHandle\" type=\"i\" direction=\"in\"/>\n"
                                       "      <arg name=\"aAppHandle\" type=\"i\" direction=\"in\"/>\n"
                                       "      <arg name=\"return\" type=\"i\" direction=\"out\"/>\n"
                                       "    </method>\n"
                                       "    <method name=\"RunMenu\">\n"
                                       "      <arg name=\"aMenuID\" type=\"s\" direction=\"in\"/>\n"
                                       "      <arg name=\"return\" type=\"i\" direction=\"out\"/>\n"
                                       "    </method>\n"
                                       "    <method name=\"GetMenuList\">\n"
                                       "      <arg name=\"aMenuList\" type=\"s\" direction=\"in\"/>\n"
                                       "      <arg name=\"result\" type=\"i\" direction=\"out\"/>\n"
                                       "      <arg name=\"aMenuList\" type=\"s\" direction=\"out\"/>\n"
                                       "    </method>\n"
                                       "    <method name=\"GetInitData\">\n"
                                       "      <arg name=\"aData\" type=\"s\" direction=\"in\"/>\n"
                                       "      <arg name=\"result\" type=\"i\" direction=\"out\"/>\n"
                                       "      <arg name=\"aData\" type=\"s\" direction=\"out\"/>\n"
                                       "    </method>\n"
                                       "    <method name=\"SetTerminate\">\n"
                                       "      <arg name=\"aPID\" type=\"i\" direction=\"in\"/>\n"
                                       "    </method>\n"
                                       "    <method name=\"GetVersion\">\n"
                                       "      <arg name=\"result\" type=\"s\" direction=\"out\"/>\n"
                                       "    </method>\n"
                                       "    <method name=\"SetInitData\">\n"
                                       "      <arg name=\"aData\" type=\"s\" direction=\"in\"/>\n"
                                       "      <arg name=\"aHandle\" type=\"i\" direction=\"in\"/>\n"
                                       "      <arg name=\"aAppHandle\" type=\"i\" direction=\"in\"/>\n"
                                       "      <arg name=\"return\" type=\"v\" direction=\"out\"/>\n"
                                       "    </method>\n"
                                       "  </interface>\n")

public:
    using TForceClose = std::function<void()>;
    using TLogger = std::function<void(const std::string&)>;

    // `window` lives on the window's thread: the calls that work on `state` run there, and never
    // after it is gone. `forceClose` ends the plug-ins and the program; it runs from a 500 ms timer
    // after SetForceClose. `automationStarted`: the bus started this run, so it ends with its last
    // caller. The object is then moved to the thread its calls are received on.
    TcoKWO(TShellState& state, QObject* window, TForceClose forceClose, bool automationStarted,
           TLogger logger = {});

    // The user whose calls are served: ours. Tests change it to see a stranger refused.
    std::atomic<unsigned> ServedUid;
    // The bus service asked for a caller's user. Tests point it at nobody to see a lookup fail.
    void SetCredentialsService(const QString& service);

    // Callers that have called and are still on the bus.
    int CallerCount() const { return CallerTotal.load(); }

public Q_SLOTS:
    void SetForceClose();
    int SeInitData(const QString& aData, int aHandle, int aAppHandle);
    int RunMenu(const QString& aMenuID);
    int GetMenuList(const QString& aMenuList, QString& aMenuListOut);
    int GetInitData(const QString& aData, QString& aDataOut);
    void SetTerminate(int aPID);
    QString GetVersion();
    QDBusVariant SetInitData(const QString& aData, int aHandle, int aAppHandle);

Q_SIGNALS:
    // The last caller has left the bus and the bus started this run: time to end.
    void LastCallerGone();

private:
    using TWork = std::function<QVariantList()>;
    enum class TRunOn { Receiver, Window };
    struct THeldCall {
        QDBusConnection Bus;
        QDBusMessage Call;
        TWork Work;
        TRunOn Where;
        qint64 Bytes;
        std::string Line;
    };
    // What the object holds for the window's thread and for lookups; shared with the calls handed
    // to the window's thread, which release their part once answered.
    struct THeldTotals {
        std::mutex Lock;
        qint64 Bytes = 0;
        int Calls = 0;
        bool Take(qint64 bytes);
        void Release(qint64 bytes);
    };

    // Runs `work` for a caller of ours. Its answer (the reply's arguments) is returned when it runs
    // at once: a call not from the bus, or one that needs no shell state from a caller already
    // known. Otherwise the reply is delayed: the call is held while its caller's user is asked of
    // the bus, and a call for the window's thread is handed there; a call past what the object
    // holds is refused at once.
    std::optional<QVariantList> Serve(const char* method, TRunOn where, TWork work);
    void AskForUser(const QString& caller, QDBusConnection bus);
    void UserTold(const QString& caller, bool ours, const std::string& note);
    void Dispatch(THeldCall held);
    void Refuse(const THeldCall& held, const QString& error, const QString& text, const std::string& why);
    static void Answer(const THeldCall& held, const TLogger& logger);
    // Logs an oversized argument; true when `text` is too long to take.
    bool Oversized(const char* method, const QString& text);
    void CallerLeft(const QString& service);
    int InitData(const QString& aData);

    TShellState& State;
    QObject* Window;
    TForceClose ForceClose;
    bool AutomationStarted;
    TLogger Logger;
    std::mutex CredentialsLock;
    QString CredentialsService = QStringLiteral("org.freedesktop.DBus");
    // The rest lives on the receiving thread, but the totals and the count the tests read.
    QDBusServiceWatcher* Watcher;
    QSet<QString> Callers;
    std::atomic<int> CallerTotal{0};
    QHash<QString, std::vector<THeldCall>> AwaitingUser;
    std::shared_ptr<THeldTotals> Held = std::make_shared<THeldTotals>();
};

// True when the command line holds an automation switch ("/" or "-" then the word, any letters).
bool HasAutomationSwitch(int argc, char** argv, const char* word);

// The bus's service file that starts this program for a caller:
// $XDG_DATA_HOME/dbus-1/services/com.vorna.KWO.service (XDG_DATA_HOME defaults to ~/.local/share).
std::string AutomationServiceFilePath();
// Writes it (atomically) for the program file `exePath`; false when it cannot be written.
bool RegisterAutomationServer(const std::string& exePath, std::string* error = nullptr);
// Removes it; true when it is gone.
bool UnregisterAutomationServer(std::string* error = nullptr);

} // namespace kwo
