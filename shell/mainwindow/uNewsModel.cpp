/*
 * Builds the request texts for the news and notice services and turns their JSON replies into
 * plain card and detail records. It also decides whether a start-up notice pops up by comparing
 * the date stored for it in an ini file with today.
 */
#include "shell/mainwindow/uNewsModel.h"

#include "library/Lib.Clock.h"
#include "library/Lib.PagedReply.h"
#include "library/Lib.Service.h"
#include "library/Lib.StringUtils.h"

#include <charconv>
#include <ctime>

namespace kwo {

std::string NewsRequest(int size, int page) {
    // CURRPAGE is the 0-based page that the news list passes on.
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
    return PageCountAfter(items.GetJSONObject(items.Length() - 1).GetInt("TOTPAGE"));
}

std::vector<TNewsCard> ReadNewsCards(const TJSONArray& items, int max) {
    std::vector<TNewsCard> cards;
    // Stops at max even when the server sends more, so the result never outnumbers the cards.
    for (int i = 0; i < max && i < items.Length(); ++i) {
        const TJSONObject item = items.GetJSONObject(i);
        cards.push_back({FormatDateDots(item.OptString("ID_DATE")), item.OptString("ID_TITLE"),
                         item.OptString("SUB_TITLE"), item.OptString("ID_TEXT"),
                         NewsIdTag(item.OptString("ID_NO"))});
    }
    return cards;
}

int NewsIdTag(const std::string& id) {
    int value = 0;
    const auto [end, ec] = std::from_chars(id.data(), id.data() + id.size(), value);
    // Only a whole string that parses to a positive int is kept: "42" gives 42, while "42a", "",
    // "-3", "0" or a number beyond int's range give 0, which the card button treats as no item.
    return ec == std::errc() && end == id.data() + id.size() && value > 0 ? value : 0;
}

std::string NewsDetailRequest(const std::string& id) {
    return FormatRequest(R"({"ID_NO":"%s"})", {id});
}

std::optional<TNewsDetail> ReadNewsDetail(const TServiceReply& reply) {
    if (!reply.Success() || !reply.HasObj())
        return std::nullopt;
    const JsonValue& obj = reply.Json.Get("OBJ");
    if (!obj.is_object())
        return std::nullopt;
    const TJSONObject item = TJSONObject::FromJson(obj);
    // Absent keys stay nullopt, so the viewer can tell a missing field from an empty one.
    auto field = [&item](const char* key) -> std::optional<std::string> {
        if (!item.Has(key))
            return std::nullopt;
        return item.GetString(key);
    };
    TNewsDetail detail{field("ID_TITLE"), field("SUB_TITLE"), field("ID_TEXT"), std::nullopt, std::nullopt};
    if (auto date = field("ID_DATE"))
        detail.Date = FormatDateDots(*date);
    if (auto name = field("ID_NAME"))
        detail.Name = *name + "(" + item.OptString("SPON_URL") + ")";
    return detail;
}

bool NoticeSetAsideToday(const std::string& notitodayIni, const std::string& id,
                         const std::string& todayYmd) {
    std::string stored = IniReadValue(notitodayIni, "Today", id);
    // Ini values may carry a trailing comment.
    if (auto semicolon = stored.find(';'); semicolon != std::string::npos)
        stored.erase(semicolon);
    // Trimming lets surrounding blanks in the stored value still match today.
    return TrimText(stored) == todayYmd;
}

bool NoticePopsUp(const std::string& flag, const std::string& id, const std::string& notitodayIni,
                  const std::string& todayYmd) {
    // The flag and id are checked first, so a notice that is not flagged, or has no id, never
    // reads the ini file.
    return flag == "Y" && !id.empty() && !NoticeSetAsideToday(notitodayIni, id, todayYmd);
}

std::string TodayYmd() {
    return LocalNow().Ymd();
}

} // namespace kwo
