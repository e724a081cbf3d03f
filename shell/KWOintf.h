#pragma once
// coKWO, the automation object a POS program and the updater call over the session bus. It holds
// no state: every method works on the shell state of the one main window. Calls arrive on the main
// thread between other events, also inside a modal screen's loop.
#include "shell/KWO_TLB.h"

#include <QDBusContext>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QObject>
#include <QSet>
#include <QString>
#include <functional>
#include <string>

namespace kwo {

class TShellState;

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
    // Logs the call and remembers its caller; false (after an error answer) for another user.
    bool NoteCaller(const char* method);
    void CallerLeft(const QString& service);
    void Fail(const char* method, const std::exception& e);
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
