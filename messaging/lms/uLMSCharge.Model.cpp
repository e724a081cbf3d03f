/*
 * Turns the charge tab's picker captions into service codes, builds the three history requests
 * with their keys in a fixed order and five rows a page, and turns each reply row into the cells
 * its grid shows, formatting numbers, days, amounts and the cancel state along the way.
 * ReadPaymentTotals reads the period totals only from a successful reply whose OBJ is an object.
 * No function here keeps state between calls.
 */
#include "messaging/lms/uLMSCharge.Model.h"

#include "library/Lib.PagedReply.h"
#include "library/Lib.StringUtils.h"
#include "messaging/payment/uPaymentBody.h"
#include "messaging/shop/uProductList.h"

namespace kwo {

namespace {

std::string WithoutBlanksAndHyphens(const std::string& text) {
    std::string out;
    for (char c : text)
        if (c != ' ' && c != '-')
            out += c;
    return out;
}

// Gives "" when `from` is past the end, and substr clamps `count`, so a short number yields short
// or empty parts instead of throwing: "12345" cuts to "123", "45" and "".
std::string Cut(const std::string& text, std::size_t from, std::size_t count) {
    return from < text.size() ? text.substr(from, count) : std::string();
}

std::string RowNumber(const TJSONObject& row) {
    return RowNumberAfter(row.GetInt("ROWNUM"));
}

} // namespace

std::string ChargeProductsRequest() {
    return ProductListRequest(kMessageChargeProducts, std::nullopt);
}

std::string SendTypeCode(const std::string& caption) {
    return caption == "전체" ? "ALL" : caption;
}

// Any other caption, an empty one included, asks for every result with "1".
std::string SendResultCode(const std::string& caption) {
    if (caption == "성공")
        return "2";
    if (caption == "실패")
        return "3";
    return "1";
}

// Any other caption gives "", which the history request sends as all kinds.
std::string TradeKindCode(const std::string& caption) {
    if (caption == "승인")
        return "0";
    if (caption == "취소")
        return "1";
    if (caption == "실패")
        return "2";
    return {};
}

std::string SendHistoryRequest(const std::string& userId, const std::string& msgGb,
                               const std::string& resultType, const std::string& startDate,
                               const std::string& endDate, int page) {
    return FormatRequest(
        R"({"USER_ID":"%s","MSG_GB":"%s","RESULT_TYPE":"%s","START_DATE":"%s","END_DATE":"%s","SZ":"%s","CURRPAGE":"%s"})",
        {userId, msgGb, resultType, startDate, endDate, kHistoryPageSize, page});
}

std::string PaymentHistoryRequest(const std::string& userId, const std::string& tradeGbn,
                                  const std::string& startDate, const std::string& endDate, int page) {
    return FormatRequest(
        R"({"USER_ID":"%s","TRADE_GBN":"%s","START_DATE":"%s","END_DATE":"%s","SZ":"%s","CURRPAGE":"%s"})",
        {userId, tradeGbn, startDate, endDate, kHistoryPageSize, page});
}

std::string DailyTotalsRequest(const std::string& userId, const std::string& yearMonth, int page) {
    return FormatRequest(R"({"USER_ID":"%s","SND_YM":"%s","SZ":"%s","CURRPAGE":"%s"})",
                         {userId, yearMonth, kHistoryPageSize, page});
}

// Worked cases: "02-123-4567" becomes "021234567" (nine digits) and is shown as "02-123-4567";
// "0311234567" (ten, no "02") becomes "031-123-4567"; "0212345678" becomes "02-1234-5678".
std::string HistoryPhoneText(const std::string& phone) {
    const std::string d = WithoutBlanksAndHyphens(phone);
    if (d.size() == 9)
        return d.substr(0, 2) + "-" + d.substr(2, 3) + "-" + d.substr(5);
    if (d.size() == 10) {
        if (d.starts_with("02"))
            return d.substr(0, 2) + "-" + d.substr(2, 4) + "-" + d.substr(6);
        return d.substr(0, 3) + "-" + d.substr(3, 3) + "-" + d.substr(6);
    }
    // Eleven digits, the usual mobile length, land here too: "01012345678" becomes
    // "010-1234-5678". Digits past the eleventh are dropped, and an empty number shows as "--".
    return Cut(d, 0, 3) + "-" + Cut(d, 3, 4) + "-" + Cut(d, 7, 4);
}

// Only blanks are removed here, not hyphens, so a hyphenated day keeps its length and is shown as
// given.
std::string SendDayText(const std::string& sndDt) {
    std::string d;
    for (char c : sndDt)
        if (c != ' ')
            d += c;
    if (d.size() == 6)
        return d.substr(0, 4) + "." + d.substr(4, 2);
    if (d.size() == 8)
        return FormatDateDots(d);
    return d;
}

std::string PaymentCancelState(const std::string& srcCancelYN, const std::string& cancelYN) {
    // SRC_CANCEL_YN is checked first: a row that is itself a cancellation is "3" whatever
    // CANCEL_YN holds.
    if (srcCancelYN == "N")
        return cancelYN == "Y" ? "1" : "2";
    if (srcCancelYN == "Y")
        return "3";
    return {};
}

std::vector<std::string> SendHistoryCells(const TJSONObject& row) {
    return {RowNumber(row),
            FormatDateDots(row.GetString("WRT_DT")),
            FormatTimeColons(row.GetString("WRT_TM")),
            FormatDateDots(row.GetString("SND_DT")),
            FormatTimeColons(row.GetString("SND_TM")),
            HistoryPhoneText(row.GetString("RCV_PHN_ID")),
            HistoryPhoneText(row.GetString("SND_PHN_ID")),
            row.GetString("MSG_GB"),
            row.GetString("RSLT_NAME"),
            row.GetString("SND_MSG")};
}

std::vector<std::string> PaymentHistoryCells(const TJSONObject& row) {
    // The state is worked out once and written to two cells: kCancelColumn, drawn as a picture,
    // and kCancelStateColumn, kept hidden for reading back.
    const std::string state = PaymentCancelState(row.GetString("SRC_CANCEL_YN"), row.GetString("CANCEL_YN"));
    return {RowNumber(row),
            FormatDateDots(row.GetString("AUTHDATE")),
            FormatAmount(row.GetString("SALE_PROD_AMT")) + "원",
            FormatAmount(row.GetString("SALE_PROD_VAT")) + "원",
            FormatAmount(row.GetString("AMT")) + "원",
            row.GetString("PAYMETHOD_NM"),
            row.GetString("AUTHCODE"),
            row.GetString("APPROVE_NM"),
            state,
            state,
            row.GetString("OID")};
}

std::vector<std::string> DailyTotalsCells(const TJSONObject& row) {
    return {RowNumber(row),
            SendDayText(row.GetString("SND_DT")),
            FormatAmount(row.GetString("ACT_AMT")) + "원",
            FormatAmount(row.GetString("SMS_SUCC_CNT")),
            FormatAmount(row.GetString("LMS_SUCC_CNT")),
            FormatAmount(row.GetString("MMS_SUCC_CNT")),
            FormatAmount(row.GetString("SMS_FAIL_CNT")),
            FormatAmount(row.GetString("LMS_FAIL_CNT")),
            FormatAmount(row.GetString("MMS_FAIL_CNT"))};
}

TPaymentTotals ReadPaymentTotals(const TServiceReply& reply) {
    TPaymentTotals totals;
    // A failed reply, or one whose OBJ is missing or not an object, returns all three unset, so
    // the caller leaves the totals already shown.
    if (!reply.Success() || !reply.HasObj() || !reply.Json.Get("OBJ").is_object())
        return totals;
    const TJSONObject obj = reply.Json.GetJSONObject("OBJ");
    // A key that is absent or JSON null leaves its optional unset rather than showing an empty
    // amount.
    const auto read = [&obj](const char* key, std::optional<std::string>& into) {
        if (obj.Has(key) && !obj.IsNull(key))
            into = FormatAmount(obj.GetString(key));
    };
    read("TOT_PROD_AMT", totals.TranAmt);
    read("TOT_PROD_VAT", totals.TaxAmt);
    read("TOT_AMT", totals.TotalAmt);
    return totals;
}

std::string SentMessagePreviewText(const std::string& message) {
    std::string out;
    for (std::size_t i = 0; i < message.size(); ++i) {
        // A CR goes only before an LF that has none, so "a\nb\r\nc" becomes "a\r\nb\r\nc" with no
        // doubled CR, and a lone CR stays as it is.
        if (message[i] == '\n' && (i == 0 || message[i - 1] != '\r'))
            out += '\r';
        out += message[i];
    }
    return out;
}

std::string PayMeansText(const std::string& payType) {
    // Any pay type other than kPayByPhone, an empty one included, shows "신용카드".
    return payType == kPayByPhone ? "휴대폰" : "신용카드";
}

} // namespace kwo
