#pragma once
// coKWO, the automation object a POS program and the updater call over the session bus. It holds
// no state: every method works on the shell state of the one main window. Calls arrive on the main
// thread between other events, also inside a modal screen's loop.
//
// Whatever a caller sends, the object stays usable: text arguments above kMaxAutomationText are
// refused with an error code before anything else, and a caller's user is asked of the bus without
// waiting on the main thread (the call is answered when the bus tells), so a lookup that fails or
// is slow under load refuses only that one call.
#include "shell/core/KWO_TLB.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QObject>
#include <QSet>
#include <QString>
#include <QVariantList>
#include <functional>
#include <optional>
#include <string>

namespace kwo {

class TShellState;

// The longest text argument a method takes, in characters; merchant data is a few kilobytes.
inline constexpr int kMaxAutomationText = 1 << 20;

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

    // `forceClose` ends the plug-ins and the program; it runs from a 500 ms timer after
    // SetForceClose. `automationStarted`: the bus started this run, so it ends with its last caller.
    TcoKWO(TShellState& state, TForceClose forceClose, bool automationStarted, TLogger logger = {},
           QObject* parent = nullptr);

    // The user whose calls are served: ours. Tests change it to see a stranger refused.
    unsigned ServedUid;
    // The bus service asked for a caller's user. Tests point it at nobody to see a lookup fail.
    QString CredentialsService = QStringLiteral("org.freedesktop.DBus");

    // Callers that have called and are still on the bus.
    int CallerCount() const { return static_cast<int>(Callers.size()); }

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
    // Runs `work` for a caller of ours. Its answer (the reply's arguments) is returned when the
    // caller is known or the call did not come over the bus; otherwise the reply is delayed, the
    // caller's user asked of the bus, and `work` runs (or the call is refused) when the bus answers.
    std::optional<QVariantList> Serve(const char* method, TWork work);
    void ServeChecked(QDBusConnection bus, const QDBusMessage& call, const TWork& work, bool ours,
                      const std::string& line);
    // Logs an oversized argument; true when `text` is too long to take.
    bool Oversized(const char* method, const QString& text);
    void CallerLeft(const QString& service);
    int InitData(const QString& aData);

    TShellState& State;
    TForceClose ForceClose;
    bool AutomationStarted;
    TLogger Logger;
    QDBusServiceWatcher Watcher;
    QSet<QString> Callers;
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
