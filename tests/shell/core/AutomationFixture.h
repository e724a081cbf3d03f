#pragma once
// The automation object's test programs: a shell core publishing coKWO on a private session bus,
// and callers on connections of their own, as POS programs are. The fixture's own thread is the
// window's thread: while a test keeps it from taking events, calls wait for it.
#include "shell/core/KWOintf.h"
#include "shell/core/ShellCore.h"
#include "tests/shell/core/NullShellHost.h"
#include "tests/support/BusFlood.h"
#include "tests/support/PrivateBus.h"
#include "tests/support/RecordingDialogs.h"
#include "tests/support/SessionFixture.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDeadlineTimer>
#include <QTest>
#include <QThread>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kwo::test {

inline constexpr char kMenuFile[] = R"({"menulist":[{"menuID":"1005","issub":0,"isplug":1,"isLgin":"1"},
  {"menuID":"1020","issub":"1","submenu":[{"menuID":"1021","isplug":1}]},
  {"menuID":"10x","issub":0,"isplug":1}]})";

inline constexpr char kLimitsExceeded[] = "org.freedesktop.DBus.Error.LimitsExceeded";

// How long a test waits for an answer it needs before it fails: only ever reached when something is
// wrong, however busy the machine.
inline constexpr int kAnswerFailsafeMs = 60000;

// The window's side as the automation object reaches it. RunMenu of a plug-in that runs already
// raises its window: `OnRaise` (when set) runs then, on the window's thread, in the midst of the call.
struct AutomationHost : NullHost {
    std::function<void(const std::string& title)> OnRaise;
    void RaisePluginWindow(const std::string& title) override {
        if (OnRaise)
            OnRaise(title);
    }
};

class AutomationTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { StartSuite(0); }
    // `connectionHold`: what the private bus keeps of one connection's messages (PrivateBus).
    static void StartSuite(long connectionHold) {
        Bus = new PrivateBus(connectionHold);
        static int argc = 1;
        static char name[] = "automation_test";
        static char* argv[] = {name, nullptr};
        App = new QCoreApplication(argc, argv);
        // Qt delivers the program's bus connection's calls from the first turn of the event loop on;
        // a test that keeps the window's thread busy from its start would see none.
        QDBusConnection::sessionBus();
        QCoreApplication::processEvents();
    }
    static void TearDownTestSuite() {
        delete App;
        delete Bus;
    }

    void SetUp() override {
        ASSERT_TRUE(Bus->Ok());
        for (int id : {1005, 1021})
            std::filesystem::copy_file(KWO_BINARY_DIR "/tools/kwo-plugin-standin",
                                       Session.AppDir() + "MODULES/A" + std::to_string(id) + ".plu");
        Core = std::make_unique<TShellCore>(Host, TShellServices{});
        Core->State().SetMenuFile(TJSONObject(kMenuFile));
        Core->EndProcess = [this] { ended++; };
    }
    void TearDown() override {
        Core->State().KillPluginProcesses();
        Core.reset();
        // The next test claims the name once the bus has seen it go.
        QDBusConnectionInterface* bus = Client().interface();
        EXPECT_TRUE(QTest::qWaitFor([bus] { return !bus->isServiceRegistered("com.vorna.KWO").value(); },
                                    kAnswerFailsafeMs));
    }

    // A POS program's view: its own connection, calls answered through the event loop.
    static QDBusMessage Call(QDBusConnection client, const QString& method, const QVariantList& args = {}) {
        QDBusPendingCall pending = Send(client, method, args);
        EXPECT_TRUE(QTest::qWaitFor([&] { return pending.isFinished(); }, kAnswerFailsafeMs))
            << method.toStdString();
        return pending.reply();
    }
    static QDBusMessage Call(const QString& method, const QVariantList& args = {}) {
        return Call(Client(), method, args);
    }
    // A call sent without waiting for its answer.
    static QDBusPendingCall Send(QDBusConnection client, const QString& method,
                                 const QVariantList& args = {}) {
        QDBusMessage msg =
            QDBusMessage::createMethodCall("com.vorna.KWO", "/KWO", "com.vorna.KWO.IcoKWO", method);
        msg.setArguments(args);
        return client.asyncCall(msg, 2 * kAnswerFailsafeMs);
    }
    static QDBusPendingCall SendInitData(QDBusConnection client, const QString& text) {
        return Send(client, "SeInitData", {text, 0, 0});
    }
    static QDBusConnection Client() { return Connection("pos"); }
    static QDBusConnection Connection(const QString& name) {
        return QDBusConnection::connectToBus(QString::fromStdString(Bus->BusAddress()), name);
    }
    static int IntAt(const QDBusMessage& m, int i) { return m.arguments().value(i).toInt(); }

    static inline PrivateBus* Bus = nullptr;
    static inline QCoreApplication* App = nullptr;
    ScopedSession Session;
    RecordingDialogs Dialogs;
    AutomationHost Host;
    std::unique_ptr<TShellCore> Core;
    int ended = 0;
};

// What the held bus keeps of one connection's messages before it stops reading it: two of the
// megabyte answers that AutomationOnAHeldBus::HoldTheBus asks for.
inline constexpr long kHeldBusKeeps = 2L << 20;

// coKWO on a bus that stops reading a connection while what it keeps of it waits for a reader: a
// caller that reads nothing holds up everything the object sends after its answers.
class AutomationOnAHeldBus : public AutomationTest {
protected:
    static void SetUpTestSuite() { StartSuite(kHeldBusKeeps); }

    // Has `sink` ask for answers of a megabyte each, far more than the bus keeps, and returns once
    // they have all been handed to the bus: from then on what the object sends waits in its own
    // queue until the sink leaves.
    void HoldTheBus(TDeafCaller& sink) {
        ASSERT_TRUE(sink.Ok());
        const QString merchant = QStringLiteral("{\"A\":\"%1\"}").arg(QString(1000000, QLatin1Char('x')));
        ASSERT_EQ(IntAt(Call("SeInitData", {merchant, 0, 0}), 0), 0);
        sink.Send({"GetInitData", {std::string()}}, 8);
        // Run after those, in their order: once it has, they have all been answered.
        sink.Send({"SeInitData", {std::string(R"({"WHO":"sink"})"), 0, 0}}, 1);
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return Core->State().PosData == R"({"WHO":"sink"})"; }, kAnswerFailsafeMs));
    }
    static TBusFlood::TTarget Target() { return {"com.vorna.KWO", "/KWO", "com.vorna.KWO.IcoKWO"}; }
};

// The window's thread busy: this thread takes no events until `done` holds; false when `ms` pass
// first. Calls sent meanwhile are read and answered on the bus's threads, or wait for the window.
template <class TDone> bool WhileTheWindowIsBusy(TDone done, int ms = kAnswerFailsafeMs) {
    QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(5);
    }
    return true;
}

inline bool AllFinished(std::vector<QDBusPendingCall>& calls) {
    return std::all_of(calls.begin(), calls.end(), [](QDBusPendingCall& c) { return c.isFinished(); });
}

} // namespace kwo::test
