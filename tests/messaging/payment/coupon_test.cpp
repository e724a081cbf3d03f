// Coupons against the fake service: the three requests byte for byte, the list's paging and its
// empty and failing replies, registration with its checks and a server error, the picker handing
// back the chosen coupon, and the coupon payment of every sender kind.
#include "messaging/payment/uCouponManager.h"
#include "messaging/payment/uCouponModel.h"
#include "messaging/payment/uCouponPay.h"
#include "messaging/payment/uPaymentBody.h"

#include "library/Lib.CP949.h"
#include "library/Lib.JSON.h"
#include "messaging/MessagingScreens.h"
#include "shell/core/ScreenRegistry.h"
#include "shell/core/uEmptyForm.h"
#include "tests/support/FakeService.h"
#include "tests/support/ReplyBuilders.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/SessionFixture.h"
#include "tests/support/gui/FormTestApp.h"
#include "tests/support/gui/ScreenTestSupport.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace kwo {
namespace {

using test::ClickOn;
using test::FakeService;
using test::WhenShown;

// Tests the coupon screen and its three requests against FakeService. The list, register and pay
// bodies are compared byte for byte. TfCouponManager is shown to check its two-panel paging and
// its empty, refused and failing replies. PickCoupon and PayByCoupon drive the manager as a modal
// picker scripted by WhenShown. Row builds one list row with its TOTPAGE, and Success wraps an OBJ
// in a success reply. The fixture points resource 65053 at the fake service, and every queued
// dialog expectation must be met, as the final Done checks show.
std::string Row(int n, int totPage) {
    const std::string s = std::to_string(n);
    return R"({"COUPON_NO":"C-)" + s + R"(","COUPON_PIN_NO":"P-)" + s +
           R"(","VALID_DATE_FROM":"20260101","VALID_DATE_TO":"20261231","SEL_PKGNAM":"상품 )" + s +
           R"(","TOTPAGE":")" + std::to_string(totPage) + R"("})";
}

std::string Success(const std::string& obj) {
    return test::SuccessReply(test::Json::parse(obj));
}

class CouponTest : public ::testing::Test, public test::WithFormApp {
protected:
    CouponTest() { RegisterMessagingScreens(); }

    // The list answers the page it is asked for: pages 0 and 1 of two, page 0 with a third row
    // that no panel shows.
    void ServeTwoPages() {
        // The page is chosen by CURRPAGE in the request, and every row reports TOTPAGE 1.
        fake.ReplyWith(kCouponListService, [](const FakeService::Request& r) {
            FakeService::Response reply;
            reply.body = r.Json()["CURRPAGE"] == "0"
                             ? Success("[" + Row(1, 1) + "," + Row(2, 1) + "," + Row(9, 1) + "]")
                             : Success("[" + Row(3, 1) + "]");
            return reply;
        });
    }

    TScreenRegistration screens;
    FakeService fake;
    // Resource 65053 holds the service base URL, so the screen's requests reach the fake service;
    // ServiceTel feeds the no-data panel's inquiry line.
    test::ScopedSession session{
        {"[Resources]\n65053=" + fake.BaseUrl() + "\n[Settings]\nServiceTel=1588-7777\n"}};
    test::ScriptedDialogs dialogs;
};

TEST_F(CouponTest, RequestsAreByteExact) {
    // SZ is 2, one row for each coupon panel.
    EXPECT_EQ(CouponListRequest("shop01", 3), R"({"USER_ID":"shop01","SZ":"2","CURRPAGE":"3"})");
    // Quotes are escaped and blanks kept in the coupon and PIN numbers.
    EXPECT_EQ(CouponRegisterRequest("shop01", "AB\"12", "9 9"),
              R"({"USER_ID":"shop01","COUPON_NO":"AB\"12","COUPON_PIN_NO":"9 9"})");
    // BuyerTelText joins its three parts with dashes even when two of them are empty, giving
    // 010--, which is sent as both PHONE_NO and BUYERTEL.
    TCouponPayment fill{"shop01", BuyerTelText("010", "", ""), TCouponService::SmsAlert, "홍길동",
                        "메일@b.kr"};
    // SmsAlert is SERVICE_GBN 3. The buyer e-mail is converted to CP949, while the name stays as
    // given.
    EXPECT_EQ(
        CouponPayRequest(fill, {"C-1", "P-1"}),
        R"({"USER_ID":"shop01","COUPON_NO":"C-1","COUPON_PIN_NO":"P-1","PHONE_NO":"010--","SERVICE_GBN":"3",)"
        R"("BUYERNAME":"홍길동","BUYERTEL":"010--","BUYEREMAIL":")" +
            Utf8ToCp949("메일@b.kr") + R"("})");
}

