/*
 * Implements the process layer over a /proc folder and posix_spawn. ProcFsSystem reads each
 * process's stat, exe link and status files under its root to list, query and check processes, and
 * sends SIGKILL to end them. ProcessSystem() returns it unless SetProcessSystem installed another
 * table, and TerminateOwnProcess works through that table. SpawnProcess builds the argument vector
 * and a merged environment and starts the child with default signals and only descriptors 0 to 2.
 * A child is then collected either by a detached waiter or by WaitProcess/WaitProcessFor, since
 * one pid's exit status can be taken by only one waitpid.
 */
#include "platform/Processes.h"
#include "platform/FileRead.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sstream>
#include <string_view>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// The POSIX environment array of this process, which SpawnProcess copies for the child.
extern char** environ;

namespace kwo {
namespace {

// State letter and command name from a process's stat line; the name sits in parentheses and may
// itself hold spaces or parentheses, so the last ")" ends it.
bool ParseStat(const std::optional<std::string>& stat, char& state, std::string& comm) {
    if (!stat)
        return false;
    auto open = stat->find('(');
    auto close = stat->rfind(')');
    // The last ")" has to be followed by a space and the state letter. For "1234 (my prog) S 1"
    // the name runs from index 6 to 12, giving "my prog", and the state is at index 15, 'S'.
    if (open == std::string::npos || close == std::string::npos || close < open || close + 2 >= stat->size())
        return false;
    comm = stat->substr(open + 1, close - open - 1);
    state = (*stat)[close + 2];
    return true;
}

// Whether the stat line shows a process that has begun to end or has ended.
bool StatSaysEnding(const std::optional<std::string>& stat) {
    const std::size_t name = stat ? stat->rfind(')') : std::string::npos;
    if (name == std::string::npos)
        return false;
    // After the name: state, ppid, pgrp, session, tty, tpgid, flags.
    std::istringstream fields(stat->substr(name + 1));
    std::string state;
    long long skip = 0;
    unsigned long flags = 0;
    // If a field fails to parse the stream turns false, so the flags test is skipped and only a Z
    // or X state can still count.
    fields >> state >> skip >> skip >> skip >> skip >> skip >> flags;
    // PF_EXITING: set as the process starts to end, before it closes its files.
    constexpr unsigned long kExiting = 0x4;
    return state == "Z" || state == "X" || (fields && (flags & kExiting) != 0);
}

// Reads a folder laid out as /proc at Root. Every call reads the files again, so nothing is kept
// between calls.
class ProcFsSystem final : public IProcessSystem {
public:
    explicit ProcFsSystem(std::string root) : Root(std::move(root)) {}

    std::optional<std::vector<ProcessInfo>> ListProcesses() override {
        DIR* d = ::opendir(Root.c_str());
        if (!d)
            return std::nullopt;
        std::vector<ProcessInfo> out;
        while (dirent* e = ::readdir(d)) {
            char* end = nullptr;
            // Only names that are all digits are processes; "self", "." and the like stop strtol
            // early and are skipped.
            long pid = std::strtol(e->d_name, &end, 10);
            if (!end || *end != '\0' || pid <= 0)
                continue;
            // A process that disappears between readdir and this query comes back as nullopt and
            // is simply left out.
            auto info = QueryProcess(static_cast<int>(pid));
            // A process that is ending has already let go of its program, so the system no longer
            // shows which program it ran; it is going, not running.
            if (info && !(info->ExePath.empty() && StatSaysEnding(ReadFileBytes(StatPath(info->Pid)))))
                out.push_back(std::move(*info));
        }
        ::closedir(d);
        return out;
    }

