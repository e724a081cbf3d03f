// The music service's model as tables: the partner sign-up form and its header lines byte for byte,
// the partner addresses that may be opened, the history request and rows, and a product's period.
#include "services/partners/uLinkSv3.Model.h"

#include <gtest/gtest.h>

namespace kwo {
namespace {

// In each case the form's fields come out in the same order (allianceCode, allianceId, shopName,
// email, brn, president), whatever the order of the merchant's JSON keys. The '&' and '=' in the
// shop name and the '+' in the e-mail are percent-encoded, while '@' is left as it is.
TEST(LinkSv3Model, SignUpFormEncodesEachValueAndKeepsTheFieldOrder) {
    const TJSONObject merchant(R"({"ID_OWNER":"홍길동","COMPNO":"1234567890","ID_DESC":"길동&상회=1",)"
                               R"("USER_ID":"shop01","ID_EMAIL":"a+b@c.kr"})");
    EXPECT_EQ(MusicSignUpForm(merchant),
              "allianceCode=KELVANE&allianceId=shop01&shopName=%EA%B8%B8%EB%8F%99%26%EC%83%81%ED%9A%8C%3D1"
              "&email=a%2Bb@c.kr&brn=1234567890&president=%ED%99%8D%EA%B8%B8%EB%8F%99");
    // Only the shop's and the owner's names go in UTF-8: the e-mail goes in the ANSI code page.
    EXPECT_EQ(MusicSignUpForm(TJSONObject(R"({"USER_ID":"shop01","ID_DESC":"가","ID_EMAIL":"홍@예.kr",)"
                                          R"("COMPNO":"1","ID_OWNER":"나"})")),
              "allianceCode=KELVANE&allianceId=shop01&shopName=%EA%B0%80&email=%C8%AB@%BF%B9.kr&brn=1"
              "&president=%EB%82%98");
    // A merchant without e-mail sends no email field; the others keep their order.
    EXPECT_EQ(MusicSignUpForm(TJSONObject(R"({"USER_ID":"shop01","COMPNO":"1"})")),
              "allianceCode=KELVANE&allianceId=shop01&brn=1");
}

TEST(LinkSv3Model, SignUpHeadersNameAuthorizationWithoutABlankBeforeTheColon) {
    // Each header line ends in \n\r, in that order, and a credential of only letters and digits
    // follows "Basic " unchanged; in the second case '+' and '/' are encoded but '=' is not.
    EXPECT_EQ(MusicSignUpHeaders("dXNlcjpwYXNz"),
              "Content-Type: application/x-www-form-urlencoded\n\rAuthorization: Basic dXNlcjpwYXNz\n\r");
    // The partner takes its credential percent-encoded.
    EXPECT_EQ(MusicSignUpHeaders("ab+/="),
              "Content-Type: application/x-www-form-urlencoded\n\rAuthorization: Basic ab%2B%2F=\n\r");
}

TEST(LinkSv3Model, OnlyPlainWebAddressesOpen) {
    // PartnerPageUrl hands back an allowed address unchanged and an empty string for any other. A
    // file address, a javascript address, an empty one and one with a blank in its path all give
    // empty.
    const std::pair<const char*, bool> cases[] = {
        {"https://partner.example/partnership/kelvane/agreement", true},
        {"http://127.0.0.1:18080/player/main", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"", false},
        {"http://host/a b", false},
    };
    for (const auto& [address, opens] : cases)
        EXPECT_EQ(PartnerPageUrl(address), opens ? address : "") << address;
    // A page on the partner's complete path counts as complete even with a query after it; the
    // agreement page does not.
    EXPECT_TRUE(IsMusicSignUpComplete("https://p.example/partnership/kelvane/complete?x=1"));
    EXPECT_FALSE(IsMusicSignUpComplete("https://p.example/partnership/kelvane/agreement"));
}

TEST(LinkSv3Model, HistoryRequestAndRows) {
    // Each filter caption maps to the code the history request sends: the all-trades caption to an
    // empty code, the other three to 0, 1 and 2.
    const std::pair<const char*, const char*> kinds[] = {
        {"전체", ""}, {"승인", "0"}, {"취소", "1"}, {"실패", "2"}};
    for (const auto& [caption, code] : kinds)
        EXPECT_EQ(MusicTradeGbn(caption), code) << caption;
    // The user, code, dates and page number go out as strings as given, with the page size fixed
    // at 5: page 2 is sent as CURRPAGE "2".
    EXPECT_EQ(MusicHistoryRequest("shop01", "1", "20261114", "20261214", 2),
              R"({"USER_ID":"shop01","TRADE_GBN":"1","START_DATE":"20261114","END_DATE":"20261214","SZ":"5",)"
              R"("CURRPAGE":"2"})");

    const TJSONObject row(
        R"({"TOTPAGE":"0","ROWNUM":"0","OID":"KT2026121400001","SEL_PKGNAM":"매장음악 3개월",)"
        R"("USE_START_DATE":"20261214","USE_END_DATE":"20270314","SALE_PROD_AMT":"42000",)"
        R"("SALE_PROD_VAT":"4200","AMT":"46200","AUTHDATE":"261214","AUTHTIME":"093015",)"
        R"("PAYMETHOD_NM":"신용카드","APPROVE_NM":"승인","AUTHCODE":"A1234567890"})");
    // A row becomes eleven cells. ROWNUM 0 shows as 1, the two use dates are dotted and joined
    // over two lines, and amounts get thousands separators and 원. The six-digit AUTHDATE 261214
    // with AUTHTIME 093015 becomes 26.12.14 over 09:30:15.
    EXPECT_EQ(MusicHistoryCells(row),
              (std::vector<std::string>{"1", "KT2026121400001", "매장음악 3개월", "2026.12.14\n~2027.03.14",
                                        "42,000원", "4,200원", "46,200원", "26.12.14\n09:30:15", "신용카드",
                                        "승인", "A1234567890"}));
    // AuthDateTimeText leaves the date as it is given, so an eight-digit date stays undotted; only
    // the time gets its colons.
    EXPECT_EQ(AuthDateTimeText("20261214", "093015"), "20261214\n09:30:15");
    // The order and approval numbers are never broken, whatever their letters.
    const std::vector<std::string> odd = MusicHistoryCells(
        TJSONObject(std::string(R"({"TOTPAGE":"0","ROWNUM":"0","OID":"a가나다라마",)") +
                    R"("SEL_PKGNAM":"","USE_START_DATE":"","USE_END_DATE":"",)"
                    R"("SALE_PROD_AMT":"0","SALE_PROD_VAT":"0","AMT":"0","AUTHDATE":"",)"
                    R"("AUTHTIME":"","PAYMETHOD_NM":"","APPROVE_NM":"","AUTHCODE":"가나다라마"})"));
    // Cell 1 holds OID and cell 10 holds AUTHCODE.
    EXPECT_EQ(odd.at(1), "a가나다라마");
    EXPECT_EQ(odd.at(10), "가나다라마");
    // A row without its fields throws instead of giving blank cells.
    EXPECT_THROW(MusicHistoryCells(TJSONObject(R"({"ROWNUM":"0"})")), JSONException);
}

TEST(LinkSv3Model, ServicePeriodRunsThirtyDaysAMonth) {
    // Three months is 90 days from the start: 17 days left in December, plus 31, 28 and 14, ends
    // on 2027.03.14.
    EXPECT_EQ(MusicServicePeriod({2026, 12, 14}, 3), "2026.12.14 ~ 2027.03.14");
    // One month is 30 days: 17 finish December and 13 more give 2027.01.13, not the 14th.
    EXPECT_EQ(MusicServicePeriod({2026, 12, 14}, 1), "2026.12.14 ~ 2027.01.13");
    // With zero months nothing follows the separator.
    EXPECT_EQ(MusicServicePeriod({2026, 12, 14}, 0), "2026.12.14 ~ ");
}

} // namespace
} // namespace kwo
