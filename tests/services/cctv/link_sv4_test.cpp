// The CCTV screen against the fake service through its real widgets: the tabs with their usage codes
// and the grade, a purchase through the scripted payment site and by coupon, the history with its
// option detail, recorders registered, changed and deleted (with their assignments), the per-POS grid
// and the split dialog.
#include "services/cctv/uLinkSv4.h"

#include "controls/ResourceLib.h"
#include "library/Lib.WebProtocol.h"
#include "library/Session.Requests.h"
#include "library/Session.h"
#include "messaging/MessagingScreens.h"
#include "messaging/payment/uCouponManager.h"
#include "messaging/payment/uCouponModel.h"
#include "messaging/payment/uCouponPay.h"
#include "messaging/shop/uCctvSelect.h"
#include "messaging/shop/uProductList.h"
#include "services/ServiceScreens.h"
#include "services/cctv/uCCTVConfig.h"
#include "services/cctv/uCCTVOptionList.h"
#include "services/cctv/uCCTVSetting.h"
#include "shell/core/ScreenRegistry.h"
#include "tests/services/ServiceScreenTest.h"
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
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTableWidget>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <tuple>

namespace kwo {
namespace {

using test::ClickOn;
using test::FakeService;
using test::WhenShown;

// Returns the JSON text filed under the given name. It is passed straight to fake.Reply as a
// scripted reply, or to Json::parse when a test needs only part of the reply.
std::string Fixture(const std::string& name) {
    return test::StandinFixture(name);
}

// Returns the caption as std::string, so EXPECT_EQ compares it with plain literals and prints both
// sides readably on failure.
std::string Text(const QLabel* l) {
    return l->text().toStdString();
}

// An empty cell has no QTableWidgetItem. Returning an empty string instead of dereferencing null
// lets the loops below sweep every cell of a grid.
std::string CellText(const QTableWidget* grid, int row, int column) {
    const QTableWidgetItem* item = grid->item(row, column);
    return item ? item->text().toStdString() : std::string();
}

// The merchant record the screen opens on. USER_ID is sent in every request checked below, ID_DESC
// is the company name shown on the intro page, the last group of ID_MOBILE fills the third phone
// field, and the owner, mobile and email fields become the BUYER* fields of each payment.
const char* kMerchant = R"({"USER_ID":"shop01","ID_OWNER":"홍길동","ID_MOBILE":"010-1234-5678",)"
                        R"("ID_EMAIL":"a@b.kr","ID_DESC":"길동상회"})";

// Every test starts from a fresh fake service, session, scripted dialogs and scripted payment
// site, all built and torn down with the fixture.
class LinkSv4Test : public ::testing::Test, public test::WithFormApp {
protected:
    // All replies are scripted before any screen opens, because opening already requests the
    // product list. The first test checks that request right after Open().
    LinkSv4Test() {
        RegisterMessagingScreens();
        RegisterServiceScreens();
        fake.Reply(kProductListService, Fixture("TULK_COMM_008_315.json"));
        fake.Reply(kRecorderListService, Fixture("TULK_CCTV_001.json"));
        fake.Reply(kCctvHistoryService, Fixture("TULK_CCTV_007.json"));
        // Register, modify and delete all answer success with a null object. The recorder tests
        // therefore reach their success messages without scripting those services themselves.
        for (const char* s : {kRecorderRegisterService, kRecorderModifyService, kRecorderDeleteService})
            fake.Reply(s, test::SuccessReply(test::Json(nullptr)));
        // The screen reads its package descriptions from INI/CCTVDesc.ini under the app directory.
        // The shipped file is copied there so that the purchase tab shows those texts; the
        // purchase test depends on them to find the premium package's buy button.
        std::filesystem::create_directories(gSession.AppDir + "INI");
        std::filesystem::copy_file(KWO_SOURCE_DIR "/messaging/data/CCTVDesc.ini",
                                   gSession.AppDir + "INI/CCTVDesc.ini");
        // Grade "03" offers the per-POS page. Tests that need another grade set it before calling
        // Open(), since the screen reads it when it is built.
        gSession.CctvGbn = "03";
    }

    // Builds a new screen on kMerchant from the current session and shows it. The caller owns it,
    // and it is destroyed when the returned pointer goes.
    std::unique_ptr<TFLinkSv4> Open() {
        auto screen = std::make_unique<TFLinkSv4>(nullptr, nullptr, TLinkSv4Args{kMerchant});
        screen->show();
        return screen;
    }

