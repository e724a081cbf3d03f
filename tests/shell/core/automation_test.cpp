// coKWO on a private session bus: every method with its result codes as a POS program sees them,
// the published interface against the shipped description, the forced close, failures as D-Bus
// errors, the end of a bus-started run with its last caller, and the service file.
#include "shell/core/KWOintf.h"
#include "shell/core/ShellCore.h"
#include "tests/shell/core/NullShellHost.h"
#include "tests/support/PrivateBus.h"
#include "tests/support/RecordingDialogs.h"
#include "tests/support/SessionFixture.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QXmlStreamReader>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

namespace kwo {
namespace {

constexpr char kMenuFile[] = R"({"menulist":[{"menuID":"1005","issub":0,"isplug":1,"isLgin":"1"},
  {"menuID":"1020","issub":"1","submenu":[{"menuID":"1021","isplug":1}]},
  {"menuID":"10x","issub":0,"isplug":1}]})";

using test::NullHost;

class AutomationTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        Bus = new test::PrivateBus;
        static int argc = 1;
        static char name[] = "automation_test";
        static char* argv[] = {name, nullptr};
        App = new QCoreApplication(argc, argv);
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
        QTest::qWait(50); // let the bus see the name go before the next test claims it
    }

    // A POS program's view: its own connection, calls answered through the event loop.
    QDBusMessage Call(QDBusConnection client, const QString& method, const QVariantList& args = {}) {
        QDBusMessage msg =
            QDBusMessage::createMethodCall("com.vorna.KWO", "/KWO", "com.vorna.KWO.IcoKWO", method);
        msg.setArguments(args);
        QDBusPendingCall pending = client.asyncCall(msg, 5000);
        EXPECT_TRUE(QTest::qWaitFor([&] { return pending.isFinished(); }, 6000)) << method.toStdString();
        return pending.reply();
    }
    QDBusMessage Call(const QString& method, const QVariantList& args = {}) {
        return Call(Client(), method, args);
    }
    static QDBusConnection Client() {
        return QDBusConnection::connectToBus(QString::fromStdString(Bus->BusAddress()), "pos");
    }
    static int IntAt(const QDBusMessage& m, int i) { return m.arguments().value(i).toInt(); }

    static inline test::PrivateBus* Bus = nullptr;
    static inline QCoreApplication* App = nullptr;
    test::ScopedSession Session;
    test::RecordingDialogs Dialogs;
    NullHost Host;
    std::unique_ptr<TShellCore> Core;
    int ended = 0;
};

