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
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dbus/dbus.h>
#include <deque>
#include <fcntl.h>
#include <malloc.h>
#include <map>
#include <mutex>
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

// The texts of a message as sent on the bus (UTF-8), and with `decoded` as held in memory too
// (UTF-16): what its texts cost, no more than the whole message does.
qint64 TextBytes(const QDBusMessage& message, bool decoded) {
    qint64 bytes = 0;
    for (const QVariant& argument : message.arguments()) {
        if (argument.metaType() != QMetaType::fromType<QString>())
            continue;
        const QString text = argument.toString();
        if (decoded)
            bytes += 16 + 2 * static_cast<qint64>(text.size());
        for (qsizetype i = 0; i < text.size(); ++i) {
            const char16_t c = text.at(i).unicode();
            bytes += c < 0x80 ? 1 : c < 0x800 ? 2 : QChar::isSurrogate(c) ? 2 : 3;
        }
    }
    return bytes;
}

// What a call or an answer costs: its size as sent on the bus, and with `decoded` what a received
// call costs while it is held, the message as it came (kept for its answer) and its arguments
// decoded.
qint64 MessageBytes(const QDBusMessage& message, bool decoded) {
    qint64 bytes = decoded ? 1024 : 64;
    for (const QString& name :
         {message.service(), message.path(), message.interface(), message.member(), message.signature()})
        bytes += name.size() + 8;
    for (const QVariant& argument : message.arguments())
        bytes += argument.metaType() == QMetaType::fromType<QString>() ? 8 : 16;
    return bytes + TextBytes(message, decoded);
}

// Hands answers to the bus and tells when each has been written to its socket, when what it holds
// is given back. An answer sent from a thread other than Qt's bus thread reaches libdbus's queue
// through that thread's events, and libdbus writes its queue in order: a mark posted to the bus
// thread right after the send, under one lock with it, runs once the answer is in the queue, and
// the marks follow the queue's order whichever threads answer, so an answer is written once the
// queue holds no more than what was queued after it. The answer is made ready for the bus on the
// thread that sends it: the bus thread reads every caller's calls, and answers of a megabyte there
// would keep them waiting.
class TAnswerTrail : public QObject {
public:
    explicit TAnswerTrail(const QDBusConnection& bus) : Poll(new QTimer(this)) {
        Poll->setInterval(5);
        connect(Poll, &QTimer::timeout, this, &TAnswerTrail::Check);
        // The bus's own interface object lives on the bus thread.
        if (QObject* onBusThread = bus.interface()) {
            Connection = static_cast<DBusConnection*>(bus.internalPointer());
            if (Connection)
                dbus_connection_ref(Connection);
            moveToThread(onBusThread->thread());
        }
    }
    ~TAnswerTrail() override {
        if (Connection)
            dbus_connection_unref(Connection);
    }
    TAnswerTrail(const TAnswerTrail&) = delete;
    TAnswerTrail& operator=(const TAnswerTrail&) = delete;

    // Sends `answer` on `bus`, from any thread but the bus thread, where a send goes into libdbus's
    // queue at once, ahead of those still on their way. `written` runs, on the bus thread, once it
    // has been written. `floor` is no more than its size on the bus.
    void Send(const QDBusConnection& bus, const QDBusMessage& answer, qint64 floor,
              std::function<void()> written) {
        Q_ASSERT(!Connection || QThread::currentThread() != thread());
        std::lock_guard lock(SendLock);
        bus.send(answer);
        QMetaObject::invokeMethod(
            this,
            [this, floor, written = std::move(written)]() mutable {
                Queued += floor;
                Pending.push_back({Queued, std::move(written)});
                Check();
            },
            Qt::QueuedConnection);
    }

    // What the bus has not yet taken of the connection's queue, in bytes; -1 once the connection
    // is gone. Any thread.
    qint64 Unwritten() const {
        if (!Connection)
            return 0;
        return dbus_connection_get_is_connected(Connection) ? dbus_connection_get_outgoing_size(Connection)
                                                            : -1;
    }

private:
    void Check() {
        const qint64 unwritten = Connection ? dbus_connection_get_outgoing_size(Connection) : 0;
        while (!Pending.empty() && unwritten <= Queued - Pending.front().Through) {
            auto written = std::move(Pending.front().Written);
            Pending.pop_front();
            written();
        }
        if (Pending.empty())
            Poll->stop();
        else if (!Poll->isActive())
            Poll->start();
    }

