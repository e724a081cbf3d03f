// The hair-salon CRM model as tables: request bodies byte for byte, the status messages, the product
// groups, history cells, the CRM data rule and the CRM log-on address whose Base64 holds "+" and "/".
#include "services/partners/uTaskSv4_HJ.Model.h"

#include "library/Lib.CP949.h"
#include "library/crypto/Lib.Crypt.h"

#include "tests/services/ServiceScreenTest.h"

#include <gtest/gtest.h>

namespace kwo {
namespace {

// Wraps a body as a transferred reply; the untransferred and empty cases are built by hand further
// down.
TServiceReply Reply(const std::string& text) {
    return test::TransferredReply(text);
}

TEST(TaskSv4HJModel, RequestBodies) {
    EXPECT_EQ(HairUserRequest("shop01"), R"({"USER_ID":"shop01"})");
    EXPECT_EQ(HairHistoryRequest("shop01", "2026", 1),
              R"({"USER_ID":"shop01","RECEIVE_DATE":"2026","CURRPAGE":"1","SZ":"10"})");
    // Unlike the other bodies, the cancel body puts a space after each comma, and the quote in TID
    // is escaped.
    EXPECT_EQ(HairCancelRequest("shop01", "O1", "CARD", "33000", "T\"1"),
              R"({"USER_ID":"shop01", "OID":"O1", "PAYMETHOD":"CARD", "AMT":"33000", "TID":"T\"1"})");
}

TEST(TaskSv4HJModel, StatusMessages) {
    // CODE "0" gives no message, so the purchase may go on. An unknown code is shown in
    // parentheses. A missing CODE and a missing or null OBJ give different messages.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"RESULT":"SUCCESS","OBJ":{"CODE":"0"}})", ""},
        {R"({"RESULT":"FAIL","OBJ":"{\"CODE\":\"0\"}"})", ""}, // a text holding the object; RESULT not read
        {R"({"RESULT":"SUCCESS","OBJ":{"CODE":"1"}})",
         "사용 대기중인 상태입니다.\r\n사용 시작일 부터 추가 결제가 가능합니다."},
        {R"({"RESULT":"SUCCESS","OBJ":{"CODE":"2"}})",
         "월 자동결제 서비스 이용 중에는 추가 결제를 하실 수 없습니다."},
        {R"({"RESULT":"SUCCESS","OBJ":{"CODE":"7"}})", "응답코드가 올바르지 않습니다. (7)"},
        {R"({"RESULT":"SUCCESS","OBJ":{}})", "응답코드가 없습니다."},
        {R"({"RESULT":"SUCCESS","OBJ":null})", "응답데이터가 없습니다."},
        {R"({"RESULT":"SUCCESS"})", "응답데이터가 없습니다."},
    };
    for (const auto& [text, message] : cases)
        EXPECT_EQ(HairStatusMessage(Reply(text)), message) << text;
}

TEST(TaskSv4HJModel, ProductGroups) {
    // FREE_YN "Y" skips a product and "N" marks a promotion. An empty or null flag sorts by name:
    // "헤어짱BIZ" at the start gives Biz, and anything else, even the cut "헤어짱BI", gives Pro.
    const std::pair<const char*, THairGroup> cases[] = {
        {R"({"FREE_YN":"Y","SEL_PKGNAM":"헤어짱BIZ 1개월"})", THairGroup::Skipped},
        {R"({"FREE_YN":"N","SEL_PKGNAM":"헤어짱BIZ 1개월"})", THairGroup::Promotion},
        {R"({"FREE_YN":"","SEL_PKGNAM":"헤어짱BIZ 1개월"})", THairGroup::Biz},
        {R"({"FREE_YN":null,"SEL_PKGNAM":"헤어짱PRO 1개월"})", THairGroup::Pro},
        {R"({"FREE_YN":"","SEL_PKGNAM":"헤어짱BI"})", THairGroup::Pro},
    };
    for (const auto& [text, group] : cases)
        EXPECT_EQ(HairProductGroup(TJSONObject(text)), group) << text;
}