TEST_F(AutomationTest, MethodsAnswerWithTheirResultCodes) {
    ASSERT_TRUE(Core->PublishAutomation(false));
    EXPECT_EQ(Call("GetVersion").arguments().value(0).toString(), "2.0.0");
    EXPECT_EQ(Call("SetTerminate", {12345}).type(), QDBusMessage::ReplyMessage);

    // Before merchant data: nothing runs and the passed texts come back unchanged.
    EXPECT_EQ(IntAt(Call("RunMenu", {"1005"}), 0), ERR_NOT_INIT);
    // The menu list needs only the menu file; without one the passed text comes back.
    QDBusMessage list = Call("GetMenuList", {"as passed"});
    EXPECT_EQ(IntAt(list, 0), 0);
    Core->State().SetMenuFile(TJSONObject());
    list = Call("GetMenuList", {"as passed"});
    EXPECT_EQ(IntAt(list, 0), ERR_NOT_INIT);
    EXPECT_EQ(list.arguments().value(1).toString(), "as passed");
    Core->State().SetMenuFile(TJSONObject(kMenuFile));
    QDBusMessage data = Call("GetInitData", {"as passed"});
    EXPECT_EQ(IntAt(data, 0), ERR_NOT_INIT);
    EXPECT_EQ(data.arguments().value(1).toString(), "as passed");

    EXPECT_EQ(IntAt(Call("SeInitData", {"", 0, 0}), 0), ERR_JSON_DATA);
    EXPECT_EQ(IntAt(Call("SeInitData", {"[1,2]", 0, 0}), 0), ERR_JSON_FORMAT);
    QDBusMessage set = Call("SetInitData", {"", 0, 0});
    EXPECT_EQ(set.signature(), "v");
    EXPECT_EQ(set.arguments().value(0).value<QDBusVariant>().variant().toInt(), ERR_JSON_DATA);
    const QString merchant = QStringLiteral(R"({"USER_ID":"가맹점1","COMPNO":"1234567890"})");
    EXPECT_EQ(IntAt(Call("SeInitData", {merchant, 1, 2}), 0), 0);

    EXPECT_EQ(IntAt(Call("RunMenu", {""}), 0), ERR_MENU_PARAM);
    EXPECT_EQ(IntAt(Call("RunMenu", {"9999"}), 0), ERR_MENU_NOT_EXISTS);
    EXPECT_EQ(IntAt(Call("RunMenu", {"1005"}), 0), 0);
    EXPECT_EQ(IntAt(Call("RunMenu", {"1005"}), 0), ERR_MENU_ALEADY_RUNNING);
    EXPECT_EQ(IntAt(Call("RunMenu", {"1021"}), 0), 0); // found inside a sub-menu

    list = Call("GetMenuList", {""});
    EXPECT_EQ(IntAt(list, 0), 0);
    EXPECT_EQ(TJSONObject(list.arguments().value(1).toString().toStdString()), TJSONObject(kMenuFile));
    data = Call("GetInitData", {""});
    EXPECT_EQ(IntAt(data, 0), 0);
    EXPECT_EQ(data.arguments().value(1).toString(), merchant);

    // A failure inside a method is an error answer; the program goes on.
    QDBusMessage failed = Call("RunMenu", {"10x"});
    EXPECT_EQ(failed.type(), QDBusMessage::ErrorMessage);
    EXPECT_EQ(failed.errorName(), "com.vorna.KWO.Error.Failed");
    EXPECT_EQ(failed.errorMessage(), "TJSONObject[menuID] is not a number.");
    EXPECT_EQ(Call("GetVersion").arguments().value(0).toString(), "2.0.0");
}

TEST_F(AutomationTest, CallersOfAnotherUserAreRefused) {
    ASSERT_TRUE(Core->PublishAutomation(false));
    Core->Automation()->ServedUid = ::geteuid() + 1;
    for (const char* method : {"GetVersion", "SetForceClose"}) {
        QDBusMessage refused = Call(method);
        EXPECT_EQ(refused.type(), QDBusMessage::ErrorMessage) << method;
        EXPECT_EQ(refused.errorName(), "org.freedesktop.DBus.Error.AccessDenied") << method;
    }
    EXPECT_EQ(Call("SeInitData", {"{}", 0, 0}).type(), QDBusMessage::ErrorMessage);
    EXPECT_TRUE(Core->State().PosData.empty());
    QTest::qWait(700);
    EXPECT_EQ(ended, 0); // the refused SetForceClose did nothing
    EXPECT_EQ(Core->Automation()->CallerCount(), 0);
}