    struct TMark {
        qint64 Through; // what had been queued once the message was, itself included
        std::function<void()> Written;
    };
    DBusConnection* Connection = nullptr;
    std::mutex SendLock;
    QTimer* Poll;
    std::deque<TMark> Pending;
    qint64 Queued = 0; // at least what the marked messages put in the queue, ever
};

const QString kLimitsExceeded = QStringLiteral("org.freedesktop.DBus.Error.LimitsExceeded");

// Memory that held calls gave back is returned to the system once nothing is held, after this much.
constexpr qint64 kTrimAfter = 8LL << 20;

} // namespace

// The callers' shares, and the calls that wait for the window's thread: the receiving thread takes
// shares, queues calls and drops a departed caller's; the window's thread runs the calls, one
// caller's after another's, and gives their parts back.
//
// Each held call and each answer not yet written has one charge, an entry of its caller's share,
// and the figures are the sums of the entries there are: whichever of the call's answer, its
// caller's leaving or the answer's writing comes first, and in whatever order the threads get to
// it, a charge is given back once, by whoever takes its entry out.
class TcoKWO::TWaiting : public std::enable_shared_from_this<TWaiting> {
public:
    TWaiting(QObject* window, TLogger logger, const QDBusConnection& bus)
        : Window(window), Logger(std::move(logger)), Trail(new TAnswerTrail(bus)) {}
    ~TWaiting() { Trail->deleteLater(); }
    TWaiting(const TWaiting&) = delete;
    TWaiting& operator=(const TWaiting&) = delete;

    enum class TRoom { Taken, CallerFull, AnswersUnread, AllFull };
    // Charges `held.Bytes` to its caller's share, and to all callers', for the call, and notes the
    // charge in `held`; which bound it would go past when it cannot.
    TRoom Take(THeldCall& held) {
        std::lock_guard lock(Lock);
        if (Closed)
            return TRoom::AllFull;
        auto it = Shares.try_emplace(held.Caller).first;
        TShare& share = it->second;
        TRoom room = TRoom::Taken;
        if (share.Unwritten >= kAutomationQueuedBytes)
            room = TRoom::AnswersUnread;
        else if (share.Held.size() >= static_cast<std::size_t>(kAutomationCallerCalls) ||
                 share.HeldBytes + held.Bytes > kAutomationCallerBytes)
            room = TRoom::CallerFull;
        else if (Total >= kAutomationHeldCalls || HeldBytesLocked() + held.Bytes > kAutomationHeldBytes)
            room = TRoom::AllFull;
        if (room != TRoom::Taken) {
            EraseIfEmpty(it);
            return room;
        }
        held.Charge = ++LastCharge;
        share.Held.emplace(held.Charge, held.Bytes);
        share.HeldBytes += held.Bytes;
        ++Total;
        TotalBytes += held.Bytes;
        return room;
    }

    // Sends `reply` to `held`'s caller, whose it is until it has been written. The answer of a call
    // that changes nothing is refused instead when it would go past what the caller's answers, or
    // all callers' held things, may hold, unless nothing else of the kind is held: the caller may
    // ask again.
    void Send(const THeldCall& held, QDBusMessage reply) {
        qint64 bytes = MessageBytes(reply, false);
        quint64 charge = 0;
        {
            std::lock_guard lock(Lock);
            if (!Closed) {
                TShare& share = Shares[held.Caller];
                if (held.Kind == TKind::Reads && reply.type() == QDBusMessage::ReplyMessage &&
                    ((share.Unwritten > 0 && share.Unwritten + bytes > kAutomationQueuedBytes) ||
                     (Unwritten > 0 && HeldBytesLocked() + bytes > kAutomationHeldBytes))) {
                    reply = held.Call.createErrorReply(
                        kLimitsExceeded,
                        QStringLiteral(
                            "KWO has more answers to send than this caller has read; call again shortly"));
                    bytes = MessageBytes(reply, false);
                }
                charge = ++LastCharge;
                const bool close = held.Kind == TKind::Close && reply.type() == QDBusMessage::ReplyMessage;
                Answers.emplace(charge, TAnswer{held.Caller, bytes, close});
                share.Unwritten += bytes;
                Unwritten += bytes;
                CloseAnswers += close ? 1 : 0;
            }
        }
        const qint64 floor = TextBytes(reply, false);
        Trail->Send(held.Bus, reply, floor, [weak = weak_from_this(), charge] {
            if (auto self = weak.lock(); self && charge != 0)
                self->Written(charge);
        });
    }

