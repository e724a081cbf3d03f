// SetForceClose on a private session bus held up by a caller that reads nothing, so that its answer
// waits behind others' in the program's queue: the program ends once the answer has been written,
// not before, and a bus that takes nothing holds the close up only for a while. The test program's
// end is played by cutting its bus connection, which loses whatever was not written, as a process
// that ends does; so this is the one test of its program.
#include "tests/shell/core/AutomationFixture.h"

#include "library/Session.Modules.h"

#include <QDBusMessage>
#include <QDBusPendingCall>
#include <atomic>
#include <dbus/dbus.h>
#include <sys/socket.h>
#include <thread>

namespace kwo {
namespace {

using test::AutomationOnAHeldBus;
using test::kAnswerFailsafeMs;
using test::TDeafCaller;

// The end of the program as the bus sees it: its connection goes, unwritten messages with it.
void CutTheProgramsConnection() {
    int fd = -1;
    auto* connection = static_cast<DBusConnection*>(QDBusConnection::sessionBus().internalPointer());
    if (connection && dbus_connection_get_socket(connection, &fd))
        ::shutdown(fd, SHUT_RDWR);
}

TEST_F(AutomationOnAHeldBus, ForceCloseEndsOnceItsAnswerIsWrittenAndAStuckBusHoldsItOnlyAWhile) {
    ASSERT_TRUE(Core->PublishAutomation(false));
    QDBusConnection updater = Connection("updater");
    ASSERT_EQ(Call(updater, "GetVersion").arguments().value(0).toString(), "2.0.0");
    auto runPlugin = [&] {
        EXPECT_EQ(IntAt(Call("RunMenu", {"1005"}), 0), 0);
        return Core->State().ProcessList.Count() == 1 ? Core->State().ProcessList.Items(0).ProcessId : 0;
    };

    // A bus that takes nothing more: the close goes ahead without the answer, which the caller
    // gets once the bus reads the program again.
    {
        ASSERT_EQ(IntAt(Call("SeInitData", {"{}", 0, 0}), 0), 0);
        const int plugin = runPlugin();
        ASSERT_GT(plugin, 0);
        TDeafCaller sink(Bus->BusAddress(), Target());
        ASSERT_NO_FATAL_FAILURE(HoldTheBus(sink));
        QDBusPendingCall close = Send(updater, "SetForceClose");
        ASSERT_TRUE(QTest::qWaitFor([&] { return ended == 1; }, kAnswerFailsafeMs));
        EXPECT_FALSE(close.isFinished());
        EXPECT_EQ(ProcessExeName(plugin), "");
        sink.Leave();
        ASSERT_TRUE(QTest::qWaitFor([&] { return close.isFinished(); }, kAnswerFailsafeMs));
        EXPECT_EQ(close.reply().type(), QDBusMessage::ReplyMessage)
            << close.reply().errorName().toStdString();
    }

    // The bus takes the program's queue again once the close has begun (its plug-ins are ended):
    // the caller has its answer, then the program ends.
    const int plugin = runPlugin();
    ASSERT_GT(plugin, 0);
    TDeafCaller sink(Bus->BusAddress(), Target());
    ASSERT_NO_FATAL_FAILURE(HoldTheBus(sink));
    std::atomic<bool> stop{false};
    std::thread letGo([&] {
        while (!stop && ProcessExeName(plugin) == "A1005.plu")
            QThread::msleep(5);
        sink.Leave();
    });
    Core->EndProcess = [&] {
        ++ended;
        CutTheProgramsConnection();
    };
    QDBusPendingCall close = Send(updater, "SetForceClose");
    EXPECT_TRUE(QTest::qWaitFor([&] { return ended == 2; }, kAnswerFailsafeMs));
    EXPECT_TRUE(QTest::qWaitFor([&] { return close.isFinished(); }, kAnswerFailsafeMs));
    EXPECT_EQ(close.reply().type(), QDBusMessage::ReplyMessage) << close.reply().errorName().toStdString();
    stop = true;
    letGo.join();
}

} // namespace
} // namespace kwo