TEST_F(AutomationTest, OversizedArgumentsAndFailedLookupsCostOnlyThatOneCall) {
    ASSERT_TRUE(Core->PublishAutomation(false));
    // A bus that cannot tell the caller's user refuses that call; the next lookup serves it.
    Core->Automation()->SetCredentialsService(QStringLiteral("org.kwo.test.Nobody"));
    QDBusMessage refused = Call("SeInitData", {"{}", 0, 0});
    EXPECT_EQ(refused.errorName(), "org.freedesktop.DBus.Error.AccessDenied");
    EXPECT_TRUE(Core->State().PosData.empty());
    Core->Automation()->SetCredentialsService(QStringLiteral("org.freedesktop.DBus"));
    EXPECT_EQ(Call("GetVersion").arguments().value(0).toString(), "2.0.0");

    // Arguments far above any merchant data are refused before anything reads them.
    const QString huge(8 << 20, QLatin1Char('x'));
    EXPECT_EQ(IntAt(Call("SeInitData", {huge, 0, 0}), 0), ERR_JSON_DATA);
    EXPECT_EQ(Call("SetInitData", {huge, 0, 0}).arguments().value(0).value<QDBusVariant>().variant().toInt(),
              ERR_JSON_DATA);
    EXPECT_EQ(IntAt(Call("RunMenu", {huge}), 0), ERR_MENU_PARAM);
    QDBusMessage list = Call("GetMenuList", {huge});
    EXPECT_EQ(IntAt(list, 0), ERR_JSON_DATA);
    EXPECT_TRUE(list.arguments().value(1).toString().isEmpty());
    EXPECT_TRUE(Core->State().PosData.empty());

    // The object answers every later call, a new caller's too.
    EXPECT_EQ(IntAt(Call("SeInitData", {"{}", 0, 0}), 0), 0);
    QDBusConnection other = QDBusConnection::connectToBus(QString::fromStdString(Bus->BusAddress()), "pos2");
    EXPECT_EQ(Call(other, "GetVersion").arguments().value(0).toString(), "2.0.0");
    QDBusConnection::disconnectFromBus("pos2");
}

TEST_F(AutomationTest, CallsOfSixtyFourMegabytesAndMoreLeaveTheObjectAnswering) {
    ASSERT_TRUE(Core->PublishAutomation(false));
    EXPECT_EQ(Call("GetVersion").arguments().value(0).toString(), "2.0.0");
    // Each refused, and the next caller still answered: the bus connection keeps being read.
    for (int megabytes : {64, 100}) {
        QDBusMessage msg =
            QDBusMessage::createMethodCall("com.vorna.KWO", "/KWO", "com.vorna.KWO.IcoKWO", "SeInitData");
        msg.setArguments({QString(megabytes << 20, QLatin1Char('x')), 0, 0});
        QDBusPendingCall pending = Client().asyncCall(msg, 120000);
        msg = {};
        ASSERT_TRUE(QTest::qWaitFor([&] { return pending.isFinished(); }, 125000)) << megabytes;
        EXPECT_EQ(IntAt(pending.reply(), 0), ERR_JSON_DATA) << megabytes;
        EXPECT_EQ(Call("GetVersion").arguments().value(0).toString(), "2.0.0") << megabytes;
        QDBusConnection other =
            QDBusConnection::connectToBus(QString::fromStdString(Bus->BusAddress()), "pos-after");
        EXPECT_EQ(IntAt(Call(other, "SeInitData", {"{}", 0, 0}), 0), 0) << megabytes;
        QDBusConnection::disconnectFromBus("pos-after");
    }
}

// The window's thread busy: this thread takes no events until `done` holds; false when `ms` pass
// first. Calls sent meanwhile are read and answered on the bus's threads, or wait for the window.
template <class TDone> bool WhileTheWindowIsBusy(TDone done, int ms) {
    QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(5);
    }
    return true;
}

// A call sent without waiting for its answer.
QDBusPendingCall Send(QDBusConnection client, const QString& method, const QVariantList& args = {}) {
    QDBusMessage msg =
        QDBusMessage::createMethodCall("com.vorna.KWO", "/KWO", "com.vorna.KWO.IcoKWO", method);
    msg.setArguments(args);
    return client.asyncCall(msg, 120000);
}

QDBusPendingCall SendInitData(QDBusConnection client, const QString& text) {
    return Send(client, "SeInitData", {text, 0, 0});
}

bool AllFinished(std::vector<QDBusPendingCall>& calls) {
    return std::all_of(calls.begin(), calls.end(), [](QDBusPendingCall& c) { return c.isFinished(); });
}

