// Tab 4 of the messaging screen: charging the message balance through the payment site, and the
// three histories (messages sent, charge payments with their cancellation, the totals of each day
// of a month). Requests and rows come from uLMSCharge.Model; this unit only shows them.
#include "messaging/lms/uLMSService.h"

#include "messaging/lms/LMSScreenIds.h"

#include "messaging/lms/LMSParts.h"
#include "messaging/lms/uLMSCharge.Model.h"
#include "messaging/payment/uPaymentBody.h"
#include "messaging/payment/uPaymentWeb.h"
#include "messaging/shop/uPaymentMenu.h"
#include "messaging/shop/uProductList.h"

#include "controls/PagePanel.h"
#include "controls/ResourceLib.h"
#include "controls/vkFormBuilders.h"
#include "controls/vkImgButton.h"
#include "controls/vkPopupGrid.h"
#include "controls/vkTabs.PageControl.h"
#include "library/IMessageDialogs.h"
#include "library/Lib.Clock.h"
#include "library/Lib.DateRange.h"
#include "library/Lib.StringUtils.h"
#include "library/Session.Service.h"
#include "library/Session.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QTableWidget>

#include <cstdio>

namespace kwo {

namespace {

// Separate group numbers put the sub-menu buttons, the two payment-means radios and the product
// buttons in three distinct button groups.
constexpr int kSubMenuGroup = 4;
constexpr int kPayMeansGroup = 5;
constexpr int kPayItemGroup = 6;
// The page bars sit this far down their page and show ten page numbers.
constexpr int kPagerTop = 400;
// MakePager passes this to SetPageCount, so each history's page bar offers ten page numbers.
constexpr int kPagerButtons = 10;
// The history grids start below the sub-tab buttons; the "no data" panel covers the first row.
constexpr int kSubItemTop = 54;
// These tops are relative to the tab sheets. palNoData sits on the tab itself, so its top is
// kSubItemTop plus a grid top: 54 + 110 = 164 for the send grid.
constexpr int kSendGridTop = 110, kPaymentGridTop = 155, kTotalsGridTop = 146;
// MakeHistoryGrid sizes each grid as this row height times kHistoryPageSize, so one page of rows
// fills the grid exactly.
constexpr int kHistoryRowHeight = 45;
// Every heading and grid uses this left and width: 24 + 912 = 936, inside the 960-wide page
// control.
constexpr int kGridLeft = 24, kGridWidth = 912;

// The order matches the order in which BuildChargePage creates the five tab sheets, so these
// values index both its pages array and SetActivePageIndex.
enum TSubPage { spCharge = 0, spSendHistory, spPayments, spDailyTotals, spResult };

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

std::string Str(const QLineEdit* edit) {
    return edit->text().toStdString();
}

// ShowCaption keeps the caption equal to the chosen item, so the service requests read each choice
// through this.
std::string CaptionOf(TvkPopupGrid* picker) {
    return picker->Captions()->GetCaption();
}

// The item whose text equals the caption is selected. Without a match the index stays -1 while the
// caption still shows the text. The loop does not stop at a match, so with duplicate items the
// last one wins.
void ShowCaption(TvkPopupGrid* picker, const std::string& caption) {
    picker->Captions()->SetCaption(caption);
    picker->SetItemIndex(-1);
    for (int i = 0; i < picker->Items().Count(); ++i)
        if (picker->Items().Strings(i) == caption)
            picker->SetItemIndex(i);
    picker->update();
}

// "%.2d" pads to at least two digits: 3 gives "03", 12 gives "12". The result is the caption form
// used for months and for a clamped day.
std::string TwoDigits(int value) {
    char text[16];
    std::snprintf(text, sizeof text, "%.2d", value);
    return text;
}

// A drop-down picker whose choice becomes its caption.
TvkPopupGrid* MakeChoicePicker(TComponent* owner, QWidget* parent, const std::string& name,
                               const QRect& place, const std::vector<std::string>& items) {
    // Built as the period pickers beside it are, so every picker of the tab reads alike.
    TvkPopupGrid* picker = MakeDropDown(owner, parent, name, place, items.front());
    // The first item is also the starting caption, and index 0 is selected to match it.
    for (const std::string& item : items)
        picker->Items().Add(item);
    picker->SetItemIndex(0);
    // Each selection is copied into the caption, which is what CaptionOf later reads back.
    picker->OnSelectValue = [picker](TObject*, int, const std::string& value) { ShowCaption(picker, value); };
    return picker;
}

TvkImgButton* MakeSearchButton(TComponent* owner, QWidget* parent, const std::string& name, int left,
                               int top) {
    // At 27 pixels, the button is as tall as the pickers beside it in each search bar.
    TvkImgButton* button = MakeFixedPictureButton(owner, parent, name, QRect(left, top, 85, 27), "bt_s_n_85",
                                                  "조회", -13, TColor(0x333333));
    return button;
}

// The bar starts hidden. It is handed to a TPagedList in BuildChargePage's wire step.
TPagePanel* MakePager(TComponent* owner, QWidget* page, const char* name) {
    auto* pager = new TPagePanel(owner, page);
    pager->SetName(name);
    pager->SetPageCount(kPagerButtons);
    pager->SetTop(kPagerTop);
    pager->hide();
    return pager;
}

// "기간", the start pickers, "~" and the end pickers of a history's search bar; the pickers are
// named btnStYear<n> .. btnEnDay<n>.
std::unique_ptr<TDateRangePickers> MakePeriod(TComponent* owner, QWidget* page, const std::string& n) {
    // The year picker is wider than the month and day pickers, with a 4-pixel gap between them.
    TDatePickerStyle style;
    style.YearWidth = 76;
    style.MonthWidth = 56;
    style.DayWidth = 56;
    style.Gap = 4;
    // The start pickers are placed at x 358, right of "기간" (ending at 356). The end pickers are
    // placed at x 582, right of "~" (ending at 580).
    MakeLmsLabel(page, {}, QRect(320, 10, 36, 27), QStringLiteral("기간"), 14);
    MakeLmsLabel(page, {}, QRect(560, 10, 20, 27), QStringLiteral("~"), 14)->setAlignment(Qt::AlignCenter);
    return std::make_unique<TDateRangePickers>(
        owner, page, std::array<std::string, 3>{"btnStYear" + n, "btnStMonth" + n, "btnStDay" + n},
        std::array<std::string, 3>{"btnEnYear" + n, "btnEnMonth" + n, "btnEnDay" + n}, QPoint(358, 10),
        QPoint(582, 10), style);
}

// Every column is centred, and white is used as the selected background. Columns given width 0 are
// hidden, so a row can carry values the handlers read back without showing them.
TListGrid MakeHistoryGrid(QWidget* page, const QString& name, int top, const std::vector<int>& widths) {
    TCellStyle style;
    style.SelectedBackground = Qt::white;
    style.Alignments.assign(widths.size(), Qt::AlignCenter);
    TListGrid grid =
        MakeListGrid(page, name, QRect(kGridLeft, top, kGridWidth, kHistoryRowHeight * kHistoryPageSize),
                     widths, kHistoryRowHeight, style);
    for (int c = 0; c < int(widths.size()); ++c)
        grid->setColumnHidden(c, widths[size_t(c)] == 0);
    return grid;
}

// Shorthand for the 14-point labels that make up most captions of the tab.
QLabel* Caption(QWidget* page, const QString& name, const QRect& place, const QString& text,
                bool bold = false) {
    return MakeLmsLabel(page, name, place, text, 14, bold);
}

} // namespace

// ---- building --------------------------------------------------------------------------------

void TfLMSService::BuildChargePage() {
    // The widgets are built once: four sub-menu buttons, a page control with five tab-less sheets,
    // and three paged lists that tie service calls to their grids, page bars and the shared
    // no-data panel.
    QWidget* tab = tabCharge;
    // Each entry holds the member that receives the button, its name, its tag and its caption.
    // btnSubMenu1Click switches on tags 2001 to 2004.
    const std::tuple<TvkImgButton**, const char*, int, const char*> subMenus[] = {
        {&btnSubMenu1, "btnSubMenu1", 2001, "요금 충전"},
        {&btnSubMenu2, "btnSubMenu2", 2002, "전송 내역"},
        {&btnSubMenu3, "btnSubMenu3", 2003, "결제 내역"},
        {&btnSubMenu4, "btnSubMenu4", 2004, "일별 집계"},
    };
    // The buttons are 120 wide with a 126 step, so their lefts are 24, 150, 276 and 402.
    int left = 24;
    for (const auto& [field, name, tag, caption] : subMenus) {
        TvkImgButton* button = MakeFixedPictureButton(this, tab, name, QRect(left, 10, 120, 35), "bt_m_n_120",
                                                      caption, -14, clBlack);
        button->ButtonImg()->SetImgDownedCode("BT_M_P_120");
        button->SetGroupIndex(kSubMenuGroup);
        button->SetTag(tag);
        // All four buttons share one handler, which tells them apart by the sender's tag.
        button->OnClick = [this, button](TObject*) { btnSubMenu1Click(button); };
        *field = button;
        left += 126;
    }
    // The charge button starts pressed, matching the charge sheet made active at the end of this
    // method.
    btnSubMenu1->SetDowned(true);

    pgcSubItem = new TvkPageControl(this, tab);
    pgcSubItem->SetName("pgcSubItem");
    // The sheets fill the space below the sub-menu row: 576 - 54 = 522 pixels high.
    pgcSubItem->SetBounds(0, kSubItemTop, 960, 576 - kSubItemTop);
    FrameByPage(pgcSubItem);
    // Index i here equals the TSubPage value of the sheet, which is why pageNames follows the enum
    // order.
    std::array<TvkTabSheet*, 5> pages{};
    const char* pageNames[] = {"tsCharge", "tsSendHistory", "tsPayments", "tsDailyTotals", "tsPayResult"};
    for (size_t i = 0; i < pages.size(); ++i) {
        pages[i] = new TvkTabSheet(this, pgcSubItem);
        pages[i]->SetName(pageNames[i]);
        pages[i]->BGColor()->SetColor(clWhite);
    }
    // The tab headers are hidden, so the sheets change only through SetActivePageIndex from the
    // sub-menu buttons and the payment flow.
    pgcSubItem->HideAllTabs();

    // -- charge page --
    QWidget* charge = pages[spCharge];
    const int captionLeft = 60, valueLeft = 190;
    Caption(charge, QStringLiteral("lblCompNmCaption"), QRect(captionLeft, 20, 120, 30),
            QStringLiteral("사 업 자 명"));
    lblCompNm = Caption(charge, QStringLiteral("lblCompNm"), QRect(valueLeft, 20, 500, 30), {}, true);
    Caption(charge, QStringLiteral("lblPhoneCaption"), QRect(captionLeft, 60, 120, 30),
            QStringLiteral("휴대폰번호"));
    // The prefix picker's caption becomes the first part of BuyerTelText in btnPaymentClick.
    popPhoneNum1 = MakeChoicePicker(this, charge, "popPhoneNum1", QRect(valueLeft, 62, 80, 27),
                                    {"010", "011", "016", "017", "018", "019"});
    // Level with the digits, in the boxes' row.
    MakeFieldDash(charge, QRect(valueLeft + 80, 62, 20, 27));
    // Each box takes four characters, as do both digit groups of the mobile number.
    edtPhoneNum2 =
        MakeLineEdit(charge, QStringLiteral("edtPhoneNum2"), QRect(valueLeft + 100, 62, 80, 27), 4);
    MakeFieldDash(charge, QRect(valueLeft + 180, 62, 20, 27));
    edtPhoneNum3 =
        MakeLineEdit(charge, QStringLiteral("edtPhoneNum3"), QRect(valueLeft + 200, 62, 80, 27), 4);
    SetPhoneKeyFilter(edtPhoneNum2);
    SetPhoneKeyFilter(edtPhoneNum3);
    JoinTelephoneBoxes({edtPhoneNum2, edtPhoneNum3}, popPhoneNum1);
    Caption(charge, QStringLiteral("lblEmailCaption"), QRect(captionLeft, 100, 120, 30),
            QStringLiteral("이   메   일"));
    edtUserEmail = MakeLineEdit(charge, QStringLiteral("edtUserEmail"), QRect(valueLeft, 102, 300, 27), 50);
    // An e-mail address is typed as it is, never composed.
    edtUserEmail->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    Caption(charge, QStringLiteral("lblPayGbnCaption"), QRect(captionLeft, 140, 120, 30),
            QStringLiteral("결 제 수 단"));
    btnPayGbn1 =
        MakeRadioButton(this, charge, "btnPayGbn1", QRect(valueLeft, 146, 100, 18), "휴대폰", kPayMeansGroup);
    btnPayGbn2 = MakeRadioButton(this, charge, "btnPayGbn2", QRect(valueLeft + 110, 146, 100, 18), "신용카드",
                                 kPayMeansGroup);
    Caption(charge, QStringLiteral("lblPayItemCaption"), QRect(captionLeft, 180, 120, 30),
            QStringLiteral("상         품"));
    // The buttons are laid four to a row, 176 apart across and 42 down. For example, i = 5 lands
    // in column 1, row 1, at left valueLeft + 176 and top 224. All start hidden; LoadChargeItems
    // shows one per product.
    for (int i = 0; i < int(btnPayItem.size()); ++i) {
        TvkImgButton* b = MakeFixedPictureButton(
            this, charge, "btnPayItem" + std::to_string(i + 1),
            QRect(valueLeft + (i % 4) * 176, 182 + (i / 4) * 42, 168, 36), "bt_m_n_120", "", -13, clBlack);
        b->ButtonImg()->SetImgDownedCode("BT_M_P_120");
        b->SetGroupIndex(kPayItemGroup);
        // btnPaymentClick subtracts 2001 from this tag to get the product's index in
        // ChargeProducts.
        b->SetTag(2001 + i);
        b->hide();
        // All product buttons share one handler, passed the clicked button.
        b->OnClick = [this, b](TObject*) { btnPayItem1Click(b); };
        btnPayItem[size_t(i)] = b;
    }
    const char* notes[] = {"[결제취소 안내]",
                           "1. 휴대폰 결제 취소는 결제 완료한 월의 말일까지 취소 가능합니다.",
                           "2. 신용카드 결제 취소는 결제 완료일로부터 7일 이내 취소 가능합니다",
                           "3. 충전금액과 취소금액이 동일한 경우만 취소가 가능합니다."};
    // Only the heading line (i == 0) is bold. The lines sit 24 pixels apart starting at y 320.
    for (int i = 0; i < 4; ++i)
        MakeLmsLabel(charge, QStringLiteral("lblCancelNote%1").arg(i),
                     QRect(captionLeft, 320 + i * 24, 800, 22), QString::fromUtf8(notes[i]), 13, i == 0);
    btnPayment = MakeFixedPictureButton(this, charge, "btnPayment", QRect(420, 430, 120, 35), "BT_M_P_120",
                                        "충전하기", -14, clWhite);
    // Clicking starts the checks and the payment site flow in btnPaymentClick.
    btnPayment->OnClick = [this](TObject*) { btnPaymentClick(); };

    // -- result page --
    QWidget* result = pages[spResult];
    // This sheet is reached only from btnPaymentClick, after ShowPayment returns 1.
    MakeColorLabel(result, QStringLiteral("lblResultTitle"), QRect(0, 30, 960, 30), 20, true, kLmsText,
                   QStringLiteral("결제완료"))
        ->setAlignment(Qt::AlignCenter);
    // "결제가 완료 되었습니다." in three labels, the middle word in blue.
    MakeColorLabel(result, QStringLiteral("lblDesc1"), QRect(330, 80, 100, 30), 18, false, kLmsText,
                   QStringLiteral("결제가"))
        ->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    MakeColorLabel(result, QStringLiteral("lblDesc2"), QRect(434, 80, 52, 30), 18, true,
                   QColor(0x1e, 0x6b, 0xd6), QStringLiteral("완료"))
        ->setAlignment(Qt::AlignCenter);
    MakeColorLabel(result, QStringLiteral("lblDesc3"), QRect(490, 80, 140, 30), 18, false, kLmsText,
                   QStringLiteral("되었습니다."));
    // The contact number comes from the kSettingServiceTel setting, read once while building.
    MakeLmsLabel(result, QStringLiteral("lblServiceTel"), QRect(0, 120, 960, 24),
                 Q("관련 문의 : " + SettingValue(kSettingServiceTel)))
        ->setAlignment(Qt::AlignCenter);
    Caption(result, QStringLiteral("lblPayAmtCaption"), QRect(330, 170, 120, 30),
            QStringLiteral("결제 금액"));
    // btnPaymentClick fills this and lblPayType just before it switches to the result sheet.
    lblPayAmt = Caption(result, QStringLiteral("lblPayAmt"), QRect(460, 170, 200, 30), {}, true);
    Caption(result, QStringLiteral("lblPayTypeCaption"), QRect(330, 210, 120, 30),
            QStringLiteral("결제 수단"));
    lblPayType = Caption(result, QStringLiteral("lblPayType"), QRect(460, 210, 200, 30), {}, true);
    btnPayConfirm = MakeFixedPictureButton(this, result, "btnPayConfirm", QRect(420, 280, 120, 35),
                                           "BT_M_P_120", "확인", -14, clWhite);
    btnPayConfirm->OnClick = [this](TObject*) { btnPayConfirmClick(); };

    // -- send history --
    QWidget* sends = pages[spSendHistory];
    Caption(sends, {}, QRect(24, 10, 36, 27), QStringLiteral("유형"));
    // Each caption is mapped to its request code by SendTypeCode and SendResultCode at the time of
    // every load.
    popSendType =
        MakeChoicePicker(this, sends, "popSendType", QRect(62, 10, 86, 27), {"전체", "SMS", "LMS", "MMS"});
    Caption(sends, {}, QRect(160, 10, 64, 27), QStringLiteral("전송결과"));
    popSendResult =
        MakeChoicePicker(this, sends, "popSendResult", QRect(226, 10, 80, 27), {"전체", "성공", "실패"});
    // The suffix "1" names this range's pickers btnStYear1 to btnEnDay1. The payment history's
    // range uses "2".
    SendPeriod = MakePeriod(this, sends, "1");
    btnSearch = MakeSearchButton(this, sends, "btnSearch", 800, 10);
    btnSearch->OnClick = [this](TObject*) { btnSearchClick(); };
    MakeGridHeading(sends, QStringLiteral("pnlSendHeading"), QRect(kGridLeft, 60, kGridWidth, 50),
                    {{QStringLiteral("NO"), 50},
                     {QStringLiteral("등록일"), 100},
                     {QStringLiteral("등록시간"), 90},
                     {QStringLiteral("전송일"), 100},
                     {QStringLiteral("전송시간"), 90},
                     {QStringLiteral("수신번호"), 130},
                     {QStringLiteral("송신번호"), 130},
                     {QStringLiteral("유형"), 110},
                     {QStringLiteral("전송결과"), 112}});
    // The shown widths add up to 912, the grid width. The last column, with width 0, stays hidden.
    TListGrid sendGrid = MakeHistoryGrid(sends, QStringLiteral("sgSearchItem1"), kSendGridTop,
                                         {50, 100, 90, 100, 90, 130, 130, 110, 112, 0});
    sgSearchItem1 = sendGrid;
    // The painter returns false to let the grid draw a cell itself and true once it has drawn it.
    // Only non-empty, non-MMS types get the view picture, and only after ShowChargePage has loaded
    // it.
    sendGrid.Painter->CustomCell = [this](QPainter& painter, const QRect& cell, const QModelIndex& index) {
        if (index.column() != kSendTypeColumn)
            return false;
        const QString type = index.data().toString();
        if (type == QLatin1String("MMS") || type.isEmpty() || FViewPicture.Empty())
            return false;
        // The type starts 20 pixels left of where the view picture would stand centred, the picture
        // stands 20 pixels right of it.
        const QImage picture = FViewPicture.DrawImage();
        // Worked example for a 110-wide cell and a 30-wide picture: pictureLeft is left + 40, the
        // text starts at left + 20, and the picture is drawn at left + 60.
        const int pictureLeft = cell.left() + (cell.width() - picture.width()) / 2;
        const int pictureTop = cell.top() + (cell.height() - picture.height()) / 2;
        painter.setPen(Qt::black);
        painter.drawText(QRect(pictureLeft - 20, cell.top() + 2, cell.right() - pictureLeft, cell.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, type);
        painter.drawImage(QPoint(pictureLeft + 20, pictureTop), picture);
        return true;
    };
    // The row and column come from the clicked cell. The handler runs inside CatchToMessageBox.
    QObject::connect(sgSearchItem1, &QTableWidget::cellClicked, this, [this](int row, int column) {
        CatchToMessageBox([&] { sgSearchItem1MouseDown(row, column); });
    });
    SendHistoryPager = MakePager(this, sends, "test1");

    // -- payment history --
    QWidget* payments = pages[spPayments];
    Caption(payments, {}, QRect(24, 10, 36, 27), QStringLiteral("구분"));
    // TradeKindCode turns this caption into the trade kind of the payment request.
    popPayGbn = MakeChoicePicker(this, payments, "popPayGbn", QRect(62, 10, 86, 27),
                                 {"전체", "승인", "취소", "실패"});
    PaymentPeriod = MakePeriod(this, payments, "2");
    btnSearch2 = MakeSearchButton(this, payments, "btnSearch2", 800, 10);
    btnSearch2->OnClick = [this](TObject*) { btnSearch2Click(); };
    Caption(payments, {}, QRect(24, 56, 150, 30), QStringLiteral("조회기간 결제금액"), true);
    // Each entry holds the member, its object name, its caption and its left edge. The value label
    // sits 100 pixels right of the caption, right-aligned, and "원" follows at left + 202.
    const std::tuple<QLabel**, const char*, const char*, int> totals[] = {
        {&lblTranAmt, "lblTranAmt", "거래금액", 190},
        {&lblTaxAmt, "lblTaxAmt", "부가세", 440},
        {&lblTotalAmt, "lblTotalAmt", "결제금액 합계", 690},
    };
    for (const auto& [field, name, caption, at] : totals) {
        Caption(payments, {}, QRect(at, 56, 100, 30), QString::fromUtf8(caption));
        *field = MakeColorLabel(payments, QString::fromLatin1(name), QRect(at + 100, 56, 100, 30), 14, true,
                                QColor(0x1e, 0x6b, 0xd6), QStringLiteral("0"));
        (*field)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        Caption(payments, {}, QRect(at + 202, 56, 20, 30), QStringLiteral("원"));
    }
    // These headings sit at 105 to 155, just above the grid at kPaymentGridTop.
    MakeGridHeading(payments, QStringLiteral("pnlPaymentHeading"), QRect(kGridLeft, 105, kGridWidth, 50),
                    {{QStringLiteral("NO"), 50},
                     {QStringLiteral("거래일"), 100},
                     {QStringLiteral("거래금액"), 110},
                     {QStringLiteral("부가세"), 90},
                     {QStringLiteral("결제금액"), 110},
                     {QStringLiteral("거래유형"), 100},
                     {QStringLiteral("승인번호"), 110},
                     {QStringLiteral("거래구분"), 100},
                     {QStringLiteral("취소여부"), 142}});
    // The nine shown widths again add up to 912. The two trailing 0-width columns are hidden.
    TListGrid paymentGrid = MakeHistoryGrid(payments, QStringLiteral("sgSearchItem2"), kPaymentGridTop,
                                            {50, 100, 110, 90, 110, 100, 110, 100, 142, 0, 0});
    sgSearchItem2 = paymentGrid;
    // The cancel state maps to a picture: "1" to 0, "3" to 1, "2" to 2. Any other value, or a
    // picture that is not loaded, still returns true, so the raw state code is never drawn as
    // text.
    paymentGrid.Painter->CustomCell = [this](QPainter& painter, const QRect& cell, const QModelIndex& index) {
        if (index.column() != kCancelColumn)
            return false;
        // Only the state's picture: "1" may be cancelled, "3" was, "2" may not be.
        const QString state = index.data().toString();
        const int which = state == QLatin1String("1")   ? 0
                          : state == QLatin1String("2") ? 2
                          : state == QLatin1String("3") ? 1
                                                        : -1;
        if (which < 0 || FCancelPictures[size_t(which)].Empty())
            return true;
        const QImage picture = FCancelPictures[size_t(which)].DrawImage();
        // The picture is centred in the cell, then moved 27 pixels left and 3 up.
        painter.drawImage(QPoint(cell.left() + (cell.width() - picture.width()) / 2 - 27,
                                 cell.top() + (cell.height() - picture.height()) / 2 - 3),
                          picture);
        return true;
    };
    // The handler reads the hidden state and order cells of the clicked row.
    QObject::connect(sgSearchItem2, &QTableWidget::cellClicked, this, [this](int row, int column) {
        CatchToMessageBox([&] { sgSearchItem2MouseDown(row, column); });
    });
    PaymentHistoryPager = MakePager(this, payments, "test2");

    // -- daily totals --
    QWidget* daily = pages[spDailyTotals];
    Caption(daily, {}, QRect(24, 10, 36, 27), QStringLiteral("기간"));
    // The year picker starts with a single empty item. SetUpChargeDates replaces it with the year
    // list and the current year.
    btnStYear3 = MakeChoicePicker(this, daily, "btnStYear3", QRect(62, 10, 76, 27), {""});
    btnStMonth3 = MakeChoicePicker(this, daily, "btnStMonth3", QRect(142, 10, 56, 27), MonthItems());
    btnSearch3 = MakeSearchButton(this, daily, "btnSearch3", 210, 10);
    btnSearch3->OnClick = [this](TObject*) { btnSearch3Click(); };
    // Two heading rows: the counts' group captions above their message types.
    QWidget* heading = MakeGridHeading(
        daily, QStringLiteral("pnlTotalsHeading"), QRect(kGridLeft, 56, kGridWidth, 90),
        {{QStringLiteral("NO"), 60}, {QStringLiteral("발송일"), 130}, {QStringLiteral("결제금액"), 150}});
    // Positions are in the heading panel's own coordinates, which start at the grid's left edge.
    const auto headingLabel = [heading](const QRect& place, const char* text) {
        MakeFormLabel(heading, {}, place, 13, true, QString::fromUtf8(text))->setAlignment(Qt::AlignCenter);
    };
    // The first three columns take 60 + 130 + 150 = 340. Each group caption then spans three type
    // columns: 95 + 95 + 96 = 286.
    headingLabel(QRect(340, 0, 286, 45), "발송성공 건수");
    headingLabel(QRect(626, 0, 286, 45), "발송실패 건수");
    const char* types[] = {"SMS", "LMS", "MMS"};
    // For i from 0 to 5, the lefts are 340, 435, 530, 626, 721 and 816. The extra pixel from i = 3
    // onwards, and the 96 width for i = 2 and 5, end the groups at 626 and 912, as in the grid's
    // widths below.
    for (int i = 0; i < 6; ++i)
        headingLabel(QRect(340 + i * 95 + (i >= 3 ? 1 : 0), 45, i == 2 || i == 5 ? 96 : 95, 45),
                     types[i % 3]);
    // The widths match the heading: 340 + 286 + 286 = 912. No column is hidden here.
    sgTotalTrans1 = MakeHistoryGrid(daily, QStringLiteral("sgTotalTrans1"), kTotalsGridTop,
                                    {60, 130, 150, 95, 95, 96, 95, 95, 96});
    DailyTotalsPager = MakePager(this, daily, "test3");

    // The panel first covers the send grid's first row. btnSubMenu1Click moves it to whichever
    // history grid is shown.
    palNoData = MakeNoDataPanel(tab, QStringLiteral("palNoData"),
                                QRect(kGridLeft, kSubItemTop + kSendGridTop, kGridWidth, kHistoryRowHeight));

    // The three lists: their requests and rows, wired once to their page bars and the panel.
    const auto wire = [this](std::unique_ptr<TPagedList>& list, TPagePanel* pager, QTableWidget* grid,
                             std::function<TPagedReply(int)> load,
                             std::function<std::vector<std::string>(const TJSONObject&)> cells) {
        list = std::make_unique<TPagedList>(pager, palNoData);
        list->Load = std::move(load);
        ShowRowsInGrid(*list, grid, std::move(cells));
    };
    wire(
        FSendHistory, SendHistoryPager, sgSearchItem1,
        [this](int page) {
            ServiceOptions options;
            options.msg = ServiceOptions::Msg::ShowUnlessE000;
            // The request is built from the chosen captions mapped to codes, the two period texts
            // and the page asked for.
            const TServiceReply reply =
                CallService(kSentMessagesService,
                            SendHistoryRequest(UserId(), SendTypeCode(CaptionOf(popSendType)),
                                               SendResultCode(CaptionOf(popSendResult)),
                                               SendPeriod->From.Text(), SendPeriod->To.Text(), page),
                            options);
            TPagedReply read = ReadPagedReply(reply);
            // SUCCESS without a list is an empty history, not a reply to ignore.
            if (reply.Success() && !reply.HasObj())
                read.State = TPagedState::Empty;
            return read;
        },
        SendHistoryCells);
    wire(
        FPaymentHistory, PaymentHistoryPager, sgSearchItem2,
        [this](int page) {
            ServiceOptions options;
            options.msg = ServiceOptions::Msg::ShowUnlessE000;
            const TServiceReply reply =
                CallService(kChargePaymentsService,
                            PaymentHistoryRequest(UserId(), TradeKindCode(CaptionOf(popPayGbn)),
                                                  PaymentPeriod->From.Text(), PaymentPeriod->To.Text(), page),
                            options);
            // Payment rows come from the reply's TRADE_LIST key, not the default rows key.
            TPagedReply read = ReadPagedReply(reply, {.RowsKey = "TRADE_LIST"});
            if (reply.Success() && !reply.HasObj())
                read.State = TPagedState::Empty;
            // Each total label changes only when the reply carries its value. Otherwise it keeps
            // the text from the last search.
            const TPaymentTotals totals = ReadPaymentTotals(reply);
            if (totals.TranAmt)
                lblTranAmt->setText(Q(*totals.TranAmt));
            if (totals.TaxAmt)
                lblTaxAmt->setText(Q(*totals.TaxAmt));
            if (totals.TotalAmt)
                lblTotalAmt->setText(Q(*totals.TotalAmt));
            return read;
        },
        PaymentHistoryCells);
    wire(
        FDailyTotals, DailyTotalsPager, sgTotalTrans1,
        [this](int page) {
            ServiceOptions options;
            options.msg = ServiceOptions::Msg::ShowUnlessE000;
            const TServiceReply reply = CallService(
                kDailyTotalsService,
                DailyTotalsRequest(UserId(), CaptionOf(btnStYear3) + CaptionOf(btnStMonth3), page), options);
            TPagedReply read = ReadPagedReply(reply);
            if (reply.Success() && !reply.HasObj())
                read.State = TPagedState::Empty;
            return read;
        },
        DailyTotalsCells);
    // The tab opens on the charge sheet, matching the pressed charge button.
    pgcSubItem->SetActivePageIndex(spCharge);
}

// ---- showing ---------------------------------------------------------------------------------

void TfLMSService::FillDayList(int year, int month, TvkPopupGrid* picker) {
    // The items are rebuilt for the given month. A caption past that month's last day is clamped:
    // a "31" in a 30-day month becomes "30".
    picker->Items().Clear();
    for (const std::string& day : DayItems(year, month))
        picker->Items().Add(day);
    const int last = DaysInMonth(year, month);
    std::string caption = CaptionOf(picker);
    if (CaptionNumber(caption) > last)
        caption = TwoDigits(last);
    ShowCaption(picker, caption);
}

void TfLMSService::SetUpChargeDates() {
    // Both history ranges start one month before today and end today, with today's year passed as
    // the third argument.
    const TYmd today = TYmd::FromLocal(LocalNow());
    SendPeriod->SetRange(today.AddMonths(-1), today, today.Year);
    PaymentPeriod->SetRange(today.AddMonths(-1), today, today.Year);
    btnStYear3->Items().Clear();
    // The daily totals year list is built from today's year and 3.
    for (const std::string& year : YearItems(today.Year, 3))
        btnStYear3->Items().Add(year);
    ShowCaption(btnStYear3, std::to_string(today.Year));
    ShowCaption(btnStMonth3, TwoDigits(today.Month));
}

void TfLMSService::ShowChargePage() {
    // Each filter returns to its first item every time the page is shown.
    for (TvkPopupGrid* picker : {popSendType, popSendResult, popPayGbn})
        ShowCaption(picker, picker->Items().Strings(0));
    palNoData->hide();
    SetUpChargeDates();
    lblCompNm->setText(Q(MerchantData.GetString("ID_DESC")));
    if (MerchantData.Has("ID_MOBILE"))
        if (const auto parts = SplitMobile(MerchantData.GetString("ID_MOBILE"))) {
            ShowCaption(popPhoneNum1, (*parts)[0]);
            edtPhoneNum2->setText(Q((*parts)[1]));
            edtPhoneNum3->setText(Q((*parts)[2]));
        }
    if (MerchantData.Has("ID_EMAIL"))
        edtUserEmail->setText(Q(MerchantData.GetString("ID_EMAIL")));
    // The grid painters check Empty() on these pictures, so cells draw no pictures until this
    // point.
    LoadSkinPicture(SkinModule(), "btn_view", &FViewPicture);
    const char* cancelCodes[] = {"btn_cancel01", "btn_cancel02", "btn_cancel03"};
    // This order gives FCancelPictures the indexes that the payment grid's painter maps each state
    // to.
    for (size_t i = 0; i < FCancelPictures.size(); ++i)
        LoadSkinPicture(SkinModule(), cancelCodes[i], &FCancelPictures[i]);
    // Products are requested only when SmsUseType is "1". Otherwise the product buttons stay as
    // they were.
    if (SmsUseType == "1")
        LoadChargeItems();
}

// ---- sub-tabs and the charge -----------------------------------------------------------------

void TfLMSService::btnSubMenu1Click(TvkImgButton* sender) {
    // The panel is hidden on every switch. TPagedList gets it again for the history that loads
    // next.
    palNoData->hide();
    for (TvkImgButton* b : {btnSubMenu1, btnSubMenu2, btnSubMenu3, btnSubMenu4}) {
        // Only the clicked sub-menu button shows a white caption. The other three return to black.
        b->Captions()->GetEnableFont()->SetColor(b == sender ? clWhite : clBlack);
        b->update();
    }
    // The panel covers the first row of whichever history grid shows.
    const auto placeNoData = [this](int gridTop) {
        palNoData->move(palNoData->x(), kSubItemTop + gridTop);
        palNoData->raise();
    };
    switch (sender->Tag()) {
    case 2001:
        pgcSubItem->SetActivePageIndex(spCharge);
        // Only buttons backed by a product are reset. The rest stay hidden.
        for (size_t i = 0; ChargeProducts && i < ChargeProducts->size() && i < btnPayItem.size(); ++i) {
            btnPayItem[i]->SetDowned(false);
            btnPayItem[i]->Captions()->GetEnableFont()->SetColor(clBlack);
            btnPayItem[i]->update();
        }
        // Both payment means are released, so a new charge has to choose one again before
        // PayCheckMessage lets it through.
        btnPayGbn1->SetDowned(false);
        btnPayGbn2->SetDowned(false);
        sender->SetDowned(true);
        SendUsageCode("31427");
        break;
    case 2002:
        pgcSubItem->SetActivePageIndex(spSendHistory);
        placeNoData(kSendGridTop);
        // Each entry into a history sets its bar to page 1 and asks the search for page 0.
        SendHistoryPager->SetCurrentPage(1);
        SearchSendHistory(0);
        SendUsageCode("31429");
        break;
    case 2003:
        pgcSubItem->SetActivePageIndex(spPayments);
        placeNoData(kPaymentGridTop);
        PaymentHistoryPager->SetCurrentPage(1);
        SearchPaymentHistory(0);
        SendUsageCode("31431");
        break;
    case 2004:
        pgcSubItem->SetActivePageIndex(spDailyTotals);
        placeNoData(kTotalsGridTop);
        DailyTotalsPager->SetCurrentPage(1);
        SearchMonthlyTotals(0);
        SendUsageCode("31433");
        break;
    default:
        break;
    }
}

// A reply that did not arrive returns early and leaves the current products and buttons as they
// are.
void TfLMSService::LoadChargeItems() {
    const TServiceReply reply = CallService(kProductListService, ChargeProductsRequest());
    if (!reply.Transferred)
        return;
    ChargeProducts = ReadProducts(reply);
    // All buttons are hidden first, so a shorter product list leaves none of the earlier buttons
    // showing.
    for (TvkImgButton* b : btnPayItem)
        b->hide();
    if (!ChargeProducts)
        return;
    // There is one button per product, up to the number of buttons. Products beyond that get no
    // button.
    for (size_t i = 0; i < ChargeProducts->size() && i < btnPayItem.size(); ++i) {
        SetCenteredCaption(btnPayItem[i], (*ChargeProducts)[i].GetString("SEL_PKGNAM"), -13, clBlack);
        btnPayItem[i]->SetDowned(false);
        btnPayItem[i]->show();
    }
}

// The clicked button turns white only if it is down after the click. Every other button turns
// black.
void TfLMSService::btnPayItem1Click(TvkImgButton* sender) {
    for (TvkImgButton* b : btnPayItem) {
        b->Captions()->GetEnableFont()->SetColor(b == sender && b->Downed() ? clWhite : clBlack);
        b->update();
    }
}

void TfLMSService::btnPaymentClick() {
    // The first pressed product button wins. Its tag minus 2001 is the product index: tag 2003
    // gives product 2. The index stays -1 if none is pressed.
    int chosen = -1;
    for (size_t i = 0; ChargeProducts && i < ChargeProducts->size() && i < btnPayItem.size(); ++i)
        if (btnPayItem[i]->Downed()) {
            chosen = btnPayItem[i]->Tag() - 2001;
            break;
        }
    // PayCheckMessage returns an empty text when every input passes. Otherwise the text is shown
    // and the charge stops.
    TPayCheck check;
    check.Page = TShopPage::MessageCharge;
    check.SmsUseType = SmsUseType;
    check.ChosenProduct = chosen;
    check.Phone2 = Str(edtPhoneNum2);
    check.Phone3 = Str(edtPhoneNum3);
    check.MeansChosen = btnPayGbn1->Downed() || btnPayGbn2->Downed();
    check.Email = Str(edtUserEmail);
    if (const std::string message = PayCheckMessage(check); !message.empty()) {
        ShowMessageBox(message);
        return;
    }
    // The product's name, code and VAT price fill the order that is posted to the payment page.
    const TJSONObject& product = (*ChargeProducts)[size_t(chosen)];
    TPaymentOrder order;
    order.UserId = UserId();
    order.BuyerName = MerchantData.GetString("ID_OWNER");
    order.GoodsName = product.GetString("SEL_PKGNAM");
    order.ProductCode = product.GetString("SEL_PKG_CODE");
    order.VatPrice = product.GetString("SEL_VAT_PRICE");
    // Card is chosen when the second radio is down. In every other case the order uses phone
    // payment.
    order.PayType = btnPayGbn2->Downed() ? kPayByCard : kPayByPhone;
    order.BuyerTel = BuyerTelText(CaptionOf(popPhoneNum1), check.Phone2, check.Phone3);
    order.BuyerEmail = check.Email;
    // A return of 1 counts as a finished payment. Any other return stays on the charge sheet.
    const int paid = ShowPayment(this, PaymentPageUrl(ServiceBaseUrl(), TPaymentPage::MessageCharge),
                                 PaymentPostData(TPaymentPage::MessageCharge, order));
    if (paid == 1) {
        // The amount shown is the product's VAT price, formatted and followed by "원".
        lblPayAmt->setText(Q(FormatAmount(order.VatPrice) + "원"));
        lblPayType->setText(Q(PayMeansText(order.PayType)));
        pgcSubItem->SetActivePageIndex(spResult);
    }
    // This usage code is sent after every attempt that passed the checks, whether or not the
    // payment finished.
    SendUsageCode("31428");
}

void TfLMSService::btnPayConfirmClick() {
    // Back to composing, where the balance is read again.
    btnServiceApplyClick();
}

// ---- histories -------------------------------------------------------------------------------

void TfLMSService::SearchSendHistory(int page) {
    // The grid is cleared first, so a rejected period leaves an empty grid rather than the last
    // search's rows.
    sgSearchItem1->setRowCount(0);
    // Check returns a non-empty reason when the range is not acceptable. In that case no request
    // is sent.
    if (const std::string refusal = SendPeriod->Check(); !refusal.empty()) {
        ShowMessageBox(refusal);
        return;
    }
    FSendHistory->ShowPage(page);
}

void TfLMSService::SearchPaymentHistory(int page) {
    sgSearchItem2->setRowCount(0);
    if (const std::string refusal = PaymentPeriod->Check(); !refusal.empty()) {
        ShowMessageBox(refusal);
        return;
    }
    FPaymentHistory->ShowPage(page);
}

// The daily totals have no range check. Their year and month come straight from the two pickers.
void TfLMSService::SearchMonthlyTotals(int page) {
    sgTotalTrans1->setRowCount(0);
    FDailyTotals->ShowPage(page);
}

// A new search always starts from the first page and reports its own usage code.
void TfLMSService::btnSearchClick() {
    SendHistoryPager->SetCurrentPage(1);
    SearchSendHistory(0);
    SendUsageCode("31430");
}

void TfLMSService::btnSearch2Click() {
    PaymentHistoryPager->SetCurrentPage(1);
    SearchPaymentHistory(0);
    SendUsageCode("31432");
}

void TfLMSService::btnSearch3Click() {
    DailyTotalsPager->SetCurrentPage(1);
    SearchMonthlyTotals(0);
    SendUsageCode("31434");
}

// The cancel page is posted the user and order id. Only a return of 1 reloads the payment history
// from page 1, so the row's new state shows.
void TfLMSService::CancelPayment(const std::string& orderId) {
    if (ShowPayment(this, PaymentPageUrl(ServiceBaseUrl(), kPaymentCancelPageName),
                    PaymentCancelPostData(UserId(), orderId)) != 1)
        return;
    PaymentHistoryPager->SetCurrentPage(1);
    SearchPaymentHistory(0);
}

// Only clicks on the type column of an existing row count.
void TfLMSService::sgSearchItem1MouseDown(int row, int column) {
    if (column != kSendTypeColumn || row < 0 || row >= sgSearchItem1->rowCount())
        return;
    const QTableWidgetItem* type = sgSearchItem1->item(row, kSendTypeColumn);
    // Like the painter, this skips MMS and empty types, which show no view picture.
    if (!type || type->text().isEmpty() || type->text() == QLatin1String("MMS"))
        return;
    const QTableWidgetItem* message = sgSearchItem1->item(row, kSendMessageColumn);
    // A missing message cell sends an empty text to SentMessagePreviewText.
    ShowSentMessage(SentMessagePreviewText(message ? message->text().toStdString() : std::string()));
}

void TfLMSService::ShowSentMessage(const std::string& body) {
    // The preview screen opens with the body and the merchant's stored mobile number.
    OpenScreen(this, kLMSPreviewScreen, {{"", body, ""}, MerchantData.GetString("ID_MOBILE"), {}, 1});
}

void TfLMSService::sgSearchItem2MouseDown(int row, int column) {
    // Only the cancel column reacts, and only on a row that exists.
    if (column != kCancelColumn || row < 0 || row >= sgSearchItem2->rowCount())
        return;
    const QTableWidgetItem* state = sgSearchItem2->item(row, kCancelStateColumn);
    const QTableWidgetItem* order = sgSearchItem2->item(row, kOrderIdColumn);
    // Cancelling needs both hidden cells, with the state equal to kCancellable.
    if (!state || state->text() != QLatin1String(kCancellable) || !order)
        return;
    // The order id is copied before the confirmation dialog, which asks yes or no.
    const std::string orderId = order->text().toStdString();
    if (AskMessageBox("안내", "취소 하시겠습니까?", mbYes | mbNo) == mrYes)
        CancelPayment(orderId);
}

} // namespace kwo
