/*
 * Builds and drives the SMS alert screen: four menu tabs switch a main page control among
 * applying, the latest result, the application history and the sent-alert lists. Applying is a
 * three-step inner page control: choosing a kind checks eligibility and loads that kind's
 * products, then choosing a product and a means leads to web or coupon payment, and either success
 * fills the done step. The history and sent lists are TPagedList objects whose Load callbacks call
 * the list services, and loading the history also refreshes the result page from the same reply.
 * Merchant holds the parsed PosData and ProductList the current kind's products; the service calls
 * read USER_ID from Merchant, which DoShow fills by opening the first menu.
 */
#include "services/partners/uTaskSv3.h"

#include "messaging/payment/uCouponPay.h"
#include "messaging/payment/uPaymentBody.h"
#include "messaging/payment/uPaymentWeb.h"
#include "messaging/shop/uPaymentMenu.h"
#include "messaging/shop/uProductList.h"

#include "controls/PagePanel.h"
#include "controls/PagedList.h"
#include "controls/vkImgButton.h"
#include "controls/vkTabs.PageControl.h"
#include "library/IMessageDialogs.h"
#include "library/Lib.StringUtils.h"
#include "library/Session.Requests.h"
#include "library/Session.Service.h"
#include "library/Session.h"

#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>

namespace kwo {

namespace {

// Button group indexes; each set of exclusive buttons (menu, kind radios, products, sent tabs,
// payment means) gets its own value so a choice in one set leaves the others alone.
enum TGroups { grMenu = 1, grKind = 7, grProduct = 15, grSentTab = 20, grMeans = 21 };

const QColor kBlue(0x2f, 0x6f, 0xd6);
const QColor kGrey(0x5b, 0x62, 0x70);

std::string Str(const QLineEdit* edit) {
    return edit->text().toStdString();
}

// Cell style of the list grids: every column centred, no left text indent, and the given
// background for the selected row.
TCellStyle CenteredCells(size_t columns, const QColor& selected) {
    TCellStyle style;
    style.SelectedBackground = selected;
    style.TextLeft = 0;
    style.Alignments.assign(columns, Qt::AlignCenter);
    return style;
}

} // namespace

TfTaskSv3::TfTaskSv3(TComponent* AOwner, QWidget* AParent)
    : TvkScreen(AOwner, AParent, "fTaskSv3", {960, 680}) {
    TLoadingScope loading(this);
    setWindowTitle(QStringLiteral("TASK"));
    MakeHeader(QStringLiteral("SMS 알림"));
    PosData = MainWindowPosData(AParent);
    const auto menus =
        MakeMenuTabs(this, this, {"서비스 신청", "신청 결과 확인", "신청내역 확인", "발송내역 확인"}, grMenu,
                     [this](int tag) { btnMenu1Click(tag); });
    std::copy(menus.begin(), menus.end(), btnMenu.begin());
    pgcMain = MakePages(this, this, "pgcMain", QRect(24, 112, 912, 556));
    // The sheets are made in menu order, so page indexes 0 to 3 match menu tags 1001 to 1004 in
    // btnMenu1Click.
    TvkTabSheet* pages[] = {MakeSheet(this, pgcMain, "tsApply"), MakeSheet(this, pgcMain, "tsResult"),
                            MakeSheet(this, pgcMain, "tsHistory"), MakeSheet(this, pgcMain, "tsSent")};
    // With the tabs hidden, the pages are switched by the menu buttons and by code.
    pgcMain->HideAllTabs();
    BuildApply(pages[0]);
    BuildResult(pages[1]);
    BuildHistory(pages[2]);
    BuildSentAlerts(pages[3]);
}

TfTaskSv3::~TfTaskSv3() = default;

void TfTaskSv3::BuildApply(QWidget* page) {
    pgcApply = MakePages(this, page, "pgcApply", QRect(0, 0, 912, 556));
    TvkTabSheet* choose = MakeSheet(this, pgcApply, "tsStep1");
    TvkTabSheet* enter = MakeSheet(this, pgcApply, "tsStep2");
    TvkTabSheet* done = MakeSheet(this, pgcApply, "tsStep3");
    pgcApply->HideAllTabs();
    const std::vector<QString> steps = {QStringLiteral("1. 서비스 선택"), QStringLiteral("2. 신청 정보 입력"),
                                        QStringLiteral("3. 신청완료")};

    // Step 1: the three kinds, each with what it sends and when.
    MakeStepCaptions(choose, QStringLiteral("lblStep1"), steps, 0);
    struct TKindCard {
        const char* Description;
        const char* Sample;
    };
    const TKindCard cards[] = {
        {"매일 오전 10시 30분\n전일 카드 매출을 알려드립니다.",
         "[매출 알림]\n12/14 카드매출\n승인 1,250,000원\n취소 35,000원\n실매출 1,215,000원"},
        {"매일 오전 10시 45분\n당일 카드 입금예정 금액을\n알려드립니다.",
         "[입금예정 알림]\n12/15 입금예정\n카드 입금예정 980,400원"},
        {"매출 알림과 입금예정 알림을\n함께 받아보실 수 있습니다.",
         "[매출 알림] 10:30\n[입금예정 알림] 10:45\n두 알림을 매일 발송합니다."},
    };
    for (int i = 0; i < 3; ++i) {
        // Cards are 280 wide on a 296 pitch: the third starts at 20 + 2 * 296 = 612 and ends at
        // 892.
        const int left = 20 + i * 296;
        QLabel* card =
            MakeText(choose, QStringLiteral("palItem%1").arg(i + 1), QRect(left, 50, 280, 380), 13, false);
        card->setStyleSheet(QStringLiteral("border:1px solid #d5dae1; background:white;"));
        btnItem[size_t(i)] =
            MakeRadioButton(this, choose, "btnItem" + std::to_string(i + 1), QRect(left + 16, 66, 250, 20),
                            AlertServiceName(kAlertKinds[i]), grKind);
        MakeText(choose, QStringLiteral("lblItemDesc%1").arg(i + 1), QRect(left + 16, 96, 250, 70), 13, false,
                 QString::fromUtf8(cards[i].Description))
            ->setWordWrap(true);
        QLabel* sample =
            MakeText(choose, QStringLiteral("lblItemSample%1").arg(i + 1), QRect(left + 30, 180, 220, 230),
                     13, false, QString::fromUtf8(cards[i].Sample));
        sample->setAlignment(Qt::AlignTop | Qt::AlignLeft);
        sample->setStyleSheet(QStringLiteral("background:#f4f6f9; border-radius:12px; padding:14px;"));
    }
    // The first kind starts chosen, so a kind is set before the user touches the radios.
    btnItem[0]->SetDowned(true);
    btnApply = MakePictureButton(this, choose, "btnApply", QRect(396, 460, 120, 35), "BT_M_P_120", "신청하기",
                                 -14, clWhite);
    btnApply->OnClick = [this](TObject*) { btnApplyClick(); };

    // Step 2: product, phone and payment means.
    MakeStepCaptions(enter, QStringLiteral("lblStep2"), steps, 1);
    MakeText(enter, QStringLiteral("lblServiceCaption"), QRect(40, 50, 110, 30), 14, false,
             QStringLiteral("신청서비스"));
    lblServiceGbn = MakeText(enter, QStringLiteral("lblServiceGbn"), QRect(160, 50, 400, 30), 14, true);
    MakeText(enter, QStringLiteral("lblProductCaption"), QRect(40, 90, 110, 30), 14, false,
             QStringLiteral("결제 상품"));
    for (size_t i = 0; i < btnPayItem.size(); ++i) {
        // Three product buttons per row: the fifth (i = 4) lands at x 160 + 1 * 210 = 370, y 90 +
        // 44 = 134.
        TvkImgButton* b = MakePictureButton(this, enter, "btnPayItem" + std::to_string(i + 1),
                                            QRect(160 + int(i % 3) * 210, 90 + int(i / 3) * 44, 200, 38),
                                            "bt_m_n_120", "", -13, clBlack);
        b->ButtonImg()->SetImgDownedCode("BT_M_P_120");
        b->SetGroupIndex(grProduct);
        b->SetTag(2001 + int(i));
        // Buttons stay hidden until btnApplyClick shows one per product of the chosen kind.
        b->hide();
        b->OnClick = [this, i](TObject*) { btnPayItem1Click(int(i)); };
        btnPayItem[i] = b;
    }
    MakeText(enter, QStringLiteral("lblVat"), QRect(800, 90, 100, 30), 12, false,
             QStringLiteral("* VAT 별도"));
    MakeText(enter, QStringLiteral("lblCurAmtCaption"), QRect(40, 190, 110, 30), 14, false,
             QStringLiteral("결제 금액"));
    edtCurAmt = MakeLineEdit(enter, QStringLiteral("edtCurAmt"), QRect(160, 190, 160, 30));
    // The amount is display-only; btnPayItem1Click fills it from the chosen product's
    // SEL_PKG_PRICE.
    edtCurAmt->setEnabled(false);
    MakeText(enter, QStringLiteral("lblCurAmtUnit"), QRect(326, 190, 30, 30), 14, false,
             QStringLiteral("원"));
    MakeText(enter, QStringLiteral("lblPhoneCaption"), QRect(40, 240, 110, 30), 14, false,
             QStringLiteral("알림 휴대폰번호"));
    Phone = MakeMobileFields(this, enter, "", QPoint(160, 240));
    MakeText(enter, QStringLiteral("lblPayGbnCaption"), QRect(40, 290, 110, 30), 14, false,
             QStringLiteral("결 제 수 단"));
    btnPayGbn = MakePayMeans(this, enter, QPoint(160, 296), grMeans);
    btnCouponMgr = MakePictureButton(this, enter, "btnCouponMgr", QRect(500, 290, 130, 30), "bt_m_p_130",
                                     "쿠폰조회 및 등록", -12, clWhite);
    btnCouponMgr->OnClick = [this](TObject*) { PayByCoupon(); };
    btnPrev = MakePictureButton(this, enter, "btnPrev", QRect(330, 460, 120, 35), "bt_m_n_120", "이전", -14,
                                clBlack);
    btnPrev->OnClick = [this](TObject*) { btnPrevClick(); };
    btnPayment = MakePictureButton(this, enter, "btnPayment", QRect(462, 460, 120, 35), "BT_M_P_120",
                                   "결제하기", -14, clWhite);
    btnPayment->OnClick = [this](TObject*) { btnPaymentClick(); };

    // Step 3: what was applied for.
    MakeStepCaptions(done, QStringLiteral("lblStep3"), steps, 2);
    MakeText(done, QStringLiteral("lblDone"), QRect(0, 60, 912, 40), 24, true,
             QStringLiteral("서비스 신청이 <span style=\"color:#2f6fd6\">완료</span>되었습니다."))
        ->setAlignment(Qt::AlignCenter);
    const char* captions[] = {"신청서비스", "결제 상품", "결제 금액", "결제 수단"};
    for (int i = 0; i < 4; ++i) {
        // Captions 2 and 3 are placeholders that ShowDone overwrites, since payment and coupon
        // results label those rows differently.
        lblSmsDesc[size_t(i)] =
            MakeText(done, QStringLiteral("lblSmsDesc%1").arg(i + 1), QRect(240, 130 + i * 40, 120, 30), 14,
                     false, QString::fromUtf8(captions[i]));
        lblResult[size_t(i)] = MakeText(done, QStringLiteral("lblResult%1").arg(i + 1),
                                        QRect(370, 130 + i * 40, 400, 30), 14, true);
    }
    MakeText(done, QStringLiteral("lblNote1"), QRect(240, 300, 600, 24), 13, false,
             QStringLiteral("* 신청한 다음날부터 알림 SMS가 발송됩니다."))
        ->setStyleSheet(QStringLiteral("color:#5b6270;"));
    lblServiceTel = MakeText(done, QStringLiteral("lblServiceTel"), QRect(240, 324, 600, 24), 13, false);
    lblServiceTel->setStyleSheet(QStringLiteral("color:#5b6270;"));
    btnConfirm = MakePictureButton(this, done, "btnConfirm", QRect(396, 400, 120, 35), "BT_M_P_120",
                                   "신청결과 확인", -14, clWhite);
    btnConfirm->OnClick = [this](TObject*) { btnConfirmClick(); };
}

void TfTaskSv3::BuildResult(QWidget* page) {
    // "고객님께서는 <date> <phone>로 서비스와 상품을 신청하셨습니다."
    Label15 = MakeText(page, QStringLiteral("Label15"), QRect(60, 60, 120, 30), 18, true,
                       QStringLiteral("고객님께서는 "));
    // The sentence is split across five labels so the date and phone can be coloured;
    // ApplicationsReply resizes them and lines them up.
    lblResultDate = MakeText(page, QStringLiteral("lblResultDate"), QRect(180, 60, 170, 30), 18, true);
    lblResultDate->setStyleSheet(QStringLiteral("color:#2f6fd6;"));
    lblResultPhone = MakeText(page, QStringLiteral("lblResultPhone"), QRect(350, 60, 150, 30), 18, true);
    lblResultPhone->setStyleSheet(QStringLiteral("color:#2f6fd6;"));
    Label41 = MakeText(page, QStringLiteral("Label41"), QRect(500, 60, 190, 30), 18, true,
                       QStringLiteral("로 서비스와 상품을 신청"));
    Label42 = MakeText(page, QStringLiteral("Label42"), QRect(690, 60, 120, 30), 18, true,
                       QStringLiteral("하셨습니다."));
    const char* rows[] = {"신청서비스", "결제 상품", "결제 금액"};
    // Pointers to the three value fields let the loop assign each label it creates.
    QLabel** values[] = {&lblResultService, &lblResultItem, &lblResultAmt};
    const char* names[] = {"lblResultService", "lblResultItem", "lblResultAmt"};
    for (int i = 0; i < 3; ++i) {
        QLabel* caption = MakeText(page, QStringLiteral("lblResultRow%1").arg(i),
                                   QRect(200, 130 + i * 44, 150, 40), 14, true, QString::fromUtf8(rows[i]));
        caption->setStyleSheet(QStringLiteral("background:#eef1f5; padding-left:12px;"));
        *values[i] =
            MakeText(page, QString::fromUtf8(names[i]), QRect(360, 130 + i * 44, 360, 40), 14, false);
    }
}

void TfTaskSv3::BuildHistory(QWidget* page) {
    // The same widths size both the headings and the grid columns, so each of the five headings
    // sits over its cells.
    const std::vector<int> widths = {116, 165, 246, 206, 172};
    MakeHeadings(page, QStringLiteral("lblTranHead"), QPoint(3, 20), 34, widths,
                 {"NO", "신청일", "신청서비스", "결제상품", "결제금액"});
    sgTranData = MakeListGrid(page, QStringLiteral("sgTranData"), QRect(3, 54, 905, 380), widths, 38,
                              CenteredCells(widths.size(), Qt::white));
    palTranNoData = MakeNoDataPanel(page, QStringLiteral("palTranNoData"), QRect(3, 54, 905, 380),
                                    QStringLiteral("신청 내용이 없습니다."));
    TranPager = MakePageBar(this, page, "TranPager", 452);
    // The paged list is given the pager and the no-data panel; its loader, ApplicationsReply, also
    // refreshes the result page from the same reply.
    History = std::make_unique<TPagedList>(TranPager, palTranNoData);
    History->Load = [this](int p) { return ApplicationsReply(p); };
    ShowRowsInGrid(*History, sgTranData, ApplicationCells);
}

void TfTaskSv3::BuildSentAlerts(QWidget* page) {
    MakeText(
        page, QStringLiteral("lblSentNote"), QRect(3, 10, 900, 24), 13, false,
        QStringLiteral("* 최대 30건 확인 가능, 상세내역은 매출 관리 서비스에서 조회 및 확인 가능합니다."))
        ->setStyleSheet(QStringLiteral("color:#5b6270;"));
    btnSmsSale = MakeMenuTab(this, page, "btnSmsSale", QRect(3, 40, 150, 34), "매출 SMS", grSentTab, 1);
    btnSmsDeporsit =
        MakeMenuTab(this, page, "btnSmsDeporsit", QRect(155, 40, 150, 34), "입금예정 SMS", grSentTab, 2);
    btnSmsSale->OnClick = [this](TObject*) { btnSmsSaleClick(); };
    // Both tabs share one handler, which reads which tab is down rather than which was clicked.
    btnSmsDeporsit->OnClick = [this](TObject*) { btnSmsSaleClick(); };
    // The sales tab starts chosen, matching sheet 0 of pgcSMSTrans.
    btnSmsSale->SetDowned(true);
    MarkChosenCaption({btnSmsSale, btnSmsDeporsit}, btnSmsSale);
    pgcSMSTrans = MakePages(this, page, "pgcSMSTrans", QRect(0, 80, 912, 470));
    TvkTabSheet* sales = MakeSheet(this, pgcSMSTrans, "tsSales");
    TvkTabSheet* deposits = MakeSheet(this, pgcSMSTrans, "tsDeposits");
    pgcSMSTrans->HideAllTabs();
    const QColor selected(247, 249, 248);

    const std::vector<int> saleWidths = {113, 194, 237, 148, 212};
    MakeHeadings(sales, QStringLiteral("lblSaleHead"), QPoint(3, 0), 34, saleWidths,
                 {"NO", "발송일", "카드매출", "취소", "실매출"});
    sgSendSaleData = MakeListGrid(sales, QStringLiteral("sgSendSaleData"), QRect(3, 34, 905, 340), saleWidths,
                                  34, CenteredCells(saleWidths.size(), selected));
    palSendSaleNoData = MakeNoDataPanel(sales, QStringLiteral("palSendSaleNoData"), QRect(3, 34, 905, 340),
                                        QStringLiteral("조회 결과가 없습니다."));
    SalePager = MakePageBar(this, sales, "SalePager", 382);
    SentSales = std::make_unique<TPagedList>(SalePager, palSendSaleNoData);
    ShowRowsInGrid(*SentSales, sgSendSaleData, SentSalesCells);

    const std::vector<int> depositWidths = {116, 263, 519};
    MakeHeadings(deposits, QStringLiteral("lblDepositHead"), QPoint(3, 0), 34, depositWidths,
                 {"NO", "발송일", "카드 입금예정"});
    sgSendDepositData = MakeListGrid(deposits, QStringLiteral("sgSendDepositData"), QRect(3, 34, 905, 340),
                                     depositWidths, 34, CenteredCells(depositWidths.size(), selected));
    palSendDepositNoData = MakeNoDataPanel(deposits, QStringLiteral("palSendDepositNoData"),
                                           QRect(3, 34, 905, 340), QStringLiteral("조회 결과가 없습니다."));
    DepositPager = MakePageBar(this, deposits, "DepositPager", 382);
    SentDeposits = std::make_unique<TPagedList>(DepositPager, palSendDepositNoData);
    ShowRowsInGrid(*SentDeposits, sgSendDepositData, SentDepositCells);
    // Either bar's move loads the list of the tab shown.
    SentSales->Load = SentDeposits->Load = [this](int p) { return SentAlertsReply(p); };
}

// --- showing ---------------------------------------------------------------------------------------

void TfTaskSv3::DoShow() {
    TvkScreen::DoShow();
    // Each show starts over at the first page of every page control, with the sent grids emptied
    // and the no-data panels hidden until a load decides.
    pgcMain->SetActivePageIndex(0);
    pgcApply->SetActivePageIndex(0);
    pgcSMSTrans->SetActivePageIndex(0);
    sgSendSaleData->setRowCount(0);
    sgSendDepositData->setRowCount(0);
    for (QLabel* panel : {palTranNoData, palSendSaleNoData, palSendDepositNoData})
        panel->hide();
    btnMenu[0]->SetDowned(true);
    // Opening the first menu also reads the merchant data that the service calls need.
    btnMenu1Click(1001);
}

std::string TfTaskSv3::Kind() const {
    // Only the second and third radios are passed; the kind follows from which of them is down.
    return SmsAlertKind(btnItem[1]->Downed(), btnItem[2]->Downed());
}

void TfTaskSv3::LoadMerchantData() {
    Merchant = ReadMerchant(PosData);
    // The alert phone is prefilled only when the merchant data has ID_MOBILE; otherwise the fields
    // keep what they hold.
    if (Merchant.Has("ID_MOBILE"))
        Phone.Fill(Merchant.GetString("ID_MOBILE"));
}

void TfTaskSv3::btnMenu1Click(int tag) {
    const std::vector<TvkImgButton*> menus(btnMenu.begin(), btnMenu.end());
    // Tags 1001 to 1004 map to indexes 0 to 3; a tag below 1001 wraps to a huge size_t and, like
    // one above 1004, returns before anything changes.
    const size_t index = size_t(tag - 1001);
    if (index >= menus.size())
        return;
    MarkChosenCaption(menus, menus[index]);
    switch (tag) {
    // The apply menu resets to step 1 and rereads the merchant data each time it is chosen.
    case 1001:
        pgcMain->SetActivePageIndex(0);
        pgcApply->SetActivePageIndex(0);
        LoadMerchantData();
        gSession.TrCode = "31302";
        break;
    case 1002:
        pgcMain->SetActivePageIndex(1);
        // Loading the history list is what fills the result page, so this menu loads it too.
        LoadApplications(0);
        gSession.TrCode = "31305";
        break;
    case 1003:
        pgcMain->SetActivePageIndex(2);
        // The pager is put back on page 1 before the reload.
        TranPager->SetCurrentPage(1);
        LoadApplications(0);
        gSession.TrCode = "31306";
        break;
    case 1004:
        pgcMain->SetActivePageIndex(3);
        SalePager->SetCurrentPage(1);
        LoadSentAlerts(0);
        gSession.TrCode = "31307";
        break;
    }
    // Each valid menu choice logs the TrCode just set.
    SendUsageLog(gSession.TrCode);
}

// --- applying --------------------------------------------------------------------------------------

TAlertEligibility TfTaskSv3::CanApplySalesAlert(const std::string& kind) {
    ServiceOptions options;
    options.msg = ServiceOptions::Msg::ShowUnlessE000;
    return ReadAlertEligibility(CallService(
        kSalesAlertCheckService, SalesAlertCheckRequest(Merchant.GetString("USER_ID"), kind), options));
}

void TfTaskSv3::btnApplyClick() {
    // Only merchants whose session flags MaySubscribeSalesAlerts accepts get past this point.
    if (!MaySubscribeSalesAlerts(gSession.PbizYN, gSession.KlvYN)) {
        ShowMessageBox("매출관리 서비스에 가입된 회원만 이용이 가능합니다.");
        return;
    }
    const std::string kind = Kind();
    // The step 2 caption is set before the check, so it already names the kind if the check
    // passes.
    lblServiceGbn->setText(QStr(AlertServiceName(kind)));
    switch (CanApplySalesAlert(kind)) {
    case TAlertEligibility::MayApply:
        break;
    case TAlertEligibility::InUse:
        ShowMessageBox("현재 이용 중이신 서비스입니다.");
        return;
    case TAlertEligibility::TransferFailed:
        // The failure was shown; whether the merchant uses the service is not known.
        return;
    }
    // All product buttons are released and hidden first, so a kind with fewer products shows none
    // left over from the last one.
    for (TvkImgButton* b : btnPayItem) {
        b->SetDowned(false);
        b->hide();
    }
    ServiceOptions quietFailure;
    // The failure text is cleared for this call; if the products cannot be read, the screen stays
    // on step 1.
    quietFailure.failureText.clear();
    const TServiceReply reply =
        CallService(kProductListService, ProductListRequest(kSmsAlertProducts, std::nullopt), quietFailure);
    gSession.TrCode = "31303";
    if (const auto products = ReadProducts(reply)) {
        // ProductList keeps only the chosen kind's products, in reply order, so its indexes match
        // the buttons' indexes.
        ProductList = AlertProductsOfKind(*products, kind);
        std::vector<TvkImgButton*> buttons(btnPayItem.begin(), btnPayItem.end());
        // Passing no chosen button gives every caption its unchosen look before the new captions
        // are set.
        MarkChosenCaption(buttons, nullptr, -13);
        // More products than buttons: the first six are offered.
        for (size_t i = 0; i < ProductList.size() && i < btnPayItem.size(); ++i) {
            SetCenteredCaption(btnPayItem[i], ProductList[i].GetString("PKG_MEMO"), -13, clBlack);
            btnPayItem[i]->show();
        }
        pgcApply->SetActivePageIndex(1);
    }
    // The usage log is sent even when the product list could not be read.
    SendUsageLog(gSession.TrCode);
}

void TfTaskSv3::btnPayItem1Click(int index) {
    std::vector<TvkImgButton*> buttons(btnPayItem.begin(), btnPayItem.end());
    MarkChosenCaption(buttons, btnPayItem[size_t(index)], -13);
    // A button beyond the loaded products leaves the amount unchanged.
    if (size_t(index) < ProductList.size())
        edtCurAmt->setText(QStr(ProductList[size_t(index)].GetString("SEL_PKG_PRICE")));
}

void TfTaskSv3::btnPrevClick() {
    // Going back clears the amount and the product choice, so returning to step 2 starts with
    // nothing chosen.
    edtCurAmt->clear();
    std::vector<TvkImgButton*> buttons(btnPayItem.begin(), btnPayItem.end());
    MarkChosenCaption(buttons, nullptr, -13);
    for (TvkImgButton* b : btnPayItem)
        b->SetDowned(false);
    pgcApply->SetActivePageIndex(0);
}

int TfTaskSv3::ChosenProduct() const {
    // The first down button with a product behind it wins; -1 means no usable choice.
    for (size_t i = 0; i < btnPayItem.size(); ++i)
        if (btnPayItem[i]->Downed() && i < ProductList.size())
            return int(i);
    return -1;
}

void TfTaskSv3::btnPaymentClick() {
    TPayCheck check;
    check.Page = TShopPage::SmsAlert;
    check.ChosenProduct = ChosenProduct();
    check.Phone2 = Str(Phone.Middle);
    check.Phone3 = Str(Phone.Last);
    check.MeansChosen = ChosenMeans(btnPayGbn) >= 0;
    // A non-empty message is shown and stops the payment; only an empty one lets the code below
    // index ProductList with the chosen product.
    if (const std::string message = PayCheckMessage(check); !message.empty()) {
        ShowMessageBox(message);
        return;
    }
    // The third means is the coupon, which takes its own path and does not open the web payment.
    if (btnPayGbn[2]->Downed()) {
        PayByCoupon();
        return;
    }
    // Means 0 pays by phone; any other chosen means, the coupon having been handled above, pays by
    // card.
    const std::string payType = ChosenMeans(btnPayGbn) == 0 ? kPayByPhone : kPayByCard;
    TPaymentOrder order = ProductOrder(Merchant, ProductList[size_t(check.ChosenProduct)], payType,
                                       Phone.Text(), Merchant.GetString("ID_EMAIL"));
    // The kind is read again here and travels in the order, so the done step names the kind that
    // was paid for.
    order.SmsGbn = Kind();
    const int result = ShowPayment(this, PaymentPageUrl(ServiceBaseUrl(), TPaymentPage::SmsAlert),
                                   PaymentPostData(TPaymentPage::SmsAlert, order));
    // Only a result of 1 from the payment window shows the done step; any other result leaves step
    // 2 as it is.
    if (result == 1)
        ShowDone("결제 상품", "결제 금액",
                 {AlertServiceName(order.SmsGbn), order.GoodsName, FormatAmount(order.VatPrice) + "원",
                  PayMeansName(payType)});
    // The usage log is sent whatever the payment result.
    gSession.TrCode = "31304";
    SendUsageLog(gSession.TrCode);
}

void TfTaskSv3::PayByCoupon() {
    const TCouponPayment fill =
        CouponFill(Merchant, TCouponService::SmsAlert, Phone.Text(), Merchant.GetString("ID_EMAIL"));
    // The call is qualified with kwo:: because an unqualified PayByCoupon inside this member would
    // name the member itself.
    if (const std::optional<TCouponChoice> coupon = kwo::PayByCoupon(this, fill))
        ShowDone("쿠폰번호", "Pin번호",
                 {AlertServiceName(Kind()), coupon->CouponNo, coupon->CouponPinNo, "쿠폰"});
}

void TfTaskSv3::ShowDone(const std::string& desc2, const std::string& desc3,
                         const std::array<std::string, 4>& values) {
    // Only rows 2 and 3 change their captions; rows 1 and 4 keep 신청서비스 and 결제 수단.
    lblSmsDesc[1]->setText(QStr(desc2));
    lblSmsDesc[2]->setText(QStr(desc3));
    for (size_t i = 0; i < values.size(); ++i)
        lblResult[i]->setText(QStr(values[i]));
    // The inquiry number is read from the settings each time the done step is shown.
    lblServiceTel->setText(QStr("* 문의 : " + SettingValue(kSettingServiceTel)));
    pgcApply->SetActivePageIndex(2);
}

void TfTaskSv3::btnConfirmClick() {
    // The result tab is marked down by hand before the same handler as a menu click runs.
    btnMenu[1]->SetDowned(true);
    btnMenu1Click(1002);
}

// --- lists -----------------------------------------------------------------------------------------

TPagedReply TfTaskSv3::ApplicationsReply(int page) {
    ServiceOptions options;
    options.msg = ServiceOptions::Msg::ShowUnlessE000;
    const TPagedReply list =
        ReadAlertList(CallService(kSalesAlertApplicationsService,
                                  AlertApplicationsRequest(Merchant.GetString("USER_ID"), page), options));
    // The same reply says what the latest application is.
    const bool rows = list.ShowRows();
    // An unchanged state returns before any result label is touched, so the result page keeps what
    // it showed.
    if (list.State == TPagedState::Unchanged)
        return list;
    // Without rows, the first label alone carries the no-result sentence and the other parts of
    // the sentence are hidden.
    Label15->setText(rows ? QStringLiteral("고객님께서는 ") : QStringLiteral("신청 결과가 없습니다."));
    for (QLabel* l : {lblResultDate, lblResultPhone, Label41, Label42})
        l->setVisible(rows);
    if (rows) {
        // The first row of the page is read as the latest application.
        const TLatestApplication latest = ReadLatestApplication(list.Rows.front());
        lblResultDate->setText(QStr(latest.Date));
        lblResultPhone->setText(QStr(latest.Phone));
        lblResultService->setText(QStr(latest.Service));
        lblResultItem->setText(QStr(latest.Item));
        lblResultAmt->setText(QStr(latest.Amount));
        // The sentence flows on from label to label.
        int x = Label15->x();
        // Each label shrinks to its text and moves to where the last one ended, with a 6 pixel gap
        // after the date only; from x 60, a Label15 120 wide puts the date at 180, and a date 150
        // wide puts the phone at 336.
        for (QLabel* l : {Label15, lblResultDate, lblResultPhone, Label41, Label42}) {
            l->adjustSize();
            l->move(x, l->y());
            x += l->width() + (l == lblResultDate ? 6 : 0);
        }
    } else {
        // The detail values are cleared so no earlier application stays on screen.
        for (QLabel* l : {lblResultService, lblResultItem, lblResultAmt})
            l->clear();
    }
    return list;
}

void TfTaskSv3::LoadApplications(int page) {
    // The history list loads through its Load callback, ApplicationsReply.
    History->ShowPage(page);
}

TPagedReply TfTaskSv3::SentAlertsReply(int page) {
    // The service type comes from the tab that is down, not from which list asked, and the shown
    // sheet is switched to match.
    const bool deposits = btnSmsDeporsit->Downed();
    pgcSMSTrans->SetActivePageIndex(deposits ? 1 : 0);
    ServiceOptions options;
    options.msg = ServiceOptions::Msg::ShowUnlessE000;
    return ReadAlertList(CallService(kSalesAlertSentService,
                                     SentAlertsRequest(deposits ? kSentDepositAlerts : kSentSalesAlerts,
                                                       Merchant.GetString("USER_ID"), page),
                                     options));
}

void TfTaskSv3::LoadSentAlerts(int page) {
    (btnSmsDeporsit->Downed() ? SentDeposits : SentSales)->ShowPage(page);
}

void TfTaskSv3::btnSmsSaleClick() {
    // The chosen tab's caption reads on its dark picture, as the menu's does.
    MarkChosenCaption({btnSmsSale, btnSmsDeporsit}, btnSmsDeporsit->Downed() ? btnSmsDeporsit : btnSmsSale);
    // Both pagers go back to page 1, since switching tabs starts the chosen list over.
    SalePager->SetCurrentPage(1);
    DepositPager->SetCurrentPage(1);
    LoadSentAlerts(0);
}

} // namespace kwo
