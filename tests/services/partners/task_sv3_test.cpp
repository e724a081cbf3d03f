// The SMS-alert screen against the fake service through its real widgets: the member guard and the
// eligibility check (a failed transfer says so and nothing more), the kind's products, the checks
// before paying in their order, a web payment and a coupon payment with their exact bodies and the
// completion step, the result and history pages with paging, the two sent-alert lists, and the
// screen opened by its menu name.
#include "services/partners/uTaskSv3.h"

#include "controls/PagePanel.h"
#include "controls/vkImgButton.h"
#include "controls/vkPopupGrid.h"
#include "controls/vkTabs.PageControl.h"
#include "library/Lib.WebProtocol.h"
#include "library/Session.Requests.h"
#include "library/Session.h"
#include "messaging/MessagingScreens.h"
#include "messaging/payment/uCouponManager.h"
#include "messaging/shop/uProductList.h"
#include "services/ServiceScreens.h"
#include "tests/services/ServiceScreenTest.h"
#include "tests/support/FakeService.h"
#include "tests/support/ReplyBuilders.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/SessionFixture.h"
#include "tests/support/gui/FormTestApp.h"
#include "tests/support/gui/ScreenTestSupport.h"
#include "tests/support/gui/ScriptedPaymentSite.h"

#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <gtest/gtest.h>

namespace kwo {
namespace {

using test::ClickOn;
using test::FakeService;
using test::WhenShown;

// ID_MOBILE is given with spaces, and the screen shows and sends it as 010-123-4567. ID_OWNER and
// ID_EMAIL become BUYERNAME and BUYEREMAIL in the payment bodies.
const char* kMerchant = R"({"USER_ID":"shop01","ID_OWNER":"홍길동","ID_MOBILE":"010 123 4567",)"
                        R"("ID_EMAIL":"a@b.kr","ID_DESC":"길동상회"})";

// Every cell of the grid's row has its text in the middle of the row's height.
void ExpectRowCentred(QTableWidget* grid, int row) {
    // Labels every failure in the loop with the grid's object name.
    SCOPED_TRACE(grid->objectName().toStdString());
    for (int column = 0; column < grid->columnCount(); ++column) {
        const QRect ink = test::CellInk(grid, row, column);
        ASSERT_FALSE(ink.isEmpty()) << "column " << column;
        // QRect::bottom() is top()+height()-1, so the +1 gives the true middle. For ink rows 8 to
        // 15 that is (8+15+1)/2 = 12, which matches a 24-pixel row within the 1.5-pixel allowance.
        EXPECT_NEAR((ink.top() + ink.bottom() + 1) / 2.0, grid->rowHeight(row) / 2.0, 1.5)
            << "column " << column;
    }
}

class TaskSv3Test : public ::testing::Test, public test::WithFormApp {
protected:
    TaskSv3Test() {
        // Both sets of screens are registered, because the coupon step opens TfCouponManager from
        // the messaging screens.
        RegisterMessagingScreens();
        RegisterServiceScreens();
        // Each service answers with its fixture file until a test calls Reply or ReplyStatus again
        // for that service.
        fake.Reply(kProductListService, test::StandInFixture("TULK_COMM_008_313.json"));
        fake.Reply(kSalesAlertCheckService, test::StandInFixture("TULK_SALESDEPOSIT_006.json"));
        fake.Reply(kSalesAlertApplicationsService, test::StandInFixture("TULK_SALESDEPOSIT_004.json"));
        fake.Reply(kSalesAlertSentService, test::StandInFixture("TULK_SALESDEPOSIT_005.json"));
        // With both flags "N" the member guard lets Apply through. Only KlvYN "Y" with PbizYN not
        // "Y" stops it, as the first test shows.
        gSession.PbizYN = "N";
        gSession.KlvYN = "N";
    }

    std::unique_ptr<TfTaskSv3> Open() {
        auto screen = std::make_unique<TfTaskSv3>();
        // PosData holds the merchant JSON and is set before show(), which fills the phone fields
        // from it.
        screen->PosData = kMerchant;
        screen->show();
        return screen;
    }

