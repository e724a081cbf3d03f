// The workbook reader program: reads one customer workbook for KWO, in a process of its own
// started for that file. Its address space is capped at what it has when it starts plus the
// reader's allowance, so a file that expands past every budget ends in failed allocations, in
// seconds, and never in the program's memory.
#include "messaging/workbook/Workbook.h"

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <new>

namespace kwo {

namespace {

using TReason = EWorkbookError::TReason;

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

// The arguments after the program's name: the parent's process id, the columns, the limits, the
// file (as TWorkbookReading passes them).
constexpr int kReaderArguments = 9;

template <typename T>
bool ParseNumber(const char* text, T& value) {
    const char* end = text + std::strlen(text);
    const auto result = std::from_chars(text, end, value);
    return result.ec == std::errc() && result.ptr == end;
}

} // namespace

int TWorkbookReading::ReaderMain(int argc, char** argv) {
    long long parent = 0;
    int columns = 0;
    TWorkbookLimits limits;
    if (argc != 1 + kReaderArguments || !ParseNumber(argv[1], parent) || !ParseNumber(argv[2], columns) ||
        !ParseNumber(argv[3], limits.MaxFileBytes) || !ParseNumber(argv[4], limits.MaxPartBytes) ||
        !ParseNumber(argv[5], limits.MaxRows) || !ParseNumber(argv[6], limits.MaxTextBytes) ||
        !ParseNumber(argv[7], limits.MaxSharedStrings) || !ParseNumber(argv[8], limits.MaxReaderMemoryBytes)) {
        std::fprintf(stderr, "usage: %s <parent pid> <columns> <limits...> <workbook>\n", kReaderProgram);
        return 2;
    }
    const std::string path = argv[9];
    // The reading is of no use once the program that asked for it has gone.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != static_cast<pid_t>(parent))
        return 1;
    // The answer has standard output to itself: anything a library prints goes to standard error.
    const int out = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
    if (out < 0)
        return 1;
    ::dup2(STDERR_FILENO, STDOUT_FILENO);
    if (const std::size_t addressSpace = AddressSpaceNow(); addressSpace > 0) {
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
        WriteAll(out, &head, sizeof head);
        WriteAll(out, sheet.Spans().data(), sheet.Spans().size() * sizeof(TWorksheet::TSpan));
        WriteAll(out, sheet.Text().data(), sheet.Text().size());
        return 0;
    } catch (const EWorkbookError& e) {
        head.Status = 1 + static_cast<std::uint32_t>(e.Reason);
    } catch (const std::bad_alloc&) {
        head.Status = 1 + static_cast<std::uint32_t>(TReason::TooLarge);
    } catch (...) {
        head.Status = 1 + static_cast<std::uint32_t>(TReason::Damaged);
    }
    WriteAll(out, &head, sizeof head);
    return 0;
}

} // namespace kwo

int main(int argc, char** argv) {
    return kwo::TWorkbookReading::ReaderMain(argc, argv);
}
