// Tab 4 of the messaging screen on the offscreen platform against a real HTTP server and a scripted
// payment site: the charge products, a charge paid through the payment page and its result page,
// the send history over two pages with a sent message shown, the payment history with a
// cancellation, an empty month of daily totals, and the day lists of the period pickers.
#include "messaging/lms/uLMSPreview.h"
#include "messaging/lms/uLMSService.h"
#include "tests/messaging/lms/LmsScreenTest.h"

#include "controls/PagePanel.h"
#include "controls/vkTabs.PageControl.h"
#include "library/IMessageDialogs.h"
#include "library/Lib.WebProtocol.h"
#include "messaging/lms/uLMSCharge.Model.h"
#include "tests/support/TestClock.h"
#include "tests/support/gui/Legibility.h"
#include "tests/support/gui/ScriptedPaymentSite.h"

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>

namespace kwo {
namespace {

using namespace test;

// Builds product i as the product service returns it: name, code "LMS"+i and a VAT-inclusive price
// of i times 11000. Product 3 therefore costs 33000, which the result page later shows as
// "33,000원".
Json Product(int i) {
    return {{"SEL_PKGNAM", "문자 " + std::to_string(i) + "만원"},
            {"SEL_PKG_CODE", "LMS" + std::to_string(i)},
            {"SEL_VAT_PRICE", std::to_string(i * 11000)}};
}

// Builds count send-history rows that differ by index. Odd rows go to an 02 landline and even rows
// to a mobile number; only row 1 is MMS. Each message ends with its index, so a preview can be
// matched to its row. ROWNUM starts at "0", which the grid shows as 1.
std::vector<Json> SentRows(int count) {
    std::vector<Json> rows;
    for (int i = 0; i < count; ++i)
        rows.push_back({{"RCV_PHN_ID", i % 2 ? "0212345678" : "01012345678"},
                        {"SND_PHN_ID", "0311234567"},
                        {"ROWNUM", std::to_string(i)},
                        {"WRT_DT", "20261201"},
                        {"WRT_TM", "093005"},
                        {"SND_DT", "20261201"},
                        {"SND_TM", "100000"},
                        {"MSG_GB", i == 1 ? "MMS" : "SMS"},
                        {"RSLT_NAME", "성공"},
                        {"SND_MSG", "안녕하세요\n행복마트입니다 " + std::to_string(i)}});
    return rows;
}

// One payment row. src and cancel pick its cancel state as PaymentCancelState maps them: N/Y gives
// "1" (cancellable), N/N gives "2" and Y/Y gives "3". oid is what a cancellation posts. Unlike the
// other fields, ROWNUM is a number, not a string.
Json Payment(int row, const char* src, const char* cancel, const char* oid) {
    return {{"TOTPAGE", "0"},          {"SRC_CANCEL_YN", src},   {"CANCEL_YN", cancel},
            {"ROWNUM", row},           {"AUTHDATE", "20261130"}, {"SALE_PROD_AMT", "10000"},
            {"SALE_PROD_VAT", "1000"}, {"AMT", "11000"},         {"PAYMETHOD_NM", "신용카드"},
            {"AUTHCODE", "A100"},      {"APPROVE_NM", "승인"},   {"OID", oid}};
}

// Gives an empty string for a cell that has no item, so a missing cell fails the comparison
// instead of dereferencing null.
std::string Cell(QTableWidget* grid, int row, int column) {
    const QTableWidgetItem* item = grid->item(row, column);
    return item ? item->text().toStdString() : std::string();
}

// Clicks the centre of the cell's visual rectangle on the viewport, so the grid's own mouse
// handling decides what the click does, as it would for a user.
void ClickGridCell(QTableWidget* grid, int row, int column) {
    const QRect cell = grid->visualRect(grid->model()->index(row, column));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
}

// Fixture for tab 4. It answers thirteen products and no groups, gives the shop's merchant data an
// owner, mobile number and e-mail, and fixes the clock so the pickers' default periods are known.
class ChargeTabTest : public LmsScreenTest {
protected:
    // Thirteen products are one more than the tab has buttons, so a test can show that the extra
    // product gets none.
    void SetUp() override {
        LmsScreenTest::SetUp();
        std::vector<Json> products;
        for (int i = 1; i <= 13; ++i)
            products.push_back(Product(i));
        fake.Reply("TULK_COMM_008.jt", SuccessReply(Json(products)));
        fake.Reply("TULK_LMSS_005.jt", GroupsReply({}, "0"));
        // The shop's merchant data, with an owner, a mobile number and an e-mail for the charge.
        TJSONObject merchant(kShopMerchantData);
        // The charge page splits ID_MOBILE into its prefix picker and two edits. The payment later
        // posts owner, mobile and e-mail as BUYERNAME, BUYERTEL and BUYEREMAIL.
        merchant.Put("ID_OWNER", "김행복")
            .Put("ID_MOBILE", "010-9876-5432")
            .Put("ID_EMAIL", "owner@example.com");
        form.MerchantData = merchant;
        form.show();
        // Clearing after show means Bodies and UsageCodes see only the requests a test's own steps
        // make, not those of the form's startup.
        fake.ClearRequests();
    }