    TScreenRegistration screens;
    FakeService fake;
    // Points resource 65053 at the fake service so that the screen's requests reach it. ServiceTel
    // is the number the completion page prints.
    test::ScopedSession session{
        {"[Resources]\n65053=" + fake.BaseUrl() + "\n[Settings]\nServiceTel=1588-7777\n"}};
    // Each expected dialog must appear in the order scripted; Done() confirms that none are left
    // over.
    test::ScriptedDialogs dialogs;
    // Records each payment page the screen opens, with its URL and posted data, and answers it.
    test::ScriptedPaymentSite site;
};

TEST_F(TaskSv3Test, ApplyChecksTheMemberAndTheServiceThenPaysTheChosenProduct) {
    auto s = Open();
    // The screen opens on the first main page with the first alert kind chosen and the phone
    // already dashed.
    EXPECT_EQ(s->pgcMain->ActivePageIndex(), 0);
    EXPECT_EQ(s->Phone.Text(), "010-123-4567");
    EXPECT_TRUE(s->btnItem[0]->Downed());

    // An affiliated merchant that has not joined the sales-management service asks nothing.
    gSession.KlvYN = "Y";
    dialogs.ExpectMessage("매출관리 서비스에 가입된 회원만 이용이 가능합니다.");
    ClickOn(s->btnApply);
    EXPECT_EQ(fake.Count(kSalesAlertCheckService), 0u);
    // With PbizYN now "Y", every later click passes the guard.
    gSession.PbizYN = "Y";

    // A dead check says so, and does not claim the merchant already uses the service.
    fake.ReplyStatus(kSalesAlertCheckService, 500);
    dialogs.ExpectMessage("통신에 실패하였습니다.");
    ClickOn(s->btnApply);
    EXPECT_EQ(fake.Count(kProductListService), 0u);

    // RESULT_YN "N" means the service is in use. The third kind sends SMS_GBN "03" and the screen
    // stays on the first step.
    fake.Reply(kSalesAlertCheckService, test::SuccessReply(test::Json::parse(R"({"RESULT_YN":"N"})")));
    dialogs.ExpectMessage("현재 이용 중이신 서비스입니다.");
    ClickOn(s->btnItem[2]);
    ClickOn(s->btnApply);
    EXPECT_EQ(fake.Last(kSalesAlertCheckService).ReqData(), R"({"USER_ID":"shop01","SMS_GBN":"03"})");
    EXPECT_EQ(s->pgcApply->ActivePageIndex(), 0);

    fake.Reply(kSalesAlertCheckService, test::StandInFixture("TULK_SALESDEPOSIT_006.json"));
    ClickOn(s->btnItem[0]);
    ClickOn(s->btnApply);
    // Only after a "Y" from the check is the product list asked for, with TR_CODE "313".
    EXPECT_EQ(fake.Last(kProductListService).ReqData(), R"({"TR_CODE":"313"})");
    ASSERT_EQ(s->pgcApply->ActivePageIndex(), 1);
    EXPECT_EQ(LastUsageCode(fake), "31303");
    EXPECT_EQ(test::TextOf(s->lblServiceGbn), "매출 알림");
    // Six pay buttons exist, but only as many as the kind's products are shown: here the first
    // three.
    for (size_t i = 0; i < 6; ++i)
        EXPECT_EQ(s->btnPayItem[i]->isVisible(), i < 3) << i;
    EXPECT_EQ(s->btnPayItem[2]->Captions()->GetCaption(), "월 자동 2,700원");

    // The checks in their order.
    s->Phone.Last->clear();
    // One click per check, in this order: product, then phone, then payment method. Each failing
    // check stops the rest.
    dialogs.ExpectMessage("상품을 선택하여 주십시오.")
        .ExpectMessage("휴대폰번호를 입력하여 주십시오.")
        .ExpectMessage("결제수단을 선택하여 주십시오.");
    ClickOn(s->btnPayment);
    ClickOn(s->btnPayItem[2]);
    // Choosing the third product puts its price, without grouping, into the amount field.
    EXPECT_EQ(s->edtCurAmt->text(), QStringLiteral("2700"));
    ClickOn(s->btnPayment);
    QTest::keyClicks(s->Phone.Last, QStringLiteral("45x67"));
    // The last phone field takes digits only, so the "x" typed into "45x67" is dropped.
    EXPECT_EQ(s->Phone.Last->text(), QStringLiteral("4567"));
    ClickOn(s->btnPayment);
    // All three checks failed, so no payment page was opened.
    EXPECT_TRUE(site.Pages.empty());

    ClickOn(s->btnPayGbn[1]);
    ClickOn(s->btnPayment);
    ASSERT_EQ(site.Pages.size(), 1u);
    EXPECT_EQ(site.Pages[0].Url, fake.Url("TULK_SALESDEPOSIT_001.vt"));
    // MOBILE_AMT is the price with 10% added: 2700 plus 270 gives 2970. The same sum shows on the
    // result page as "2,970원".
    EXPECT_EQ(site.Pages[0].PostData,
              TWebProtocol::URLEncode(
                  R"(reqdata={"OS_TYPE":"POS","USER_ID":"shop01","PAGE_TYPE":"P","PAY_TYPE":"1",)"
                  R"("GOODS_NAME":"매출 알림 월 자동결제","GOODS_CNT":"1","MOBILE_AMT":"2970",)"
                  R"("MALLUSERID":"shop01","BUYERNAME":"홍길동","BUYERTEL":"010-123-4567",)"
                  R"("BUYEREMAIL":"a@b.kr","SELPRODCODE":"S0199","SMS_GBN":"01","AUTO_APP_YN":"Y"})"));
    // The site's default answer counts as a completed payment, so the screen moves to the third
    // step.
    ASSERT_EQ(s->pgcApply->ActivePageIndex(), 2);
    EXPECT_EQ(test::TextOf(s->lblResult[0]), "매출 알림");
    EXPECT_EQ(test::TextOf(s->lblResult[1]), "매출 알림 월 자동결제");
    EXPECT_EQ(test::TextOf(s->lblResult[2]), "2,970원");
    EXPECT_EQ(test::TextOf(s->lblResult[3]), "신용카드");
    EXPECT_EQ(test::TextOf(s->lblServiceTel), "* 문의 : 1588-7777");
    EXPECT_EQ(LastUsageCode(fake), "31304");

    // The completion step leads to the result page.
    ClickOn(s->btnConfirm);
    EXPECT_EQ(s->pgcMain->ActivePageIndex(), 1);
    EXPECT_TRUE(s->btnMenu[1]->Downed());
    EXPECT_TRUE(dialogs.Done());
}

TEST_F(TaskSv3Test, ACancelledPaymentStaysOnStepTwoAndPrevKeepsThePhone) {
    // With this answer the payment is not taken as complete, so the screen stays on the product
    // step.
    site.Answer = "pgreturn://1002";
    auto s = Open();
    ClickOn(s->btnItem[1]);
    ClickOn(s->btnApply);
    ClickOn(s->btnPayItem[1]);
    ClickOn(s->btnPayGbn[0]);
    ClickOn(s->btnPayment);
    ASSERT_EQ(site.Pages.size(), 1u);
    // The second product of the second kind sends S0206 as its product code.
    EXPECT_NE(site.Pages[0].PostData.find("S0206"), std::string::npos);
    EXPECT_EQ(s->pgcApply->ActivePageIndex(), 1);
    EXPECT_EQ(LastUsageCode(fake), "31304");
    // Prev goes back to the first step and clears the amount and the product choice. It keeps the
    // payment method and the phone number.
    ClickOn(s->btnPrev);
    EXPECT_EQ(s->pgcApply->ActivePageIndex(), 0);
    EXPECT_TRUE(s->edtCurAmt->text().isEmpty());
    EXPECT_FALSE(s->btnPayItem[1]->Downed());
    EXPECT_TRUE(s->btnPayGbn[0]->Downed());
    EXPECT_EQ(s->Phone.Text(), "010-123-4567");
}

TEST_F(TaskSv3Test, ACouponPaysWithTheAlertServiceCode) {
    fake.Reply(kCouponListService, test::StandInFixture("TULK_CUPN_002.json"));
    fake.Reply(kCouponPayService, test::SuccessReply(test::Json(nullptr)));
    auto s = Open();
    ClickOn(s->btnItem[1]);
    ClickOn(s->btnApply);
    ClickOn(s->btnPayItem[0]);
    ClickOn(s->btnPayGbn[2]);
    // The callback is registered before the click that shows the coupon manager. It uses the first
    // coupon and so closes the manager.
    WhenShown<TfCouponManager>([](TfCouponManager& m) { ClickOn(m.btnCouponUse[0]); });
    ClickOn(s->btnPayment);
    // The coupon and PIN numbers come from the same fixture the fake serves, so the expected body
    // follows that file.
    const TJSONObject row(test::StandInFixture("TULK_CUPN_002.json"));
    const std::string couponNo = row.GetJSONArray("OBJ").GetJSONObject(0).GetString("COUPON_NO");
    const std::string pinNo = row.GetJSONArray("OBJ").GetJSONObject(0).GetString("COUPON_PIN_NO");
    EXPECT_EQ(fake.Last(kCouponPayService).ReqData(),
              R"({"USER_ID":"shop01","COUPON_NO":")" + couponNo + R"(","COUPON_PIN_NO":")" + pinNo +
                  R"(","PHONE_NO":"010-123-4567","SERVICE_GBN":"3","BUYERNAME":"홍길동",)"
                  R"("BUYERTEL":"010-123-4567","BUYEREMAIL":"a@b.kr"})");
    ASSERT_EQ(s->pgcApply->ActivePageIndex(), 2);
    // A coupon payment relabels the result rows. Row 1 shows the coupon number where a web payment
    // shows the product name.
    EXPECT_EQ(test::TextOf(s->lblSmsDesc[1]), "쿠폰번호");
    EXPECT_EQ(test::TextOf(s->lblSmsDesc[2]), "Pin번호");
    EXPECT_EQ(test::TextOf(s->lblResult[0]), "입금예정 알림");
    EXPECT_EQ(test::TextOf(s->lblResult[1]), couponNo);
    EXPECT_EQ(test::TextOf(s->lblResult[3]), "쿠폰");
    // A coupon payment never opens the payment site.
    EXPECT_TRUE(site.Pages.empty());
}

