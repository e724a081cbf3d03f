#pragma once
// Tab 4 of the messaging screen without a window: the charge products' request, the three history
// requests with their keys in the order the services take them, the rows as the grids show them,
// and the small rules of the tab (the pickers' codes, the history's phone format, a payment's cancel
// state, the preview text of a sent message).
#include "library/Lib.JSON.h"
#include "library/Lib.Service.h"

#include <optional>
#include <string>
#include <vector>

namespace kwo {

inline constexpr const char* kSentMessagesService = "TULK_LMSS_011.jt";
inline constexpr const char* kChargePaymentsService = "TULK_LMSS_014.jt";
inline constexpr const char* kDailyTotalsService = "TULK_LMSS_008.jt";
// Every history asks for five rows a page.
inline constexpr int kHistoryPageSize = 5;

// The charge products: the product list of the message charge ({"TR_CODE":"314"}).
std::string ChargeProductsRequest();

// The pickers' captions as the services code them.
// MSG_GB: the type caption, "ALL" for "전체".
std::string SendTypeCode(const std::string& caption);
// RESULT_TYPE: "2" successes, "3" failures, "1" all.
std::string SendResultCode(const std::string& caption);
// TRADE_GBN: "0" approvals, "1" cancellations, "2" failures, "" all.
std::string TradeKindCode(const std::string& caption);

// "TULK_LMSS_011.jt" of the send history: USER_ID, MSG_GB, RESULT_TYPE, START_DATE, END_DATE, SZ,
// CURRPAGE. The past-message list sends the same service with SZ before the dates; each keeps its
// own order, as the server may compare bodies.
std::string SendHistoryRequest(const std::string& userId, const std::string& msgGb,
                               const std::string& resultType, const std::string& startDate,
                               const std::string& endDate, int page);
// "TULK_LMSS_014.jt": USER_ID, TRADE_GBN, START_DATE, END_DATE, SZ, CURRPAGE.
std::string PaymentHistoryRequest(const std::string& userId, const std::string& tradeGbn,
                                  const std::string& startDate, const std::string& endDate, int page);
// "TULK_LMSS_008.jt": USER_ID, SND_YM ("YYYYMM"), SZ, CURRPAGE.
std::string DailyTotalsRequest(const std::string& userId, const std::string& yearMonth, int page);

// A number of the send history as shown: blanks and hyphens removed; nine digits 2-3-4, ten digits
// 2-4-4 after "02" else 3-3-4, any other length cut 3-4-4.
std::string HistoryPhoneText(const std::string& phone);
// SND_DT of the daily totals: "YYYY.MM" for six characters, "YYYY.MM.DD" for eight, else as given
// (blanks removed).
std::string SendDayText(const std::string& sndDt);

// A payment's cancel state: "1" may be cancelled (SRC_CANCEL_YN "N", CANCEL_YN "Y"), "2" may not
// (SRC_CANCEL_YN "N", CANCEL_YN anything else), "3" the cancellation itself (SRC_CANCEL_YN "Y"),
// "" otherwise.
std::string PaymentCancelState(const std::string& srcCancelYN, const std::string& cancelYN);
inline constexpr const char* kCancellable = "1";

// The grid rows. Every key is read with the raising getters: a row without one raises before any
// cell of it is shown.
// Send history: NO, registered day and time, send day and time, receiver, sender, type, result,
// and the message (hidden).
inline constexpr int kSendTypeColumn = 7;
inline constexpr int kSendMessageColumn = 9;
std::vector<std::string> SendHistoryCells(const TJSONObject& row);
// Payments: NO, day, amount, tax, total ("원"), means, approval number, kind, the cancel state
// (drawn as a picture), the cancel state again and OID (both hidden).
inline constexpr int kCancelColumn = 8;
inline constexpr int kCancelStateColumn = 9;
inline constexpr int kOrderIdColumn = 10;
std::vector<std::string> PaymentHistoryCells(const TJSONObject& row);
// Daily totals: NO, day, amount ("원"), SMS/LMS/MMS successes, SMS/LMS/MMS failures.
std::vector<std::string> DailyTotalsCells(const TJSONObject& row);

// The period totals of a payment reply: each present one, formatted; absent ones stay as shown.
struct TPaymentTotals {
    std::optional<std::string> TranAmt, TaxAmt, TotalAmt;
};
TPaymentTotals ReadPaymentTotals(const TServiceReply& reply);

// The preview of a sent message shows its lines as the editor keeps them: CR LF.
std::string SentMessagePreviewText(const std::string& message);

// The result page's means: "휴대폰" for the phone payment, else "신용카드".
std::string PayMeansText(const std::string& payType);

} // namespace kwo
