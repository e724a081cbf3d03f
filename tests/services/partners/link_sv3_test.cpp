// The music screen against the fake service through its real widgets: the partner's sign-up page
// posted in the screen with its exact form and header lines, its completion address setting
// MusicYN, the product rows, a card and a coupon purchase with their exact bodies, the history with
// its period check, and the player window that is brought back instead of opened twice.
#include "services/partners/uLinkSv3.h"

#include "controls/PagePanel.h"
#include "controls/vkDatePickers.h"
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
#include "tests/support/TestClock.h"
#include "tests/support/gui/FormTestApp.h"
#include "tests/support/gui/ScreenTestSupport.h"
#include "tests/support/gui/ScriptedPaymentSite.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <gtest/gtest.h>

namespace kwo {
namespace {

using test::ClickOn;
using test::FakeService;
using test::WhenShown;

// The merchant as the screen receives it in PosData. Its mobile number shows as 010-1234-5678 on
// the pay page, and its name, number, owner and e-mail fill the sign-up form and the purchase
// bodies.
const char* kMerchant =
    R"({"USER_ID":"shop01","ID_OWNER":"홍길동","ID_MOBILE":"01012345678","COMPNO":"1234567890",)"
    R"("ID_EMAIL":"a@b.kr","ID_DESC":"길동&상회"})";

class LinkSv3Test : public ::testing::Test, public test::WithFormApp {
protected:
    // gSession outlives each test, so MusicYN is reset to "N" here. Otherwise a completed sign-up
    // in one test would make the next start as a member.
    LinkSv3Test() {
        RegisterMessagingScreens();
        RegisterServiceScreens();
        // The product menu reads its rows from this reply, and every test that opens that menu
        // relies on it.
        fake.Reply(kProductListService, test::StandInFixture("TULK_COMM_008_308.json"));
        gSession.MusicYN = "N";
        gSession.TransPath = "";
    }

    // PosData must be set before show(), because showing the screen is what posts the sign-up
    // page, using the merchant's fields.
    std::unique_ptr<TFLinkSv3> Open() {
        auto screen = std::make_unique<TFLinkSv3>();
        screen->PosData = kMerchant;
        screen->show();
        return screen;
    }

