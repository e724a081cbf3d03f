#include "shell/core/KWOintf.h"

#include "platform/FileRead.h"
#include "platform/SafeSave.h"
#include "shell/core/ShellState.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QTimer>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kwo {

namespace {

std::string ToStd(const QString& s) {
    return s.toStdString();
}
QString ToQt(const std::string& s) {
    return QString::fromStdString(s);
}

// Quotes a path for the service file's Exec line, which the bus splits as a shell would.
std::string QuoteExec(const std::string& path) {
    std::string out = "\"";
    for (char c : path) {
        if (c == '"' || c == '\\' || c == '$' || c == '`')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

bool MakeDirs(const std::string& path) {
    std::string partial;
    std::size_t pos = 0;
    while (pos != std::string::npos) {
        pos = path.find('/', pos + 1);
        partial = path.substr(0, pos);
        if (partial.empty())
            continue;
        if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

TcoKWO::TcoKWO(TShellState& state, TForceClose forceClose, bool automationStarted, TLogger logger,
               QObject* parent)
    : QObject(parent), ServedUid(::geteuid()), State(state), ForceClose(std::move(forceClose)),
      AutomationStarted(automationStarted), Logger(std::move(logger)) {
    Watcher.setConnection(QDBusConnection::sessionBus());
    Watcher.setWatchMode(QDBusServiceWatcher::WatchForUnregistration);
    connect(&Watcher, &QDBusServiceWatcher::serviceUnregistered, this, &TcoKWO::CallerLeft);
}

std::optional<QVariantList> TcoKWO::Serve(const char* method, TWork work) {
    const std::string name = std::string("automation: ") + method;
    if (!calledFromDBus()) {
        try {
            return work();
        } catch (const std::exception& e) {
            if (Logger)
                Logger(name + " failed: " + e.what());
            return std::nullopt;
        }
    }
    const QString caller = message().service();
    if (Callers.contains(caller)) {
        const std::string line = name + " from " + ToStd(caller);
        if (Logger)
            Logger(line);
        try {
            return work();
        } catch (const std::exception& e) {
            if (Logger)
                Logger(line + " failed: " + e.what());
            sendErrorReply(QStringLiteral("com.vorna.KWO.Error.Failed"), QString::fromStdString(e.what()));
            return std::nullopt;
        }
    }

    // A caller not seen before: its user is asked of the bus while the main thread goes on. A bus
    // slow under a large message, or a lookup that fails, then costs that one call and nothing more.
    setDelayedReply(true);
    const QDBusMessage call = message();
    const QDBusConnection bus = connection(); // the context holds it only while the call is served
    QDBusMessage ask = QDBusMessage::createMethodCall(
        CredentialsService, QStringLiteral("/org/freedesktop/DBus"), QStringLiteral("org.freedesktop.DBus"),
        QStringLiteral("GetConnectionCredentials"));
    ask << caller;
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(ask, 10000), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, watcher, bus, call, work, name, caller] {
                watcher->deleteLater();
                QDBusPendingReply<QVariantMap> reply = *watcher;
                std::string line = name + " from " + ToStd(caller);
                bool ours = false;
                if (reply.isError()) {
                    line += " (its user could not be told: " + ToStd(reply.error().name()) + ")";
                } else {
                    const QVariantMap credentials = reply.value();
                    if (auto pid = credentials.value(QStringLiteral("ProcessID")); pid.isValid())
                        line += " pid " + std::to_string(pid.toUInt());
                    if (auto uid = credentials.value(QStringLiteral("UnixUserID")); uid.isValid()) {
                        line += " uid " + std::to_string(uid.toUInt());
                        // A session bus opened to other users must not let them drive this user's program.
                        ours = uid.toUInt() == ServedUid;
                    }
                }
                ServeChecked(bus, call, work, ours, line);
            });
    return std::nullopt;
}

void TcoKWO::ServeChecked(QDBusConnection bus, const QDBusMessage& call, const TWork& work, bool ours,
                          const std::string& line) {
    if (!ours) {
        if (Logger)
            Logger(line + " refused");
        bus.send(
            call.createErrorReply(QDBusError::AccessDenied, QStringLiteral("KWO serves only its own user")));
        return;
    }
    if (Logger)
        Logger(line);
    const QString caller = call.service();
    if (!caller.isEmpty() && !Callers.contains(caller)) {
        Callers.insert(caller);
        Watcher.addWatchedService(caller);
        // The caller may have left between its call and our watch; then no signal would come.
        QDBusMessage ask = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameHasOwner"));
        ask << caller;
        auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(ask, 10000), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, caller] {
            watcher->deleteLater();
            QDBusPendingReply<bool> reply = *watcher;
            if (!reply.isError() && !reply.value())
                CallerLeft(caller);
        });
    }
    try {
        bus.send(call.createReply(work()));
    } catch (const std::exception& e) {
        if (Logger)
            Logger(line + " failed: " + e.what());
        bus.send(call.createErrorReply(QStringLiteral("com.vorna.KWO.Error.Failed"),
                                       QString::fromStdString(e.what())));
    }
}

bool TcoKWO::Oversized(const char* method, const QString& text) {
    if (text.size() <= kMaxAutomationText)
        return false;
    if (Logger)
        Logger(std::string("automation: ") + method + " refused: an argument of " +
               std::to_string(text.size()) + " characters");
    return true;
}

void TcoKWO::CallerLeft(const QString& service) {
    if (!Callers.remove(service))
        return;
    Watcher.removeWatchedService(service);
    if (Logger)
        Logger("automation: caller " + ToStd(service) + " left");
    if (Callers.isEmpty() && AutomationStarted)
        Q_EMIT LastCallerGone();
}

void TcoKWO::SetForceClose() {
    Serve("SetForceClose", [this] {
        // The caller gets its answer at once; the program ends half a second later, whatever runs.
        TForceClose close = ForceClose;
        QTimer::singleShot(500, QCoreApplication::instance(), [close] {
            if (close)
                close();
        });
        return QVariantList{};
    });
}

int TcoKWO::InitData(const QString& aData) {
    if (aData.isEmpty())
        return ERR_JSON_DATA;
    return State.SetPosData(ToStd(aData));
}

int TcoKWO::SeInitData(const QString& aData, int, int) {
    if (Oversized("SeInitData", aData))
        return ERR_JSON_DATA;
    auto answer = Serve("SeInitData", [this, aData] { return QVariantList{InitData(aData)}; });
    return answer ? answer->value(0).toInt() : 0;
}

QDBusVariant TcoKWO::SetInitData(const QString& aData, int, int) {
    if (Oversized("SetInitData", aData))
        return QDBusVariant(QVariant(static_cast<qint32>(ERR_JSON_DATA)));
    auto answer = Serve("SetInitData", [this, aData] {
        return QVariantList{
            QVariant::fromValue(QDBusVariant(QVariant(static_cast<qint32>(InitData(aData)))))};
    });
    return answer ? answer->value(0).value<QDBusVariant>() : QDBusVariant(QVariant(static_cast<qint32>(0)));
}

int TcoKWO::RunMenu(const QString& aMenuID) {
    if (Oversized("RunMenu", aMenuID))
        return ERR_MENU_PARAM;
    auto answer = Serve("RunMenu", [this, aMenuID] {
        int result = State.CheckInit();
        if (result == 0)
            result = State.RunMenu(ToStd(aMenuID));
        return QVariantList{result};
    });
    return answer ? answer->value(0).toInt() : 0;
}

int TcoKWO::GetMenuList(const QString& aMenuList, QString& aMenuListOut) {
    if (Oversized("GetMenuList", aMenuList))
        return ERR_JSON_DATA;
    auto answer = Serve("GetMenuList", [this, aMenuList] {
        std::string text;
        int result = State.GetMenuList(text);
        return QVariantList{result, result == 0 ? ToQt(text) : aMenuList};
    });
    aMenuListOut = answer ? answer->value(1).toString() : aMenuList;
    return answer ? answer->value(0).toInt() : 0;
}

int TcoKWO::GetInitData(const QString& aData, QString& aDataOut) {
    if (Oversized("GetInitData", aData))
        return ERR_JSON_DATA;
    auto answer = Serve("GetInitData", [this, aData] {
        int result = State.CheckInit();
        QString out = aData;
        if (result == 0) {
            std::string data;
            result = State.GetPosData(data);
            out = ToQt(data);
        }
        return QVariantList{result, out};
    });
    aDataOut = answer ? answer->value(1).toString() : aData;
    return answer ? answer->value(0).toInt() : 0;
}

void TcoKWO::SetTerminate(int) {
    Serve("SetTerminate", [] { return QVariantList{}; });
}

QString TcoKWO::GetVersion() {
    auto answer = Serve("GetVersion", [] { return QVariantList{QString::fromLatin1(kKwoVersion)}; });
    return answer ? answer->value(0).toString() : QString();
}

bool HasAutomationSwitch(int argc, char** argv, const char* word) {
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        if ((a[0] == '/' || a[0] == '-') && ::strcasecmp(a + 1, word) == 0)
            return true;
    }
    return false;
}

