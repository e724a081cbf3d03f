/*
 * Helpers shared by the news and notice screens. FormatRequest fills JSON request templates,
 * NewsPageTotal reads the page count from a list reply, and an ini check decides which flagged
 * notices pop up today. Dates are compared as yyyymmdd strings from TodayYmd.
 */
#include "shell/uNewsModel.h"

#include "library/Lib.Service.h"
#include "library/Lib.StringUtils.h"

#include <ctime>

namespace kwo {

std::string NewsRequest(int size, int page) {
    return FormatRequest(R"({"SZ":"%s","CURRPAGE":"%s"})", {size, page});
}

std::string MainNoticeRequest() {
    return FormatRequest(
        R"({"SEARCH_TYPE":"%s","SEARCH_VALUE":"%s","START_DATE":"%s","END_DATE":"%s","NOTICE_TYPE":"%s","GBN":"%s","SZ":"%s","CURRPAGE":"%s"})",
        {"ALL", "", "", "", "N", "P", "5", "0"});
}

int NewsPageTotal(const TJSONArray& items) {
    if (items.Length() == 0)
        return 1;
    // The last row's TOTPAGE plus one: a value of 4 gives 5 pages.
    return items.GetJSONObject(items.Length() - 1).GetInt("TOTPAGE") + 1;
}

bool NoticeSetAsideToday(const std::string& notitodayIni, const std::string& id,
                         const std::string& todayYmd) {
    std::string stored = IniReadValue(notitodayIni, "Today", id);
    // Ini values may carry a trailing comment.
    if (auto semicolon = stored.find(';'); semicolon != std::string::npos)
        stored.erase(semicolon);
    // Only an exact match with today's string counts. An older date or a missing entry lets the
    // notice pop up again.
    return TrimText(stored) == todayYmd;
}

std::vector<std::string> NoticesToPopUp(const TJSONArray& notices, const std::string& notitodayIni,
                                        const std::string& todayYmd) {
    std::vector<std::string> out;
    for (int i = 0; i < notices.Length(); ++i) {
        TJSONObject row = notices.GetJSONObject(i);
        const std::string id = row.OptString("ID_NO");
        // A row must be flagged Y before the ini is consulted, so unflagged rows never cause an
        // ini read.
        if (row.OptString("NOTIC_FLAG") != "Y")
            continue;
        if (NoticeSetAsideToday(notitodayIni, id, todayYmd))
            continue;
        out.push_back(id);
    }
    return out;
}

std::string TodayYmd() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    // localtime_r fills a local tm, so the date follows the machine's time zone.
    localtime_r(&t, &tm);
    char buf[16];
    std::strftime(buf, sizeof buf, "%Y%m%d", &tm);
    return buf;
}

} // namespace kwo
