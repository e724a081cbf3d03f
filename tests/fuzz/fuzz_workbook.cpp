// A customer workbook is whatever file the user picks. Whatever its bytes: the reader either gives
// a sheet or refuses it with a workbook error, and never crashes, hangs or leaks the file.
#include "messaging/Workbook.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The readers open a path (libfreexl reads only from a file): the bytes go into a memory file.
    const int fd = ::memfd_create("workbook", MFD_CLOEXEC);
    if (fd < 0)
        std::abort();
    if (size > 0 && ::write(fd, data, size) != static_cast<ssize_t>(size))
        std::abort();
    kwo::TWorkbookLimits limits;
    limits.MaxPartBytes = 8u << 20;
    limits.MaxRows = 5000;
    try {
        const kwo::TWorksheet sheet =
            kwo::ReadFirstWorksheet("/proc/self/fd/" + std::to_string(fd), 6, limits);
        for (int row = 1; row <= sheet.LastRow(); ++row)
            for (int column = 1; column <= 6; ++column)
                (void)sheet.Cell(row, column);
    } catch (const kwo::EWorkbookError&) {
    }
    ::close(fd);
    return 0;
}
