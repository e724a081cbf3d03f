#pragma once
// The news and notice panels' requests and replies without a window, and the choice of the
// notices that pop up at start.
#include "library/Lib.JSON.h"
#include "library/Lib.Service.h"

#include <optional>

#include <string>
#include <vector>

namespace kwo {

inline constexpr const char* kNewsService = "TULK_NEWS_001.jt";
inline constexpr const char* kNoticeService = "TULK_NOTI_001.jt";
inline constexpr const char* kNoNewsText =
    "뉴스 정보를 가져오지 못하였습니다. 잠시후 다시 시도하여 주십시오.";
inline constexpr const char* kNoNoticeText = "공지사항 가져오지 못하였습니다. 잠시후 다시 시도하여 주십시오.";

std::string NewsRequest(int size, int page);
// The main window's notice panel request (five newest notices).
std::string MainNoticeRequest();

// The news list's page total: TOTPAGE of the last item + 1 (PageCountAfter), or 1 without items.
int NewsPageTotal(const TJSONArray& items);

// A card of the news list.
struct TNewsCard {
    std::string Date; // with dots
    std::string Title, SubTitle, Html;
    int Tag = 0; // the item's id, 0 when the server sent no whole positive number
};
// The first `max` items of a news reply as cards.
std::vector<TNewsCard> ReadNewsCards(const TJSONArray& items, int max);
// ID_NO as a card's Tag: a whole positive number, else 0.
int NewsIdTag(const std::string& id);

// One news item for the viewer.
inline constexpr const char* kNewsDetailService = "TULK_NEWS_002.jt";
std::string NewsDetailRequest(const std::string& id);
// What the viewer shows of an item; each field only when the reply carries it.
struct TNewsDetail {
    std::optional<std::string> Title, SubTitle, Html;
    std::optional<std::string> Date; // with dots
    std::optional<std::string> Name; // "name(sponsor url)"
};
// The item of a successful reply whose OBJ is an object; nothing otherwise. A key present with a
// value that is no text raises the JSON reader's error.
std::optional<TNewsDetail> ReadNewsDetail(const TServiceReply& reply);

inline constexpr const char* kNotitodayFile = "Notitoday.ini";

// Whether the notice `id` was set aside on `todayYmd`: its value in section "Today" of
// `notitodayIni`, trimmed and cut at a ";", equals the date.
bool NoticeSetAsideToday(const std::string& notitodayIni, const std::string& id, const std::string& todayYmd);
// Whether a notice pops up at start: flagged "Y", with an id, and not set aside on `todayYmd` in
// `notitodayIni`.
bool NoticePopsUp(const std::string& flag, const std::string& id, const std::string& notitodayIni,
                  const std::string& todayYmd);
// Today as "YYYYMMDD".
std::string TodayYmd();

} // namespace kwo