TEST_F(TaskSv3Test, ResultAndHistoryPagesReadOneReply) {
    std::vector<test::Json> rows;
    // Both rows say TOTPAGE "3". Only the first row's seven-character date feeds the result page.
    for (int i = 0; i < 2; ++i)
        rows.push_back({{"TOTPAGE", "3"},
                        {"ROWNUM", std::to_string(i)},
                        {"RECEIVE_DATE", i == 0 ? "2026121" : "20260601"},
                        {"SEL_PKGNAM", "매출 알림"},
                        {"PKG_MEMO", "1개월 3,000원"},
                        {"VAT_PRICE", "3300"},
                        {"BUYERTEL", "010-1234-5678"}});
    // The result page and the history page read this same reply, each once per menu click.
    fake.Reply(kSalesAlertApplicationsService, test::SuccessReply({{"sedalist", rows}}));
    auto s = Open();
    ClickOn(s->btnMenu[1]);
    EXPECT_EQ(s->pgcMain->ActivePageIndex(), 1);
    EXPECT_EQ(fake.Last(kSalesAlertApplicationsService).ReqData(),
              R"({"USER_ID":"shop01","SZ":"10","CURRPAGE":"0"})");
    EXPECT_EQ(LastUsageCode(fake), "31305");
    EXPECT_EQ(test::TextOf(s->lblResultDate), "2026121"); // seven characters: shown as they came
    EXPECT_EQ(test::TextOf(s->lblResultPhone), "010-1234-5678");
    EXPECT_EQ(test::TextOf(s->lblResultAmt), "3,300원");
    EXPECT_TRUE(s->Label42->isVisible());

    ClickOn(s->btnMenu[2]);
    ASSERT_EQ(s->sgTranData->rowCount(), 2);
    EXPECT_EQ(s->sgTranData->item(1, 1)->text(), QStringLiteral("2026.06.01"));
    ExpectRowCentred(s->sgTranData, 1);
    // TOTPAGE "3" gives four pages, so the pager shows and the no-data panel hides.
    EXPECT_EQ(s->TranPager->TotalPage(), 4);
    EXPECT_TRUE(s->TranPager->isVisible());
    EXPECT_FALSE(s->palTranNoData->isVisible());
    // The pager's button 2 asks again with CURRPAGE "2".
    ClickOn(s->TranPager->PageButton(2));
    EXPECT_EQ(fake.Last(kSalesAlertApplicationsService).Json()["CURRPAGE"], "2");

    // Nothing applied for yet.
    fake.Reply(kSalesAlertApplicationsService, test::FailureReply("E000", "신청 내역이 없습니다."));
    ClickOn(s->btnMenu[1]);
    EXPECT_EQ(test::TextOf(s->Label15), "신청 결과가 없습니다.");
    EXPECT_FALSE(s->lblResultDate->isVisible());
    ClickOn(s->btnMenu[2]);
    EXPECT_EQ(s->sgTranData->rowCount(), 0);
    EXPECT_TRUE(s->palTranNoData->isVisible());
    EXPECT_FALSE(s->TranPager->isVisible());
    EXPECT_TRUE(dialogs.Done());
}

