// Starting programs from an argument list, the process list, and ending processes: a child keeps
// no descriptor of ours, an ended child leaves no zombie, and another user's process is never
// signalled.
#include "platform/Processes.h"
#include "tests/support/ProgramRun.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const std::string kStandIn = std::string(KWO_BINARY_DIR) + "/tools/kwo-plugin-standin";

std::string ReadFile(const fs::path& p) {
    std::ifstream f(p);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// Waits until `p` exists (the child writes it) or ten seconds pass.
bool WaitForFile(const fs::path& p) {
    for (int i = 0; i < 2000 && !fs::exists(p); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return fs::exists(p);
}

bool ProcEntryGone(int pid) {
    for (int i = 0; i < 2000; ++i) {
        if (!fs::exists("/proc/" + std::to_string(pid)))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

class ProcessesTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* base = std::getenv("KWO_TEST_TMP");
        fs::path parent = base ? fs::path(base) : fs::temp_directory_path();
        fs::create_directories(parent);
        std::string tmpl = (parent / "proc-XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        FDir = tmpl;
    }
    void TearDown() override {
        // A stand-in plug-in a failed test left running would write into the folder as it goes.
        EXPECT_TRUE(kwo::test::EndProcessesUnder(FDir.string()));
        fs::remove_all(FDir);
    }
    fs::path FDir;
};

TEST_F(ProcessesTest, ChildGetsExactArgvIsListedByFileNameAndKilledWithoutZombie) {
    const fs::path plu = FDir / "A1005.plu";
    fs::copy_file(kStandIn, plu);
    const std::vector<std::string> argv = {"1005", "ab12345678901", "KWO", "17", "0", "17"};
    int pid = kwo::SpawnProcess(plu, argv, /*reap=*/true);
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(WaitForFile(FDir / "A1005.plu.args"));
    EXPECT_EQ(ReadFile(FDir / "A1005.plu.args"), "1005\nab12345678901\nKWO\n17\n0\n17\n");

    EXPECT_EQ(kwo::ProcessExeNameOf(pid), "A1005.plu");
    auto list = kwo::ProcessSystem().ListProcesses();
    ASSERT_TRUE(list);
    bool listed = false;
    for (const auto& p : *list)
        listed = listed || (p.Pid == pid && p.ExeName == "A1005.plu" && p.ExePath == fs::canonical(plu) &&
                            p.RealUid == ::getuid());
    EXPECT_TRUE(listed);

    EXPECT_TRUE(kwo::TerminateOwnProcess(pid, 3000));
    EXPECT_FALSE(kwo::ProcessSystem().IsRunning(pid));
    EXPECT_EQ(kwo::ProcessExeNameOf(pid), "");
    // The background waiter collected it: not even a zombie entry remains.
    EXPECT_TRUE(ProcEntryGone(pid));
}

TEST_F(ProcessesTest, ExitCodesAndStartFailures) {
    int pid = kwo::SpawnProcess("/bin/sh", {"sh", "-c", "exit 7"}, false);
    ASSERT_GT(pid, 0);
    EXPECT_EQ(kwo::WaitProcess(pid), 7);
    EXPECT_EQ(kwo::WaitProcess(pid), -1); // already collected

    pid = kwo::SpawnProcess("/bin/sh", {"sh", "-c", "kill -9 $$"}, false);
    ASSERT_GT(pid, 0);
    EXPECT_EQ(kwo::WaitProcess(pid), 128 + 9);

    EXPECT_EQ(kwo::SpawnProcess((FDir / "missing.plu").string(), {"x"}, true), 0);
    fs::path notExec = FDir / "A1.plu";
    std::ofstream(notExec) << "not a program";
    EXPECT_EQ(kwo::SpawnProcess(notExec.string(), {"1"}, true), 0);
}

TEST_F(ProcessesTest, ChildInheritsNoDescriptorOfOurs) {
    // Opened the careless way, without O_CLOEXEC: the child must still not see it.
    int leaky = ::open((FDir / "secret").c_str(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(leaky, 0);
    const fs::path out = FDir / "fds";
    int pid = kwo::SpawnProcess("/bin/sh",
                                {"sh", "-c", "exec >'" + out.string() + "'; exec ls /proc/self/fd"}, false);
    ASSERT_GT(pid, 0);
    EXPECT_EQ(kwo::WaitProcess(pid), 0);
    ::close(leaky);
    std::istringstream fds(ReadFile(out));
    std::vector<int> seen;
    for (int fd; fds >> fd;)
        seen.push_back(fd);
    // 0, 1, 2 and the descriptor ls opens to list the folder.
    for (int fd : seen)
        EXPECT_TRUE(fd <= 3) << "descriptor " << fd << " leaked into the child";
    EXPECT_LE(seen.size(), 4u);
}

TEST_F(ProcessesTest, StandardInputOutputAndEnvironmentAsAsked) {
    // Our own value of a name is replaced, not doubled; others pass through.
    ::setenv("KWO_SPAWN_TEST", "ours", 1);
    ::setenv("KWO_SPAWN_KEPT", "kept", 1);
    int in[2], out[2];
    ASSERT_EQ(::pipe2(in, O_CLOEXEC), 0);
    ASSERT_EQ(::pipe2(out, O_CLOEXEC), 0);
    kwo::TSpawnOptions options;
    options.InputFd = in[0];
    options.OutputFd = out[1];
    options.Environment = {"KWO_SPAWN_TEST=theirs"};
    const int pid = kwo::SpawnProcess(
        "/bin/sh",
        {"sh", "-c",
         "read line; env | grep -c '^KWO_SPAWN_TEST='; echo \"$line $KWO_SPAWN_TEST $KWO_SPAWN_KEPT\""},
        options);
    ::close(in[0]);
    ::close(out[1]);
    ASSERT_GT(pid, 0);
    ASSERT_EQ(::write(in[1], "asked\n", 6), 6);
    ::close(in[1]);
    std::string said;
    char buffer[256];
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;)
        said.append(buffer, static_cast<std::size_t>(n));
    ::close(out[0]);
    EXPECT_EQ(kwo::WaitProcess(pid), 0);
    EXPECT_EQ(said, "1\nasked theirs kept\n");
    ::unsetenv("KWO_SPAWN_TEST");
    ::unsetenv("KWO_SPAWN_KEPT");
}

// The process list read from a table laid out as /proc. A process that has begun to end has let
// go of its program, so the system no longer shows which one it ran: taken for a running program
// of that name, it held back an update while some other copy of the program was exiting.
TEST_F(ProcessesTest, AProcessEndingWithoutItsProgramIsNotListed) {
    constexpr unsigned long kExiting = 0x4;
    struct Row {
        int pid;
        const char* comm;
        char state;
        unsigned long flags;
        const char* exe; // nullptr: the system does not show the program
        bool listed;
    };
    const Row rows[] = {
        {100, "KWO", 'S', 0x400100, "/opt/kwo/KWO", true},
        {101, "KWO", 'R', 0x400100 | kExiting, nullptr, false},       // ending, its program let go
        {102, "KWO", 'S', 0x400100, nullptr, true},                   // living, its program not shown
        {103, "KWO", 'R', 0x400100 | kExiting, "/opt/kwo/KWO", true}, // ending, program still shown
        {104, "KWO", 'Z', 0x400100 | kExiting, nullptr, false},
        {105, "K) W (O", 'D', 0x400100 | kExiting, nullptr, false}, // a name that holds parentheses
        {106, "K) W (O", 'D', 0x400100, nullptr, true},
    };
    const fs::path root = FDir / "proc";
    for (const Row& r : rows) {
        const fs::path dir = root / std::to_string(r.pid);
        fs::create_directories(dir);
        std::ofstream(dir / "stat") << r.pid << " (" << r.comm << ") " << r.state << " 1 " << r.pid << " "
                                    << r.pid << " 0 -1 " << r.flags << " 120 0 0 0 5 3 0 0 20 0 1\n";
        std::ofstream(dir / "status") << "Name:\t" << r.comm << "\nUid:\t1000\t1000\t1000\t1000\n";
        if (r.exe)
            fs::create_symlink(r.exe, dir / "exe");
    }
    fs::create_directories(root / "self"); // not a process

    const auto table = kwo::MakeProcessTableAt(root.string());
    const auto list = table->ListProcesses();
    ASSERT_TRUE(list);
    std::map<int, kwo::ProcessInfo> listed;
    for (const auto& p : *list)
        listed[p.Pid] = p;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.pid);
        ASSERT_EQ(listed.count(r.pid), r.listed ? 1u : 0u);
        if (!r.listed)
            continue;
        EXPECT_EQ(listed[r.pid].ExePath, r.exe ? r.exe : "");
        EXPECT_EQ(listed[r.pid].ExeName, r.exe ? "KWO" : r.comm);
        EXPECT_EQ(listed[r.pid].RealUid, 1000u);
    }
}

// A process table of our making: two processes of ours, one of another user's.
class FakeProcesses final : public kwo::IProcessSystem {
public:
    FakeProcesses() { kwo::SetProcessSystem(this); }
    ~FakeProcesses() override { kwo::SetProcessSystem(nullptr); }

    std::map<int, kwo::ProcessInfo> table;
    std::vector<int> terminated;
    bool ignoreSignals = false;

    std::optional<std::vector<kwo::ProcessInfo>> ListProcesses() override {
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
        if (!ignoreSignals)
            table.erase(pid);
        return true;
    }
    bool IsRunning(int pid) override { return table.count(pid) != 0; }
    unsigned CurrentUid() override { return 1000; }
};

TEST(TerminateOwnProcess, TouchesOnlyOurOwnUsersProcesses) {
    FakeProcesses fake;
    fake.table[10] = {10, "A1005.plu", 1000, 1000};
    fake.table[11] = {11, "A1005.plu", 1001, 1001}; // another user's
    fake.table[12] = {12, "A1005.plu", 1000, 0};    // ours, but running with another user's rights
    EXPECT_FALSE(kwo::TerminateOwnProcess(11, 100));
    EXPECT_FALSE(kwo::TerminateOwnProcess(12, 100));
    EXPECT_FALSE(kwo::TerminateOwnProcess(99, 100)); // no such process
    EXPECT_TRUE(kwo::TerminateOwnProcess(10, 100));
    EXPECT_EQ(fake.terminated, std::vector<int>{10});
    EXPECT_EQ(fake.table.count(11), 1u);
}

TEST(TerminateOwnProcess, GivesUpAfterTheWait) {
    FakeProcesses fake;
    fake.ignoreSignals = true;
    fake.table[10] = {10, "A1005.plu", 1000, 1000};
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(kwo::TerminateOwnProcess(10, 50));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(50));
}

} // namespace
