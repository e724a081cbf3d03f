/*
 * Implements the pieces of workbook reading: the user's text for each failure reason, the
 * NUL-separated request to the reader program, and the worksheet's packed span-and-text storage.
 * It also detects the format from a file's first bytes, dispatches in-process to the .xls or .xlsx
 * reader, and formats numbers as cell text. An answer from the reader is filled by Room/Took calls
 * in the order head, spans, text. CheckHead sizes the buffers once the head is complete, and Sheet
 * moves them into a TWorksheet whose constructor checks every span again.
 */
#include "messaging/workbook/Workbook.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <system_error>

namespace kwo {

EWorkbookError EWorkbookError::Of(TReason reason) {
    switch (reason) {
    case TReason::NotFound:
        return {reason, "엑셀 파일을 찾을 수 없습니다."};
    case TReason::NotWorkbook:
        return {reason, "엑셀 파일이 아닙니다. .xls 또는 .xlsx 파일을 선택해 주십시오."};
    case TReason::Damaged:
        return {reason, "엑셀 파일이 손상되어 읽을 수 없습니다."};
    case TReason::Encrypted:
        return {reason, "암호가 설정된 엑셀 파일은 읽을 수 없습니다. 암호를 해제한 후 다시 선택해 주십시오."};
    case TReason::NotInstalled:
        return {reason, "엑셀 파일을 읽는 구성 요소가 설치되어 있지 않습니다."};
    case TReason::TimedOut:
        return {reason, "엑셀 파일을 읽는 시간이 너무 오래 걸립니다. 파일을 나누어 등록해 주십시오."};
    case TReason::TooLarge:
        break;
    }
    // Reached by TooLarge and by any value outside the enumerators, which is then reported as
    // TooLarge.
    return {TReason::TooLarge, "엑셀 파일이 너무 큽니다. 파일을 나누어 등록해 주십시오."};
}

namespace {

// Accepts only text that is wholly a number of T's type. Empty text, a sign on an unsigned T,
// trailing characters or an out-of-range value all fail; for example, "12x" fails because ptr
// stops at 'x'.
template <typename T> bool ParseNumber(std::string_view text, T& value) {
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    return !text.empty() && result.ec == std::errc() && result.ptr == end;
}

} // namespace

// Each of the eight fields is followed by a NUL, with the path last; MaxReadingMs is not sent. For
// example, 3 columns with the default limits begin "3\0" then "33554432\0".
std::string TWorkbookReading::EncodeRequest(const TRequest& request) {
    const TWorkbookLimits& limits = request.Limits;
    std::string bytes;
    for (const std::string& field :
         {std::to_string(request.Columns), std::to_string(limits.MaxFileBytes),
          std::to_string(limits.MaxPartBytes), std::to_string(limits.MaxRows),
          std::to_string(limits.MaxTextBytes), std::to_string(limits.MaxSharedStrings),
          std::to_string(limits.MaxReaderMemoryBytes), request.Path}) {
        bytes += field;
        bytes.push_back('\0');
    }
    return bytes;
}

bool TWorkbookReading::DecodeRequest(std::string_view bytes, TRequest& request) {
    // Requiring the final NUL means every find below succeeds, so no field runs unterminated to
    // the end.
    if (bytes.empty() || bytes.back() != '\0')
        return false;
    std::vector<std::string_view> fields;
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t end = bytes.find('\0', at);
        fields.push_back(bytes.substr(at, end - at));
        at = end + 1;
    }
    TWorkbookLimits& limits = request.Limits;
    // Requires exactly eight fields, every number parsed whole, and a non-empty path. A path
    // holding a NUL splits into more fields and is refused. On failure, request may already hold
    // some parsed values.
    if (fields.size() != 8 || !ParseNumber(fields[0], request.Columns) ||
        !ParseNumber(fields[1], limits.MaxFileBytes) || !ParseNumber(fields[2], limits.MaxPartBytes) ||
        !ParseNumber(fields[3], limits.MaxRows) || !ParseNumber(fields[4], limits.MaxTextBytes) ||
        !ParseNumber(fields[5], limits.MaxSharedStrings) ||
        !ParseNumber(fields[6], limits.MaxReaderMemoryBytes) || fields[7].empty())
        return false;
    request.Path = std::string(fields[7]);
    return true;
}

// The text budget is set to the text received, so a sheet built here accepts no further non-empty
// SetCell.
TWorksheet::TWorksheet(int columns, int lastRow, std::vector<TSpan> spans, std::string text)
    : Columns(columns), Last(lastRow), MaxTextBytes(text.size()), Cells(std::move(spans)),
      Texts(std::move(text)) {
    // The spans must form whole rows, and no more rows than lastRow. With 3 columns, 7 spans fail,
    // and so do 6 spans with lastRow 1.
    if (columns < 1 || lastRow < 0 || Cells.size() % static_cast<std::size_t>(columns) != 0 ||
        Cells.size() / static_cast<std::size_t>(columns) > static_cast<std::size_t>(lastRow))
        throw EWorkbookError::Of(EWorkbookError::TReason::Damaged);
    // Offset is checked against the size before Length is compared with size minus Offset, so the
    // test never overflows.
    for (const TSpan& span : Cells)
        if (span.Offset > Texts.size() || span.Length > Texts.size() - span.Offset)
            throw EWorkbookError::Of(EWorkbookError::TReason::Damaged);
}

