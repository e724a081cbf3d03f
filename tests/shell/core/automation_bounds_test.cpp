// What coKWO holds for callers that do not wait for their answers, on a private session bus: each
// caller's share of waiting calls, all callers' together however many connections they open, and
// callers that leave. The cases of hundreds of megabytes are automation_large_test's.
#include "tests/shell/core/AutomationFixture.h"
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

TEST_F(AutomationTest, ACallersBurstIsHeldUpToItsShareWhileOtherCallersAreServed) {
    ASSERT_TRUE(Core->PublishAutomation(false));
    // While the window's thread is busy, a caller not seen before sends calls of merchant data just
    // short of its share, as a call holds it (the message and its decoded text, 3 bytes a
    // character), then one more.
    QDBusConnection pos = Client();
    const int calls = 12;
    const QString text =
        QStringLiteral("{\"A\":\"%1\"}")
            .arg(QString(static_cast<int>(kAutomationCallerBytes / calls / 3) - 2000, QLatin1Char('x')));
    std::vector<QDBusPendingCall> held;
    for (int i = 0; i < calls; ++i)
        held.push_back(SendInitData(pos, text));
    QDBusPendingCall beyond = SendInitData(pos, text);
    ASSERT_TRUE(WhileTheWindowIsBusy([&] { return beyond.isFinished(); }));
    EXPECT_EQ(beyond.reply().errorName().toStdString(), kLimitsExceeded);

    // Its own GetVersion is answered, and another caller's calls, as large as any, are taken.
    QDBusPendingCall own = Send(pos, "GetVersion");
    QDBusConnection other = Connection("pos-new");
    QDBusPendingCall largest = SendInitData(
        other, QStringLiteral("{\"B\":\"%1\"}").arg(QString(kMaxAutomationText - 8, QChar(0xAC00))));
    QDBusPendingCall version = Send(other, "GetVersion");
    ASSERT_TRUE(WhileTheWindowIsBusy([&] { return own.isFinished() && version.isFinished(); }));
    EXPECT_EQ(own.reply().arguments().value(0).toString(), "2.0.0");
    EXPECT_EQ(version.reply().arguments().value(0).toString(), "2.0.0");
    EXPECT_FALSE(largest.isFinished()) << largest.reply().errorName().toStdString();
    EXPECT_FALSE(std::any_of(held.begin(), held.end(), [](QDBusPendingCall& c) { return c.isFinished(); }));
    EXPECT_EQ(Core->Automation()->HeldCalls(), calls + 1);

    // Once the window's thread takes events, every held call is answered, and every caller after.
    held.push_back(largest);
    ASSERT_TRUE(QTest::qWaitFor([&] { return AllFinished(held); }, 2 * kAnswerFailsafeMs));
    for (QDBusPendingCall& c : held)
        EXPECT_EQ(IntAt(c.reply(), 0), 0) << c.reply().errorMessage().toStdString();
    EXPECT_EQ(Core->Automation()->HeldCalls(), 0);
    EXPECT_EQ(Call(pos, "GetVersion").arguments().value(0).toString(), "2.0.0");
    EXPECT_EQ(IntAt(Call(other, "SeInitData", {"{}", 0, 0}), 0), 0);
    QDBusConnection::disconnectFromBus("pos-new");
}

