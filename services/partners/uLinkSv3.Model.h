#pragma once
// The in-store music service without a window: the partner's addresses (hosts from the settings,
// fixed paths), the sign-up page's form and headers, the purchase history request and its rows,
// and the service period of a product.
#include "library/Lib.DateRange.h"
#include "library/Lib.JSON.h"

#include <string>
#include <vector>

namespace kwo {

inline constexpr const char* kMusicHistoryService = "TULK_KTMU_003.jt";

// The partner's pages are settings (IDS_URL_MUSIC_AGREEMENT, IDS_URL_MUSIC_PLAYER), as is the
// credential it issued (IDS_MUSIC_CREDENTIAL); the sign-up's completion page is known by its path.
inline constexpr const char* kMusicJoinCompletePath = "/partnership/kelvane/complete";

// A partner page's address as it may be opened: the setting when it is a plain http or https
// address, else "" (nothing else is ever opened).
std::string PartnerPageUrl(const std::string& address);
// Whether a loaded address is the partner's sign-up completion page.
bool IsMusicSignUpComplete(const std::string& url);

// The sign-up form: allianceCode=KELVANE, then allianceId, shopName, email, brn and president for
// each of USER_ID, ID_DESC, ID_EMAIL, COMPNO and ID_OWNER the merchant data has, in that order. Each
// value percent-encoded ("&" and "=" included; the shop name and the owner in UTF-8, the others in
// the ANSI code page), names and separators as they are.
std::string MusicSignUpForm(const TJSONObject& merchant);
// The header lines the form is posted with, each ended by line feed then carriage return.
std::string MusicSignUpHeaders(const std::string& credential);

// TRADE_GBN of the history filter's captions: "전체" "", "승인" "0", "취소" "1", "실패" "2".
std::string MusicTradeGbn(const std::string& caption);
// "TULK_KTMU_003.jt": USER_ID, TRADE_GBN, START_DATE, END_DATE, SZ "5", CURRPAGE.
std::string MusicHistoryRequest(const std::string& userId, const std::string& tradeGbn,
                                const std::string& startDate, const std::string& endDate, int page);
// The eleven cells of a history row; the two-line cells (the period, the date and time) hold a line
// break, the order and approval numbers none. Raises the JSON reader's not-found error for a
// missing key.
std::vector<std::string> MusicHistoryCells(const TJSONObject& row);
// AUTHDATE (yymmdd as "yy.mm.dd"; another length as it came), a line break, AUTHTIME as h:m:s.
std::string AuthDateTimeText(const std::string& authDate, const std::string& authTime);

// The period a product runs from `today`: "YYYY.MM.DD ~ " and the end, SALE_QRY x 30 days later;
// no end for 0.
std::string MusicServicePeriod(const TYmd& today, int saleQry);

} // namespace kwo