    // Opens tab 4 as the menu does: the button is marked down first, then the shared menu handler
    // is called with btnMenu4 as its sender.
    void OpenChargeTab() {
        form.btnMenu4->SetDowned(true);
        form.btnMenu1Click(form.btnMenu4);
    }

    // Members are built in declaration order, so the fixed clock exists before the form is
    // constructed.
    TTestClock clock{{2026, 12, 14, 10, 0, 0}};
    TfLMSService form{nullptr, nullptr};
};

// Main page index 3 is tab 4. Showing it sends TrCode 31426 and usage code 31427. All thirteen
// products are kept, but only twelve buttons exist and all are visible.
TEST_F(ChargeTabTest, ShowingFillsTheChargePageAndOnlyTwelveProductsGetButtons) {
    OpenChargeTab();
    EXPECT_EQ(form.pgcMain->ActivePageIndex(), 3);
    EXPECT_EQ(form.pgcSubItem->ActivePageIndex(), 0);
    EXPECT_EQ(gSession.TrCode, "31426");
    EXPECT_EQ(UsageCodes(fake), (std::vector<std::string>{"31427"}));
    ASSERT_TRUE(form.ChargeProducts);
    EXPECT_EQ(form.ChargeProducts->size(), 13u);
    for (TvkImgButton* b : form.btnPayItem)
        EXPECT_TRUE(b->isVisible());
    // Index 11 is the last button and shows product 12, so product 13 has no button.
    EXPECT_EQ(form.btnPayItem[11]->Captions()->GetCaption(), "문자 12만원");
    EXPECT_EQ(form.lblCompNm->text(), QStringLiteral("행복마트"));
    // "010-9876-5432" is split at its dashes into the picker's "010" and the edits' "9876" and
    // "5432".
    EXPECT_EQ(form.popPhoneNum1->Captions()->GetCaption(), "010");
    EXPECT_EQ(form.edtPhoneNum2->text(), QStringLiteral("9876"));
    EXPECT_EQ(form.edtPhoneNum3->text(), QStringLiteral("5432"));
    EXPECT_EQ(form.edtUserEmail->text(), QStringLiteral("owner@example.com"));
    // The pickers: a month back to today, this month for the totals.
    EXPECT_EQ(form.SendPeriod->From.Text(), "20261114");
    EXPECT_EQ(form.PaymentPeriod->To.Text(), "20261214");
    EXPECT_EQ(form.btnStYear3->Captions()->GetCaption() + form.btnStMonth3->Captions()->GetCaption(),
              "202612");
    // The year picker offers three years. Row 2 of the period year picker is the year two before
    // the clock's.
    EXPECT_EQ(form.btnStYear3->Items().Count(), 3);
    // Every picker of the tab reads in the type of the period pickers, the totals' year and month
    // included.
    const QFont period = form.SendPeriod->From.Year->Captions()->GetEnableFont()->ToQFont();
    // Each picker must match the period year picker in both font and height, so none stands out on
    // the page.
    for (TvkPopupGrid* picker : {form.btnStYear3, form.btnStMonth3, form.PaymentPeriod->To.Day,
                                 form.popSendType, form.popSendResult, form.popPayGbn, form.popPhoneNum1}) {
        SCOPED_TRACE(picker->Name());
        EXPECT_EQ(picker->Captions()->GetEnableFont()->ToQFont(), period);
        EXPECT_EQ(picker->height(), form.SendPeriod->From.Year->height());
    }
}

// The two dashes between the mobile number's parts stand level with its digits.
TEST_F(ChargeTabTest, TheNumbersDashesStandLevelWithItsDigits) {
    OpenChargeTab();
    // The edit's parent is the page, so the page's grab shares coordinates with each child's
    // geometry(), which is relative to that parent.
    QWidget* page = form.edtPhoneNum2->parentWidget();
    Grab(form, "charge_page");
    const QImage shot = page->grab().toImage();
    // The middle of what is drawn dark inside `area` of the page.
    auto inkMiddle = [&shot](const QRect& area) {
        int top = shot.height(), bottom = -1;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (qGray(shot.pixel(x, y)) < 160) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        return (top + bottom) / 2.0;
    };
    // The 2-pixel inset keeps the edit's frame out of the ink, leaving only the digits.
    const double digits = inkMiddle(form.edtPhoneNum2->geometry().adjusted(2, 2, -2, -2));
    int dashes = 0;
    // Only dash labels that overlap the edit's vertical span are counted, which excludes any other
    // "-" on the page. Exactly two must lie within one pixel of the digits' middle.
    for (QLabel* label : page->findChildren<QLabel*>())
        if (label->text() == QStringLiteral("-") && label->y() < form.edtPhoneNum2->geometry().bottom() &&
            label->geometry().bottom() > form.edtPhoneNum2->y()) {
            ++dashes;
            EXPECT_NEAR(inkMiddle(label->geometry()), digits, 1.0) << label->x();
        }
    EXPECT_EQ(dashes, 2);
}

// Expected messages are queued before the actions that show them. A failed product reply shows its
// message, leaves ChargeProducts null and hides the buttons. Opening the tab then shows a second
// message and leaves the main page at index 0.
TEST_F(ChargeTabTest, WithoutProductsTheTabStaysClosed) {
    fake.Reply("TULK_COMM_008.jt", FailureReply("E01", "상품 조회 실패"));
    dialogs.ExpectMessage("상품 조회 실패");
    form.LoadChargeItems();
    EXPECT_EQ(Bodies(fake, "TULK_COMM_008.jt"), (std::vector<std::string>{R"({"TR_CODE":"314"})"}));
    EXPECT_FALSE(form.ChargeProducts);
    EXPECT_FALSE(form.btnPayItem[0]->isVisible());
    dialogs.ExpectMessage("상품 목록이 없습니다.");
    OpenChargeTab();
    EXPECT_EQ(form.pgcMain->ActivePageIndex(), 0);
    EXPECT_TRUE(dialogs.Done());
}

// The payment checks run in order: product, then payment means, then e-mail. Each failure shows
// its own message and opens no page. A chosen product's caption turns white. btnPayGbn1 posts
// PAY_TYPE "9", which PayMeansText shows as 휴대폰.
TEST_F(ChargeTabTest, AChargePaidByPhoneShowsTheResultPage) {
    OpenChargeTab();
    ScriptedPaymentSite site;
    // The checks run in order before any page opens.
    dialogs.ExpectMessage("상품을 선택하여 주십시오.");
    ClickOn(form.btnPayment);
    ClickOn(form.btnPayItem[2]);
    EXPECT_EQ(form.btnPayItem[2]->Captions()->GetEnableFont()->Color(), clWhite);
    dialogs.ExpectMessage("결제수단을 선택하여 주십시오.");
    ClickOn(form.btnPayment);
    ClickOn(form.btnPayGbn1);
    form.edtUserEmail->setText(QStringLiteral("owner@"));
    dialogs.ExpectMessage("이메일을 형식이 맞지 않거나 입력값이 없습니다.");
    ClickOn(form.btnPayment);
    EXPECT_TRUE(site.Pages.empty());

    form.edtUserEmail->setText(QStringLiteral("owner@example.com"));
    // Cleared so the usage codes afterwards are only the payment's 31428.
    fake.ClearRequests();
    ClickOn(form.btnPayment);
    ASSERT_EQ(site.Pages.size(), 1u);
    EXPECT_EQ(site.Pages[0].Url, fake.Url("TULK_LMSS_012.vt"));
    // The post is reqdata with the JSON URL-encoded. GOODS_NAME and SELPRODCODE come from product
    // 3, the third button.
    EXPECT_EQ(site.Pages[0].PostData,
              TWebProtocol::URLEncode(
                  R"(reqdata={"OS_TYPE":"POS","USER_ID":"shop01","PAY_TYPE":"9","GOODS_NAME":"문자 3만원",)"
                  R"("GOODS_CNT":"1","MALLUSERID":"shop01","BUYERNAME":"김행복","BUYERTEL":"010-9876-5432",)"
                  R"("BUYEREMAIL":"owner@example.com","SELPRODCODE":"LMS3"})"));
    // Sub page 4 is the result page. Its amount is 3 × 11000 with thousands separators.
    EXPECT_EQ(form.pgcSubItem->ActivePageIndex(), 4);
    EXPECT_EQ(form.lblPayAmt->text(), QStringLiteral("33,000원"));
    EXPECT_EQ(form.lblPayType->text(), QStringLiteral("휴대폰"));
    EXPECT_EQ(UsageCodes(fake), (std::vector<std::string>{"31428"}));
    Grab(form, "charge_result");

    // Not paid: the page stays as it was, the code is still sent.
    OpenChargeTab();
    ClickOn(form.btnPayItem[0]);
    ClickOn(form.btnPayGbn2);
    // With this answer the charge counts as not paid, so the sub page stays at 0.
    site.Answer = "pgreturn://1002";
    ClickOn(form.btnPayment);
    EXPECT_EQ(form.pgcSubItem->ActivePageIndex(), 0);
    // btnPayGbn2 posts PAY_TYPE "1", matched in its URL-encoded form.
    EXPECT_NE(site.Pages.back().PostData.find("PAY_TYPE%22%3A%221%22"), std::string::npos);
    EXPECT_TRUE(dialogs.Done());
}

TEST_F(ChargeTabTest, SendHistoryPagesAndShowsASentMessage) {
    // Seven rows at five per page give a first page of five, a second of two, and a pager total of
    // 2.
    fake.ReplyWith(kSentMessagesService, PagedResponder(SentRows(7), 5));
    OpenChargeTab();
    ClickOn(form.btnSubMenu2);
    EXPECT_EQ(form.pgcSubItem->ActivePageIndex(), 1);
    EXPECT_EQ(Bodies(fake, kSentMessagesService),
              (std::vector<std::string>{
                  R"({"USER_ID":"shop01","MSG_GB":"ALL","RESULT_TYPE":"1",)"
                  R"("START_DATE":"20261114","END_DATE":"20261214","SZ":"5","CURRPAGE":"0"})"}));
    ASSERT_EQ(form.sgSearchItem1->rowCount(), 5);
    // Column 5 is the receiver: a mobile number on even rows and the 02 landline on odd ones.
    // Column 6 is the sender's 031 number, formatted 3-3-4.
    EXPECT_EQ(Cell(form.sgSearchItem1, 0, 5), "010-1234-5678");
    EXPECT_EQ(Cell(form.sgSearchItem1, 1, 5), "02-1234-5678");
    EXPECT_EQ(Cell(form.sgSearchItem1, 0, 6), "031-123-4567");
    EXPECT_FALSE(form.palNoData->isVisible());
    EXPECT_TRUE(form.SendHistoryPager->isVisible());
    EXPECT_EQ(form.SendHistoryPager->TotalPage(), 2);
    Grab(form, "charge_send_history");

    // An MMS row shows nothing; an SMS row shows its text with CR LF line ends, view only.
    int previews = 0;
    // Only a click on the send-type cell of an SMS row opens the preview. The MMS row and another
    // column of row 0 open nothing, which the count of 0 proves before the SMS click brings it to
    // 1.
    auto preview = WhenShown<TfLMSPreview>([&](TfLMSPreview& p) {
        ++previews;
        // The body is the row's message with LF turned into CR LF. The phone is the merchant's
        // mobile. View-only mode hides the modify button and the attachment.
        EXPECT_EQ(p.Body, "안녕하세요\r\n행복마트입니다 0");
        EXPECT_EQ(p.Subject, "");
        EXPECT_EQ(p.Tail, "");
        EXPECT_EQ(p.PhoneNo, "010-9876-5432");
        EXPECT_EQ(p.ViewOnly, 1);
        EXPECT_FALSE(p.btnMsgMod->isVisible());
        EXPECT_FALSE(p.imgAttach->isVisible());
        ClickOn(p.btnViewClose);
    });
    ClickGridCell(form.sgSearchItem1, 1, kSendTypeColumn);
    ClickGridCell(form.sgSearchItem1, 0, 6);
    EXPECT_EQ(previews, 0);
    ClickGridCell(form.sgSearchItem1, 0, kSendTypeColumn);
    EXPECT_EQ(previews, 1);

    // The second page, with the chosen type and result.
    PickRow(form.popSendType, 2);
    PickRow(form.popSendResult, 2);
    fake.ClearRequests();
    ClickOn(form.SendHistoryPager->PageButton(1));
    ASSERT_EQ(Bodies(fake, kSentMessagesService).size(), 1u);
    EXPECT_EQ(fake.Requests(kSentMessagesService)[0].Json()["MSG_GB"], "LMS");
    EXPECT_EQ(fake.Requests(kSentMessagesService)[0].Json()["RESULT_TYPE"], "3");
    EXPECT_EQ(fake.Requests(kSentMessagesService)[0].Json()["CURRPAGE"], "1");
    EXPECT_EQ(form.sgSearchItem1->rowCount(), 2);
    // Second page row 1 is data row 6, whose ROWNUM "6" is shown as 7.
    EXPECT_EQ(Cell(form.sgSearchItem1, 1, 0), "7");
}

// A start day after the end day shows the message, sends no history request and empties the grid,
// yet usage code 31430 is still sent.
TEST_F(ChargeTabTest, AReversedPeriodSendsNothingAndLeavesTheGridBlank) {
    fake.ReplyWith(kSentMessagesService, PagedResponder(SentRows(3), 5));
    OpenChargeTab();
    ClickOn(form.btnSubMenu2);
    ASSERT_EQ(form.sgSearchItem1->rowCount(), 3);
    form.SendPeriod->From.SetDate({2026, 12, 20});
    fake.ClearRequests();
    dialogs.ExpectMessage("조회시작일이 조회종료일보다 큼니다.");
    ClickOn(form.btnSearch);
    EXPECT_TRUE(Bodies(fake, kSentMessagesService).empty());
    EXPECT_EQ(form.sgSearchItem1->rowCount(), 0);
    EXPECT_EQ(UsageCodes(fake), (std::vector<std::string>{"31430"}));
}

// Row 2 lacks SND_MSG, so reading it raises. The exception's own text is the message shown. None
// of the three rows reach the grid, because rows are read before any is shown, and the pager stays
// hidden.
TEST_F(ChargeTabTest, ARowWithoutAKeyShowsTheReadersMessageAndNoRows) {
    std::vector<Json> rows = SentRows(3);
    rows[2].erase("SND_MSG");
    fake.Reply(kSentMessagesService, PagedReply(rows, 0));
    OpenChargeTab();
    dialogs.ExpectMessage("TJSONObject[SND_MSG] not found.");
    ClickOn(form.btnSubMenu2);
    EXPECT_TRUE(dialogs.Done());
    EXPECT_EQ(form.sgSearchItem1->rowCount(), 0);
    EXPECT_FALSE(form.SendHistoryPager->isVisible());
}

// The cancel column's "취소", "취소완료" and "취소불가" are the skin's pictures: each caption reads
// as the kit's other captions do, not shrunk into its picture nor faint on the grey.
TEST_F(ChargeTabTest, TheCancelStatesReadAsWellAsTheOtherCaptions) {
    // The cancel pictures come from the skin, so without a skin module there is nothing to
    // measure.
    ASSERT_TRUE(gSession.SkinModule);
    Json obj = {
        {"TRADE_LIST",
         {Payment(0, "N", "Y", "OID-1"), Payment(1, "N", "N", "OID-2"), Payment(2, "Y", "Y", "OID-3")}}};
    fake.Reply(kChargePaymentsService, SuccessReply(obj));
    OpenChargeTab();
    ClickOn(form.btnSubMenu3);
    ASSERT_EQ(form.sgSearchItem2->rowCount(), 3);
    Grab(form, "charge_cancel_states");
    const QImage shot =
        form.sgSearchItem2->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    for (int row = 0; row < 3; ++row) {
        const QRect cell =
            form.sgSearchItem2->visualRect(form.sgSearchItem2->model()->index(row, kCancelColumn));
        // The picture: what is not the cell's white.
        QRect picture;
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            for (int x = cell.left(); x <= cell.right(); ++x)
                if (shot.pixel(x, y) != qRgb(255, 255, 255))
                    picture |= QRect(x, y, 1, 1);
        ASSERT_FALSE(picture.isEmpty()) << row;
        // Inside its frame: the fill and the caption.
        const QImage face = shot.copy(picture.adjusted(3, 3, -3, -3));
        EXPECT_GE(TextContrast(face), 4.5) << row;
        EXPECT_GE(InkHeight(face), 10) << row;
        EXPECT_TRUE(cell.contains(picture)) << row;
    }
}

// Rows in states "2" and "3", and other columns, open nothing. Row 0, in state "1", asks first. No
// leaves things as they were. Yes posts its OID to pay_cancel.vt and then reads the list again.
TEST_F(ChargeTabTest, APaymentIsCancelledOnlyFromACancellableRow) {
    Json obj = {
        {"TOT_PROD_VAT", "2000"},
        {"TOT_PROD_AMT", "20000"},
        {"TOT_AMT", "22000"},
        {"TRADE_LIST",
         {Payment(0, "N", "Y", "OID-1"), Payment(1, "N", "N", "OID-2"), Payment(2, "Y", "Y", "OID-3")}}};
    fake.Reply(kChargePaymentsService, SuccessReply(obj));
    OpenChargeTab();
    ClickOn(form.btnSubMenu3);
    EXPECT_EQ(Bodies(fake, kChargePaymentsService),
              (std::vector<std::string>{R"({"USER_ID":"shop01","TRADE_GBN":"","START_DATE":"20261114",)"
                                        R"("END_DATE":"20261214","SZ":"5","CURRPAGE":"0"})"}));
    ASSERT_EQ(form.sgSearchItem2->rowCount(), 3);
    EXPECT_EQ(form.lblTranAmt->text(), QStringLiteral("20,000"));
    EXPECT_EQ(form.lblTaxAmt->text(), QStringLiteral("2,000"));
    EXPECT_EQ(form.lblTotalAmt->text(), QStringLiteral("22,000"));
    EXPECT_EQ(Cell(form.sgSearchItem2, 0, 4), "11,000원");
    EXPECT_EQ(Cell(form.sgSearchItem2, 2, kCancelStateColumn), "3");
    Grab(form, "charge_payments");

    ScriptedPaymentSite site;
    ClickGridCell(form.sgSearchItem2, 1, kCancelColumn); // may not be cancelled
    ClickGridCell(form.sgSearchItem2, 2, kCancelColumn); // the cancellation itself
    ClickGridCell(form.sgSearchItem2, 0, 3);             // another column
    EXPECT_TRUE(site.Pages.empty());

    dialogs.ExpectAsk("취소 하시겠습니까?", mrNo);
    ClickGridCell(form.sgSearchItem2, 0, kCancelColumn);
    EXPECT_TRUE(site.Pages.empty());

    // Picker row 1 sets TRADE_GBN "0", which the reload carries with CURRPAGE "0".
    PickRow(form.popPayGbn, 1);
    fake.ClearRequests();
    dialogs.ExpectAsk("취소 하시겠습니까?", mrYes);
    ClickGridCell(form.sgSearchItem2, 0, kCancelColumn);
    ASSERT_EQ(site.Pages.size(), 1u);
    EXPECT_EQ(site.Pages[0].Url, fake.Url("pay_cancel.vt"));
    EXPECT_EQ(site.Pages[0].PostData,
              TWebProtocol::URLEncode(
                  R"(reqdata={"OS_TYPE":"POS","USER_ID":"shop01","OID":"OID-1","CANCEL_TYPE":"LMS"})"));
    // Paid: the list is read again from its first page.
    ASSERT_EQ(fake.Requests(kChargePaymentsService).size(), 1u);
    EXPECT_EQ(fake.Requests(kChargePaymentsService)[0].Json()["TRADE_GBN"], "0");
    EXPECT_EQ(fake.Requests(kChargePaymentsService)[0].Json()["CURRPAGE"], "0");
    // The cancellation and reload send no usage code.
    EXPECT_TRUE(UsageCodes(fake).empty());
    EXPECT_TRUE(dialogs.Done());

    // No trade list: the empty panel over the payment grid.
    fake.Reply(kChargePaymentsService, SuccessReply(Json{{"TOT_AMT", "0"}, {"TRADE_LIST", Json::array()}}));
    ClickOn(form.btnSearch2);
    EXPECT_EQ(form.sgSearchItem2->rowCount(), 0);
    EXPECT_TRUE(form.palNoData->isVisible());
    EXPECT_EQ(form.palNoData->y(), 209);
    EXPECT_FALSE(form.PaymentHistoryPager->isVisible());
}

TEST_F(ChargeTabTest, AnEmptyMonthOfDailyTotals) {
    // An empty array is a successful but empty month. The request carries the clock's year and
    // month as SND_YM.
    fake.Reply(kDailyTotalsService, SuccessReply(Json::array()));
    OpenChargeTab();
    ClickOn(form.btnSubMenu4);
    EXPECT_EQ(
        Bodies(fake, kDailyTotalsService),
        (std::vector<std::string>{R"({"USER_ID":"shop01","SND_YM":"202612","SZ":"5","CURRPAGE":"0"})"}));
    EXPECT_TRUE(form.palNoData->isVisible());
    EXPECT_EQ(form.palNoData->y(), 200);
    EXPECT_FALSE(form.DailyTotalsPager->isVisible());
    Grab(form, "charge_daily_empty");

    // A month with rows; an E000 message is not shown, a refusal empties the list.
    fake.Reply(kDailyTotalsService, PagedReply({{{"SND_DT", "20261203"},
                                                 {"ROWNUM", "0"},
                                                 {"ACT_AMT", "5500"},
                                                 {"SMS_SUCC_CNT", "10"},
                                                 {"LMS_SUCC_CNT", "1"},
                                                 {"MMS_SUCC_CNT", "0"},
                                                 {"SMS_FAIL_CNT", "0"},
                                                 {"LMS_FAIL_CNT", "0"},
                                                 {"MMS_FAIL_CNT", "1"}}},
                                               0));
    // Month picker rows start at January, so row 10 is November and gives SND_YM "202611".
    PickRow(form.btnStMonth3, 10);
    ClickOn(form.btnSearch3);
    EXPECT_EQ(fake.Requests(kDailyTotalsService).back().Json()["SND_YM"], "202611");
    ASSERT_EQ(form.sgTotalTrans1->rowCount(), 1);
    // The row's eight-digit SND_DT is shown with dots, and ACT_AMT gets separators and 원.
    EXPECT_EQ(Cell(form.sgTotalTrans1, 0, 1), "2026.12.03");
    EXPECT_EQ(Cell(form.sgTotalTrans1, 0, 2), "5,500원");
    EXPECT_FALSE(form.palNoData->isVisible());
    // An E000 refusal shows no dialog, since none is queued and Done passes. It empties the grid
    // and shows the panel.
    fake.Reply(kDailyTotalsService, FailureReply("E000", "조회된 데이터가 없습니다."));
    ClickOn(form.btnSearch3);
    EXPECT_EQ(form.sgTotalTrans1->rowCount(), 0);
    EXPECT_TRUE(form.palNoData->isVisible());
    EXPECT_TRUE(dialogs.Done());
}

// The day list follows the month and year. Picker row 1 is February, which has 28 days in the
// clock's year, so day 30 is lowered to 28. Row 2 of the year refills the list to 29 days but
// keeps the day at 28.
TEST_F(ChargeTabTest, DayListsFollowTheMonthAndYear) {
    // The start day 30, then February: the day lowered to the month's last day.
    form.SendPeriod->From.SetDate({2026, 11, 30});
    PickRow(form.SendPeriod->From.Month, 1);
    EXPECT_EQ(form.SendPeriod->From.Day->Items().Count(), 28);
    EXPECT_EQ(form.SendPeriod->From.Day->Captions()->GetCaption(), "28");
    // A year change refills the list too: 2024 had a 29th of February.
    PickRow(form.SendPeriod->From.Year, 2);
    EXPECT_EQ(form.SendPeriod->From.Date(), (TYmd{2024, 2, 28}));
    EXPECT_EQ(form.SendPeriod->From.Day->Items().Count(), 29);

    // FillDayList on any picker: items to the last day, a caption past it lowered.
    TvkPopupGrid* day = form.PaymentPeriod->To.Day;
    day->Captions()->SetCaption("31");
    form.FillDayList(2023, 4, day);
    EXPECT_EQ(day->Items().Count(), 30);
    EXPECT_EQ(day->Items().Strings(0), "01");
    EXPECT_EQ(day->Captions()->GetCaption(), "30");
    form.FillDayList(2024, 2, day);
    EXPECT_EQ(day->Captions()->GetCaption(), "29");
    day->Captions()->SetCaption("05");
    form.FillDayList(2023, 2, day);
    EXPECT_EQ(day->Captions()->GetCaption(), "05");
}

} // namespace
} // namespace kwo
