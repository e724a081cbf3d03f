// A workbook read by the reader program: the sheet comes back through a socket as its own two
// buffers (the spans, then the texts), so the program copies nothing cell by cell, and whatever
// the reading takes or does stays in the reader's process.
#include "messaging/workbook/Workbook.h"

#include "library/Session.h"
#include "platform/Processes.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <utility>

namespace kwo {

namespace {

using TReason = EWorkbookError::TReason;

long long NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::string ReaderProgramPath() {
    const char* named = std::getenv("KWO_WORKBOOK_READER");
    if (named && *named)
        return named;
    return ProgramFolderOfThisProcess() + TWorkbookReading::kReaderProgram;
}

} // namespace

bool TWorkbookReading::StartReader(int& child, int& channel) {
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        return false;
    TSpawnOptions options;
    options.InputFd = options.OutputFd = ends[1];
    // A reading allocates tens of megabytes in small pieces, and faulting in its heap a page at a
    // time took as long as the reading itself: the reader's heap asks for huge pages.
    const char* tunables = std::getenv("GLIBC_TUNABLES");
    options.Environment = {std::string("GLIBC_TUNABLES=") +
                           (tunables && *tunables ? tunables + std::string(":") : "") +
                           "glibc.malloc.hugetlb=1"};
    const int pid = SpawnProcess(ReaderProgramPath(), {kReaderProgram, std::to_string(::getpid())}, options);
    ::close(ends[1]);
    if (pid <= 0) {
        ::close(ends[0]);
        return false;
    }
    child = pid;
    channel = ends[0];
    return true;
}

bool TWorkbookReaderStandby::Alive() {
    if (Child <= 0)
        return false;
    if (::waitpid(Child, nullptr, WNOHANG) == 0)
        return true;
    ::close(Channel);
    Child = Channel = -1;
    return false;
}

void TWorkbookReaderStandby::Start() {
    if (!Alive() && !TWorkbookReading::StartReader(Child, Channel))
        Child = Channel = -1;
}

void TWorkbookReading::EndReader(int& child, int& channel) {
    ::close(channel);
    ::kill(child, SIGKILL);
    WaitProcess(child);
    child = channel = -1;
}

void TWorkbookReaderStandby::Stop() {
    if (Child > 0)
        TWorkbookReading::EndReader(Child, Channel);
}

namespace {

// Sends the whole request; false when the reader is gone. Never raises SIGPIPE.
bool SendAll(int channel, const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::send(channel, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

TWorkbookReading::TWorkbookReading(const std::string& path, int columns, const TWorkbookLimits& limits,
                                   TWorkbookReaderStandby* standby)
    : Columns(columns), Limits(limits) {
    const std::string fields = EncodeRequest({columns, limits, path});
    const auto length = static_cast<std::uint32_t>(fields.size());
    const std::string request = std::string(reinterpret_cast<const char*>(&length), sizeof length) + fields;
    if (standby && standby->Alive()) {
        if (SendAll(standby->Channel, request)) {
            Child = std::exchange(standby->Child, -1);
            Pipe = std::exchange(standby->Channel, -1);
        } else {
            // The waiting reader has just gone: this reading starts its own.
            standby->Stop();
        }
    }
    if (Child <= 0) {
        if (!StartReader(Child, Pipe))
            throw EWorkbookError::Of(TReason::NotInstalled);
        if (!SendAll(Pipe, request)) {
            Finish(true);
            throw EWorkbookError::Of(TReason::Damaged);
        }
    }
    ::fcntl(Pipe, F_SETFL, ::fcntl(Pipe, F_GETFL) | O_NONBLOCK);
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

bool TWorkbookReading::AnswerWhole() const {
    return Got >= sizeof Head && Got == sizeof Head + Spans.size() * sizeof(TWorksheet::TSpan) + Text.size();
}

void TWorkbookReading::Finish(bool kill) {
    Killed = kill;
    Done = true;
    if (kill) {
        EndReader(Child, Pipe);
        return;
    }
    ::close(Pipe);
    Pipe = -1;
    if (AnswerWhole()) {
        // The whole answer is in and the reader is on its way out: its teardown (a millisecond or
        // two of unmapping) is not waited for, and its end counts as a clean one.
        ReapInBackground(Child);
        ExitCode = 0;
    } else {
        ExitCode = WaitProcess(Child);
    }
    Child = -1;
}

TWorksheet TWorkbookReading::Result() {
    if (!Done)
        Wait();
    if (Got >= sizeof Head && Head.Status != 0 && !Killed) {
        const std::uint32_t reason = Head.Status - 1;
        if (reason > static_cast<std::uint32_t>(TReason::NotInstalled))
            throw EWorkbookError::Of(TReason::Damaged);
        throw EWorkbookError::Of(static_cast<TReason>(reason));
    }
    if (WasCancelled || Killed || Damaged || !AnswerWhole() || ExitCode != 0)
        throw EWorkbookError::Of(TReason::Damaged);
    return TWorksheet(Columns, static_cast<int>(Head.LastRow), std::move(Spans), std::move(Text));
}

TWorksheet ReadFirstWorksheet(const std::string& path, int columns, const TWorkbookLimits& limits) {
    TWorkbookReading reading(path, columns, limits);
    reading.Wait();
    return reading.Result();
}

} // namespace kwo
