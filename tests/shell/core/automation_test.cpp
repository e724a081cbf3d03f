// coKWO on a private session bus: every method with its result codes as a POS program sees them,
// the published interface against the shipped description, the forced close, failures as D-Bus
// errors, the end of a bus-started run with its last caller, and the service file. What the object
// holds for callers that do not wait is automation_bounds_test's and automation_large_test's.
#include "tests/shell/core/AutomationFixture.h"

#include <sys/stat.h>

#include <QDBusVariant>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QXmlStreamReader>
#include <fstream>
#include <sstream>

namespace kwo {
namespace {

using test::AutomationTest;
using test::kAnswerFailsafeMs;
using test::kMenuFile;

// The order of calls matters: RunMenu and GetInitData give ERR_NOT_INIT until SeInitData stores
// merchant data, and the second RunMenu of "1005" is refused only because the first one started
// that plug-in.
TEST_F(AutomationTest, MethodsAnswerWithTheirResultCodes) {
    ASSERT_TRUE(Core->PublishAutomation(false));
    EXPECT_EQ(Call("GetVersion").arguments().value(0).toString(), "2.0.0");
    // For SetTerminate only the message type is checked, not any returned value.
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

    // Empty text gives ERR_JSON_DATA, while "[1,2]", an array rather than an object, gives
    // ERR_JSON_FORMAT.
    EXPECT_EQ(IntAt(Call("SeInitData", {"", 0, 0}), 0), ERR_JSON_DATA);
    EXPECT_EQ(IntAt(Call("SeInitData", {"[1,2]", 0, 0}), 0), ERR_JSON_FORMAT);
    // SetInitData answers with a single variant (signature "v"), so its code is unwrapped through
    // QDBusVariant instead of being read with IntAt.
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
    // The returned list and kMenuFile are compared as parsed TJSONObjects rather than as strings.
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
    // Setting ServedUid to one above this process's effective uid makes every caller from this
    // test count as another user.
    Core->Automation()->ServedUid = ::geteuid() + 1;
    for (const char* method : {"GetVersion", "SetForceClose"}) {
        QDBusMessage refused = Call(method);
        EXPECT_EQ(refused.type(), QDBusMessage::ErrorMessage) << method;
        EXPECT_EQ(refused.errorName(), "org.freedesktop.DBus.Error.AccessDenied") << method;
    }
    EXPECT_EQ(Call("SeInitData", {"{}", 0, 0}).type(), QDBusMessage::ErrorMessage);
    EXPECT_TRUE(Core->State().PosData.empty());
    // The 700 ms wait is longer than the half-second delay before a forced close ends the program,
    // so ended still being 0 shows that the refused SetForceClose scheduled nothing.
    QTest::qWait(700);
    EXPECT_EQ(ended, 0); // the refused SetForceClose did nothing
    // Refused callers are not added to the caller count.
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
    // A second named connection shows that a caller new to the object is still served;
    // disconnecting by the same name closes it.
    QDBusConnection other = Connection("pos2");
    EXPECT_EQ(Call(other, "GetVersion").arguments().value(0).toString(), "2.0.0");
    QDBusConnection::disconnectFromBus("pos2");
}

TEST_F(AutomationTest, PublishedInterfaceMatchesTheShippedDescription) {
    ASSERT_TRUE(Core->PublishAutomation(false));
    QDBusMessage msg = QDBusMessage::createMethodCall("com.vorna.KWO", "/KWO",
                                                      "org.freedesktop.DBus.Introspectable", "Introspect");
    // The live description is what Qt exports on the bus for /KWO, read through the standard
    // Introspect call.
    QDBusPendingCall pending = Client().asyncCall(msg);
    ASSERT_TRUE(QTest::qWaitFor([&] { return pending.isFinished(); }, kAnswerFailsafeMs));
    QString live = pending.reply().arguments().value(0).toString();

    QFile shipped(QStringLiteral(KWO_SOURCE_DIR "/shell/core/com.vorna.KWO.IcoKWO.xml"));
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    // Each method of com.vorna.KWO.IcoKWO becomes one signature string; for example, a method M
    // with one arg of type s named p and no direction gives "M(in s p;)". Methods of other
    // interfaces are skipped, so the standard interfaces Qt adds to the live description do not
    // enter the comparison.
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
                // An arg with no direction attribute counts as "in", so the shipped and live texts
                // compare equal whether or not they spell it out.
                QString direction = a.hasAttribute("direction") ? a.value("direction").toString() : "in";
                out.back() +=
                    (direction + " " + a.value("type").toString() + " " + a.value("name").toString() + ";")
                        .toStdString();
            }
        }
        return out;
    };
    std::vector<std::string> expected = methods(QString::fromUtf8(shipped.readAll()));
    // The shipped file must declare eight methods. The vectors are compared element by element, so
    // the live methods must also appear in the same order.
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
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended == 1; }, kAnswerFailsafeMs));
    EXPECT_GE(timer.elapsed(), 450);
    EXPECT_EQ(Core->State().ProcessList.Count(), 0);
    EXPECT_EQ(ProcessExeName(pids[0]), "");
    EXPECT_EQ(ProcessExeName(pids[1]), "");
}

