// Tab 4 of the messaging screen without a window: the three history requests byte for byte with
// their keys in the services' order, the pickers' codes, the history's phone format, the rows as the
// grids show them and the payment totals.
#include "messaging/lms/uLMSCharge.Model.h"
#include "messaging/lms/uLMSSend.Model.h"

#include "library/Lib.JSON.h"

#include "messaging/payment/uCouponModel.h"
#include <climits>
#include <functional>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

#include <fstream>
#include <sstream>

namespace kwo {
namespace {

TEST(ChargeModel, RequestsAreByteExactWithTheirOwnKeyOrders) {
    EXPECT_EQ(ChargeProductsRequest(), R"({"TR_CODE":"314"})");
    // The send history puts SZ after the dates. The past-message list sends the same service with SZ
    // before them; servers may compare bodies, so neither order may be made to follow the other.
    EXPECT_EQ(SendHistoryRequest("shop\"01", "ALL", "1", "20261114", "20261214", 0),
              R"({"USER_ID":"shop\"01","MSG_GB":"ALL","RESULT_TYPE":"1","START_DATE":"20261114",)"
              R"("END_DATE":"20261214","SZ":"5","CURRPAGE":"0"})");
    // Both ask the same service; only their key orders differ, and each keeps its own.
    const std::string past = PastSendRequest("shop01", {2026, 12, 1}, {2026, 12, 14}, 0);
    const std::string sent = SendHistoryRequest("shop01", "ALL", "2", "20261201", "20261214", 0);
    EXPECT_NE(past, sent);
    EXPECT_LT(past.find("\"SZ\""), past.find("\"START_DATE\""));
    EXPECT_GT(sent.find("\"SZ\""), sent.find("\"END_DATE\""));
    EXPECT_EQ(TJSONObject(past).GetString("RESULT_TYPE"), TJSONObject(sent).GetString("RESULT_TYPE"));
    EXPECT_EQ(TJSONObject(past).GetString("START_DATE"), TJSONObject(sent).GetString("START_DATE"));
    EXPECT_EQ(PaymentHistoryRequest("shop01", "", "20261114", "20261214", 3),
              R"({"USER_ID":"shop01","TRADE_GBN":"","START_DATE":"20261114","END_DATE":"20261214",)"
              R"("SZ":"5","CURRPAGE":"3"})");
    EXPECT_EQ(DailyTotalsRequest("shop01", "202612", 1),
              R"({"USER_ID":"shop01","SND_YM":"202612","SZ":"5","CURRPAGE":"1"})");
}

TEST(ChargeModel, PickerCaptionsBecomeServiceCodes) {
    struct Case {
        const char* caption;
        const char* type;
        const char* result;
        const char* trade;
    } cases[] = {
        {"전체", "ALL", "1", ""},   {"SMS", "SMS", "1", ""},    {"MMS", "MMS", "1", ""},
        {"성공", "성공", "2", ""},  {"실패", "실패", "3", "2"}, {"승인", "승인", "1", "0"},
        {"취소", "취소", "1", "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        EXPECT_EQ(SendTypeCode(c.caption), c.type);
        EXPECT_EQ(SendResultCode(c.caption), c.result);
        EXPECT_EQ(TradeKindCode(c.caption), c.trade);
    }
}

TEST(ChargeModel, HistoryPhoneNumbersAndSendDays) {
    const std::pair<const char*, const char*> phones[] = {
        {"0212345678", "02-1234-5678"},
        {"0311234567", "031-123-4567"},
        {"021234567", "02-123-4567"},
        {"01012345678", "010-1234-5678"},
        {"010 1234-5678", "010-1234-5678"},
        {"12345", "123-45-"},
        {"", "--"},
    };
    for (const auto& [in, out] : phones)
        EXPECT_EQ(HistoryPhoneText(in), out) << in;
    EXPECT_EQ(SendDayText("202612"), "2026.12");
    EXPECT_EQ(SendDayText(" 20261203 "), "2026.12.03");
    EXPECT_EQ(SendDayText("2026"), "2026");
}

TEST(ChargeModel, CancelStates) {
    EXPECT_EQ(PaymentCancelState("N", "Y"), "1");
    EXPECT_EQ(PaymentCancelState("N", "N"), "2");
    EXPECT_EQ(PaymentCancelState("N", ""), "2");
    EXPECT_EQ(PaymentCancelState("Y", "Y"), "3");
    EXPECT_EQ(PaymentCancelState("", "Y"), "");
}

TEST(ChargeModel, RowsAsTheGridsShowThem) {
    const TJSONObject sent(
        R"({"TOTPAGE":"1","RCV_PHN_ID":"0212345678","SND_PHN_ID":"01012345678","ROWNUM":"0",)"
        R"("WRT_DT":"20261201","WRT_TM":"093005","SND_DT":"20261201","SND_TM":"100000","MSG_GB":"LMS",)"
        R"("RSLT_NAME":"성공","SND_MSG":"첫 줄\n둘째 줄"})");
    EXPECT_EQ(SendHistoryCells(sent),
              (std::vector<std::string>{"1", "2026.12.01", "09:30:05", "2026.12.01", "10:00:00",
                                        "02-1234-5678", "010-1234-5678", "LMS", "성공", "첫 줄\n둘째 줄"}));
    const TJSONObject paid(
        R"({"TOTPAGE":0,"SRC_CANCEL_YN":"N","CANCEL_YN":"Y","ROWNUM":4,"AUTHDATE":"20261130",)"
        R"("SALE_PROD_AMT":"10000","SALE_PROD_VAT":"1000","AMT":"11000","PAYMETHOD_NM":"신용카드",)"
        R"("AUTHCODE":"A1","APPROVE_NM":"승인","OID":"OID-9"})");
    EXPECT_EQ(PaymentHistoryCells(paid),
              (std::vector<std::string>{"5", "2026.11.30", "10,000원", "1,000원", "11,000원", "신용카드",
                                        "A1", "승인", "1", "1", "OID-9"}));
    const TJSONObject day(
        R"({"TOTPAGE":"0","SND_DT":"202612","ROWNUM":"1","ACT_AMT":"123456","SMS_SUCC_CNT":"1200",)"
        R"("LMS_SUCC_CNT":"3","MMS_SUCC_CNT":"0","SMS_FAIL_CNT":"1","LMS_FAIL_CNT":"0","MMS_FAIL_CNT":"2"})");
    EXPECT_EQ(DailyTotalsCells(day),
              (std::vector<std::string>{"2", "2026.12", "123,456원", "1,200", "3", "0", "1", "0", "2"}));
    // A row without one of its keys raises before any cell of it is shown.
    EXPECT_THROW(SendHistoryCells(TJSONObject(R"({"ROWNUM":"0"})")), JSONException);
    EXPECT_THROW(PaymentHistoryCells(TJSONObject(R"({"SRC_CANCEL_YN":"N","CANCEL_YN":"Y"})")), JSONException);
}

TEST(ChargeModel, PaymentTotalsOnlyWhenPresent) {
    const TPaymentTotals all = ReadPaymentTotals(ReadServiceReply(
        R"({"RESULT":"SUCCESS","OBJ":{"TOT_PROD_VAT":"2000","TOT_PROD_AMT":"20000","TOT_AMT":"22000","TRADE_LIST":[]}})"));
    EXPECT_EQ(all.TaxAmt, "2,000");
    EXPECT_EQ(all.TranAmt, "20,000");
    EXPECT_EQ(all.TotalAmt, "22,000");
    const TPaymentTotals some = ReadPaymentTotals(
        ReadServiceReply(R"({"RESULT":"SUCCESS","OBJ":{"TOT_AMT":"5","TOT_PROD_VAT":null}})"));
    EXPECT_FALSE(some.TaxAmt);
    EXPECT_FALSE(some.TranAmt);
    EXPECT_EQ(some.TotalAmt, "5");
    EXPECT_FALSE(ReadPaymentTotals(ReadServiceReply(R"({"RESULT":"SUCCESS","OBJ":[]})")).TotalAmt);
    EXPECT_FALSE(ReadPaymentTotals(ReadServiceReply(R"({"RESULT":"FAIL","OBJ":{"TOT_AMT":"5"}})")).TotalAmt);
}

TEST(ChargeModel, PreviewTextEndsLinesInCrLf) {
    EXPECT_EQ(SentMessagePreviewText("a\nb\r\nc\n"), "a\r\nb\r\nc\r\n");
    EXPECT_EQ(PayMeansText("9"), "휴대폰");
    EXPECT_EQ(PayMeansText("1"), "신용카드");
}

// The stand-in's shipped histories read as the tab reads them, so the run command shows them.
TEST(ChargeModel, ShippedStandInHistoriesRead) {
    const auto read = [](const std::string& name) {
        std::ifstream in(std::string(KWO_SOURCE_DIR) + "/tools/kwo-standin/fixtures/" + name);
        std::stringstream text;
        text << in.rdbuf();
        return ReadServiceReply(text.str());
    };
    const TServiceReply sent = read("TULK_LMSS_011.json");
    ASSERT_TRUE(sent.Success());
    const TJSONArray sentRows = sent.Json.GetJSONArray("OBJ");
    EXPECT_GT(sentRows.Length(), kHistoryPageSize); // two pages
    for (int i = 0; i < sentRows.Length(); ++i)
        EXPECT_NO_THROW(SendHistoryCells(sentRows.GetJSONObject(i)));
    const TServiceReply paid = read("TULK_LMSS_014.json");
    ASSERT_TRUE(paid.Success());
    const TJSONArray trades = paid.Json.GetJSONObject("OBJ").GetJSONArray("TRADE_LIST");
    ASSERT_GT(trades.Length(), 0);
    for (int i = 0; i < trades.Length(); ++i)
        EXPECT_NO_THROW(PaymentHistoryCells(trades.GetJSONObject(i)));
    EXPECT_TRUE(ReadPaymentTotals(paid).TotalAmt);
    const TServiceReply month = read("TULK_LMSS_008.json");
    ASSERT_TRUE(month.Success());
    EXPECT_EQ(month.Json.GetJSONArray("OBJ").Length(), 0); // an empty month
}

// Numbers at the edge of an int from a server: row numbers count on, page counts and the code's time
// limit stay within an int, instead of wrapping round.
TEST(ChargeModel, RowNumbersAndLimitsAtTheEdgeOfAnInt) {
    const TJSONObject past(
        R"({"ROWNUM":2147483647,"SND_DT":"20240105","SND_TM":"093000","MSG_GB":"SMS","SND_MSG":"x"})");
    EXPECT_EQ(ReadPastMessage(past).Number, "2147483648");
    // The grids' rows read their number first: a row numbered INT_MAX gets as far as its next key.
    for (const auto& read : std::vector<std::function<void()>>{
             [] { SendHistoryCells(TJSONObject(R"({"ROWNUM":2147483647})")); },
             [] { PaymentHistoryCells(TJSONObject(R"({"ROWNUM":2147483647})")); },
             [] { DailyTotalsCells(TJSONObject(R"({"ROWNUM":2147483647})")); }})
        EXPECT_THROW(read(), JSONException);
    const TJSONObject coupon(R"({"TOTPAGE":2147483647,"SEL_PKGNAM":"p","COUPON_NO":"1","COUPON_PIN_NO":"2",)"
                             R"("VALID_DATE_FROM":"20240101","VALID_DATE_TO":"20241231"})");
    EXPECT_EQ(ReadCouponRow(coupon).PageCount, INT_MAX);
    const std::pair<int, int> limits[] = {
        {3, 180}, {0, 0}, {35791394, 2147483640}, {INT_MAX, INT_MAX}, {INT_MIN, INT_MIN}};
    for (const auto& [minutes, seconds] : limits) {
        TComm_032 code;
        code.CHECK_MINUTE = minutes;
        EXPECT_EQ(code.CheckSeconds(), seconds) << minutes;
    }
}

} // namespace
} // namespace kwo
