#pragma once
// The memo book without a window: the memo table and its file, the month pages, the entry checks
// and the main window's five newest memos. The forms copy rows from here into their grids.
#include "library/Lib.Clock.h"
#include "library/Lib.MemTable.h"

#include <string>
#include <vector>

namespace kwo {

inline constexpr const char* kMemoFileName = "memoData.db";
inline constexpr const char* kMemoDateField = "tblMemDate";
inline constexpr const char* kMemoTextField = "tblMemMemo";
inline constexpr int kMemoRowsPerPage = 5;
inline constexpr std::size_t kMemoTextMaxBytes = 400; // the text field's size
inline constexpr std::size_t kMemoEntryLimit = 200;   // counted without blanks and line breaks

// A memo table of the book's layout, newest first.
TMemTable NewMemoTable();
// Loads `path` into `table` when it exists and reads; sorted newest first. False when the file
// is missing or damaged (the table is then empty, the file left as it is).
bool LoadMemoFile(TMemTable& table, const std::string& path);
// Saves every memo (the month filter does not narrow the file).
bool SaveMemoFile(TMemTable& table, const std::string& path);

// Pages for n memos: n div 5, plus 1 for a remainder.
int MemoPageCount(int memoCount);

// A date-time as the table keeps it (Text(): "yyyy-mm-dd hh:nn:ss", so text order is time order),
// read from the program's one clock.
using TMemoClock = TLocalTime;
inline TMemoClock MemoNow() {
    return LocalNow();
}

// The entry box check before a memo is registered: "" when it may be added, else the message.
std::string CheckMemoEntry(const std::string& text);
// Adds a memo written `now`; the text is cut to the field's 400 bytes (never inside a character).
void AddMemo(TMemTable& table, const std::string& text, const TMemoClock& now);

struct TMemoRow {
    std::string Text, Date, Delete; // date "yyyy-mm-dd", delete "delete" (or "" on the empty row)
};
struct TMemoPage {
    std::vector<TMemoRow> Rows;
    int Pages = 1;
};
// Filters `table` to the month (left filtered, as the book keeps it while the month shows) and
// gives page `page` (1-based) of it.
TMemoPage ShowMemoMonth(TMemTable& table, int year, int month, int page);
// Deletes the memo of row `row` (0-based) on page `page` of the current filter.
bool DeleteMemoAt(TMemTable& table, int page, int row);
// The text of row `row` on page `page`.
std::string MemoTextAt(TMemTable& table, int page, int row);

// The main window's list: up to five newest memo texts with "0", or the no-memo row with "1".
std::vector<std::pair<std::string, std::string>> MainMemoRows(const std::string& path);

// The year picker's items: 2014 up to the later of 2018 and the current year.
std::vector<std::string> MemoYearItems(int currentYear);

} // namespace kwo