    std::optional<ProcessInfo> QueryProcess(int pid) override {
        if (pid <= 0)
            return std::nullopt;
        char state = 0;
        std::string comm;
        // The state letter stands after the command name; Z (zombie) and X (dead) count as no
        // process.
        if (!ParseStat(ReadFileBytes(StatPath(pid)), state, comm) || state == 'Z' || state == 'X')
            return std::nullopt;
        ProcessInfo info;
        info.Pid = pid;
        const std::string base = Root + "/" + std::to_string(pid);
        char link[4096];
        // readlink does not add a terminator, so n is used as the length. It fails for another
        // user's process, which leads to the fallback below.
        ssize_t n = ::readlink((base + "/exe").c_str(), link, sizeof link - 1);
        if (n > 0) {
            std::string exe(link, static_cast<size_t>(n));
            // Linux adds " (deleted)" when the executable was removed after it started.
            // "/opt/a.plu (deleted)" becomes "/opt/a.plu", with ExeName "a.plu".
            const std::string deleted = " (deleted)";
            if (exe.size() > deleted.size() &&
                exe.compare(exe.size() - deleted.size(), deleted.size(), deleted) == 0)
                exe.resize(exe.size() - deleted.size());
            // With no slash, find_last_of gives npos and npos + 1 wraps to 0, so the whole string
            // is the name.
            info.ExeName = exe.substr(exe.find_last_of('/') + 1);
            info.ExePath = std::move(exe);
        } else {
            // Another user's process: the kernel's command name, cut at 15 characters.
            info.ExeName = comm;
        }
        auto status = ReadFileBytes(base + "/status");
        if (!status)
            return std::nullopt;
        // The line reads "Uid:" followed by real, effective, saved and filesystem ids. Searching
        // for "\nUid:" anchors the match at a line start, +5 skips those characters, and %u skips
        // the tabs.
        auto uidLine = status->find("\nUid:");
        if (uidLine == std::string::npos)
            return std::nullopt;
        unsigned realUid = 0, effUid = 0;
        if (std::sscanf(status->c_str() + uidLine + 5, "%u %u", &realUid, &effUid) != 2)
            return std::nullopt;
        info.RealUid = realUid;
        info.EffectiveUid = effUid;
        return info;
    }

    // Success means only that SIGKILL was sent; TerminateOwnProcess polls IsRunning to see the
    // process actually gone.
    bool Terminate(int pid) override { return pid > 0 && ::kill(pid, SIGKILL) == 0; }

    // A zombie counts as not running even before it is collected, and a missing stat file gives
    // false.
    bool IsRunning(int pid) override {
        char state = 0;
        std::string comm;
        return pid > 0 && ParseStat(ReadFileBytes(StatPath(pid)), state, comm) && state != 'Z' &&
               state != 'X';
    }

    unsigned CurrentUid() override { return ::getuid(); }

private:
    std::string StatPath(int pid) const { return Root + "/" + std::to_string(pid) + "/stat"; }

    std::string Root;
};

ProcFsSystem gProcFs{"/proc"};
// Not owned; when set, it takes the place of gProcFs in ProcessSystem().
IProcessSystem* gProcessSystem = nullptr;

} // namespace

IProcessSystem& ProcessSystem() {
    return gProcessSystem ? *gProcessSystem : gProcFs;
}
void SetProcessSystem(IProcessSystem* system) {
    gProcessSystem = system;
}

int SpawnProcess(const std::string& path, const std::vector<std::string>& argv,
                 const TSpawnOptions& options) {
    // The pointers point into argv's strings, which stay alive through posix_spawn. The cast is
    // there only because posix_spawn takes char* const[].
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    std::vector<char*> env;
    for (char** e = environ; *e; ++e) {
        const std::string_view entry(*e);
        // The name keeps its "=", so "PATH=" never matches "PATHEXT=...". With Environment
        // {"LANG=C"}, an inherited "LANG=en_US.UTF-8" is dropped and "LANG=C" is added below.
        const std::string_view name = entry.substr(0, entry.find('=') + 1);
        bool replaced = false;
        for (const std::string& own : options.Environment)
            replaced = replaced || std::string_view(own).substr(0, own.find('=') + 1) == name;
        if (!replaced)
            env.push_back(*e);
    }
    for (const std::string& own : options.Environment)
        env.push_back(const_cast<char*>(own.c_str()));
    env.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attr;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attr);
    // File actions run in order, so the dup2s happen before closefrom and the copied descriptors 0
    // and 1 survive it.
    if (options.InputFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, options.InputFd, STDIN_FILENO);
    if (options.OutputFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, options.OutputFd, STDOUT_FILENO);
    // Whatever a library opened without O_CLOEXEC still stays with us.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    // The child starts with no blocked signals and default dispositions, so signals we ignore or
    // block do not carry over.
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &all);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    pid_t pid = 0;
    int rc = ::posix_spawn(&pid, path.c_str(), &actions, &attr, args.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    // Any failure returns 0, which is never a child's pid.
    if (rc != 0 || pid <= 0)
        return 0;
    if (options.Reap)
        ReapInBackground(pid);
    return pid;
}