    TScreenRegistration screens;
    test::TTestClock clock{{2026, 12, 14, 10, 0, 0}};
    // Members are built in the order they are declared. fake must therefore come before session,
    // whose resource text is made from fake's addresses.
    FakeService fake;
    // The resource entries point the sign-up and player addresses at the fake service, so no
    // request leaves the machine.
    test::ScopedSession session{{"[Resources]\n65053=" + fake.BaseUrl() +
                                 "\n65049=" + fake.Url("partnership/kelvane/agreement") +
                                 "\n65050=" + fake.Url("player/main") + "\n65051=dXNlcjpwYXNz\n"}};
    // Each expected message is checked in the order it was queued; Done() fails if any was never
    // shown.
    test::ScriptedDialogs dialogs;
    // The site records each page the screen posts (address, body and header lines), then answers
    // with Answer.
    test::ScriptedPaymentSite site;
};

TEST_F(LinkSv3Test, TheSignUpPageIsPostedInTheScreenAndItsCompletionMarksTheMember) {
    // Because the site answers with the completion address, the post made at show() ends in
    // completion, which marks the merchant.
    site.Answer = fake.Url("partnership/kelvane/complete");
    auto s = Open();
    // Only one page is posted when the screen is shown.
    ASSERT_EQ(site.Pages.size(), 1u);
    EXPECT_EQ(site.Pages[0].Url, fake.Url("partnership/kelvane/agreement"));
    EXPECT_EQ(site.Pages[0].PostData,
              "allianceCode=KELVANE&allianceId=shop01&shopName=%EA%B8%B8%EB%8F%99%26"
              "%EC%83%81%ED%9A%8C&email=a@b.kr&brn=1234567890&president=%ED%99%8D%EA%B8%B8%EB%8F%99");
    EXPECT_EQ(site.Pages[0].HeaderLines,
              "Content-Type: application/x-www-form-urlencoded\n\rAuthorization: Basic dXNlcjpwYXNz\n\r");
    EXPECT_EQ(s->pgcMain->ActivePageIndex(), 0);
    EXPECT_EQ(LastUsageCode(fake), "30802");
    // The completion arrives after show() returns, so the test waits for the flag.
    ASSERT_TRUE(test::WaitUntil([] { return gSession.MusicYN == "Y"; }));

    // A member is not sent to the sign-up page again; the screen stays where it was.
    dialogs.ExpectMessage("이미 가입이 되었습니다.");
    // Menu 1 checks MusicYN first: once it is "Y" the screen only shows the message and posts
    // nothing.
    ClickOn(s->btnMenu[1]);
    EXPECT_EQ(s->pgcMain->ActivePageIndex(), 0);
    EXPECT_EQ(site.Pages.size(), 1u);
    EXPECT_TRUE(dialogs.Done());
}

TEST_F(LinkSv3Test, ANonMemberGoesToTheSignUpPage) {
    auto s = Open();
    // For a non-member, menu 1 switches to page 2 and posts a second time (one post at show, one
    // on the click). With no Answer set, nothing completes and MusicYN stays "N".
    ClickOn(s->btnMenu[1]);
    EXPECT_EQ(s->pgcMain->ActivePageIndex(), 2);
    EXPECT_EQ(site.Pages.size(), 2u);
    EXPECT_EQ(LastUsageCode(fake), "30803");
    EXPECT_EQ(gSession.MusicYN, "N");
}

TEST_F(LinkSv3Test, ProductRowsThenACardPaymentLeftUnpaid) {
    // With this answer the screen stays on the pay page.
    site.Answer = "pgreturn://1002";
    auto s = Open();
    ClickOn(s->btnMenu[2]);
    // Menu 2 requests the products with TR_CODE 308 and records its own usage code.
    EXPECT_EQ(fake.Last(kProductListService).ReqData(), R"({"TR_CODE":"308"})");
    EXPECT_EQ(LastUsageCode(fake), "30804");
    const size_t products = s->Products().size();
    // There are five row panels; any beyond the number of products stay hidden.
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(s->palItem[i]->isVisible(), i < products) << i;
    EXPECT_EQ(test::TextOf(s->lblStikeAmt[1]), "(54,000원");
    EXPECT_EQ(test::TextOf(s->lblItemDesc[1]), ", 22% 할인)");
    EXPECT_EQ(test::TextOf(s->lblItemAmt[1]), "42,000원");
    // The struck-out price starts 10 px to the right of the title's end.
    EXPECT_EQ(s->lblStikeAmt[1]->x(), s->lblItemTitle[1]->x() + s->lblItemTitle[1]->width() + 10);
    // "(54,000원" and ", 22% 할인)" meet with no blank between, and the row's texts stand on one
    // baseline.
    EXPECT_EQ(s->lblItemDesc[1]->x(), s->lblStikeAmt[1]->x() + s->lblStikeAmt[1]->width());
    // A label's baseline is its top plus the font's ascent, so labels with different font sizes
    // can be compared.
    const auto baseline = [](QLabel* l) { return l->y() + l->fontMetrics().ascent(); };
    for (QLabel* l : {s->lblStikeAmt[1], s->lblItemDesc[1], s->lblItemAmt[1]})
        EXPECT_EQ(baseline(l), baseline(s->lblItemTitle[1])) << test::TextOf(l);

    // Choosing product 1 opens the notice page, which has no auto-pay option. The period is three
    // months from the test clock's 2026-12-14, and the price is shown without VAT.
    ClickOn(s->btnItemSelect[1]);
    EXPECT_EQ(s->pcgPayment->ActivePageIndex(), TFLinkSv3::stNotice);
    EXPECT_FALSE(s->palAutoPayCheck->isVisible());
    EXPECT_EQ(test::TextOf(s->lblServiceDate), "2026.12.14 ~ 2027.03.14");
    EXPECT_EQ(test::TextOf(s->lblPayAmt), "42,000원 (VAT 별도)");
    // The pay page fills the company name and the formatted phone number from PosData.
    ClickOn(s->btnPayment);
    ASSERT_EQ(s->pcgPayment->ActivePageIndex(), TFLinkSv3::stPay);
    EXPECT_EQ(test::TextOf(s->lblCompNm), "길동&상회");
    EXPECT_EQ(s->Phone.Text(), "010-1234-5678");

    // Order matters here. The first Next has no payment kind yet and gives the first message.
    // After card is picked, the bad e-mail gives the second. Neither reaches the site, so Pages
    // stays at 1.
    s->edtUserEmail->setText(QStringLiteral("no mail"));
    dialogs.ExpectMessage("결제수단을 선택하여 주십시오.")
        .ExpectMessage("이메일을 형식이 맞지 않거나 입력값이 없습니다.");
    ClickOn(s->btnNext);
    ClickOn(s->btnPayGbn[1]);
    ClickOn(s->btnNext);
    EXPECT_EQ(site.Pages.size(), 1u);
    s->edtUserEmail->setText(QStringLiteral("shop@b.kr"));
    ClickOn(s->btnNext);
    // With a valid e-mail the purchase is posted as a URL-encoded reqdata. BUYEREMAIL takes the
    // edited address, not the merchant's, and SELPRODCODE comes from the chosen product.
    ASSERT_EQ(site.Pages.size(), 2u);
    EXPECT_EQ(site.Pages[1].Url, fake.Url("TULK_KTMU_001.vt"));
    EXPECT_EQ(site.Pages[1].PostData,
              TWebProtocol::URLEncode(
                  R"(reqdata={"OS_TYPE":"POS","PAGE_TYPE":"P","USER_ID":"shop01","PAY_TYPE":"1",)"
                  R"("GOODS_NAME":"매장음악 3개월","GOODS_CNT":"1","MALLUSERID":"shop01",)"
                  R"("BUYERNAME":"홍길동","BUYERTEL":"010-1234-5678","BUYEREMAIL":"shop@b.kr",)"
                  R"("SELPRODCODE":"M0103","AUTO_APP_YN":"N"})"));
    EXPECT_EQ(s->pcgPayment->ActivePageIndex(), TFLinkSv3::stPay);
    EXPECT_EQ(LastUsageCode(fake), "30821");
    EXPECT_TRUE(dialogs.Done());
}

TEST_F(LinkSv3Test, AShorterListHidesTheRowsOfALongerOne) {
    auto s = Open();
    ClickOn(s->btnMenu[2]);
    // The fixture's list fills at least four rows; this is what the shorter list must hide.
    ASSERT_TRUE(s->palItem[3]->isVisible());
    fake.Reply(kProductListService,
               test::SuccessReply(test::Json::parse(R"([{"SEL_PKGNAM":"매장음악 1개월","SEL_PKG_CODE":"M1",)"
                                                    R"("SEL_PKG_PRICE":"15000","SEL_PROD_PRICE":"18000",)"
                                                    R"("SEL_VAT_PRICE":"16500","DISCOUNT_RATE":16}])")));
    // Reloading with one product must hide the rows left visible by the longer list, not just fill
    // row 0.
    ClickOn(s->btnMenu[2]);
    ASSERT_EQ(s->Products().size(), 1u);
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(s->palItem[i]->isVisible(), i == 0) << i;
}

TEST_F(LinkSv3Test, APaidPurchaseShowsItsResultAndACouponPaysWithTheMusicCode) {
    fake.Reply(kCouponListService, test::StandInFixture("TULK_CUPN_002.json"));
    fake.Reply(kCouponPayService, test::SuccessReply(test::Json(nullptr)));
    auto s = Open();
    ClickOn(s->btnMenu[2]);
    ClickOn(s->btnItemSelect[0]);
    ClickOn(s->btnPayment);
    // In this setup the first payment kind leads straight to the done page. Its three labels show
    // the product, the price with VAT and the payment kind.
    ClickOn(s->btnPayGbn[0]);
    ClickOn(s->btnNext);
    ASSERT_EQ(s->pcgPayment->ActivePageIndex(), TFLinkSv3::stDone);
    EXPECT_EQ(test::TextOf(s->lblMusicResult[0]), "매장음악 1개월");
    EXPECT_EQ(test::TextOf(s->lblMusicResult[1]), "16,500원");
    EXPECT_EQ(test::TextOf(s->lblMusicResult[2]), "휴대폰");

    // This button goes back to the products for a second purchase.
    ClickOn(s->btnMusicPayment);
    ClickOn(s->btnItemSelect[1]);
    ClickOn(s->btnPayment);
    ClickOn(s->btnPayGbn[2]);
    // The handler is registered before Next because Next shows the coupon manager; it uses the
    // first coupon.
    WhenShown<TfCouponManager>([](TfCouponManager& m) { ClickOn(m.btnCouponUse[0]); });
    ClickOn(s->btnNext);
    const TJSONObject list(test::StandInFixture("TULK_CUPN_002.json"));
    const TJSONObject coupon = list.GetJSONArray("OBJ").GetJSONObject(0);
    EXPECT_EQ(fake.Last(kCouponPayService).ReqData(),
              R"({"USER_ID":"shop01","COUPON_NO":")" + coupon.GetString("COUPON_NO") +
                  R"(","COUPON_PIN_NO":")" + coupon.GetString("COUPON_PIN_NO") +
                  R"(","PHONE_NO":"010-1234-5678","SERVICE_GBN":"1","BUYERNAME":"홍길동",)"
                  R"("BUYERTEL":"010-1234-5678","BUYEREMAIL":"a@b.kr"})");
    ASSERT_EQ(s->pcgPayment->ActivePageIndex(), TFLinkSv3::stDone);
    // After a coupon payment the done page's captions change to coupon number and PIN number.
    EXPECT_EQ(test::TextOf(s->lblMusicDesc[1]), "쿠폰번호");
    EXPECT_EQ(test::TextOf(s->lblMusicDesc[2]), "핀번호");
    // The coupon paid for its own product, not the one the page showed.
    EXPECT_EQ(test::TextOf(s->lblMusicResult[0]), coupon.GetString("SEL_PKGNAM"));
    EXPECT_EQ(test::TextOf(s->lblMusicResult[1]), coupon.GetString("COUPON_NO"));
}

