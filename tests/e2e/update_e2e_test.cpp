// The real KWO and the real updater in a temporary install tree, with an update server on loopback
// and a private session bus: KWO's own start finds a signed update, the updater closes KWO,
// installs, and KWO runs again; a download that trickles ends at its time-out and KWO runs again
// unchanged; a KWO that does not end keeps its files; the updater closes a KWO whose window's thread
// holds another caller's calls; the updater run by hand with one argument changes nothing. A POS
// program that calls throughout an update is told of it and finds this installation's KWO running
// afterwards; another installation's KWO on the bus is left running; an updater whose X server goes
// away in the middle of a download stops the download before it ends. An install killed before the
// program file itself was replaced is finished by KWO's own next start, which then runs as the new
// program.
#include "library/Lib.MD5.h"
#include "library/Lib.lzoUtils.h"
#include "platform/UpdateExitCodes.h"
#include "tests/support/FakeService.h"
#include "tests/support/Patience.h"
#include "tests/support/PrivateBus.h"
#include "tests/support/PrivateXServer.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/ThreadHold.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QTest>
#include <QTimer>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace kwo {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using test::FakeService;
using test::ProcessesUnder;
using test::RunProgram;
using test::WaitExit;

const std::string kTools = KWO_BINARY_DIR "/tools/";

// How long a step of an update may take before it counts as never ending. The steps handle the
// program file itself (some 250 MB in the sanitizer build): its digest, its download and its copy
// take a busy machine minutes where they take an idle one seconds.
constexpr int kUpdateWaitMs = static_cast<int>(4 * test::kPatience.count());

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteAll(const std::string& path, const std::string& bytes) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