    TScreenRegistration screens;
    FakeService fake;
    // Members initialize in declaration order, so fake already exists when this initializer asks
    // for its BaseUrl. Resource 65053 points the session's requests at the fake. ServiceTel and
    // CctvInstallTel are the numbers the package notes and captions are checked for.
    test::ScopedSession session{{"[Resources]\n65053=" + fake.BaseUrl() +
                                 "\n[Settings]\nServiceTel=1588-7777\nCctvInstallTel=1588-8888\n"}};
    // Each ExpectMessage or ExpectAsk queues one expected dialog together with its answer. Done()
    // reports whether every queued dialog was met.
    test::ScriptedDialogs dialogs;
    // Records each page the payment flow posts. The tests count Pages to tell payments that went
    // through the site from coupon payments that did not.
    test::ScriptedPaymentSite site;
};

// Opening requests the 315 product list and lands on the intro page. The intro page shows the
// company name and the mobile number split into its fields.
TEST_F(LinkSv4Test, TabsCodesAndGrade) {
    auto screen = Open();
    EXPECT_EQ(fake.Last(kProductListService).ReqData(), R"({"TR_CODE":"315","SEL_PKGGBN":"O"})");
    EXPECT_EQ(screen->pgcMain->ActivePageIndex(), TFLinkSv4::pgIntro);
    EXPECT_EQ(Text(screen->lblCompNm), "길동상회");
    EXPECT_EQ(screen->edtPhoneNum3->text(), QStringLiteral("5678"));
    EXPECT_FALSE(screen->btnPosSetting->isHidden());
    ClickOn(screen->btnMenu[1]);
    EXPECT_EQ(screen->pgcMain->ActivePageIndex(), TFLinkSv4::pgPurchase);
    EXPECT_EQ(screen->pgcPaymentMain->ActivePageIndex(), TFLinkSv4::ppSelect);
    EXPECT_TRUE(screen->Selection->btnItem[0]->Downed());
    ClickOn(screen->btnMenu[2]);
    EXPECT_EQ(screen->pgcMain->ActivePageIndex(), TFLinkSv4::pgSettings);
    ClickOn(screen->btnMenu[3]);
    EXPECT_EQ(screen->pgcMain->ActivePageIndex(), TFLinkSv4::pgView);
    // The whole sequence is compared, so an extra, missing or reordered usage report from opening
    // and the three tab visits fails here.
    EXPECT_EQ(UsageCodes(fake),
              (std::vector<std::string>{"31502", "31504", "31503", "31518", "31517", "31522"}));

    // Each pair of sub-tabs shows the pressed one's caption white on its dark picture.
    const auto white = [](TvkImgButton* b) { return b->Captions()->GetEnableFont()->Color() == clWhite; };
    // Each tuple is (tab, button pressed, its sibling). Every pair is pressed in both orders,
    // which shows that the white caption follows the press rather than staying with whichever
    // button was first.
    for (const auto& [tab, pressed, other] : {std::tuple{1, screen->btnPaymentList, screen->btnCCTVPayment},
                                              std::tuple{1, screen->btnCCTVPayment, screen->btnPaymentList},
                                              std::tuple{2, screen->btnPosSetting, screen->btnEquipment},
                                              std::tuple{2, screen->btnEquipment, screen->btnPosSetting}}) {
        // The tab is clicked again on each pass so that the pair's page is active before its
        // sub-tab is pressed.
        ClickOn(screen->btnMenu[size_t(tab)]);
        ClickOn(pressed);
        EXPECT_TRUE(white(pressed)) << pressed->Name();
        EXPECT_FALSE(white(other)) << other->Name();
    }

    // Without a grade the per-POS page is not offered.
    gSession.CctvGbn = "";
    // A second screen opens while the first still lives. It reads the now-empty grade when it is
    // constructed, so btnPosSetting starts hidden.
    auto plain = Open();
    EXPECT_TRUE(plain->btnPosSetting->isHidden());
}

TEST_F(LinkSv4Test, WithoutProductsThePurchaseTabRefuses) {
    // A 500 for the product list leaves the screen with no products. The message is queued before
    // the click that raises it.
    fake.ReplyStatus(kProductListService, 500);
    auto screen = Open();
    dialogs.ExpectMessage("상품 목록이 없습니다.");
    ClickOn(screen->btnMenu[1]);
    // The purchase tab refuses, so the intro page stays active.
    EXPECT_EQ(screen->pgcMain->ActivePageIndex(), TFLinkSv4::pgIntro);
    EXPECT_TRUE(dialogs.Done());
}

// Beside every package's description: installation is charged apart, the premium package needs its
// POS program, and the customer centre's number to ask first; four whole lines, clear of the rest.
TEST_F(LinkSv4Test, EveryPackageSaysWhatItLeavesOutBeforeItIsBought) {
    // Opening the purchase tab selects the first package, which fills the notes memo checked
    // below.
    auto screen = Open();
    ClickOn(screen->btnMenu[1]);
    TCctvSelection& select = *screen->Selection;
    QPlainTextEdit* notes = select.memDesc;
    ASSERT_NE(notes, nullptr);
    EXPECT_EQ(notes->objectName(), QStringLiteral("memDesc"));
    // The notes must hold exactly four lines. The premium-package clause may wrap across the
    // second and third lines, so those two are joined before searching.
    const QStringList lines = notes->toPlainText().split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 4);
    EXPECT_TRUE(lines[0].contains(QStringLiteral("설치비는 별도"))) << lines[0].toStdString();
    EXPECT_TRUE((lines[1] + lines[2]).contains(QStringLiteral("고급형 패키지는 전용 POS 프로그램")));
    // The customer centre's number comes from ServiceTel in the fixture's session settings.
    EXPECT_TRUE(lines[3].contains(QStringLiteral("고객센터(1588-7777)"))) << lines[3].toStdString();

