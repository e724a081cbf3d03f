#include "library/Lib.ReaderProcess.h"

#include "library/Session.h"
#include "platform/FileRead.h"
#include "platform/Processes.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace kwo {

namespace {

long long NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Starts the reader program; false when it cannot be started.
bool StartReader(const TReaderProgram& program, int& child, int& channel) {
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
    const int pid = SpawnProcess(program.Path(), {program.Name, std::to_string(::getpid())}, options);
    ::close(ends[1]);
    if (pid <= 0) {
        ::close(ends[0]);
        return false;
    }
    child = pid;
    channel = ends[0];
    return true;
}

// How long a killed reader is waited for. SIGKILL ends it at once, unless the system holds it in
// the middle of a read (a file on a hung network share): such a one is left to the background
// reaper rather than waited for.
constexpr int kKilledReaderWaitMs = 2000;

// Kills a reader and collects it, within kKilledReaderWaitMs.
void KillAndCollect(int child) {
    ::kill(child, SIGKILL);
    if (!WaitProcessFor(child, kKilledReaderWaitMs))
        ReapInBackground(child);
}

void EndReader(int& child, int& channel) {
    ::close(channel);
    KillAndCollect(child);
    child = channel = -1;
}

} // namespace

void IReaderAnswer::Feed(std::string_view bytes) {
    while (!bytes.empty() && !Spoiled()) {
        const std::span<char> room = Room();
        const std::size_t count = std::min(room.size(), bytes.size());
        std::memcpy(room.data(), bytes.data(), count);
        Took(count);
        bytes.remove_prefix(count);
    }
}

std::string TReaderProgram::Path() const {
    const char* named = std::getenv(Variable);
    if (named && *named)
        return named;
    return ProgramFolderOfThisProcess() + Name;
}

bool TReaderStandby::Alive() {
    if (Child <= 0)
        return false;
    if (::waitpid(Child, nullptr, WNOHANG) == 0)
        return true;
    ::close(Channel);
    Child = Channel = -1;
    return false;
}

void TReaderStandby::Start(const TReaderProgram& program) {
    if (!Alive() && !StartReader(program, Child, Channel))
        Child = Channel = -1;
}

void TReaderStandby::Stop() {
    if (Child > 0)
        EndReader(Child, Channel);
}

