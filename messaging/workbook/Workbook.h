#pragma once
// Reading the first worksheet of a customer workbook. The format is told by the file's own first
// bytes (an .xls is a compound file, an .xlsx a zip archive), never by its name, and each format
// has its reader behind one small interface. A reader takes what it needs into memory and lets go
// of the file before it returns, whether the reading worked or not.
#include "library/Lib.ReaderProcess.h"

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kwo {

// Why a workbook could not be read; what() is the text the user sees.
class EWorkbookError : public std::runtime_error {
public:
    // The reader program sends these as they are numbered: new reasons go at the end.
    enum class TReason { NotFound, NotWorkbook, Damaged, Encrypted, TooLarge, NotInstalled, TimedOut };
    EWorkbookError(TReason reason, const std::string& text) : std::runtime_error(text), Reason(reason) {}
    // The error with the user's text for `reason`.
    static EWorkbookError Of(TReason reason);
    TReason Reason;
};

// What a workbook may hold or expand to before it is refused as too large, each checked while the
// file is read, long before memory runs short.
struct TWorkbookLimits {
    // The file itself, and each part of an .xlsx after unpacking.
    std::size_t MaxFileBytes = 32u << 20;
    std::size_t MaxPartBytes = 128u << 20;
    // Rows below the heading (the first row is the heading and never counts).
    int MaxRows = 100000;
    // The text of the cells kept, counted cell by cell: a string the file stores once and names
    // from many cells counts for each of them.
    std::size_t MaxTextBytes = 64u << 20;
    // Entries of an .xlsx shared string table.
    std::size_t MaxSharedStrings = 2u << 20;
    // Address space the reading process may take beyond what it had when it was started; past it
    // its allocations fail and the workbook is refused.
    std::size_t MaxReaderMemoryBytes = 768u << 20;
    // How long a reading may take before it is ended (the user may cancel it sooner).
    int MaxReadingMs = 120000;
    // The last row a sheet may hold a value in.
    int LastAllowedRow() const { return MaxRows + 1; }
};

// The cell texts of a worksheet's first columns as the spreadsheet program hands out a cell's
// value as text: texts as they are, whole numbers as plain digits, dates as "YYYY-MM-DD". The texts
// sit end to end in one buffer, each cell a span of it, so a sheet of a hundred thousand rows is
// two allocations, and it crosses a pipe as it is.
class TWorksheet {
public:
    struct TSpan {
        std::uint32_t Offset = 0;
        std::uint32_t Length = 0;
    };

    TWorksheet() = default;
    explicit TWorksheet(int columns, std::size_t maxTextBytes = TWorkbookLimits{}.MaxTextBytes)
        : Columns(columns), MaxTextBytes(maxTextBytes) {}
    // A sheet from its parts (as another process sent them); raises EWorkbookError (Damaged) when
    // a span lies outside the text or the parts do not fit together.
    TWorksheet(int columns, int lastRow, std::vector<TSpan> spans, std::string text);

    // The last row (1-based) that holds a value in any column; 0 for an empty sheet.
    int LastRow() const { return Last; }
    int ColumnCount() const { return Columns; }
    // The text of a cell (both 1-based); empty for an empty cell or one outside what was kept. Valid
    // while the sheet lives and is not changed.
    std::string_view Cell(int row, int column) const;

    // Used by the readers: stores a cell's text (columns beyond ColumnCount() only count towards
    // LastRow()); raises EWorkbookError (TooLarge) when the texts stored pass the sheet's budget.
    void SetCell(int row, int column, std::string_view text);
    // Used by the readers: sets out room for `rows` rows and `textBytes` of text (each held to the
    // limits), so that the sheet grows without moving: a growing buffer is held twice while it
    // moves. Room set out and not written takes no memory.
    void Reserve(int rows, std::size_t textBytes);
    // Used by the readers: a row known to hold a value in a column not kept.
    void MarkUsedRow(int row) {
        if (row > Last)
            Last = row;
    }

    const std::vector<TSpan>& Spans() const { return Cells; }
    const std::string& Text() const { return Texts; }

private:
    int Columns = 0;
    int Last = 0;
    std::size_t MaxTextBytes = 0;
    std::vector<TSpan> Cells; // row by row, Columns a row, as far as the last row kept
    std::string Texts;
};

// A reader of one workbook format. The sheet it fills is the caller's, so that nothing it holds
// is lost when a fault in a library ends the reading by a jump out of it; the readers themselves
// hold nothing between readings.
class IWorkbookReader {
public:
    virtual ~IWorkbookReader() = default;
    // Reads the first worksheet of `path` into `sheet` (made with the columns to keep and the text
    // budget); raises EWorkbookError.
    virtual void ReadFirstSheet(const std::string& path, const TWorkbookLimits& limits,
                                TWorksheet& sheet) = 0;
};

enum class TWorkbookFormat { Unknown, Xls, Xlsx };

// The format the first bytes of a file announce.
TWorkbookFormat DetectWorkbookFormat(std::string_view head);

IWorkbookReader& XlsReader();
IWorkbookReader& XlsxReader();

// Reads the first worksheet of `path` in this process with the reader its bytes call for; raises
// EWorkbookError. libfreexl trusts lengths it reads from the file: only the reader program calls
// this (see TWorkbookReading), where a fault of the library ends that process and nothing else.
void ReadFirstWorksheetHere(const std::string& path, const TWorkbookLimits& limits, TWorksheet& sheet);
inline TWorksheet ReadFirstWorksheetHere(const std::string& path, int columns,
                                         const TWorkbookLimits& limits = {}) {
    TWorksheet sheet(columns, limits.MaxTextBytes);
    ReadFirstWorksheetHere(path, limits, sheet);
    return sheet;
}

// The reader program's answer as it comes over the socket: a head, then the spans, then the
// texts, taken straight into the buffers the sheet is made of. The answer is outside input: what
// the head announces is held to the reading's limits before anything is set out for it, a refusal
// carries nothing after its head, and a byte past the end spoils the whole answer.
class TWorkbookAnswer final : public IReaderAnswer {
public:
    struct THead {
        // 0 for a sheet, else 1 + the reason the reader refused the workbook.
        std::uint32_t Status = 0;
        std::uint32_t LastRow = 0;
        std::uint32_t Spans = 0;
        std::uint32_t TextBytes = 0;
        // The reader's peak resident memory, in KiB.
        std::uint32_t PeakKb = 0;
    };

    TWorkbookAnswer(int columns, const TWorkbookLimits& limits);

    std::span<char> Room() override;
    void Took(std::size_t count) override;

    bool Whole() const override;
    bool Spoiled() const override { return Broken; }
    // The reader's peak as it reported it; 0 before the head has come.
    std::uint32_t ReaderPeakKb() const { return Got >= sizeof(THead) ? Head.PeakKb : 0; }
    // The sheet of a whole answer; raises EWorkbookError: the reason the reader gave, or Damaged for
    // an answer spoiled, cut off or whose spans do not fit its text.
    TWorksheet Sheet();

private:
    std::size_t Expected() const;
    void CheckHead();

    int Columns;
    TWorkbookLimits Limits;
    THead Head;
    std::size_t Got = 0;
    bool Broken = false;
    std::vector<TWorksheet::TSpan> Spans;
    std::string Text;
    char Spare[256];
};

// A reader program started ahead of the workbook it will read, loaded and waiting, so that the
// reading does not wait for the program to load: the import dialog starts one as the user goes to
// pick a file. A reading takes it over; one nobody took ends with this object.
class TWorkbookReaderStandby {
public:
    // Starts a reader unless one is waiting. When none can be started, readings start their own.
    void Start();
    // Ends the waiting reader, if any.
    void Stop() { Reader.Stop(); }
    bool Waiting() const { return Reader.Waiting(); }

private:
    friend class TWorkbookReading;
    TReaderStandby Reader;
};

// A reading of a workbook in a process of its own, its address space capped (Lib.ReaderProcess):
// whatever a hostile or damaged file makes the readers do stays there, and the caller goes on
// (painting, answering, offering to cancel) while it runs. Destroying the reading ends the process.
//
// The process is the reader program (kProgram, beside the running executable, or where
// KWO_WORKBOOK_READER names it), started afresh or taken from `standby`. The request (the limits
// and the file) and the answer cross one socket, the reader's standard input and output.
class TWorkbookReading {
public:
    static constexpr TReaderProgram kProgram{"kwo-workbook-reader", "KWO_WORKBOOK_READER"};

    TWorkbookReading(const std::string& path, int columns, const TWorkbookLimits& limits = {},
                     TWorkbookReaderStandby* standby = nullptr);
    TWorkbookReading(const TWorkbookReading&) = delete;
    TWorkbookReading& operator=(const TWorkbookReading&) = delete;

    // Readable whenever Pump() has something to take; -1 once the reading is over.
    int Fd() const { return Run.Fd(); }
    // Takes what the reader has written so far without blocking; true once the reading is over.
    bool Pump() { return Run.Pump(); }
    // Waits for the end of the reading, at most until the reader's own deadline.
    void Wait() { Run.Wait(); }
    // Ends the reading; Result() then raises.
    void Cancel() { Run.Cancel(); }
    bool Cancelled() const { return Run.End() == TReaderRun::TEnd::Cancelled; }
    // The sheet read; raises EWorkbookError: the reason the reader gave, TimedOut past the
    // deadline, TooLarge when the system killed the reader (for memory), Damaged for anything
    // else that is not a whole answer. Call once the reading is over.
    TWorksheet Result();
    // The reader's peak resident memory as it reported it, in KiB; 0 without an answer.
    std::uint32_t ReaderPeakKb() const { return Answer.ReaderPeakKb(); }

    // The reader program's entry: loads the readers, reads the request from its standard input,
    // the workbook it names, and writes the answer to its standard output. Returns its exit code.
    static int ReaderMain(int argc, char** argv);

    // The request the program sends the reader: the columns, the limits and the file, each ended
    // by a NUL (its length goes before it on the socket).
    struct TRequest {
        int Columns = 0;
        TWorkbookLimits Limits;
        std::string Path;
    };
    static std::string EncodeRequest(const TRequest& request);
    // False when `bytes` is not a whole request.
    static bool DecodeRequest(std::string_view bytes, TRequest& request);

private:
    // Declared first: the reading's answer outlives the run that fills it.
    TWorkbookAnswer Answer;
    TReaderRun Run;
};

// Reads the first worksheet of `path` in a reading process and waits for it; raises
// EWorkbookError.
TWorksheet ReadFirstWorksheet(const std::string& path, int columns, const TWorkbookLimits& limits = {});

// A number cell's text: a whole number as plain digits (no ".0", no exponent, so a telephone
// number stored as a number reads as its digits), any other number in its shortest exact form.
std::string NumberCellText(double value);
// The same written into `buffer`, allocating nothing: the .xls reader formats numbers between
// calls into libfreexl, and a fault there must find nothing of its own to lose.
inline constexpr std::size_t kNumberCellChars = 400;
std::string_view NumberCellText(double value, std::span<char, kNumberCellChars> buffer);

// Reads a whole file of at most `maxBytes` bytes; raises EWorkbookError (NotFound, TooLarge).
std::string ReadWorkbookFile(const std::string& path, std::size_t maxBytes);

} // namespace kwo