// A cell outside the stored rows or columns reads as empty instead of failing. A cell inside that
// was never set has span {0,0} and also reads as empty.
std::string_view TWorksheet::Cell(int row, int column) const {
    if (row < 1 || column < 1 || column > Columns)
        return {};
    // With 3 columns, row 2 column 1 is span index 3.
    const std::size_t at = static_cast<std::size_t>(row - 1) * static_cast<std::size_t>(Columns) +
                           static_cast<std::size_t>(column - 1);
    if (at >= Cells.size())
        return {};
    return std::string_view(Texts).substr(Cells[at].Offset, Cells[at].Length);
}

void TWorksheet::SetCell(int row, int column, std::string_view text) {
    // An empty text stores nothing and does not move LastRow.
    if (row < 1 || column < 1 || text.empty())
        return;
    // LastRow follows every column, including those past Columns that are not kept.
    if (row > Last)
        Last = row;
    if (column > Columns)
        return;
    // Every text is appended, an overwritten cell's too: the buffer's size is what the sheet holds.
    if (Texts.size() + text.size() > MaxTextBytes || Texts.size() + text.size() > UINT32_MAX)
        throw EWorkbookError::Of(EWorkbookError::TReason::TooLarge);
    const std::size_t at = static_cast<std::size_t>(row - 1) * static_cast<std::size_t>(Columns) +
                           static_cast<std::size_t>(column - 1);
    // The vector grows by whole rows, so its size stays a multiple of Columns, as the constructor
    // requires. For example, 2 columns and row 3 give size 6.
    if (Cells.size() <= at)
        Cells.resize(static_cast<std::size_t>(row) * static_cast<std::size_t>(Columns));
    Cells[at] = {static_cast<std::uint32_t>(Texts.size()), static_cast<std::uint32_t>(text.size())};
    Texts.append(text);
}

// The text reservation is capped at the budget and at 32-bit offsets, so a large hint cannot set
// out more text than SetCell would accept.
void TWorksheet::Reserve(int rows, std::size_t textBytes) {
    if (rows > 0)
        Cells.reserve(static_cast<std::size_t>(rows) * static_cast<std::size_t>(Columns));
    Texts.reserve(std::min({textBytes, MaxTextBytes, std::size_t{UINT32_MAX}}));
}

TWorkbookFormat DetectWorkbookFormat(std::string_view head) {
    static constexpr std::string_view kCompound("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    static constexpr std::string_view kZip("PK\x03\x04", 4);
    // A head shorter than a signature fails the comparison, because substr then yields fewer
    // bytes.
    if (head.substr(0, kCompound.size()) == kCompound)
        return TWorkbookFormat::Xls;
    if (head.substr(0, kZip.size()) == kZip)
        return TWorkbookFormat::Xlsx;
    return TWorkbookFormat::Unknown;
}

// Reads 64 KiB at a time and stops as soon as the total passes maxBytes, so an oversized file is
// never read whole. A file of exactly maxBytes is accepted.
std::string ReadWorkbookFile(const std::string& path, std::size_t maxBytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw EWorkbookError::Of(EWorkbookError::TReason::NotFound);
    std::string bytes;
    char chunk[65536];
    while (in) {
        in.read(chunk, sizeof chunk);
        bytes.append(chunk, static_cast<std::size_t>(in.gcount()));
        if (bytes.size() > maxBytes)
            throw EWorkbookError::Of(EWorkbookError::TReason::TooLarge);
    }
    // End of file sets only eof and fail, not bad, so only a real read error after opening lands
    // here; it is reported as NotFound.
    if (in.bad())
        throw EWorkbookError::Of(EWorkbookError::TReason::NotFound);
    return bytes;
}

void ReadFirstWorksheetHere(const std::string& path, const TWorkbookLimits& limits, TWorksheet& sheet) {
    // Only up to 8 bytes are read, and the stream is closed at the end of the block before the
    // chosen reader opens the file.
    std::array<char, 8> head{};
    std::size_t got = 0;
    {
        std::ifstream in(path, std::ios::binary);
        if (!in)
            throw EWorkbookError::Of(EWorkbookError::TReason::NotFound);
        in.read(head.data(), static_cast<std::streamsize>(head.size()));
        got = static_cast<std::size_t>(in.gcount());
    }
    switch (DetectWorkbookFormat(std::string_view(head.data(), got))) {
    case TWorkbookFormat::Xls:
        return XlsReader().ReadFirstSheet(path, limits, sheet);
    case TWorkbookFormat::Xlsx:
        return XlsxReader().ReadFirstSheet(path, limits, sheet);
    case TWorkbookFormat::Unknown:
        break;
    }
    throw EWorkbookError::Of(EWorkbookError::TReason::NotWorkbook);
}

std::string_view NumberCellText(double value, std::span<char, kNumberCellChars> buffer) {
    if (!std::isfinite(value))
        return value != value ? "NaN" : (value < 0 ? "-INF" : "INF");
    if (value == 0)
        return "0";
    const double magnitude = std::fabs(value);
    // Fixed notation for everything a cell of digits can hold; the exponent form only for the
    // tiny and the huge, where digits would run to hundreds of places.
    const auto format =
        magnitude >= 1e-6 && magnitude < 1e21 ? std::chars_format::fixed : std::chars_format::general;
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, format);
    // A buffer too small yields empty text.
    if (result.ec != std::errc())
        return {};
    return std::string_view(buffer.data(), static_cast<std::size_t>(result.ptr - buffer.data()));
}