bool WaitFor(const std::function<bool()>& done, int ms) {
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    while (Clock::now() < end) {
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return done();
}

// The argument vector of a running process.
std::vector<std::string> CommandLine(int pid) {
    const std::string raw = ReadAll("/proc/" + std::to_string(pid) + "/cmdline");
    std::vector<std::string> args;
    std::string::size_type from = 0;
    for (auto at = raw.find('\0'); at != std::string::npos; from = at + 1, at = raw.find('\0', from))
        args.push_back(raw.substr(from, at - from));
    return args;
}

FakeService::Response Bytes(std::string body) {
    FakeService::Response r;
    r.body = std::move(body);
    r.contentType = "application/octet-stream";
    return r;
}

// A POS program calling GetVersion every 200 ms, as POS programs do, on a bus connection of its own;
// a call finding no KWO has the bus start one, as for any caller.
class TPosPoller {
public:
    explicit TPosPoller(const std::string& address)
        : Bus(QDBusConnection::connectToBus(QString::fromStdString(address), "pos-poller")) {
        QObject::connect(&Timer, &QTimer::timeout, &Timer, [this] { Call(); });
        Timer.start(200);
    }
    ~TPosPoller() { Stop(); }
    // The POS program ends: its connection leaves the bus.
    void Stop() {
        Timer.stop();
        const QObjectList calls = Timer.children();
        qDeleteAll(calls);
        Bus.reset();
        QDBusConnection::disconnectFromBus("pos-poller");
    }
    std::string Name() const { return Bus ? Bus->baseService().toStdString() : std::string(); }

    int Answered = 0;
    int Updating = 0;                // told that an update is under way
    std::vector<std::string> Errors; // any other error

private:
    void Call() {
        auto* call = new QDBusPendingCallWatcher(
            Bus->asyncCall(
                QDBusMessage::createMethodCall("com.vorna.KWO", "/KWO", "com.vorna.KWO.IcoKWO", "GetVersion"),
                30000),
            &Timer);
        QObject::connect(call, &QDBusPendingCallWatcher::finished, &Timer, [this, call] {
            call->deleteLater();
            const QDBusMessage reply = call->reply();
            if (reply.type() != QDBusMessage::ErrorMessage)
                ++Answered;
            else if (reply.errorName() == "com.vorna.KWO.Error.Updating")
                ++Updating;
            else
                Errors.push_back(reply.errorName().toStdString());
        });
    }

    std::optional<QDBusConnection> Bus;
    QTimer Timer;
};

class UpdateProgram : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        char tmpl[] = "/tmp/kwo-update-e2e-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        Root = tmpl;
        fs::create_directories(Root + "/run");
        ::chmod((Root + "/run").c_str(), 0700);
        ::setenv("XDG_RUNTIME_DIR", (Root + "/run").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (Root + "/data").c_str(), 1);
        ::setenv("KWO_REGISTRY_DIR", (Root + "/reg").c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        Bus = new test::PrivateBus;
        // A POS program beside the updater, sending calls without waiting for each answer.
        static int argc = 1;
        static char name[] = "update_e2e_test";
        static char* argv[] = {name, nullptr};
        Application = new QCoreApplication(argc, argv);
    }
    static void TearDownTestSuite() {
        delete Application;
        delete Bus;
        fs::remove_all(Root);
    }

    void SetUp() override {
        ASSERT_TRUE(Bus->Ok());
        Dir = Root + "/t" + std::to_string(++Count) + "/";
        App = Dir + "KWO/";
        fs::create_directories(App + "DATA");
        fs::copy_file(KWO_BINARY_DIR "/stage/update", Dir + "update");
        fs::copy_file(KWO_BINARY_DIR "/stage/KWO/KWO", App + "KWO");
        fs::copy_file(KWO_BINARY_DIR "/stage/KWO/DATA/menuList.cfg", App + "DATA/menuList.cfg");
        WriteAll(App + "a.txt", "old a");
        WriteAll(App + "DATA/b.cfg", "old b");
        // KWO asks the update server of its settings file; the updater checks with our key.
        std::string base = Fake.BaseUrl();
        base.pop_back();
        Base = base;
        WriteAll(App + "KWO.conf", "[Resources]\n65027=" + Base + "\n");
        const test::TProgramRun key = RunProgram({kTools + "kwo-sign", "keygen", Dir + "key.pem"});
        ASSERT_EQ(key.code, 0);
        WriteAll(Dir + "update.conf", "[Settings]\nUpdatePublicKey=" + key.out.substr(0, key.out.find('\n')) +
                                          "\nCloseWaitMs=1500\n");
    }

    void TearDown() override {
        // The updater may be starting KWO again as it is killed: the tree is swept until empty.
        EXPECT_TRUE(test::EndProcessesUnder(Dir));
        for (int pid : Started)
            ::waitpid(pid, nullptr, 0);
        // Each tree holds a copy of the program (some 250 MB in the sanitizer build) or two.
        std::error_code ec;
        fs::remove_all(Dir, ec);
    }

    // `log`, when given, takes what the program writes to its standard error.
    pid_t StartKwo(const std::vector<std::string>& args, const std::string& log = {}) {
        std::vector<std::string> argv = {App + "KWO"};
        argv.insert(argv.end(), args.begin(), args.end());
        return Start(argv, log);
    }

    // Our own child, so that the test sees how it ended; run in `folder` when given, with `env`
    // ("NAME=value") set over ours.
    pid_t Start(std::vector<std::string> argv, const std::string& log = {}, const std::string& folder = {},
                const std::vector<std::string>& env = {}) {
        std::vector<char*> raw;
        for (auto& a : argv)
            raw.push_back(a.data());
        raw.push_back(nullptr);
        const pid_t pid = ::fork();
        if (pid == 0) {
            if (!log.empty()) {
                const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
                ::dup2(fd, 2);
            }
            if (!folder.empty() && ::chdir(folder.c_str()) != 0)
                ::_exit(126);
            for (const std::string& e : env)
                ::putenv(const_cast<char*>(e.c_str()));
            ::execv(raw[0], raw.data());
            ::_exit(127);
        }
        Started.push_back(pid);
        return pid;
    }

    // What an updater run may leave in the tree and its scratch folder: nothing once it is over.
    std::vector<std::string> Leftovers() const {
        std::vector<std::string> left;
        for (const auto& e : fs::recursive_directory_iterator(App)) {
            const std::string name = e.path().filename().string();
            if (name.ends_with(".kwo-old") || name.rfind("install.journal", 0) == 0 ||
                name.rfind("stage-", 0) == 0)
                left.push_back(fs::relative(e.path(), App).string());
        }
        return left;
    }

    static bool KwoAnswers() {
        return RunProgram({kTools + "kwo-automation", "--no-start", "GetVersion"}).code == 0;
    }

    // Serves the list on the real channel with a signature made by kwo-sign.
    void ServeList(const std::string& list, int sequence) {
        WriteAll(Dir + "served/update.jsn", list);
        ASSERT_EQ(RunProgram({kTools + "kwo-sign", "sign", Dir + "key.pem", "real", std::to_string(sequence),
                              Dir + "served/update.jsn"})
                      .code,
                  0);
        Fake.Reply("real/update.jsn", Bytes(list));
        Fake.Reply("real/update.jsn.sig", Bytes(ReadAll(Dir + "served/update.jsn.sig")));
    }

    static std::string Entry(int extract, const std::string& content, const std::string& down,
                             const std::string& file, const std::string& path) {
        return "{\"EXTRACT\":" + std::to_string(extract) + ",\"MD5\":\"" + MD5OfBytes(content) +
               "\",\"SIZE\":" + std::to_string(content.size()) + ",\"DOWNFILENAME\":\"" + down +
               "\",\"FILENAME\":\"" + file + "\",\"PATH\":\"" + path + "\"}";
    }

    // a.txt copied into the root and b.cfg unpacked into DATA.
    std::string ServeFiles() {
        EXPECT_TRUE(PackBytesToFile("new b", Dir + "b.pkg", PackingKey()));
        Fake.Reply("real/a.new", Bytes("new a"));
        Fake.Reply("real/b.pkg", Bytes(ReadAll(Dir + "b.pkg")));
        return Entry(0, "new a", "a.new", "a.txt", "ROOT") + "," +
               Entry(1, "new b", "b.pkg", "b.cfg", "DATA");
    }

    std::string Log() const {
        std::string all;
        for (const auto& e : fs::directory_iterator(App + "Logs"))
            if (e.path().filename().string().rfind("update", 0) == 0)
                all += ReadAll(e.path());
        return all;
    }

    // What the KWO runs of the tree at `app` wrote to their log.
    static std::string KwoLog(const std::string& app) {
        std::string all;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(app + "Logs", ec))
            if (e.path().filename().string().rfind("KWO_Client", 0) == 0)
                all += ReadAll(e.path());
        return all;
    }

    int RunUpdate(std::vector<std::string> args) {
        args.insert(args.begin(), Dir + "update");
        return RunProgram(args, kUpdateWaitMs).code;
    }

    static inline std::string Root;
    static inline test::PrivateBus* Bus = nullptr;
    static inline QCoreApplication* Application = nullptr;
    static inline int Count = 0;
    FakeService Fake;
    std::string Dir, App, Base;
    std::vector<pid_t> Started;
};