    const QFontMetrics metrics(notes->font());
    // For each of the three packages, the memo must be visible, lie inside its parent, and overlap
    // none of the listed widgets that are visible at the time.
    for (int button = 0; button < 3; ++button) {
        ClickOn(select.btnItem[size_t(button)]);
        SCOPED_TRACE(button);
        ASSERT_TRUE(notes->isVisible());
        const QRect at = notes->geometry();
        EXPECT_TRUE(notes->parentWidget()->rect().contains(at));
        for (QWidget* other :
             std::initializer_list<QWidget*>{select.imgSample, select.lblPackAmt, select.btnPackBuy,
                                             select.memDetail, select.lbl_state, select.memItems})
            EXPECT_FALSE(other->isVisible() && other->geometry().intersects(at))
                << other->objectName().toStdString();
        // Each line on one line of the memo, all four in its height.
        for (const QString& line : lines)
            EXPECT_LE(metrics.horizontalAdvance(line), notes->viewport()->width()) << line.toStdString();
        // Four line spacings must fit the viewport's height, so all four lines show without
        // scrolling.
        EXPECT_LE(4 * metrics.lineSpacing(), notes->viewport()->height());
    }
}

// The package's price, its buy button and the notes under them stand off the description frame's
// left line, as what the frame holds on its right stands off its right line.
TEST_F(LinkSv4Test, ThePackagesLeftColumnStandsOffItsFrame) {
    // The frame is grabbed as an image, and the gap is measured in pixels rather than from widget
    // geometry, so anything drawn inside the frame also counts.
    auto screen = Open();
    ClickOn(screen->btnMenu[1]);
    TCctvSelection& select = *screen->Selection;
    QWidget* frame = select.pgcPack;
    const QImage shot = frame->grab().toImage();
    // Across the rows `from`-`to` of the frame: the least white between its left line (the first
    // column drawn in) and whatever stands inside it.
    auto gap = [&shot](int from, int to) {
        // For each row: skip the blank pixels before the frame's line (grey 245 or lighter counts
        // as blank), skip the line itself, then count blank pixels up to the next drawn one.
        // Example: blank at 0–1, line at 2–3, blank at 4–11, text at 12 gives start=4, x=12, gap
        // 8. The least gap over the rows is returned. A row with nothing after the line counts as
        // width minus start.
        int least = shot.width();
        for (int y = from; y < to; ++y) {
            auto drawn = [&](int x) { return qGray(shot.pixel(x, y)) < 245; };
            int x = 0;
            while (x < shot.width() && !drawn(x))
                ++x;
            while (x < shot.width() && drawn(x))
                ++x;
            const int start = x;
            while (x < shot.width() && !drawn(x))
                ++x;
            least = std::min(least, x - start);
        }
        return least;
    };
    // Maps the widget's top-left corner into frame coordinates. QRect's bottom is inclusive, but
    // gap stops before it, so the last row is not measured.
    auto rows = [frame](QWidget* w) {
        const QRect at(w->mapTo(frame, QPoint(0, 0)), w->size());
        return std::pair{at.top(), at.bottom()};
    };
    // The price caption is found by object name. The const_cast is needed only to place it in the
    // QWidget* list next to the other two.
    const auto* caption = frame->findChild<QLabel*>(QStringLiteral("lblPackAmtCaption"));
    ASSERT_NE(caption, nullptr);
    for (QWidget* w :
         std::initializer_list<QWidget*>{const_cast<QLabel*>(caption), select.btnPackBuy, select.memDesc}) {
        const auto [top, bottom] = rows(w);
        // At least 7 blank pixels between the frame's left line and each widget, over that
        // widget's rows.
        EXPECT_GE(gap(top, bottom), 7) << w->objectName().toStdString();
    }
}

TEST_F(LinkSv4Test, APurchaseByPhoneThenOneByCoupon) {
    // Grade "02" keeps the per-POS button hidden until the premium package is confirmed near the
    // end of this test.
    gSession.CctvGbn = "02";
    auto screen = Open();
    ClickOn(screen->btnMenu[1]);
    // Item 2 is the premium package, as the payment page's item name confirms below.
    ClickOn(screen->Selection->btnItem[2]);
    // The shipped descriptions sell the premium package: its buy button is there to press.
    EXPECT_TRUE(screen->Selection->btnPackBuy->isVisible());
    EXPECT_FALSE(screen->Selection->lbl_state->isVisible());
    ClickOn(screen->Selection->btnPackBuy);
    ASSERT_EQ(screen->pgcPaymentMain->ActivePageIndex(), TFLinkSv4::ppPayment);
    EXPECT_EQ(Text(screen->lblPayItemNm), "고급형 패키지");

    // The checks in order; the fields stay as typed.
    screen->edtPhoneNum2->clear();
    // Two messages are queued in order. The first click fails on the emptied phone field, and the
    // second click, after the field is typed, fails on the missing payment means. So the phone is
    // checked before the means.
    dialogs.ExpectMessage("휴대폰번호를 입력하여 주십시오.").ExpectMessage("결제수단을 선택하여 주십시오.");
    ClickOn(screen->btnPayment);
    screen->edtPhoneNum2->setText(QStringLiteral("1234"));
    ClickOn(screen->btnPayment);
    // Once a means is chosen, the third click goes through to the payment site. This means reports
    // PAY_TYPE "9" and is shown as the phone on the result page.
    ClickOn(screen->btnPayGbn1);
    ClickOn(screen->btnPayment);
    // Exactly one page is posted, to the fake service's TULK_CCTV_005.vt.
    ASSERT_EQ(site.Pages.size(), 1u);
    EXPECT_EQ(site.Pages[0].Url, fake.Url("TULK_CCTV_005.vt"));
    // The post body is a URL-encoded reqdata JSON built from the merchant record, the goods name
    // and the selected product code.
    EXPECT_EQ(site.Pages[0].PostData,
              TWebProtocol::URLEncode(
                  R"(reqdata={"OS_TYPE":"POS","PAGE_TYPE":"P","USER_ID":"shop01","PAY_TYPE":"9",)"
                  R"("GOODS_NAME":"CCTV 고급형 패키지","GOODS_CNT":"1","MALLUSERID":"shop01",)"
                  R"("BUYERNAME":"홍길동","BUYERTEL":"010-1234-5678","BUYEREMAIL":"a@b.kr",)"
                  R"("SELPRODCODE":"C0003"})"));
    // When the scripted site finishes, the payment page moves on to its result sub-page.
    ASSERT_EQ(screen->pgcPaymentMain->ActivePageIndex(), TFLinkSv4::ppResult);
    EXPECT_EQ(Text(screen->lblResultValue[0]), "CCTV 고급형 패키지");
    // The price shows with thousands separators and the won sign.
    EXPECT_EQ(Text(screen->lblResultValue[1]), "1,089,000원");
    EXPECT_EQ(Text(screen->lblResultValue[2]), "휴대폰");
    EXPECT_EQ(UsageCodes(fake).back(), "31512");

    // By coupon: the coupon manager's choice is paid with SERVICE_GBN "2".
    fake.Reply(kCouponListService, Fixture("TULK_CUPN_002.json"));
    // The coupon payment answers success with a null object. The coupon list reply is scripted
    // just above.
    fake.Reply(kCouponPayService, test::SuccessReply(test::Json(nullptr)));
    ClickOn(screen->btnMenu[1]);
    ClickOn(screen->Selection->btnItem[2]);
    ClickOn(screen->Selection->btnPackBuy);
    ClickOn(screen->btnPayGbn3);
    // The handler must be registered before the click that opens the coupon manager. It uses the
    // first coupon of the scripted list.
    WhenShown<TfCouponManager>([](TfCouponManager& m) { ClickOn(m.btnCouponUse[0]); });
    ClickOn(screen->btnPayment);
    // Still one page: a coupon payment goes to the coupon service and never to the payment site.
    EXPECT_EQ(site.Pages.size(), 1u);
    // The coupon number and PIN come from the coupon fixture. SERVICE_GBN "2" marks the payment as
    // made by coupon.
    EXPECT_EQ(
        fake.Last(kCouponPayService).ReqData(),
        R"({"USER_ID":"shop01","COUPON_NO":"TK2026-0001-7731","COUPON_PIN_NO":"4821-0937",)"
        R"("PHONE_NO":"010-1234-5678","SERVICE_GBN":"2","BUYERNAME":"홍길동","BUYERTEL":"010-1234-5678",)"
        R"("BUYEREMAIL":"a@b.kr"})");
    ASSERT_EQ(screen->pgcPaymentMain->ActivePageIndex(), TFLinkSv4::ppResult);
    EXPECT_EQ(Text(screen->lblResultDesc[1]), "쿠폰번호");
    // The coupon paid for its own product, not the package the page showed.
    EXPECT_EQ(Text(screen->lblResultValue[0]), "LMS 1,000건 이용권");
    EXPECT_EQ(Text(screen->lblResultValue[2]), "4821-0937");
    // A card payment after it shows the amount and means rows again.
    ClickOn(screen->btnMenu[1]);
    ClickOn(screen->Selection->btnItem[2]);
    ClickOn(screen->Selection->btnPackBuy);
    ClickOn(screen->btnPayGbn2);
    ClickOn(screen->btnPayment);
    ASSERT_EQ(site.Pages.size(), 2u);
    EXPECT_EQ(Text(screen->lblResultDesc[1]), "결제 금액");
    EXPECT_EQ(Text(screen->lblResultDesc[2]), "결제 수단");
    EXPECT_EQ(Text(screen->lblResultValue[2]), "신용카드");
    // Confirming the premium package raises the grade at once.
    EXPECT_TRUE(screen->btnPosSetting->isHidden());
    // Confirming a premium purchase sets the session grade to "03" at once and returns to the
    // intro page. The settings tab then offers the per-POS button without reopening the screen.
    ClickOn(screen->btnPayConfirm);
    EXPECT_EQ(gSession.CctvGbn, "03");
    EXPECT_EQ(screen->pgcMain->ActivePageIndex(), TFLinkSv4::pgIntro);
    ClickOn(screen->btnMenu[2]);
    EXPECT_TRUE(screen->btnPosSetting->isVisible());

    // The options product takes no coupon, before any dialog opens.
    ClickOn(screen->btnMenu[1]);
    ClickOn(screen->Selection->btnItem[3]);
    dialogs.ExpectMessage("옵션상품은 쿠폰으로 결제할 수 없습니다.");
    // The coupon button is refused with a message before the coupon manager opens. Done() confirms
    // that no other dialog was raised.
    ClickOn(screen->btnCouponMgr);
    EXPECT_TRUE(dialogs.Done());

    // Paid by card (still chosen), it orders only the options counted and shows what was paid.
    TCctvSelection& options = *screen->Selection;
    // Raising row 1 once and row 3 twice orders OPT02 ×1 and OPT04 ×2. Rows left at zero are left
    // out of PROD_LIST.
    options.CountAt(1, TCctvSelection::colUp);
    options.CountAt(3, TCctvSelection::colUp);
    options.CountAt(3, TCctvSelection::colUp);
    ClickOn(options.btnOptlPayment);
    // The card means chosen for the previous payment is still pressed; the choice carries over
    // between purchases.
    ASSERT_TRUE(screen->btnPayGbn2->Downed());
    ClickOn(screen->btnPayment);
    ASSERT_EQ(site.Pages.size(), 3u);
    // PAY_TYPE "1" is the card means. The PROD_LIST entries keep their space after the comma,
    // because the body is compared byte for byte.
    EXPECT_EQ(site.Pages[2].PostData,
              TWebProtocol::URLEncode(
                  R"(reqdata={"OS_TYPE":"POS","PAGE_TYPE":"P","USER_ID":"shop01","PAY_TYPE":"1",)"
                  R"("GOODS_NAME":"CCTV 옵션 상품","GOODS_CNT":"1","MALLUSERID":"shop01",)"
                  R"("BUYERNAME":"홍길동","BUYERTEL":"010-1234-5678","BUYEREMAIL":"a@b.kr",)"
                  R"("SELPRODCODE":"C0004","PROD_LIST":[{"PROD_CODE":"OPT02", "PROD_CNT":"1"},)"
                  R"({"PROD_CODE":"OPT04", "PROD_CNT":"2"}]})"));
    // Options are priced without VAT, and the result says so after the amount.
    EXPECT_EQ(Text(screen->lblResultValue[1]), "89,000원 (VAT 별도)");
}

TEST_F(LinkSv4Test, HistoryWithItsOptionDetail) {
    // The fixed clock makes the requested range deterministic: END_DATE is the clock's day and
    // START_DATE is two years earlier.
    test::TTestClock clock({2026, 12, 14, 10, 0, 0});
    auto screen = Open();
    ClickOn(screen->btnMenu[1]);
    ClickOn(screen->btnPaymentList);
    EXPECT_EQ(screen->pgcPaymentMain->ActivePageIndex(), TFLinkSv4::ppHistory);
    // The history is asked for five at a time, from page 0, with TRADE_GBN "0".
    EXPECT_EQ(fake.Last(kCctvHistoryService).ReqData(),
              R"({"USER_ID":"shop01","TRADE_GBN":"0","START_DATE":"20241214","END_DATE":"20261214",)"
              R"("SZ":"5","CURRPAGE":"0"})");
    QTableWidget* grid = screen->sgSearchItem1;
    // The history fixture holds seven purchases.
    ASSERT_EQ(grid->rowCount(), 7);
    EXPECT_EQ(CellText(grid, 0, 1), "2026.12.10");
    // Row 2's date shows a two-digit year, while row 0's shows four. Both are pinned exactly as
    // the screen writes them.
    EXPECT_EQ(CellText(grid, 2, 1), "26.10.15");
    EXPECT_EQ(CellText(grid, 0, 3), "102,000원");
    EXPECT_FALSE(screen->palNoData->isVisible());
    // A row without options opens nothing; one with options shows them.
    screen->sgSearchItem1SelectCell(1);
    std::vector<std::vector<std::string>> shown;
    // The handler copies name, quantity and amount from each row of the option detail, then closes
    // the dialog so the selection call returns.
    WhenShown<TCCTVOptionList>([&](TCCTVOptionList& list) {
        for (int r = 0; r < list.sgSearchItem->rowCount(); ++r)
            shown.push_back({CellText(list.sgSearchItem, r, 0), CellText(list.sgSearchItem, r, 1),
                             CellText(list.sgSearchItem, r, 2)});
        ClickOn(list.btnClose);
    });
    screen->sgSearchItem1SelectCell(0);
    EXPECT_EQ(shown, (std::vector<std::vector<std::string>>{{"추가 HD 카메라", "2 set", "90,000원"},
                                                            {"설치 케이블 10m", "1 set", "12,000원"}}));

    // An empty list, a list without OBJ and a refusal: no rows, the panel. "E000" says nothing.
    for (const std::string& reply :
         {test::SuccessReply(test::Json::array()), std::string(R"({"RESULT":"SUCCESS","OBJ":null})"),
          std::string(R"({"RESULT":"FAIL","ERRCODE":"E000","MSG":"내역이 없습니다."})")}) {
        // Each pass first restores the seven-row list. The emptying is then seen against a filled
        // grid, not carried over from the previous pass.
        fake.Reply(kCctvHistoryService,
                   test::SuccessReply(test::Json::parse(Fixture("TULK_CCTV_007.json"))["OBJ"]));
        screen->LoadPurchaseHistory(0);
        ASSERT_EQ(grid->rowCount(), 7);
        fake.Reply(kCctvHistoryService, reply);
        screen->LoadPurchaseHistory(0);
        // All three replies (empty array, null OBJ, and a refusal with E000) clear the grid and
        // show the no-data panel. E000's MSG raises no dialog.
        EXPECT_TRUE(screen->palNoData->isVisible()) << reply;
        EXPECT_EQ(grid->rowCount(), 0) << reply;
    }
    // A failed transfer says so and keeps what is shown.
    dialogs.ExpectMessage("통신에 실패하였습니다.");
    // The failed transfer raises the queued message. The panel and the empty grid left by the last
    // pass remain as they were.
    fake.ReplyStatus(kCctvHistoryService, 500);
    screen->LoadPurchaseHistory(0);
    EXPECT_TRUE(screen->palNoData->isVisible());
    EXPECT_TRUE(dialogs.Done());
}

TEST_F(LinkSv4Test, RecordersAddChangeDelete) {
    // Three assignments are stored before the screen opens. Deleting recorder 1 below leaves
    // exactly one of them.
    TCCTVConfig::Instance().AddSetting("1", "1", "1", "1");
    TCCTVConfig::Instance().AddSetting("2", "1", "2", "3");
    TCCTVConfig::Instance().AddSetting("3", "2", "1", "1");
    auto screen = Open();
    ClickOn(screen->btnMenu[2]);
    // Recorders are listed fifty at a time, from page 0.
    EXPECT_EQ(fake.Last(kRecorderListService).ReqData(), R"({"USER_ID":"shop01","SZ":"50","CURRPAGE":"0"})");
    QTableWidget* grid = screen->sgEquipment;
    ASSERT_EQ(grid->rowCount(), 3);
    EXPECT_EQ(CellText(grid, 1, 3), "192.168.0.50");
    // No password in any cell.
    for (int r = 0; r < grid->rowCount(); ++r)
        for (int c = 0; c < grid->columnCount(); ++c)
            EXPECT_EQ(CellText(grid, r, c).find("admin1234"), std::string::npos);
    // Before any row is chosen, the password field holds a preset value. Registration and the
    // later change both send this value, which is why their enciphered CCTV_PWD is the same.
    EXPECT_EQ(screen->edtEquipmentPassword->text(), QStringLiteral("60817"));

    // Register by serial number: the cipher text goes, the IP fields go empty.
    screen->edtEquipmentSerialNo->setText(QStringLiteral("VEC2004ST-0A1B2C"));
    dialogs.ExpectMessage("이미 등록된 시리얼번호입니다.");
    ClickOn(screen->btnRegisterEquipment);
    // The serial number is trimmed of its surrounding spaces before sending. In serial mode the
    // typed IP is sent empty, and both fields are cleared after success.
    screen->edtEquipmentSerialNo->setText(QStringLiteral(" SN-NEW "));
    screen->edtEquipmentIP->setText(QStringLiteral("1.2.3.4"));
    dialogs.ExpectMessage("등록되었습니다.");
    ClickOn(screen->btnRegisterEquipment);
    EXPECT_EQ(
        fake.Last(kRecorderRegisterService).ReqData(),
        R"({"USER_ID":"shop01","SERIAL_NO":"SN-NEW","CCTV_ID":"admin","CCTV_PWD":"XgVbgzmx2yMm11F8vG/hMg==",)"
        R"("CCTV_IP":"","CCTV_PORT":""})");
    EXPECT_TRUE(screen->edtEquipmentSerialNo->text().isEmpty());
    EXPECT_TRUE(screen->edtEquipmentIP->text().isEmpty());
    // What the merchant typed goes as it is, in the ANSI code page: "관리자" as its CP949 bytes.
    screen->edtEquipmentSerialNo->setText(QStringLiteral("일련-7"));
    screen->edtEquipmentID->setText(QStringLiteral("관리자"));
    dialogs.ExpectMessage("등록되었습니다.");
    ClickOn(screen->btnRegisterEquipment);
    const FakeService::Request typed = fake.Last(kRecorderRegisterService);
    EXPECT_NE(typed.body.find("%22CCTV_ID%22%3A%22%B0%FC%B8%AE%C0%DA%22"), std::string::npos) << typed.body;
    EXPECT_EQ(typed.AnsiJson()["SERIAL_NO"], "일련-7");
    // The ID is restored so that the later change request carries "admin" again.
    screen->edtEquipmentID->setText(QStringLiteral("admin"));

    // IP mode: an address and port already there is refused; another port goes.
    screen->popEquipmentGbnSelectValue(1);
    screen->edtEquipmentIP->setText(QStringLiteral("192.168.0.50"));
    screen->edtEquipmentPort->setText(QStringLiteral("8000"));
    dialogs.ExpectMessage("이미 등록된 아이피/포트 번호 입니다.");
    ClickOn(screen->btnRegisterEquipment);

    // Change: select a row, nothing changed, then a new password (enciphered) after "yes".
    dialogs.ExpectMessage("수정할 항목을 선택해 주십시오.");
    ClickOn(screen->btnModifyEquipment);
    // Selecting a row loads its values into the fields. For this row, column 7 reads "1", the IP
    // inputs show, and the password field holds the row's password.
    screen->sgEquipmentSelectCell(1);
    EXPECT_EQ(CellText(grid, 1, 7), "1");
    EXPECT_TRUE(screen->palIPInput->isVisible());
    EXPECT_EQ(screen->edtEquipmentPassword->text(), QStringLiteral("admin1234"));
    // With every field as loaded, the change is refused before any question is asked.
    dialogs.ExpectMessage("수정된 내역이 없습니다.");
    ClickOn(screen->btnModifyEquipment);
    screen->edtEquipmentPassword->setText(QStringLiteral("60817"));
    // Answering no sends nothing, which the modify count confirms.
    dialogs.ExpectAsk("수정하시겠습니까?", mrNo);
    ClickOn(screen->btnModifyEquipment);
    EXPECT_EQ(fake.Count(kRecorderModifyService), 0u);
    // After yes, the request names recorder 2 (row 1) with its address and port, and an empty
    // serial number.
    dialogs.ExpectAsk("수정하시겠습니까?", mrYes).ExpectMessage("수정되었습니다.");
    ClickOn(screen->btnModifyEquipment);
    EXPECT_EQ(fake.Last(kRecorderModifyService).ReqData(),
              R"({"USER_ID":"shop01","SERIAL_NO":"","CCTV_ID":"admin","CCTV_PWD":"XgVbgzmx2yMm11F8vG/hMg==",)"
              R"("CCTV_NO":"2","CCTV_IP":"192.168.0.50","CCTV_PORT":"8000"})");
    // A successful change clears the password field and drops the selection to -1.
    EXPECT_TRUE(screen->edtEquipmentPassword->text().isEmpty());
    EXPECT_EQ(screen->SelectedRecorder(), -1);

    // Delete recorder 1: Escape (no) first, then yes; its assignments go with it.
    screen->sgEquipmentSelectCell(0);
    // mrCancel, as Escape gives, is treated like no: no delete request is sent.
    dialogs.ExpectAsk("삭제하시겠습니까?", mrCancel);
    ClickOn(screen->btnDeleteEquipment);
    EXPECT_EQ(fake.Count(kRecorderDeleteService), 0u);
    dialogs.ExpectAsk("삭제하시겠습니까?", mrYes).ExpectMessage("삭제되었습니다.");
    ClickOn(screen->btnDeleteEquipment);
    EXPECT_EQ(fake.Last(kRecorderDeleteService).ReqData(), R"({"USER_ID":"shop01","CCTV_NO":"1"})");
    TCCTVConfig& cfg = TCCTVConfig::Instance();
    // Deleting recorder 1 also removes its assignments from the configuration in memory.
    ASSERT_EQ(cfg.GetSettingCount(), 1);
    EXPECT_EQ(cfg.GetSettingVec(0), "3");
    // A fresh TCCTVConfig reading the same file also sees one setting, so the removal was written
    // to disk as well.
    EXPECT_EQ(TCCTVConfig(cfg.FileName()).GetSettingCount(), 1);
    EXPECT_TRUE(dialogs.Done());
}

// The list's replies: a failed transfer or a refusal keeps the grid, an empty list shows the panel,
// and the selected row is drawn grey until a reload.
TEST_F(LinkSv4Test, RecorderListRepliesAndTheSelectedRow) {
    auto screen = Open();
    ClickOn(screen->btnMenu[2]);
    QTableWidget* grid = screen->sgEquipment;
    ASSERT_EQ(grid->rowCount(), 3);
    // The selection is drawn by the grid itself. It is checked in a grab, 2 pixels inside the
    // cells to stay clear of the grid lines.
    screen->sgEquipmentSelectCell(2);
    const QImage shot = grid->viewport()->grab().toImage();
    const QRect selected = grid->visualItemRect(grid->item(2, 0));
    const QRect other = grid->visualItemRect(grid->item(0, 0));
    EXPECT_EQ(shot.pixelColor(selected.left() + 2, selected.top() + 2), QColor(236, 236, 236));
    EXPECT_EQ(shot.pixelColor(other.left() + 2, other.top() + 2), QColor(Qt::white));

    // A failed transfer, then a refusal whose MSG becomes the message. Neither reply changes the
    // rows or the selected recorder.
    fake.ReplyStatus(kRecorderListService, 500);
    screen->LoadRecorders();
    fake.Reply(kRecorderListService, R"({"RESULT":"FAIL","ERRCODE":"E999","MSG":"점검 중입니다."})");
    dialogs.ExpectMessage("점검 중입니다.");
    screen->LoadRecorders();
    EXPECT_EQ(grid->rowCount(), 3);
    EXPECT_EQ(screen->SelectedRecorder(), 2);
    // A recorder without its password leaves the grid as it was.
    fake.Reply(kRecorderListService,
               test::SuccessReply(test::Json::parse(R"([{"ROWNUM":0,"CCTV_NO":"1","CCTV_ID":"a"}])")));
    // A row without CCTV_PWD raises an exception with this text, which CatchToMessageBox turns
    // into a message. The grid keeps its three rows, so the reply is read in full before the grid
    // is replaced.
    dialogs.ExpectMessage("TJSONObject[CCTV_PWD] not found.");
    CatchToMessageBox([&] { screen->LoadRecorders(); });
    EXPECT_EQ(grid->rowCount(), 3);
    // An empty list empties the grid and shows the no-recorders panel.
    fake.Reply(kRecorderListService, test::SuccessReply(test::Json::array()));
    screen->LoadRecorders();
    EXPECT_EQ(grid->rowCount(), 0);
    EXPECT_TRUE(screen->pnlNoneEquipments->isVisible());
    EXPECT_TRUE(dialogs.Done());
}

TEST_F(LinkSv4Test, PerPosGrid) {
    auto screen = Open();
    ClickOn(screen->btnMenu[2]);
    ClickOn(screen->btnPosSetting);
    // btnPosSetting switches the settings pages to page 1.
    EXPECT_EQ(screen->pgcSetting->ActivePageIndex(), 1);
    // The list has one entry more than there are recorders: four for the three in the fixture, and
    // three for two in the next test. The last entry here is recorder "3".
    ASSERT_EQ(screen->popVecNum->Items().Count(), 4);
    EXPECT_EQ(screen->popVecNum->Items().Strings(3), "3");
    // With no assignments stored, the panel covers the grid.
    EXPECT_TRUE(screen->pnlNoneCCTVSetting->isVisible());

    // Saving with no VEC chosen is refused first.
    dialogs.ExpectMessage("VEC 번호를 선택해 주십시오.");
    ClickOn(screen->btnSavePos);
    // The caption is set directly, which is how the screen reads the chosen VEC.
    screen->popVecNum->Captions()->SetCaption("3");
    screen->edtPosNumber->setText(QStringLiteral("1"));
    screen->edtChannelNumber->setText(QStringLiteral("2"));
    // A missing camera number is refused even when the POS and channel numbers are filled.
    dialogs.ExpectMessage("CAM 번호를 입력해 주십시오.");
    ClickOn(screen->btnSavePos);
    screen->edtCameraNumber->setText(QStringLiteral("4"));
    // The first complete save raises no message. Saving the same four values again is refused as a
    // duplicate.
    ClickOn(screen->btnSavePos);
    dialogs.ExpectMessage("이미 등록되어 있는 설정입니다.");
    ClickOn(screen->btnSavePos);
    screen->edtCameraNumber->setText(QStringLiteral("3"));
    // Changing only the camera number makes a distinct setting, so the grid gets its second row.
    ClickOn(screen->btnSavePos);
    QTableWidget* grid = screen->sgPosSettings;
    ASSERT_EQ(grid->rowCount(), 2);
    EXPECT_FALSE(screen->pnlNoneCCTVSetting->isVisible());
    EXPECT_EQ(CellText(grid, 1, 0), "2");
    EXPECT_EQ(CellText(grid, 1, 1), "3");
    EXPECT_EQ(CellText(grid, 1, 4), "3");

    // Remove both; the panel covers the grid again.
    dialogs.ExpectMessage("삭제할 항목을 선택해 주십시오.");
    // Removing with no row selected is refused with a message.
    ClickOn(screen->btnRemovePos);
    // Row 0 is selected on each pass because the remaining row moves up after a delete.
    for (int i = 0; i < 2; ++i) {
        screen->sgPosSettingsSelectCell(0);
        dialogs.ExpectAsk("삭제하시겠습니까?", mrYes).ExpectMessage("삭제되었습니다.");
        ClickOn(screen->btnRemovePos);
    }
    EXPECT_TRUE(screen->pnlNoneCCTVSetting->isVisible());
    // The last usage report is the one sent by removing a setting.
    EXPECT_EQ(UsageCodes(fake).back(), "31521");
    EXPECT_TRUE(dialogs.Done());
}

// A recorder number from the server that the settings file cannot hold as it stands (lines of its
// own, a bar that moves the fields) is refused with a message, and the file is not written.
TEST_F(LinkSv4Test, ARecorderNumberTheSettingsFileCannotHoldIsRefused) {
    // One recorder number carries CR LF and lines shaped like the settings file's own, and another
    // carries a bar. Both come back from the list.
    const std::string forged = "7\r\n[Common]\r\nScreenType=0\r\nSettings9999=1|1|1|1";
    fake.Reply(kRecorderListService,
               test::SuccessReply(test::Json::array(
                   {{{"ROWNUM", 0}, {"CCTV_NO", forged}, {"CCTV_ID", "admin"}, {"CCTV_PWD", ""}},
                    {{"ROWNUM", 1}, {"CCTV_NO", "8|9"}, {"CCTV_ID", "admin"}, {"CCTV_PWD", ""}}})));
    auto screen = Open();
    ClickOn(screen->btnMenu[2]);
    ClickOn(screen->btnPosSetting);
    // Both numbers reach the list, giving two recorders plus the first entry.
    ASSERT_EQ(screen->popVecNum->Items().Count(), 3);
    screen->edtPosNumber->setText(QStringLiteral("1"));
    screen->edtChannelNumber->setText(QStringLiteral("2"));
    screen->edtCameraNumber->setText(QStringLiteral("3"));
    // Items 1 and 2 are the two numbers. Saving either one is refused with the same message.
    for (int item : {1, 2}) {
        screen->popVecNum->Captions()->SetCaption(screen->popVecNum->Items().Strings(item));
        dialogs.ExpectMessage(
            "VEC 번호에 저장할 수 없는 문자(줄바꿈, |, 따옴표 등)가 있어 저장하지 않았습니다.");
        ClickOn(screen->btnSavePos);
    }
    // The settings file is never created and nothing is held in memory.
    EXPECT_FALSE(std::filesystem::exists(TCCTVConfig::DefaultFileName()));
    EXPECT_EQ(TCCTVConfig::Instance().GetSettingCount(), 0);
    EXPECT_TRUE(screen->pnlNoneCCTVSetting->isVisible());
    EXPECT_TRUE(dialogs.Done());
}

TEST_F(LinkSv4Test, SplitDialogSavesTheScreenType) {
    auto screen = Open();
    ClickOn(screen->btnMenu[2]);
    // The handler is registered before the click that opens the dialog.
    WhenShown<TfCCTVSetting>([](TfCCTVSetting& d) {
        // Without a split the dialog starts on 2 X 2.
        EXPECT_TRUE(d.btnCCTVGbn[3]->Downed());
        // Choice 2 is saved, and the stored screen type becomes 2.
        ClickOn(d.btnCCTVGbn[2]);
        ClickOn(d.btnSettingSave);
    });
    ClickOn(screen->btnSettingSave);
    EXPECT_EQ(TCCTVConfig::Instance().GetScreenType(), 2);
    EXPECT_EQ(UsageCodes(fake).back(), "31519");
    // Reopened, the dialog starts on the saved choice. Closing it without saving leaves the type
    // at 2.
    WhenShown<TfCCTVSetting>([](TfCCTVSetting& d) {
        EXPECT_TRUE(d.btnCCTVGbn[2]->Downed());
        ClickOn(d.btnClose);
    });
    ClickOn(screen->btnSettingSave);
    EXPECT_EQ(TCCTVConfig::Instance().GetScreenType(), 2);
}

// The recorder fields and the captions beside them as the merchant sees them: the longest
// password whole, every caption clear of the page's left edge.
TEST_F(LinkSv4Test, RecorderFieldsShowWholeAndCaptionsKeepOffTheEdge) {
    // The skin comes from the build's stage directory. The screen is destroyed before the skin is
    // released at the end.
    gSession.SkinModule = LoadSkinModule(std::string(KWO_BINARY_DIR) + "/stage/KWO/SKINS/MainRes.skn");
    auto screen = Open();
    ClickOn(screen->btnMenu[3]);
    test::GrabScreen(*screen, "cctv_view");
    ClickOn(screen->btnMenu[1]);
    test::GrabScreen(*screen, "cctv_purchase");
    ClickOn(screen->btnMenu[2]);
    test::GrabScreen(*screen, "cctv_settings");
    QLineEdit* password = screen->edtEquipmentPassword;
    // Nine and ten characters. end(false) moves the cursor to the end, and position 0 still lies
    // at x=9, so nothing has scrolled off the left.
    for (const QString& typed : {QStringLiteral("a1b2c3d4e"), QStringLiteral("a1b2c3d4e5")}) {
        password->setText(typed);
        password->end(false);
        // Scrolled to its end, the field still starts with the first character.
        EXPECT_EQ(password->cursorPositionAt(QPoint(9, password->height() / 2)), 0) << typed.size();
    }
    // The longest value of each box shows whole, typed to its end and after the box is left: no
    // part of it scrolled out of sight.
    screen->palIPInput->show();
    for (const auto& [box, value] : {std::pair{screen->edtEquipmentIP, QStringLiteral("192.168.100.254")},
                                     std::pair{screen->edtEquipmentPassword, QStringLiteral("a1b2c3d4e5")},
                                     std::pair{screen->edtEquipmentPort, QStringLiteral("65535")}}) {
        // Each box is typed into with focus and then left, so both the editing state and the
        // resting state are checked.
        box->setFocus();
        box->clear();
        QTest::keyClicks(box, value);
        screen->edtEquipmentID->setFocus();
        // No pixel may be scrolled away. The text's width plus a tenth must also fit within the
        // box less 16 pixels. For example, text 120 pixels wide needs 132 ≤ width−16, so the box
        // must be at least 148 pixels wide.
        EXPECT_EQ(test::ScrolledOutOfSight(box), 0) << box->objectName().toStdString();
        // And with room to spare for type a little wider than the tests' (hinted to whole pixels).
        EXPECT_LE(box->fontMetrics().horizontalAdvance(box->displayText()) * 11 / 10, box->width() - 16)
            << box->objectName().toStdString();
    }
    test::GrabScreen(*screen, "cctv_settings_ip");
    // Each caption starts at least 8 pixels from the page's left edge. Its first line must fit the
    // label's width, or four times that width when the label wraps.
    for (const char* name : {"lblEquipmentNo", "lblEquipmentID", "lblVecNum", "lblHistoryNote",
                             "lblHistoryInstallTel", "lblEquipmentNote1"}) {
        auto* label = screen->findChild<QLabel*>(QString::fromLatin1(name));
        ASSERT_NE(label, nullptr) << name;
        EXPECT_GE(label->x(), 8) << name;
        // And it fits the room it has.
        EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text().split('\n').front()),
                  label->wordWrap() ? label->width() * 4 : label->width())
            << name;
    }
    // The serial caption's text must end before the serial field begins.
    const auto* caption = screen->findChild<QLabel*>(QStringLiteral("lblEquipmentNo"));
    EXPECT_LE(caption->x() + caption->fontMetrics().horizontalAdvance(caption->text()),
              screen->edtEquipmentNo->x());
    // The screen goes first, then the skin.
    screen.reset();
    gSession.SkinModule.reset();
}

