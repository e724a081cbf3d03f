/*
 * Keeps the memo book as a table of date text and memo text, sorted newest first, and turns it
 * into the rows the forms show. Loading replaces the table and checks the field order. Adding a
 * memo clears any filter and re-sorts. Showing a month leaves a date filter on the table, and the
 * page-and-row lookups then count against it. DeleteMemoAt and MemoTextAt therefore need the same
 * page that the last ShowMemoMonth produced.
 */
#include "shell/mainwindow/uMemoBook.h"

#include "library/Lib.CP949.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>

namespace kwo {

TMemTable NewMemoTable() {
    return TMemTable({kMemoDateField, kMemoTextField});
}

bool LoadMemoFile(TMemTable& table, const std::string& path) {
    // The table is reset first, so a missing or unreadable file leaves an empty memo table and not
    // the previous contents.
    table = NewMemoTable();
    std::error_code ec;
    if (!std::filesystem::exists(path, ec))
        return false;
    TMemTable loaded;
    // A file whose first two fields are not date then text counts as damaged, since the month
    // filter compares field 0 as the date.
    if (!loaded.LoadFromBinaryFile(path) || loaded.FieldIndex(kMemoDateField) != 0 ||
        loaded.FieldIndex(kMemoTextField) != 1)
        return false;
    table = std::move(loaded);
    table.SortBy(kMemoDateField, true);
    return true;
}

bool SaveMemoFile(TMemTable& table, const std::string& path) {
    // The filter only narrows what the book shows; the file always holds every memo.
    return table.SaveToBinaryFile(path);
}

int MemoPageCount(int n) {
    // Ceiling division: 12 memos give 2 + 1 = 3 pages, 10 give exactly 2, and 0 gives 0.
    return n / kMemoRowsPerPage + (n % kMemoRowsPerPage > 0 ? 1 : 0);
}

std::string CheckMemoEntry(const std::string& text) {
    std::string bare;
    // Blanks, carriage returns and line feeds count neither toward emptiness nor toward the limit
    // measured by Cp949Length.
    for (char c : text)
        if (c != ' ' && c != '\r' && c != '\n')
            bare += c;
    if (bare.empty())
        return "메모를 입력 하여 주십시오.";
    if (Cp949Length(bare) > kMemoEntryLimit)
        return "입력 할수 있는 최대 글자수는 200자 입니다.";
    return {};
}

void AddMemo(TMemTable& table, const std::string& text, const TMemoClock& now) {
    // Clearing the filter makes the append go into the full table. Positions then count every memo
    // until the next ShowMemoMonth.
    table.RemoveFilter();
    table.Append({now.Text(), Cp949Cut(text, kMemoTextMaxBytes)});
    table.SortBy(kMemoDateField, true);
}

TMemoPage ShowMemoMonth(TMemTable& table, int year, int month, int page) {
    char first[32], next[32];
    // The month is a half-open text range. Month 12 of year y gives from y-12-01 and to
    // (y+1)-01-01, and every time on the last day still sorts below the next month's first day.
    std::snprintf(first, sizeof first, "%04d-%02d-01", year, month);
    std::snprintf(next, sizeof next, "%04d-%02d-01", month == 12 ? year + 1 : year,
                  month == 12 ? 1 : month + 1);
    const std::string from = first, to = next;
    table.SetFilter([from, to](const TMemTable::Row& r) { return !r.empty() && r[0] >= from && r[0] < to; });
    table.SortBy(kMemoDateField, true);
    TMemoPage out;
    const int n = table.RecordCount();
    if (n == 0) {
        out.Rows.push_back({"해당 월에 등록된 메모가 없습니다.", "", ""});
        return out;
    }
    out.Pages = MemoPageCount(n);
    // Out-of-range pages are pulled in: 7 memos give 2 pages, and a request for page 3 shows page
    // 2.
    page = std::clamp(page, 1, out.Pages);
    // Records are 1-based: page 2 covers records 6 to min(10, n), so 7 memos give records 6 and 7.
    for (int rec = (page - 1) * kMemoRowsPerPage + 1; rec <= std::min(page * kMemoRowsPerPage, n); ++rec)
        out.Rows.push_back(
            {table.ValueAt(rec, kMemoTextField), table.ValueAt(rec, kMemoDateField).substr(0, 10), "delete"});
    return out;
}

bool DeleteMemoAt(TMemTable& table, int page, int row) {
    // Row is 0-based and records 1-based, so page 2, row 0 is record 6 of the current filter.
    if (!table.SetRecNo((page - 1) * kMemoRowsPerPage + row + 1))
        return false;
    return table.DeleteCurrent();
}

std::string MemoTextAt(TMemTable& table, int page, int row) {
    return table.ValueAt((page - 1) * kMemoRowsPerPage + row + 1, kMemoTextField);
}

std::vector<std::pair<std::string, std::string>> MainMemoRows(const std::string& path) {
    TMemTable table = NewMemoTable();
    // A failed load leaves the fresh empty table, which yields only the no-memo row.
    LoadMemoFile(table, path);
    std::vector<std::pair<std::string, std::string>> rows;
    for (int rec = 1; rec <= std::min(table.RecordCount(), 5); ++rec)
        rows.emplace_back(table.ValueAt(rec, kMemoTextField), "0");
    if (rows.empty())
        rows.emplace_back("등록된 메모가 없습니다.", "1");
    return rows;
}

std::vector<std::string> MemoYearItems(int currentYear) {
    std::vector<std::string> years;
    // The upper bound is recomputed each pass; a current year before 2018 still lists 2014 to
    // 2018.
    for (int y = 2014; y <= std::max(2018, currentYear); ++y)
        years.push_back(std::to_string(y));
    return years;
}

} // namespace kwo