TEST_F(AutomationTest, AFreshCallersBurstPastItsShareIsRefusedAtOnceAndNoCallerWaitsOnIt) {
    ASSERT_TRUE(Core->PublishAutomation(false));
    // Sixteen calls of a million Hangul characters each (some 48 MB as sent, 80 MB as held) from a
    // caller not seen before, while the window's thread is busy.
    QDBusConnection pos = Client();
    const QString text = QStringLiteral("{\"A\":\"%1\"}").arg(QString(1000000, QChar(0xAC00)));
    std::vector<QDBusPendingCall> burst;
    for (int i = 0; i < 16; ++i)
        burst.push_back(SendInitData(pos, text));
    // The calls past the share are refused while the window is still busy: the last ones. A call
    // sent after them is answered after them.
    QDBusPendingCall after = Send(pos, "GetVersion");
    ASSERT_TRUE(WhileTheWindowIsBusy([&] { return after.isFinished(); }));
    int heldCount = 0;
    while (heldCount < 16 && !burst[static_cast<std::size_t>(heldCount)].isFinished())
        ++heldCount;
    EXPECT_GE(heldCount, 1);
    EXPECT_LT(heldCount, 16);
    EXPECT_LE(static_cast<qint64>(heldCount) * 5000000, kAutomationCallerBytes);
    for (int i = heldCount; i < 16; ++i)
        EXPECT_EQ(burst[static_cast<std::size_t>(i)].reply().errorName().toStdString(), kLimitsExceeded) << i;
    // Another new caller is answered meanwhile.
    QDBusConnection other = Connection("pos-next");
    QDBusPendingCall version = Send(other, "GetVersion");
    EXPECT_TRUE(WhileTheWindowIsBusy([&] { return version.isFinished(); }));
    EXPECT_EQ(version.reply().arguments().value(0).toString(), "2.0.0");

    ASSERT_TRUE(QTest::qWaitFor([&] { return AllFinished(burst); }, 2 * kAnswerFailsafeMs));
    for (int i = 0; i < heldCount; ++i)
        EXPECT_EQ(IntAt(burst[static_cast<std::size_t>(i)].reply(), 0), 0) << i;
    EXPECT_EQ(Call(pos, "GetVersion").arguments().value(0).toString(), "2.0.0");
    QDBusConnection::disconnectFromBus("pos-next");
}

TEST_F(AutomationTest, ACallerThatLeavesTakesItsCallsAlongAndLocksNoOneOut) {
    ASSERT_TRUE(Core->PublishAutomation(false));
    // While the window's thread is busy, a caller sends 300 calls, far past its share, and leaves.
    const int sent = 300;
    {
        QDBusConnection departing = Connection("departing");
        std::vector<QDBusPendingCall> calls;
        for (int i = 0; i < sent; ++i)
            calls.push_back(SendInitData(departing, R"({"WHO":"departed"})"));
        // Its control calls are not counted against its share.
        QDBusPendingCall version = Send(departing, "GetVersion");
        ASSERT_TRUE(WhileTheWindowIsBusy([&] { return version.isFinished(); }));
        EXPECT_EQ(version.reply().arguments().value(0).toString(), "2.0.0")
            << version.reply().errorName().toStdString();
        int refused = 0;
        for (QDBusPendingCall& c : calls) {
            if (!c.isFinished())
                continue;
            ++refused;
            EXPECT_EQ(c.reply().errorName().toStdString(), kLimitsExceeded);
        }
        EXPECT_EQ(refused, sent - kAutomationCallerCalls);
        calls.clear();
        QDBusConnection::disconnectFromBus("departing");
    }
    // Its waiting calls are dropped, and its share given back, with the window's thread still busy.
    ASSERT_TRUE(WhileTheWindowIsBusy([&] { return Core->Automation()->HeldCalls() == 0; }));

    // A new caller, as the updater or a POS program: its GetVersion and SetForceClose are answered,
    // and its merchant data waits for the window's thread, refused by no bound.
    QDBusConnection pos = Client();
    QDBusPendingCall version = Send(pos, "GetVersion");
    QDBusPendingCall data = SendInitData(pos, R"({"WHO":"new"})");
    QDBusPendingCall close = Send(pos, "SetForceClose");
    ASSERT_TRUE(WhileTheWindowIsBusy([&] { return close.isFinished(); }));
    EXPECT_EQ(version.reply().arguments().value(0).toString(), "2.0.0")
        << version.reply().errorName().toStdString();
    EXPECT_EQ(close.reply().type(), QDBusMessage::ReplyMessage) << close.reply().errorName().toStdString();
    EXPECT_FALSE(data.isFinished()) << data.reply().errorName().toStdString();
    EXPECT_EQ(ended, 0);

    // The window's thread runs again: the new caller's data goes in, none of the departed one's,
    // and the program ends.
    ASSERT_TRUE(QTest::qWaitFor([&] { return data.isFinished(); }, kAnswerFailsafeMs));
    EXPECT_EQ(IntAt(data.reply(), 0), 0) << data.reply().errorName().toStdString();
    EXPECT_EQ(Core->State().PosData, R"({"WHO":"new"})");
    EXPECT_TRUE(QTest::qWaitFor([&] { return ended == 1; }, kAnswerFailsafeMs));
}

