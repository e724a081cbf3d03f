// The workbook reader program: reads one customer workbook for KWO, in a process of its own that
// reads nothing else. Its address space is capped at what it has when the request comes plus the
// reader's allowance, so a file that expands past every budget ends in failed allocations, in
// seconds, and never in the program's memory.
#include "messaging/workbook/Workbook.h"
#include "messaging/workbook/WorkbookLibraries.h"

#include <iconv.h>
#include <unistd.h>

#include <cstdint>
#include <new>
#include <string>

namespace kwo {

namespace {

using TReason = EWorkbookError::TReason;

// The request from the program, within the size a request of paths and limits has. False when
// it does not come whole (the program let the reader go) or does not parse.
bool ReadRequest(int fd, TWorkbookReading::TRequest& request) {
    std::string bytes;
    return ReadReaderRequest(fd, 65536, bytes) && TWorkbookReading::DecodeRequest(bytes, request);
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
    const int out = BeginReaderProgram(argc, argv, TWorkbookReading::kProgram.Name);
    if (out < 0)
        return 2;
    LoadReaders();
    TRequest request;
    if (!ReadRequest(STDIN_FILENO, request))
        return 0;
    const std::string& path = request.Path;
    const int columns = request.Columns;
    const TWorkbookLimits& limits = request.Limits;
    CapReaderAddressSpace(limits.MaxReaderMemoryBytes);
    TWorkbookAnswer::THead head;
    try {
        const TWorksheet sheet = ReadFirstWorksheetHere(path, columns, limits);
        head.LastRow = static_cast<std::uint32_t>(sheet.LastRow());
        head.Spans = static_cast<std::uint32_t>(sheet.Spans().size());
        head.TextBytes = static_cast<std::uint32_t>(sheet.Text().size());
        head.PeakKb = kwo::ReaderPeakKb();
        WriteReaderAnswer(out, &head, sizeof head);
        WriteReaderAnswer(out, sheet.Spans().data(), sheet.Spans().size() * sizeof(TWorksheet::TSpan));
        WriteReaderAnswer(out, sheet.Text().data(), sheet.Text().size());
        EndReaderAnswer(out);
    } catch (const EWorkbookError& e) {
        head.Status = 1 + static_cast<std::uint32_t>(e.Reason);
    } catch (const std::bad_alloc&) {
        head.Status = 1 + static_cast<std::uint32_t>(TReason::TooLarge);
    } catch (...) {
        head.Status = 1 + static_cast<std::uint32_t>(TReason::Damaged);
    }
    head.PeakKb = kwo::ReaderPeakKb();
    WriteReaderAnswer(out, &head, sizeof head);
    EndReaderAnswer(out);
}

} // namespace kwo

int main(int argc, char** argv) {
    return kwo::TWorkbookReading::ReaderMain(argc, argv);
}