const char kLimitsExceeded[] = "org.freedesktop.DBus.Error.LimitsExceeded";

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
    ASSERT_TRUE(WhileTheWindowIsBusy([&] { return beyond.isFinished(); }, 60000));
    EXPECT_EQ(beyond.reply().errorName().toStdString(), kLimitsExceeded);

    // Its own GetVersion is answered, and another caller's calls, as large as any, are taken.
    QDBusPendingCall own = Send(pos, "GetVersion");
    QDBusConnection other =
        QDBusConnection::connectToBus(QString::fromStdString(Bus->BusAddress()), "pos-new");
    QDBusPendingCall largest = SendInitData(
        other, QStringLiteral("{\"B\":\"%1\"}").arg(QString(kMaxAutomationText - 8, QChar(0xAC00))));
    QDBusPendingCall version = Send(other, "GetVersion");
    ASSERT_TRUE(WhileTheWindowIsBusy([&] { return own.isFinished() && version.isFinished(); }, 30000));
    EXPECT_EQ(own.reply().arguments().value(0).toString(), "2.0.0");
    EXPECT_EQ(version.reply().arguments().value(0).toString(), "2.0.0");
    EXPECT_FALSE(largest.isFinished()) << largest.reply().errorName().toStdString();
    EXPECT_FALSE(std::any_of(held.begin(), held.end(), [](QDBusPendingCall& c) { return c.isFinished(); }));
    EXPECT_EQ(Core->Automation()->HeldCalls(), calls + 1);

    // Once the window's thread takes events, every held call is answered, and every caller after.
    held.push_back(largest);
    ASSERT_TRUE(QTest::qWaitFor([&] { return AllFinished(held); }, 120000));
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
    ASSERT_TRUE(WhileTheWindowIsBusy([&] { return after.isFinished(); }, 60000));
    int heldCount = 0;
    while (heldCount < 16 && !burst[static_cast<std::size_t>(heldCount)].isFinished())
        ++heldCount;
    EXPECT_GE(heldCount, 1);
    EXPECT_LT(heldCount, 16);
    EXPECT_LE(static_cast<qint64>(heldCount) * 5000000, kAutomationCallerBytes);
    for (int i = heldCount; i < 16; ++i)
        EXPECT_EQ(burst[static_cast<std::size_t>(i)].reply().errorName().toStdString(), kLimitsExceeded) << i;
    // Another new caller is answered meanwhile.
    QDBusConnection other =
        QDBusConnection::connectToBus(QString::fromStdString(Bus->BusAddress()), "pos-next");
    QDBusPendingCall version = Send(other, "GetVersion");
    EXPECT_TRUE(WhileTheWindowIsBusy([&] { return version.isFinished(); }, 30000));
    EXPECT_EQ(version.reply().arguments().value(0).toString(), "2.0.0");

    ASSERT_TRUE(QTest::qWaitFor([&] { return AllFinished(burst); }, 120000));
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
        QDBusConnection departing =
            QDBusConnection::connectToBus(QString::fromStdString(Bus->BusAddress()), "departing");
        std::vector<QDBusPendingCall> calls;
        for (int i = 0; i < sent; ++i)
            calls.push_back(SendInitData(departing, R"({"WHO":"departed"})"));
        // Its control calls are not counted against its share.
        QDBusPendingCall version = Send(departing, "GetVersion");
        ASSERT_TRUE(WhileTheWindowIsBusy([&] { return version.isFinished(); }, 30000));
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
    ASSERT_TRUE(WhileTheWindowIsBusy([&] { return Core->Automation()->HeldCalls() == 0; }, 30000));

    // A new caller, as the updater or a POS program: its GetVersion and SetForceClose are answered,
    // and its merchant data waits for the window's thread, refused by no bound.
    QDBusConnection pos = Client();
    QDBusPendingCall version = Send(pos, "GetVersion");
    QDBusPendingCall data = SendInitData(pos, R"({"WHO":"new"})");
    QDBusPendingCall close = Send(pos, "SetForceClose");
    ASSERT_TRUE(WhileTheWindowIsBusy([&] { return close.isFinished(); }, 30000));
    EXPECT_EQ(version.reply().arguments().value(0).toString(), "2.0.0")
        << version.reply().errorName().toStdString();
    EXPECT_EQ(close.reply().type(), QDBusMessage::ReplyMessage) << close.reply().errorName().toStdString();
    EXPECT_FALSE(data.isFinished()) << data.reply().errorName().toStdString();
    EXPECT_EQ(ended, 0);

    // The window's thread runs again: the new caller's data goes in, none of the departed one's,
    // and the program ends.
    ASSERT_TRUE(QTest::qWaitFor([&] { return data.isFinished(); }, 30000));
    EXPECT_EQ(IntAt(data.reply(), 0), 0) << data.reply().errorName().toStdString();
    EXPECT_EQ(Core->State().PosData, R"({"WHO":"new"})");
    EXPECT_TRUE(QTest::qWaitFor([&] { return ended == 1; }, 30000));
}

