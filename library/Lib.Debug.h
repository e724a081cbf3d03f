#pragma once
// The program's log file: one line per event, "[YYYY-MM-DD HH:MM:SS] text", appended to a file
// that is opened and closed for each line, so a line written before a crash is on disk. The text
// is written in the ANSI code page (949), as every reader of these logs expects.
#include "library/Lib.Clock.h"

#include <chrono>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace kwo {

// Raised when a line cannot be written to a log file that did open.
class EInOutError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// "[2026-01-05 09:30:15] text" in local time (no line end).
std::string FormatLogLine(std::string_view text, std::chrono::system_clock::time_point when);

// Text from outside (a server's reply, a caller's argument) as a log line may hold it: at most
// `maxBytes` of it (never cutting a UTF-8 character), each control character escaped ("\n", "\r",
// "\t", "\xNN"), and the full length noted when it was cut. A server can then neither fill the log
// nor forge lines in it.
std::string LogSafeText(std::string_view outside, std::size_t maxBytes = 200);

// Appends the log line and CR LF to `fileName`, creating the file when missing. A file that cannot
// be opened is passed over without a word; a failed write raises EInOutError. Control characters in
// `text` are escaped, so one call is always one line.
void WriteLogLine(std::string_view text, const std::string& fileName);

// The log file of one day: `folder` + "/" + `prefix` + "YYYY-MM-DD" + ".log" in local time, as
// "Logs/KWO_Client2026-01-05.log" for the main program and "Logs/update2026-01-05.log" for the
// updater. The name is fixed once a run has taken it.
std::string LogFileName(const std::string& folder, std::string_view prefix,
                        std::chrono::system_clock::time_point when = Now());

} // namespace kwo
