/*
 * Holds the notice board's window-free rules: the JSON bodies the two list services receive, the
 * conversion of reply rows into grid rows, the shortening of titles by their ANSI byte width, and
 * the set-aside record. Each function depends only on its arguments and the shared constants in
 * the header.
 */
#include "shell/board/uNoticeList.Model.h"

#include "library/Lib.CP949.h"
#include "library/Lib.Service.h"
#include "library/Lib.StringUtils.h"

namespace kwo {

void TNoticeSearch::ClearDates() {
    StartYear.clear();
    StartMonth.clear();
    StartDay.clear();
    EndYear.clear();
    EndMonth.clear();
    EndDay.clear();
}

// Compares against the exact caption text, so item 0 ("제목+내용") also falls through to "ALL".
std::string SearchTypeOfCaption(const std::string& caption) {
    if (caption == kSearchFieldItems[1])
        return "TITLE";
    if (caption == kSearchFieldItems[2])
        return "CONTENT";
    return "ALL";
}

std::string NoticeListRequest(const TNoticeSearch& search, int page) {
    // The page goes out unchanged, so the first page is 0; cleared dates are sent as empty
    // strings.
    return FormatRequest(
        R"({"SEARCH_TYPE":"%s","SEARCH_VALUE":"%s","START_DATE":"%s","END_DATE":"%s","NOTICE_TYPE":"%s","GBN":"%s","SZ":"%s","CURRPAGE":"%d"})",
        {search.SearchType, ReqArg::Ansi(search.SearchValue), search.StartDate(), search.EndDate(), "N", "P",
         kBoardPageSize, page});
}

std::string AdviceListRequest(const std::string& userId, int page) {
    return FormatRequest(R"({"USER_ID":"%s", "SZ":"%s", "CURRPAGE":"%d"})",
                         {ReqArg::Ansi(userId), kBoardPageSize, page});
}

TNoticeRow NoticeRowOf(const TJSONObject& row) {
    TNoticeRow out;
    out.Number = row.GetString("ID_NUM");
    out.Title = row.GetString("ID_TITLE");
    // Only a non-empty LINK_IMG gives the mark; the path itself is not kept.
    out.FileMark = row.OptString("LINK_IMG").empty() ? "" : kNoticeFileMark;
    out.Writer = row.GetString("ID_NAME");
    out.Date = FormatDateDots(row.GetString("ID_DATE"));
    out.Hits = row.GetString("ID_HIT");
    out.Id = row.GetString("ID_NO");
    return out;
}

TAdviceRow AdviceRowOf(const TJSONObject& row) {
    TAdviceRow out;
    out.Subject = row.GetString("SUBJECT");
    // A present, non-null FILE_NAME gives the mark even when it is an empty string.
    out.FileMark = row.Has("FILE_NAME") && !row.IsNull("FILE_NAME") ? kAdviceFileMark : "";
    out.Date = FormatDateDots(row.GetString("REGIST_DATE"));
    out.SeqNo = row.GetString("SEQ_NO");
    return out;
}

std::string NoticeTitleShown(const std::string& title) {
    constexpr std::size_t kShownBytes = 60;
    // Walk whole characters so the cut never splits one; a character that starts before the 60th
    // byte is shown whole.
    std::size_t bytes = 0, at = 0;
    // Each step takes one UTF-8 character, lead byte plus continuation bytes, and adds its width
    // as counted by Cp949Length. For 59 ASCII bytes followed by "가나", the step over "가" raises 59
    // to 61 and the loop stops, giving the first 59 bytes, "가" and "...".
    while (bytes < kShownBytes && at < title.size()) {
        std::size_t next = at + 1;
        while (next < title.size() && (static_cast<unsigned char>(title[next]) & 0xC0) == 0x80)
            ++next;
        bytes += Cp949Length(std::string_view(title).substr(at, next - at));
        at = next;
    }
    // When the whole title was walked, it comes back unchanged with no "...".
    if (at >= title.size())
        return title;
    return title.substr(0, at) + "...";
}

void SetNoticeAsideToday(const std::string& notitodayIni, const std::string& id,
                         const std::string& todayYmd) {
    // Rejecting such ids before writing keeps one notice to one key in the "Today" section.
    if (id.empty() || id.find_first_of("\r\n=[];") != std::string::npos)
        return;
    IniWriteValue(notitodayIni, "Today", id, todayYmd);
}

} // namespace kwo