TEST_F(UpdateProgram, KwoStartedWithAnUpdatePendingRunsAgainUpdatedWithNoupdate) {
    // The update replaces the program file itself with a new build (the same program, longer).
    const std::string newKwo = ReadAll(App + "KWO") + std::string("\0new build", 10);
    Fake.Reply("real/KWO.new", Bytes(newKwo));
    ServeList("{\"downloadlist\":[" + ServeFiles() + "," + Entry(0, newKwo, "KWO.new", "KWO", "ROOT") + "]}",
              1);

    const pid_t old = StartKwo({});
    // The check finds files pending, the updater closes this KWO through its automation object.
    EXPECT_EQ(WaitExit(old, kUpdateWaitMs), 0);
    int again = 0;
    ASSERT_TRUE(WaitFor(
        [&] {
            for (int pid : ProcessesUnder(App))
                if (CommandLine(pid) == std::vector<std::string>{App + "KWO", "noupdate"})
                    again = pid;
            return again != 0;
        },
        kUpdateWaitMs))
        << Log();
    EXPECT_EQ(ReadAll(App + "a.txt"), "new a");
    EXPECT_EQ(ReadAll(App + "DATA/b.cfg"), "new b");
    EXPECT_EQ(MD5OfBytes(ReadAll(App + "KWO")), MD5OfBytes(newKwo));
    EXPECT_EQ(fs::status(App + "KWO").permissions() & fs::perms::all,
              fs::status(KWO_BINARY_DIR "/stage/KWO/KWO").permissions() & fs::perms::all);
    // The new program answers on the bus as KWO.
    EXPECT_TRUE(WaitFor(KwoAnswers, kUpdateWaitMs));

    const std::string log = Log();
    for (const std::string& text : {std::string("Parameter Seq[4] value[KWO.EXE]"),
                                    "before running Module[" + App + "KWO]", std::string("End Update")})
        EXPECT_NE(log.find(text), std::string::npos) << text;
    EXPECT_EQ(log.find("KWO.EXE]", log.find("before running Module")), std::string::npos);
    // The installed list is not installed again: the next check of the restarted KWO's tree is clean.
    EXPECT_EQ(RunUpdate({Base, "1", "1"}), 0);
}