// The split dialog with the default skin: names large enough to read, and each tile showing the
// camera picture at its own size, not drawn out to the tile's shape.
TEST_F(LinkSv4Test, SplitDialogTilesKeepThePicturesShape) {
    gSession.SkinModule = LoadSkinModule(std::string(KWO_BINARY_DIR) + "/stage/KWO/SKINS/MainRes.skn");
    ASSERT_TRUE(gSession.SkinModule);
    TPicture picture;
    // The test compares against the skin's own camera picture.
    ASSERT_TRUE(LoadSkinPicture(SkinModuleHandle(gSession.SkinModule), "icon_cctv_bg", &picture));
    // Both sides are converted to RGB32 so that QImage equality compares pixels, not formats.
    const QImage camera = picture.Image().convertToFormat(QImage::Format_RGB32);
    {
        // The dialog is scoped so that it is destroyed before the skin is released below.
        TfCCTVSetting dialog(nullptr, nullptr);
        dialog.show();
        test::GrabScreen(dialog, "cctv_split");
        // std::abs is used because the font height may be stored as a negative number.
        for (TvkImgButton* radio : dialog.btnCCTVGbn)
            EXPECT_GE(std::abs(radio->Captions()->GetEnableFont()->Height()), 14);
        for (int split = 0; split < 4; ++split) {
            // Tags 1001–1004 select the four splits. Their pages hold 1, 2, 2 and 4 tiles in that
            // order.
            dialog.btnCCTVGbn1Click(1001 + split);
            QWidget* page = dialog.pgcMain->ActivePage();
            const QList<QFrame*> tiles = page->findChildren<QFrame*>(QRegularExpression("^palTile"));
            ASSERT_EQ(tiles.size(), split == 3 ? 4 : split == 0 ? 1 : 2) << split;
            for (QFrame* tile : tiles) {
                const QImage shot = tile->grab().toImage().convertToFormat(QImage::Format_RGB32);
                // The picture must be drawn at its own size, centred. For example, a 200×150 tile
                // with a 100×80 picture is compared at (50,35).
                const QPoint at((shot.width() - camera.width()) / 2, (shot.height() - camera.height()) / 2);
                EXPECT_EQ(shot.copy(QRect(at, camera.size())), camera) << split;
            }
        }
    }
    gSession.SkinModule.reset();
}