TEST_F(AutomationTest, PublishedInterfaceMatchesTheShippedDescription) {
    ASSERT_TRUE(Core->PublishAutomation(false));
    QDBusMessage msg = QDBusMessage::createMethodCall("com.vorna.KWO", "/KWO",
                                                      "org.freedesktop.DBus.Introspectable", "Introspect");
    QDBusPendingCall pending = Client().asyncCall(msg);
    ASSERT_TRUE(QTest::qWaitFor([&] { return pending.isFinished(); }, 6000));
    QString live = pending.reply().arguments().value(0).toString();

    QFile shipped(QStringLiteral(KWO_SOURCE_DIR "/shell/core/com.vorna.KWO.IcoKWO.xml"));
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    auto methods = [](const QString& xml) {
        QXmlStreamReader reader(xml);
        std::vector<std::string> out;
        bool inInterface = false;
        while (!reader.atEnd()) {
            reader.readNext();
            if (reader.isStartElement() && reader.name() == u"interface")
                inInterface = reader.attributes().value("name") == u"com.vorna.KWO.IcoKWO";
            else if (reader.isEndElement() && reader.name() == u"interface")
                inInterface = false;
            else if (inInterface && reader.isStartElement() && reader.name() == u"method")
                out.push_back(reader.attributes().value("name").toString().toStdString() + "(");
            else if (inInterface && reader.isEndElement() && reader.name() == u"method")
                out.back() += ")";
            else if (inInterface && reader.isStartElement() && reader.name() == u"arg") {
                auto a = reader.attributes();
                QString direction = a.hasAttribute("direction") ? a.value("direction").toString() : "in";
                out.back() +=
                    (direction + " " + a.value("type").toString() + " " + a.value("name").toString() + ";")
                        .toStdString();
            }
        }
        return out;
    };
    std::vector<std::string> expected = methods(QString::fromUtf8(shipped.readAll()));
    EXPECT_EQ(expected.size(), 8u);
    EXPECT_EQ(methods(live), expected);
}

TEST_F(AutomationTest, ForceCloseEndsPluginsHalfASecondLater) {
    ASSERT_TRUE(Core->PublishAutomation(false));
    ASSERT_EQ(IntAt(Call("SeInitData", {"{}", 0, 0}), 0), 0);
    ASSERT_EQ(IntAt(Call("RunMenu", {"1005"}), 0), 0);
    ASSERT_EQ(IntAt(Call("RunMenu", {"1021"}), 0), 0);
    ASSERT_EQ(Core->State().ProcessList.Count(), 2);
    int pids[] = {Core->State().ProcessList.Items(0).ProcessId, Core->State().ProcessList.Items(1).ProcessId};
    EXPECT_EQ(ProcessExeName(pids[0]), "A1005.plu");

    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(Call("SetForceClose").type(), QDBusMessage::ReplyMessage);
    // Answered at once: the program has not ended and its plug-ins still run.
    EXPECT_EQ(ended, 0);
    EXPECT_EQ(ProcessExeName(pids[0]), "A1005.plu");
    EXPECT_EQ(ProcessExeName(pids[1]), "A1021.plu");
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended == 1; }, 3000));
    EXPECT_GE(timer.elapsed(), 450);
    EXPECT_EQ(Core->State().ProcessList.Count(), 0);
    EXPECT_EQ(ProcessExeName(pids[0]), "");
    EXPECT_EQ(ProcessExeName(pids[1]), "");
}