TEST_F(LinkSv3Test, HistoryChecksThePeriodThenPages) {
    std::vector<test::Json> rows;
    for (int i = 0; i < 2; ++i)
        rows.push_back(test::Json::parse(
            R"({"ROWNUM":")" + std::to_string(i) +
            R"(","OID":"KT2026121400001","SEL_PKGNAM":"매장음악 3개월","USE_START_DATE":"20261214",)"
            R"("USE_END_DATE":"20270314","SALE_PROD_AMT":"42000","SALE_PROD_VAT":"4200","AMT":"46200",)"
            R"("AUTHDATE":"261214","AUTHTIME":"093015","PAYMETHOD_NM":"신용카드","APPROVE_NM":"승인",)"
            R"("AUTHCODE":"A1234567890"})"));
    // The test expects three pages in the pager from this reply.
    fake.Reply(kMusicHistoryService, test::PagedReply(rows, 2));
    auto s = Open();
    ClickOn(s->btnMenu[2]);
    ClickOn(s->btnPaymentList);
    EXPECT_EQ(s->pcgPayment->ActivePageIndex(), TFLinkSv3::stHistory);
    // The first search covers one month back from the clock's date, with the empty all-trades code
    // and page 0.
    EXPECT_EQ(fake.Last(kMusicHistoryService).ReqData(),
              R"({"USER_ID":"shop01","TRADE_GBN":"","START_DATE":"20261114","END_DATE":"20261214","SZ":"5",)"
              R"("CURRPAGE":"0"})");
    EXPECT_EQ(LastUsageCode(fake), "30822");
    ASSERT_EQ(s->sgSearchItem1->rowCount(), 2);
    // Column 7 holds the authorisation date over the time, as in the model's cells.
    EXPECT_EQ(s->sgSearchItem1->item(0, 7)->text(), QStringLiteral("26.12.14\n09:30:15"));
    test::GrabScreen(*s, "music_history");
    // The order and approval numbers show whole: one line, clear of the cell's sides.
    for (int column : {1, 10}) {
        SCOPED_TRACE(column);
        const QRect ink = test::CellInk(s->sgSearchItem1, 0, column);
        // Ink wider than 40 px and shorter than 18 px is a single line of the number. Its left and
        // right must also stay inside the column.
        EXPECT_GT(ink.width(), 40);
        EXPECT_LT(ink.height(), 18);
        EXPECT_GT(ink.left(), 0);
        EXPECT_LT(ink.right(), s->sgSearchItem1->columnWidth(column) - 1);
    }
    EXPECT_EQ(s->PagePanel->TotalPage(), 3);
    EXPECT_FALSE(s->palNoData->isVisible());

    // A start after the end asks nothing.
    const size_t asked = fake.Count(kMusicHistoryService);
    // A start of 12-15 is after the end of 12-14, so the check shows the message before any
    // request and the count does not change.
    s->Period->From.SetDate({2026, 12, 15});
    dialogs.ExpectMessage("조회시작일이 조회종료일보다 큼니다.");
    ClickOn(s->btnSearch);
    EXPECT_EQ(fake.Count(kMusicHistoryService), asked);

    s->Period->From.SetDate({2026, 12, 1});
    // The cancel caption becomes TRADE_GBN "1", as MusicTradeGbn maps it.
    s->popSendResult->Captions()->SetCaption("취소");
    // An empty reply hides the pager and shows the no-data panel instead of the grid rows.
    fake.Reply(kMusicHistoryService, test::SuccessReply(test::Json::array()));
    ClickOn(s->btnSearch);
    EXPECT_EQ(fake.Last(kMusicHistoryService).Json()["TRADE_GBN"], "1");
    EXPECT_EQ(s->sgSearchItem1->rowCount(), 0);
    EXPECT_TRUE(s->palNoData->isVisible());
    EXPECT_FALSE(s->PagePanel->isVisible());
    EXPECT_TRUE(dialogs.Done());
}

