// A workbook read by the reader program: the sheet comes back through a socket as its own two
// buffers (the spans, then the texts), so the program copies nothing cell by cell, and whatever
// the reading takes or does stays in the reader's process.
#include "messaging/workbook/Workbook.h"

#include <csignal>

namespace kwo {

using TReason = EWorkbookError::TReason;
using TEnd = TReaderRun::TEnd;

void TWorkbookReaderStandby::Start() {
    Reader.Start(TWorkbookReading::kProgram);
}

TWorkbookReading::TWorkbookReading(const std::string& path, int columns, const TWorkbookLimits& limits,
                                   TWorkbookReaderStandby* standby)
    : Answer(columns, limits), Run(Answer, limits.MaxReadingMs) {
    if (Run.Start(kProgram, {EncodeRequest({columns, limits, path})}, standby ? &standby->Reader : nullptr))
        return;
    if (Run.End() == TEnd::NotStarted)
        throw EWorkbookError::Of(TReason::NotInstalled);
    throw EWorkbookError::Of(Run.End() == TEnd::TimedOut ? TReason::TimedOut : TReason::Damaged);
}

TWorksheet TWorkbookReading::Result() {
    if (Run.End() == TEnd::Reading)
        Run.Wait();
    switch (Run.End()) {
    case TEnd::Answered:
        return Answer.Sheet();
    case TEnd::TimedOut:
        throw EWorkbookError::Of(TReason::TimedOut);
    case TEnd::CutOff:
        // SIGKILL from outside: the system ended the reader for the memory it took.
        throw EWorkbookError::Of(Run.ExitCode() == 128 + SIGKILL ? TReason::TooLarge : TReason::Damaged);
    case TEnd::Reading:
    case TEnd::NotStarted:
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
