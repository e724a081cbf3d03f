// The paid-service shop against the fake service, through its real widgets: each tab's product list,
// a purchase of each kind through the scripted payment site (the body the page receives byte for
// byte), a coupon payment, coupon registration, short and reordered CCTV lists, and the option
// grid's total counted with the arrows.
#include "messaging/shop/uPaymentMenu.h"

#include "controls/ResourceLib.h"
#include "library/Lib.WebProtocol.h"
#include "library/Session.h"
#include "messaging/MessagingScreens.h"
#include "messaging/payment/uCouponManager.h"
#include "messaging/payment/uPaymentWeb.h"
#include "shell/core/ScreenRegistry.h"
#include "tests/support/FakeService.h"
#include "tests/support/ReplyBuilders.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/SessionFixture.h"
#include "tests/support/TestClock.h"
#include "tests/support/gui/FormTestApp.h"
#include "tests/support/gui/Legibility.h"
#include "tests/support/gui/ScreenTestSupport.h"
#include "tests/support/gui/ScriptedPaymentSite.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>

namespace kwo {
namespace {

using test::ClickOn;
using test::FakeService;
using test::WhenShown;

std::string Fixture(const std::string& name) {
    return test::StandinFixture(name);
}

std::string Text(const QLabel* l) {
    return l->text().toStdString();
}

// Merchant record given to the shop as PosData. Its user id, owner, mobile and email come back
// verbatim in the request bodies the tests expect (USER_ID, MALLUSERID, BUYERNAME, BUYERTEL,
// BUYEREMAIL), and its description fills the payer block's company-name label.
const char* kMerchant = R"({"USER_ID":"shop01","ID_OWNER":"홍길동","ID_MOBILE":"010-1234-5678",)"
                        R"("ID_EMAIL":"a@b.kr","ID_DESC":"길동상회"})";

// The fixture wires a FakeService behind the shop's service address, scripted dialogs that each
// test fills with ExpectMessage and checks with Done(), and a scripted payment site that records
// every page the shop opens. Tests steer the shop through Lists and fake and check the results
// through fake, site and the shop's widgets.
class PaymentMenuTest : public ::testing::Test, public test::WithFormApp {
protected:
    PaymentMenuTest() {
        // Registered up front so that the tests going through OpenScreen can find the shop screen.
        RegisterMessagingScreens();
        // The product lists of the stand-in, by kind.
        fake.ReplyWith(kProductListService, [this](const FakeService::Request& r) {
            FakeService::Response reply;
            const std::string code = r.Json()["TR_CODE"];
            // Lists is read when each request arrives, not when the handler is made. A test can
            // therefore fill Lists after construction, even after Open, and the next list request
            // uses it.
            reply.body = Lists.count(code) ? Lists[code]
                                           : Fixture(code.empty() ? "TULK_COMM_008.json"
                                                                  : "TULK_COMM_008_" + code + ".json");
            return reply;
        });
        fake.Reply(kSmsUseTypeService, Fixture("TULK_LMSS_009.json"));
        fake.Reply(kSalesAlertCheckService, Fixture("TULK_SALESDEPOSIT_006.json"));
        // The INI directory is created first because copy_file does not create parents. With
        // default options, copy_file also reports an error if the destination already exists, so
        // the session's app directory must not hold the file yet.
        std::filesystem::create_directories(gSession.AppDir + "INI");
        // The tests' own descriptions, in which the premium package is sold out.
        std::filesystem::copy_file(KWO_SOURCE_DIR "/tests/messaging/fixtures/CCTVDesc.ini",
                                   gSession.AppDir + "INI/CCTVDesc.ini");
    }

    // The shop shown for the merchant, on its package tab.
    std::unique_ptr<TfPaymentMenu> Open() {
        // PosData is set before show(). By the time Open returns, the payer blocks are filled and
        // the first list request has been sent, as the first test checks straight after Open.
        auto shop = std::make_unique<TfPaymentMenu>();
        shop->PosData = kMerchant;
        shop->show();
        return shop;
    }

    // at() throws when the shop opened fewer pages than asked for, so a test that reads a missing
    // page fails loudly. The tests assert the page count before reading the body.
    std::string SentBody(size_t page = 0) const { return site.Pages.at(page).PostData; }

