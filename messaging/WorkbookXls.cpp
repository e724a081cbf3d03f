// The .xls reader: a compound file holding a BIFF workbook, read with libfreexl in a child process
// (the library reads past its buffers on some damaged files).
#include "messaging/Workbook.h"
#include "messaging/WorkbookLibraries.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <string_view>

// Set by the sanitizers and fuzzing harnesses of test builds; absent in the program.
extern "C" void __sanitizer_set_death_callback(void (*callback)(void)) __attribute__((weak));

namespace kwo {

namespace {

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

// Reads the first sheet with libfreexl. The library trusts lengths it reads from the file, so this
// runs only in the child process below.
TWorksheet ReadWithFreeXl(const std::string& path, int columns, const TWorkbookLimits& limits) {
    const TFreeXlApi& xl = FreeXl();
    {
        // The metadata pass tells a password-protected workbook before its cells are read.
        TFreeXlHandle info(xl);
        const int code = xl.OpenInfo(path.c_str(), &info.Handle);
        if (code != FREEXL_OK)
            throw EWorkbookError::Of(ReasonOf(code));
        unsigned password = 0;
        if (xl.GetInfo(info.Handle, FREEXL_BIFF_PASSWORD, &password) == FREEXL_OK &&
            password == FREEXL_BIFF_OBFUSCATED)
            throw EWorkbookError::Of(TReason::Encrypted);
        unsigned sheets = 0;
        if (xl.GetInfo(info.Handle, FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK || sheets == 0)
            throw EWorkbookError::Of(TReason::Damaged);
    }

    TFreeXlHandle xls(xl);
    const int code = xl.Open(path.c_str(), &xls.Handle);
    if (code != FREEXL_OK)
        throw EWorkbookError::Of(ReasonOf(code));
    if (xl.SelectActiveWorksheet(xls.Handle, 0) != FREEXL_OK)
        throw EWorkbookError::Of(TReason::Damaged);
    unsigned rows = 0;
    unsigned short cols = 0;
    if (xl.WorksheetDimensions(xls.Handle, &rows, &cols) != FREEXL_OK)
        throw EWorkbookError::Of(TReason::Damaged);

    TWorksheet sheet(columns);
    for (unsigned row = 0; row < rows; ++row) {
        for (unsigned short col = 0; col < cols; ++col) {
            FreeXL_CellValue cell{};
            if (xl.GetCellValue(xls.Handle, row, col, &cell) != FREEXL_OK)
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

// The child's answer: a status byte (0, or 1 + the reason of the refusal), then for a sheet the
// last used row, the number of cells and each cell as row, column, length and text.
void PutNumber(std::string& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

bool TakeNumber(std::string_view& in, std::uint32_t& value) {
    if (in.size() < 4)
        return false;
    value = 0;
    for (int i = 0; i < 4; ++i)
        value |= static_cast<std::uint32_t>(static_cast<unsigned char>(in[static_cast<std::size_t>(i)]))
                 << (8 * i);
    in.remove_prefix(4);
    return true;
}

std::string Encode(const TWorksheet& sheet) {
    std::string out(1, '\0');
    std::string cells;
    std::uint32_t count = 0;
    for (int row = 1; row <= sheet.LastRow(); ++row)
        for (int column = 1; column <= sheet.ColumnCount(); ++column) {
            const std::string text = sheet.Cell(row, column);
            if (text.empty())
                continue;
            PutNumber(cells, static_cast<std::uint32_t>(row));
            PutNumber(cells, static_cast<std::uint32_t>(column));
            PutNumber(cells, static_cast<std::uint32_t>(text.size()));
            cells += text;
            ++count;
        }
    PutNumber(out, static_cast<std::uint32_t>(sheet.LastRow()));
    PutNumber(out, count);
    return out + cells;
}

TWorksheet Decode(std::string_view in, int columns, const TWorkbookLimits& limits) {
    if (in.empty())
        throw EWorkbookError::Of(TReason::Damaged);
    const auto status = static_cast<unsigned char>(in.front());
    in.remove_prefix(1);
    if (status != 0) {
        const int reason = status - 1;
        if (reason < 0 || reason > static_cast<int>(TReason::TooLarge))
            throw EWorkbookError::Of(TReason::Damaged);
        throw EWorkbookError::Of(static_cast<TReason>(reason));
    }
    std::uint32_t last = 0, count = 0;
    if (!TakeNumber(in, last) || !TakeNumber(in, count) || last > static_cast<std::uint32_t>(limits.MaxRows))
        throw EWorkbookError::Of(TReason::Damaged);
    TWorksheet sheet(columns);
    sheet.MarkUsedRow(static_cast<int>(last));
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint32_t row = 0, column = 0, length = 0;
        if (!TakeNumber(in, row) || !TakeNumber(in, column) || !TakeNumber(in, length) ||
            length > in.size() || row > last || column > static_cast<std::uint32_t>(columns))
            throw EWorkbookError::Of(TReason::Damaged);
        sheet.SetCell(static_cast<int>(row), static_cast<int>(column), std::string(in.substr(0, length)));
        in.remove_prefix(length);
    }
    return sheet;
}

void WriteAll(int fd, const std::string& data) {
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        done += static_cast<std::size_t>(n);
    }
}

// Runs the reading in a child process: whatever a damaged file makes the library do stays in the
// child, and the program sees a refused workbook. A child that takes longer than this is ended.
constexpr int kChildSeconds = 30;

TWorksheet ReadInChild(const std::string& path, int columns, const TWorkbookLimits& limits) {
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0)
        throw EWorkbookError::Of(TReason::Damaged);
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        throw EWorkbookError::Of(TReason::Damaged);
    }
    if (child == 0) {
        ::close(pipeFds[0]);
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // A fault ends the child and nothing else: no crash handler of the parent's runs here.
        if (__sanitizer_set_death_callback)
            __sanitizer_set_death_callback(nullptr);
        for (int fatal : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT})
            std::signal(fatal, SIG_DFL);
        std::string answer;
        try {
            answer = Encode(ReadWithFreeXl(path, columns, limits));
        } catch (const EWorkbookError& e) {
            answer.assign(1, static_cast<char>(1 + static_cast<int>(e.Reason)));
        } catch (...) {
            answer.assign(1, static_cast<char>(1 + static_cast<int>(TReason::Damaged)));
        }
        WriteAll(pipeFds[1], answer);
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    std::string answer;
    bool complete = false;
    bool oversized = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kChildSeconds);
    char chunk[65536];
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            break;
        pollfd ready{pipeFds[0], POLLIN, 0};
        const int polled = ::poll(&ready, 1, static_cast<int>(left.count()));
        if (polled < 0 && errno == EINTR)
            continue;
        if (polled <= 0)
            break;
        const ssize_t n = ::read(pipeFds[0], chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            complete = n == 0;
            break;
        }
        answer.append(chunk, static_cast<std::size_t>(n));
        if (answer.size() > limits.MaxPartBytes) {
            oversized = true;
            break;
        }
    }
    ::close(pipeFds[0]);
    if (!complete)
        ::kill(child, SIGKILL);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (oversized)
        throw EWorkbookError::Of(TReason::TooLarge);
    if (!complete || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw EWorkbookError::Of(TReason::Damaged);
    return Decode(answer, columns, limits);
}

class TXlsReader final : public IWorkbookReader {
public:
    TWorksheet ReadFirstSheet(const std::string& path, int columns, const TWorkbookLimits& limits) override {
        const std::string bytes = ReadWorkbookFile(path, limits.MaxFileBytes);
        if (IsEncryptedPackage(bytes))
            throw EWorkbookError::Of(TReason::Encrypted);
        // Opened here, not in the child: the child of a threaded program must not load libraries.
        FreeXl();
        return ReadInChild(path, columns, limits);
    }
};

} // namespace

std::unique_ptr<IWorkbookReader> MakeXlsReader() {
    return std::make_unique<TXlsReader>();
}

} // namespace kwo