std::string NumberCellText(double value) {
    std::array<char, kNumberCellChars> buffer;
    return std::string(NumberCellText(value, buffer));
}

TWorkbookAnswer::TWorkbookAnswer(int columns, const TWorkbookLimits& limits)
    : Columns(columns), Limits(limits) {}

// The byte count the head announces: head, then spans, then text. Until CheckHead sizes the
// vectors, this is the head alone.
std::size_t TWorkbookAnswer::Expected() const {
    return sizeof Head + Spans.size() * sizeof(TWorksheet::TSpan) + Text.size();
}

// Hands out the place for the next bytes: the rest of the head, then the spans, then the text.
// Once everything expected has arrived, Spare takes any surplus so that Took can see it.
std::span<char> TWorkbookAnswer::Room() {
    const std::size_t spanBytes = Spans.size() * sizeof(TWorksheet::TSpan);
    if (Got < sizeof Head)
        return {reinterpret_cast<char*>(&Head) + Got, sizeof Head - Got};
    if (Got < sizeof Head + spanBytes)
        return {reinterpret_cast<char*>(Spans.data()) + (Got - sizeof Head), sizeof Head + spanBytes - Got};
    if (Got < Expected())
        return {Text.data() + (Got - sizeof Head - spanBytes), Expected() - Got};
    return Spare;
}

void TWorkbookAnswer::Took(std::size_t count) {
    if (Broken || count == 0)
        return;
    // Expected() is at least the head's size, so this holds only once every announced byte is in;
    // a refusal announces its head alone.
    if (Got >= sizeof Head && Got >= Expected()) {
        // Bytes past the end: whatever the reader meant, this is not the answer it announced.
        Broken = true;
        return;
    }
    Got += count;
    // The head is checked when Got reaches its size; the vectors sized there then fix Expected().
    if (Got == sizeof Head)
        CheckHead();
}

void TWorkbookAnswer::CheckHead() {
    if (Head.Status != 0) {
        // A refusal is its head alone, with one of the reasons a reader gives.
        Broken = Head.Status - 1 > static_cast<std::uint32_t>(EWorkbookError::TReason::NotInstalled) ||
                 Head.LastRow != 0 || Head.Spans != 0 || Head.TextBytes != 0;
        return;
    }
    // What the reader announces is held to the same budget it read under.
    const auto rows = static_cast<std::uint32_t>(Limits.LastAllowedRow());
    // These are the same rules the TWorksheet constructor enforces, checked before anything is
    // allocated. Columns < 1 also guards the divisions.
    if (Columns < 1 || Head.LastRow > rows || Head.Spans % static_cast<std::uint32_t>(Columns) != 0 ||
        Head.Spans / static_cast<std::uint32_t>(Columns) > Head.LastRow ||
        Head.TextBytes > Limits.MaxTextBytes) {
        Broken = true;
        return;
    }
    // Sized only after the checks, so a head cannot make this side allocate more than
    // LastAllowedRow × Columns spans and MaxTextBytes of text.
    Spans.resize(Head.Spans);
    Text.resize(Head.TextBytes);
}

bool TWorkbookAnswer::Whole() const {
    return !Broken && Got >= sizeof Head && Got == Expected();
}

TWorksheet TWorkbookAnswer::Sheet() {
    if (!Whole())
        throw EWorkbookError::Of(EWorkbookError::TReason::Damaged);
    if (Head.Status != 0)
        throw EWorkbookError::Of(static_cast<EWorkbookError::TReason>(Head.Status - 1));
    // The spans still pass through the TWorksheet constructor's own checks, which raise Damaged
    // when a span lies outside the text.
    return TWorksheet(Columns, static_cast<int>(Head.LastRow), std::move(Spans), std::move(Text));
}

} // namespace kwo