void ReapInBackground(int pid) {
    // One small waiter per child: it collects exactly this pid, so it never takes an exit status
    // someone else (Qt's process class, RunProcess) is waiting for.
    std::thread([pid] {
        int st = 0;
        // Only EINTR retries; collecting the child or any other error, such as ECHILD, ends the
        // thread.
        while (::waitpid(pid, &st, 0) < 0 && errno == EINTR) {
        }
    }).detach();
}

namespace {

// A process killed by SIGKILL (9) yields 137; a status that is neither exit nor signal yields -1.
int ExitCodeOf(int status) {
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return -1;
}

} // namespace

int WaitProcess(int pid) {
    if (pid <= 0)
        return -1;
    int st = 0;
    pid_t r;
    while ((r = ::waitpid(pid, &st, 0)) < 0 && errno == EINTR) {
    }
    // Covers errors such as ECHILD, for example when a background waiter already collected the
    // child.
    if (r != pid)
        return -1;
    return ExitCodeOf(st);
}

std::optional<int> WaitProcessFor(int pid, int waitMs) {
    // A bad pid gives -1, an error result, rather than nullopt, which would mean still running.
    if (pid <= 0)
        return -1;
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(waitMs);
    // A child that is ending is collected within a few polls; the pause grows for one that is not.
    auto pause = std::chrono::microseconds(100);
    for (;;) {
        int st = 0;
        const pid_t r = ::waitpid(pid, &st, WNOHANG);
        if (r == pid)
            return ExitCodeOf(st);
        if (r < 0 && errno != EINTR)
            return -1;
        const auto now = Clock::now();
        // The timeout applies only when the child is confirmed still running; EINTR retries even
        // past the deadline.
        if (r == 0 && now >= deadline)
            return std::nullopt;
        // A sleep never goes past the deadline. Pauses run 0.1, 0.2, 0.4, 0.8, 1.6, 3.2 and 6.4
        // ms, then stay at 10 ms.
        std::this_thread::sleep_for(std::min<Clock::duration>(pause, deadline - now));
        pause = std::min(pause * 2, std::chrono::microseconds(10000));
    }
}

bool ProcessIsEnding(int pid) {
    // Reads the real /proc directly, even when SetProcessSystem installed another table; no stat
    // file gives false.
    return StatSaysEnding(ReadFileBytes("/proc/" + std::to_string(pid) + "/stat"));
}

std::unique_ptr<IProcessSystem> MakeProcessTableAt(const std::string& root) {
    return std::make_unique<ProcFsSystem>(root);
}

std::string ProcessExeNameOf(int pid) {
    auto info = ProcessSystem().QueryProcess(pid);
    return info ? info->ExeName : std::string();
}

bool TerminateOwnProcess(int pid, int waitMs) {
    auto& sys = ProcessSystem();
    auto info = sys.QueryProcess(pid);
    const unsigned me = sys.CurrentUid();
    // Both the real and effective uid must be ours, checked before any signal is sent.
    if (!info || info->RealUid != me || info->EffectiveUid != me)
        return false;
    if (!sys.Terminate(pid))
        return false;
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(waitMs);
    // Polls every 5 ms; a zombie already counts as gone, so the caller need not have collected it.
    while (sys.IsRunning(pid)) {
        if (Clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

} // namespace kwo
