#include "tests/support/PrivateBus.h"

#include "tests/support/ProgramRun.h"
#include "tests/support/TempFolder.h"

#include <cstdlib>
#include <unistd.h>

#include <string>

namespace kwo::test {

PrivateBus::PrivateBus(long connectionHold) {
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
    std::string configuration = "--session";
    if (connectionHold > 0) {
        // The session configuration as it stands, one bound lower: a limit set after the include
        // overrides the included one.
        Config = std::make_unique<TempFolder>("kwo-bus");
        Config->Write("session.conf",
                      "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                      " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                      "<busconfig>\n"
                      "  <include>/usr/share/dbus-1/session.conf</include>\n"
                      "  <limit name=\"max_incoming_bytes\">" +
                          std::to_string(connectionHold) +
                          "</limit>\n"
                          "</busconfig>\n");
        configuration = "--config-file=" + Config->File("session.conf");
    }
    // The daemon writes its address to descriptor 3.
    const TServerStart started = StartServer(
        program, {"dbus-daemon", configuration, "--nofork", "--nopidfile", "--print-address=3"}, false);
    Pid = started.Pid;
    const std::string& line = started.Line;
    if (line.empty())
        return;
    Address = line;
    ::setenv("DBUS_SESSION_BUS_ADDRESS", Address.c_str(), 1);
}

PrivateBus::~PrivateBus() {
    // The services the bus started for its callers (a program started by a call, the desktop's
    // accessibility and settings services a toolkit asks for) are its children and outlive it
    // unless ended with it; they write into the test's runtime folder.
    if (Pid > 0)
        EndProcessTree(Pid);
    if (HadAddress)
        ::setenv("DBUS_SESSION_BUS_ADDRESS", SavedAddress.c_str(), 1);
    else
        ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
}

} // namespace kwo::test