TEST_F(TaskSv3Test, SentAlertsFollowTheTabButton) {
    // Answers by the SMS_TYPE in each request: "12" gets an empty list and every other type gets
    // the fixture file.
    fake.ReplyWith(kSalesAlertSentService, [](const FakeService::Request& r) {
        FakeService::Response reply;
        reply.body = r.Json()["SMS_TYPE"] == "12" ? test::SuccessReply({{"sedalist", test::Json::array()}})
                                                  : test::StandInFixture("TULK_SALESDEPOSIT_005.json");
        return reply;
    });
    auto s = Open();
    // The sent-alerts menu opens the sales tab first, which sends SMS_TYPE "11" for page 0.
    ClickOn(s->btnMenu[3]);
    EXPECT_EQ(fake.Last(kSalesAlertSentService).ReqData(),
              R"({"SMS_TYPE":"11","RECV_USER_ID":"shop01","SZ":"10","CURRPAGE":"0"})");
    EXPECT_EQ(LastUsageCode(fake), "31307");
    EXPECT_EQ(s->pgcSMSTrans->ActivePageIndex(), 0);
    // Money cells are grouped by thousands with 원, matching SentSalesCells.
    ASSERT_EQ(s->sgSendSaleData->rowCount(), 5);
    EXPECT_EQ(s->sgSendSaleData->item(0, 2)->text(), QStringLiteral("1,250,000원"));
    EXPECT_EQ(s->sgSendSaleData->item(0, 4)->text(), QStringLiteral("1,215,000원"));
    ExpectRowCentred(s->sgSendSaleData, 0);
    EXPECT_TRUE(s->SalePager->isVisible());

    // The deposit tab asks for SMS_TYPE "12". The empty reply shows the no-data panel and hides
    // the pager.
    ClickOn(s->btnSmsDeporsit);
    EXPECT_EQ(fake.Last(kSalesAlertSentService).Json()["SMS_TYPE"], "12");
    EXPECT_EQ(s->pgcSMSTrans->ActivePageIndex(), 1);
    EXPECT_TRUE(s->palSendDepositNoData->isVisible());
    EXPECT_FALSE(s->DepositPager->isVisible());
}

TEST_F(TaskSv3Test, TheMenuNameOpensIt) {
    EXPECT_TRUE(IsScreenClassRegistered("TfTaskSv3"));
    WhenShown<TfTaskSv3>([](TfTaskSv3& s) { ClickOn(s.btnClose); });
    QWidget owner;
    // The close button ends the screen, and OpenScreenByName returns 2 on that path.
    EXPECT_EQ(OpenScreenByName(&owner, "TfTaskSv3"), 2);
}

} // namespace
} // namespace kwo