    std::map<std::string, std::string> Lists; // TR_CODE -> reply in place of the fixture
    TScreenRegistration screens;
    FakeService fake;
    // Declared after fake because it reads fake.BaseUrl() while being built; members initialise in
    // declaration order. The ServiceTel and CctvInstallTel values set here are the numbers the
    // result pages show.
    test::ScopedSession session{{"[Resources]\n65053=" + fake.BaseUrl() +
                                 "\n[Settings]\nServiceTel=1588-7777\nCctvInstallTel=1588-8888\n"}};
    test::ScriptedDialogs dialogs;
    test::ScriptedPaymentSite site;
};

// Opening lands on the package tab with three packages, the first marked and shown in the panel.
// Choosing the second swaps the marks and the panel. A phone payment then sends that package's
// code together with the merchant's phone as USE_PHONE_NO.
TEST_F(PaymentMenuTest, PackagesFillTheGridAndPanelAndPayByPhone) {
    auto shop = Open();
    EXPECT_EQ(fake.Last(kSmsUseTypeService).ReqData(), R"({"USER_ID":"shop01"})");
    // An empty TR_CODE is what the list handler maps to the base fixture, TULK_COMM_008.json.
    EXPECT_EQ(fake.Last(kProductListService).ReqData(), R"({"TR_CODE":"","SEL_PKGGBN":"P"})");
    EXPECT_EQ(shop->pgcMain->ActivePageIndex(), TfPaymentMenu::pgPackages);
    ASSERT_EQ(shop->sgPackItemData->rowCount(), 3);
    EXPECT_EQ(shop->sgPackItemData->item(0, 0)->text(), QStringLiteral("매장 성장 패키지 >"));
    EXPECT_EQ(shop->sgPackItemData->item(0, 1)->text(), QStringLiteral("1"));
    EXPECT_EQ(shop->sgPackItemData->item(2, 1)->text(), QStringLiteral("0"));
    EXPECT_EQ(Text(shop->lblPackTitle), "매장음악 + 가맹점 LMS + SMS 알림");
    EXPECT_EQ(Text(shop->lblPackSaleAmt), "29,000");
    EXPECT_EQ(Text(shop->lblPackProdAmt), "39,000원");
    EXPECT_EQ(shop->memPackage->toPlainText().toStdString(),
              "매장 운영에 필요한 서비스를 한 번에 이용하세요.\n매월 자동으로 결제됩니다.");
    EXPECT_EQ(Text(shop->lblPackDesc[1]), "LMS 월 300건 발송");
    // The first package has a third part, so its third row is visible here. It hides once the
    // two-part second package is chosen.
    EXPECT_TRUE(shop->palPack[2]->isVisible());
    // Merchant data filled every payer block.
    EXPECT_EQ(shop->Pack.Phone(), "010-1234-5678");
    EXPECT_EQ(shop->Music.Phone(), "010-1234-5678");
    EXPECT_EQ(shop->Pack.Email->text(), QStringLiteral("a@b.kr"));
    EXPECT_EQ(Text(shop->Pack.CompNm), "길동상회");

    // The second package: its mark, then its panel; two parts, so the third row stays hidden.
    shop->sgPackItemDataSelectCell(1);
    EXPECT_EQ(shop->sgPackItemData->item(0, 1)->text(), QStringLiteral("0"));
    EXPECT_EQ(shop->sgPackItemData->item(1, 1)->text(), QStringLiteral("1"));
    EXPECT_EQ(Text(shop->lblPackTitle), "매장음악 + SMS 알림");
    EXPECT_FALSE(shop->palPack[2]->isVisible());
    ClickOn(shop->btnPackPayment);
    ASSERT_EQ(shop->pgcMain->ActivePageIndex(), TfPaymentMenu::pgPackagePay);
    EXPECT_EQ(Text(shop->lblPackService), "매장 기본 패키지");

    // Confirming with no payment means chosen only raises this message. The empty page list proves
    // that no payment page was opened.
    dialogs.ExpectMessage("결제수단을 선택하여 주십시오.");
    ClickOn(shop->btnConfirm);
    EXPECT_TRUE(site.Pages.empty());
    // Means[0] is sent as PAY_TYPE "9" and named on the result page as the phone. Means[1], used
    // in later tests, sends "1" and shows as the credit card.
    ClickOn(shop->Pack.Means[0]);
    ClickOn(shop->btnConfirm);
    ASSERT_EQ(site.Pages.size(), 1u);
    EXPECT_EQ(site.Pages[0].Url, fake.Url("TULK_COMM_013.vt"));
    EXPECT_EQ(SentBody(), TWebProtocol::URLEncode(
                              R"(reqdata={"OS_TYPE":"POS","USER_ID":"shop01","PAGE_TYPE":"P","PAY_TYPE":"9",)"
                              R"("GOODS_NAME":"매장 기본 패키지","GOODS_CNT":"1","MALLUSERID":"shop01",)"
                              R"("BUYERNAME":"홍길동","BUYERTEL":"010-1234-5678","BUYEREMAIL":"a@b.kr",)"
                              R"("SELPRODCODE":"P1002","USE_PHONE_NO":"010-1234-5678"})"));
    ASSERT_EQ(shop->pgcMain->ActivePageIndex(), TfPaymentMenu::pgResult);
    EXPECT_EQ(Text(shop->lblDesc[0]) + Text(shop->lblDesc[1]) + Text(shop->lblDesc[2]),
              "결제가완료되었습니다.");
    // The result sentence is split over three labels. geometry().right() is the label's last
    // pixel, so the second label starts 4 pixels after the first one's ink box ends.
    EXPECT_EQ(shop->lblDesc[1]->x(), shop->lblDesc[0]->geometry().right() + 1 + 4);
    EXPECT_EQ(Text(shop->lblResultValue[1]), "20,900원");
    EXPECT_EQ(Text(shop->lblResultValue[2]), "휴대폰");
    // The fourth result row stays hidden after a package payment. After an SMS-alert payment it is
    // shown.
    EXPECT_FALSE(shop->lblResultValue[3]->isVisible());
    EXPECT_EQ(Text(shop->lblDesc11), "관련 문의 : 1588-7777");
    // Confirming the result goes back to the package list, not to the payment page the purchase
    // came from.
    ClickOn(shop->btnResultOk);
    EXPECT_EQ(shop->pgcMain->ActivePageIndex(), TfPaymentMenu::pgPackages);
    EXPECT_TRUE(dialogs.Done());
}

TEST_F(PaymentMenuTest, TabButtonsKeepTheSizeTheScreenGivesThemOverTheirPicture) {
    // The tab picture is smaller than the tabs; a tab that took the picture's size cut its caption.
    gSession.SkinModule = LoadSkinModule(std::string(KWO_BINARY_DIR) + "/stage/KWO/SKINS/MainRes.skn");
    ASSERT_TRUE(gSession.SkinModule);
    auto shop = Open();
    for (int i = 0; i < 3; ++i) {
        const QRect tab = shop->btnMenu[size_t(i)]->geometry();
        // Tabs start at x 24 and step by 184 with a width of 180, so each gap is 4 pixels: the
        // tabs sit at 24, 208 and 392.
        EXPECT_EQ(tab.topLeft(), QPoint(24 + i * 184, 64)) << i;
        EXPECT_EQ(tab.width(), 180) << i; // its height stays the picture's
    }
}

TEST_F(PaymentMenuTest, MusicRowsAndACardPayment) {
    // Fixing the clock makes the music period deterministic. The expected range starts on the
    // clock's day and ends three months on, on the last day of the shorter month.
    test::TTestClock clock({2026, 11, 30, 10, 0, 0});
    auto shop = Open();
    ClickOn(shop->btnMenu[1]);
    // Code 308 has no Lists entry, so the handler replies with TULK_COMM_008_308.json; its four
    // products fill the first four of the seven rows.
    EXPECT_EQ(fake.Last(kProductListService).ReqData(), R"({"TR_CODE":"308","SEL_PKGGBN":"S"})");
    for (size_t i = 0; i < 7; ++i)
        EXPECT_EQ(shop->palItem[i]->isVisible(), i < 4) << i;
    EXPECT_EQ(Text(shop->lblStikeAmt[1]), "(54,000원");
    EXPECT_EQ(Text(shop->lblItemDesc[1]), ", 22% 할인)");
    // The struck list price sits 10 pixels after the title. The discount follows it with no gap,
    // so "(54,000원" and ", 22% 할인)" read as one aside.
    EXPECT_EQ(shop->lblStikeAmt[1]->x(), shop->lblItemTitle[1]->geometry().right() + 1 + 10);
    EXPECT_EQ(shop->lblItemDesc[1]->x(), shop->lblStikeAmt[1]->geometry().right() + 1);
    EXPECT_EQ(Text(shop->lblItemAmt[1]), "42,000원");

    // The first press, with no row chosen, only raises this message. The second press, after row
    // 1's radio, goes on to the music payment page.
    dialogs.ExpectMessage("상품을 선택하여 주십시오.");
    ClickOn(shop->btnPayment1);
    ClickOn(shop->btnItemRadio[1]);
    ClickOn(shop->btnPayment1);
    ASSERT_EQ(shop->pgcMain->ActivePageIndex(), TfPaymentMenu::pgMusicPay);
    EXPECT_EQ(Text(shop->lblMusicServiceDate), "2026.11.30 ~ 2027.02.28");
    EXPECT_EQ(Text(shop->lblMusicPayAmt), "42,000원 (VAT 별도)");
    ClickOn(shop->Music.Means[1]);
    ClickOn(shop->btnPayment);
    ASSERT_EQ(site.Pages.size(), 1u);
    EXPECT_EQ(site.Pages[0].Url, fake.Url("TULK_KTMU_001.vt"));
    EXPECT_EQ(SentBody(), TWebProtocol::URLEncode(
                              R"(reqdata={"OS_TYPE":"POS","PAGE_TYPE":"P","USER_ID":"shop01","PAY_TYPE":"1",)"
                              R"("GOODS_NAME":"매장음악 3개월","GOODS_CNT":"1","MALLUSERID":"shop01",)"
                              R"("BUYERNAME":"홍길동","BUYERTEL":"010-1234-5678","BUYEREMAIL":"a@b.kr",)"
                              R"("SELPRODCODE":"M0103","AUTO_APP_YN":"N"})"));
    EXPECT_EQ(Text(shop->lblResultValue[2]), "신용카드");
    // Back to the music list.
    ClickOn(shop->btnResultOk);
    EXPECT_EQ(shop->pgcMain->ActivePageIndex(), TfPaymentMenu::pgSingle);
    EXPECT_FALSE(shop->btnItemRadio[1]->Downed());
    EXPECT_TRUE(dialogs.Done());
}

// The rows' radios are each alone in their row: choosing one in code, without a mouse button coming
// up over it, must still leave it the one bought.
TEST_F(PaymentMenuTest, AMusicRowChosenInCodeIsTheOneBought) {
    auto shop = Open();
    ClickOn(shop->btnMenu[1]);
    // Click() chooses a row without any mouse event. Choosing row 2 and then row 0 must release
    // row 2 and leave row 0 as the one carried to the payment page.
    shop->btnItemRadio[2]->Click();
    shop->btnItemRadio[0]->Click();
    ClickOn(shop->btnPayment1);
    ASSERT_EQ(shop->pgcMain->ActivePageIndex(), TfPaymentMenu::pgMusicPay);
    EXPECT_EQ(Text(shop->lblMusicItemName), Text(shop->lblItemTitle[0]));
    EXPECT_FALSE(shop->btnItemRadio[2]->Downed());
    EXPECT_TRUE(dialogs.Done());
}

TEST_F(PaymentMenuTest, SmsAlertsCheckTheMemberAndPayTheChosenKind) {
    auto shop = Open();
    ClickOn(shop->btnMenu[1]);
    ClickOn(shop->btnMenuItem[1]);
    EXPECT_EQ(shop->pgcItemList->ActivePageIndex(), 1);
    const size_t lists = fake.Count(kProductListService);

    // KlvYN is "Y" but PbizYN is "N", so applying stops at the membership message before any check
    // request is sent, as the zero count shows.
    gSession.KlvYN = "Y";
    gSession.PbizYN = "N";
    dialogs.ExpectMessage("매출관리 서비스에 가입된 회원만 이용이 가능합니다.");
    ClickOn(shop->btnApply1);
    EXPECT_EQ(fake.Count(kSalesAlertCheckService), 0u);

    gSession.PbizYN = "Y";
    // A check reply with RESULT_YN "N" is answered with the in-use message. The unchanged list
    // count below shows that no product list was requested for it.
    fake.Reply(kSalesAlertCheckService, test::SuccessReply(test::Json::parse(R"({"RESULT_YN":"N"})")));
    dialogs.ExpectMessage("현재 이용 중이신 서비스입니다.");
    // The second alert kind goes out as SMS_GBN "02", both in the check request and in the payment
    // body.
    ClickOn(shop->btnItem[1]);
    ClickOn(shop->btnApply1);
    EXPECT_EQ(fake.Last(kSalesAlertCheckService).ReqData(), R"({"USER_ID":"shop01","SMS_GBN":"02"})");
    EXPECT_EQ(fake.Count(kProductListService), lists);

    // With the fixture reply the check passes, and the kind's product list (TR_CODE 313) is
    // fetched before the SMS payment page shows.
    fake.Reply(kSalesAlertCheckService, Fixture("TULK_SALESDEPOSIT_006.json"));
    ClickOn(shop->btnApply1);
    EXPECT_EQ(fake.Last(kProductListService).ReqData(), R"({"TR_CODE":"313","SEL_PKGGBN":"S"})");
    ASSERT_EQ(shop->pgcMain->ActivePageIndex(), TfPaymentMenu::pgSmsPay);
    EXPECT_EQ(Text(shop->lblSmsServiceNm), "입금예정 알림");
    // Only the kind's two products.
    EXPECT_TRUE(shop->btnSmsPayItem[1]->isVisible());
    EXPECT_FALSE(shop->btnSmsPayItem[2]->isVisible());
    dialogs.ExpectMessage("상품을 선택하여 주십시오.");
    ClickOn(shop->brnSmsPayment);
    ClickOn(shop->btnSmsPayItem[1]);
    // Choosing a product fills the disabled amount field with its price. Before that, the payment
    // button only raises the choose-a-product message.
    EXPECT_EQ(shop->edtSmsCurAmt->text(), QStringLiteral("16000"));
    ClickOn(shop->Sms.Means[0]);
    ClickOn(shop->brnSmsPayment);
    ASSERT_EQ(site.Pages.size(), 1u);
    EXPECT_EQ(site.Pages[0].Url, fake.Url("TULK_SALESDEPOSIT_001.vt"));
    // MOBILE_AMT is the chosen 16,000 plus a tenth, 17,600. The same figure appears on the result
    // page.
    EXPECT_EQ(SentBody(),
              TWebProtocol::URLEncode(
                  R"(reqdata={"OS_TYPE":"POS","USER_ID":"shop01","PAGE_TYPE":"P","PAY_TYPE":"9",)"
                  R"("GOODS_NAME":"입금예정 알림 6개월","GOODS_CNT":"1","MOBILE_AMT":"17600",)"
                  R"("MALLUSERID":"shop01","BUYERNAME":"홍길동","BUYERTEL":"010-1234-5678",)"
                  R"("BUYEREMAIL":"a@b.kr","SELPRODCODE":"S0206","SMS_GBN":"02","AUTO_APP_YN":"N"})"));
    // An alert payment fills the result differently from a package payment: the sentence opens
    // with the application wording, slot 0 names the kind, slot 2 holds the amount and the fourth
    // row is visible.
    EXPECT_EQ(Text(shop->lblDesc[0]), "서비스 신청이");
    EXPECT_EQ(Text(shop->lblResultValue[0]), "입금예정 알림");
    EXPECT_EQ(Text(shop->lblResultValue[2]), "17,600원");
    EXPECT_TRUE(shop->lblResultValue[3]->isVisible());
    EXPECT_TRUE(dialogs.Done());
}

// After a paid alert and "확인", applying again shows the new kind's products with none chosen: no
// amount is shown until one is, and the amount shown is always the chosen product's.
TEST_F(PaymentMenuTest, ApplyingAgainShowsNoAmountUntilAProductIsChosen) {
    auto shop = Open();
    ClickOn(shop->btnMenu[1]);
    ClickOn(shop->btnMenuItem[1]);
    ClickOn(shop->btnApply1);
    ASSERT_EQ(shop->pgcMain->ActivePageIndex(), TfPaymentMenu::pgSmsPay);
    ClickOn(shop->btnSmsPayItem[1]);
    EXPECT_EQ(shop->edtSmsCurAmt->text(), QStringLiteral("16000"));
    ClickOn(shop->Sms.Means[1]);
    ClickOn(shop->brnSmsPayment);
    ASSERT_EQ(shop->pgcMain->ActivePageIndex(), TfPaymentMenu::pgResult);
    // The first purchase was of the default kind, whose six-month product the result names.
    EXPECT_EQ(Text(shop->lblResultValue[1]), "매출 알림 6개월");
    ClickOn(shop->btnResultOk);

    // Applying again for the third kind must not carry the earlier choice over. No product button
    // is down and the amount is empty until a product is pressed.
    ClickOn(shop->btnMenuItem[1]);
    ClickOn(shop->btnItem[2]);
    ClickOn(shop->btnApply1);
    ASSERT_EQ(shop->pgcMain->ActivePageIndex(), TfPaymentMenu::pgSmsPay);
    EXPECT_EQ(Text(shop->lblSmsServiceNm), "매출/입금예정");
    for (TvkImgButton* product : shop->btnSmsPayItem)
        EXPECT_FALSE(product->Downed());
    EXPECT_EQ(shop->edtSmsCurAmt->text().toStdString(), "");
    dialogs.ExpectMessage("상품을 선택하여 주십시오.");
    ClickOn(shop->brnSmsPayment);
    ClickOn(shop->btnSmsPayItem[0]);
    EXPECT_EQ(shop->edtSmsCurAmt->text(), QStringLiteral("5000"));
    EXPECT_TRUE(dialogs.Done());
}

TEST_F(PaymentMenuTest, MessageChargeNeedsTheBalanceTypeThenPaysTheChosenButton) {
    // Supplies the 314 list through Lists; without the entry the handler would read the same file.
    Lists["314"] = Fixture("TULK_COMM_008_314.json");
    auto shop = Open();
    ClickOn(shop->btnMenu[1]);
    ClickOn(shop->btnMenuItem[2]);
    EXPECT_EQ(fake.Last(kProductListService).ReqData(), R"({"TR_CODE":"314","SEL_PKGGBN":"S"})");
    // The list holds six message packs, so six of the twelve buttons show.
    for (size_t i = 0; i < 12; ++i)
        EXPECT_EQ(shop->btnLmsPayItem[i]->isVisible(), i < 6) << i;
    ClickOn(shop->btnLmsPayItem[2]);
    EXPECT_EQ(shop->ChosenProduct(), 2);
    ClickOn(shop->Lms.Means[1]);
    ClickOn(shop->btnLmsPayment);
    ASSERT_EQ(site.Pages.size(), 1u);
    EXPECT_EQ(site.Pages[0].Url, fake.Url("TULK_LMSS_012.vt"));
    EXPECT_EQ(SentBody(), TWebProtocol::URLEncode(
                              R"(reqdata={"OS_TYPE":"POS","PAGE_TYPE":"P","USER_ID":"shop01","PAY_TYPE":"1",)"
                              R"("GOODS_NAME":"LMS 500건","GOODS_CNT":"1","MALLUSERID":"shop01",)"
                              R"("BUYERNAME":"홍길동","BUYERTEL":"010-1234-5678","BUYEREMAIL":"a@b.kr",)"
                              R"("SELPRODCODE":"L0500"})"));

    // A merchant whose balance type is not "1" (here: the request failed) cannot charge.
    fake.ReplyStatus(kSmsUseTypeService, 500);
    // The second shop's balance-type request fails as it opens, which raises the communication
    // message. The refusal follows when that shop tries to pay, and the page count stays at one.
    dialogs.ExpectMessage("통신에 실패하였습니다.").ExpectMessage("해당 고객님께서는 충전이 불가능합니다.");
    auto other = Open();
    ClickOn(other->btnMenu[1]);
    ClickOn(other->btnMenuItem[2]);
    ClickOn(other->btnLmsPayItem[0]);
    ClickOn(other->Lms.Means[0]);
    ClickOn(other->btnLmsPayment);
    EXPECT_EQ(site.Pages.size(), 1u);
    EXPECT_TRUE(dialogs.Done());
}

TEST_F(PaymentMenuTest, CctvPackageShowsItsDescriptionAndPaysTheProductShown) {
    // The list in another order than the buttons: each button still shows and pays its own product.
    Lists["315"] = test::SuccessReply(test::Json::parse(
        R"([{"SEL_PKGNAM":"옵션","SEL_PKG_CODE":"C4","SEL_PKG_PRICE":"0","SEL_PROD_PRICE":"0","SEL_VAT_PRICE":"0",)"
        R"("PROD_GBN":"04","PROD_LIST":[{"PROD_NAME":"카메라","SEL_PROD_PRICE":"45000","PROD_CODE":"OPT01"}]},)"
        R"({"SEL_PKGNAM":"CCTV 일반형","SEL_PKG_CODE":"C2","SEL_PKG_PRICE":"590000","SEL_PROD_PRICE":"0",)"
        R"("SEL_VAT_PRICE":"649000","PROD_GBN":"02","PROD_LIST":[]},)"
        R"({"SEL_PKGNAM":"CCTV 보급형","SEL_PKG_CODE":"C1","SEL_PKG_PRICE":"390000","SEL_PROD_PRICE":"0",)"
        R"("SEL_VAT_PRICE":"429000","PROD_GBN":"01","PROD_LIST":[]}])"));
    auto shop = Open();
    ClickOn(shop->btnMenu[1]);
    ClickOn(shop->btnMenuItem[3]);
    // The CCTV tab sends TR_CODE 315 with SEL_PKGGBN "O".
    EXPECT_EQ(fake.Last(kProductListService).ReqData(), R"({"TR_CODE":"315","SEL_PKGGBN":"O"})");
    TCctvSelection& cctv = *shop->Cctv;
    EXPECT_TRUE(cctv.btnItem[0]->Downed());
    EXPECT_EQ(cctv.pgcPack->ActivePageIndex(), 0);
    // 390,000 is C1's SEL_PKG_PRICE even though C1 comes last in the reply. The first button finds
    // its product by PROD_GBN "01", not by list position.
    EXPECT_EQ(Text(cctv.lblPackAmt), "390,000");
    EXPECT_EQ(cctv.memItems->toPlainText().split('\n').size(), 4);
    EXPECT_TRUE(cctv.btnPackBuy->isVisible());

    // The premium package is sold out in the tests' descriptions; no product of its group either.
    dialogs.ExpectMessage("상품을 가져오지 못했습니다.");
    // The sold-out mark comes from the copied descriptions file. The reply has no PROD_GBN "03"
    // entry either, so choosing the package raises the could-not-fetch message.
    ClickOn(cctv.btnItem[2]);
    EXPECT_TRUE(cctv.lbl_state->isVisible());
    EXPECT_FALSE(cctv.btnPackBuy->isVisible());
    EXPECT_EQ(cctv.memDetail->height(), 210);

    ClickOn(cctv.btnItem[1]);
    EXPECT_EQ(Text(cctv.lblPackAmt), "590,000");
    EXPECT_EQ(cctv.memDetail->height(), 291);
    ClickOn(cctv.btnPackBuy);
    ASSERT_EQ(shop->pgcMain->ActivePageIndex(), TfPaymentMenu::pgCctvPay);
    EXPECT_EQ(Text(shop->lblCCTVPayItemNm), "일반형 패키지");
    // The price shown is SEL_PKG_PRICE, 590,000, not SEL_VAT_PRICE's 649,000, matching the "(VAT
    // 별도)" suffix.
    EXPECT_EQ(Text(shop->lblCCTVPayItemAmt), "590,000 원 (VAT 별도)");
    ClickOn(shop->CctvPayer.Means[0]);
    ClickOn(shop->btnCCTVPayment);
    ASSERT_EQ(site.Pages.size(), 1u);
    EXPECT_EQ(site.Pages[0].Url, fake.Url("TULK_CCTV_005.vt"));
    // The product shown (PROD_GBN "02", third in the list... second here), not the list's position 1.
    EXPECT_EQ(SentBody(), TWebProtocol::URLEncode(
                              R"(reqdata={"OS_TYPE":"POS","PAGE_TYPE":"P","USER_ID":"shop01","PAY_TYPE":"9",)"
                              R"("GOODS_NAME":"CCTV 일반형","GOODS_CNT":"1","MALLUSERID":"shop01",)"
                              R"("BUYERNAME":"홍길동","BUYERTEL":"010-1234-5678","BUYEREMAIL":"a@b.kr",)"
                              R"("SELPRODCODE":"C2"})"));
    // A CCTV payment replaces the service line with install wording and adds a second line
    // carrying the CctvInstallTel number.
    EXPECT_EQ(Text(shop->lblDesc11),
              "CCTV 설치는 아래의 전화번호로 연락을 주시면 관련 대리점을 안내해드립니다.");
    EXPECT_EQ(Text(shop->lblDesc12), "(CCTV 설치안내 전화번호 : 1588-8888)");
    EXPECT_TRUE(dialogs.Done());
}

TEST_F(PaymentMenuTest, OptionGridCountsWithTheArrowsAndPaysItsList) {
    auto shop = Open();
    ClickOn(shop->btnMenu[1]);
    ClickOn(shop->btnMenuItem[3]);
    TCctvSelection& cctv = *shop->Cctv;
    ClickOn(cctv.btnItem[3]);
    ASSERT_EQ(cctv.pgcPack->ActivePageIndex(), 1);
    QTableWidget* grid = cctv.sgOptlData;
    // The options list in the 315 fixture gives four rows, each starting at a count of 0.
    ASSERT_EQ(grid->rowCount(), 4);
    EXPECT_EQ(grid->item(0, TCctvSelection::colCountText)->text(), QStringLiteral("0 set"));
    dialogs.ExpectMessage("옵션 상품을 선택하여 주십시오");
    ClickOn(cctv.btnOptlPayment);

    // Sends a real press and release at the cell's centre on the viewport, so the grid's own mouse
    // handling decides which column was hit.
    auto press = [&](int row, int column) {
        const QRect cell = grid->visualItemRect(grid->item(row, column));
        QTest::mousePress(grid->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
        QTest::mouseRelease(grid->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    };
    // Presses (row, column) and the total after each: the down arrow stops at zero, other columns
    // do nothing.
    struct Step {
        int row, column;
        const char* total;
    } steps[] = {
        {0, TCctvSelection::colDown, "0"},       {0, TCctvSelection::colUp, "45,000"},
        {0, TCctvSelection::colUp, "90,000"},    {1, TCctvSelection::colUp, "155,000"},
        {3, TCctvSelection::colUp, "167,000"},   {1, TCctvSelection::colDown, "102,000"},
        {1, TCctvSelection::colDown, "102,000"}, {2, TCctvSelection::colName, "102,000"},
    };
    // Worked through: OPT01 costs 45,000, so two ups give 90,000. Row 1 adds 65,000 to reach
    // 155,000, and row 3 adds 12,000 to reach 167,000. Row 1 down gives 102,000, and a second down
    // stays at 102,000 because its count is already 0. A press on the name column changes nothing.
    for (const Step& s : steps) {
        press(s.row, s.column);
        EXPECT_EQ(Text(cctv.lblOptlTotalAmt), s.total) << s.row << "," << s.column;
    }
    EXPECT_EQ(grid->item(0, TCctvSelection::colCountText)->text(), QStringLiteral("2 set"));
    EXPECT_EQ(grid->item(0, TCctvSelection::colAmount)->text(), QStringLiteral("90,000 원"));
    EXPECT_EQ(grid->item(0, TCctvSelection::colCount)->text(), QStringLiteral("2"));

    ClickOn(cctv.btnOptlPayment);
    EXPECT_EQ(Text(shop->lblCCTVPayItemNm), "옵션 상품");
    EXPECT_EQ(Text(shop->lblCCTVPayItemAmt), "102,000 원 (VAT 별도)");
    // The options product takes no coupon.
    ClickOn(shop->CctvPayer.Means[2]);
    // The coupon means is refused twice: once by the payment button and once by the coupon button.
    // The card means then goes through.
    dialogs.ExpectMessage("옵션상품은 쿠폰으로 결제할 수 없습니다.")
        .ExpectMessage("옵션상품은 쿠폰으로 결제할 수 없습니다.");
    ClickOn(shop->btnCCTVPayment);
    ClickOn(shop->btnCctvCoupon);
    ClickOn(shop->CctvPayer.Means[1]);
    ClickOn(shop->btnCCTVPayment);
    ASSERT_EQ(site.Pages.size(), 1u);
    // PROD_LIST carries only the rows with a count above 0. Row 1 went up and back down, so only
    // OPT01 ×2 and row 3's OPT04 ×1 remain.
    EXPECT_EQ(SentBody(), TWebProtocol::URLEncode(
                              R"(reqdata={"OS_TYPE":"POS","PAGE_TYPE":"P","USER_ID":"shop01","PAY_TYPE":"1",)"
                              R"("GOODS_NAME":"CCTV 옵션 상품","GOODS_CNT":"1","MALLUSERID":"shop01",)"
                              R"("BUYERNAME":"홍길동","BUYERTEL":"010-1234-5678","BUYEREMAIL":"a@b.kr",)"
                              R"("SELPRODCODE":"C0004","PROD_LIST":[{"PROD_CODE":"OPT01", "PROD_CNT":"2"},)"
                              R"({"PROD_CODE":"OPT04", "PROD_CNT":"1"}]})"));
    // The result shows what was paid, not the options product's list price of 0.
    ASSERT_EQ(shop->pgcMain->ActivePageIndex(), TfPaymentMenu::pgResult);
    EXPECT_EQ(Text(shop->lblResultDesc[1]), "결제 금액");
    EXPECT_EQ(Text(shop->lblResultValue[1]), "102,000원 (VAT 별도)");

    // Choosing a package and then the options again starts from no counts and a total of 0, so
    // nothing is bought for an old total.
    ClickOn(shop->btnMenu[1]);
    ClickOn(shop->btnMenuItem[3]);
    ClickOn(cctv.btnItem[3]);
    press(0, TCctvSelection::colUp);
    EXPECT_EQ(Text(cctv.lblOptlTotalAmt), "45,000");
    ClickOn(cctv.btnItem[0]);
    ClickOn(cctv.btnItem[3]);
    EXPECT_EQ(grid->item(0, TCctvSelection::colCount)->text(), QStringLiteral("0"));
    EXPECT_EQ(Text(cctv.lblOptlTotalAmt), "0");
    dialogs.ExpectMessage("옵션 상품을 선택하여 주십시오");
    ClickOn(cctv.btnOptlPayment);
    EXPECT_EQ(site.Pages.size(), 1u);
    EXPECT_TRUE(dialogs.Done());
}

TEST_F(PaymentMenuTest, AShortOrFailedCctvListNeverPaysAnotherProduct) {
    // Only the entry package: the others say so and cannot be bought.
    Lists["315"] = test::SuccessReply(test::Json::parse(
        R"([{"SEL_PKGNAM":"CCTV 보급형","SEL_PKG_CODE":"C1","SEL_PKG_PRICE":"390000","SEL_PROD_PRICE":"0",)"
        R"("SEL_VAT_PRICE":"429000","PROD_GBN":"01","PROD_LIST":[]}])"));
    auto shop = Open();
    ClickOn(shop->btnMenu[1]);
    ClickOn(shop->btnMenuItem[3]);
    TCctvSelection& cctv = *shop->Cctv;
    EXPECT_EQ(Text(cctv.lblPackAmt), "390,000");
    // The first message comes from choosing a package absent from the list. The second comes from
    // pressing buy on it, which stays on the single-product page.
    dialogs.ExpectMessage("상품을 가져오지 못했습니다.").ExpectMessage("상품을 가져오지 못했습니다.");
    ClickOn(cctv.btnItem[1]);
    ClickOn(cctv.btnPackBuy);
    EXPECT_EQ(shop->pgcMain->ActivePageIndex(), TfPaymentMenu::pgSingle);

    // A failed list: no reply to buy from, and the page control hides.
    fake.ReplyStatus(kProductListService, 500);
    // A 500 reply from the list service raises the communication message and then the retry
    // message. The buy button then does nothing and no payment page opens.
    dialogs.ExpectMessage("통신에 실패하였습니다.")
        .ExpectMessage("구매 목록을 가져오지 못하였습니다. 잠시 후 다시 실행해 주시길 바랍니다.");
    ClickOn(shop->btnMenuItem[3]);
    ClickOn(cctv.btnPackBuy);
    EXPECT_FALSE(cctv.pgcPack->isVisible());
    EXPECT_TRUE(site.Pages.empty());
    EXPECT_TRUE(dialogs.Done());
}

TEST_F(PaymentMenuTest, ACctvReplyWithoutKeysIsAnEmptyListNotAMissingOne) {
    // A success body with no keys is read as a list with no products. The package page stays
    // visible, unlike the failed request above, and buying only says the list is empty.
    Lists["315"] = "{}";
    auto shop = Open();
    ClickOn(shop->btnMenu[1]);
    ClickOn(shop->btnMenuItem[3]);
    TCctvSelection& cctv = *shop->Cctv;
    dialogs.ExpectMessage("상품목록이 없습니다.");
    ClickOn(cctv.btnPackBuy);
    EXPECT_TRUE(cctv.pgcPack->isVisible());
    EXPECT_EQ(shop->pgcMain->ActivePageIndex(), TfPaymentMenu::pgSingle);
    EXPECT_TRUE(dialogs.Done());
}

TEST_F(PaymentMenuTest, ACouponPaysThePackageAndShowsItsNumbers) {
    fake.Reply(kCouponListService, Fixture("TULK_CUPN_002.json"));
    // OBJ is null; the shop needs nothing from the pay reply beyond its success.
    fake.Reply(kCouponPayService, test::SuccessReply(test::Json(nullptr)));
    auto shop = Open();
    ClickOn(shop->btnPackPayment);
    ClickOn(shop->Pack.Means[2]);
    // Registered before the click so that the coupon manager, opened by the confirm button, has
    // its first use button pressed as soon as it shows.
    WhenShown<TfCouponManager>([](TfCouponManager& m) { ClickOn(m.btnCouponUse[0]); });
    ClickOn(shop->btnConfirm);
    EXPECT_TRUE(site.Pages.empty());
    // A coupon payment goes to the coupon service, not to the payment site. It sends the coupon's
    // number and PIN, with SERVICE_GBN "0" for the package page.
    EXPECT_EQ(
        fake.Last(kCouponPayService).ReqData(),
        R"({"USER_ID":"shop01","COUPON_NO":"TK2026-0001-7731","COUPON_PIN_NO":"4821-0937",)"
        R"("PHONE_NO":"010-1234-5678","SERVICE_GBN":"0","BUYERNAME":"홍길동","BUYERTEL":"010-1234-5678",)"
        R"("BUYEREMAIL":"a@b.kr"})");
    ASSERT_EQ(shop->pgcMain->ActivePageIndex(), TfPaymentMenu::pgResult);
    EXPECT_EQ(Text(shop->lblResultDesc[1]), "쿠폰번호");
    // The coupon paid for its own product, not the package the page showed.
    EXPECT_EQ(Text(shop->lblResultValue[0]), "LMS 1,000건 이용권");
    EXPECT_EQ(Text(shop->lblResultValue[1]), "TK2026-0001-7731");
    EXPECT_EQ(Text(shop->lblResultValue[2]), "4821-0937");

    // The music page's coupon button checks its phone fields first.
    shop->Music.Phone3->clear();
    dialogs.ExpectMessage("휴대폰번호를 입력하여 주십시오.");
    // Called directly with its argument. With the music page's third phone field empty, it stops
    // at the phone message.
    shop->btnCouponMgrClick(1001);
    EXPECT_TRUE(dialogs.Done());
}

TEST_F(PaymentMenuTest, CouponRegistration) {
    auto shop = Open();
    ClickOn(shop->btnMenu[2]);
    ASSERT_EQ(shop->pgcMain->ActivePageIndex(), TfPaymentMenu::pgCoupons);
    // The coupon-number field caps input at 50 characters.
    EXPECT_EQ(shop->edtAddCouponNo->maxLength(), 50);
    dialogs.ExpectMessage("쿠폰번호를 입력하여 주십시오.");
    ClickOn(shop->btnCouponAdd);
    // A FAIL reply's MSG is shown as it comes, and the shop stays on the coupon tab.
    fake.Reply(kCouponRegisterService,
               R"({"RESULT":"FAIL","ERRCODE":"E01","MSG":"이미 등록된 쿠폰입니다.","OBJ":null})");
    dialogs.ExpectMessage("이미 등록된 쿠폰입니다.");
    shop->edtAddCouponNo->setText(QStringLiteral("CPN-1"));
    ClickOn(shop->btnCouponAdd);
    // An empty PIN field is still sent, as an empty COUPON_PIN_NO.
    EXPECT_EQ(fake.Last(kCouponRegisterService).ReqData(),
              R"({"USER_ID":"shop01","COUPON_NO":"CPN-1","COUPON_PIN_NO":""})");
    EXPECT_EQ(shop->pgcMain->ActivePageIndex(), TfPaymentMenu::pgCoupons);
    fake.Reply(kCouponRegisterService,
               test::SuccessReply(test::Json::parse(R"({"COUPON_NAME":"LMS 이용권"})")));
    shop->edtAddPinNo->setText(QStringLiteral("PIN-1"));
    ClickOn(shop->btnCouponAdd);
    // Success moves to the done page, which shows the reply's COUPON_NAME and the PIN as typed.
    ASSERT_EQ(shop->pgcMain->ActivePageIndex(), TfPaymentMenu::pgCouponDone);
    EXPECT_EQ(Text(shop->lblCouponNm), "LMS 이용권");
    EXPECT_EQ(Text(shop->lblCouponPinNo), "PIN-1");
    ClickOn(shop->btnCouponConfirm);
    EXPECT_EQ(shop->pgcMain->ActivePageIndex(), TfPaymentMenu::pgCoupons);
    EXPECT_TRUE(dialogs.Done());
}

// With the shipped skin the option grid draws its arrows from the skin's pictures, and only in the
// arrow columns.
TEST_F(PaymentMenuTest, OptionArrowsAreTheSkinsPictures) {
    gSession.SkinModule = LoadSkinModule(std::string(KWO_BINARY_DIR) + "/stage/KWO/SKINS/MainRes.skn");
    ASSERT_TRUE(gSession.SkinModule);
    auto shop = Open();
    ClickOn(shop->btnMenu[1]);
    ClickOn(shop->btnMenuItem[3]);
    ClickOn(shop->Cctv->btnItem[3]);
    QTableWidget* grid = shop->Cctv->sgOptlData;
    // The viewport is grabbed once; every check below compares against this same image.
    const QImage shot = grid->viewport()->grab().toImage();
    // Every opaque pixel of the picture, centred in the cell.
    auto drawn = [&](int column, const char* code) {
        TPicture picture;
        EXPECT_TRUE(LoadSkinPicture(SkinModuleHandle(gSession.SkinModule), code, &picture));
        const QImage arrow = picture.Image().convertToFormat(QImage::Format_ARGB32);
        const QRect cell = grid->visualItemRect(grid->item(0, column));
        // Centres the picture in the cell. For example, a 16-pixel arrow in a 40-pixel cell starts
        // 12 pixels in, and odd leftovers round down.
        const QPoint at(cell.x() + (cell.width() - arrow.width()) / 2,
                        cell.y() + (cell.height() - arrow.height()) / 2);
        int same = 0, opaque = 0;
        for (int y = 0; y < arrow.height(); ++y)
            for (int x = 0; x < arrow.width(); ++x)
                if (qAlpha(arrow.pixel(x, y)) == 255) {
                    ++opaque;
                    same += shot.pixel(at + QPoint(x, y)) == arrow.pixel(x, y);
                }
        // Requiring opaque > 0 stops an empty or fully transparent picture from matching
        // vacuously.
        return opaque > 0 && same == opaque;
    };
    EXPECT_TRUE(drawn(TCctvSelection::colUp, "btn_up"));
    EXPECT_TRUE(drawn(TCctvSelection::colDown, "btn_down"));
    // The name column must not show the up arrow, so the pictures are drawn only in their own
    // columns.
    EXPECT_FALSE(drawn(TCctvSelection::colName, "btn_up"));
    // The shop is destroyed before the skin module is released, and the module is cleared so later
    // tests start without it.
    shop.reset();
    gSession.SkinModule.reset();
}

// --- how the pages look, with the default skin -------------------------------------------------------

class PaymentMenuLooksTest : public PaymentMenuTest {
protected:
    // A constructor cannot use ASSERT, so each looks test asserts that the skin loaded before
    // relying on it.
    PaymentMenuLooksTest() {
        gSession.SkinModule = LoadSkinModule(std::string(KWO_BINARY_DIR) + "/stage/KWO/SKINS/MainRes.skn");
    }
    ~PaymentMenuLooksTest() override { gSession.SkinModule.reset(); }

    // Converting to RGB32 drops alpha, so pixel comparisons and equality between shots depend on
    // colour alone.
    static QImage Shot(QWidget* w) { return w->grab().toImage().convertToFormat(QImage::Format_RGB32); }

    // The number of colours in `image`, a measure of how much is drawn on it.
    static size_t Colours(const QImage& image) {
        // Counts distinct pixel values over the whole image.
        std::set<QRgb> seen;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                seen.insert(image.pixel(x, y));
        return seen.size();
    }
};

TEST_F(PaymentMenuLooksTest, TheChosenCctvPackageAndProductButtonsShowPressed) {
    ASSERT_TRUE(gSession.SkinModule);
    auto shop = Open();
    ClickOn(shop->btnMenu[1]);
    ClickOn(shop->btnMenuItem[3]);
    ClickOn(shop->Cctv->btnItem[1]);
    // The chosen package's button against the others: another picture, its caption in white.
    const QImage chosen = Shot(shop->Cctv->btnItem[1]);
    for (int i : {0, 2, 3}) {
        const QImage other = Shot(shop->Cctv->btnItem[size_t(i)]);
        // Column 4 at mid-height lies inside the button's picture, left of its caption, so a
        // different pixel there means a different picture.
        EXPECT_NE(chosen.pixel(4, chosen.height() / 2), other.pixel(4, other.height() / 2)) << i;
    }
    EXPECT_EQ(shop->Cctv->btnItem[1]->Captions()->GetEnableFont()->Color(), clWhite);
    EXPECT_EQ(shop->Cctv->btnItem[0]->Captions()->GetEnableFont()->Color(), clBlack);

    // A message-charge pack the same way, and each pack says what it costs.
    Lists["314"] = Fixture("TULK_COMM_008_314.json");
    ClickOn(shop->btnMenuItem[2]);
    ClickOn(shop->btnLmsPayItem[2]);
    const QImage pack = Shot(shop->btnLmsPayItem[2]);
    const QImage otherPack = Shot(shop->btnLmsPayItem[1]);
    EXPECT_NE(pack.pixel(6, pack.height() / 2), otherPack.pixel(6, otherPack.height() / 2));
    // A pack's caption is its name, two spaces, then its price with thousands separators and 원.
    EXPECT_EQ(shop->btnLmsPayItem[2]->Captions()->GetCaption(), "LMS 500건  15,000원");
    EXPECT_EQ(shop->btnLmsPayItem[0]->Captions()->GetCaption(), "LMS 100건  3,000원");
    test::GrabScreen(*shop, "shop_lms_charge");
}

// Each pack's button keeps the width its page gives it, so its caption (a message pack's name and
// price, an alert product's memo) shows whole; the buttons lie side by side inside the page.
TEST_F(PaymentMenuLooksTest, EveryPackShowsItsWholeCaption) {
    ASSERT_TRUE(gSession.SkinModule);
    Lists["314"] = Fixture("TULK_COMM_008_314.json");
    auto shop = Open();
    ClickOn(shop->btnMenu[1]);
    // Takes any indexable container of TvkImgButton pointers and the number that should show.
    // Buttons from that number on must be hidden.
    const auto wholeCaptions = [](const auto& buttons, size_t shown) {
        for (size_t i = 0; i < buttons.size(); ++i)
            EXPECT_EQ(buttons[i]->isVisible(), i < shown) << i;
        for (size_t i = 0; i < shown; ++i) {
            TvkImgButton* b = buttons[i];
            const std::string caption = b->Captions()->GetCaption();
            const int text = b->Captions()->CaptionWidth(b->Captions()->GetEnableFont()->ToQFont());
            // A few pixels of the picture's rounded ends on each side.
            EXPECT_LE(text + 8, b->width()) << caption;
            EXPECT_LE(b->geometry().right(), b->parentWidget()->width()) << caption;
            // Only neighbours on the same row are compared. A button wrapped to the next row may
            // start left of the previous one.
            if (i > 0 && b->y() == buttons[i - 1]->y()) {
                EXPECT_GT(b->x(), buttons[i - 1]->geometry().right()) << caption;
            }
        }
    };
    ClickOn(shop->btnMenuItem[2]);
    EXPECT_EQ(shop->btnLmsPayItem[3]->Captions()->GetCaption(), "LMS 1000건  30,000원");
    wholeCaptions(shop->btnLmsPayItem, 6);
    ClickOn(shop->btnLmsPayItem[3]);
    test::GrabScreen(*shop, "shop_lms_packs");

    ClickOn(shop->btnMenuItem[1]);
    // PbizYN is set so that applying passes the membership check and reaches the SMS payment page.
    gSession.PbizYN = "Y";
    ClickOn(shop->btnApply1);
    ASSERT_EQ(shop->pgcMain->ActivePageIndex(), TfPaymentMenu::pgSmsPay);
    wholeCaptions(shop->btnSmsPayItem, 3);
}

TEST_F(PaymentMenuLooksTest, EachAlertKindShowsItsOwnSampleMessageOnAPhone) {
    ASSERT_TRUE(gSession.SkinModule);
    auto shop = Open();
    ClickOn(shop->btnMenu[1]);
    ClickOn(shop->btnMenuItem[1]);
    test::GrabScreen(*shop, "shop_sms_alerts");
    std::vector<QImage> samples;
    for (int i = 1; i <= 3; ++i) {
        // The samples are found by object name, imgAlertSample1 to imgAlertSample3, so renaming
        // them breaks this test.
        auto* sample = shop->findChild<QWidget*>(QStringLiteral("imgAlertSample%1").arg(i));
        ASSERT_NE(sample, nullptr) << i;
        samples.push_back(Shot(sample));
        // A picture, not a tinted box with a few lines of text.
        EXPECT_GT(Colours(samples.back()), 200u) << i;
    }
    EXPECT_NE(samples[0], samples[1]);
    EXPECT_NE(samples[0], samples[2]);
    EXPECT_NE(samples[1], samples[2]);
}

TEST_F(PaymentMenuLooksTest, TheCctvPackagesShowAMonitorOfTheirCameras) {
    ASSERT_TRUE(gSession.SkinModule);
    auto shop = Open();
    ClickOn(shop->btnMenu[1]);
    ClickOn(shop->btnMenuItem[3]);
    std::vector<QImage> pictures;
    for (int i = 0; i < 3; ++i) {
        ClickOn(shop->Cctv->btnItem[size_t(i)]);
        pictures.push_back(Shot(shop->Cctv->imgSample));
        if (i == 2)
            test::GrabScreen(*shop, "shop_cctv_package");
        // Mostly the monitor's dark tiles, not an empty white panel.
        const QImage& shot = pictures.back();
        // Counts pixels with grey below 90. More than a quarter of the area must be that dark.
        int dark = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                dark += qGray(shot.pixel(x, y)) < 90;
        EXPECT_GT(dark, shot.width() * shot.height() / 4) << i;
    }
    // Neighbouring packages must differ; the first and third are not compared.
    EXPECT_NE(pictures[0], pictures[1]);
    EXPECT_NE(pictures[1], pictures[2]);
}

TEST_F(PaymentMenuLooksTest, SmsPaymentPageShowsItsCaptionWholeAndTheAmountReadably) {
    ASSERT_TRUE(gSession.SkinModule);
    auto shop = Open();
    ClickOn(shop->btnMenu[1]);
    ClickOn(shop->btnMenuItem[1]);
    gSession.PbizYN = "Y";
    ClickOn(shop->btnApply1);
    ASSERT_EQ(shop->pgcMain->ActivePageIndex(), TfPaymentMenu::pgSmsPay);
    ClickOn(shop->btnSmsPayItem[0]);
    test::GrabScreen(*shop, "shop_sms_pay");
    auto* caption = shop->findChild<QLabel*>(QStringLiteral("lblSmsPhoneCaption"));
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->text(), QStringLiteral("서비스 신청 휴대폰 번호"));
    // The caption's text ends before the number's picker starts.
    const int textRight = caption->x() + caption->fontMetrics().horizontalAdvance(caption->text());
    EXPECT_LE(textRight, caption->geometry().right() + 1);
    // The caption and the three phone pickers must follow left to right without overlapping.
    EXPECT_LT(caption->geometry().right(), shop->Sms.Phone1->x());
    EXPECT_LT(shop->Sms.Phone1->geometry().right(), shop->Sms.Phone2->x());
    EXPECT_LT(shop->Sms.Phone2->geometry().right(), shop->Sms.Phone3->x());
    // The final amount cannot be typed into, yet reads as well as body text.
    ASSERT_FALSE(shop->edtSmsCurAmt->isEnabled());
    EXPECT_FALSE(shop->edtSmsCurAmt->text().isEmpty());
    // The shot is cropped by 2 pixels on each side so that the field's border does not count
    // toward the contrast, which must reach at least 4.5.
    EXPECT_GE(test::TextContrast(
                  Shot(shop->edtSmsCurAmt)
                      .copy(2, 2, shop->edtSmsCurAmt->width() - 4, shop->edtSmsCurAmt->height() - 4)),
              4.5);
}

// The alert kinds and the payment means: each name keeps room from its radio circle.
TEST_F(PaymentMenuLooksTest, RadioNamesKeepRoomFromTheirCircles) {
    ASSERT_TRUE(gSession.SkinModule);
    auto shop = Open();
    ClickOn(shop->btnMenu[1]);
    ClickOn(shop->btnMenuItem[1]);
    // Checks the alert-kind radios and the music payer's means together, because both draw a
    // circle picture with a name beside it.
    std::vector<TvkImgButton*> radios(shop->btnItem.begin(), shop->btnItem.end());
    radios.insert(radios.end(), shop->Music.Means.begin(), shop->Music.Means.end());
    for (TvkImgButton* radio : radios) {
        const QImage shot = Shot(radio);
        // The enabled picture's width is taken as the circle's right edge within the button.
        const int circle = radio->ButtonImg()->GetImgEnabled()->Width();
        ASSERT_GT(circle, 0);
        // The first column right of the circle with the name's ink in it.
        int name = -1;
        // Scans columns right of the circle for the first pixel with grey below 160. The break
        // leaves only the inner loop, and name < 0 ends the outer one. If no ink is found, name
        // stays -1 and the check fails.
        for (int x = circle; x < shot.width() && name < 0; ++x)
            for (int y = 0; y < shot.height(); ++y)
                if (qGray(shot.pixel(x, y)) < 160) {
                    name = x;
                    break;
                }
        EXPECT_GE(name - circle, 5) << radio->Captions()->GetCaption();
    }
}

TEST_F(PaymentMenuLooksTest, PackageNamesFillTheirColumnWithNoStubBeside) {
    ASSERT_TRUE(gSession.SkinModule);
    auto shop = Open();
    test::GrabScreen(*shop, "shop_packages");
    QTableWidget* grid = shop->sgPackItemData;
    ASSERT_EQ(grid->rowCount(), 3);
    const QImage shot = grid->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The marked first row's colour runs to the viewport's right edge.
    const QRect row = grid->visualItemRect(grid->item(0, 0));
    // Samples 3 pixels above the row's bottom, inside the row clear of any grid line.
    const int y = row.bottom() - 3;
    // Skips the outermost pixel at each end, then requires the fixed mark colour across the rest
    // of the viewport, so no uncoloured stub shows beside the name column.
    for (int x = row.x() + 1; x < grid->viewport()->width() - 1; ++x)
        ASSERT_EQ(QColor(shot.pixel(x, y)), QColor(164, 174, 185)) << x;
    // The marks are still kept.
    EXPECT_EQ(grid->item(0, 1)->text(), QStringLiteral("1"));
}

// The lowest row of `image` in columns [left, right) with a pixel darker than the background.
int InkBottom(const QImage& image, int left, int right) {
    // Scans from the bottom row up, with the columns clamped to the image, and returns the first
    // row holding a pixel with grey below 200.
    for (int y = image.height() - 1; y >= 0; --y)
        for (int x = std::max(0, left); x < std::min(image.width(), right); ++x)
            if (qGray(image.pixel(x, y)) < 200)
                return y;
    return -1;
}

TEST_F(PaymentMenuLooksTest, MusicRowsReadAsOneLine) {
    ASSERT_TRUE(gSession.SkinModule);
    auto shop = Open();
    ClickOn(shop->btnMenu[1]);
    test::GrabScreen(*shop, "shop_music");
    for (size_t i = 0; i < 4; ++i) {
        QLabel* title = shop->lblItemTitle[i];
        QLabel* list = shop->lblStikeAmt[i];
        QLabel* discount = shop->lblItemDesc[i];
        QLabel* price = shop->lblItemAmt[i];
        // "(18,000원" and ", 16% 할인)" meet with no blank between.
        EXPECT_EQ(discount->x(), list->x() + list->width()) << i;
        EXPECT_EQ(list->width(), list->sizeHint().width()) << i;
        // The title's last syllable and the price's "원" stand on one line.
        const QImage row = Shot(shop->palItem[i]);
        const int titleEnd = title->x() + title->fontMetrics().horizontalAdvance(title->text());
        const int priceEnd = price->geometry().right() + 1;
        // The lowest ink in the last 10 pixels of the title's text and of the price's box gives
        // each one's foot. The two feet must be within a pixel of each other.
        const int titleFoot = InkBottom(row, titleEnd - 10, titleEnd);
        const int priceFoot = InkBottom(row, priceEnd - 10, priceEnd);
        ASSERT_GE(titleFoot, 0) << i;
        EXPECT_NEAR(priceFoot, titleFoot, 1) << i;
    }
}

// The struck list price "(54,000원": the line runs through the price, not through the bracket that
// opens the "(list price, discount)" aside.
TEST_F(PaymentMenuTest, TheListPricesLineCrossesThePriceNotItsBracket) {
    auto shop = Open();
    ClickOn(shop->btnMenu[1]);
    QLabel* list = shop->lblStikeAmt[1];
    ASSERT_EQ(Text(list), "(54,000원");
    // The crop uses the label's geometry, which is relative to the row panel that was grabbed.
    const QImage shot = shop->palItem[1]->grab().toImage().copy(list->geometry());
    // The line is the longest unbroken run of ink along a row.
    int start = -1, length = 0;
    // For each row, walks runs of pixels with grey below 200 and keeps the longest run's start and
    // length.
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width();) {
            int run = 0;
            while (x + run < shot.width() && qGray(shot.pixel(x + run, y)) < 200)
                ++run;
            if (run > length)
                start = x, length = run;
            // A pixel that is not ink gives a run of 0, so x moves on by 1. Otherwise x skips past
            // the whole run and the pixel that ended it.
            x += run + 1;
        }
    const QFontMetrics fm(list->font());
    const int bracket = fm.horizontalAdvance(QStringLiteral("("));
    // The line must start no earlier than a pixel before the width of "(". Its length must cover
    // the price text, less 3 pixels of slack.
    EXPECT_GE(start, bracket - 1) << "the line starts at " << start;
    EXPECT_GE(length, fm.horizontalAdvance(QStringLiteral("54,000원")) - 3);
}

// While a purchase's payment window or coupon list is shown over the shop, nothing behind it takes input:
// a click on the button that opened it opens no second one, the tabs and the close button do nothing,
// and once it ends the shop shows what it ended with and stays open. The payment window's browsers
// join its window as the engine's view does on a desktop.
TEST_F(PaymentMenuTest, NothingBehindAPaymentWindowTakesInput) {
    fake.Reply(kCouponListService, Fixture("TULK_CUPN_002.json"));
    Lists["314"] = Fixture("TULK_COMM_008_314.json");
    // Each case gives the flow that reaches a paying page and the button that opens the window. It
    // also says whether that window is the coupon list and which page the shop should show once
    // the window ends.
    struct Case {
        const char* what;
        // Brings the shop to the page that pays and answers the button that opens the window.
        std::function<QWidget*(TfPaymentMenu&)> prepare;
        bool coupons; // the coupon list rather than the payment window
        TfPaymentMenu::TPage pageAfter;
    };
    const Case cases[] = {
        {"package",
         [](TfPaymentMenu& s) -> QWidget* {
             ClickOn(s.btnPackPayment);
             ClickOn(s.Pack.Means[1]);
             return s.btnConfirm;
         },
         false, TfPaymentMenu::pgResult},
        {"music",
         [](TfPaymentMenu& s) -> QWidget* {
             ClickOn(s.btnMenu[1]);
             ClickOn(s.btnItemRadio[1]);
             ClickOn(s.btnPayment1);
             ClickOn(s.Music.Means[1]);
             return s.btnPayment;
         },
         false, TfPaymentMenu::pgResult},
        {"sms alerts",
         [](TfPaymentMenu& s) -> QWidget* {
             ClickOn(s.btnMenu[1]);
             ClickOn(s.btnMenuItem[1]);
             ClickOn(s.btnApply1);
             ClickOn(s.btnSmsPayItem[1]);
             ClickOn(s.Sms.Means[0]);
             return s.brnSmsPayment;
         },
         false, TfPaymentMenu::pgResult},
        {"message charge",
         [](TfPaymentMenu& s) -> QWidget* {
             ClickOn(s.btnMenu[1]);
             ClickOn(s.btnMenuItem[2]);
             ClickOn(s.btnLmsPayItem[2]);
             ClickOn(s.Lms.Means[1]);
             return s.btnLmsPayment;
         },
         false, TfPaymentMenu::pgResult},
        {"cctv",
         [](TfPaymentMenu& s) -> QWidget* {
             ClickOn(s.btnMenu[1]);
             ClickOn(s.btnMenuItem[3]);
             ClickOn(s.Cctv->btnPackBuy);
             ClickOn(s.CctvPayer.Means[1]);
             return s.btnCCTVPayment;
         },
         false, TfPaymentMenu::pgResult},
        {"coupon",
         [](TfPaymentMenu& s) -> QWidget* {
             ClickOn(s.btnPackPayment);
             ClickOn(s.Pack.Means[2]);
             return s.btnConfirm;
         },
         true, TfPaymentMenu::pgPackagePay},
    };
    site.Answer.clear(); // each window waits for the merchant
    // A shown 1024×768 owner for the shop, so that the checks can also prove the main window takes
    // no input while the payment window is up.
    QWidget main;
    main.resize(1024, 768);
    main.show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Counts are taken before each case, so the expectations inside the window add exactly one
        // page for a payment or one list request for coupons.
        const size_t pages = site.Pages.size(), lists = fake.Count(kCouponListService);
        bool checked = false;
        // Each case opens a fresh shop through the registry. This callback drives it from inside
        // the shop's own modal run.
        WhenShown<TfPaymentMenu>([&](TfPaymentMenu& shop) {
            QWidget* opener = c.prepare(shop);
            const int page = shop.pgcMain->ActivePageIndex();
            // Runs while the window is shown. Only the window takes input, clicks behind it on the
            // opener, the first tab and close reach nothing, and the shop's page and modal result
            // stay as they were.
            auto behind = [&](TvkForm& window) {
                EXPECT_TRUE(test::TakesInput(&window));
                EXPECT_FALSE(test::TakesInput(&shop));
                EXPECT_FALSE(test::TakesInput(&main));
                EXPECT_EQ(test::ClickBehind(opener), 0);
                EXPECT_EQ(test::ClickBehind(shop.btnMenu[0]), 0);
                EXPECT_EQ(test::ClickBehind(shop.btnClose), 0);
                EXPECT_EQ(site.Pages.size(), pages + (c.coupons ? 0 : 1));
                EXPECT_EQ(fake.Count(kCouponListService), lists + (c.coupons ? 1 : 0));
                EXPECT_EQ(shop.pgcMain->ActivePageIndex(), page);
                EXPECT_EQ(shop.ModalResult(), 0);
                checked = true;
            };
            // The inner callback is registered before the opener is clicked, so it catches the
            // window that click opens.
            if (c.coupons)
                WhenShown<TfCouponManager>([&](TfCouponManager& list) {
                    behind(list);
                    ClickOn(list.btnClose);
                });
            else
                WhenShown<TfPayMain>([&](TfPayMain& pay) {
                    behind(pay);
                    // Hands the window a return URL. For the payment cases the shop then shows its
                    // result page, as pageAfter expects.
                    pay.eWebTranslateUrl("pgreturn://1001");
                });
            ClickOn(opener);
            // The shop shows what the window ended with, and nothing pressed meanwhile closes it.
            QCoreApplication::processEvents();
            EXPECT_EQ(shop.pgcMain->ActivePageIndex(), c.pageAfter);
            EXPECT_TRUE(shop.isVisible());
            EXPECT_EQ(shop.ModalResult(), 0);
            ClickOn(shop.btnClose);
        });
        // Returns 2 once the shop is closed by its close button. checked proves that the window's
        // callback ran.
        EXPECT_EQ(OpenScreen(&main, kPaymentMenuScreen, {kMerchant}), 2);
        EXPECT_TRUE(checked);
    }
    EXPECT_TRUE(dialogs.Done());
}

TEST_F(PaymentMenuTest, OpensThroughTheRegistryWithTheMerchantData) {
    QWidget owner;
    bool filled = false;
    // The callback runs when the shop shows, so a true flag means the merchant data and the
    // package list were already applied by then.
    WhenShown<TfPaymentMenu>([&](TfPaymentMenu& shop) {
        filled =
            shop.Pack.CompNm->text() == QStringLiteral("길동상회") && shop.sgPackItemData->rowCount() == 3;
        ClickOn(shop.btnClose);
    });
    EXPECT_EQ(OpenScreen(&owner, kPaymentMenuScreen, {kMerchant}), 2);
    EXPECT_TRUE(filled);
}

} // namespace
} // namespace kwo