    // Gives back the part of a call that is done with (answered or refused); false when it went
    // already, with its caller.
    bool Release(const QString& caller, quint64 charge) {
        qint64 bytes = 0;
        bool trim = false;
        {
            std::lock_guard lock(Lock);
            auto it = Shares.find(caller);
            if (it == Shares.end())
                return false;
            auto call = it->second.Held.find(charge);
            if (call == it->second.Held.end())
                return false;
            bytes = call->second;
            GiveBackLocked(it->second, call);
            EraseIfEmpty(it);
            trim = Freed(bytes);
        }
        if (trim)
            ::malloc_trim(0);
        return true;
    }

    // Queues a call whose part is taken; the window's thread runs it.
    void Queue(THeldCall call) {
        std::lock_guard lock(Lock);
        auto it = Shares.find(call.Caller);
        if (Closed || it == Shares.end() || it->second.Held.count(call.Charge) == 0)
            return;
        const QString caller = call.Caller;
        it->second.Queued.push_back(std::move(call));
        if (it->second.Queued.size() == 1)
            Turns.push_back(caller);
        PostLocked();
    }

    // The caller has left: its held calls, those queued, `alsoGone` (those that waited for its
    // user) and one the window's thread may be running, go unanswered, and their parts are free
    // again. Its answers on their way to the bus stay charged until they are written.
    void Drop(const QString& caller, std::vector<THeldCall> alsoGone) {
        std::deque<THeldCall> queued;
        bool trim = false;
        {
            std::lock_guard lock(Lock);
            auto it = Shares.find(caller);
            if (it != Shares.end()) {
                queued.swap(it->second.Queued);
                const qint64 freed = it->second.HeldBytes;
                while (!it->second.Held.empty())
                    GiveBackLocked(it->second, it->second.Held.begin());
                EraseIfEmpty(it);
                trim = Freed(freed);
            }
            Turns.erase(std::remove(Turns.begin(), Turns.end(), caller), Turns.end());
        }
        queued.clear();
        alsoGone.clear();
        if (trim)
            ::malloc_trim(0);
    }

    // The program ends: nothing that waits runs any more.
    void Close() {
        std::map<QString, TShare> gone;
        {
            std::lock_guard lock(Lock);
            Closed = true;
            gone.swap(Shares);
            Answers.clear();
            Turns.clear();
            Total = 0;
            TotalBytes = 0;
            Unwritten = 0;
            CloseAnswers = 0;
        }
        AnswerWritten.notify_all();
    }

    // On the window's thread as the program ends after SetForceClose: true once the answers of
    // SetForceClose have been written, which may wait behind what was queued before them. False
    // when the bus took nothing of the queue for kForceCloseStallMs, or after kForceCloseWaitMs,
    // or when the bus has gone.
    bool AwaitCloseAnswers() {
        using Clock = std::chrono::steady_clock;
        const auto start = Clock::now();
        auto moved = start;
        qint64 queue = Trail->Unwritten();
        std::unique_lock lock(Lock);
        std::uint64_t written = WrittenCount;
        while (CloseAnswers > 0 && !Closed) {
            const auto now = Clock::now();
            if (queue < 0 || now - start >= std::chrono::milliseconds(kForceCloseWaitMs) ||
                now - moved >= std::chrono::milliseconds(kForceCloseStallMs))
                return false;
            AnswerWritten.wait_for(lock, std::chrono::milliseconds(10));
            lock.unlock();
            const qint64 left = Trail->Unwritten();
            lock.lock();
            // Other answers may join the queue meanwhile: the bus takes something when the queue
            // shrinks or an answer is written.
            if ((left >= 0 && left < queue) || WrittenCount != written)
                moved = Clock::now();
            queue = left;
            written = WrittenCount;
        }
        return true;
    }

