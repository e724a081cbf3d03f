// The real KWO program in a temporary install tree on a private session bus: one running copy,
// the automation methods as a POS program calls them, plug-ins started with their six arguments,
// a plug-in's posted message, the forced close, the update check, and a start by the bus.
#include "dialogs/XcbParts.h"
#include "library/Lib.CP949.h"
#include "library/Lib.JSON.h"
#include "library/Lib.lzoUtils.h"
#include "tests/support/BusFlood.h"
#include "tests/support/FakeKeyboard.h"
#include "tests/support/FocusingWindowManager.h"
#include "tests/support/PrivateBus.h"
#include "tests/support/PrivateXServer.h"
#include "tests/support/ProgramRun.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>
#include <xcb/xcb.h>

extern char** environ;

namespace kwo {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr char kMerchant[] = R"({"USER_ID":"shop1","COMPNO":"1234567890"})";
// The menu of a deployment whose POS program starts plug-ins (the install tree ships none, and so
// no plug-in entry in its menu): a screen and the three plug-ins.
constexpr char kPluginMenu[] =
    R"({"menulist":[)"
    R"({"menuID":"1001","x":24,"y":120,"img":"btn_menu_1001","issub":0,"submenu":[],"plugin":"TfLMSService","isplug":0,"isLgin":"1","log_code":"10001"},)"
    R"({"menuID":"1005","x":190,"y":120,"img":"btn_menu_1005","issub":0,"submenu":[],"plugin":"","isplug":1,"isLgin":"1","log_code":"10005"},)"
    R"({"menuID":"1013","x":356,"y":120,"img":"btn_menu_1013","issub":0,"submenu":[],"plugin":"","isplug":1,"isLgin":"1","log_code":"10013"},)"
    R"({"menuID":"1014","x":522,"y":120,"img":"btn_menu_1014","issub":0,"submenu":[],"plugin":"","isplug":1,"isLgin":"1","log_code":"10014"}]})";
const std::string kTools = KWO_BINARY_DIR "/tools/";

std::string ReadAll(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

long MillisSince(Clock::time_point t) {
    return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count());
}

// The shown top-level windows of process `pid` on `display`, the largest first.
std::vector<xcb_window_t> ShownWindowsOf(xcb_connection_t* c, pid_t pid) {
    const xcb_atom_t pidAtom = InternAtom(c, "_NET_WM_PID");
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    TXcbReply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr));
    if (!tree)
        return {};
    std::vector<std::pair<int, xcb_window_t>> found;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
        TXcbReply<xcb_get_property_reply_t> prop(xcb_get_property_reply(
            c, xcb_get_property(c, 0, children[i], pidAtom, XCB_ATOM_CARDINAL, 0, 1), nullptr));
        const bool ours = prop && xcb_get_property_value_length(prop.get()) == 4 &&
                          *static_cast<std::uint32_t*>(xcb_get_property_value(prop.get())) ==
                              static_cast<std::uint32_t>(pid);
        TXcbReply<xcb_get_window_attributes_reply_t> attrs(
            xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, children[i]), nullptr));
        TXcbReply<xcb_get_geometry_reply_t> geometry(
            xcb_get_geometry_reply(c, xcb_get_geometry(c, children[i]), nullptr));
        if (ours && attrs && attrs->map_state == XCB_MAP_STATE_VIEWABLE)
            found.emplace_back(geometry ? geometry->width * geometry->height : 0, children[i]);
    }
    std::sort(found.begin(), found.end(), [](auto& a, auto& b) { return a.first > b.first; });
    std::vector<xcb_window_t> out;
    for (auto& f : found)
        out.push_back(f.second);
    return out;
}

