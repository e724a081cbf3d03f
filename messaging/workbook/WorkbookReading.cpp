// The reading process: a fork of the program that reads one workbook and sends the sheet back
// through a pipe as the sheet's own two buffers (the spans, then the texts), so the program copies
// nothing cell by cell. Its address space is capped at what it had when forked plus the reader's
// allowance, so a file that expands past every budget ends in failed allocations, in seconds, and
// never in the program's memory.
#include "messaging/workbook/Workbook.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <new>

// Set by the sanitizers and fuzzing harnesses of test builds; absent in the program.
extern "C" void __sanitizer_set_death_callback(void (*callback)(void)) __attribute__((weak));

namespace kwo {

namespace {

using TReason = EWorkbookError::TReason;

long long NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The address space this process has mapped now; 0 when it cannot be told.
std::size_t AddressSpaceNow() {
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f)
        return 0;
    unsigned long long pages = 0;
    const bool read = std::fscanf(f, "%llu", &pages) == 1;
    std::fclose(f);
    return read ? static_cast<std::size_t>(pages) * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE)) : 0;
}

void WriteAll(int fd, const void* data, std::size_t size) {
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd, bytes, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        bytes += n;
        size -= static_cast<std::size_t>(n);
    }
}

} // namespace

void TWorkbookReading::RunReader(int fd, const std::string& path, int columns, const TWorkbookLimits& limits,
                                 std::size_t addressSpace) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // A fault ends this process and nothing else: no crash handler of the program's runs here.
    if (__sanitizer_set_death_callback)
        __sanitizer_set_death_callback(nullptr);
    for (int fatal : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT})
        std::signal(fatal, SIG_DFL);
    if (addressSpace > 0) {
        const rlim_t cap = addressSpace + limits.MaxReaderMemoryBytes;
        const rlimit limit{cap, cap};
        ::setrlimit(RLIMIT_AS, &limit);
    }
    THead head;
    try {
        const TWorksheet sheet = ReadFirstWorksheetHere(path, columns, limits);
        head.LastRow = static_cast<std::uint32_t>(sheet.LastRow());
        head.Spans = static_cast<std::uint32_t>(sheet.Spans().size());
        head.TextBytes = static_cast<std::uint32_t>(sheet.Text().size());
        WriteAll(fd, &head, sizeof head);
        WriteAll(fd, sheet.Spans().data(), sheet.Spans().size() * sizeof(TWorksheet::TSpan));
        WriteAll(fd, sheet.Text().data(), sheet.Text().size());
        ::_exit(0);
    } catch (const EWorkbookError& e) {
        head.Status = 1 + static_cast<std::uint32_t>(e.Reason);
    } catch (const std::bad_alloc&) {
        head.Status = 1 + static_cast<std::uint32_t>(TReason::TooLarge);
    } catch (...) {
        head.Status = 1 + static_cast<std::uint32_t>(TReason::Damaged);
    }
    WriteAll(fd, &head, sizeof head);
    ::_exit(0);
}

TWorkbookReading::TWorkbookReading(const std::string& path, int columns, const TWorkbookLimits& limits)
    : Columns(columns), Limits(limits) {
    // Everything the reader needs is loaded before the fork: the child loads nothing.
    PrepareWorkbookReaders();
    const std::size_t addressSpace = AddressSpaceNow();
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        throw EWorkbookError::Of(TReason::Damaged);
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        throw EWorkbookError::Of(TReason::Damaged);
    }
    if (child == 0) {
        ::close(fds[0]);
        RunReader(fds[1], path, columns, limits, addressSpace);
    }
    ::close(fds[1]);
    ::fcntl(fds[0], F_SETFL, ::fcntl(fds[0], F_GETFL) | O_NONBLOCK);
    Child = child;
    Pipe = fds[0];
    DeadlineMs = NowMs() + limits.MaxReadingMs;
}

TWorkbookReading::~TWorkbookReading() {
    if (!Done)
        Finish(true);
}