TEST_F(UpdateProgram, KwoFinishesAnInstallKilledBeforeItsProgramWasReplacedAndRunsAsTheNewProgram) {
    const std::string newKwo = ReadAll(App + "KWO") + std::string("\0new build", 10);
    Fake.Reply("real/KWO.new", Bytes(newKwo));
    ServeList("{\"downloadlist\":[" + ServeFiles() + "," + Entry(0, newKwo, "KWO.new", "KWO", "ROOT") + "]}",
              1);
    // The install's changes: the journal, a.txt and b.cfg each kept and replaced, then KWO's old file
    // kept (6) before the new one takes its name. The updater is killed there.
    const pid_t updater = Start({Dir + "update", Base, "0", "1"}, {}, {}, {"KWO_TEST_INSTALL_STOP_AT=6"});
    int status = 0;
    ASSERT_EQ(::waitpid(updater, &status, WUNTRACED), updater);
    ASSERT_TRUE(WIFSTOPPED(status)) << Log();
    EXPECT_NE(Log().find("install step 6 done (kept " + App + "KWO.kwo-old)"), std::string::npos) << Log();
    EXPECT_EQ(ReadAll(App + "a.txt"), "new a");
    ::kill(updater, SIGKILL);
    ASSERT_EQ(::waitpid(updater, nullptr, 0), updater);

    // The merchant starts the old program: it finishes the install before anything else, and then
    // runs as the new program, not as the old one beside the new files.
    const pid_t kwo = StartKwo({"noupdate"});
    ASSERT_TRUE(WaitFor(KwoAnswers, kUpdateWaitMs)) << KwoLog(App);
    struct stat running {
    }, installed{};
    ASSERT_EQ(::stat(("/proc/" + std::to_string(kwo) + "/exe").c_str(), &running), 0);
    ASSERT_EQ(::stat((App + "KWO").c_str(), &installed), 0);
    EXPECT_EQ(running.st_ino, installed.st_ino);
    EXPECT_EQ(MD5OfBytes(ReadAll(App + "KWO")), MD5OfBytes(newKwo));
    EXPECT_EQ(ReadAll(App + "a.txt"), "new a");
    EXPECT_EQ(ReadAll(App + "DATA/b.cfg"), "new b");
    EXPECT_EQ(Leftovers(), std::vector<std::string>{});
    EXPECT_NE(KwoLog(App).find("interrupted install finished"), std::string::npos) << KwoLog(App);
    EXPECT_EQ(ProcessesUnder(App), std::vector<int>{kwo});
}