    int Calls() const {
        std::lock_guard lock(Lock);
        return Total;
    }
    qint64 Bytes() const {
        std::lock_guard lock(Lock);
        return HeldBytesLocked();
    }
    int ShareCount() const {
        std::lock_guard lock(Lock);
        return static_cast<int>(Shares.size());
    }

    // Refusals come in floods: a line at most every second says how many there were.
    void NoteRefusal(const std::string& line) {
        if (!Logger)
            return;
        int before = 0;
        {
            std::lock_guard lock(Lock);
            const auto now = std::chrono::steady_clock::now();
            if (RefusalsUnsaid > 0 && now - LastRefusalSaid < std::chrono::seconds(1)) {
                ++RefusalsUnsaid;
                return;
            }
            before = RefusalsUnsaid > 0 ? RefusalsUnsaid - 1 : 0;
            RefusalsUnsaid = 1;
            LastRefusalSaid = now;
        }
        Logger(before > 0 ? line + " (and " + std::to_string(before) + " more refused before it)" : line);
    }

private:
    struct TShare {
        std::map<quint64, qint64> Held; // its held calls' charges: what each holds
        qint64 HeldBytes = 0;
        std::deque<THeldCall> Queued;
        qint64 Unwritten = 0; // its answers handed to the bus and not written yet
    };
    // An answer handed to the bus and not written yet.
    struct TAnswer {
        QString Caller;
        qint64 Bytes;
        bool Close; // SetForceClose's: the program ends once it is written
    };

    qint64 HeldBytesLocked() const { return TotalBytes + Unwritten; }

    void GiveBackLocked(TShare& share, std::map<quint64, qint64>::iterator call) {
        share.HeldBytes -= call->second;
        --Total;
        TotalBytes -= call->second;
        share.Held.erase(call);
    }

    void EraseIfEmpty(std::map<QString, TShare>::iterator it) {
        if (it->second.Held.empty() && it->second.Queued.empty() && it->second.Unwritten == 0)
            Shares.erase(it);
    }

    // On the bus thread: an answer has been written.
    void Written(quint64 charge) {
        bool trim = false;
        {
            std::lock_guard lock(Lock);
            auto answer = Answers.find(charge);
            if (answer == Answers.end())
                return; // the program is ending
            const qint64 bytes = answer->second.Bytes;
            Unwritten -= bytes;
            CloseAnswers -= answer->second.Close ? 1 : 0;
            ++WrittenCount;
            // Its caller's share is kept while it holds the answer.
            if (auto it = Shares.find(answer->second.Caller); it != Shares.end()) {
                it->second.Unwritten -= bytes;
                EraseIfEmpty(it);
            }
            Answers.erase(answer);
            trim = Freed(bytes);
        }
        AnswerWritten.notify_all();
        if (trim)
            ::malloc_trim(0);
    }

    // Asks the window's thread for the next call, unless it has been asked already: one call at a
    // time, so that its other events, and the end of the program, come between them.
    void PostLocked() {
        if (Posted || Turns.empty())
            return;
        Posted = true;
        QMetaObject::invokeMethod(
            Window, [self = shared_from_this()] { self->RunNext(); }, Qt::QueuedConnection);
    }

    // On the window's thread: the next call of the caller whose turn it is.
    void RunNext() {
        std::optional<THeldCall> next;
        {
            std::lock_guard lock(Lock);
            Posted = false;
            while (!Closed && !next && !Turns.empty()) {
                const QString caller = Turns.front();
                Turns.pop_front();
                auto it = Shares.find(caller);
                if (it == Shares.end() || it->second.Queued.empty())
                    continue;
                next.emplace(std::move(it->second.Queued.front()));
                it->second.Queued.pop_front();
                if (!it->second.Queued.empty())
                    Turns.push_back(caller);
            }
            // Asked before this call runs: a call that opens a modal screen has the rest run inside
            // that screen's loop.
            PostLocked();
        }
        if (!next)
            return;
        QDBusMessage reply = Reply(*next, Logger);
        // A caller that left while its call ran took the call's part along, and reads no answer.
        if (Release(next->Caller, next->Charge))
            Send(*next, std::move(reply));
    }