TEST(TaskSv4HJModel, HistoryCells) {
    const TJSONObject row(R"({"TOTPAGE":"0","OID":"H1","USER_NAME":"홍길동","PROD_NAME":"헤어짱BIZ 12개월",)"
                          R"("SEL_PROD_PRICE":"300000","SEL_PROD_VAT":"30000","SEL_PRICE":"330000",)"
                          R"("RECEIVE_DATE":"20261201","APP_NAM":"신용카드","SVC_ST_DATE":"20261201",)"
                          R"("SVC_ED_DATE":"20271130","DEL_YN":"H","PAYMETHOD":"CARD","TID":"T1"})");
    // The given row number comes first. Amounts are grouped without 원. Dates become yy.mm.dd.
    // DEL_YN "H" reads as a requested cancellation.
    EXPECT_EQ(
        HairHistoryCells(row, 3),
        (std::vector<std::string>{"3", "H1", "홍길동", "헤어짱BIZ 12개월", "300,000", "30,000", "330,000",
                                  "26.12.01", "신용카드", "26.12.01", "27.11.30", "취소요청", "CARD", "T1"}));
    EXPECT_EQ(HairPurchaseState("Y"), "취소완료");
    EXPECT_EQ(HairPurchaseState(""), "결제완료");
    // Text that is not a number shows as "0".
    EXPECT_EQ(HairAmount("x"), "0");
    // A row with only TOTPAGE lacks the keys the cells read, so it throws.
    EXPECT_THROW(HairHistoryCells(TJSONObject(R"({"TOTPAGE":"0"})"), 1), JSONException);
}

TEST(TaskSv4HJModel, LongNamesBreakAfterTwentyBytesOrNineteen) {
    // "헤어짱" is 6 bytes: "헤어짱헤어짱헤어짱a" puts the 20th byte at the start of a Korean letter.
    EXPECT_EQ(HairNameLines("헤어짱헤어짱헤어짱a가나"),
              (std::vector<std::string>{"헤어짱헤어짱헤어짱a", "가나"}));
    // Here the 20th byte ends "b", so the line breaks after all 20 bytes. In the case above it
    // broke after 19 so as not to split a Korean letter, counted at 2 bytes each as in CP949.
    EXPECT_EQ(HairNameLines("헤어짱헤어짱헤어짱ab가"),
              (std::vector<std::string>{"헤어짱헤어짱헤어짱ab", "가"}));
    EXPECT_EQ(HairNameLines("짧은 이름"), (std::vector<std::string>{"짧은 이름"}));
}

TEST(TaskSv4HJModel, CrmDataRule) {
    using K = THairCrmData::TKind;
    // A SUCCESS text gives LogOn, but "None" with trailing spaces means NotPaid, as does an ERROR
    // result with E000. A null or empty OBJ is Unavailable. FAIL, or no RESULT at all, is Refused.
    const std::pair<const char*, K> cases[] = {
        {R"({"RESULT":"SUCCESS","OBJ":"id=a&pw=b"})", K::LogOn},
        {R"({"RESULT":"SUCCESS","OBJ":"None   "})", K::NotPaid},
        {R"({"RESULT":"ERROR","ERRCODE":"E000","MSG":""})", K::NotPaid},
        {R"({"RESULT":"SUCCESS","OBJ":null})", K::Unavailable},
        {R"({"RESULT":"SUCCESS","OBJ":""})", K::Unavailable},
        {R"({"RESULT":"FAIL","MSG":"x"})", K::Refused},
        {R"({"MSG":"x"})", K::Refused},
    };
    for (const auto& [text, kind] : cases)
        EXPECT_EQ(ReadHairCrmData(Reply(text)).Kind, kind) << text;
    // An untransferred reply is Failed, and so is a transferred one with an empty body, which
    // cannot be parsed.
    EXPECT_EQ(ReadHairCrmData(TServiceReply{}).Kind, K::Failed);
    TServiceReply notJson;
    notJson.Transferred = true;
    EXPECT_EQ(ReadHairCrmData(notJson).Kind, K::Failed);
}

TEST(TaskSv4HJModel, CrmLogonAddressPercentEncodesItsBase64) {
    // Chosen so that its Base64 holds "/", "+" and "=".
    const std::string data = "?\?\?>>>?";
    ASSERT_EQ(Base64Encode(data), "Pz8/Pj4+Pw==");
    // "/" becomes %2F, "+" becomes %2B and each "=" becomes %3D before the text is appended as
    // setData.
    EXPECT_EQ(HairCrmLogonUrl("https://crm.example/crmlogon/default.asp", data),
              "https://crm.example/crmlogon/default.asp?setData=Pz8%2FPj4%2BPw%3D%3D");
    // The data goes in the ANSI code page.
    EXPECT_EQ(HairCrmLogonUrl("http://h/crmlogon/default.asp", "가"),
              "http://h/crmlogon/default.asp?setData=sKE%3D");
    ASSERT_EQ(Base64Encode(Utf8ToCp949("가")), "sKE=");
    // A file: address gives an empty result, so no log-on address is built.
    EXPECT_EQ(HairCrmLogonUrl("file:///crmlogon/default.asp", "x"), "");
}

} // namespace
} // namespace kwo