TEST_F(UpdateProgram, ATricklingDownloadEndsAtItsTimeOutAndKwoRunsAgainUnchanged) {
    WriteAll(Dir + "update.conf", ReadAll(Dir + "update.conf") + "RequestTimeoutMs=1000\n");
    ServeList("{\"downloadlist\":[" + ServeFiles() + "]}", 1);
    FakeService::Response trickle = Bytes("new b");
    trickle.fault = FakeService::Fault::Trickle;
    Fake.Reply("real/b.pkg", trickle);

    const pid_t old = StartKwo({});
    EXPECT_EQ(WaitExit(old, kUpdateWaitMs), 0);
    ASSERT_TRUE(WaitFor(
        [&] {
            const auto pids = ProcessesUnder(App);
            return pids.size() == 1 &&
                   CommandLine(pids[0]) == std::vector<std::string>{App + "KWO", "noupdate"};
        },
        kUpdateWaitMs))
        << Log();
    EXPECT_EQ(ReadAll(App + "a.txt"), "old a");
    EXPECT_EQ(ReadAll(App + "DATA/b.cfg"), "old b");
    EXPECT_NE(Log().find("request failed url[" + Base + "/real/b.pkg]"), std::string::npos);
}

TEST_F(UpdateProgram, AKwoThatDoesNotEndKeepsEveryFile) {
    ServeList("{\"downloadlist\":[" + ServeFiles() + "]}", 1);
    const pid_t kwo = StartKwo({"noupdate"});
    ASSERT_TRUE(WaitFor(KwoAnswers, kUpdateWaitMs));
    // Stopped, KWO neither answers the close request nor ends.
    ASSERT_EQ(::kill(kwo, SIGSTOP), 0);
    EXPECT_EQ(RunUpdate({Base, "0", "1", "KWO.EXE"}), UPDATE_MAIN_RUNNING);
    EXPECT_EQ(ReadAll(App + "a.txt"), "old a");
    EXPECT_EQ(ReadAll(App + "DATA/b.cfg"), "old b");
    EXPECT_EQ(Fake.Count("real/a.new"), 0u);
    EXPECT_NE(Log().find("main program did not end"), std::string::npos);
    // Running again, it is still the one KWO: the updater started no second copy beside it.
    ::kill(kwo, SIGCONT);
    EXPECT_TRUE(WaitFor(KwoAnswers, kUpdateWaitMs));
    EXPECT_EQ(ProcessesUnder(App), std::vector<int>{kwo});
}

TEST_F(UpdateProgram, KwoIsClosedForTheUpdateWhileAnotherCallerHoldsItsShare) {
    ServeList("{\"downloadlist\":[" + ServeFiles() + "]}", 1);
    WriteAll(Dir + "update.conf", ReadAll(Dir + "update.conf") + "CloseWaitMs=60000\n");
    const std::string kwoLog = Dir + "kwo.log";
    const pid_t kwo = StartKwo({"noupdate"}, kwoLog);
    ASSERT_TRUE(WaitFor(KwoAnswers, kUpdateWaitMs));

    // KWO's window thread held: a POS program's calls past its share are refused, the rest wait.
    test::TThreadHold window(kwo);
    ASSERT_TRUE(window.Held()) << window.Error();
    QDBusConnection pos = QDBusConnection::connectToBus(QString::fromStdString(Bus->BusAddress()), "pos");
    std::vector<QDBusPendingCall> calls;
    for (int i = 0; i < 300; ++i) {
        QDBusMessage msg =
            QDBusMessage::createMethodCall("com.vorna.KWO", "/KWO", "com.vorna.KWO.IcoKWO", "SeInitData");
        msg.setArguments({QStringLiteral("{}"), 0, 0});
        calls.push_back(pos.asyncCall(msg, 120000));
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return calls.back().isFinished(); }, kUpdateWaitMs));
    EXPECT_EQ(calls.back().reply().errorName().toStdString(), "org.freedesktop.DBus.Error.LimitsExceeded");
    EXPECT_FALSE(calls.front().isFinished());

    // The updater asks KWO to close, and is answered while the window's thread is still held; let
    // go, KWO ends, and the update is installed.
    int code = -1;
    std::thread updater([&] { code = RunUpdate({Base, "0", "1"}); });
    EXPECT_TRUE(
        WaitFor([&] { return ReadAll(kwoLog).find("automation: SetForceClose from") != std::string::npos; },
                kUpdateWaitMs));
    window.Release();
    EXPECT_EQ(WaitExit(kwo, kUpdateWaitMs), 0);
    updater.join();
    EXPECT_EQ(code, 0) << Log();
    EXPECT_EQ(ReadAll(App + "a.txt"), "new a");
    EXPECT_EQ(ReadAll(App + "DATA/b.cfg"), "new b");
    calls.clear();
    QDBusConnection::disconnectFromBus("pos");
}

