#pragma once
// The hair-salon CRM service without a window: its requests, the service status rule, the products
// sorted into the price grids, the purchase history rows and the partner CRM's log-on address.
#include "library/Lib.JSON.h"
#include "library/Lib.Service.h"

#include <optional>
#include <string>
#include <vector>

namespace kwo {

inline constexpr const char* kHairStatusService = "TULK_HAIRJJANG_009.jt";
inline constexpr const char* kHairProductsService = "TULK_HAIRJJANG_004.jt";
inline constexpr const char* kHairHistoryService = "TULK_HAIRJJANG_007.jt";
inline constexpr const char* kHairCancelService = "TULK_HAIRJJANG_008.jt";
inline constexpr const char* kHairCrmDataService = "TULK_HAIRJJANG_006.jt";

// The setting naming the partner CRM's log-on page (its path ends in "/crmlogon/default.asp").
inline constexpr const char* kSettingHairCrmLogon = "HairCrmLogonUrl";
// The setting holding the partner's telephone line shown on the application steps.
inline constexpr const char* kSettingHairPartnerTel = "HairPartnerTel";

// "009", "004" and "006": USER_ID only.
std::string HairUserRequest(const std::string& userId);
// "007": USER_ID, RECEIVE_DATE (a year, "" for all), CURRPAGE, SZ "10".
std::string HairHistoryRequest(const std::string& userId, const std::string& year, int page);
// "008": USER_ID, OID, PAYMETHOD, AMT, TID, a blank after each comma between pairs.
std::string HairCancelRequest(const std::string& userId, const std::string& oid, const std::string& payMethod,
                              const std::string& amount, const std::string& tid);

// The status check: "" when the merchant may apply (CODE "0"), else the message to show.
std::string HairStatusMessage(const TServiceReply& reply);

// Which grids a product goes to.
enum class THairGroup { Skipped, Promotion, Biz, Pro };
// FREE_YN "Y" skipped, "N" promotion; otherwise BIZ when the name's first 9 ANSI bytes are
// "헤어짱BIZ", else PRO.
THairGroup HairProductGroup(const TJSONObject& product);

// Grid amounts: an integer as "###,###,###" ("0" for zero); a text that is no number counts 0.
std::string HairAmount(const std::string& number);
// yyyymmdd as "yy.mm.dd".
std::string HairShortDate(const std::string& ymd);
// DEL_YN as shown: "H" "취소요청", "Y" "취소완료", anything else "결제완료".
std::string HairPurchaseState(const std::string& delYn);
// The fourteen cells of a history row (its running number given); raises the JSON reader's
// not-found error for a missing key.
std::vector<std::string> HairHistoryCells(const TJSONObject& row, int number);

// A product name in two lines: the first 20 bytes of its ANSI form (19 when the 20th begins a
// double-byte character), then the rest.
std::vector<std::string> HairNameLines(const std::string& name);

// What the CRM data reply says: the log-on data, not paid ("None", or "ERROR" with "E000"), no data
// (Unavailable), a refusal (any other RESULT: its MSG, then the same words as for no data), or a
// failed transfer.
struct THairCrmData {
    enum class TKind { LogOn, NotPaid, Unavailable, Refused, Failed } Kind = TKind::Failed;
    std::string Data; // the log-on data when Kind is LogOn
};
THairCrmData ReadHairCrmData(const TServiceReply& reply);
// The CRM's log-on address: the page and "?setData=" with the data's Base64 text (of its ANSI
// bytes), percent-encoded so that "+", "/" and "=" reach the partner as they are. "" unless the page
// is an http or https address.
std::string HairCrmLogonUrl(const std::string& logonPage, const std::string& data);

} // namespace kwo
