#pragma once
// Holds one thread of another process still while the rest of the process runs on, as a debugger
// does: how a test keeps a program's window thread busy for as long as it needs, and lets it go on
// an event of its own rather than after a guessed time. The test must be allowed to trace the
// process (its parent, or root).
#include <string>
#include <sys/types.h>

namespace kwo::test {

class TThreadHold {
public:
    // Holds the thread `tid` (a process's main thread has the process's id).
    explicit TThreadHold(pid_t tid);
    ~TThreadHold();
    TThreadHold(const TThreadHold&) = delete;
    TThreadHold& operator=(const TThreadHold&) = delete;

    bool Held() const { return Holding; }
    // Why the thread could not be held.
    const std::string& Error() const { return Why; }
    // Lets the thread run again (the destructor does too).
    void Release();

private:
    pid_t Tid;
    bool Holding = false;
    std::string Why;
};

} // namespace kwo::test
