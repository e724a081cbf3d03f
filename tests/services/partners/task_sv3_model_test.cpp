// The SMS-alert model as tables: request bodies byte for byte, the eligibility rule (a failed
// transfer is not "in use"), products of a kind, list rows and the latest application.
#include "services/partners/uTaskSv3.Model.h"

#include "tests/services/ServiceScreenTest.h"

#include <gtest/gtest.h>

namespace kwo {
namespace {

// Wraps a body in a reply whose transfer succeeded, so each case below tests the body rules alone;
// a default-constructed TServiceReply is the untransferred case.
TServiceReply Reply(const std::string& text) {
    return test::TransferredReply(text);
}

TEST(TaskSv3Model, RequestBodies) {
    // The quote in the user id comes back escaped as \" inside the body. The page size goes as the
    // text "10" and the page number as text too.
    EXPECT_EQ(AlertApplicationsRequest("shop\"01", 2), R"({"USER_ID":"shop\"01","SZ":"10","CURRPAGE":"2"})");
    // kSentDepositAlerts puts SMS_TYPE "12" first. RECV_USER_ID, not USER_ID, names the merchant
    // here.
    EXPECT_EQ(SentAlertsRequest(kSentDepositAlerts, "shop01", 0),
              R"({"SMS_TYPE":"12","RECV_USER_ID":"shop01","SZ":"10","CURRPAGE":"0"})");
    // The three service codes give three names; "03" joins the two alerts in one.
    EXPECT_EQ(AlertServiceName("01"), "매출 알림");
    EXPECT_EQ(AlertServiceName("02"), "입금예정 알림");
    EXPECT_EQ(AlertServiceName("03"), "매출/입금예정");
}

TEST(TaskSv3Model, EligibilityNeedsResultYnAndTellsAFailedTransferApart) {
    struct Case {
        const char* Text;
        TAlertEligibility Expected;
    };
    // Only a SUCCESS result whose OBJ holds RESULT_YN exactly "Y" gives MayApply. "N", null, a
    // missing key, a null OBJ and a FAIL result with "Y" all read as InUse.
    const Case cases[] = {
        {R"({"RESULT":"SUCCESS","OBJ":{"RESULT_YN":"Y"}})", TAlertEligibility::MayApply},
        {R"({"RESULT":"SUCCESS","OBJ":{"RESULT_YN":"N"}})", TAlertEligibility::InUse},
        {R"({"RESULT":"SUCCESS","OBJ":{"RESULT_YN":null}})", TAlertEligibility::InUse},
        {R"({"RESULT":"SUCCESS","OBJ":{}})", TAlertEligibility::InUse},
        {R"({"RESULT":"SUCCESS","OBJ":null})", TAlertEligibility::InUse},
        {R"({"RESULT":"FAIL","OBJ":{"RESULT_YN":"Y"}})", TAlertEligibility::InUse},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadAlertEligibility(Reply(c.Text)), c.Expected) << c.Text;
    // A reply never marked transferred is the only way to TransferFailed. The screen then reports
    // a communication failure instead of saying the service is already in use.
    TServiceReply failed;
    EXPECT_EQ(ReadAlertEligibility(failed), TAlertEligibility::TransferFailed);
}

TEST(TaskSv3Model, ProductsOfAKindKeepReplyOrderAndNeedTheirKeys) {
    std::vector<TJSONObject> products = {
        TJSONObject(R"({"SEL_PKGNAM":"a","PROD_GBN":"02","PKG_MEMO":"A"})"),
        TJSONObject(R"({"SEL_PKGNAM":"b","PROD_GBN":"01"})"), // another kind needs no memo
        TJSONObject(R"({"SEL_PKGNAM":"c","PROD_GBN":"02","PKG_MEMO":"C"})"),
    };
    // Only "a" and "c" have PROD_GBN "02", and they come back in reply order.
    const auto kind = AlertProductsOfKind(products, "02");
    ASSERT_EQ(kind.size(), 2u);
    // The second match is "c", the third input row, which shows that the filter keeps order and
    // skips "b".
    EXPECT_EQ(kind[1].GetString("PKG_MEMO"), "C");
    // "b" is of kind "01" and has no PKG_MEMO, so asking for that kind throws: a product of the
    // chosen kind must carry its memo.
    EXPECT_THROW(AlertProductsOfKind(products, "01"), JSONException);
    products.push_back(TJSONObject(R"({"PROD_GBN":"02","PKG_MEMO":"D"})"));
    // No product is of kind "03", yet the appended row without SEL_PKGNAM still throws. That key
    // is read from every product, not only from matches.
    EXPECT_THROW(AlertProductsOfKind(products, "03"), JSONException);
}

TEST(TaskSv3Model, ListsReadSedalist) {
    struct Case {
        const char* Text;
        TPagedState State;
        int Pages;
    };
    // TotalPages is the first row's TOTPAGE plus one, so "3" gives 4 and "0" gives 1. An empty or
    // null list, a null OBJ and a FAIL result are all Empty. A body with no RESULT leaves the page
    // Unchanged.
    const Case cases[] = {
        {R"({"RESULT":"SUCCESS","OBJ":{"sedalist":[{"TOTPAGE":"3"}]}})", TPagedState::Rows, 4},
        {R"({"RESULT":"SUCCESS","OBJ":{"sedalist":[{"TOTPAGE":"0"}]}})", TPagedState::Rows, 1},
        {R"({"RESULT":"SUCCESS","OBJ":{"sedalist":[]}})", TPagedState::Empty, 0},
        {R"({"RESULT":"SUCCESS","OBJ":{"sedalist":null}})", TPagedState::Empty, 0},
        {R"({"RESULT":"SUCCESS","OBJ":null})", TPagedState::Empty, 0},
        {R"({"RESULT":"FAIL","ERRCODE":"E000","MSG":"x"})", TPagedState::Empty, 0},
        {R"({"MSG":"no result"})", TPagedState::Unchanged, 0},
    };
    for (const Case& c : cases) {
        const TPagedReply list = ReadAlertList(Reply(c.Text));
        EXPECT_EQ(list.State, c.State) << c.Text;
        EXPECT_EQ(list.TotalPages, c.Pages) << c.Text;
    }
}

TEST(TaskSv3Model, RowsAndTheLatestApplication) {
    // ROWNUM is zero-based, so "0" shows as "1". RECEIVE_DATE 20261201 becomes 2026.12.01.
    // VAT_PRICE 17600 is grouped to "17,600원".
    const TJSONObject app(
        R"({"TOTPAGE":"0","ROWNUM":"0","RECEIVE_DATE":"20261201","SEL_PKGNAM":"매출 알림 6개월",)"
        R"("PKG_MEMO":"6개월 16,000원","VAT_PRICE":"17600","BUYERTEL":"010-1234-5678"})");
    EXPECT_EQ(ApplicationCells(app),
              (std::vector<std::string>{"1", "2026.12.01", "매출 알림 6개월", "6개월 16,000원", "17,600원"}));
    // The latest application turns the same eight-digit date into year, month and day words and
    // uses the same grouped amount.
    const TLatestApplication latest = ReadLatestApplication(app);
    EXPECT_EQ(latest.Date, "2026년 12월 01일");
    EXPECT_EQ(latest.Phone, "010-1234-5678");
    EXPECT_EQ(latest.Amount, "17,600원");
    // A short date stays as it came; a null phone is blank.
    const TJSONObject shortDate(
        R"({"RECEIVE_DATE":"2026120","SEL_PKGNAM":"x","PKG_MEMO":"y","VAT_PRICE":"0",)"
        R"("BUYERTEL":null})");
    // Seven digits cannot be split into year, month and day, so the text is kept as given.
    EXPECT_EQ(ReadLatestApplication(shortDate).Date, "2026120");
    EXPECT_EQ(ReadLatestApplication(shortDate).Phone, "");
    // A row with only ROWNUM lacks the date and the other keys the cells read, so building the
    // cells throws.
    EXPECT_THROW(ApplicationCells(TJSONObject(R"({"ROWNUM":"0"})")), JSONException);

    // ROWNUM "4" shows as row "5". DEPOSIT, CANCEL_AMT and SALES are each grouped by thousands and
    // given the 원 suffix.
    const TJSONObject sent(R"({"ROWNUM":"4","SEND_DATE":"20261213","DEPOSIT":"1250000","CANCEL_AMT":"35000",)"
                           R"("SALES":"1215000"})");
    EXPECT_EQ(SentSalesCells(sent),
              (std::vector<std::string>{"5", "2026.12.13", "1,250,000원", "35,000원", "1,215,000원"}));
    // The deposit list takes only the first three cells of the same row: number, date and deposit.
    EXPECT_EQ(SentDepositCells(sent), (std::vector<std::string>{"5", "2026.12.13", "1,250,000원"}));
}

} // namespace
} // namespace kwo