TReaderRun::TReaderRun(IReaderAnswer& answer, int deadlineMs, int cpuSeconds)
    : Answer(answer), DeadlineMs(deadlineMs), CpuSeconds(cpuSeconds),
      Wakeup(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

TReaderRun::~TReaderRun() {
    if (Ending == TEnd::Reading)
        Finish(TEnd::Cancelled);
    if (Wakeup >= 0)
        ::close(Wakeup);
}

bool TReaderRun::Start(const TReaderProgram& program, std::initializer_list<std::string_view> parts,
                       TReaderStandby* standby) {
    Deadline = NowMs() + DeadlineMs;
    if (standby && standby->Alive()) {
        Child = std::exchange(standby->Child, -1);
        Pipe = std::exchange(standby->Channel, -1);
        if (Send(parts))
            return true;
        if (Ending != TEnd::Spoiled)
            return false;
        // The waiting reader has just gone: this reading starts its own.
        Ending = TEnd::Reading;
    }
    if (!StartReader(program, Child, Pipe)) {
        Ending = TEnd::NotStarted;
        return false;
    }
    return Send(parts);
}

bool TReaderRun::Interrupted() {
    std::uint64_t count = 0;
    return Wakeup >= 0 && ::read(Wakeup, &count, sizeof count) == sizeof count;
}

bool TReaderRun::Send(std::initializer_list<std::string_view> parts) {
    if (CpuSeconds > 0) {
        // Past the soft limit the system ends the reader with SIGXCPU, which says why it ended; no
        // core is written of it.
        const rlimit cpu{rlim_t(CpuSeconds), rlim_t(CpuSeconds) + 1}, core{0, 0};
        ::prlimit(Child, RLIMIT_CORE, &core, nullptr);
        ::prlimit(Child, RLIMIT_CPU, &cpu, nullptr);
    }
    ::fcntl(Pipe, F_SETFL, ::fcntl(Pipe, F_GETFL) | O_NONBLOCK);
    const auto sendPiece = [this](std::string_view piece) {
        while (!piece.empty()) {
            // Never raises SIGPIPE: a reader that has gone ends the sending.
            const ssize_t n = ::send(Pipe, piece.data(), piece.size(), MSG_NOSIGNAL);
            if (n > 0) {
                piece.remove_prefix(static_cast<std::size_t>(n));
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) {
                Finish(TEnd::Spoiled);
                return false;
            }
            // A reader still loading takes the request once it is ready.
            pollfd ready[] = {{Pipe, POLLOUT, 0}, {Wakeup, POLLIN, 0}};
            const long long left = Deadline - NowMs();
            if (left <= 0) {
                Finish(TEnd::TimedOut);
                return false;
            }
            if (::poll(ready, 2, static_cast<int>(left)) < 0 && errno != EINTR) {
                Finish(TEnd::Spoiled);
                return false;
            }
            if (Interrupted()) {
                Finish(TEnd::Cancelled);
                return false;
            }
        }
        return true;
    };
    std::uint32_t length = 0;
    for (std::string_view part : parts)
        length += static_cast<std::uint32_t>(part.size());
    if (!sendPiece(std::string_view(reinterpret_cast<const char*>(&length), sizeof length)))
        return false;
    for (std::string_view part : parts)
        if (!sendPiece(part))
            return false;
    return true;
}

bool TReaderRun::Pump() {
    if (Ending != TEnd::Reading)
        return true;
    if (NowMs() >= Deadline) {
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

void TReaderRun::Wait() {
    while (!Pump()) {
        pollfd ready[] = {{Pipe, POLLIN, 0}, {Wakeup, POLLIN, 0}};
        const long long left = Deadline - NowMs();
        if (::poll(ready, 2, static_cast<int>(left > 0 ? left : 0)) < 0 && errno != EINTR) {
            Finish(TEnd::Spoiled);
            return;
        }
        if (Interrupted()) {
            Finish(TEnd::Cancelled);
            return;
        }
    }
}

void TReaderRun::Cancel() {
    if (Ending == TEnd::Reading)
        Finish(TEnd::Cancelled);
}

void TReaderRun::Interrupt() {
    const std::uint64_t one = 1;
    if (Wakeup >= 0)
        (void)!::write(Wakeup, &one, sizeof one);
}

void TReaderRun::Finish(TEnd end) {
    Ending = end;
    if (Pipe >= 0)
        ::close(Pipe);
    Pipe = -1;
    if (Child <= 0)
        return;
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
        if (!ProcessIsEnding(Child))
            KillAndCollect(Child);
        else if (const std::optional<int> code = WaitProcessFor(Child, kKilledReaderWaitMs))
            Code = *code;
        else
            KillAndCollect(Child);
        break;
    case TEnd::Reading:
    case TEnd::NotStarted:
    case TEnd::Spoiled:
    case TEnd::Cancelled:
    case TEnd::TimedOut:
        KillAndCollect(Child);
        break;
    }
    Child = -1;
}

// ---- the reader's side ---------------------------------------------------------------------------

namespace {

// The address space this process has mapped now; 0 when it cannot be told.
std::size_t AddressSpaceNow() {
    const std::optional<std::string> statm = ReadFileBytes("/proc/self/statm");
    unsigned long long pages = 0;
    if (!statm || std::from_chars(statm->data(), statm->data() + statm->size(), pages).ec != std::errc())
        return 0;
    return static_cast<std::size_t>(pages) * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

// Reads exactly `size` bytes; false at an early end.
bool ReadAll(int fd, void* data, std::size_t size) {
    char* bytes = static_cast<char*>(data);
    while (size > 0) {
        const ssize_t n = ::read(fd, bytes, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        bytes += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

int BeginReaderProgram(int argc, char** argv, const char* name) {
    char* end = nullptr;
    const long long parent = argc == 2 ? std::strtoll(argv[1], &end, 10) : 0;
    if (argc != 2 || end == argv[1] || *end != '\0') {
        std::fprintf(stderr, "usage: %s <parent pid>, the request on standard input\n", name);
        return -1;
    }
    // The reading is of no use once the program that asked for it has gone.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != static_cast<pid_t>(parent))
        return -1;
    const int out = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
    if (out < 0)
        return -1;
    ::dup2(STDERR_FILENO, STDOUT_FILENO);
    return out;
}

bool ReadReaderRequest(int fd, std::size_t maxBytes, std::string& request) {
    std::uint32_t length = 0;
    if (!ReadAll(fd, &length, sizeof length) || length == 0 || length > maxBytes)
        return false;
    request.assign(length, '\0');
    return ReadAll(fd, request.data(), request.size());
}

void CapReaderAddressSpace(std::size_t allowance) {
    if (const std::size_t addressSpace = AddressSpaceNow(); addressSpace > 0) {
        const rlim_t cap = addressSpace + allowance;
        const rlimit limit{cap, cap};
        ::setrlimit(RLIMIT_AS, &limit);
    }
}

void WriteReaderAnswer(int out, const void* data, std::size_t size) {
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(out, bytes, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        bytes += n;
        size -= static_cast<std::size_t>(n);
    }
}

void EndReaderAnswer(int out) {
    ::shutdown(out, SHUT_WR);
    ::_exit(0);
}

std::uint32_t ReaderPeakKb() {
    // The peak of this program's own memory since it was started, as the system counts it for the
    // address space the program runs in: getrusage's peak would also hold the parent's, whose
    // memory a child shares until it runs a program of its own.
    const std::optional<std::string> status = ReadFileBytes("/proc/self/status");
    const std::size_t at = status ? status->find("VmHWM:") : std::string::npos;
    if (at == std::string::npos)
        return 0;
    std::size_t from = at + 6;
    while (from < status->size() && ((*status)[from] == ' ' || (*status)[from] == '\t'))
        ++from;
    std::uint32_t kb = 0;
    std::from_chars(status->data() + from, status->data() + status->size(), kb);
    return kb;
}

} // namespace kwo
