#include "tests/support/PrivateBus.h"

#include "tests/support/ProgramRun.h"

#include <csignal>
#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace kwo::test {

PrivateBus::PrivateBus() {
    if (const char* old = std::getenv("DBUS_SESSION_BUS_ADDRESS")) {
        HadAddress = true;
        SavedAddress = old;
    }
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
    if (program.empty())
        return;
    // The daemon writes its address to descriptor 3.
    const TServerStart started = StartServer(
        program, {"dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address=3"}, false);
    Pid = started.Pid;
    const std::string& line = started.Line;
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
