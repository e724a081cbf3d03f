// The helpers tests use to start programs end them however the test ends: a program left running
// holds the test's output open, and the run then waits for it until its time-out.
#include "tests/support/PrivateBus.h"
#include "tests/support/ProgramRun.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <sys/wait.h>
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

} // namespace
