// The .xls reader: a compound file holding a BIFF workbook, read with libfreexl.
#include "messaging/Workbook.h"

#include <freexl.h>

#include <string_view>

namespace kwo {

namespace {

using TReason = EWorkbookError::TReason;

// Closes a freexl handle however the reading ends.
class TFreeXlHandle {
public:
    ~TFreeXlHandle() {
        if (Handle)
            freexl_close(Handle);
    }
    const void* Handle = nullptr;
};

// An .xlsx saved with a password is a compound file too: its package sits, enciphered, in a
// stream of this name.
bool IsEncryptedPackage(std::string_view bytes) {
    static constexpr char16_t kName[] = u"EncryptedPackage";
    std::string pattern;
    for (char16_t c : std::u16string_view(kName)) {
        pattern.push_back(static_cast<char>(c & 0xFF));
        pattern.push_back(static_cast<char>(c >> 8));
    }
    return bytes.find(pattern) != std::string_view::npos;
}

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
    TWorksheet ReadFirstSheet(const std::string& path, int columns, const TWorkbookLimits& limits) override {
        const std::string bytes = ReadWorkbookFile(path, limits.MaxFileBytes);
        if (IsEncryptedPackage(bytes))
            throw EWorkbookError::Of(TReason::Encrypted);

        {
            // The metadata pass tells a password-protected workbook before its cells are read.
            TFreeXlHandle info;
            const int code = freexl_open_info(path.c_str(), &info.Handle);
            if (code != FREEXL_OK)
                throw EWorkbookError::Of(ReasonOf(code));
            unsigned password = 0;
            if (freexl_get_info(info.Handle, FREEXL_BIFF_PASSWORD, &password) == FREEXL_OK &&
                password == FREEXL_BIFF_OBFUSCATED)
                throw EWorkbookError::Of(TReason::Encrypted);
            unsigned sheets = 0;
            if (freexl_get_info(info.Handle, FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK || sheets == 0)
                throw EWorkbookError::Of(TReason::Damaged);
        }

        TFreeXlHandle xls;
        const int code = freexl_open(path.c_str(), &xls.Handle);
        if (code != FREEXL_OK)
            throw EWorkbookError::Of(ReasonOf(code));
        if (freexl_select_active_worksheet(xls.Handle, 0) != FREEXL_OK)
            throw EWorkbookError::Of(TReason::Damaged);
        unsigned rows = 0;
        unsigned short cols = 0;
        if (freexl_worksheet_dimensions(xls.Handle, &rows, &cols) != FREEXL_OK)
            throw EWorkbookError::Of(TReason::Damaged);

        TWorksheet sheet(columns);
        for (unsigned row = 0; row < rows; ++row) {
            for (unsigned short col = 0; col < cols; ++col) {
                FreeXL_CellValue cell{};
                if (freexl_get_cell_value(xls.Handle, row, col, &cell) != FREEXL_OK)
                    throw EWorkbookError::Of(TReason::Damaged);
                std::string text;
                switch (cell.type) {
                case FREEXL_CELL_INT:
                    text = std::to_string(cell.value.int_value);
                    break;
                case FREEXL_CELL_DOUBLE:
                    text = NumberCellText(cell.value.double_value);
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
                if (static_cast<long long>(row) + 1 > limits.MaxRows)
                    throw EWorkbookError::Of(TReason::TooLarge);
                sheet.SetCell(static_cast<int>(row) + 1, col + 1, std::move(text));
            }
        }
        return sheet;
    }
};

} // namespace

std::unique_ptr<IWorkbookReader> MakeXlsReader() {
    return std::make_unique<TXlsReader>();
}

} // namespace kwo
