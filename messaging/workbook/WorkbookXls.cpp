// The .xls reader: a compound file holding a BIFF workbook, read with libfreexl. The library reads
// past its buffers on some damaged files (its code-page conversion trusts lengths from the file),
// so only the reader program runs it (kwo-workbook-reader), never the program itself.
#include "messaging/workbook/Workbook.h"
#include "messaging/workbook/WorkbookLibraries.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <fstream>

namespace kwo {

namespace {

// Whether the file at `path` is a compound file holding an enciphered package (an .xlsx saved with
// a password), read in pieces.
bool IsEncryptedPackageFile(const std::string& path) {
    static constexpr char16_t kName[] = u"EncryptedPackage";
    std::string pattern;
    for (char16_t c : std::u16string_view(kName)) {
        pattern.push_back(static_cast<char>(c & 0xFF));
        pattern.push_back(static_cast<char>(c >> 8));
    }
    std::ifstream in(path, std::ios::binary);
    std::string window;
    char chunk[65536];
    while (in) {
        in.read(chunk, sizeof chunk);
        window.append(chunk, static_cast<std::size_t>(in.gcount()));
        if (window.find(pattern) != std::string::npos)
            return true;
        // What could begin the name at the end of this piece is kept for the next.
        if (window.size() >= pattern.size())
            window.erase(0, window.size() - (pattern.size() - 1));
    }
    return false;
}

using TReason = EWorkbookError::TReason;

// Closes a freexl handle however the reading ends.
class TFreeXlHandle {
public:
    explicit TFreeXlHandle(const TFreeXlApi& api) : Api(api) {}
    ~TFreeXlHandle() {
        if (Handle)
            Api.Close(Handle);
    }
    TFreeXlHandle(const TFreeXlHandle&) = delete;
    TFreeXlHandle& operator=(const TFreeXlHandle&) = delete;
    const void* Handle = nullptr;

private:
    const TFreeXlApi& Api;
};

TReason ReasonOf(int code) {
    switch (code) {
    case FREEXL_FILE_NOT_FOUND:
        return TReason::NotFound;
    case FREEXL_INSUFFICIENT_MEMORY:
        return TReason::TooLarge;
    default:
        return TReason::Damaged;
    }
}

class TXlsReader final : public IWorkbookReader {
public:
    void ReadFirstSheet(const std::string& path, const TWorkbookLimits& limits, TWorksheet& sheet) override {
        struct stat file {};
        if (::stat(path.c_str(), &file) == 0 && S_ISREG(file.st_mode) &&
            static_cast<unsigned long long>(file.st_size) > limits.MaxFileBytes)
            throw EWorkbookError::Of(TReason::TooLarge);
        const TFreeXlApi& xl = FreeXl();
        TFreeXlHandle xls(xl);
        // One pass over the file: the password flag and the sheet count come with the cells.
        const int code = xl.Open(path.c_str(), &xls.Handle);
        if (code != FREEXL_OK) {
            // An .xlsx saved with a password is a compound file too, without a workbook stream:
            // looked for only once the library has given up.
            if (code != FREEXL_FILE_NOT_FOUND && code != FREEXL_INSUFFICIENT_MEMORY &&
                IsEncryptedPackageFile(path))
                throw EWorkbookError::Of(TReason::Encrypted);
            throw EWorkbookError::Of(ReasonOf(code));
        }
        // libfreexl answers a table it could not allocate with success and no handle.
        if (!xls.Handle)
            throw EWorkbookError::Of(TReason::TooLarge);
        unsigned info = 0;
        if (xl.GetInfo(xls.Handle, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK &&
            info == FREEXL_BIFF_OBFUSCATED)
            throw EWorkbookError::Of(TReason::Encrypted);
        if (xl.GetInfo(xls.Handle, FREEXL_BIFF_SHEET_COUNT, &info) != FREEXL_OK || info == 0)
            throw EWorkbookError::Of(TReason::Damaged);
        if (xl.GetInfo(xls.Handle, FREEXL_BIFF_STRING_COUNT, &info) == FREEXL_OK &&
            info > limits.MaxSharedStrings)
            throw EWorkbookError::Of(TReason::TooLarge);
        if (const int selected = xl.SelectActiveWorksheet(xls.Handle, 0); selected != FREEXL_OK)
            throw EWorkbookError::Of(ReasonOf(selected));
        unsigned rows = 0;
        unsigned short cols = 0;
        if (const int measured = xl.WorksheetDimensions(xls.Handle, &rows, &cols); measured != FREEXL_OK)
            throw EWorkbookError::Of(ReasonOf(measured));

        // The sheet's cells are at most as many as the sheet's rows, its texts most likely within
        // the file's size (the strings of an .xls are stored in UTF-16).
        sheet.Reserve(static_cast<int>(std::min<unsigned long long>(
                          rows, static_cast<unsigned long long>(limits.LastAllowedRow()))),
                      static_cast<std::size_t>(file.st_size));
        // Nothing of this frame's own is on the heap while the library runs (see IWorkbookReader).
        std::array<char, kNumberCellChars> number;
        for (unsigned row = 0; row < rows; ++row) {
            for (unsigned short col = 0; col < cols; ++col) {
                FreeXL_CellValue cell{};
                if (const int got = xl.GetCellValue(xls.Handle, row, col, &cell); got != FREEXL_OK)
                    throw EWorkbookError::Of(ReasonOf(got));
                std::string_view text;
                switch (cell.type) {
                case FREEXL_CELL_INT: {
                    const auto end =
                        std::to_chars(number.data(), number.data() + number.size(), cell.value.int_value).ptr;
                    text = std::string_view(number.data(), static_cast<std::size_t>(end - number.data()));
                    break;
                }
                case FREEXL_CELL_DOUBLE:
                    text = NumberCellText(cell.value.double_value, number);
                    break;
                case FREEXL_CELL_TEXT:
                case FREEXL_CELL_SST_TEXT:
                case FREEXL_CELL_DATE:
                case FREEXL_CELL_DATETIME:
                case FREEXL_CELL_TIME:
                    if (cell.value.text_value)
                        text = cell.value.text_value;
                    break;
                default:
                    break;
                }
                if (text.empty())
                    continue;
                if (static_cast<long long>(row) + 1 > limits.LastAllowedRow())
                    throw EWorkbookError::Of(TReason::TooLarge);
                sheet.SetCell(static_cast<int>(row) + 1, col + 1, text);
            }
        }
    }
};

} // namespace

IWorkbookReader& XlsReader() {
    static TXlsReader reader;
    return reader;
}

} // namespace kwo