TEST_F(CouponTest, ListPagesTwoCouponsAtATime) {
    ServeTwoPages();
    TfCouponManager manager;
    manager.UserID = "shop01";
    manager.show();
    ASSERT_EQ(fake.Count(kCouponListService), 1u);
    // Showing the manager loads page 0 once.
    EXPECT_EQ(fake.Last(kCouponListService).ReqData(), R"({"USER_ID":"shop01","SZ":"2","CURRPAGE":"0"})");
    for (int i = 0; i < 2; ++i)
        EXPECT_TRUE(manager.palCoupon[size_t(i)]->isVisible()) << i;
    EXPECT_FALSE(manager.palNoData->isVisible());
    EXPECT_EQ(manager.lblCouponTitle[0]->text(), QStringLiteral("상품 1"));
    EXPECT_EQ(manager.lblCouponNo[1]->text(), QStringLiteral("쿠폰번호(C-2)"));
    EXPECT_EQ(manager.lblPinNo[1]->text(), QStringLiteral("Pin번호(P-2)"));
    EXPECT_EQ(manager.lblUseDate[0]->text(), QStringLiteral("사용기간 : 2026.01.01 ~ 2026.12.31"));
    // A TOTPAGE of 1 gives a TotalPage of 2.
    EXPECT_EQ(manager.PagePanel->TotalPage(), 2);
    EXPECT_TRUE(manager.btnCouponUse[0]->isVisible());
    EXPECT_TRUE(manager.btnCouponAdd->isVisible());

    ClickOn(manager.PagePanel->PageButton(1));
    // A page button asks the service for that page. Page 1 has one row, so the second panel hides.
    EXPECT_EQ(fake.Last(kCouponListService).Json()["CURRPAGE"], "1");
    EXPECT_TRUE(manager.palCoupon[0]->isVisible());
    EXPECT_FALSE(manager.palCoupon[1]->isVisible());
    EXPECT_EQ(manager.lblCouponNo[0]->text(), QStringLiteral("쿠폰번호(C-3)"));

    // An empty list shows neither a coupon nor the no-data panel, with one page.
    fake.Reply(kCouponListService, Success("[]"));
    // An empty list hides both coupon panels and the no-data panel, and the pager falls back to
    // one page.
    manager.LoadPage(0);
    EXPECT_FALSE(manager.palCoupon[0]->isVisible());
    EXPECT_FALSE(manager.palNoData->isVisible());
    EXPECT_EQ(manager.PagePanel->TotalPage(), 1);

    // A refusal shows its message, then the no-data panel with the service line.
    fake.Reply(kCouponListService,
               R"({"RESULT":"FAIL","ERRCODE":"E000","MSG":"쿠폰이 없습니다.","OBJ":null})");
    dialogs.ExpectMessage("쿠폰이 없습니다.");
    // A FAIL reply's MSG is shown first, then the no-data panel with the ServiceTel from the
    // session settings.
    manager.LoadPage(0);
    EXPECT_TRUE(manager.palNoData->isVisible());
    EXPECT_EQ(manager.findChild<QLabel*>(QStringLiteral("lblNoDataTel"))->text(),
              QStringLiteral("관련 문의 : 1588-7777"));

    // A dead server: the transfer message, the panels stay hidden.
    fake.ReplyStatus(kCouponListService, 500);
    dialogs.ExpectMessage("통신에 실패하였습니다.");
    manager.LoadPage(0);
    EXPECT_FALSE(manager.palCoupon[0]->isVisible());
    EXPECT_TRUE(dialogs.Done());
}

// The stand-in's shipped list is what the screen reads.
TEST_F(CouponTest, TheStandInsCouponListFills) {
    // The shipped fixture is served raw as the list reply, and it fills both panels on one page.
    std::ifstream file(KWO_SOURCE_DIR "/tools/kwo-standin/fixtures/TULK_CUPN_002.json", std::ios::binary);
    ASSERT_TRUE(file);
    fake.Reply(kCouponListService, std::string(std::istreambuf_iterator<char>(file), {}));
    TfCouponManager manager;
    manager.show();
    EXPECT_TRUE(manager.palCoupon[0]->isVisible());
    EXPECT_TRUE(manager.palCoupon[1]->isVisible());
    EXPECT_EQ(manager.PagePanel->TotalPage(), 1);
}