bool TWorkbookReading::Pump() {
    if (Done)
        return true;
    if (NowMs() >= DeadlineMs) {
        Finish(true);
        return true;
    }
    for (;;) {
        char* into = nullptr;
        std::size_t want = 0;
        char spare[4096];
        if (Got < sizeof Head) {
            into = reinterpret_cast<char*>(&Head) + Got;
            want = sizeof Head - Got;
        } else if (const std::size_t spanBytes = Spans.size() * sizeof(TWorksheet::TSpan);
                   Got < sizeof Head + spanBytes) {
            into = reinterpret_cast<char*>(Spans.data()) + (Got - sizeof Head);
            want = sizeof Head + spanBytes - Got;
        } else if (Got < sizeof Head + spanBytes + Text.size()) {
            into = Text.data() + (Got - sizeof Head - spanBytes);
            want = sizeof Head + spanBytes + Text.size() - Got;
        } else {
            // Nothing more is expected: the end of the pipe comes next.
            into = spare;
            want = sizeof spare;
        }
        const ssize_t n = ::read(Pipe, into, want);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return false;
        if (n <= 0) {
            Finish(false);
            return true;
        }
        if (into == spare) {
            Damaged = true;
            Finish(true);
            return true;
        }
        Got += static_cast<std::size_t>(n);
        if (Got == sizeof Head && Head.Status == 0) {
            // What the reader announces is held to the same budget it read under.
            const auto rows = static_cast<std::size_t>(Limits.LastAllowedRow());
            if (Head.LastRow > rows || Columns < 1 || Head.Spans % static_cast<std::uint32_t>(Columns) != 0 ||
                Head.Spans / static_cast<std::uint32_t>(Columns) > rows ||
                Head.TextBytes > Limits.MaxTextBytes) {
                Damaged = true;
                Finish(true);
                return true;
            }
            Spans.resize(Head.Spans);
            Text.resize(Head.TextBytes);
        }
    }
}

void TWorkbookReading::Wait() {
    while (!Pump()) {
        pollfd ready{Pipe, POLLIN, 0};
        const long long left = DeadlineMs - NowMs();
        if (::poll(&ready, 1, static_cast<int>(left > 0 ? left : 0)) < 0 && errno != EINTR) {
            Finish(true);
            return;
        }
    }
}

void TWorkbookReading::Cancel() {
    WasCancelled = true;
    if (!Done)
        Finish(true);
}

void TWorkbookReading::Finish(bool kill) {
    ::close(Pipe);
    Pipe = -1;
    if (kill)
        ::kill(Child, SIGKILL);
    Killed = kill;
    while (::waitpid(Child, &Status, 0) < 0 && errno == EINTR) {
    }
    Child = -1;
    Done = true;
}

TWorksheet TWorkbookReading::Result() {
    if (!Done)
        Wait();
    if (Got >= sizeof Head && Head.Status != 0 && !Killed) {
        const std::uint32_t reason = Head.Status - 1;
        if (reason > static_cast<std::uint32_t>(TReason::TooLarge))
            throw EWorkbookError::Of(TReason::Damaged);
        throw EWorkbookError::Of(static_cast<TReason>(reason));
    }
    const std::size_t expected = sizeof Head + Spans.size() * sizeof(TWorksheet::TSpan) + Text.size();
    if (WasCancelled || Killed || Damaged || Got != expected || !WIFEXITED(Status) ||
        WEXITSTATUS(Status) != 0)
        throw EWorkbookError::Of(TReason::Damaged);
    return TWorksheet(Columns, static_cast<int>(Head.LastRow), std::move(Spans), std::move(Text));
}

TWorksheet ReadFirstWorksheet(const std::string& path, int columns, const TWorkbookLimits& limits) {
    TWorkbookReading reading(path, columns, limits);
    reading.Wait();
    return reading.Result();
}

} // namespace kwo