// The option detail's rows read as lines: each product name, 20 pixels into its cell, stands level
// with its quantity and amount.
TEST_F(LinkSv4Test, OptionNamesStandLevelWithTheirCountAndAmount) {
    TCCTVOptionList list(nullptr, nullptr);
    // Two options are set before show(), so the grid is filled when it appears.
    list.Options = TJSONArray(R"([{"PROD_NAME":"추가 HD 카메라","SALE_QTY":2,"SALE_AMT":45000},)"
                              R"({"PROD_NAME":"설치 케이블 10m","SALE_QTY":1,"SALE_AMT":12000}])");
    list.show();
    test::GrabScreen(list, "cctv_option_detail");
    QTableWidget* grid = list.sgSearchItem;
    ASSERT_EQ(grid->rowCount(), 2);
    const QImage shot = grid->viewport()->grab().toImage();
    for (int r = 0; r < 2; ++r) {
        const QRect nameCell = grid->visualItemRect(grid->item(r, 0));
        // Ink bounds are taken inside each cell shrunk by one pixel at the top and bottom, which
        // keeps the grid lines out.
        const QRect name = test::InkBounds(shot, nameCell.adjusted(0, 1, 0, -1));
        ASSERT_FALSE(name.isNull()) << r;
        // A name's ink starts 20 to 22 pixels into its cell.
        EXPECT_GE(name.left() - nameCell.left(), 20) << r;
        EXPECT_LE(name.left() - nameCell.left(), 22) << r;
        for (int c : {1, 2}) {
            const QRect other =
                test::InkBounds(shot, grid->visualItemRect(grid->item(r, c)).adjusted(0, 1, 0, -1));
            ASSERT_FALSE(other.isNull()) << r << "," << c;
            // The name's vertical centre must lie within 1 pixel of the quantity's and the
            // amount's centres in the same row.
            EXPECT_LE(std::abs(name.center().y() - other.center().y()), 1)
                << "row " << r << " column " << c << ": name " << name.top() << "-" << name.bottom() << ", "
                << other.top() << "-" << other.bottom();
        }
    }
}