// The desktop's close of `window` (WM_DELETE_WINDOW), as a window manager sends it.
void AskToClose(xcb_connection_t* c, xcb_window_t window) {
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = InternAtom(c, "WM_PROTOCOLS");
    event.data.data32[0] = InternAtom(c, "WM_DELETE_WINDOW");
    event.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(c, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
    xcb_flush(c);
}

using TRun = test::TProgramRun;
using test::ProcessesUnder;
using test::RunProgram;
using test::WaitExit;

class KwoProgram : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        char tmpl[] = "/tmp/kwo-e2e-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        Root = tmpl;
        // The bus starts KWO with its own environment, so everything KWO reads from it is set first.
        fs::create_directories(Root + "/run");
        ::chmod((Root + "/run").c_str(), 0700);
        fs::create_directories(Root + "/data/dbus-1/services");
        ::setenv("XDG_RUNTIME_DIR", (Root + "/run").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (Root + "/data").c_str(), 1);
        ::setenv("KWO_REGISTRY_DIR", (Root + "/reg").c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        Bus = new test::PrivateBus;
        // A POS program that sends calls without waiting for each answer.
        static int argc = 1;
        static char name[] = "kwo_test";
        static char* argv[] = {name, nullptr};
        Application = new QCoreApplication(argc, argv);
    }
    static void TearDownTestSuite() {
        delete Application;
        delete Bus;
        fs::remove_all(Root);
    }

    // Merchant data of a million characters (under the argument limit), sent on `pos`, so that each
    // GetInitData answers with all of it; then two callers ask a thousand times a second each,
    // reading their answers as they come, until they have sent 6,000 calls; `flood` holds them.
    // What each flooding caller has out at most. A flood that never waits outruns a program that a
    // busy machine slows, and then a third caller's call waits behind calls the bus has not handed
    // on yet, however soon the program answers what it reads: that is the machine, not the program.
    static constexpr int kFloodInFlight = 200;

    static void FloodWithLargeAnswers(QDBusConnection& pos, std::unique_ptr<test::TBusFlood>& flood) {
        QDBusMessage data =
            QDBusMessage::createMethodCall("com.vorna.KWO", "/KWO", "com.vorna.KWO.IcoKWO", "SeInitData");
        data.setArguments({QStringLiteral("{\"USER_ID\":\"%1\",\"COMPNO\":\"1234567890\"}")
                               .arg(QString(1000000, QLatin1Char('x'))),
                           0, 0});
        QDBusPendingCall merchant = pos.asyncCall(data, 60000);
        ASSERT_TRUE(QTest::qWaitFor([&] { return merchant.isFinished(); }, 61000));
        ASSERT_EQ(merchant.reply().arguments().value(0).toInt(), 0);
        flood = std::make_unique<test::TBusFlood>(
            Bus->BusAddress(), test::TBusFlood::TTarget{"com.vorna.KWO", "/KWO", "com.vorna.KWO.IcoKWO"},
            std::vector<test::TBusFlood::TCall>{{"GetInitData", {std::string()}},
                                                {"GetMenuList", {std::string()}},
                                                {"GetVersion", {}},
                                                {"SetTerminate", {0}}},
            2, 1000, std::chrono::seconds(300), kFloodInFlight);
        ASSERT_TRUE(QTest::qWaitFor([&] { return flood->Sent() >= 6000; }, 120000)) << flood->Sent();
    }

    void SetUp() override {
        ASSERT_TRUE(Bus->Ok());
        Dir = Root + "/t" + std::to_string(++Count);
        App = Dir + "/KWO/";
        fs::create_directories(App + "DATA");
        fs::create_directories(App + "MODULES");
        fs::copy_file(KWO_BINARY_DIR "/stage/KWO/KWO", App + "KWO");
        ASSERT_TRUE(PackBytesToFile(kPluginMenu, App + "DATA/menuList.cfg", PackingKey()));
        for (int id : {1005, 1013, 1014})
            fs::copy_file(kTools + "kwo-plugin-standin", App + "MODULES/A" + std::to_string(id) + ".plu");
        // The updater stand-in: notes each call, answers the check with the code in update.answer.
        std::ofstream(Dir + "/update")
            << "#!/bin/sh\n"
               "echo \"$*\" >> \"$(dirname \"$0\")/update.calls\"\n"
               "if [ \"$2\" = 1 ] && [ -f \"$(dirname \"$0\")/update.answer\" ]; then\n"
               "  exit $(cat \"$(dirname \"$0\")/update.answer\")\n"
               "fi\n"
               "exit 0\n";
        fs::permissions(Dir + "/update", fs::perms::owner_all);
    }

    void TearDown() override {
        // Whatever still runs from this test's tree (KWO copies, plug-ins, the updater stand-in)
        // was started by this test, and ends with it.
        EXPECT_TRUE(test::EndProcessesUnder(Dir));
        for (int pid : Started)
            ::waitpid(pid, nullptr, 0);
    }

    pid_t Start(const std::vector<std::string>& args) {
        std::vector<std::string> argv = {App + "KWO"};
        argv.insert(argv.end(), args.begin(), args.end());
        std::vector<char*> raw;
        for (auto& a : argv)
            raw.push_back(a.data());
        raw.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        std::string log = Dir + "/kwo-" + std::to_string(Started.size()) + ".log";
        posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        pid_t pid = 0;
        EXPECT_EQ(::posix_spawn(&pid, raw[0], &actions, nullptr, raw.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        Started.push_back(pid);
        return pid;
    }
    static TRun Call(std::vector<std::string> args) {
        args.insert(args.begin(), {kTools + "kwo-automation", "--no-start"});
        return RunProgram(args);
    }
    static bool WaitReady(int ms = 60000) {
        auto start = Clock::now();
        while (MillisSince(start) < ms) {
            if (Call({"GetVersion"}).code == 0)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }
    static bool WaitGone(int ms = 10000) {
        auto start = Clock::now();
        while (MillisSince(start) < ms) {
            if (Call({"GetVersion"}).code != 0)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }
    std::vector<std::string> PluginArgs(int id, int ms = 5000) {
        std::string path = App + "MODULES/A" + std::to_string(id) + ".plu.args";
        auto start = Clock::now();
        while (::access(path.c_str(), F_OK) != 0 && MillisSince(start) < ms)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return Lines(ReadAll(path));
    }
    std::vector<std::string> UpdateCalls() { return Lines(ReadAll(Dir + "/update.calls")); }
    // The updater stand-in runs in its own process and may not have written its line yet when the
    // program that started it is ready (or gone): wait for `count` lines, up to a deadline.
    std::vector<std::string> WaitUpdateCalls(std::size_t count, int ms = 10000) {
        auto start = Clock::now();
        std::vector<std::string> calls = UpdateCalls();
        while (calls.size() < count && MillisSince(start) < ms) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            calls = UpdateCalls();
        }
        return calls;
    }
    void SetUpdateAnswer(int code) { std::ofstream(Dir + "/update.answer") << code << "\n"; }

    static inline std::string Root;
    static inline test::PrivateBus* Bus = nullptr;
    static inline QCoreApplication* Application = nullptr;
    static inline int Count = 0;
    std::string Dir, App;
    std::vector<pid_t> Started;
};

TEST_F(KwoProgram, ServesAPosProgramAndEndsWithItsPluginsOnForcedClose) {
    pid_t first = Start({"noupdate"});
    ASSERT_TRUE(WaitReady());

    // A second start ends at once and leaves the first one alone.
    auto t = Clock::now();
    EXPECT_EQ(WaitExit(Start({"noupdate"}), 30000), 0);
    EXPECT_LT(MillisSince(t), 20000);
    EXPECT_EQ(::kill(first, 0), 0);

    EXPECT_EQ(Call({"GetVersion"}).out, "2.0.0\n");
    EXPECT_EQ(Call({"RunMenu", "1005"}).out, "-2147479549 ERR_NOT_INIT\n");
    EXPECT_EQ(Call({"GetInitData", "kept"}).out, "-2147479549 ERR_NOT_INIT\nkept\n");
    EXPECT_EQ(Call({"SeInitData", ""}).out, "-2147479551 ERR_JSON_DATA\n");

    TRun list = Call({"GetMenuList"});
    std::vector<std::string> lines = Lines(list.out);
    ASSERT_EQ(lines.size(), 2u) << list.out;
    EXPECT_EQ(lines[0], "0 OK");
    EXPECT_EQ(TJSONObject(lines[1]), TJSONObject(kPluginMenu));

    EXPECT_EQ(Call({"SeInitData", kMerchant, "1", "2"}).out, "0 OK\n");
    EXPECT_EQ(Call({"GetInitData"}).out, std::string("0 OK\n") + kMerchant + "\n");
    EXPECT_EQ(Call({"RunMenu", "1005"}).out, "0 OK\n");

    // Exactly six values: menu id, launch token, our program's name and the three handles.
    std::vector<std::string> args = PluginArgs(1005);
    ASSERT_EQ(args.size(), 6u);
    EXPECT_EQ(args[0], "1005");
    EXPECT_EQ(args[1].size(), 13u);
    EXPECT_EQ(args[2], "KWO");
    EXPECT_EQ(args[3], args[5]);
    EXPECT_NE(args[3], args[4]);
    for (int i : {3, 4})
        EXPECT_GT(std::stoll(args[i]), 0);
    EXPECT_EQ(Call({"RunMenu", "1005"}).out, "-2147479547 ERR_MENU_ALEADY_RUNNING\n");

    // The plug-in posts WM_RUN_MENU_1014 to the handle it was given: menu 1014's plug-in starts.
    ASSERT_EQ(RunProgram({kTools + "kwo-post", args[3], "5031"}).code, 0);
    std::vector<std::string> args1014 = PluginArgs(1014);
    ASSERT_EQ(args1014.size(), 6u);
    EXPECT_EQ(args1014[0], "1014");

    // Another user cannot post at all.
    if (::geteuid() == 0) {
        // The other user runs its own copy of the tool: the build tree may lie in a folder only
        // root may enter (a checkout under /root), and a tool that cannot start proves nothing.
        char shared[] = "/tmp/kwo-post-XXXXXX";
        ASSERT_NE(::mkdtemp(shared), nullptr);
        const std::string post = std::string(shared) + "/kwo-post";
        fs::copy_file(kTools + "kwo-post", post);
        ::chmod(shared, 0755);
        ::chmod(post.c_str(), 0755);
        pid_t child = ::fork();
        if (child == 0) {
            if (::setgid(65534) != 0 || ::setuid(65534) != 0)
                ::_exit(99);
            ::execl(post.c_str(), "kwo-post", args[3].c_str(), "5032", nullptr);
            ::_exit(98);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        fs::remove_all(shared);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_NE(::access((App + "MODULES/A1013.plu.args").c_str(), F_OK), 0);
    }
    EXPECT_EQ(ProcessesUnder(App + "MODULES").size(), 2u);

    // The forced close answers at once, ends the plug-ins and the program half a second later.
    t = Clock::now();
    EXPECT_EQ(Call({"SetForceClose"}).code, 0);
    EXPECT_EQ(WaitExit(first, 30000), 0);
    EXPECT_GE(MillisSince(t), 450);
    // A killed plug-in still takes its moment to be torn down on a busy machine.
    t = Clock::now();
    while (!ProcessesUnder(App + "MODULES").empty() && MillisSince(t) < 10000)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(ProcessesUnder(App + "MODULES").empty());
}

TEST_F(KwoProgram, StartClearsLeftoversOfKilledRunsAndStaysAloneWhateverStandsAtTheLockPath) {
    // What saves killed part-way left: temporary files of a process that is gone, and the fixed
    // temporary name of the memo book's earlier saves.
    pid_t gone = ::fork();
    if (gone == 0)
        ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    const std::string leftovers[] = {App + "DATA/.~kwo" + std::to_string(gone) + "-0.tmp",
                                     App + ".~kwo" + std::to_string(gone) + "-4.tmp",
                                     App + "DATA/memoData.db.tmp"};
    for (const auto& path : leftovers)
        std::ofstream(path) << "half a file";
    // The socket of a window whose run was killed.
    const std::string staleSocket = Root + "/run/kwo/wnd-12345";
    fs::create_directories(Root + "/run/kwo");
    ::chmod((Root + "/run/kwo").c_str(), 0700);
    {
        int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        staleSocket.copy(addr.sun_path, sizeof(addr.sun_path) - 1);
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0);
        ::close(fd);
    }

    pid_t first = Start({"noupdate"});
    ASSERT_TRUE(WaitReady());
    for (const auto& path : leftovers)
        EXPECT_FALSE(fs::exists(path)) << path;
    EXPECT_FALSE(fs::exists(staleSocket));

    // The lock file replaced by a link, or removed, while the first run holds it: a second start
    // still ends at once and leaves the first one alone.
    std::string lock;
    for (const auto& e : fs::directory_iterator(Root + "/run"))
        if (e.path().extension() == ".lock")
            lock = e.path().string();
    ASSERT_FALSE(lock.empty());
    const std::string elsewhere = Dir + "/elsewhere";
    std::ofstream(elsewhere) << "not a lock";
    for (bool link : {true, false}) {
        SCOPED_TRACE(link ? "link" : "removed");
        fs::remove(lock);
        if (link)
            fs::create_symlink(elsewhere, lock);
        auto t = Clock::now();
        EXPECT_EQ(WaitExit(Start({"noupdate"}), 30000), 0);
        EXPECT_LT(MillisSince(t), 20000);
        EXPECT_EQ(::kill(first, 0), 0);
    }
    EXPECT_EQ(ReadAll(elsewhere), "not a lock");
    EXPECT_EQ(Call({"SetForceClose"}).code, 0);
    EXPECT_EQ(WaitExit(first, 30000), 0);
}

TEST_F(KwoProgram, RestartIsNotBlockedByAPluginThatOutlivedTheProgram) {
    pid_t first = Start({"noupdate"});
    ASSERT_TRUE(WaitReady());
    ASSERT_EQ(Call({"SeInitData", kMerchant}).out, "0 OK\n");
    ASSERT_EQ(Call({"RunMenu", "1005"}).out, "0 OK\n");
    ASSERT_EQ(PluginArgs(1005).size(), 6u);

    ::kill(first, SIGKILL);
    ASSERT_EQ(WaitExit(first, 30000), 128 + SIGKILL);
    ASSERT_TRUE(WaitGone());
    ASSERT_EQ(ProcessesUnder(App + "MODULES").size(), 1u); // the plug-in lives on

    pid_t again = Start({"noupdate"});
    EXPECT_TRUE(WaitReady());
    EXPECT_EQ(::kill(again, 0), 0);
    EXPECT_EQ(Call({"SetForceClose"}).code, 0);
    EXPECT_EQ(WaitExit(again, 30000), 0);
}

TEST_F(KwoProgram, UpdateCheckRunsUnlessTheFirstArgumentIsNoupdate) {
    // Files pending: the updater is started in update mode for KWO.EXE and the program carries on.
    SetUpdateAnswer(100);
    pid_t pid = Start({});
    ASSERT_TRUE(WaitReady());
    EXPECT_EQ(WaitUpdateCalls(2), (std::vector<std::string>{" 1 1", " 0 1 KWO.EXE"}));
    EXPECT_EQ(Call({"SetForceClose"}).code, 0);
    EXPECT_EQ(WaitExit(pid, 30000), 0);

    // "noupdate" skips the check; only the first argument counts, and only spelled so.
    pid = Start({"noupdate"});
    ASSERT_TRUE(WaitReady());
    EXPECT_EQ(UpdateCalls().size(), 2u);
    Call({"SetForceClose"});
    EXPECT_EQ(WaitExit(pid, 30000), 0);

    SetUpdateAnswer(0);
    for (const char* arg : {"NOUPDATE", "x"}) {
        std::vector<std::string> args = {arg};
        if (std::string(arg) == "x")
            args.push_back("noupdate");
        pid = Start(args);
        ASSERT_TRUE(WaitReady());
        Call({"SetForceClose"});
        EXPECT_EQ(WaitExit(pid, 30000), 0);
    }
    EXPECT_EQ(WaitUpdateCalls(4).size(), 4u); // a check each, nothing pending

    // "reg": no window and no automation object; the check still runs and the run ends by itself.
    SetUpdateAnswer(100);
    pid = Start({"reg"});
    EXPECT_EQ(WaitExit(pid, 60000), 0);
    // The update-mode run is started by the program and may write after the program ended.
    std::vector<std::string> calls = WaitUpdateCalls(6);
    ASSERT_EQ(calls.size(), 6u);
    EXPECT_EQ(calls[4], " 1 1");
    EXPECT_EQ(calls[5], " 0 1"); // an empty module name is no argument
    EXPECT_NE(Call({"GetVersion"}).code, 0);
    EXPECT_TRUE(fs::exists(App + "CACHE"));
    EXPECT_FALSE(fs::exists(App + "SKINS"));
}

TEST_F(KwoProgram, AStartOverAMenuFileWithWronglyTypedEntriesSaysSoAndRunsOn) {
    const std::string menu = App + "DATA/menuList.cfg";
    ASSERT_TRUE(PackBytesToFile(
        Utf8ToCp949(R"({"menulist":[{"menuID":1001,"x":"far","y":null,"img":5,"issub":"x","isplug":"z"},)"
                    R"("notanobject",{"menuID":"1002"}]})"),
        menu, PackingKey()));
    const pid_t pid = Start({"noupdate"});
    // The message waits for the user; the program is alive behind it and has said why.
    const std::string log = Dir + "/kwo-0.log";
    auto start = Clock::now();
    int ended = -1;
    while (ReadAll(log).find("menu file") == std::string::npos && MillisSince(start) < 60000 && ended == -1)
        ended = WaitExit(pid, 50);
    EXPECT_NE(ReadAll(log).find("menu file " + menu + ": menulist[0].x is not an integer"), std::string::npos)
        << ReadAll(log);
    if (ended == -1)
        ended = WaitExit(pid, 1000);
    EXPECT_EQ(ended, -1) << "KWO ended";
}

TEST_F(KwoProgram, CallBurstsWhileTheProgramIsStoppedLeaveEveryCallerServed) {
    pid_t kwo = Start({"noupdate"});
    ASSERT_TRUE(WaitReady());
    // Bursts from callers not seen before, sent while the whole program stands still: calls just
    // short of what it holds, and calls of a million Hangul characters each, some 48 MB.
    const QString filler = QString(1 << 20, QLatin1Char('x'));
    const QString hangul = QString(1000000, QChar(0xAC00));
    const std::vector<std::pair<int, QString>> bursts = {
        {32, QStringLiteral("{\"A\":\"%1\"}").arg(filler.left((1 << 20) - 2000))},
        {16, QStringLiteral("{\"A\":\"%1\"}").arg(hangul)},
    };
    int round = 0;
    for (const auto& [calls, text] : bursts) {
        const QString connectionName = QStringLiteral("burst-%1").arg(++round);
        QDBusConnection pos =
            QDBusConnection::connectToBus(QString::fromStdString(Bus->BusAddress()), connectionName);
        ASSERT_TRUE(pos.isConnected());
        ASSERT_EQ(::kill(kwo, SIGSTOP), 0);
        std::vector<QDBusPendingCall> pending;
        for (int i = 0; i < calls; ++i) {
            QDBusMessage msg =
                QDBusMessage::createMethodCall("com.vorna.KWO", "/KWO", "com.vorna.KWO.IcoKWO", "SeInitData");
            msg.setArguments({text, 0, 0});
            pending.push_back(pos.asyncCall(msg, 120000));
        }
        QTest::qWait(2000);
        ASSERT_EQ(::kill(kwo, SIGCONT), 0);

        // Each call is answered or refused as too many, none is left without an answer...
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return std::all_of(pending.begin(), pending.end(), [](auto& p) { return p.isFinished(); });
            },
            150000))
            << round;
        int answered = 0;
        for (QDBusPendingCall& p : pending) {
            const QDBusMessage reply = p.reply();
            if (reply.type() == QDBusMessage::ReplyMessage && reply.arguments().value(0).toInt() == 0)
                ++answered;
            else
                EXPECT_EQ(reply.errorName().toStdString(), "org.freedesktop.DBus.Error.LimitsExceeded")
                    << round;
        }
        EXPECT_GE(answered, 1) << round;
        // ... and the program goes on reading its bus: callers old and new are answered at once.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(Call({"GetVersion"}).out, "2.0.0\n") << round;
        QDBusMessage version =
            QDBusMessage::createMethodCall("com.vorna.KWO", "/KWO", "com.vorna.KWO.IcoKWO", "GetVersion");
        QDBusPendingCall again = pos.asyncCall(version, 10000);
        ASSERT_TRUE(QTest::qWaitFor([&] { return again.isFinished(); }, 11000));
        EXPECT_EQ(again.reply().arguments().value(0).toString(), "2.0.0") << round;
        pending.clear();
        QDBusConnection::disconnectFromBus(connectionName);
    }
    EXPECT_EQ(Call({"SetForceClose"}).code, 0);
    EXPECT_EQ(WaitExit(kwo, 10000), 0);
}