TEST_F(AutomationTest, BusStartedRunEndsWhenItsLastCallerLeaves) {
    // Passing true publishes the object as a bus-started run, the case in which the last caller
    // leaving should raise QuitRequested.
    ASSERT_TRUE(Core->PublishAutomation(true));
    QSignalSpy quit(Core.get(), &TShellCore::QuitRequested);
    {
        QDBusConnection a = Connection("a");
        QDBusConnection b = Connection("b");
        Call(a, "GetVersion");
        Call(b, "GetVersion");
        EXPECT_EQ(Core->Automation()->CallerCount(), 2);
        QDBusConnection::disconnectFromBus("a");
        // The 200 ms wait gives the object time to see caller "a" leave, so a zero count here
        // shows that one caller leaving while another stays does not end the run.
        QTest::qWait(200);
        EXPECT_EQ(quit.count(), 0); // one caller is still there
        QDBusConnection::disconnectFromBus("b");
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return quit.count() == 1; }, kAnswerFailsafeMs));
}

TEST_F(AutomationTest, UserStartedRunOutlivesItsCallers) {
    // Passing false is the user-started case: the 300 ms wait after the only caller leaves must
    // pass with QuitRequested never raised.
    ASSERT_TRUE(Core->PublishAutomation(false));
    QSignalSpy quit(Core.get(), &TShellCore::QuitRequested);
    {
        QDBusConnection a = Connection("a2");
        Call(a, "GetVersion");
        QDBusConnection::disconnectFromBus("a2");
    }
    QTest::qWait(300);
    EXPECT_EQ(quit.count(), 0);
}

TEST(AutomationRegistration, ServiceFileStartsTheProgramFileAndIsRemovedAgain) {
    char tmpl[] = "/tmp/kwo-reg-XXXXXX";
    // XDG_DATA_HOME is pointed at a fresh temporary directory, so AutomationServiceFilePath
    // resolves under it and the test never touches the real user's service directory.
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    ::setenv("XDG_DATA_HOME", tmpl, 1);
    std::string path = AutomationServiceFilePath();
    EXPECT_EQ(path, std::string(tmpl) + "/dbus-1/services/com.vorna.KWO.service");

    ASSERT_TRUE(RegisterAutomationServer("/opt/my shop/KWO/KWO"));
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    // The path contains a space, so the Exec line has to quote it for it to be read as one program
    // followed by the -Embedding argument.
    EXPECT_EQ(text.str(), "[D-BUS Service]\nName=com.vorna.KWO\nExec=\"/opt/my shop/KWO/KWO\" -Embedding\n");

    ASSERT_TRUE(RegisterAutomationServer(R"(/opt/a"b$c/KWO)"));
    std::ifstream again(path);
    std::stringstream text2;
    text2 << again.rdbuf();
    // Inside the quoted Exec value, a double quote and a dollar sign each get a backslash, as the
    // expected text shows.
    EXPECT_NE(text2.str().find(R"(Exec="/opt/a\"b\$c/KWO" -Embedding)"), std::string::npos);

    // The same registration again leaves the file alone; a damaged one is written anew.
    struct stat before {
    }, after{};
    // The inode number is compared before and after the identical registration; an unchanged inode
    // is taken here to mean the file was left alone.
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    ASSERT_TRUE(RegisterAutomationServer(R"(/opt/a"b$c/KWO)"));
    ASSERT_EQ(::stat(path.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    {
        // Truncating the file to its header alone gives a damaged registration. The next call must
        // write it back exactly as text2 was.
        std::ofstream cut(path, std::ios::trunc);
        cut << "[D-BUS Service]\n";
    }
    ASSERT_TRUE(RegisterAutomationServer(R"(/opt/a"b$c/KWO)"));
    std::ifstream mended(path);
    std::stringstream text3;
    text3 << mended.rdbuf();
    EXPECT_EQ(text3.str(), text2.str());

    std::string error;
    // A relative path is refused, and so is a path with a newline, which would break the one-line
    // Exec entry.
    EXPECT_FALSE(RegisterAutomationServer("relative/KWO", &error));
    EXPECT_FALSE(RegisterAutomationServer("/a\nb", &error));

    // Unregistering removes the file. Calling it again when the file is already gone still returns
    // true.
    EXPECT_TRUE(UnregisterAutomationServer());
    EXPECT_NE(::access(path.c_str(), F_OK), 0);
    EXPECT_TRUE(UnregisterAutomationServer()); // gone already is fine

    // Only the first argc entries are read. A switch matches when it is a slash followed by the
    // given name in any letter case; no slash, a double dash, or trailing characters do not match.
    const char* on[] = {"KWO", "/Automation", "x"};
    const char* off[] = {"KWO", "automation", "--automation", "/automationx"};
    EXPECT_TRUE(HasAutomationSwitch(3, const_cast<char**>(on), "automation"));
    EXPECT_TRUE(HasAutomationSwitch(3, const_cast<char**>(on), "AUTOMATION"));
    EXPECT_FALSE(HasAutomationSwitch(4, const_cast<char**>(off), "automation"));
    // The temporary directory is removed and XDG_DATA_HOME is unset, so later tests in the process
    // do not resolve paths under it.
    std::system((std::string("rm -rf ") + tmpl).c_str());
    ::unsetenv("XDG_DATA_HOME");
}

} // namespace
} // namespace kwo