// The split dialog's choices, with the default skin: each radio circle stands level with its name,
// with room between them.
TEST_F(LinkSv4Test, SplitChoicesStandLevelWithTheirNamesAndApart) {
    gSession.SkinModule = LoadSkinModule(std::string(KWO_BINARY_DIR) + "/stage/KWO/SKINS/MainRes.skn");
    ASSERT_TRUE(gSession.SkinModule);
    {
        TfCCTVSetting dialog(nullptr, nullptr);
        dialog.show();
        const QImage shot = dialog.grab().toImage();
        for (TvkImgButton* radio : dialog.btnCCTVGbn) {
            const QRect place = radio->geometry();
            TPicture* circle = radio->ButtonImg()->GetImgEnabled();
            ASSERT_FALSE(circle->Empty());
            // The circle picture's width splits each button into two parts: ink left of
            // circleRight is the circle, and ink to its right is the name.
            const int circleRight = place.left() + circle->Width() - 1;
            const QRect picture =
                test::InkBounds(shot, QRect(place.topLeft(), QPoint(circleRight, place.bottom())));
            const QRect name =
                test::InkBounds(shot, QRect(QPoint(circleRight + 1, place.top()), place.bottomRight()));
            ASSERT_FALSE(picture.isNull());
            ASSERT_FALSE(name.isNull());
            // The centres must lie within 1 pixel of each other, with at least 5 blank pixels
            // between the circle and the name.
            EXPECT_LE(std::abs(picture.center().y() - name.center().y()), 1)
                << radio->Captions()->GetCaption() << ": circle " << picture.top() << "-" << picture.bottom()
                << ", name " << name.top() << "-" << name.bottom();
            EXPECT_GE(name.left() - picture.right(), 5) << radio->Captions()->GetCaption();
        }
    }
    gSession.SkinModule.reset();
}