TEST_F(CouponTest, ARowWithoutItsKeysRaisesAndKeepsWhatWasFilled) {
    ServeTwoPages();
    TfCouponManager manager;
    manager.show();
    ASSERT_EQ(manager.PagePanel->TotalPage(), 2);
    // The second row lacks COUPON_NO. The first panel is filled before the error, the second stays
    // hidden, and TotalPage keeps its earlier 2 instead of the reply's 4.
    fake.Reply(kCouponListService, Success("[" + Row(5, 4) +
                                           R"(,{"COUPON_PIN_NO":"x","VALID_DATE_FROM":"","VALID_DATE_TO":"",)"
                                           R"("SEL_PKGNAM":"y","TOTPAGE":"4"}])"));
    EXPECT_THROW(manager.LoadPage(0), JSONException);
    EXPECT_TRUE(manager.palCoupon[0]->isVisible());
    EXPECT_FALSE(manager.palCoupon[1]->isVisible());
    EXPECT_EQ(manager.PagePanel->TotalPage(), 2);

    // Each row's TOTPAGE is read as the row is met: a first row without it raises at once, even
    // when the last row has one.
    fake.Reply(kCouponListService,
               Success(R"([{"COUPON_NO":"C-7","COUPON_PIN_NO":"P-7","VALID_DATE_FROM":"20260101",)"
                       R"("VALID_DATE_TO":"20261231","SEL_PKGNAM":"상품 7"},)" +
                       Row(8, 4) + "]"));
    // The first row lacks TOTPAGE, so the error comes before any panel fills, and the panels
    // hidden at the start of the load stay hidden.
    try {
        manager.LoadPage(0);
        ADD_FAILURE() << "a row without TOTPAGE was read";
    } catch (const JSONException& e) {
        // The exception text names the missing key.
        EXPECT_EQ(std::string(e.what()), "TJSONObject[TOTPAGE] not found.");
    }
    EXPECT_FALSE(manager.palCoupon[0]->isVisible());
    EXPECT_EQ(manager.PagePanel->TotalPage(), 2);
}

TEST_F(CouponTest, RegistrationChecksItsFieldsAndKeepsThemOnAServerError) {
    fake.Reply(kCouponListService, Success("[]"));
    TfCouponManager manager;
    manager.UserID = "shop01";
    manager.show();
    ClickOn(manager.btnCouponAdd);
    // btnCouponAdd switches to page 1, the registration form.
    ASSERT_EQ(manager.pgcMain->ActivePageIndex(), 1);
    EXPECT_EQ(manager.edtCouponNo->maxLength(), 100);
    EXPECT_EQ(manager.edtPinNo->maxLength(), 50);

    // Two messages are queued for two clicks. With both fields empty the coupon number is asked
    // for, and with only the coupon number the PIN is asked for; neither click sends a request.
    dialogs.ExpectMessage("쿠폰번호를 입력하여 주십시오.").ExpectMessage("Pin번호를 입력하여 주십시오.");
    ClickOn(manager.btnConfirm);
    manager.edtCouponNo->setText(QStringLiteral("CPN-1"));
    ClickOn(manager.btnConfirm);
    EXPECT_EQ(fake.Count(kCouponRegisterService), 0u);

    fake.Reply(kCouponRegisterService,
               R"({"RESULT":"FAIL","ERRCODE":"E01","MSG":"이미 등록된 쿠폰입니다.","OBJ":null})");
    dialogs.ExpectMessage("이미 등록된 쿠폰입니다.");
    manager.edtPinNo->setText(QStringLiteral("PIN-1"));
    // A refused registration shows the server's MSG and stays on the form, keeping the typed
    // values.
    ClickOn(manager.btnConfirm);
    EXPECT_EQ(fake.Last(kCouponRegisterService).ReqData(),
              R"({"USER_ID":"shop01","COUPON_NO":"CPN-1","COUPON_PIN_NO":"PIN-1"})");
    EXPECT_EQ(manager.pgcMain->ActivePageIndex(), 1);
    EXPECT_EQ(manager.edtCouponNo->text(), QStringLiteral("CPN-1"));

    fake.Reply(kCouponRegisterService, Success("null"));
    // On success the manager returns to page 0 and reloads the list, which then shows the new row.
    fake.Reply(kCouponListService, Success("[" + Row(7, 0) + "]"));
    dialogs.ExpectMessage("등록되었습니다.");
    ClickOn(manager.btnConfirm);
    EXPECT_EQ(manager.pgcMain->ActivePageIndex(), 0);
    EXPECT_EQ(manager.lblCouponNo[0]->text(), QStringLiteral("쿠폰번호(C-7)"));

    // Cancel goes back without reloading.
    ClickOn(manager.btnCouponAdd);
    // Opening the form again starts with empty fields.
    EXPECT_TRUE(manager.edtCouponNo->text().isEmpty());
    const size_t loads = fake.Count(kCouponListService);
    // Cancel returns to the list without another list request.
    ClickOn(manager.btnCancel2);
    EXPECT_EQ(manager.pgcMain->ActivePageIndex(), 0);
    EXPECT_EQ(fake.Count(kCouponListService), loads);
    EXPECT_TRUE(dialogs.Done());
}

