// A customer workbook is whatever file the user picks. Whatever its bytes: the readers either give
// a sheet or refuse it with a workbook error, and never crash, hang or leak the file. The readers
// run here, in the fuzzing process itself, so the sanitizers see every fault of theirs and of the
// libraries under them; the program runs them in a reading process of its own (WorkbookReading.cpp)
// because libfreexl has such faults.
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
    limits.MaxTextBytes = 4u << 20;
    limits.MaxSharedStrings = 100000;
    try {
        const kwo::TWorksheet sheet =
            kwo::ReadFirstWorksheetHere("/proc/self/fd/" + std::to_string(fd), 6, limits);
        std::size_t bytes = 0;
        for (int row = 1; row <= sheet.LastRow(); ++row)
            for (int column = 1; column <= 6; ++column)
                bytes += sheet.Cell(row, column).size();
        if (bytes > limits.MaxTextBytes)
            std::abort();
    } catch (const kwo::EWorkbookError&) {
    }
    ::close(fd);
    return 0;
}
