#pragma once
// The notice board's rules without a window: the two list requests, the rows the grids show, the
// search field chosen by the picker, the title cut of the notice grid, and setting an urgent notice
// aside for today in Notitoday.ini.
#include "library/Lib.JSON.h"
#include "shell/mainwindow/uNewsModel.h"

#include <string>
#include <vector>

namespace kwo {

// The notice list is kNoticeService, which the main window's panel asks for its five newest.
inline constexpr const char* kAdviceListService = "TULK_CUCN_002.jt";
// Rows a page on both lists, and the page bar's numbers.
inline constexpr int kBoardPageSize = 10;
inline constexpr int kBoardPageButtons = 10;

inline constexpr const char* kNoNoticeResultText = "조회 결과가 없습니다.";
inline constexpr const char* kNoAdviceText = "등록된 상담이 없습니다.";
// The marks a grid cell holds for a row with an attachment; the cell draws the file picture.
inline constexpr const char* kNoticeFileMark = "Ext";
inline constexpr const char* kAdviceFileMark = "AttachFile";

// The search field picker's items, in their order.
inline constexpr const char* kSearchFieldItems[] = {"제목+내용", "제목", "내용"};
inline constexpr const char* kSearchFieldAll = "전체";

// What the notice search sends: the search field, the keyword and the two dates as the pickers
// show them ("YYYY", "MM", "DD"; all empty when no date applies).
struct TNoticeSearch {
    std::string SearchType = "ALL";
    std::string SearchValue;
    std::string StartYear, StartMonth, StartDay;
    std::string EndYear, EndMonth, EndDay;

    void ClearDates();
    std::string StartDate() const { return StartYear + StartMonth + StartDay; }
    std::string EndDate() const { return EndYear + EndMonth + EndDay; }
};

// "TITLE" for the picker's item 1 ("제목"), "CONTENT" for item 2 ("내용"), else "ALL" (also for
// "전체", which is no item).
std::string SearchTypeOfCaption(const std::string& caption);

// The notice list request for 0-based `page`; the keyword goes in the ANSI code page.
std::string NoticeListRequest(const TNoticeSearch& search, int page);
// The user's advice posts, 0-based `page`.
std::string AdviceListRequest(const std::string& userId, int page);

// One notice grid row: number, title, attachment mark, writer, date with dots, views and the
// notice's key (beyond the visible columns).
struct TNoticeRow {
    std::string Number, Title, FileMark, Writer, Date, Hits, Id;
};
// One advice grid row: subject, attachment mark, date with dots and the post's key.
struct TAdviceRow {
    std::string Subject, FileMark, Date, SeqNo;
};
// Each raises "TJSONObject[KEY] not found." for a missing key the grid reads.
TNoticeRow NoticeRowOf(const TJSONObject& row);
TAdviceRow AdviceRowOf(const TJSONObject& row);

// A notice title as the grid shows it: its first 60 bytes in the ANSI code page (61 when the 60th
// byte starts a double-byte character, which is never split), then "..." when bytes were left out.
std::string NoticeTitleShown(const std::string& title);

// Records in `notitodayIni` (section "Today") that notice `id` was set aside on `todayYmd`. An id
// that could not stand as one ini key (empty, or holding a line break, "=", "[", "]" or ";") is
// not written: a server value never adds lines or sections to the file.
void SetNoticeAsideToday(const std::string& notitodayIni, const std::string& id, const std::string& todayYmd);

} // namespace kwo
