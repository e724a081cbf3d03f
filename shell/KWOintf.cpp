/*
 * Serves the automation interface over the session bus and writes or removes the bus's service
 * file that starts this program on demand. Each bus method first passes NoteCaller, which logs the
 * call, refuses callers of another user with an error reply, and adds new callers to a watched
 * set; CallerLeft drains that set and, when the bus started this run, signals LastCallerGone once
 * it is empty. Work is handed to the shared TShellState, and exceptions are turned into error
 * replies by Fail. The service file is written to a temporary name and renamed over the real one.
 */
#include "shell/KWOintf.h"

#include "shell/ShellState.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusError>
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

// Creates each prefix ending before a '/', then the whole path, with mode 0700; folders that
// already exist are accepted. The search starts at index 1, so "/a/b" tries "/a" and then "/a/b",
// never the empty prefix before the leading slash; an empty path only yields the empty prefix, and
// the final stat then fails.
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
    // Success means the path now exists and is a directory, not only that no mkdir failed.
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

TcoKWO::TcoKWO(TShellState& state, TForceClose forceClose, bool automationStarted, TLogger logger,
               QObject* parent)
    : QObject(parent), ServedUid(::geteuid()), State(state), ForceClose(std::move(forceClose)),
      AutomationStarted(automationStarted), Logger(std::move(logger)) {
    // Only unregistration is watched; services are added to the watch in NoteCaller, one per
    // distinct caller.
    Watcher.setConnection(QDBusConnection::sessionBus());
    Watcher.setWatchMode(QDBusServiceWatcher::WatchForUnregistration);
    connect(&Watcher, &QDBusServiceWatcher::serviceUnregistered, this, &TcoKWO::CallerLeft);
}

bool TcoKWO::NoteCaller(const char* method) {
    // Direct calls from C++ (tests, the program itself) carry no bus message, so they are neither
    // checked nor counted.
    if (!calledFromDBus())
        return true;
    QString caller = message().service();
    std::string line = std::string("automation: ") + method + " from " + ToStd(caller);
    bool stranger = false;
    if (auto* bus = connection().interface()) {
        auto pid = bus->servicePid(caller);
        auto uid = bus->serviceUid(caller);
        if (pid.isValid())
            line += " pid " + std::to_string(pid.value());
        if (uid.isValid())
            line += " uid " + std::to_string(uid.value());
        // A session bus opened to other users must not let them drive this user's program.
        stranger = !uid.isValid() || uid.value() != ServedUid;
    }
    if (Logger)
        Logger(stranger ? line + " refused" : line);
    if (stranger) {
        // Once an error reply is sent, the bus discards the slot's return value, so the zero or
        // empty results the callers return after a refusal never reach the caller.
        sendErrorReply(QDBusError::AccessDenied, QStringLiteral("KWO serves only its own user"));
        return false;
    }
    if (!caller.isEmpty() && !Callers.contains(caller)) {
        Callers.insert(caller);
        Watcher.addWatchedService(caller);
        // The caller may have left between its call and our watch; then no signal would come.
        if (auto* bus = connection().interface(); bus && !bus->isServiceRegistered(caller).value())
            QTimer::singleShot(0, this, [this, caller] { CallerLeft(caller); });
    }
    return true;
}

void TcoKWO::CallerLeft(const QString& service) {
    // Guards against the timer and the watcher signal both reporting the same caller: only the
    // first removal goes on.
    if (!Callers.remove(service))
        return;
    Watcher.removeWatchedService(service);
    if (Logger)
        Logger("automation: caller " + ToStd(service) + " left");
    // A run started by hand keeps going after its callers leave; only a bus-started run is told to
    // end.
    if (Callers.isEmpty() && AutomationStarted)
        Q_EMIT LastCallerGone();
}

void TcoKWO::Fail(const char* method, const std::exception& e) {
    if (Logger)
        Logger(std::string("automation: ") + method + " failed: " + e.what());
    if (calledFromDBus())
        sendErrorReply(QStringLiteral("com.vorna.KWO.Error.Failed"), QString::fromStdString(e.what()));
}

void TcoKWO::SetForceClose() {
    if (!NoteCaller("SetForceClose"))
        return;
    // The caller gets its answer at once; the program ends half a second later, whatever runs.
    TForceClose close = ForceClose;
    QTimer::singleShot(500, QCoreApplication::instance(), [close] {
        if (close)
            close();
    });
}

int TcoKWO::InitData(const QString& aData) {
    // Empty data is answered without touching the state.
    if (aData.isEmpty())
        return ERR_JSON_DATA;
    return State.SetPosData(ToStd(aData));
}