    // Counts memory given back; true when it is time to return it to the system.
    bool Freed(qint64 bytes) {
        FreedSinceTrim += bytes;
        if (HeldBytesLocked() > 0 || FreedSinceTrim < kTrimAfter)
            return false;
        FreedSinceTrim = 0;
        return true;
    }

    QObject* Window;
    TLogger Logger;
    mutable std::mutex Lock;
    std::condition_variable AnswerWritten;
    std::map<QString, TShare> Shares;
    std::map<quint64, TAnswer> Answers; // by charge
    TAnswerTrail* Trail;                // lives on the bus thread
    std::deque<QString> Turns;          // callers with queued calls, the next one first
    quint64 LastCharge = 0;
    // The sums of the charges in Shares and Answers.
    int Total = 0;
    qint64 TotalBytes = 0;
    qint64 Unwritten = 0;
    int CloseAnswers = 0;
    std::uint64_t WrittenCount = 0;
    bool Posted = false;
    bool Closed = false;
    qint64 FreedSinceTrim = 0;
    int RefusalsUnsaid = 0;
    std::chrono::steady_clock::time_point LastRefusalSaid;
};

TcoKWO::TcoKWO(TShellState& state, QObject* window, TForceClose forceClose, bool automationStarted,
               TLogger logger)
    : ServedUid(::geteuid()), State(state), Window(window), ForceClose(std::move(forceClose)),
      AutomationStarted(automationStarted), Logger(std::move(logger)), Watcher(new QDBusServiceWatcher(this)),
      Waiting(std::make_shared<TWaiting>(window, Logger, QDBusConnection::sessionBus())) {
    Watcher->setConnection(QDBusConnection::sessionBus());
    Watcher->setWatchMode(QDBusServiceWatcher::WatchForUnregistration);
    connect(Watcher, &QDBusServiceWatcher::serviceUnregistered, this, &TcoKWO::CallerLeft);
}

TcoKWO::~TcoKWO() {
    // Calls still queued for the window's thread would run on an object that is gone.
    Waiting->Close();
    if (!LookupName.isEmpty())
        QDBusConnection::disconnectFromBus(LookupName);
}

void TcoKWO::SetCredentialsService(const QString& service) {
    std::lock_guard lock(CredentialsLock);
    CredentialsService = service;
}

int TcoKWO::HeldCalls() const {
    return Waiting->Calls();
}

qint64 TcoKWO::HeldBytes() const {
    return Waiting->Bytes();
}

int TcoKWO::HeldShares() const {
    return Waiting->ShareCount();
}

bool TcoKWO::AwaitCloseAnswers() {
    return Waiting->AwaitCloseAnswers();
}

void TcoKWO::End() {
    Ending = true;
    Waiting->Close();
}

