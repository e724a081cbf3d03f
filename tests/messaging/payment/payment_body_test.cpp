// The payment pages' bodies byte for byte, page by page, and the result address rule. Product and
// buyer names are UTF-8; what the user typed goes in the ANSI code page, except on the hair-salon
// page, which sends its own texts in UTF-8 and trimmed.
#include "messaging/payment/uPaymentBody.h"

#include "library/Lib.CP949.h"

#include <gtest/gtest.h>

namespace kwo {
namespace {

// Every test starts from this one order, whose values show up in the expected bodies: VatPrice
// 11000 comes back as MOBILE_AMT, the quotes in the goods name come back escaped, and the spaces
// round BuyerPhone and Address are gone only from the hair-salon body ("02-123-4567", "서울 강서구").
TPaymentOrder Order() {
    TPaymentOrder o;
    o.UserId = "shop01";
    o.BuyerName = "홍길동";
    o.UserName = "길동헤어";
    o.GoodsName = "문자 \"자동\" 결제";
    o.ProductCode = "P100";
    o.VatPrice = "11000";
    o.PayType = kPayByCard;
    // The parts are joined with dashes, so "010", "1234", "5678" gives "010-1234-5678", the
    // BUYERTEL and USE_PHONE_NO the bodies expect.
    o.BuyerTel = BuyerTelText("010", "1234", "5678");
    o.BuyerEmail = "a@b.kr";
    // (false, true) gives "03", the SMS_GBN in the SmsAlert body.
    o.SmsGbn = SmsAlertKind(false, true);
    o.BuyerPhone = " 02-123-4567 ";
    o.Address = "  서울 강서구 ";
    return o;
}

// The common middle every shop page shares after its own head.
const std::string kGoods = R"("GOODS_NAME":"문자 \"자동\" 결제","GOODS_CNT":"1")";
// Most pages send this run unbroken; the hair-salon page puts BUYERPHONE before BUYEREMAIL and
// ADDRESS after it, so its case writes the run out in full.
const std::string kBuyer =
    R"("MALLUSERID":"shop01","BUYERNAME":"홍길동","BUYERTEL":"010-1234-5678","BUYEREMAIL":"a@b.kr")";

// Each page has one name, and that name sets both its address (base + name + ".vt") and the body;
// the bodies are compared as whole strings, so key order, missing keys and separators all count.
TEST(PaymentBody, EachPageSendsItsKeysInItsOrder) {
    struct Case {
        TPaymentPage page;
        std::string name;
        std::string json;
    };
    const std::vector<Case> cases = {
        {TPaymentPage::MessageCharge, "TULK_LMSS_012",
         R"({"OS_TYPE":"POS","USER_ID":"shop01","PAY_TYPE":"1",)" + kGoods + "," + kBuyer +
             R"(,"SELPRODCODE":"P100"})"},
        {TPaymentPage::LmsPack, "TULK_LMSS_012",
         R"({"OS_TYPE":"POS","PAGE_TYPE":"P","USER_ID":"shop01","PAY_TYPE":"1",)" + kGoods + "," + kBuyer +
             R"(,"SELPRODCODE":"P100"})"},
        {TPaymentPage::Package, "TULK_COMM_013",
         R"({"OS_TYPE":"POS","USER_ID":"shop01","PAGE_TYPE":"P","PAY_TYPE":"1",)" + kGoods + "," + kBuyer +
             R"(,"SELPRODCODE":"P100","USE_PHONE_NO":"010-1234-5678"})"},
        {TPaymentPage::SmsAlert, "TULK_SALESDEPOSIT_001",
         R"({"OS_TYPE":"POS","USER_ID":"shop01","PAGE_TYPE":"P","PAY_TYPE":"1",)" + kGoods +
             R"(,"MOBILE_AMT":"11000",)" + kBuyer +
             R"(,"SELPRODCODE":"P100","SMS_GBN":"03","AUTO_APP_YN":"Y"})"},
        {TPaymentPage::Cctv, "TULK_CCTV_005",
         R"({"OS_TYPE":"POS","PAGE_TYPE":"P","USER_ID":"shop01","PAY_TYPE":"1",)" + kGoods + "," + kBuyer +
             R"(,"SELPRODCODE":"P100"})"},
        {TPaymentPage::Music, "TULK_KTMU_001",
         R"({"OS_TYPE":"POS","PAGE_TYPE":"P","USER_ID":"shop01","PAY_TYPE":"1",)" + kGoods + "," + kBuyer +
             R"(,"SELPRODCODE":"P100","AUTO_APP_YN":"Y"})"},
        {TPaymentPage::HairSalon, "TULK_HAIRJJANG_001",
         R"({"OS_TYPE":"POS","USER_ID":"shop01","USER_NAME":"길동헤어","PAGE_TYPE":"P","PAY_TYPE":"1",)" +
             kGoods +
             R"(,"MOBILE_AMT":"11000","MALLUSERID":"shop01","BUYERNAME":"홍길동","BUYERTEL":"010-1234-5678",)"
             R"("BUYERPHONE":"02-123-4567","BUYEREMAIL":"a@b.kr","ADDRESS":"서울 강서구","SELPRODCODE":"P100",)"
             R"("AUTO_APP_YN":"Y"})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PaymentPageName(c.page), c.name);
        // The base already ends in a slash and the name is appended as it is, with ".vt" after it.
        EXPECT_EQ(PaymentPageUrl("http://127.0.0.1:9/svc/", c.page),
                  "http://127.0.0.1:9/svc/" + c.name + ".vt");
        // Every body is the JSON after the literal prefix "reqdata=".
        EXPECT_EQ(PaymentPostData(c.page, Order()), "reqdata=" + c.json);
    }
}

// The order from Order() has no list and its CCTV body has no PROD_LIST key; once a list is set
// the key follows SELPRODCODE, with ", " between the two keys of each row.
TEST(PaymentBody, CctvOptionsProductListsItsCountedRows) {
    TPaymentOrder o = Order();
    const std::string head =
        R"(reqdata={"OS_TYPE":"POS","PAGE_TYPE":"P","USER_ID":"shop01","PAY_TYPE":"1",)" + kGoods + "," +
        kBuyer + R"(,"SELPRODCODE":"P100")";
    o.ProdList = std::vector<TProdOption>{{"OPT1", "2"}, {"OPT3", "1"}};
    EXPECT_EQ(
        PaymentPostData(TPaymentPage::Cctv, o),
        head +
            R"(,"PROD_LIST":[{"PROD_CODE":"OPT1", "PROD_CNT":"2"},{"PROD_CODE":"OPT3", "PROD_CNT":"1"}]})");
    // A list that is set but empty still writes the key, as "[]".
    o.ProdList = std::vector<TProdOption>{};
    EXPECT_EQ(PaymentPostData(TPaymentPage::Cctv, o), head + R"(,"PROD_LIST":[]})");
    // Only the CCTV page carries the list.
    EXPECT_EQ(PaymentPostData(TPaymentPage::Music, o).find("PROD_LIST"), std::string::npos);
}

// On the package page the typed email is converted with Utf8ToCp949 and keeps its spaces, while
// the goods name stays UTF-8; the hair-salon page sends the same email in UTF-8 with the spaces
// trimmed.
TEST(PaymentBody, TypedTextGoesInTheAnsiCodePageExceptOnTheHairSalonPage) {
    TPaymentOrder o = Order();
    o.BuyerEmail = " 메일@b.kr ";
    o.GoodsName = "정기 결제";
    const std::string package = PaymentPostData(TPaymentPage::Package, o);
    EXPECT_NE(package.find("\"BUYEREMAIL\":\"" + Utf8ToCp949(" 메일@b.kr ") + "\""), std::string::npos);
    EXPECT_NE(package.find("\"GOODS_NAME\":\"정기 결제\""), std::string::npos);
    const std::string hair = PaymentPostData(TPaymentPage::HairSalon, o);
    EXPECT_NE(hair.find("\"BUYEREMAIL\":\"메일@b.kr\""), std::string::npos);
    // With the goods name changed to "정기 결제", the hair-salon AUTO_APP_YN becomes N, where
    // Order()'s goods name gave Y.
    EXPECT_NE(hair.find("\"AUTO_APP_YN\":\"N\""), std::string::npos);
}

TEST(PaymentBody, ChargeCancelAndTheSmallRules) {
    EXPECT_EQ(PaymentCancelPostData("shop01", "OID-7"),
              R"(reqdata={"OS_TYPE":"POS","USER_ID":"shop01","OID":"OID-7","CANCEL_TYPE":"LMS"})");
    EXPECT_EQ(PaymentPageUrl("https://s/", kPaymentCancelPageName), "https://s/pay_cancel.vt");
    // Empty parts still get both dashes.
    EXPECT_EQ(BuyerTelText("011", "", ""), "011--");
    EXPECT_EQ(SmsAlertKind(false, false), "01");
    EXPECT_EQ(SmsAlertKind(true, false), "02");
    EXPECT_EQ(SmsAlertKind(false, true), "03");
    EXPECT_EQ(AutoApprovalYN("월 자동결제"), "Y");
    EXPECT_EQ(AutoApprovalYN("1개월"), "N");
    // The header line ends in LF then CR, in that order, and is compared byte for byte.
    EXPECT_EQ(std::string(kPaymentHeaderLines), "Content-Type: application/x-www-form-urlencoded\x0a\x0d");
}

TEST(PaymentResult, OnlyTheSchemeSlashesAndACodeDecide) {
    const std::vector<std::pair<std::string, TPaymentResult>> cases = {
        {"pgreturn://1001", TPaymentResult::Paid},
        {"pgreturn://1001/", TPaymentResult::Paid},
        {"pgreturn:///1001", TPaymentResult::Paid},
        {"pgreturn://10/01/", TPaymentResult::Paid},
        {"pgreturn://1003", TPaymentResult::Paid},
        {"pgreturn://1002", TPaymentResult::NotPaid},
        {"1002", TPaymentResult::NotPaid},
        {"PGRETURN://1001", TPaymentResult::None}, // the removal is case-sensitive
        {"pgreturn://1004", TPaymentResult::None},
        {"pgreturn://10011", TPaymentResult::None},
        {"pgreturn:1001", TPaymentResult::None},
        {"http://pay.example/1001", TPaymentResult::None},
        {"https://127.0.0.1/1001", TPaymentResult::None},
        {"", TPaymentResult::None},
    };
    for (const auto& [address, result] : cases)
        EXPECT_EQ(PaymentResultOfAddress(address), result) << address;
}

} // namespace
} // namespace kwo