TEST_F(AutomationTest, BusStartedRunEndsWhenItsLastCallerLeaves) {
    ASSERT_TRUE(Core->PublishAutomation(true));
    QSignalSpy quit(Core.get(), &TShellCore::QuitRequested);
    {
        QDBusConnection a = QDBusConnection::connectToBus(QString::fromStdString(Bus->BusAddress()), "a");
        QDBusConnection b = QDBusConnection::connectToBus(QString::fromStdString(Bus->BusAddress()), "b");
        Call(a, "GetVersion");
        Call(b, "GetVersion");
        EXPECT_EQ(Core->Automation()->CallerCount(), 2);
        QDBusConnection::disconnectFromBus("a");
        QTest::qWait(200);
        EXPECT_EQ(quit.count(), 0); // one caller is still there
        QDBusConnection::disconnectFromBus("b");
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return quit.count() == 1; }, 3000));
}

TEST_F(AutomationTest, UserStartedRunOutlivesItsCallers) {
    ASSERT_TRUE(Core->PublishAutomation(false));
    QSignalSpy quit(Core.get(), &TShellCore::QuitRequested);
    {
        QDBusConnection a = QDBusConnection::connectToBus(QString::fromStdString(Bus->BusAddress()), "a2");
        Call(a, "GetVersion");
        QDBusConnection::disconnectFromBus("a2");
    }
    QTest::qWait(300);
    EXPECT_EQ(quit.count(), 0);
}

TEST(AutomationRegistration, ServiceFileStartsTheProgramFileAndIsRemovedAgain) {
    char tmpl[] = "/tmp/kwo-reg-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    ::setenv("XDG_DATA_HOME", tmpl, 1);
    std::string path = AutomationServiceFilePath();
    EXPECT_EQ(path, std::string(tmpl) + "/dbus-1/services/com.vorna.KWO.service");

    ASSERT_TRUE(RegisterAutomationServer("/opt/my shop/KWO/KWO"));
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "[D-BUS Service]\nName=com.vorna.KWO\nExec=\"/opt/my shop/KWO/KWO\" -Embedding\n");

    ASSERT_TRUE(RegisterAutomationServer(R"(/opt/a"b$c/KWO)"));
    std::ifstream again(path);
    std::stringstream text2;
    text2 << again.rdbuf();
    EXPECT_NE(text2.str().find(R"(Exec="/opt/a\"b\$c/KWO" -Embedding)"), std::string::npos);

    // The same registration again leaves the file alone; a damaged one is written anew.
    struct stat before {
    }, after{};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    ASSERT_TRUE(RegisterAutomationServer(R"(/opt/a"b$c/KWO)"));
    ASSERT_EQ(::stat(path.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    {
        std::ofstream cut(path, std::ios::trunc);
        cut << "[D-BUS Service]\n";
    }
    ASSERT_TRUE(RegisterAutomationServer(R"(/opt/a"b$c/KWO)"));
    std::ifstream mended(path);
    std::stringstream text3;
    text3 << mended.rdbuf();
    EXPECT_EQ(text3.str(), text2.str());

    std::string error;
    EXPECT_FALSE(RegisterAutomationServer("relative/KWO", &error));
    EXPECT_FALSE(RegisterAutomationServer("/a\nb", &error));

    EXPECT_TRUE(UnregisterAutomationServer());
    EXPECT_NE(::access(path.c_str(), F_OK), 0);
    EXPECT_TRUE(UnregisterAutomationServer()); // gone already is fine

    const char* on[] = {"KWO", "/Automation", "x"};
    const char* off[] = {"KWO", "automation", "--automation", "/automationx"};
    EXPECT_TRUE(HasAutomationSwitch(3, const_cast<char**>(on), "automation"));
    EXPECT_TRUE(HasAutomationSwitch(3, const_cast<char**>(on), "AUTOMATION"));
    EXPECT_FALSE(HasAutomationSwitch(4, const_cast<char**>(off), "automation"));
    std::system((std::string("rm -rf ") + tmpl).c_str());
    ::unsetenv("XDG_DATA_HOME");
}

} // namespace
} // namespace kwo