std::optional<QVariantList> TcoKWO::Serve(const char* method, TKind kind, TWork work) {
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
    if (Ending) {
        // Not answered: the bus tells the caller once the program has gone, a moment later.
        setDelayedReply(true);
        return std::nullopt;
    }
    const QString caller = message().service();
    auto known = Callers.find(caller);
    const bool ours = known != Callers.end() && known->second.Ours;
    const bool control = kind == TKind::Answer || kind == TKind::Close;
    // SetForceClose's answer goes the way of those that are charged until written: the program
    // ends once it is.
    if (ours && kind == TKind::Answer) {
        try {
            return work();
        } catch (const std::exception& e) {
            if (Logger)
                Logger(name + " from " + ToStd(caller) + " failed: " + e.what());
            sendErrorReply(QStringLiteral("com.vorna.KWO.Error.Failed"), QString::fromStdString(e.what()));
            return std::nullopt;
        }
    }

    setDelayedReply(true);
    THeldCall held{
        caller, connection(), message(), std::move(work), kind, 0, name + " from " + ToStd(caller)};
    if (!control) {
        // Refused at once, past a bound: the caller learns it now, and whatever it or anyone else
        // sends next is still read and answered.
        held.Bytes = MessageBytes(held.Call, true);
        switch (Waiting->Take(held)) {
        case TWaiting::TRoom::Taken:
            break;
        case TWaiting::TRoom::AnswersUnread:
            Refuse(
                held, kLimitsExceeded,
                QStringLiteral("KWO has more answers to send than this caller has read; call again shortly"),
                "refused: too many of its answers wait to be sent");
            return std::nullopt;
        case TWaiting::TRoom::CallerFull:
            Refuse(
                held, kLimitsExceeded,
                QStringLiteral("this caller has too many calls not answered yet; call again once they are"),
                "refused: the caller has too many calls waiting");
            return std::nullopt;
        case TWaiting::TRoom::AllFull:
            Refuse(held, kLimitsExceeded,
                   QStringLiteral(
                       "KWO holds as many calls as it takes from all its callers; call again shortly"),
                   "refused: all callers together have too many calls waiting");
            return std::nullopt;
        }
    }
    if (ours) {
        Dispatch(std::move(held), kind == TKind::Changes || kind == TKind::Close);
        return std::nullopt;
    }
    // A caller not seen before: its user is asked of the bus, once for all the calls it makes
    // meanwhile, which wait in their order. A lookup that fails costs those calls and nothing more.
    // It is watched from now on: one that leaves meanwhile takes its calls along.
    if (known == Callers.end()) {
        known = Callers.try_emplace(caller).first;
        Watcher->addWatchedService(caller);
    }
    known->second.AwaitingUser.push_back(std::move(held));
    if (!known->second.Asking) {
        known->second.Asking = true;
        AskForUser(caller);
    }
    return std::nullopt;
}
QDBusConnection TcoKWO::LookupBus() {
    // Callers' users are asked on a connection of the object's own: on the one calls come in on,
    // the answer would be read only after every call queued ahead of it, and a flood of other
    // callers' calls would outlast the lookup's time.
    if (LookupName.isEmpty()) {
        LookupName = QStringLiteral("kwo-user-lookup-%1").arg(reinterpret_cast<quintptr>(this), 0, 16);
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, LookupName);
    }
    QDBusConnection own(LookupName);
    return own.isConnected() ? own : Watcher->connection();
}

