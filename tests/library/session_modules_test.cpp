// Plug-in processes and the updater start: the stand-in plug-in records what it was started with,
// packages are unpacked first, ended plug-ins leave no zombie, other users' processes and another
// installation's plug-ins are never touched, and the updater runs from the folder above with the
// arguments of its two modes.
#include "library/Session.Modules.h"

#include "library/Lib.lzo.h"
#include "library/Lib.lzoUtils.h"
#include "library/Session.h"
#include "platform/Processes.h"
#include "tests/support/SessionFixture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using kwo::gSession;
using kwo::test::ScopedSession;

namespace {

const std::string kStandIn = std::string(KWO_BINARY_DIR) + "/tools/kwo-plugin-standin";

std::vector<std::string> ReadLines(const std::string& path) {
    std::ifstream f(path);
    std::vector<std::string> lines;
    for (std::string l; std::getline(f, l);)
        lines.push_back(l);
    return lines;
}

bool WaitFor(const std::function<bool()>& done) {
    for (int i = 0; i < 2000; ++i) {
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
}

std::string SelfExeName() {
    return fs::read_symlink("/proc/self/exe").filename().string();
}

class ModulesTest : public ::testing::Test {
protected:
    void TearDown() override {
        // Whatever a failed test left running is ended here.
        for (int id : {1005, 87105, 87106})
            kwo::KillModuleProcesses(id);
    }
    ScopedSession S;
};

TEST_F(ModulesTest, PluginGetsExactlyTheSixValuesAndARecomputableToken) {
    fs::copy_file(kStandIn, gSession.ModulesDir + "A87105.plu");
    const int pid = kwo::LaunchModule(87105, 11, 22, 33);
    ASSERT_GT(pid, 0);
    const std::string record = gSession.ModulesDir + "A87105.plu.args";
    ASSERT_TRUE(WaitFor([&] { return fs::exists(record); }));
    auto args = ReadLines(record);
    ASSERT_EQ(args.size(), 6u);
    EXPECT_EQ(args[0], "87105"); // the menu id where the program name would be
    EXPECT_EQ(args[2], SelfExeName());
    EXPECT_EQ(args[3], "11");
    EXPECT_EQ(args[4], "22");
    EXPECT_EQ(args[5], "33");

    const std::string& token = args[1];
    ASSERT_EQ(token.size(), 13u);
    const std::string alphabet = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789./";
    EXPECT_NE(alphabet.find(token[0]), std::string::npos);
    EXPECT_NE(alphabet.find(token[1]), std::string::npos);
    // A plug-in that knows its parent's process id recomputes the token from its first two characters.
    EXPECT_EQ(kwo::LaunchToken(token.substr(0, 2), static_cast<int>(::getpid())), token);
    EXPECT_NE(kwo::LaunchToken(token.substr(0, 2), static_cast<int>(::getpid()) + 1), token);

    EXPECT_EQ(kwo::KillModuleProcesses(87105), 1);
    EXPECT_TRUE(WaitFor([&] { return !fs::exists("/proc/" + std::to_string(pid)); })) << "zombie left behind";
}

TEST_F(ModulesTest, SecondLaunchIsRefusedWhileItRunsAndKillEndsIt) {
    fs::copy_file(kStandIn, gSession.ModulesDir + "A87105.plu");
    kwo::TProcessList list;
    list.AddProcess(4242424, 87105); // a record whose process is long gone
    ASSERT_EQ(kwo::FindRunningModule(list, 87105), 0);
    EXPECT_EQ(list.Count(), 0);

    const int pid = kwo::LaunchModule(87105, 1, 2, 1);
    ASSERT_GT(pid, 0);
    list.AddProcess(pid, 87105);
    list.AddProcess(777, 2000); // another menu's record stays
    ASSERT_TRUE(WaitFor([&] { return kwo::ProcessExeName(pid) == "A87105.plu"; }));
    // What the menu does before a start: a running plug-in is found, so no second one starts.
    EXPECT_EQ(kwo::FindRunningModule(list, 87105), pid);
    EXPECT_EQ(list.Count(), 2);

    EXPECT_EQ(kwo::KillModuleProcesses(87105), 1);
    EXPECT_TRUE(WaitFor([&] { return !fs::exists("/proc/" + std::to_string(pid)); }));
    // Ended and collected: the record is dropped and a new start is allowed.
    EXPECT_EQ(kwo::FindRunningModule(list, 87105), 0);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Items(0).MenuId, 2000);
}

TEST_F(ModulesTest, PluginThatEndsByItselfDoesNotLookAlive) {
    fs::copy_file(kStandIn, gSession.ModulesDir + "A87105.plu");
    ::setenv("KWO_PLUGIN_LIFETIME_MS", "1", 1);
    const int pid = kwo::LaunchModule(87105, 1, 2, 1);
    ::unsetenv("KWO_PLUGIN_LIFETIME_MS");
    ASSERT_GT(pid, 0);
    kwo::TProcessList list;
    list.AddProcess(pid, 87105);
    EXPECT_TRUE(WaitFor([&] { return kwo::FindRunningModule(list, 87105) == 0; }));
    EXPECT_TRUE(WaitFor([&] { return !fs::exists("/proc/" + std::to_string(pid)); }));
}

TEST_F(ModulesTest, PackageIsUnpackedFirstThenUsedDirectly) {
    ASSERT_TRUE(kwo::PackFileToFile(kStandIn, gSession.ModulesDir + "A87106.epu", kwo::PackingKey()));
    ASSERT_FALSE(fs::exists(gSession.ModulesDir + "A87106.plu"));
    int pid = kwo::LaunchModule(87106, 1, 2, 1);
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(fs::exists(gSession.ModulesDir + "A87106.plu"));
    ASSERT_TRUE(WaitFor([&] { return fs::exists(gSession.ModulesDir + "A87106.plu.args"); }));
    EXPECT_EQ(ReadLines(gSession.ModulesDir + "A87106.plu.args")[0], "87106");
    kwo::KillModuleProcesses(87106);

    // The second launch starts the program already there: the package is not read again.
    fs::remove(gSession.ModulesDir + "A87106.epu");
    fs::remove(gSession.ModulesDir + "A87106.plu.args");
    pid = kwo::LaunchModule(87106, 1, 2, 1);
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(WaitFor([&] { return fs::exists(gSession.ModulesDir + "A87106.plu.args"); }));
    kwo::KillModuleProcesses(87106);
}

TEST_F(ModulesTest, MissingOrDamagedPackagesStartNothing) {
    EXPECT_EQ(kwo::LaunchModule(87105, 1, 2, 1), 0); // neither program nor package

    // A package whose digest does not match its content is refused.
    const std::string epu = gSession.ModulesDir + "A87105.epu";
    ASSERT_TRUE(kwo::PackFileToFile(kStandIn, epu, kwo::PackingKey()));
    {
        std::fstream f(epu, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(292);
        f.put('0' == f.peek() ? '1' : '0');
    }
    EXPECT_EQ(kwo::LaunchModule(87105, 1, 2, 1), 0);
    EXPECT_FALSE(fs::exists(gSession.ModulesDir + "A87105.plu"));

    // A cut-off package: raised to the caller as the format's error, or refused; never started.
    ASSERT_TRUE(kwo::PackFileToFile(kStandIn, epu, kwo::PackingKey()));
    fs::resize_file(epu, 1024 + 100);
    int pid = -1;
    try {
        pid = kwo::LaunchModule(87105, 1, 2, 1);
    } catch (const kwo::ELZOError&) {
        pid = 0;
    }
    EXPECT_EQ(pid, 0);
    EXPECT_FALSE(fs::exists(gSession.ModulesDir + "A87105.plu"));
}

TEST_F(ModulesTest, KillMatchesFileNamesWithoutCase) {
    const std::string odd = gSession.ModulesDir + "a87105.PLU";
    fs::copy_file(kStandIn, odd);
    const int pid = kwo::SpawnProcess(odd, {"x"}, true);
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(WaitFor([&] { return kwo::ProcessExeName(pid) == "a87105.PLU"; }));
    EXPECT_EQ(kwo::KillModuleProcesses(87105), 1);
    EXPECT_TRUE(WaitFor([&] { return !fs::exists("/proc/" + std::to_string(pid)); }));
}

// A second installation beside ours (another copy of the program, another test) runs the plug-in of
// the same menu from its own folder: ending and checking ours leaves it running.
TEST_F(ModulesTest, AnotherInstallationsPluginOfTheSameMenuIsLeftRunning) {
    kwo::test::TempFolder other;
    const std::string theirs = other.File("A1005.plu");
    fs::copy_file(kStandIn, theirs);
    const int theirPid = kwo::SpawnProcess(theirs, {"1005"}, false);
    ASSERT_GT(theirPid, 0);
    // Ended and collected before their folder goes, however the test ends.
    const std::unique_ptr<const int, void (*)(const int*)> endTheirs(&theirPid, [](const int* pid) {
        ::kill(*pid, SIGKILL);
        kwo::WaitProcess(*pid);
    });
    fs::copy_file(kStandIn, gSession.ModulesDir + "A1005.plu");
    const int ourPid = kwo::LaunchModule(1005, 1, 2, 1);
    ASSERT_GT(ourPid, 0);
    ASSERT_TRUE(WaitFor([&] {
        return kwo::ProcessExeName(ourPid) == "A1005.plu" && kwo::ProcessExeName(theirPid) == "A1005.plu";
    }));

    // A record whose process id now names their plug-in is no plug-in of ours.
    kwo::TProcessList list;
    list.AddProcess(theirPid, 1005);
    EXPECT_EQ(kwo::FindRunningModule(list, 1005), 0);
    EXPECT_EQ(list.Count(), 0);
    list.AddProcess(ourPid, 1005);
    EXPECT_EQ(kwo::FindRunningModule(list, 1005), ourPid);

    EXPECT_EQ(kwo::KillModuleProcesses(1005), 1);
    EXPECT_TRUE(WaitFor([&] { return !fs::exists("/proc/" + std::to_string(ourPid)); }));
    EXPECT_FALSE(kwo::ProcessIsEnding(theirPid));
    EXPECT_EQ(kwo::ProcessExeName(theirPid), "A1005.plu");
}

// The process table as the seam shows it: ours and another user's, both named A87105.plu.
class FakeProcesses final : public kwo::IProcessSystem {
public:
    FakeProcesses() { kwo::SetProcessSystem(this); }
    ~FakeProcesses() override { kwo::SetProcessSystem(nullptr); }
    std::map<int, kwo::ProcessInfo> table;
    std::vector<int> terminated;
    bool unreadable = false;

    std::optional<std::vector<kwo::ProcessInfo>> ListProcesses() override {
        if (unreadable)
            return std::nullopt;
        std::vector<kwo::ProcessInfo> out;
        for (auto& [pid, p] : table)
            out.push_back(p);
        return out;
    }
    std::optional<kwo::ProcessInfo> QueryProcess(int pid) override {
        auto it = table.find(pid);
        return it == table.end() ? std::nullopt : std::optional(it->second);
    }
    bool Terminate(int pid) override {
        terminated.push_back(pid);
        table.erase(pid);
        return true;
    }
    bool IsRunning(int pid) override { return table.count(pid) != 0; }
    unsigned CurrentUid() override { return 500; }
};

TEST(KillModuleProcesses, OnlyOurUsersPluginsFromOurFolderAreEnded) {
    ScopedSession s;
    FakeProcesses fake;
    const std::string ours = fs::canonical(gSession.ModulesDir).string() + "/";
    fake.table[100] = {100, "A87105.plu", 500, 500, ours + "A87105.plu"};
    fake.table[101] = {101, "A87105.plu", 501, 501, ours + "A87105.plu"};
    fake.table[102] = {102, "A87106.plu", 500, 500, ours + "A87106.plu"};
    fake.table[103] = {103, "A87105.PLU", 500, 500, ours + "A87105.PLU"};
    fake.table[104] = {104, "A87105.plu", 500, 500, "/opt/other/KWO/MODULES/A87105.plu"};
    fake.table[105] = {105, "A87105.plu", 500, 500, ours + "sub/A87105.plu"};
    fake.table[106] = {106, "A87105.plu", 500, 500, ""}; // a path the system does not show
    EXPECT_EQ(kwo::KillModuleProcesses(87105), 1);
    EXPECT_EQ(fake.terminated, (std::vector<int>{100, 103}));
    for (int kept : {101, 104, 105, 106})
        EXPECT_EQ(fake.table.count(kept), 1u) << kept;
    EXPECT_EQ(fake.table.count(101), 1u);
    EXPECT_FALSE(kwo::KillProcess(101));
    EXPECT_EQ(fake.terminated.size(), 2u);

    fake.unreadable = true;
    EXPECT_EQ(kwo::KillModuleProcesses(87105), 0);
}

// An updater that records its arguments and ends with the code in a file beside it.
void WriteUpdater(const std::string& path) {
    std::ofstream f(path);
    f << "#!/bin/sh\n"
         "dir=$(dirname \"$0\")\n"
         "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$dir/update.args.tmp\"\n"
         "mv \"$dir/update.args.tmp\" \"$dir/update.args\"\n"
         "exit $(cat \"$dir/update.code\" 2>/dev/null || echo 0)\n";
    f.close();
    fs::permissions(path, fs::perms::owner_all);
}

TEST(Updater, CheckAndUpdateModesRunTheUpdaterInTheFolderAbove) {
    ScopedSession s(
        {.Conf = "[Resources]\n65027=http://127.0.0.1:9/TULK\n", .MakeFolders = true, .Start = true});
    EXPECT_EQ(kwo::UpdaterPath(), s.Root() + "/update");
    EXPECT_FALSE(kwo::CheckForUpdate()); // no updater: no update, no message
    kwo::StartUpdater("KWO.EXE");

    WriteUpdater(s.Root() + "/update");
    std::ofstream(s.Root() + "/update.code") << "100";
    EXPECT_TRUE(kwo::CheckForUpdate());
    EXPECT_EQ(ReadLines(s.Root() + "/update.args"),
              (std::vector<std::string>{"http://127.0.0.1:9/TULK", "1", "1"}));
    for (const char* code : {"0", "1", "101"}) {
        std::ofstream(s.Root() + "/update.code") << code;
        EXPECT_FALSE(kwo::CheckForUpdate()) << code;
    }

    fs::remove(s.Root() + "/update.args");
    kwo::StartUpdater("KWO.EXE");
    ASSERT_TRUE(WaitFor([&] { return fs::exists(s.Root() + "/update.args"); }));
    EXPECT_EQ(ReadLines(s.Root() + "/update.args"),
              (std::vector<std::string>{"http://127.0.0.1:9/TULK", "0", "1", "KWO.EXE"}));

    fs::remove(s.Root() + "/update.args");
    kwo::StartUpdater("");
    ASSERT_TRUE(WaitFor([&] { return fs::exists(s.Root() + "/update.args"); }));
    EXPECT_EQ(ReadLines(s.Root() + "/update.args"),
              (std::vector<std::string>{"http://127.0.0.1:9/TULK", "0", "1"}));

    fs::remove(s.Root() + "/update.args");
    EXPECT_EQ(kwo::RunProcess(s.Root() + "/update", {"x"}, false), -1); // not waited for
    EXPECT_TRUE(WaitFor([&] { return fs::exists(s.Root() + "/update.args"); }));
    EXPECT_EQ(kwo::RunProcess(s.Root() + "/nothing", {}, true), -1);
}

} // namespace
