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
#include <optional>
#include <span>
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

namespace {

// How long a killed reader is waited for. SIGKILL ends it at once, unless the system holds it in
// the middle of a read (a file on a hung network share): such a one is left to the background
// reaper rather than waited for on the window thread.
constexpr int kKilledReaderWaitMs = 2000;

// Kills a reader and collects it, within kKilledReaderWaitMs.
void KillAndCollect(int child) {
    ::kill(child, SIGKILL);
    if (!WaitProcessFor(child, kKilledReaderWaitMs))
        ReapInBackground(child);
}

} // namespace

void TWorkbookReading::EndReader(int& child, int& channel) {
    ::close(channel);
    KillAndCollect(child);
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
    : Answer(columns, limits) {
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
            Finish(TEnd::Spoiled);
            throw EWorkbookError::Of(TReason::Damaged);
        }
    }
    ::fcntl(Pipe, F_SETFL, ::fcntl(Pipe, F_GETFL) | O_NONBLOCK);
    DeadlineMs = NowMs() + limits.MaxReadingMs;
}

TWorkbookReading::~TWorkbookReading() {
    if (End == TEnd::Reading)
        Finish(TEnd::Cancelled);
}

bool TWorkbookReading::Pump() {
    if (End != TEnd::Reading)
        return true;
    if (NowMs() >= DeadlineMs) {
        Finish(TEnd::TimedOut);
        return true;
    }
    for (;;) {
        const std::span<char> room = Answer.Room();
        const ssize_t n = ::read(Pipe, room.data(), room.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return false;
        if (n < 0) {
            Finish(TEnd::Spoiled);
            return true;
        }
        if (n == 0) {
            Finish(Answer.Whole() ? TEnd::Answered : TEnd::CutOff);
            return true;
        }
        Answer.Took(static_cast<std::size_t>(n));
        if (Answer.Spoiled()) {
            Finish(TEnd::Spoiled);
            return true;
        }
    }
}

void TWorkbookReading::Wait() {
    while (!Pump()) {
        pollfd ready{Pipe, POLLIN, 0};
        const long long left = DeadlineMs - NowMs();
        if (::poll(&ready, 1, static_cast<int>(left > 0 ? left : 0)) < 0 && errno != EINTR) {
            Finish(TEnd::Spoiled);
            return;
        }
    }
}

void TWorkbookReading::Cancel() {
    if (End == TEnd::Reading)
        Finish(TEnd::Cancelled);
}

void TWorkbookReading::Finish(TEnd end) {
    End = end;
    ::close(Pipe);
    Pipe = -1;
    switch (end) {
    case TEnd::Answered:
        // The whole answer is in: the reader has nothing left to do here. It is ended rather than
        // trusted to end, and its teardown (a millisecond or two of unmapping) is not waited for.
        ::kill(Child, SIGKILL);
        ReapInBackground(Child);
        break;
    case TEnd::CutOff:
        // A reader that died closed its socket as it began to end, and its end tells why it died;
        // one that closed its socket and lives on is hostile, and killed before it is waited for.
        if (!ProcessIsEnding(Child)) {
            KillAndCollect(Child);
        } else if (const std::optional<int> code = WaitProcessFor(Child, kKilledReaderWaitMs)) {
            // SIGKILL from outside: the system ended the reader for the memory it took.
            KilledFromOutside = *code == 128 + SIGKILL;
        } else {
            KillAndCollect(Child);
        }
        break;
    case TEnd::Reading:
    case TEnd::Spoiled:
    case TEnd::Cancelled:
    case TEnd::TimedOut:
        KillAndCollect(Child);
        break;
    }
    Child = -1;
}

TWorksheet TWorkbookReading::Result() {
    if (End == TEnd::Reading)
        Wait();
    switch (End) {
    case TEnd::Answered:
        return Answer.Sheet();
    case TEnd::TimedOut:
        throw EWorkbookError::Of(TReason::TimedOut);
    case TEnd::CutOff:
        throw EWorkbookError::Of(KilledFromOutside ? TReason::TooLarge : TReason::Damaged);
    case TEnd::Reading:
    case TEnd::Spoiled:
    case TEnd::Cancelled:
        break;
    }
    throw EWorkbookError::Of(TReason::Damaged);
}

TWorksheet ReadFirstWorksheet(const std::string& path, int columns, const TWorkbookLimits& limits) {
    TWorkbookReading reading(path, columns, limits);
    reading.Wait();
    return reading.Result();
}

} // namespace kwo