std::string AutomationServiceFilePath() {
    std::string base;
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data == '/')
        base = data;
    else if (const char* home = std::getenv("HOME"); home && *home)
        base = std::string(home) + "/.local/share";
    else
        return {};
    return base + "/dbus-1/services/" + kKwoBusName + ".service";
}

bool RegisterAutomationServer(const std::string& exePath, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error)
            *error = why;
        return false;
    };
    std::string path = AutomationServiceFilePath();
    if (path.empty())
        return fail("no data folder (XDG_DATA_HOME, HOME)");
    if (exePath.empty() || exePath.front() != '/' || exePath.find('\n') != std::string::npos)
        return fail("unusable program path");
    if (!MakeDirs(path.substr(0, path.rfind('/'))))
        return fail("cannot create " + path.substr(0, path.rfind('/')));
    std::string text = std::string("[D-BUS Service]\nName=") + kKwoBusName + "\nExec=" + QuoteExec(exePath) +
                       " -Embedding\n";
    // Every start refreshes the file, but one that already says this is left alone: a safe save
    // waits for the disk, and it would do so at each start for nothing.
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 07777) == 0644 &&
        ReadFileBytes(path) == text)
        return true;
    if (!SafeSave(path, text, 0644))
        return fail(path + ": " + std::strerror(errno));
    return true;
}

bool UnregisterAutomationServer(std::string* error) {
    std::string path = AutomationServiceFilePath();
    if (path.empty() || (::unlink(path.c_str()) != 0 && errno != ENOENT)) {
        if (error)
            *error = path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

} // namespace kwo
