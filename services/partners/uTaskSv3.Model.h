#pragma once
// The SMS alerts of card sales and expected deposits without a window: the alert kinds, the
// requests of the alert screen, its eligibility rule and the rows of its three lists.
#include "library/Lib.JSON.h"
#include "library/Lib.PagedReply.h"
#include "library/Lib.Service.h"

#include <string>
#include <vector>

namespace kwo {

inline constexpr const char* kSalesAlertApplicationsService = "TULK_SALESDEPOSIT_004.jt";
inline constexpr const char* kSalesAlertSentService = "TULK_SALESDEPOSIT_005.jt";

// SMS_GBN of the three kinds, in the order of their radio buttons.
inline constexpr const char* kAlertKinds[] = {"01", "02", "03"};
// The kind's name as the screen shows it ("매출 알림"); "" for an unknown kind.
std::string AlertServiceName(const std::string& kind);

// SMS_TYPE of the sent-alert lists.
inline constexpr const char* kSentSalesAlerts = "11";
inline constexpr const char* kSentDepositAlerts = "12";

// The product buttons of a kind: at most six.
inline constexpr size_t kAlertProductButtons = 6;

// "TULK_SALESDEPOSIT_004.jt": USER_ID, SZ "10", CURRPAGE.
std::string AlertApplicationsRequest(const std::string& userId, int page);
// "TULK_SALESDEPOSIT_005.jt": SMS_TYPE, RECV_USER_ID, SZ "10", CURRPAGE.
std::string SentAlertsRequest(const std::string& smsType, const std::string& userId, int page);

// What the eligibility check said.
enum class TAlertEligibility {
    MayApply,       // SUCCESS with OBJ.RESULT_YN "Y"
    InUse,          // any other reply: "현재 이용 중이신 서비스입니다."
    TransferFailed, // the failure message was shown; nothing more to say
};
TAlertEligibility ReadAlertEligibility(const TServiceReply& reply);

// The products of `kind` among `products`, in reply order. Raises the JSON reader's not-found error
// for a product without SEL_PKGNAM or PROD_GBN, or one of the kind without PKG_MEMO.
std::vector<TJSONObject> AlertProductsOfKind(const std::vector<TJSONObject>& products,
                                             const std::string& kind);

// The two lists read as paged lists: rows under OBJ.sedalist. A SUCCESS without OBJ is an empty
// list (the services send it for a merchant with nothing yet).
TPagedReply ReadAlertList(const TServiceReply& reply);

// A history row's cells: NO, 신청일, 신청서비스, 결제상품, 결제금액.
std::vector<std::string> ApplicationCells(const TJSONObject& row);
// A sent sales alert's cells: NO, 발송일, 카드매출 (DEPOSIT), 취소, 실매출.
std::vector<std::string> SentSalesCells(const TJSONObject& row);
// A sent deposit alert's cells: NO, 발송일, 카드 입금예정.
std::vector<std::string> SentDepositCells(const TJSONObject& row);

// The latest application as the result page shows it.
struct TLatestApplication {
    std::string Date;    // "2026년 12월 01일", or RECEIVE_DATE as it came when shorter than 8
    std::string Phone;   // BUYERTEL, "" when absent or null
    std::string Service; // SEL_PKGNAM
    std::string Item;    // PKG_MEMO
    std::string Amount;  // "3,300원"
};
TLatestApplication ReadLatestApplication(const TJSONObject& row);

} // namespace kwo