TEST_F(CouponTest, ThePickerHandsBackTheChosenCouponAndALookChoosesNothing) {
    ServeTwoPages();
    QWidget owner;
    WhenShown<TfCouponManager>([](TfCouponManager& m) { ClickOn(m.btnCouponUse[1]); });
    // PickCoupon shows the manager modally and returns the coupon whose use button was clicked,
    // here the second panel's, with its product name.
    const auto chosen = PickCoupon(&owner, "shop01");
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->CouponNo, "C-2");
    EXPECT_EQ(chosen->CouponPinNo, "P-2");
    EXPECT_EQ(chosen->ProductName, "상품 2");
    // Closing the modal picker leaves no backdrop behind.
    EXPECT_EQ(LiveBackdropCount(), 0);

    bool hidden = false;
    WhenShown<TfCouponManager>([&](TfCouponManager& m) {
        // In look-only mode, set by the third argument true, the use and add buttons are hidden,
        // but paging still works.
        hidden = !m.btnCouponUse[0]->isVisible() && !m.btnCouponAdd->isVisible();
        ClickOn(m.PagePanel->PageButton(1)); // pages still move
        ClickOn(m.btnClose);
    });
    // Closing the picker returns an empty result.
    EXPECT_FALSE(PickCoupon(&owner, "shop01", true));
    EXPECT_TRUE(hidden);
    EXPECT_EQ(fake.Last(kCouponListService).Json()["CURRPAGE"], "1");
}

TEST_F(CouponTest, EverySenderPaysWithTheChosenCoupon) {
    ServeTwoPages();
    fake.Reply(kCouponPayService, Success("null"));
    QWidget owner;
    // Each sender kind maps to its SERVICE_GBN code, from 0 to 3.
    const std::vector<std::pair<TCouponService, std::string>> senders = {{TCouponService::Package, "0"},
                                                                         {TCouponService::Music, "1"},
                                                                         {TCouponService::Cctv, "2"},
                                                                         {TCouponService::SmsAlert, "3"}};
    for (const auto& [service, gbn] : senders) {
        SCOPED_TRACE(gbn);
        const TCouponPayment fill{"shop01", BuyerTelText("010", "1234", "5678"), service, "홍길동", "a@b.kr"};
        // The script clicks the first panel's use button, so C-1 with P-1 is paid for each kind.
        WhenShown<TfCouponManager>([](TfCouponManager& m) { ClickOn(m.btnCouponUse[0]); });
        const auto paid = PayByCoupon(&owner, fill);
        ASSERT_TRUE(paid);
        EXPECT_EQ(paid->CouponNo, "C-1");
        // The three phone parts are joined into 010-1234-5678, which goes out as both PHONE_NO and
        // BUYERTEL.
        EXPECT_EQ(fake.Last(kCouponPayService).ReqData(),
                  R"({"USER_ID":"shop01","COUPON_NO":"C-1","COUPON_PIN_NO":"P-1","PHONE_NO":"010-1234-5678",)"
                  R"("SERVICE_GBN":")" +
                      gbn + R"(","BUYERNAME":"홍길동","BUYERTEL":"010-1234-5678","BUYEREMAIL":"a@b.kr"})");
    }

    // A refused payment shows the server's message and pays nothing.
    fake.Reply(kCouponPayService,
               R"({"RESULT":"FAIL","ERRCODE":"E07","MSG":"사용할 수 없는 쿠폰입니다.","OBJ":null})");
    dialogs.ExpectMessage("사용할 수 없는 쿠폰입니다.");
    WhenShown<TfCouponManager>([](TfCouponManager& m) { ClickOn(m.btnCouponUse[0]); });
    // A FAIL pay reply shows its MSG and returns an empty result.
    EXPECT_FALSE(PayByCoupon(&owner, {"shop01", "010--", TCouponService::Music, "홍길동", ""}));

    // Closing the picker sends nothing.
    const size_t sent = fake.Count(kCouponPayService);
    // Closing the picker returns an empty result before any pay request is sent.
    WhenShown<TfCouponManager>([](TfCouponManager& m) { ClickOn(m.btnClose); });
    EXPECT_FALSE(PayByCoupon(&owner, {"shop01", "010--", TCouponService::Music, "홍길동", ""}));
    // The pay request count is unchanged.
    EXPECT_EQ(fake.Count(kCouponPayService), sent);
    EXPECT_TRUE(dialogs.Done());
}

} // namespace
} // namespace kwo
