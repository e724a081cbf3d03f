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

// A call's size as it was sent on the bus: its texts in UTF-8 and a little for the rest.
qint64 SentBytes(const QDBusMessage& call) {
    qint64 bytes = 64;
    for (const QString& name :
         {call.service(), call.path(), call.interface(), call.member(), call.signature()})
        bytes += name.size() + 8;
    for (const QVariant& argument : call.arguments()) {
        if (argument.metaType() != QMetaType::fromType<QString>()) {
            bytes += 16;
            continue;
        }
        const QString text = argument.toString();
        bytes += 8;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const char16_t c = text.at(i).unicode();
            bytes += c < 0x80 ? 1 : c < 0x800 ? 2 : QChar::isSurrogate(c) ? 2 : 3;
        }
    }
    return bytes;
}

} // namespace

bool TcoKWO::THeldTotals::Take(qint64 bytes) {
    std::lock_guard lock(Lock);
    if (Calls >= kAutomationHeldCalls || Bytes + bytes > kAutomationHeldBytes)
        return false;
    Bytes += bytes;
    ++Calls;
    return true;
}

void TcoKWO::THeldTotals::Release(qint64 bytes) {
    std::lock_guard lock(Lock);
    Bytes -= bytes;
    --Calls;
}

TcoKWO::TcoKWO(TShellState& state, QObject* window, TForceClose forceClose, bool automationStarted,
               TLogger logger)
    : ServedUid(::geteuid()), State(state), Window(window), ForceClose(std::move(forceClose)),
      AutomationStarted(automationStarted), Logger(std::move(logger)),
      Watcher(new QDBusServiceWatcher(this)) {
    Watcher->setConnection(QDBusConnection::sessionBus());
    Watcher->setWatchMode(QDBusServiceWatcher::WatchForUnregistration);
    connect(Watcher, &QDBusServiceWatcher::serviceUnregistered, this, &TcoKWO::CallerLeft);
}

void TcoKWO::SetCredentialsService(const QString& service) {
    std::lock_guard lock(CredentialsLock);
    CredentialsService = service;
}

std::optional<QVariantList> TcoKWO::Serve(const char* method, TRunOn where, TWork work) {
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
    const bool known = Callers.contains(caller);
    if (known && where == TRunOn::Receiver) {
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

    setDelayedReply(true);
    THeldCall held{connection(), message(), std::move(work), where, 0, name + " from " + ToStd(caller)};
    held.Bytes = SentBytes(held.Call);
    // Past the bound the call is refused at once: its caller learns it now, and whatever it sends
    // next is still read and answered.
    if (!Held->Take(held.Bytes)) {
        Refuse(held, QDBusError::errorString(QDBusError::LimitsExceeded),
               QStringLiteral("KWO holds too many calls not answered yet; call again once they are answered"),
               "too many calls wait to be answered");
        return std::nullopt;
    }
    if (known) {
        Dispatch(std::move(held));
        return std::nullopt;
    }
    // A caller not seen before: its user is asked of the bus, once for all the calls it makes
    // meanwhile, which wait in their order. A lookup that fails costs those calls and nothing more.
    std::vector<THeldCall>& waiting = AwaitingUser[caller];
    waiting.push_back(std::move(held));
    if (waiting.size() == 1)
        AskForUser(caller, connection());
    return std::nullopt;
}

void TcoKWO::AskForUser(const QString& caller, QDBusConnection bus) {
    QString service;
    {
        std::lock_guard lock(CredentialsLock);
        service = CredentialsService;
    }
    QDBusMessage ask = QDBusMessage::createMethodCall(service, QStringLiteral("/org/freedesktop/DBus"),
                                                      QStringLiteral("org.freedesktop.DBus"),
                                                      QStringLiteral("GetConnectionCredentials"));
    ask << caller;
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(ask, 10000), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, caller] {
        watcher->deleteLater();
        QDBusPendingReply<QVariantMap> reply = *watcher;
        std::string note;
        bool ours = false;
        if (reply.isError()) {
            note = " (its user could not be told: " + ToStd(reply.error().name()) + ")";
        } else {
            const QVariantMap credentials = reply.value();
            if (auto pid = credentials.value(QStringLiteral("ProcessID")); pid.isValid())
                note += " pid " + std::to_string(pid.toUInt());
            if (auto uid = credentials.value(QStringLiteral("UnixUserID")); uid.isValid()) {
                note += " uid " + std::to_string(uid.toUInt());
                // A session bus opened to other users must not let them drive this user's program.
                ours = uid.toUInt() == ServedUid.load();
            }
        }
        UserTold(caller, ours, note);
    });
}

