// What coKWO holds for callers that leave the bus while one of their calls runs on the window's
// thread and answers of theirs still wait to be written, on a private session bus held up by a
// caller that reads nothing: once nothing is held, every figure is exactly 0.
#include "tests/shell/core/AutomationFixture.h"

#include <QDBusMessage>
#include <QDBusPendingCall>
#include <map>
#include <vector>

namespace kwo {
namespace {

using test::AllFinished;
using test::AutomationOnAHeldBus;
using test::kAnswerFailsafeMs;
using test::TDeafCaller;
using test::WhileTheWindowIsBusy;

TEST_F(AutomationOnAHeldBus, CallersLeavingMidCallWithAnswersUnwrittenLeaveEveryFigureAtZero) {
    ASSERT_TRUE(Core->PublishAutomation(false));
    TcoKWO* object = Core->Automation();
    // Two plug-ins run: RunMenu of either raises its window, and the test acts in the midst of it.
    ASSERT_EQ(IntAt(Call("SeInitData", {"{}", 0, 0}), 0), 0);
    ASSERT_EQ(IntAt(Call("RunMenu", {"1005"}), 0), 0);
    ASSERT_EQ(IntAt(Call("RunMenu", {"1021"}), 0), 0);

    // A caller that leaves does so in the midst of its RunMenu, the plug-in's window naming it;
    // it sent a call before whose answer the bus has not taken, and calls after that must not run.
    // Callers that stay send a mix of every kind.
    struct TRound {
        std::vector<QString> Leaving; // the menu each leaving caller runs
        int Staying;
    };
    int round = 0;
    for (const TRound& r : {TRound{{"1005"}, 0}, TRound{{"1005", "1021"}, 2}}) {
        ++round;
        std::map<std::string, QString> leaverOf; // plug-in window -> the caller's connection
        std::vector<QString> staying;
        for (const QString& menu : r.Leaving)
            leaverOf["A" + menu.toStdString()] = QStringLiteral("leaving-%1-%2").arg(round).arg(menu);
        for (int i = 0; i < r.Staying; ++i)
            staying.push_back(QStringLiteral("staying-%1-%2").arg(round).arg(i));
        // Each has called once: it is known, and the bus tells when it leaves.
        for (const auto& [window, name] : leaverOf)
            ASSERT_EQ(Call(Connection(name), "GetVersion").arguments().value(0).toString(), "2.0.0");
        for (const QString& name : staying)
            ASSERT_EQ(Call(Connection(name), "GetVersion").arguments().value(0).toString(), "2.0.0");

        TDeafCaller sink(Bus->BusAddress(), Target());
        ASSERT_NO_FATAL_FAILURE(HoldTheBus(sink));

        std::map<std::string, int> raised;
        Host.OnRaise = [&](const std::string& window) {
            if (++raised[window] > 1 || leaverOf.count(window) == 0)
                return;
            const int callers = object->CallerCount();
            QDBusConnection::disconnectFromBus(leaverOf[window]);
            // The object learns of it while the call still runs on this thread.
            EXPECT_TRUE(WhileTheWindowIsBusy([&] { return object->CallerCount() == callers - 1; })) << window;
        };
        std::vector<QDBusPendingCall> answers;
        int held = 0;
        for (const QString& menu : r.Leaving) {
            QDBusConnection leaver = Connection(leaverOf["A" + menu.toStdString()]);
            for (const auto& [method, args] :
                 std::vector<std::pair<QString, QVariantList>>{{"GetInitData", {""}},
                                                               {"RunMenu", {menu}},
                                                               {"SeInitData", {R"({"WHO":"gone"})", 0, 0}},
                                                               {"RunMenu", {menu}}}) {
                Send(leaver, method, args);
                ++held;
            }
        }
        for (const QString& name : staying) {
            for (const auto& [method, args] : std::vector<std::pair<QString, QVariantList>>{
                     {"GetVersion", {}},
                     {"GetInitData", {""}},
                     {"SeInitData", {QStringLiteral("{\"WHO\":\"%1\"}").arg(name), 0, 0}},
                     {"SetTerminate", {0}},
                     {"GetMenuList", {""}},
                     {"SetInitData", {QStringLiteral("{\"WHO\":\"%1\"}").arg(name), 0, 0}},
                     {"RunMenu", {"9999"}}}) {
                answers.push_back(Send(Connection(name), method, args));
                held += method == "GetVersion" || method == "SetTerminate" ? 0 : 1;
            }
        }
        // All of them wait for the window's thread; then it runs them, and the leavers go.
        ASSERT_TRUE(WhileTheWindowIsBusy([&] { return object->HeldCalls() == held; })) << round;
        ASSERT_TRUE(QTest::qWaitFor([&] { return object->HeldCalls() <= 0; }, kAnswerFailsafeMs)) << round;
        for (const auto& [window, name] : leaverOf)
            EXPECT_EQ(raised[window], 1) << window << ": its calls after it left ran";
        EXPECT_NE(Core->State().PosData, R"({"WHO":"gone"})");

        // The bus reads the program again: every answer is written, and nothing is held any more.
        sink.Leave();
        ASSERT_TRUE(QTest::qWaitFor([&] { return AllFinished(answers) && object->HeldBytes() <= 0; },
                                    kAnswerFailsafeMs))
            << round;
        for (QDBusPendingCall& answer : answers)
            EXPECT_EQ(answer.reply().type(), QDBusMessage::ReplyMessage)
                << answer.reply().errorName().toStdString();
        EXPECT_EQ(object->HeldCalls(), 0) << round;
        EXPECT_EQ(object->HeldBytes(), 0) << round;
        EXPECT_EQ(object->HeldShares(), 0) << round;
        Host.OnRaise = nullptr;
        answers.clear();
        for (const QString& name : staying)
            QDBusConnection::disconnectFromBus(name);
    }
}

} // namespace
} // namespace kwo
