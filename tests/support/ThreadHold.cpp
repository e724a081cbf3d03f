#include "tests/support/ThreadHold.h"

#include <cerrno>
#include <cstring>
#include <sys/ptrace.h>
#include <sys/wait.h>

namespace kwo::test {

TThreadHold::TThreadHold(pid_t tid) : Tid(tid) {
    // Seized rather than attached: an interrupt then stops this one thread, where the stop signal
    // of an attach would stop the whole process.
    if (::ptrace(PTRACE_SEIZE, Tid, nullptr, nullptr) != 0) {
        Why = std::string("cannot trace the thread: ") + std::strerror(errno);
        return;
    }
    if (::ptrace(PTRACE_INTERRUPT, Tid, nullptr, nullptr) != 0) {
        Why = std::string("cannot stop the thread: ") + std::strerror(errno);
        ::ptrace(PTRACE_DETACH, Tid, nullptr, nullptr);
        return;
    }
    for (;;) {
        int status = 0;
        if (::waitpid(Tid, &status, __WALL) != Tid) {
            if (errno == EINTR)
                continue;
            Why = std::string("the thread did not stop: ") + std::strerror(errno);
            return;
        }
        if (!WIFSTOPPED(status)) {
            Why = "the thread ended";
            return;
        }
        if ((status >> 16) == PTRACE_EVENT_STOP)
            break;
        // A signal on its way to the thread: it is delivered once the thread runs again.
        ::ptrace(PTRACE_CONT, Tid, nullptr, reinterpret_cast<void*>(static_cast<long>(WSTOPSIG(status))));
        ::ptrace(PTRACE_INTERRUPT, Tid, nullptr, nullptr);
    }
    Holding = true;
}

TThreadHold::~TThreadHold() {
    Release();
}

void TThreadHold::Release() {
    if (!Holding)
        return;
    Holding = false;
    ::ptrace(PTRACE_DETACH, Tid, nullptr, nullptr);
}

} // namespace kwo::test