// Escape, with the keys where the merchant left them, answers as the dialog's close button.
template <class TDialog> bool EscapeCloses(TDialog& dialog, QWidget* focus) {
    if (focus)
        focus->setFocus();
    QTest::keyClick(dialog.focusWidget() ? dialog.focusWidget() : static_cast<QWidget*>(&dialog),
                    Qt::Key_Escape);
    const bool closed = dialog.ModalResult() == dialog.btnClose->ModalResult();
    if (!closed)
        ClickOn(dialog.btnClose);
    return closed;
}

TEST_F(LinkSv4Test, EveryDialogOfTheScreenClosesOnEscape) {
    auto screen = Open();
    {
        SCOPED_TRACE("option detail");
        ClickOn(screen->btnMenu[1]);
        ClickOn(screen->btnPaymentList);
        bool closed = false;
        // Escape is sent with focus on the option grid, where a table could take the key for
        // itself.
        WhenShown<TCCTVOptionList>(
            [&](TCCTVOptionList& d) { closed = EscapeCloses(d, static_cast<QWidget*>(d.sgSearchItem)); });
        screen->sgSearchItem1SelectCell(0);
        EXPECT_TRUE(closed);
    }
    {
        SCOPED_TRACE("split dialog");
        ClickOn(screen->btnMenu[2]);
        bool closed = false;
        WhenShown<TfCCTVSetting>([&](TfCCTVSetting& d) {
            // A split is chosen before Escape, and the check after closing confirms that the
            // choice was not saved.
            ClickOn(d.btnCCTVGbn[2]);
            closed = EscapeCloses(d, nullptr);
        });
        ClickOn(screen->btnSettingSave);
        EXPECT_TRUE(closed);
        EXPECT_NE(TCCTVConfig::Instance().GetScreenType(), 2) << "Escape saved the choice";
    }
    {
        SCOPED_TRACE("coupon manager, typing a coupon");
        // The coupon list reply is scripted so that the manager opens with coupons listed.
        fake.Reply(kCouponListService, Fixture("TULK_CUPN_002.json"));
        bool closed = false;
        WhenShown<TfCouponManager>([&](TfCouponManager& d) {
            // Focus stays in the coupon number field the merchant was typing in when Escape is
            // sent.
            ClickOn(d.btnCouponAdd);
            closed = EscapeCloses(d, static_cast<QWidget*>(d.edtCouponNo));
        });
        // Closed by Escape, the coupon manager yields no coupon.
        EXPECT_FALSE(PickCoupon(screen.get(), "shop01").has_value());
        EXPECT_TRUE(closed);
    }
}

TEST_F(LinkSv4Test, OpensByNameFromTheShippedMenu) {
    // The shipped menu must name this screen class as a plugin, and the class must be registered
    // under that name.
    std::ifstream menu(KWO_SOURCE_DIR "/shell/data/menuList.json");
    const std::string text((std::istreambuf_iterator<char>(menu)), {});
    EXPECT_NE(text.find("\"plugin\": \"TFLinkSv4\""), std::string::npos);
    EXPECT_TRUE(IsScreenClassRegistered("TFLinkSv4"));
    WhenShown<TFLinkSv4>([](TFLinkSv4& s) { ClickOn(s.btnClose); });
    // The handler closes the screen with its close button, and OpenScreenByName is expected to
    // return 2.
    EXPECT_EQ(OpenScreenByName(nullptr, "TFLinkSv4"), 2);
}

} // namespace
} // namespace kwo