TEST_F(UpdateProgram, OneArgumentOnlyLogsTheCount) {
    ServeList("{\"downloadlist\":[" + ServeFiles() + "]}", 1);
    const pid_t kwo = StartKwo({"noupdate"});
    ASSERT_TRUE(WaitFor(KwoAnswers, kUpdateWaitMs));
    EXPECT_EQ(RunUpdate({Base}), 0);
    EXPECT_NE(Log().find("Error Parameter Count Not Enough[1]"), std::string::npos);
    EXPECT_EQ(Fake.Count(), 0u);
    EXPECT_EQ(ReadAll(App + "a.txt"), "old a");
    EXPECT_TRUE(KwoAnswers());
    EXPECT_EQ(::kill(kwo, 0), 0);
}

TEST_F(UpdateProgram, APosProgramCallingThroughoutTheUpdateIsToldOfItAndKwoRunsOnAfterwards) {
    // One file waits on the server until the POS program has been told of the update: the update is
    // under way for as long as the test needs to see that.
    std::atomic<bool> told{false};
    ServeList("{\"downloadlist\":[" + ServeFiles() + "]}", 1);
    Fake.ReplyWith("real/a.new", [&](const FakeService::Request&) {
        WaitFor([&] { return told.load(); }, kUpdateWaitMs);
        return Bytes("new a");
    });
    const pid_t old = StartKwo({"noupdate"});
    ASSERT_TRUE(WaitFor(KwoAnswers, kUpdateWaitMs));
    TPosPoller pos(Bus->BusAddress());
    ASSERT_TRUE(QTest::qWaitFor([&] { return pos.Answered > 0; }, kUpdateWaitMs));

    // Started apart from the test's pipes: the KWO it starts keeps whatever it was given.
    const pid_t updater = Start({Dir + "update", Base, "0", "1", "KWO.EXE"});
    // From the old KWO's end on, the calls reach the updater, which says why it answers nothing.
    EXPECT_TRUE(QTest::qWaitFor([&] { return pos.Updating > 0; }, kUpdateWaitMs)) << Log();
    told = true;
    int code = -1;
    EXPECT_TRUE(QTest::qWaitFor([&] { return (code = WaitExit(updater, 1)) != -1; }, 120000));
    EXPECT_EQ(code, 0) << Log();
    EXPECT_EQ(WaitExit(old, kUpdateWaitMs), 0);
    EXPECT_EQ(ReadAll(App + "a.txt"), "new a");
    EXPECT_EQ(ReadAll(App + "DATA/b.cfg"), "new b");

    // The KWO the updater started answers the POS program: the one KWO of this installation, with
    // its window, none started by the bus meanwhile.
    const int answered = pos.Answered;
    EXPECT_TRUE(QTest::qWaitFor([&] { return pos.Answered > answered; }, kUpdateWaitMs));
    const std::vector<int> running = ProcessesUnder(App);
    ASSERT_EQ(running.size(), 1u);
    EXPECT_EQ(CommandLine(running[0]), (std::vector<std::string>{App + "KWO", "noupdate"}));
    EXPECT_EQ(KwoLog(App).find("started by the bus"), std::string::npos);
    // A call the old KWO took as it ended is the only other error a POS program sees.
    for (const std::string& error : pos.Errors)
        EXPECT_EQ(error, "org.freedesktop.DBus.Error.NoReply");

    // The POS program ends; KWO stays.
    const std::string caller = pos.Name();
    pos.Stop();
    EXPECT_TRUE(WaitFor(
        [&] { return KwoLog(App).find("automation: caller " + caller + " left") != std::string::npos; },
        kUpdateWaitMs));
    EXPECT_TRUE(KwoAnswers());
    EXPECT_EQ(ProcessesUnder(App), running);
}

