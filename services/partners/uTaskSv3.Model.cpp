/*
 * Turns the SMS alert screen's replies and rows into what it shows and sends: request bodies for
 * the two list services, the eligibility verdict, the products of one kind and the text cells of
 * each list row. The screen builds requests here, passes replies back to these readers and feeds
 * each row to the matching cell function; nothing keeps state between calls.
 */
#include "services/partners/uTaskSv3.Model.h"

#include "library/Lib.PagedReply.h"
#include "library/Lib.StringUtils.h"

namespace kwo {

std::string AlertServiceName(const std::string& kind) {
    // Any kind other than these three gets an empty name, which the screen shows as blank text.
    if (kind == "01")
        return "매출 알림";
    if (kind == "02")
        return "입금예정 알림";
    if (kind == "03")
        return "매출/입금예정";
    return {};
}

std::string AlertApplicationsRequest(const std::string& userId, int page) {
    // The page size is fixed at ten rows, and the page number goes into CURRPAGE inside quotes.
    return FormatRequest(R"({"USER_ID":"%s","SZ":"10","CURRPAGE":"%s"})", {userId, page});
}

std::string SentAlertsRequest(const std::string& smsType, const std::string& userId, int page) {
    return FormatRequest(R"({"SMS_TYPE":"%s","RECV_USER_ID":"%s","SZ":"10","CURRPAGE":"%s"})",
                         {smsType, userId, page});
}

TAlertEligibility ReadAlertEligibility(const TServiceReply& reply) {
    // A failed transfer is checked first so the screen can stay silent instead of claiming the
    // service is in use.
    if (!reply.Transferred)
        return TAlertEligibility::TransferFailed;
    if (!reply.Success() || !reply.HasObj())
        return TAlertEligibility::InUse;
    const TJSONObject obj = reply.Json.GetJSONObject("OBJ");
    // Only a present, non-null RESULT_YN of exactly "Y" allows applying; "N", null or a missing
    // key all fall to InUse.
    if (obj.Has("RESULT_YN") && !obj.IsNull("RESULT_YN") && obj.GetString("RESULT_YN") == "Y")
        return TAlertEligibility::MayApply;
    return TAlertEligibility::InUse;
}

std::vector<TJSONObject> AlertProductsOfKind(const std::vector<TJSONObject>& products,
                                             const std::string& kind) {
    std::vector<TJSONObject> ofKind;
    for (const TJSONObject& p : products) {
        // The value is discarded; the read is there so a product lacking SEL_PKGNAM raises the
        // reader's error even when it is of another kind.
        p.GetString("SEL_PKGNAM");
        if (p.GetString("PROD_GBN") != kind)
            continue;
        p.GetString("PKG_MEMO");
        ofKind.push_back(p);
    }
    return ofKind;
}

TPagedReply ReadAlertList(const TServiceReply& reply) {
    TPagedOptions options;
    options.RowsKey = "sedalist";
    options.NoObjIsEmpty = true;
    return ReadPagedReply(reply, options);
}

namespace {
std::string RowNumber(const TJSONObject& row) {
    return RowNumberAfter(row.GetInt("ROWNUM"));
}
std::string Won(const TJSONObject& row, const std::string& key) {
    return FormatAmount(row.GetString(key)) + "원";
}
} // namespace

std::vector<std::string> ApplicationCells(const TJSONObject& row) {
    return {RowNumber(row), FormatDateDots(row.GetString("RECEIVE_DATE")), row.GetString("SEL_PKGNAM"),
            row.GetString("PKG_MEMO"), Won(row, "VAT_PRICE")};
}

std::vector<std::string> SentSalesCells(const TJSONObject& row) {
    return {RowNumber(row), FormatDateDots(row.GetString("SEND_DATE")), Won(row, "DEPOSIT"),
            Won(row, "CANCEL_AMT"), Won(row, "SALES")};
}

std::vector<std::string> SentDepositCells(const TJSONObject& row) {
    return {RowNumber(row), FormatDateDots(row.GetString("SEND_DATE")), Won(row, "DEPOSIT")};
}

TLatestApplication ReadLatestApplication(const TJSONObject& row) {
    TLatestApplication latest;
    const std::string date = row.GetString("RECEIVE_DATE");
    // For "20261201" the parts 2026, 12 and 01 give "2026년 12월 01일"; a string shorter than eight
    // characters is kept unchanged.
    latest.Date = date.size() < 8
                      ? date
                      : date.substr(0, 4) + "년 " + date.substr(4, 2) + "월 " + date.substr(6, 2) + "일";
    if (row.Has("BUYERTEL") && !row.IsNull("BUYERTEL"))
        latest.Phone = row.GetString("BUYERTEL");
    latest.Service = row.GetString("SEL_PKGNAM");
    latest.Item = row.GetString("PKG_MEMO");
    latest.Amount = Won(row, "VAT_PRICE");
    return latest;
}

} // namespace kwo