void TcoKWO::UserTold(const QString& caller, bool ours, const std::string& note) {
    std::vector<THeldCall> waiting = AwaitingUser.take(caller);
    if (ours && !caller.isEmpty() && !Callers.contains(caller)) {
        Callers.insert(caller);
        CallerTotal = static_cast<int>(Callers.size());
        Watcher->addWatchedService(caller);
        // The caller may have left between its call and our watch; then no signal would come.
        QDBusMessage ask = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameHasOwner"));
        ask << caller;
        auto* watcher = new QDBusPendingCallWatcher(Watcher->connection().asyncCall(ask, 10000), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, caller] {
            watcher->deleteLater();
            QDBusPendingReply<bool> reply = *watcher;
            if (!reply.isError() && !reply.value())
                CallerLeft(caller);
        });
    }
    for (THeldCall& held : waiting) {
        held.Line += note;
        if (!ours) {
            Refuse(held, QDBusError::errorString(QDBusError::AccessDenied),
                   QStringLiteral("KWO serves only its own user"), "refused");
            Held->Release(held.Bytes);
            continue;
        }
        Dispatch(std::move(held));
    }
}

void TcoKWO::Dispatch(THeldCall held) {
    if (Logger)
        Logger(held.Line);
    if (held.Where == TRunOn::Receiver) {
        Answer(held, Logger);
        Held->Release(held.Bytes);
        return;
    }
    // Handed over as it stands: the window's thread answers it and gives back its part of the
    // bound. A window gone first (the program ending) takes the call with it unanswered.
    QMetaObject::invokeMethod(
        Window,
        [held = std::move(held), totals = Held, logger = Logger] {
            Answer(held, logger);
            totals->Release(held.Bytes);
        },
        Qt::QueuedConnection);
}

void TcoKWO::Refuse(const THeldCall& held, const QString& error, const QString& text,
                    const std::string& why) {
    if (Logger)
        Logger(held.Line + " " + why);
    held.Bus.send(held.Call.createErrorReply(error, text));
}

void TcoKWO::Answer(const THeldCall& held, const TLogger& logger) {
    try {
        held.Bus.send(held.Call.createReply(held.Work()));
    } catch (const std::exception& e) {
        if (logger)
            logger(held.Line + " failed: " + e.what());
        held.Bus.send(held.Call.createErrorReply(QStringLiteral("com.vorna.KWO.Error.Failed"),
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
    CallerTotal = static_cast<int>(Callers.size());
    Watcher->removeWatchedService(service);
    if (Logger)
        Logger("automation: caller " + ToStd(service) + " left");
    if (Callers.isEmpty() && AutomationStarted)
        Q_EMIT LastCallerGone();
}

void TcoKWO::SetForceClose() {
    Serve("SetForceClose", TRunOn::Window, [this] {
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
    auto answer =
        Serve("SeInitData", TRunOn::Window, [this, aData] { return QVariantList{InitData(aData)}; });
    return answer ? answer->value(0).toInt() : 0;
}

QDBusVariant TcoKWO::SetInitData(const QString& aData, int, int) {
    if (Oversized("SetInitData", aData))
        return QDBusVariant(QVariant(static_cast<qint32>(ERR_JSON_DATA)));
    auto answer = Serve("SetInitData", TRunOn::Window, [this, aData] {
        return QVariantList{
            QVariant::fromValue(QDBusVariant(QVariant(static_cast<qint32>(InitData(aData)))))};
    });
    return answer ? answer->value(0).value<QDBusVariant>() : QDBusVariant(QVariant(static_cast<qint32>(0)));
}

int TcoKWO::RunMenu(const QString& aMenuID) {
    if (Oversized("RunMenu", aMenuID))
        return ERR_MENU_PARAM;
    auto answer = Serve("RunMenu", TRunOn::Window, [this, aMenuID] {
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
    auto answer = Serve("GetMenuList", TRunOn::Window, [this, aMenuList] {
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
    auto answer = Serve("GetInitData", TRunOn::Window, [this, aData] {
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
    Serve("SetTerminate", TRunOn::Receiver, [] { return QVariantList{}; });
}

QString TcoKWO::GetVersion() {
    auto answer =
        Serve("GetVersion", TRunOn::Receiver, [] { return QVariantList{QString::fromLatin1(kKwoVersion)}; });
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
