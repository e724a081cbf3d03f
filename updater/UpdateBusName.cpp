#include "updater/UpdateBusName.h"

#include "updater/uUtils.h"

#include "platform/Processes.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVirtualObject>

#include <chrono>
#include <thread>

namespace kwo {

namespace {

const QString kBusName = QStringLiteral("com.vorna.KWO");
const QString kObjectPath = QStringLiteral("/KWO");

// The name's owner now; empty when it has none (or there is no bus).
QString CurrentOwner(QDBusConnection& bus) {
    if (!bus.isConnected())
        return {};
    const QDBusReply<QString> owner = bus.interface()->serviceOwner(kBusName);
    return owner.isValid() ? owner.value() : QString();
}

} // namespace

// Runs on a thread of its own, so that a call is answered at once whatever the updater's own thread
// is doing meanwhile (waiting for the old KWO to end, installing, waiting for the new one).
class TBusNameHold::TAnswerer : public QDBusVirtualObject {
public:
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.type() != QDBusMessage::MethodCallMessage)
            return false;
        connection.send(message.createErrorReply(
            QString::fromLatin1(kUpdatingError),
            QStringLiteral("KWO is being updated and starts again in a moment; call again shortly")));
        return true;
    }
};

TBusNameHold::TBusNameHold() = default;

TBusNameHold::~TBusNameHold() {
    Release();
}

bool TBusNameHold::Take() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    if (!Answerer) {
        // Answering before the name is ours: the first call routed to us already finds it.
        Answerer = std::make_unique<TAnswerer>();
        AnswerThread.setObjectName(QStringLiteral("bus name"));
        Answerer->moveToThread(&AnswerThread);
        AnswerThread.start();
        bus.registerVirtualObject(kObjectPath, Answerer.get(), QDBusConnection::SingleNode);
    }
    // Queued behind the owner, the name passes to us in the step that takes it from the owner. Open
    // to replacement, so that the new KWO takes it from us in one step too.
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply = bus.interface()->registerService(
        kBusName, QDBusConnectionInterface::QueueService, QDBusConnectionInterface::AllowReplacement);
    const bool asked = reply.isValid() && reply.value() != QDBusConnectionInterface::ServiceNotRegistered;
    if (!asked)
        UpdaterLog("the bus name of KWO cannot be held during the update");
    return asked;
}

TBusNameHold::TOwner TBusNameHold::Owner(const std::vector<std::string>& programs, QString* connection,
                                         int* pid) const {
    QDBusConnection bus = QDBusConnection::sessionBus();
    const QString owner = CurrentOwner(bus);
    if (owner.isEmpty())
        return TOwner::None;
    if (owner == bus.baseService())
        return TOwner::Us;
    const QDBusReply<uint> process = bus.interface()->servicePid(owner);
    const int id = process.isValid() ? static_cast<int>(process.value()) : 0;
    if (connection)
        *connection = owner;
    if (pid)
        *pid = id;
    return id > 0 && RunsOneOf(id, programs) ? TOwner::Program : TOwner::Other;
}

bool TBusNameHold::HandOver(int pid, int timeoutMs) {
    if (!Answerer)
        return false;
    QDBusConnection bus = QDBusConnection::sessionBus();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    bool taken = false;
    while (pid > 0) {
        const QString owner = CurrentOwner(bus);
        if (owner != bus.baseService()) {
            taken = !owner.isEmpty();
            break;
        }
        if (!ProcessSystem().IsRunning(pid) || std::chrono::steady_clock::now() >= deadline) {
            UpdaterLog("KWO did not take its bus name over; it is given up");
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    Release();
    return taken;
}

void TBusNameHold::Release() {
    if (!Answerer)
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Given up (or our place in its queue left) before we stop answering: a call already on its way
    // to us is still told why.
    bus.interface()->unregisterService(kBusName);
    bus.unregisterObject(kObjectPath);
    AnswerThread.quit();
    AnswerThread.wait();
    Answerer.reset();
}

} // namespace kwo