TEST_F(KwoProgram, AFloodOfLargeAnswersLeavesOtherCallersAnsweredAndTheProgramEndsAtOnce) {
    pid_t kwo = Start({"noupdate"});
    ASSERT_TRUE(WaitReady());
    QDBusConnection pos = QDBusConnection::connectToBus(QString::fromStdString(Bus->BusAddress()), "third");
    auto call = [&](const QString& method, const QVariantList& args) {
        QDBusMessage msg =
            QDBusMessage::createMethodCall("com.vorna.KWO", "/KWO", "com.vorna.KWO.IcoKWO", method);
        msg.setArguments(args);
        QDBusPendingCall pending = pos.asyncCall(msg, 60000);
        EXPECT_TRUE(QTest::qWaitFor([&] { return pending.isFinished(); }, 61000)) << method.toStdString();
        return pending.reply();
    };
    std::unique_ptr<test::TBusFlood> flooding;
    ASSERT_NO_FATAL_FAILURE(FloodWithLargeAnswers(pos, flooding));
    test::TBusFlood& flood = *flooding;

    // A third caller is answered at once meanwhile, each time.
    for (int i = 0; i < 10; ++i) {
        const auto t = Clock::now();
        const QDBusMessage version = call("GetVersion", {});
        EXPECT_EQ(version.arguments().value(0).toString().toStdString(), "2.0.0")
            << version.errorName().toStdString() << i;
        EXPECT_LT(MillisSince(t), 2000) << i;
    }
    EXPECT_GT(flood.Answered(), 0);
    EXPECT_EQ(flood.Sending(), 2);

    // Told to close, the program ends half a second later, whatever is queued or still arriving.
    const auto t = Clock::now();
    EXPECT_EQ(call("SetForceClose", {}).type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(WaitExit(kwo, 3000), 0);
    EXPECT_LT(MillisSince(t), 3000);
    flood.Stop();
    QDBusConnection::disconnectFromBus("third");
}

TEST_F(KwoProgram, ClosedWithYesDuringAFloodTheProgramEndsAtOnce) {
    test::PrivateXServer x;
    ASSERT_TRUE(x.Ok());
    test::FocusingWindowManager manager(x.DisplayName());
    ASSERT_TRUE(manager.Ok());
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    pid_t kwo = Start({"noupdate"});
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ASSERT_TRUE(WaitReady());
    const TXcbConnection connection = ConnectXcb(x.DisplayName());
    ASSERT_TRUE(connection);
    xcb_connection_t* c = connection.get();
    std::vector<xcb_window_t> shown;
    ASSERT_TRUE(QTest::qWaitFor([&] { return !(shown = ShownWindowsOf(c, kwo)).empty(); }, 60000));
    const xcb_window_t main = shown.front();

    QDBusConnection pos = QDBusConnection::connectToBus(QString::fromStdString(Bus->BusAddress()), "closing");
    std::unique_ptr<test::TBusFlood> flooding;
    ASSERT_NO_FATAL_FAILURE(FloodWithLargeAnswers(pos, flooding));
    test::TBusFlood& flood = *flooding;

    // The desktop's close asks the question; 예 ends the program at once, whatever is queued.
    AskToClose(c, main);
    std::vector<xcb_window_t> question;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            question.clear();
            for (xcb_window_t w : ShownWindowsOf(c, kwo))
                if (w != main)
                    question.push_back(w);
            return !question.empty();
        },
        60000));
    // 예 has the keyboard once the question does; Return is pressed as a user's keyboard presses it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return x.InputFocus() == question.front(); }, 60000));
    test::FakeKeyboard keyboard(x.DisplayName());
    ASSERT_TRUE(keyboard.Ok());
    const auto t = Clock::now();
    keyboard.Chord({"Return"});
    EXPECT_EQ(WaitExit(kwo, 3000), 0);
    EXPECT_LT(MillisSince(t), 3000);
    flood.Stop();
    QDBusConnection::disconnectFromBus("closing");
}

