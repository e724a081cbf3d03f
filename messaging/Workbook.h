#pragma once
// Reading the first worksheet of a customer workbook. The format is told by the file's own first
// bytes (an .xls is a compound file, an .xlsx a zip archive), never by its name, and each format
// has its reader behind one small interface. A reader takes what it needs into memory and lets go
// of the file before it returns, whether the reading worked or not.
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kwo {

// Why a workbook could not be read; what() is the text the user sees.
class EWorkbookError : public std::runtime_error {
public:
    enum class TReason { NotFound, NotWorkbook, Damaged, Encrypted, TooLarge };
    EWorkbookError(TReason reason, const std::string& text) : std::runtime_error(text), Reason(reason) {}
    // The error with the user's text for `reason`.
    static EWorkbookError Of(TReason reason);
    TReason Reason;
};

// What a workbook may hold before it is refused as too large: the file, each part of an .xlsx
// after unpacking, and the last row holding a value.
struct TWorkbookLimits {
    std::size_t MaxFileBytes = 32u << 20;
    std::size_t MaxPartBytes = 128u << 20;
    int MaxRows = 100000;
};

// The cell texts of a worksheet's first columns as the spreadsheet program hands out a cell's
// value as text: texts as they are, whole numbers as plain digits, dates as "YYYY-MM-DD".
class TWorksheet {
public:
    TWorksheet() = default;
    explicit TWorksheet(int columns) : Columns(columns) {}

    // The last row (1-based) that holds a value in any column; 0 for an empty sheet.
    int LastRow() const { return Last; }
    int ColumnCount() const { return Columns; }
    // The text of a cell (both 1-based); "" for an empty cell or one outside what was kept.
    std::string Cell(int row, int column) const;

    // Used by the readers: stores a cell's text (columns beyond ColumnCount() only count towards
    // LastRow()).
    void SetCell(int row, int column, std::string text);
    // Used by the readers: a row known to hold a value in a column not kept.
    void MarkUsedRow(int row) {
        if (row > Last)
            Last = row;
    }

private:
    int Columns = 0;
    int Last = 0;
    std::vector<std::vector<std::string>> Rows;
};

// A reader of one workbook format.
class IWorkbookReader {
public:
    virtual ~IWorkbookReader() = default;
    // Reads columns 1..`columns` of the first worksheet of `path`; raises EWorkbookError.
    virtual TWorksheet ReadFirstSheet(const std::string& path, int columns,
                                      const TWorkbookLimits& limits) = 0;
};

enum class TWorkbookFormat { Unknown, Xls, Xlsx };

// The format the first bytes of a file announce.
TWorkbookFormat DetectWorkbookFormat(std::string_view head);

std::unique_ptr<IWorkbookReader> MakeXlsReader();
std::unique_ptr<IWorkbookReader> MakeXlsxReader();

// Reads the first worksheet of `path` with the reader its bytes call for; raises EWorkbookError.
TWorksheet ReadFirstWorksheet(const std::string& path, int columns, const TWorkbookLimits& limits = {});

// A number cell's text: a whole number as plain digits (no ".0", no exponent, so a telephone
// number stored as a number reads as its digits), any other number in its shortest exact form.
std::string NumberCellText(double value);

// Reads a whole file of at most `maxBytes` bytes; raises EWorkbookError (NotFound, TooLarge).
std::string ReadWorkbookFile(const std::string& path, std::size_t maxBytes);

} // namespace kwo
