#pragma once
// coKWO, the automation object a POS program and the updater call over the session bus. It holds
// no state: every method works on the shell state of the one main window.
//
// Calls are received on a thread of the object's own, which the window never holds up: there every
// argument's size is checked, a caller's user is asked of the bus, the calls that need no shell
// state (GetVersion, SetTerminate, SetForceClose) are answered at once, and the rest wait for the
// window's thread, where they run one caller's after another's between other events, also inside a
// modal screen's loop. Whatever callers send, and however long the window's thread is busy, the
// object stays usable and its memory bounded: text arguments above kMaxAutomationText are refused
// with an error code; each caller has a share of what waits, and its calls past that share are
// refused at once with a D-Bus error, whoever else calls; a caller that leaves the bus takes its
// waiting calls along, and the part of one still running; all callers together are bounded as
// well; and a caller with more answers handed to the bus than it has taken is refused rather than
// answered. Once nothing is held, every figure of what is held is 0, whatever callers did.
#include "shell/core/KWO_TLB.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace kwo {

class TShellState;

// The longest text argument a method takes, in characters; merchant data is a few kilobytes.
inline constexpr int kMaxAutomationText = 1 << 20;

// What the object holds for one caller: its calls that wait for the window's thread or for the
// caller's user, counted as they lie in memory, the message as it came and its text decoded (a
// character of text costs 3 bytes, 5 for Hangul). The longest call it takes many times over, and
// far more calls than a POS program, which waits for each answer, ever has outstanding. A call past
// either bound is refused at once; other callers' calls are not.
inline constexpr qint64 kAutomationCallerBytes = 32LL << 20;
inline constexpr int kAutomationCallerCalls = 64;
// What one caller's answers may hold once they are handed to the bus and until they are written to
// it (callers that do not read them). Past it that caller's calls are refused at once, as is an
// answer of a call that changes nothing (GetInitData, GetMenuList) that would go past it, unless
// it is the caller's only one; other callers' calls are not. The answers of GetVersion,
// SetTerminate and SetForceClose, a few bytes each, always go.
inline constexpr qint64 kAutomationQueuedBytes = 16LL << 20;
// What the object holds for all callers together, however many connections they open: their
// waiting calls, counted as in a caller's share, and their answers not yet written. A call past
// either bound is refused at once, as past a caller's share.
inline constexpr qint64 kAutomationHeldBytes = 64LL << 20;
inline constexpr int kAutomationHeldCalls = 256;
// After SetForceClose the program ends once the answer has been written to the bus, behind what
// was queued before it (up to the bound for all callers' answers). It waits while the bus takes
// some of the queue at least every kForceCloseStallMs, and kForceCloseWaitMs at most: a bus that
// takes nothing, or next to nothing, keeps neither the program nor the updater waiting for its end
// (which gives it 5 s for the answer and 10 s more for the end).
inline constexpr int kForceCloseStallMs = 2000;
inline constexpr int kForceCloseWaitMs = 10000;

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
    ~TcoKWO() override;

    // The user whose calls are served: ours. Tests change it to see a stranger refused.
    std::atomic<unsigned> ServedUid;
    // The bus service asked for a caller's user. Tests point it at nobody to see a lookup fail.
    void SetCredentialsService(const QString& service);
    // How long a lookup of a caller's user may take before it is asked again. Tests shorten it.
    std::atomic<int> UserLookupMs{10000};

    // Callers of ours that have called and are still on the bus.
    int CallerCount() const { return CallerTotal.load(); }
    // Calls held for all callers: waiting for the window's thread or for their caller's user.
    int HeldCalls() const;
    // What the object holds for all callers: their held calls and their answers not yet written.
    qint64 HeldBytes() const;
    // Callers the object holds anything for: calls, or answers not yet written.
    int HeldShares() const;

    // On the window's thread, as SetForceClose ends the program: waits until the answers to
    // SetForceClose have been written to the bus (kForceCloseStallMs, kForceCloseWaitMs). False
    // when one has not been.
    bool AwaitCloseAnswers();

    // The program ends: what waits for the window's thread is dropped unanswered, and calls that
    // come now get no answer, the bus telling their callers once the program is gone.
    void End();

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
    // GetVersion and SetTerminate (Answer) and SetForceClose (Close) need no shell state: they are
    // answered on the receiving thread and take no part of their caller's share; the program ends
    // only once SetForceClose's answer has been written. The rest run on the window's thread; the
    // answer of a call that changes nothing (Reads) may be refused when the program has too much
    // queued to send.
    enum class TKind { Answer, Close, Changes, Reads };
    struct THeldCall {
        QString Caller;
        QDBusConnection Bus;
        QDBusMessage Call;
        TWork Work;
        TKind Kind;
        qint64 Bytes; // its part of the caller's share; 0 for a control call
        std::string Line;
        quint64 Charge = 0; // its entry in the caller's share, once taken
    };
    // A caller seen on the bus and not gone: while its user is asked, its calls wait here.
    struct TCaller {
        bool Ours = false;
        bool Asking = false;
        std::vector<THeldCall> AwaitingUser;
    };
    // The callers' shares and the calls that wait for the window's thread; shared with that thread.
    class TWaiting;

    // Runs `work` for a caller of ours. Its answer (the reply's arguments) is returned when it runs
    // at once: a call not from the bus, or a control call from a caller already known. Otherwise
    // the reply is delayed: the call is held while its caller's user is asked of the bus, and a call
    // for the window's thread waits there; a call past its caller's share is refused at once.
    std::optional<QVariantList> Serve(const char* method, TKind kind, TWork work);
    void AskForUser(const QString& caller);
    // The connection callers' users are asked on.
    QDBusConnection LookupBus();
    void UserTold(const QString& caller, bool ours, const std::string& note);
    // Answers a control call, or queues the call for the window's thread; `log` says it in the log.
    void Dispatch(THeldCall held, bool log);
    void Refuse(const THeldCall& held, const QString& error, const QString& text, const std::string& why);
    // The answer of `held`: its work run, or the error it failed with.
    static QDBusMessage Reply(const THeldCall& held, const TLogger& logger);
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
    QString LookupName; // of the connection users are asked on, once there is one
    // The rest lives on the receiving thread, but for the counts the tests read and what is shared.
    QDBusServiceWatcher* Watcher;
    std::map<QString, TCaller> Callers;
    std::atomic<int> CallerTotal{0};
    std::atomic<bool> Ending{false};
    std::shared_ptr<TWaiting> Waiting;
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