TEST_F(KwoProgram, BusStartsTheRegisteredProgramWhichEndsWithItsLastCaller) {
    std::string service = Root + "/data/dbus-1/services/com.vorna.KWO.service";
    ASSERT_EQ(RunProgram({App + "KWO", "-RegServer"}).code, 0);
    EXPECT_NE(ReadAll(service).find("Exec=\"" + App + "KWO\" -Embedding"), std::string::npos);

    // The call starts KWO; when the caller has gone, so does KWO.
    TRun version = RunProgram({kTools + "kwo-automation", "GetVersion"}, 60000);
    EXPECT_EQ(version.out, "2.0.0\n");
    EXPECT_TRUE(WaitGone(60000));
    // The bus name goes before the process has quite ended; give it a moment under load.
    auto start = Clock::now();
    while (!ProcessesUnder(Dir).empty() && MillisSince(start) < 10000)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(ProcessesUnder(Dir).empty());

    ASSERT_EQ(RunProgram({App + "KWO", "/unregserver"}).code, 0);
    EXPECT_FALSE(fs::exists(service));
}

// The service file is the bus's, not the running program's: (un)registering works beside a run and
// leaves it running.
TEST_F(KwoProgram, RegisteringAndUnregisteringWorkWhileKwoRuns) {
    const std::string service = Root + "/data/dbus-1/services/com.vorna.KWO.service";
    pid_t running = Start({"noupdate"});
    ASSERT_TRUE(WaitReady());

    fs::remove(service);
    ASSERT_EQ(RunProgram({App + "KWO", "-regserver"}).code, 0);
    EXPECT_NE(ReadAll(service).find("Exec=\"" + App + "KWO\" -Embedding"), std::string::npos);

    ASSERT_EQ(RunProgram({App + "KWO", "/UnRegServer"}).code, 0);
    EXPECT_FALSE(fs::exists(service));

    EXPECT_EQ(::kill(running, 0), 0);
    EXPECT_EQ(Call({"GetVersion"}).out, "2.0.0\n");
    EXPECT_EQ(Call({"SetForceClose"}).code, 0);
    EXPECT_EQ(WaitExit(running, 10000), 0);
}

} // namespace
} // namespace kwo