void TcoKWO::AskForUser(const QString& caller) {
    QString service;
    {
        std::lock_guard lock(CredentialsLock);
        service = CredentialsService;
    }
    QDBusMessage ask = QDBusMessage::createMethodCall(service, QStringLiteral("/org/freedesktop/DBus"),
                                                      QStringLiteral("org.freedesktop.DBus"),
                                                      QStringLiteral("GetConnectionCredentials"));
    ask << caller;
    auto* watcher = new QDBusPendingCallWatcher(LookupBus().asyncCall(ask, UserLookupMs.load()), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, caller] {
        watcher->deleteLater();
        QDBusPendingReply<QVariantMap> reply = *watcher;
        std::string note;
        bool ours = false;
        if (reply.isError() &&
            (reply.error().type() == QDBusError::NoReply || reply.error().type() == QDBusError::Timeout)) {
            // No answer is no answer about the caller: it is asked again while it is on the bus, and
            // its calls wait meanwhile, within its share.
            if (Callers.count(caller) == 0)
                return;
            if (Logger)
                Logger("automation: the user of caller " + ToStd(caller) + " is asked again (" +
                       ToStd(reply.error().name()) + ")");
            AskForUser(caller);
            return;
        }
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
    auto it = Callers.find(caller);
    if (it == Callers.end())
        return; // it has left, and its calls went with it
    std::vector<THeldCall> waiting = std::move(it->second.AwaitingUser);
    it->second.AwaitingUser.clear();
    it->second.Asking = false;
    if (ours) {
        it->second.Ours = true;
        ++CallerTotal;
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
    } else {
        // Not remembered: a caller whose lookup failed is asked again at its next call.
        Callers.erase(it);
        Watcher->removeWatchedService(caller);
    }
    bool first = true;
    for (THeldCall& held : waiting) {
        held.Line += note;
        if (!ours) {
            Refuse(held, QDBusError::errorString(QDBusError::AccessDenied),
                   QStringLiteral("KWO serves only its own user"), "refused");
            // Its memory goes before its part is given back.
            held.Call = QDBusMessage();
            held.Work = nullptr;
            if (held.Charge != 0)
                Waiting->Release(caller, held.Charge);
            continue;
        }
        // The first call says who the caller is; after it only the calls that change something.
        const bool log = first || held.Kind == TKind::Changes || held.Kind == TKind::Close;
        first = false;
        Dispatch(std::move(held), log);
    }
}

void TcoKWO::Dispatch(THeldCall held, bool log) {
    if (log && Logger)
        Logger(held.Line);
    if (held.Kind == TKind::Answer || held.Kind == TKind::Close) {
        Waiting->Send(held, Reply(held, Logger));
        return;
    }
    Waiting->Queue(std::move(held));
}

void TcoKWO::Refuse(const THeldCall& held, const QString& error, const QString& text,
                    const std::string& why) {
    Waiting->NoteRefusal(held.Line + " " + why);
    Waiting->Send(held, held.Call.createErrorReply(error, text));
}

QDBusMessage TcoKWO::Reply(const THeldCall& held, const TLogger& logger) {
    try {
        return held.Call.createReply(held.Work());
    } catch (const std::exception& e) {
        if (logger)
            logger(held.Line + " failed: " + e.what());
        return held.Call.createErrorReply(QStringLiteral("com.vorna.KWO.Error.Failed"),
                                          QString::fromStdString(e.what()));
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
    auto it = Callers.find(service);
    if (it == Callers.end())
        return;
    const bool ours = it->second.Ours;
    std::vector<THeldCall> awaiting = std::move(it->second.AwaitingUser);
    Callers.erase(it);
    Watcher->removeWatchedService(service);
    // Its calls go with it, and its share is free again at once, however busy the window's thread.
    Waiting->Drop(service, std::move(awaiting));
    if (!ours)
        return;
    const int left = --CallerTotal;
    if (Logger)
        Logger("automation: caller " + ToStd(service) + " left");
    if (left == 0 && AutomationStarted)
        Q_EMIT LastCallerGone();
}

void TcoKWO::SetForceClose() {
    Serve("SetForceClose", TKind::Close, [this] {
        // The caller gets its answer at once. Half a second later the window's thread ends the
        // plug-ins and the program, next after the call it may be running: calls that wait for
        // it are not run first. The program goes once that answer has left for the bus, which
        // may take other callers' answers queued before it first.
        QTimer::singleShot(500, this, [window = Window, close = ForceClose] {
            QMetaObject::invokeMethod(
                window,
                [close] {
                    if (close)
                        close();
                },
                Qt::QueuedConnection);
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
        Serve("SeInitData", TKind::Changes, [this, aData] { return QVariantList{InitData(aData)}; });
    return answer ? answer->value(0).toInt() : 0;
}

QDBusVariant TcoKWO::SetInitData(const QString& aData, int, int) {
    if (Oversized("SetInitData", aData))
        return QDBusVariant(QVariant(static_cast<qint32>(ERR_JSON_DATA)));
    auto answer = Serve("SetInitData", TKind::Changes, [this, aData] {
        return QVariantList{
            QVariant::fromValue(QDBusVariant(QVariant(static_cast<qint32>(InitData(aData)))))};
    });
    return answer ? answer->value(0).value<QDBusVariant>() : QDBusVariant(QVariant(static_cast<qint32>(0)));
}

int TcoKWO::RunMenu(const QString& aMenuID) {
    if (Oversized("RunMenu", aMenuID))
        return ERR_MENU_PARAM;
    auto answer = Serve("RunMenu", TKind::Changes, [this, aMenuID] {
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
    auto answer = Serve("GetMenuList", TKind::Reads, [this, aMenuList] {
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
    auto answer = Serve("GetInitData", TKind::Reads, [this, aData] {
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
    Serve("SetTerminate", TKind::Answer, [] { return QVariantList{}; });
}

QString TcoKWO::GetVersion() {
    auto answer =
        Serve("GetVersion", TKind::Answer, [] { return QVariantList{QString::fromLatin1(kKwoVersion)}; });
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