int FinishedCount(std::vector<QDBusPendingCall>& calls) {
    return static_cast<int>(
        std::count_if(calls.begin(), calls.end(), [](QDBusPendingCall& c) { return c.isFinished(); }));
}

TEST_F(AutomationTest, AllCallersTogetherAreHeldWithinOneBoundWhateverTheirNumber) {
    ASSERT_TRUE(Core->PublishAutomation(false));
    // Many connections, each well within its share, while the window's thread is busy: past the
    // bound for all callers, in bytes (calls of 150,000 Hangul characters, some 750 KB each as
    // held) or in calls, their calls are refused at once, also those of callers whose user is
    // still being asked.
    struct TCase {
        int Callers, Calls, Characters;
    };
    for (const TCase& c : {TCase{16, 6, 150000}, TCase{20, 16, 10}}) {
        const QString text = QStringLiteral("{\"A\":\"%1\"}").arg(QString(c.Characters, QChar(0xAC00)));
        std::vector<QString> names;
        std::vector<QDBusPendingCall> calls;
        for (int i = 0; i < c.Callers; ++i) {
            names.push_back(QStringLiteral("many-%1").arg(i));
            for (int k = 0; k < c.Calls; ++k)
                calls.push_back(SendInitData(Connection(names.back()), text));
        }
        const int total = c.Callers * c.Calls;
        // A caller not seen before meanwhile: its control call neither counts nor waits.
        QDBusPendingCall version = Send(Connection("newcomer"), "GetVersion");
        TcoKWO* object = Core->Automation();
        ASSERT_TRUE(WhileTheWindowIsBusy([&] {
            return version.isFinished() && FinishedCount(calls) + object->HeldCalls() == total;
        })) << c.Callers
            << " callers";
        EXPECT_EQ(version.reply().arguments().value(0).toString(), "2.0.0");
        EXPECT_LE(object->HeldCalls(), kAutomationHeldCalls);
        EXPECT_LE(object->HeldBytes(), kAutomationHeldBytes);
        const int refused = FinishedCount(calls);
        EXPECT_GT(refused, 0) << c.Callers << " callers";
        for (QDBusPendingCall& call : calls) {
            if (call.isFinished()) {
                EXPECT_EQ(call.reply().errorName().toStdString(), kLimitsExceeded);
            }
        }

        // The window's thread runs again: every held call is answered, and what they held goes.
        ASSERT_TRUE(QTest::qWaitFor([&] { return AllFinished(calls); }, 2 * kAnswerFailsafeMs));
        int answered = 0;
        for (QDBusPendingCall& call : calls)
            answered += call.reply().type() == QDBusMessage::ReplyMessage && IntAt(call.reply(), 0) == 0;
        EXPECT_EQ(answered, total - refused);
        EXPECT_TRUE(QTest::qWaitFor([&] { return object->HeldBytes() == 0; }, kAnswerFailsafeMs));
        calls.clear();
        for (const QString& name : names)
            QDBusConnection::disconnectFromBus(name);
        QDBusConnection::disconnectFromBus("newcomer");
    }
}

} // namespace
} // namespace kwo
