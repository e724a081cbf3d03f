// The helpers tests use to start programs end them however the test ends: a program left running
// holds the test's output open, and the run then waits for it until its time-out.
#include "tests/support/PrivateBus.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/wait.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

bool Alive(pid_t pid) {
    return ::kill(pid, 0) == 0 && fs::exists("/proc/" + std::to_string(pid) + "/exe");
}

bool GoneWithin(pid_t pid, std::chrono::seconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (Alive(pid) && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return !Alive(pid);
}

TEST(TestPrograms, APrivateBusEndsWithATestProgramThatDiesWithoutCleaningUp) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t test = ::fork();
    ASSERT_GE(test, 0);
    if (test == 0) {
        ::close(fds[0]);
        kwo::test::PrivateBus bus;
        const pid_t daemon = bus.Ok() ? bus.DaemonPid() : 0;
        [[maybe_unused]] ssize_t w = ::write(fds[1], &daemon, sizeof daemon);
        // Ends as a crashed test does: no destructor runs.
        ::_exit(0);
    }
    ::close(fds[1]);
    pid_t daemon = 0;
    const ssize_t n = ::read(fds[0], &daemon, sizeof daemon);
    ::close(fds[0]);
    ::waitpid(test, nullptr, 0);
    ASSERT_EQ(n, static_cast<ssize_t>(sizeof daemon));
    ASSERT_GT(daemon, 0);
    EXPECT_TRUE(GoneWithin(daemon, std::chrono::seconds(30)));
    if (Alive(daemon))
        ::kill(daemon, SIGKILL);
}

// An environment variable set for one test, and put back as it was.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const std::string& value) : Name(name) {
        if (const char* old = std::getenv(name))
            Old = old;
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedVariable() {
        if (Old)
            ::setenv(Name, Old->c_str(), 1);
        else
            ::unsetenv(Name);
    }

private:
    const char* Name;
    std::optional<std::string> Old;
};

// A service the bus started for a caller is the bus's child: it ends with the bus, so the folders it
// writes into (the runtime folder, where the bus keeps one of its own too) can go once the bus is
// ended.
TEST(TestPrograms, APrivateBusEndsWithTheServicesItStarted) {
    kwo::test::TempFolder home;
    fs::create_directories(home.File("run"));
    fs::permissions(home.File("run"), fs::perms::owner_all);
    ScopedVariable runtime("XDG_RUNTIME_DIR", home.File("run"));
    ScopedVariable data("XDG_DATA_HOME", home.File("data"));
    const std::string pidFile = home.File("run/service.pid");
    home.Write("data/dbus-1/services/org.kwo.TestService.service",
               "[D-BUS Service]\nName=org.kwo.TestService\nExec=/bin/sh -c \"echo $$ > " + pidFile +
                   ".tmp && mv " + pidFile + ".tmp " + pidFile + " && exec sleep 600\"\n");
    pid_t service = 0;
    {
        kwo::test::PrivateBus bus;
        ASSERT_TRUE(bus.Ok());
        // Asked to start, without waiting for the service to take its name (it never does).
        ASSERT_EQ(kwo::test::RunProgram({"/usr/bin/dbus-send", "--session", "--dest=org.freedesktop.DBus",
                                         "--type=method_call", "/org/freedesktop/DBus",
                                         "org.freedesktop.DBus.StartServiceByName",
                                         "string:org.kwo.TestService", "uint32:0"})
                      .code,
                  0);
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!fs::exists(pidFile) && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ASSERT_TRUE(fs::exists(pidFile));
        service = std::stoi(home.Read("run/service.pid"));
        ASSERT_TRUE(Alive(service));
    }
    EXPECT_FALSE(Alive(service));
    if (Alive(service))
        ::kill(service, SIGKILL);
    std::error_code ec;
    fs::remove_all(home.File("run"), ec);
    EXPECT_FALSE(ec) << ec.message();
}

} // namespace
