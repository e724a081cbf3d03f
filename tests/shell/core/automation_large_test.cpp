// coKWO on a private session bus under callers that send or ask for hundreds of megabytes: calls
// past what the bus library reads at once, answers a caller does not take while the bus takes
// nothing, and a new caller's first calls while others flood the bus.
#include "tests/shell/core/AutomationFixture.h"
#include "tests/support/BusFlood.h"
#include "tests/support/ProcessLook.h"

#include <csignal>

#include <QDBusMessage>
#include <QDBusPendingCall>
#include <vector>

namespace kwo {
namespace {

using test::AllFinished;
using test::AutomationTest;
using test::kAnswerFailsafeMs;
using test::kLimitsExceeded;
using test::WhileTheWindowIsBusy;

TEST_F(AutomationTest, CallsOfSixtyFourMegabytesAndMoreLeaveTheObjectAnswering) {
    ASSERT_TRUE(Core->PublishAutomation(false));
    EXPECT_EQ(Call("GetVersion").arguments().value(0).toString(), "2.0.0");
    // Each refused, and the next caller still answered: the bus connection keeps being read.
    for (int megabytes : {64, 100}) {
        QDBusPendingCall pending = SendInitData(Client(), QString(megabytes << 20, QLatin1Char('x')));
        ASSERT_TRUE(QTest::qWaitFor([&] { return pending.isFinished(); }, 2 * kAnswerFailsafeMs))
            << megabytes;
        EXPECT_EQ(IntAt(pending.reply(), 0), ERR_JSON_DATA) << megabytes;
        EXPECT_EQ(Call("GetVersion").arguments().value(0).toString(), "2.0.0") << megabytes;
        QDBusConnection other = Connection("pos-after");
        EXPECT_EQ(IntAt(Call(other, "SeInitData", {"{}", 0, 0}), 0), 0) << megabytes;
        QDBusConnection::disconnectFromBus("pos-after");
    }
}

// Holds a process still (SIGSTOP) for as long as it lives.
class TStopped {
public:
    explicit TStopped(pid_t pid) : Pid(pid) {
        ::kill(Pid, SIGSTOP);
        Stopped = QTest::qWaitFor([this] { return test::StatOf(Pid).State == 'T'; }, kAnswerFailsafeMs);
    }
    ~TStopped() { ::kill(Pid, SIGCONT); }
    TStopped(const TStopped&) = delete;
    TStopped& operator=(const TStopped&) = delete;
    bool Stopped = false;

private:
    pid_t Pid;
};

TEST_F(AutomationTest, AnswersNotYetSentCountAgainstTheCallerTheyAnswerOnly) {
    // A menu file of 18 MB, more than one caller's answers may hold, so that one answer holds it.
    const QString menu = QStringLiteral(R"({"menulist":[{"menuID":"1005","issub":0,"isplug":1}],"PAD":"%1"})")
                             .arg(QString(18 << 20, QLatin1Char('x')));
    Core->State().SetMenuFile(TJSONObject(menu.toStdString()));
    ASSERT_TRUE(Core->PublishAutomation(false));
    QDBusConnection pos = Client();
    ASSERT_EQ(IntAt(Call(pos, "SeInitData", {R"({"WHO":"pos"})", 0, 0}), 0), 0);
    QDBusConnection greedy = Connection("greedy");
    ASSERT_EQ(Call(greedy, "GetVersion").arguments().value(0).toString(), "2.0.0");

    // While the window's thread is busy, a caller asks twice for the menu list, then the POS program
    // for its data; the window's thread takes them one caller's after the other's.
    std::vector<QDBusPendingCall> lists{Send(greedy, "GetMenuList", {""}), Send(greedy, "GetMenuList", {""})};
    QDBusPendingCall own = Send(pos, "GetInitData", {""});
    ASSERT_TRUE(WhileTheWindowIsBusy([&] { return Core->Automation()->HeldCalls() == 3; }));
    {
        // The bus reads nothing from the program meanwhile: the answers stay with it.
        TStopped bus(Bus->DaemonPid());
        ASSERT_TRUE(bus.Stopped);
        ASSERT_TRUE(QTest::qWaitFor([&] { return Core->Automation()->HeldCalls() == 0; }, kAnswerFailsafeMs));
        // The first list went, alone as it was, and the second would have been the caller's second
        // answer unsent; the POS program's own answer goes.
        EXPECT_GE(Core->Automation()->HeldBytes(), menu.size());
        EXPECT_LT(Core->Automation()->HeldBytes(), menu.size() + (1 << 20));
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return own.isFinished() && AllFinished(lists); }, kAnswerFailsafeMs));
    EXPECT_EQ(IntAt(own.reply(), 0), 0) << own.reply().errorName().toStdString();
    EXPECT_EQ(own.reply().arguments().value(1).toString(), R"({"WHO":"pos"})");
    EXPECT_EQ(IntAt(lists[0].reply(), 0), 0) << lists[0].reply().errorName().toStdString();
    EXPECT_EQ(lists[0].reply().arguments().value(1).toString().size(), menu.size());
    EXPECT_EQ(lists[1].reply().errorName().toStdString(), kLimitsExceeded);
    // Once written, the answers hold nothing, and the caller is answered again.
    EXPECT_TRUE(QTest::qWaitFor([&] { return Core->Automation()->HeldBytes() == 0; }, kAnswerFailsafeMs));
    EXPECT_EQ(IntAt(Call(greedy, "GetMenuList", {""}), 0), 0);
    QDBusConnection::disconnectFromBus("greedy");
}

TEST_F(AutomationTest, ANewCallersFirstCallsAreServedWhileOthersFloodTheBus) {
    ASSERT_TRUE(Core->PublishAutomation(false));
    // A lookup that outlasts this is asked again: short, so that a flood outlasts it.
    Core->Automation()->UserLookupMs = 50;
    // Sixteen connections send ten calls of a megabyte a second each, each read and refused.
    test::TBusFlood flood(Bus->BusAddress(), {"com.vorna.KWO", "/KWO", "com.vorna.KWO.IcoKWO"},
                          {{"SeInitData", {std::string(kMaxAutomationText + 1, 'x'), 0, 0}}}, 16, 10,
                          std::chrono::milliseconds(2 * kAnswerFailsafeMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return flood.Answered() > 0; }, kAnswerFailsafeMs))
        << flood.Sending() << " sending, " << flood.Sent() << " sent, " << flood.Refused() << " refused";

    // A POS program calls in the midst of it: its user is asked, and it is served.
    const long before = flood.Sent();
    QDBusConnection pos = Client();
    QDBusPendingCall version = Send(pos, "GetVersion");
    QDBusPendingCall data = SendInitData(pos, R"({"WHO":"pos"})");
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (version.isFinished() && data.isFinished()) || flood.Sent() >= before + 160; },
        kAnswerFailsafeMs));
    flood.Stop();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return version.isFinished() && data.isFinished(); }, kAnswerFailsafeMs));
    EXPECT_EQ(version.reply().arguments().value(0).toString(), "2.0.0")
        << version.reply().errorName().toStdString();
    EXPECT_EQ(IntAt(data.reply(), 0), 0) << data.reply().errorName().toStdString();
    EXPECT_EQ(Core->State().PosData, R"({"WHO":"pos"})");
}

} // namespace
} // namespace kwo
