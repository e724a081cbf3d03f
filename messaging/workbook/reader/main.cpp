// The workbook reader program: reads one customer workbook for KWO, in a process of its own that
// reads nothing else. Its address space is capped at what it has when the request comes plus the
// reader's allowance, so a file that expands past every budget ends in failed allocations, in
// seconds, and never in the program's memory.
#include "messaging/workbook/Workbook.h"
#include "messaging/workbook/WorkbookLibraries.h"
#include "platform/FileRead.h"

#include <fcntl.h>
#include <iconv.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <optional>
#include <string>

namespace kwo {

namespace {

using TReason = EWorkbookError::TReason;

// The address space this process has mapped now; 0 when it cannot be told.
std::size_t AddressSpaceNow() {
    const std::optional<std::string> statm = ReadFileBytes("/proc/self/statm");
    unsigned long long pages = 0;
    if (!statm || std::from_chars(statm->data(), statm->data() + statm->size(), pages).ec != std::errc())
        return 0;
    return static_cast<std::size_t>(pages) * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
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

// This process's peak resident memory, in KiB, for the answer: the program's figures count the
// reader's share of a reading too.
std::uint32_t PeakKb() {
    rusage usage{};
    return ::getrusage(RUSAGE_SELF, &usage) == 0 ? static_cast<std::uint32_t>(usage.ru_maxrss) : 0;
}

// The answer is out: the program sees its end now, not once this process has been taken down,
// and nothing is left to clean up.
[[noreturn]] void Answered(int out) {
    ::shutdown(out, SHUT_WR);
    ::_exit(0);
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

// The request from the program: its length, then its bytes. False when it does not come whole
// (the program let the reader go) or does not parse.
bool ReadRequest(int fd, TWorkbookReading::TRequest& request) {
    std::uint32_t length = 0;
    if (!ReadAll(fd, &length, sizeof length) || length == 0 || length > 65536)
        return false;
    std::string bytes(length, '\0');
    return ReadAll(fd, bytes.data(), bytes.size()) && TWorkbookReading::DecodeRequest(bytes, request);
}

// Loads what a reading uses before the request comes, so a reader started ahead waits ready: the
// libraries, and the code-page converters libfreexl opens for most workbooks (UTF-16 for the
// texts of every recent .xls, CP949 for older Korean ones).
void LoadReaders() {
    try {
        (void)FreeXl();
    } catch (const EWorkbookError&) {
        // Said when an .xls is read.
    }
    try {
        (void)Zip();
    } catch (const EWorkbookError&) {
        // Said when an .xlsx is read.
    }
    for (const char* page : {"UTF-16LE", "CP949"})
        (void)::iconv_open("UTF-8", page); // kept open: closing could unload the converter
}

} // namespace

int TWorkbookReading::ReaderMain(int argc, char** argv) {
    char* end = nullptr;
    const long long parent = argc == 2 ? std::strtoll(argv[1], &end, 10) : 0;
    if (argc != 2 || end == argv[1] || *end != '\0') {
        std::fprintf(stderr, "usage: %s <parent pid>, the request on standard input\n", kReaderProgram);
        return 2;
    }
    // The reading is of no use once the program that asked for it has gone.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != static_cast<pid_t>(parent))
        return 1;
    // The answer has standard output to itself: anything a library prints goes to standard error.
    const int out = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
    if (out < 0)
        return 1;
    ::dup2(STDERR_FILENO, STDOUT_FILENO);
    LoadReaders();
    TRequest request;
    if (!ReadRequest(STDIN_FILENO, request))
        return 0;
    const std::string& path = request.Path;
    const int columns = request.Columns;
    const TWorkbookLimits& limits = request.Limits;
    if (const std::size_t addressSpace = AddressSpaceNow(); addressSpace > 0) {
        const rlim_t cap = addressSpace + limits.MaxReaderMemoryBytes;
        const rlimit limit{cap, cap};
        ::setrlimit(RLIMIT_AS, &limit);
    }
    TWorkbookAnswer::THead head;
    try {
        const TWorksheet sheet = ReadFirstWorksheetHere(path, columns, limits);
        head.LastRow = static_cast<std::uint32_t>(sheet.LastRow());
        head.Spans = static_cast<std::uint32_t>(sheet.Spans().size());
        head.TextBytes = static_cast<std::uint32_t>(sheet.Text().size());
        head.PeakKb = PeakKb();
        WriteAll(out, &head, sizeof head);
        WriteAll(out, sheet.Spans().data(), sheet.Spans().size() * sizeof(TWorksheet::TSpan));
        WriteAll(out, sheet.Text().data(), sheet.Text().size());
        Answered(out);
    } catch (const EWorkbookError& e) {
        head.Status = 1 + static_cast<std::uint32_t>(e.Reason);
    } catch (const std::bad_alloc&) {
        head.Status = 1 + static_cast<std::uint32_t>(TReason::TooLarge);
    } catch (...) {
        head.Status = 1 + static_cast<std::uint32_t>(TReason::Damaged);
    }
    head.PeakKb = PeakKb();
    WriteAll(out, &head, sizeof head);
    Answered(out);
}

} // namespace kwo

int main(int argc, char** argv) {
    return kwo::TWorkbookReading::ReaderMain(argc, argv);
}
