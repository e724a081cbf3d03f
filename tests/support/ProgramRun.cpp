#include "tests/support/ProgramRun.h"
#include "tests/support/ProcessLook.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <netinet/in.h>
#include <poll.h>
#include <spawn.h>
#include <string_view>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace kwo::test {

TProgramRun RunProgram(const std::vector<std::string>& argv, int timeoutMs) {
    TProgramRun run;
    int fds[2];
    if (argv.empty() || ::pipe2(fds, O_CLOEXEC) != 0)
        return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    std::vector<char*> args;
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    const int rc = ::posix_spawn(&pid, argv[0].c_str(), &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (rc != 0) {
        ::close(fds[0]);
        return run;
    }
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    bool timedOut = false;
    char buf[4096];
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        pollfd p{fds[0], POLLIN, 0};
        if (left <= 0 || ::poll(&p, 1, static_cast<int>(left)) <= 0) {
            timedOut = left <= 0 || Clock::now() >= deadline;
            break;
        }
        const ssize_t n = ::read(fds[0], buf, sizeof buf);
        if (n <= 0)
            break;
        run.out.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fds[0]);
    if (timedOut)
        ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return run;
}

namespace {

// Whether the process can still run: there, and neither ended (a zombie) nor being torn down.
bool CanRun(int pid) {
    const char state = StatOf(pid).State;
    return state != 0 && state != 'Z' && state != 'X';
}

} // namespace

std::vector<int> ProcessesUnder(const std::string& dir) {
    const std::string prefix = !dir.empty() && dir.back() == '/' ? dir : dir + "/";
    const auto under = [&prefix](std::string_view path) { return path.substr(0, prefix.size()) == prefix; };
    std::vector<int> pids;
    for (int pid : AllProcesses()) {
        if (pid == ::getpid())
            continue;
        std::error_code ec;
        const std::string exe =
            std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe", ec).string();
        bool named = !ec && under(exe);
        // The arguments, each ended by a nul.
        const std::string commandLine = ProcFile(pid, "cmdline");
        for (const char* arg = commandLine.c_str(); !named && arg < commandLine.c_str() + commandLine.size();
             arg += std::strlen(arg) + 1)
            named = under(arg);
        if (named && CanRun(pid))
            pids.push_back(pid);
    }
    return pids;
}

bool EndProcessesUnder(const std::string& dir, int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    std::vector<int> seen;
    bool gone = false;
    while (!gone && std::chrono::steady_clock::now() < end) {
        const std::vector<int> pids = ProcessesUnder(dir);
        gone = pids.empty();
        for (int pid : pids) {
            ::kill(pid, SIGKILL);
            if (std::find(seen.begin(), seen.end(), pid) == seen.end())
                seen.push_back(pid);
        }
        // Our own children stay as zombies until collected; anyone else's are collected by theirs.
        // A collected one is forgotten, so an id the system hands out again is never waited for.
        std::erase_if(seen, [](int pid) {
            const int r = ::waitpid(pid, nullptr, WNOHANG);
            return r == pid || (r < 0 && errno == ECHILD);
        });
        if (!gone)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return gone;
}

bool EndProcessTree(int root, int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    std::vector<int> tree = {root};
    // Stopped from the root down until no stopped process has a child left unstopped: a fork under
    // way as its parent stopped shows up in the next round.
    for (std::size_t known = 0; known != tree.size() && std::chrono::steady_clock::now() < end;) {
        known = tree.size();
        for (int pid : tree)
            ::kill(pid, SIGSTOP);
        for (int pid : AllProcesses())
            if (std::find(tree.begin(), tree.end(), pid) == tree.end() &&
                std::find(tree.begin(), tree.end(), StatOf(pid).Parent) != tree.end())
                tree.push_back(pid);
    }
    for (int pid : tree)
        ::kill(pid, SIGKILL);
    // Our child is collected; the others are their parents' (or, once those are gone, the
    // system's) to collect, and can write nothing more once ended.
    ::waitpid(root, nullptr, 0);
    // One seen ended is forgotten, so an id the system hands out again is never waited for.
    for (;;) {
        std::erase_if(tree, [](int pid) { return !CanRun(pid); });
        if (tree.empty())
            return true;
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

int WaitExit(int pid, int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return -1;
}

int FreePort() {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
        port = ntohs(addr.sin_port);
    ::close(fd);
    return port;
}

namespace {

// Starts `program` as a child that ends with the test program (however that ends), its output to
// the file `output` (made anew) unless that is empty, its descriptor 3 the write end of `ready`
// when one is given; 0 when it could not start.
pid_t StartTied(const std::string& program, const std::vector<std::string>& argv, const std::string& output,
                const int* ready) {
    if (argv.empty() || ::access(program.c_str(), X_OK) != 0)
        return 0;
    // Made before the fork: between fork and exec only plain system calls are safe.
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const int out =
        output.empty() ? -1 : ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (::getppid() != parent)
            ::_exit(127);
        if (ready && (ready[1] == 3 ? ::fcntl(3, F_SETFD, 0) < 0 : ::dup2(ready[1], 3) < 0))
            ::_exit(127);
        if (out >= 0) {
            ::dup2(out, 1);
            ::dup2(out, 2);
        }
        ::execve(program.c_str(), args.data(), environ);
        ::_exit(127);
    }
    if (out >= 0)
        ::close(out);
    return pid < 0 ? 0 : pid;
}

} // namespace

TServerStart StartServer(const std::string& program, const std::vector<std::string>& argv, bool quiet) {
    TServerStart started;
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return started;
    started.Pid = StartTied(program, argv, quiet ? "/dev/null" : "", fds);
    ::close(fds[1]);
    if (started.Pid == 0) {
        ::close(fds[0]);
        return started;
    }
    char c;
    pollfd p{fds[0], POLLIN, 0};
    while (::poll(&p, 1, 60000) > 0 && ::read(fds[0], &c, 1) == 1 && c != '\n')
        started.Line += c;
    ::close(fds[0]);
    return started;
}

int StartProgram(const std::string& program, const std::vector<std::string>& argv,
                 const std::string& output) {
    return StartTied(program, argv, output, nullptr);
}

} // namespace kwo::test