// The history's search row and list stand in from the frame of the page they are on, the list as far
// from its left side as from its right.
TEST_F(LinkSv3Test, TheHistoryStandsInFromItsFrame) {
    // An empty history is enough, since only the layout is checked.
    fake.Reply(kMusicHistoryService, test::SuccessReply(test::Json::array()));
    auto s = Open();
    ClickOn(s->btnMenu[2]);
    ClickOn(s->btnPaymentList);
    QWidget* frame = s->pcgPayment;
    const auto left = [frame](QWidget* w) { return w->mapTo(frame, QPoint(0, 0)).x(); };
    // Positions are taken relative to pcgPayment, so any offset of the page control itself does
    // not count.
    for (QWidget* w : std::initializer_list<QWidget*>{s->popSendResult, s->sgSearchItem1.Grid})
        EXPECT_GE(left(w), 8) << w->objectName().toStdString();
    const int gridRight = frame->width() - (left(s->sgSearchItem1) + s->sgSearchItem1->width());
    // The grid's right margin is allowed to differ from its left by up to 3 px.
    EXPECT_NEAR(gridRight, left(s->sgSearchItem1), 3);
    EXPECT_EQ(left(s->popSendResult), left(s->sgSearchItem1));
}

TEST_F(LinkSv3Test, ThePlayerWindowIsBroughtBackWhileItIsOpen) {
    // Records every address a web view is sent to, counting how many times the player page is
    // actually loaded.
    test::TRecordingViews views;
    auto s = Open();
    ClickOn(s->btnMenu[3]);
    EXPECT_EQ(LastUsageCode(fake), "30805");
    QPointer<QWidget> first = TFLinkSv3::PlayerWindow();
    ASSERT_TRUE(first);
    // The player opens at 932 x 586 on the player address from the session resources.
    EXPECT_EQ(first->size(), QSize(932, 586));
    ASSERT_EQ(views.Addresses.size(), 1u);
    EXPECT_EQ(views.Addresses[0], fake.Url("player/main"));

    // A second screen finds the same window.
    s.reset();
    auto again = Open();
    ClickOn(again->btnMenu[3]);
    EXPECT_EQ(TFLinkSv3::PlayerWindow(), first.data());
    // No second load happened, so the existing window was brought back.
    EXPECT_EQ(views.Addresses.size(), 1u);

    first->close();
    // The QPointer going null shows the window is deleted once closed; only then does the next
    // click open a new one and load the page again.
    ASSERT_TRUE(test::WaitUntil([&] { return first.isNull(); }));
    ClickOn(again->btnMenu[3]);
    EXPECT_NE(TFLinkSv3::PlayerWindow(), nullptr);
    EXPECT_EQ(views.Addresses.size(), 2u);
    // It is closed here so the static window does not carry into other tests.
    TFLinkSv3::PlayerWindow()->close();
}

TEST_F(LinkSv3Test, TheMenuNameOpensIt) {
    EXPECT_TRUE(IsScreenClassRegistered("TFLinkSv3"));
    // The screen closes itself when shown, so OpenScreenByName returns instead of waiting on it.
    WhenShown<TFLinkSv3>([](TFLinkSv3& s) { ClickOn(s.btnClose); });
    QWidget owner;
    EXPECT_EQ(OpenScreenByName(&owner, "TFLinkSv3"), 2);
}

} // namespace
} // namespace kwo