TEST_F(UpdateProgram, AnotherInstallationsKwoOnTheBusIsLeftRunningAndTheUpdateGoesOn) {
    ServeList("{\"downloadlist\":[" + ServeFiles() + "]}", 1);
    const std::string other = Dir + "other/KWO/";
    fs::create_directories(other + "DATA");
    fs::copy_file(KWO_BINARY_DIR "/stage/KWO/KWO", other + "KWO");
    fs::copy_file(KWO_BINARY_DIR "/stage/KWO/DATA/menuList.cfg", other + "DATA/menuList.cfg");
    const pid_t theirs = Start({other + "KWO", "noupdate"});
    ASSERT_TRUE(WaitFor(KwoAnswers, kUpdateWaitMs));

    EXPECT_EQ(WaitExit(Start({Dir + "update", Base, "0", "1", "KWO.EXE"}), 120000), 0) << Log();
    EXPECT_EQ(ReadAll(App + "a.txt"), "new a");
    EXPECT_EQ(ReadAll(App + "DATA/b.cfg"), "new b");
    EXPECT_NE(Log().find("left running"), std::string::npos);
    EXPECT_EQ(KwoLog(other).find("SetForceClose"), std::string::npos);
    EXPECT_EQ(WaitExit(theirs, 0), -1); // still running
    EXPECT_TRUE(KwoAnswers());
}

TEST_F(UpdateProgram, AnUpdaterWhoseXServerGoesAwayStopsItsDownloadBeforeItEnds) {
    // Shared with the server's handler, which outlives this test's body: a request that reaches it
    // after the test (a second try of the broken-off download) finds it released, not a stale stack.
    struct TGate {
        std::atomic<bool> Asked{false}, Release{false};
    };
    const auto gate = std::make_shared<TGate>();
    std::atomic<bool>& asked = gate->Asked;
    std::atomic<bool>& release = gate->Release;
    ServeList("{\"downloadlist\":[" + ServeFiles() + "]}", 1);
    Fake.ReplyWith("real/a.new", [gate](const FakeService::Request&) {
        gate->Asked = true;
        WaitFor([&] { return gate->Release.load(); }, kUpdateWaitMs);
        return Bytes("new a");
    });
    const std::string folder = Dir + "cwd/";
    fs::create_directories(folder);
    auto x = std::make_unique<test::PrivateXServer>();
    ASSERT_TRUE(x->Ok());
    const pid_t updater =
        Start({Dir + "update", Base, "0", "1"}, Dir + "update.err", folder, {"QT_QPA_PLATFORM=xcb"});
    ASSERT_TRUE(WaitFor([&] { return asked.load(); }, kUpdateWaitMs)) << Log();
    x.reset();
    const int code = WaitExit(updater, kUpdateWaitMs);
    release = true;
    // Qt ends a program whose X server went away with status 1.
    EXPECT_EQ(code, 1);
    // The download was broken off, and said so in the log, before the program ended; nothing was
    // written anywhere else, nothing installed, and its staging folder went with it.
    EXPECT_NE(Log().find("fail file download url[" + Base + "/real/a.new]"), std::string::npos) << Log();
    EXPECT_TRUE(fs::is_empty(folder));
    EXPECT_EQ(Leftovers(), std::vector<std::string>{});
    EXPECT_EQ(ReadAll(Dir + "update.err").find("Sanitizer"), std::string::npos)
        << ReadAll(Dir + "update.err");
    EXPECT_EQ(ReadAll(App + "a.txt"), "old a");
}

} // namespace
} // namespace kwo