int TcoKWO::SeInitData(const QString& aData, int, int) {
    if (!NoteCaller("SeInitData"))
        return 0;
    try {
        return InitData(aData);
    } catch (const std::exception& e) {
        Fail("SeInitData", e);
        return 0;
    }
}

QDBusVariant TcoKWO::SetInitData(const QString& aData, int, int) {
    // Same as SeInitData, but the result travels wrapped in a variant, as this method's
    // introspection declares.
    if (!NoteCaller("SetInitData"))
        return QDBusVariant(QVariant(static_cast<qint32>(0)));
    try {
        return QDBusVariant(QVariant(static_cast<qint32>(InitData(aData))));
    } catch (const std::exception& e) {
        Fail("SetInitData", e);
        return QDBusVariant(QVariant(static_cast<qint32>(0)));
    }
}

int TcoKWO::RunMenu(const QString& aMenuID) {
    if (!NoteCaller("RunMenu"))
        return 0;
    try {
        // The menu runs only when the state reports itself initialised (0); otherwise that check's
        // code is returned.
        int result = State.CheckInit();
        if (result == 0)
            result = State.RunMenu(ToStd(aMenuID));
        return result;
    } catch (const std::exception& e) {
        Fail("RunMenu", e);
        return 0;
    }
}

int TcoKWO::GetMenuList(const QString& aMenuList, QString& aMenuListOut) {
    if (!NoteCaller("GetMenuList"))
        return 0;
    // The caller's own text is echoed back unless the state produces a menu list.
    aMenuListOut = aMenuList;
    try {
        std::string text;
        int result = State.GetMenuList(text);
        if (result == 0)
            aMenuListOut = ToQt(text);
        return result;
    } catch (const std::exception& e) {
        Fail("GetMenuList", e);
        return 0;
    }
}

int TcoKWO::GetInitData(const QString& aData, QString& aDataOut) {
    if (!NoteCaller("GetInitData"))
        return 0;
    aDataOut = aData;
    int result = State.CheckInit();
    if (result == 0) {
        std::string data;
        result = State.GetPosData(data);
        // The output is replaced by whatever GetPosData left in `data`, whatever its result code.
        aDataOut = ToQt(data);
    }
    return result;
}

void TcoKWO::SetTerminate(int) {
    // The pid argument is not used; the call is only logged and its caller remembered.
    NoteCaller("SetTerminate");
}

QString TcoKWO::GetVersion() {
    if (!NoteCaller("GetVersion"))
        return {};
    return QString::fromLatin1(kKwoVersion);
}

bool HasAutomationSwitch(int argc, char** argv, const char* word) {
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        // Matches "/Embedding", "-embedding" and the like; an empty argument has '\0' first and
        // never matches, and "--Embedding" does not match either.
        if ((a[0] == '/' || a[0] == '-') && ::strcasecmp(a + 1, word) == 0)
            return true;
    }
    return false;
}

std::string AutomationServiceFilePath() {
    std::string base;
    // XDG_DATA_HOME is taken only when it is an absolute path; otherwise HOME supplies
    // ~/.local/share, and with neither no path exists.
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
    // A relative path could not be started by the bus, and a newline would split the file's Exec
    // line.
    if (exePath.empty() || exePath.front() != '/' || exePath.find('\n') != std::string::npos)
        return fail("unusable program path");
    if (!MakeDirs(path.substr(0, path.rfind('/'))))
        return fail("cannot create " + path.substr(0, path.rfind('/')));
    // The " -Embedding" switch lets a bus-started run tell itself apart from one started by hand.
    std::string text = std::string("[D-BUS Service]\nName=") + kKwoBusName + "\nExec=" + QuoteExec(exePath) +
                       " -Embedding\n";
    // The pid in the temporary name keeps two programs registering at once from writing the same
    // file; O_NOFOLLOW refuses a symbolic link at that name.
    std::string temp = path + ".tmp" + std::to_string(::getpid());
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0)
        return fail(temp + ": " + std::strerror(errno));
    bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    // The close result counts too, so a write error reported only on close is not missed.
    ok = ::close(fd) == 0 && ok;
    // The rename replaces the service file in one step, so the bus never reads a half-written one.
    if (!ok || ::rename(temp.c_str(), path.c_str()) != 0) {
        ::unlink(temp.c_str());
        return fail(path + ": " + std::strerror(errno));
    }
    return true;
}

bool UnregisterAutomationServer(std::string* error) {
    std::string path = AutomationServiceFilePath();
    // A file that is already gone counts as success.
    if (path.empty() || (::unlink(path.c_str()) != 0 && errno != ENOENT)) {
        if (error)
            *error = path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

} // namespace kwo
