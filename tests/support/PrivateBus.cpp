#include "tests/support/PrivateBus.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

extern char** environ;

namespace kwo::test {

PrivateBus::PrivateBus() {
    if (const char* old = std::getenv("DBUS_SESSION_BUS_ADDRESS")) {
        HadAddress = true;
        SavedAddress = old;
    }
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return;
    // Found before the fork: between fork and exec only plain system calls are safe.
    std::string program;
    const char* path = std::getenv("PATH");
    for (std::string dirs = path ? path : "/usr/bin:/bin"; !dirs.empty();) {
        const std::size_t colon = dirs.find(':');
        const std::string candidate = dirs.substr(0, colon) + "/dbus-daemon";
        dirs = colon == std::string::npos ? std::string() : dirs.substr(colon + 1);
        if (::access(candidate.c_str(), X_OK) == 0) {
            program = candidate;
            break;
        }
    }
    if (program.empty()) {
        ::close(fds[0]);
        ::close(fds[1]);
        return;
    }
    char* args[] = {const_cast<char*>("dbus-daemon"),       const_cast<char*>("--session"),
                    const_cast<char*>("--nofork"),          const_cast<char*>("--nopidfile"),
                    const_cast<char*>("--print-address=3"), nullptr};
    const pid_t parent = ::getpid();
    Pid = ::fork();
    if (Pid == 0) {
        // The bus ends with the test program however that ends (a crash included): a bus left
        // behind would hold the test's output open, and the run would wait for it.
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (::getppid() != parent)
            ::_exit(127);
        // The daemon writes its address to descriptor 3.
        if (fds[1] == 3 ? ::fcntl(3, F_SETFD, 0) < 0 : ::dup2(fds[1], 3) < 0)
            ::_exit(127);
        ::execve(program.c_str(), args, environ);
        ::_exit(127);
    }
    ::close(fds[1]);
    if (Pid < 0) {
        Pid = 0;
        ::close(fds[0]);
        return;
    }
    std::string line;
    char c;
    pollfd p{fds[0], POLLIN, 0};
    while (::poll(&p, 1, 60000) > 0 && ::read(fds[0], &c, 1) == 1 && c != '\n')
        line += c;
    ::close(fds[0]);
    if (line.empty())
        return;
    Address = line;
    ::setenv("DBUS_SESSION_BUS_ADDRESS", Address.c_str(), 1);
}

PrivateBus::~PrivateBus() {
    if (Pid > 0) {
        ::kill(Pid, SIGTERM);
        ::waitpid(Pid, nullptr, 0);
    }
    if (HadAddress)
        ::setenv("DBUS_SESSION_BUS_ADDRESS", SavedAddress.c_str(), 1);
    else
        ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
}

} // namespace kwo::test
