/*
 * Builds and drives the in-store music screen. The constructor lays out three main pages
 * (introduction, purchase, sign-up browser) and five purchase steps. DoShow rereads the merchant
 * data and reloads the partner's sign-up page each time the screen appears. The menu tabs switch
 * pages through btnMenu1Click, which also stores a usage code in gSession.TrCode and sends it.
 * Buying runs from LoadProducts to a chosen row (Chosen), the notice, the pay form and then a web
 * payment or a coupon, ending in ShowDone, while the history tab pages through HistoryReply. The
 * partner's player is a separate window tracked by a function-local static QPointer, so it
 * survives the screen.
 */
#include "services/partners/uLinkSv3.h"

#include "messaging/payment/uCouponPay.h"
#include "messaging/payment/uPaymentBody.h"
#include "messaging/payment/uPaymentWeb.h"
#include "messaging/shop/PayScreenParts.h"
#include "messaging/shop/uProductList.h"

#include "controls/PagePanel.h"
#include "controls/PagedList.h"
#include "controls/vkDatePickers.h"
#include "controls/vkFormBuilders.h"
#include "controls/vkImage.h"
#include "controls/vkImgButton.h"
#include "controls/vkPopupGrid.h"
#include "controls/vkTabs.PageControl.h"
#include "library/IMessageDialogs.h"
#include "library/Lib.Clock.h"
#include "library/Lib.StringUtils.h"
#include "library/Session.Requests.h"
#include "library/Session.Service.h"
#include "library/Session.SettingsTable.h"
#include "library/Session.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QTableWidget>

namespace kwo {

namespace {

// Group numbers for the button builders; the three consent checks take grConsent + i, that is 22,
// 23 and 24, so each is a group of its own and none collides with grPayTab or grMeans.
enum TGroups { grMenu = 1, grPayTab = 20, grMeans = 21, grConsent = 22 };

// Converts the edit's text to std::string through QString::toStdString, which yields UTF-8.
std::string Str(const QLineEdit* edit) {
    return edit->text().toStdString();
}

// The partner's player is kept for the life of the program, so that a second request brings the
// same window back instead of opening another.
QPointer<QWidget>& PlayerHandle() {
    // A QPointer resets itself to null when its widget is destroyed, so a closed and deleted
    // player reads as absent here rather than as a dangling pointer.
    static QPointer<QWidget> window;
    return window;
}

} // namespace

// Null when no player has been opened yet or the last one has been destroyed.
QWidget* TFLinkSv3::PlayerWindow() {
    return PlayerHandle().data();
}

TFLinkSv3::TFLinkSv3(TComponent* AOwner, QWidget* AParent)
    : TvkScreen(AOwner, AParent, "FLinkSv3", {960, 680}) {
    // The sheets below are created in page order: intro, purchase, join. btnMenu1Click relies on
    // the resulting indices 0, 1 and 2, so reordering these calls changes which page each tab
    // shows.
    TLoadingScope loading(this);
    setWindowTitle(QStringLiteral("LINK"));
    MakeHeader(QStringLiteral("음원서비스"));
    PosData = MainWindowPosData(AParent);
    const auto menus =
        MakeMenuTabs(this, this, {"서비스 소개", "샵엔 지니 회원가입", "결제 및 내역조회", "샵엔 지니 PLAY"},
                     grMenu, [this](int tag) { btnMenu1Click(tag); });
    // The four tabs are stored so that btnMenu1Click can map a tag to a button by position (tag
    // 1001 is btnMenu[0]).
    std::copy(menus.begin(), menus.end(), btnMenu.begin());
    pgcMain = MakePages(this, this, "pgcMain", QRect(24, 112, 912, 556));
    TvkTabSheet* intro = MakeSheet(this, pgcMain, "tsIntro");
    TvkTabSheet* purchase = MakeSheet(this, pgcMain, "tsPurchase");
    TvkTabSheet* join = MakeSheet(this, pgcMain, "tsJoin");
    pgcMain->HideAllTabs();
    BuildIntro(intro);
    BuildPurchase(purchase);

    TPaymentBrowserEvents events;
    // The hook fires before each load, so a navigation to the completion page marks the merchant
    // as signed up even if that page never finishes loading.
    events.AboutToLoad = [this](const std::string& url) { eJoinWebNavigated(url); };
    JoinBrowser = MakePaymentBrowser(join, std::move(events));
    eJoinWeb = JoinBrowser->Widget();
    eJoinWeb->setObjectName(QStringLiteral("eJoinWeb"));
    eJoinWeb->setGeometry(55, 4, 802, 542);
    // Any popup the browser opens covers the same area as the sign-up page itself.
    if (QWidget* popup = JoinBrowser->PopupWidget())
        popup->setGeometry(eJoinWeb->geometry());
}

TFLinkSv3::~TFLinkSv3() = default;

void TFLinkSv3::BuildIntro(QWidget* page) {
    MakePagePicture(this, page, "imgIntro", "music_txt01");
    // Over the picture: what the service is, in words.
    QLabel* text = MakeText(
        page, QStringLiteral("lblIntro"), QRect(40, 70, 830, 300), 16, false,
        QStringLiteral("<b style=\"font-size:24px\">샵엔 지니</b><br><br>"
                       "매장에 어울리는 음악을 저작권 걱정 없이 틀어 보세요.<br>"
                       "회원가입 후 상품을 결제하시면 PC에서 바로 재생하실 수 있습니다.<br><br>"
                       "1. 샵엔 지니 회원가입 &nbsp;→&nbsp; 2. 상품 결제 &nbsp;→&nbsp; 3. 샵엔 지니 PLAY"));
    text->setTextFormat(Qt::RichText);
    text->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    // Raised so the text is drawn on top of the picture made first on the same page.
    text->raise();
}

void TFLinkSv3::BuildPurchase(QWidget* page) {
    btnMusicPayment =
        MakeMenuTab(this, page, "btnMusicPayment", QRect(0, 0, 150, 34), "상품결제", grPayTab, 1);
    btnPaymentList =
        MakeMenuTab(this, page, "btnPaymentList", QRect(152, 0, 150, 34), "내역조회", grPayTab, 2);
    btnMusicPayment->OnClick = [this](TObject*) {
        MarkChosenCaption({btnMusicPayment, btnPaymentList}, btnMusicPayment);
        pcgPayment->SetActivePageIndex(stProducts);
    };
    btnPaymentList->OnClick = [this](TObject*) { btnPaymentListClick(); };
    pcgPayment = MakePages(this, page, "pcgPayment", QRect(0, 40, 912, 516));
    // The sheets must be made in TStep order, because steps[] is indexed by the enum and
    // SetActivePageIndex(stX) assumes page index equals creation order.
    TvkTabSheet* steps[] = {MakeSheet(this, pcgPayment, "tsProducts"),
                            MakeSheet(this, pcgPayment, "tsNotice"), MakeSheet(this, pcgPayment, "tsPay"),
                            MakeSheet(this, pcgPayment, "tsDone"), MakeSheet(this, pcgPayment, "tsHistory")};
    pcgPayment->HideAllTabs();
    BuildProducts(steps[stProducts]);
    BuildNotice(steps[stNotice]);
    BuildPay(steps[stPay]);
    BuildDone(steps[stDone]);
    BuildHistory(steps[stHistory]);
}

namespace {
const std::vector<QString> kSteps = {QStringLiteral("1. 상품 선택"), QStringLiteral("2. 안내 및 약관동의"),
                                     QStringLiteral("3. 상품결제 처리"), QStringLiteral("4. 결제 완료")};
}

void TFLinkSv3::BuildProducts(QWidget* page) {
    MakeStepCaptions(page, QStringLiteral("lblStep1"), kSteps, 0);
    MakeText(page, QStringLiteral("lblProductIntro"), QRect(20, 40, 860, 24), 14, true,
             QStringLiteral("매장음악 서비스 샵엔 지니 이용권을 선택하여 주십시오."));
    lblPartnerTel = MakeText(page, QStringLiteral("lblPartnerTel"), QRect(20, 66, 860, 22), 13, false);
    // Five fixed rows, 66 pixels apart; row i starts at 100 + 66i, so the fifth (i = 4) starts at
    // 364 and ends at 422.
    for (size_t i = 0; i < palItem.size(); ++i) {
        const QString n = QString::number(i + 1);
        auto* row = new QFrame(page);
        row->setObjectName(QStringLiteral("palItem") + n);
        row->setGeometry(20, 100 + int(i) * 66, 870, 58);
        row->setStyleSheet(
            QStringLiteral("QFrame#palItem%1 { border:1px solid #d5dae1; background:white; }").arg(n));
        lblItemTitle[i] = MakeText(row, QStringLiteral("lblItemTitle") + n, QRect(20, 16, 100, 26), 15, true);
        lblStikeAmt[i] = MakeListPriceLabel(row, QStringLiteral("lblStikeAmt") + n, QRect(130, 18, 100, 24),
                                            13, QColor(0x9a, 0xa1, 0xad));
        lblItemDesc[i] = MakeText(row, QStringLiteral("lblItemDesc") + n, QRect(240, 18, 100, 24), 13, false);
        lblItemAmt[i] = MakeText(row, QStringLiteral("lblItemAmt") + n, QRect(440, 14, 160, 30), 17, true);
        lblItemAmt[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        lblItemAmt[i]->setStyleSheet(QStringLiteral("color:#2f6fd6;"));
        MakeText(row, QStringLiteral("lblItemVat") + n, QRect(606, 18, 70, 24), 12, false,
                 QStringLiteral("(VAT 별도)"));
        btnItemSelect[i] = MakePictureButton(this, row, "btnItemSelect" + std::to_string(i + 1),
                                             QRect(734, 12, 120, 35), "BT_M_P_120", "구매", -14, clWhite);
        // Tags run from 1001 to 1005, matching the row numbers from 1 to 5.
        btnItemSelect[i]->SetTag(1001 + int(i));
        // i is captured by value, so each button reports its own row to btnItemSelect1Click.
        btnItemSelect[i]->OnClick = [this, i](TObject*) { btnItemSelect1Click(int(i)); };
        // Rows stay hidden until LoadProducts fills them with a product.
        row->hide();
        palItem[i] = row;
    }
}

void TFLinkSv3::BuildNotice(QWidget* page) {
    MakeStepCaptions(page, QStringLiteral("lblStep2"), kSteps, 1);
    QLabel* notice =
        MakeText(page, QStringLiteral("lblNotice"), QRect(20, 50, 870, 300), 13, false,
                 QStringLiteral("[서비스 이용 안내]\n\n"
                                "· 결제하신 이용권은 결제일부터 이용 기간 동안 사용하실 수 있습니다.\n"
                                "· 샵엔 지니 회원가입을 마친 매장에서 재생하실 수 있습니다.\n"
                                "· 이용권은 매장 한 곳의 PC 한 대에서 재생됩니다.\n"
                                "· 사용하지 않은 이용권의 환불은 고객센터로 문의하여 주십시오."));
    notice->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    notice->setStyleSheet(QStringLiteral("background:#f4f6f9; padding:16px;"));
    palAutoPayCheck = new QFrame(page);
    palAutoPayCheck->setObjectName(QStringLiteral("palAutoPayCheck"));
    palAutoPayCheck->setGeometry(20, 360, 870, 80);
    const char* consents[] = {"자동결제 안내를 확인하였습니다.", "이용약관에 동의합니다.",
                              "개인정보 제3자 제공에 동의합니다."};
    // Each consent is stacked 26 pixels below the previous one: tops at 0, 26 and 52 inside the
    // frame.
    for (int i = 0; i < 3; ++i)
        MakeCheckButton(this, palAutoPayCheck, "btnCheck" + std::to_string(i + 1), QRect(0, i * 26, 400, 20),
                        consents[i], grConsent + i);
    palAutoPayCheck->hide();
    btnPayment = MakePictureButton(this, page, "btnPayment", QRect(396, 460, 120, 35), "BT_M_P_120",
                                   "결제하기", -14, clWhite);
    btnPayment->OnClick = [this](TObject*) { btnPaymentClick(); };
}

void TFLinkSv3::BuildPay(QWidget* page) {
    MakeStepCaptions(page, QStringLiteral("lblStep3"), kSteps, 2);
    struct TRow {
        const char* Caption;
        int Top;
    };
    const TRow rows[] = {{"사 업 자 명", 50}, {"휴대폰번호", 90}, {"이   메  일", 130}, {"결제 상품", 170},
                         {"이용 기간", 210},  {"결제 금액", 250}, {"결 제 수 단", 290}};
    // Captions sit at tops 50 to 290 in steps of 40; each value widget below is placed at the same
    // top as its caption.
    for (size_t i = 0; i < std::size(rows); ++i)
        MakeText(page, QStringLiteral("lblPayCaption%1").arg(i), QRect(40, rows[i].Top, 110, 30), 14, false,
                 QString::fromUtf8(rows[i].Caption));
    lblCompNm = MakeText(page, QStringLiteral("lblCompNm"), QRect(160, 50, 400, 30), 14, true);
    Phone = MakeMobileFields(this, page, "", QPoint(160, 90));
    edtUserEmail = MakeLineEdit(page, QStringLiteral("edtUserEmail"), QRect(160, 130, 300, 30), 50);
    edtUserEmail->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    lblItemName = MakeText(page, QStringLiteral("lblItemName"), QRect(160, 170, 500, 30), 14, true);
    lblServiceDate = MakeText(page, QStringLiteral("lblServiceDate"), QRect(160, 210, 500, 30), 14, true);
    lblPayAmt = MakeText(page, QStringLiteral("lblPayAmt"), QRect(160, 250, 500, 30), 14, true);
    lblPayAmt->setStyleSheet(QStringLiteral("color:#2f6fd6;"));
    // btnNextClick reads these buttons by position: index 0 pays by phone, index 2 by coupon, any
    // other choice by card.
    btnPayGbn = MakePayMeans(this, page, QPoint(160, 296), grMeans);
    btnCouponMgr = MakePictureButton(this, page, "btnCouponMgr", QRect(500, 290, 130, 30), "bt_m_p_130",
                                     "쿠폰조회 및 등록", -12, clWhite);
    // Coupon management here runs the same coupon path as choosing the coupon means and pressing
    // Next.
    btnCouponMgr->OnClick = [this](TObject*) { PayByCoupon(); };
    btnNext = MakePictureButton(this, page, "btnNext", QRect(396, 460, 120, 35), "BT_M_P_120", "다음", -14,
                                clWhite);
    btnNext->OnClick = [this](TObject*) { btnNextClick(); };
}

void TFLinkSv3::BuildDone(QWidget* page) {
    MakeStepCaptions(page, QStringLiteral("lblStep4"), kSteps, 3);
    MakeText(page, QStringLiteral("lblDone"), QRect(0, 60, 912, 40), 24, true,
             QStringLiteral("결제가 <span style=\"color:#2f6fd6\">완료</span>되었습니다."))
        ->setAlignment(Qt::AlignCenter);
    const char* captions[] = {"결제 상품", "결제 금액", "결제 수단"};
    for (int i = 0; i < 3; ++i) {
        // Captions and values are placed in three rows 40 pixels apart; ShowDone later rewrites
        // both, since the coupon path uses different captions.
        lblMusicDesc[size_t(i)] =
            MakeText(page, QStringLiteral("lblMusicDesc%1").arg(i + 1), QRect(240, 130 + i * 40, 120, 30), 14,
                     false, QString::fromUtf8(captions[i]));
        lblMusicResult[size_t(i)] = MakeText(page, QStringLiteral("lblMusicResult%1").arg(i + 1),
                                             QRect(370, 130 + i * 40, 400, 30), 14, true);
    }
    btnPayConfirm = MakePictureButton(this, page, "btnPayConfirm", QRect(396, 320, 120, 35), "BT_M_P_120",
                                      "확인", -14, clWhite);
    // Confirming a finished payment goes straight to the partner's player.
    btnPayConfirm->OnClick = [this](TObject*) { OpenPlayer(); };
}

void TFLinkSv3::BuildHistory(QWidget* page) {
    // The search row and the list stand in from the page's frame, the list as far from its right.
    const int left = 10;
    popSendResult = MakeDropDown(this, page, "popSendResult", QRect(left, 6, 90, 27), "전체");
    // The dropdown already shows "전체"; it is also the first item, so it can be chosen again after
    // another filter. MusicTradeGbn maps it to an empty TRADE_GBN.
    for (const char* kind : {"전체", "승인", "취소", "실패"})
        popSendResult->Items().Add(kind);
    Period = std::make_unique<TDateRangePickers>(
        this, page, std::array<std::string, 3>{"btnStYear1", "btnStMonth1", "btnStDay1"},
        std::array<std::string, 3>{"btnEnYear1", "btnEnMonth1", "btnEnDay1"}, QPoint(left + 110, 6),
        QPoint(left + 400, 6));
    MakeText(page, QStringLiteral("lblPeriodDash"), QRect(left + 370, 6, 24, 27), 14, false,
             QStringLiteral("~"));
    btnSearch = MakePictureButton(this, page, "btnSearch", QRect(left + 690, 4, 80, 30), "BT_M_P_120", "조회",
                                  -13, clWhite);
    btnSearch->OnClick = [this](TObject*) { btnSearchClick(); };
    // The order number has the width to show it whole, taken from the product name's room.
    const std::vector<int> widths = {38, 118, 137, 92, 69, 60, 75, 80, 71, 70, 82};
    // Headings are 32 pixels high starting at 44, so they end at 76, where the grid begins.
    MakeHeadings(page, QStringLiteral("lblHistoryHead"), QPoint(left, 44), 32, widths,
                 {"NO", "주문번호", "상품명", "제공기간", "공급가액", "부가세", "합계금액", "거래일자",
                  "거래유형", "거래구분", "승인번호"});
    TCellStyle style;
    style.Alignments.assign(widths.size(), Qt::AlignCenter);
    sgSearchItem1 =
        MakeListGrid(page, QStringLiteral("sgSearchItem1"), QRect(left, 76, 892, 230), widths, 45, style, 12);
    // The period and the date and time take two lines: the first from its own left edge, the rest
    // 19 pixels lower. The order and approval numbers are read as one piece: one line, whole.
    sgSearchItem1.Painter->CustomCell = [font = sgSearchItem1->font()](QPainter& p, const QRect& cell,
                                                                       const QModelIndex& index) {
        const int column = index.column();
        p.setPen(Qt::black);
        p.setFont(font);
        // Columns 1 and 10 are the order and approval numbers.
        if (column == 1 || column == 10) {
            DrawWholeLine(p, cell.adjusted(3, 0, -3, 0), Qt::AlignCenter, index.data().toString());
            return true;
        }
        const QStringList lines = index.data().toString().split(QLatin1Char('\n'));
        // A cell without a line break falls back to the grid's default drawing.
        if (lines.size() < 2)
            return false;
        // Column 7 (date and time) is indented 10 pixels and the others 5. For a period cell at
        // left 100, the first line starts at 105 and the second at 107.
        const int left = column == 7 ? 10 : 5;
        // Each line is 19 pixels high; the first begins 4 pixels below the cell's top and the
        // second at 23, directly under it.
        p.drawText(QRect(cell.left() + left, cell.top() + 4, cell.width() - left, 19),
                   Qt::AlignLeft | Qt::AlignTop, lines[0]);
        p.drawText(
            QRect(cell.left() + (column == 3 ? left + 2 : left), cell.top() + 23, cell.width() - left, 19),
            Qt::AlignLeft | Qt::AlignTop, lines[1]);
        return true;
    };
    palNoData = MakeNoDataPanel(page, QStringLiteral("palNoData"), QRect(left, 76, 892, 230),
                                QStringLiteral("조회 결과가 없습니다."));
    PagePanel = MakePageBar(this, page, "PagePanel", 360 - 40);
    // The list calls HistoryReply for each page it needs and shows the no-data panel when a page
    // is empty.
    History = std::make_unique<TPagedList>(PagePanel, palNoData);
    History->Load = [this](int p) { return HistoryReply(p); };
    // Each reply row becomes eleven cells through MusicHistoryCells, one per column above.
    ShowRowsInGrid(*History, sgSearchItem1, MusicHistoryCells);
}

// --- showing ---------------------------------------------------------------------------------------

void TFLinkSv3::DoShow() {
    TvkScreen::DoShow();
    // Every showing starts on the introduction page, whichever page was left open before.
    pgcMain->SetActivePageIndex(0);
    const TYmd today = TYmd::FromLocal(LocalNow());
    // The search range is reset on each showing to the month ending today.
    Period->SetRange(today.AddMonths(-1), today);
    palNoData->hide();
    // Merchant is reread from PosData before anything below uses it; the fills and the sign-up
    // form all depend on this order.
    Merchant = ReadMerchant(PosData);
    btnMenu[0]->SetDowned(true);
    // Selects the introduction tab through the normal path, so its usage code is also set and
    // sent.
    btnMenu1Click(1001);
    // Rows from an earlier showing are hidden until the products are loaded again from the payment
    // tab.
    for (QFrame* row : palItem)
        row->hide();
    if (Merchant.Has("ID_MOBILE"))
        Phone.Fill(Merchant.GetString("ID_MOBILE"));
    if (Merchant.Has("ID_EMAIL"))
        edtUserEmail->setText(QStr(Merchant.GetString("ID_EMAIL")));
    if (Merchant.Has("ID_DESC"))
        lblCompNm->setText(QStr(Merchant.GetString("ID_DESC")));
    lblPartnerTel->setText(QStr("샵엔 지니 고객센터 : " + SettingValue(kSettingMusicPartnerTel)));
    // The partner's page loads while the screen opens.
    OpenPartnerSignUp();
}

void TFLinkSv3::btnMenu1Click(int tag) {
    const std::vector<TvkImgButton*> menus(btnMenu.begin(), btnMenu.end());
    // Tags 1001 to 1004 map to indices 0 to 3 (1003 becomes 2). Any other tag wraps to a large
    // size_t or exceeds 3 and is ignored.
    const size_t index = size_t(tag - 1001);
    if (index >= menus.size())
        return;
    // Once signed up, the sign-up tab is refused; MusicYN is set by eJoinWebNavigated or elsewhere
    // in the session.
    if (tag == 1002 && gSession.MusicYN == "Y") {
        ShowMessageBox("이미 가입이 되었습니다.");
        // The screen stays where it was, its tab included.
        const int shown = pgcMain->ActivePageIndex();
        // Page 1 (purchase) belongs to tab 2; on any other page the first tab is marked again.
        btnMenu[shown == 1 ? 2 : 0]->SetDowned(true);
        return;
    }
    MarkChosenCaption(menus, menus[index]);
    switch (tag) {
    case 1001:
        pgcMain->SetActivePageIndex(0);
        gSession.TrCode = "30802";
        break;
    case 1002:
        pgcMain->SetActivePageIndex(2);
        OpenPartnerSignUp();
        gSession.TrCode = "30803";
        break;
    case 1003:
        pgcMain->SetActivePageIndex(1);
        pcgPayment->SetActivePageIndex(stProducts);
        btnMusicPayment->SetDowned(true);
        MarkChosenCaption({btnMusicPayment, btnPaymentList}, btnMusicPayment);
        // Reloads the product list on every visit to the payment tab, with a code derived from the
        // session's TransPath.
        LoadProducts(MusicProductCode(gSession.TransPath));
        gSession.TrCode = "30804";
        break;
    case 1004:
        // The player opens in its own window, so the main page stays as it was.
        OpenPlayer();
        gSession.TrCode = "30805";
        break;
    }
    // Sent for each accepted tag; the refused sign-up tab returns before this point and sends
    // nothing.
    SendUsageLog(gSession.TrCode);
}

// --- the partner's pages -------------------------------------------------------------------------

void TFLinkSv3::OpenPartnerSignUp() {
    // With no usable address set, the browser is left as it was and nothing is posted.
    const std::string url = PartnerPageUrl(ResourceString(IDS_URL_MUSIC_AGREEMENT));
    if (url.empty())
        return;
    // Posts the merchant's sign-up form with the credential headers; called both on showing and on
    // the sign-up tab, so each call reloads the page.
    JoinBrowser->Open(url, MusicSignUpForm(Merchant),
                      MusicSignUpHeaders(ResourceString(IDS_MUSIC_CREDENTIAL)));
}

void TFLinkSv3::eJoinWebNavigated(const std::string& url) {
    // Only sets the flag and never clears it, so a later navigation away from the page does not
    // undo the sign-up.
    if (IsMusicSignUpComplete(url))
        gSession.MusicYN = "Y";
}

void TFLinkSv3::OpenPlayer() {
    QPointer<QWidget>& window = PlayerHandle();
    // A living, visible player is brought forward instead of being opened a second time.
    if (window && window->isVisible()) {
        window->raise();
        window->activateWindow();
        return;
    }
    const std::string url = PartnerPageUrl(ResourceString(IDS_URL_MUSIC_PLAYER));
    if (url.empty()) {
        ShowMessageBox("샵엔 지니 주소가 설정되어 있지 않습니다.");
        return;
    }
    // A player that is absent, destroyed or hidden is replaced; the handle now tracks the new
    // window.
    window = OpenWebWindow(url, QSize(932, 586), QStringLiteral("샵엔 지니"));
}

// --- buying --------------------------------------------------------------------------------------

void TFLinkSv3::LoadProducts(const std::string& trCode) {
    ServiceOptions quietFailure;
    // The failure text is cleared for this call only; the other calls use their own options.
    quietFailure.failureText.clear();
    TServiceReply reply =
        CallService(kProductListService, ProductListRequest(trCode, std::nullopt), quietFailure);
    // On a failed call the previous list, the rows and Chosen are all kept.
    if (!reply.Transferred)
        return;
    // The reply is kept in the member, and ReadProducts reads the list from it.
    ProductReply = std::move(reply);
    const auto products = ReadProducts(*ProductReply);
    if (!products)
        return;
    ProductList = *products;
    // A new list invalidates any earlier choice, so btnNextClick asks for a product again.
    Chosen = -1;
    // Only the new list's rows show: a row left from a longer list would sell a product that is gone.
    for (QFrame* row : palItem)
        row->hide();
    // At most five products are shown; any beyond the fifth stay in ProductList but have no row.
    for (size_t n = 0; n < ProductList.size() && n < palItem.size(); ++n) {
        const TJSONObject& p = ProductList[n];
        const std::string listPrice = p.GetString("SEL_PROD_PRICE");
        const int discount = p.GetInt("DISCOUNT_RATE");
        lblItemTitle[n]->setText(QStr(p.GetString("SEL_PKGNAM")));
        // The list price opens a parenthesis and the discount text closes it. For DISCOUNT_RATE 20
        // the discount label reads ", 20% 할인)".
        lblStikeAmt[n]->setText(QStr("(" + FormatAmount(listPrice) + "원"));
        lblItemDesc[n]->setText(QStr(", " + std::to_string(discount) + "% 할인)"));
        lblItemAmt[n]->setText(QStr(FormatAmount(p.GetString("SEL_PKG_PRICE")) + "원"));
        // Lines up the title, list price, discount and price on the row with a 10-pixel spacing.
        PlacePriceLine(lblItemTitle[n], lblStikeAmt[n], lblItemDesc[n], lblItemAmt[n], 10);
        palItem[n]->show();
    }
}

void TFLinkSv3::btnItemSelect1Click(int index) {
    // A row whose product is not in the current list does nothing.
    if (index < 0 || size_t(index) >= ProductList.size())
        return;
    Chosen = index;
    const TJSONObject& p = ProductList[size_t(index)];
    lblItemName->setText(QStr(p.GetString("SEL_PKGNAM")));
    lblPayAmt->setText(QStr(FormatAmount(p.GetString("SEL_PKG_PRICE")) + "원 (VAT 별도)"));
    // Without SALE_QRY, the period label keeps whatever text it had from before.
    if (p.Has("SALE_QRY"))
        lblServiceDate->setText(QStr(MusicServicePeriod(TYmd::FromLocal(LocalNow()), p.GetInt("SALE_QRY"))));
    pcgPayment->SetActivePageIndex(stNotice);
    palAutoPayCheck->hide();
}

void TFLinkSv3::btnPaymentClick() {
    pcgPayment->SetActivePageIndex(stPay);
}

void TFLinkSv3::btnNextClick() {
    TPayCheck check;
    check.Page = TShopPage::Music;
    check.Phone2 = Str(Phone.Middle);
    check.Phone3 = Str(Phone.Last);
    // Only whether some means is chosen is checked here; which one decides the branch below.
    check.MeansChosen = ChosenMeans(btnPayGbn) >= 0;
    check.Email = Str(edtUserEmail);
    if (const std::string message = PayCheckMessage(check); !message.empty()) {
        ShowMessageBox(message);
        return;
    }
    // The coupon means leaves before the product check, so a coupon needs no chosen product.
    if (btnPayGbn[2]->Downed()) {
        PayByCoupon();
        return;
    }
    if (Chosen < 0 || size_t(Chosen) >= ProductList.size()) {
        ShowMessageBox("상품을 선택하여 주십시오.");
        return;
    }
    const TJSONObject& p = ProductList[size_t(Chosen)];
    // Means 0 pays by phone; any other chosen means reaching this line pays by card.
    const std::string payType = ChosenMeans(btnPayGbn) == 0 ? kPayByPhone : kPayByCard;
    const TPaymentOrder order = ProductOrder(Merchant, p, payType, Phone.Text(), check.Email);
    const int result = ShowPayment(this, PaymentPageUrl(ServiceBaseUrl(), TPaymentPage::Music),
                                   PaymentPostData(TPaymentPage::Music, order));
    // Only a result of 1 shows the done page; the usage code below is sent whatever the result.
    if (result == 1)
        ShowDone({"결제 상품", "결제 금액", "결제 수단"},
                 {order.GoodsName, FormatAmount(p.GetString("SEL_VAT_PRICE")) + "원", PayMeansName(payType)});
    gSession.TrCode = "30821";
    SendUsageLog(gSession.TrCode);
}

void TFLinkSv3::PayByCoupon() {
    const TCouponPayment fill = CouponFill(Merchant, TCouponService::Music, Phone.Text(), Str(edtUserEmail));
    // The kwo:: qualification calls the free function; unqualified, the name would resolve to this
    // member and call itself.
    if (const std::optional<TCouponChoice> coupon = kwo::PayByCoupon(this, fill))
        ShowDone({"결제 상품", "쿠폰번호", "핀번호"},
                 {coupon->ProductName, coupon->CouponNo, coupon->CouponPinNo});
}

void TFLinkSv3::ShowDone(const std::array<std::string, 3>& descs, const std::array<std::string, 3>& values) {
    for (size_t i = 0; i < 3; ++i) {
        lblMusicDesc[i]->setText(QStr(descs[i]));
        lblMusicResult[i]->setText(QStr(values[i]));
    }
    // The three captions vary: the web payment shows product, amount and means, while a coupon
    // shows product, coupon number and PIN.
    pcgPayment->SetActivePageIndex(stDone);
}

// --- history -------------------------------------------------------------------------------------

void TFLinkSv3::btnPaymentListClick() {
    MarkChosenCaption({btnMusicPayment, btnPaymentList}, btnPaymentList);
    pcgPayment->SetActivePageIndex(stHistory);
    // The page bar goes back to its first page before the first page of the list is requested, so
    // both agree.
    PagePanel->SetCurrentPage(1);
    LoadPurchaseHistory(0);
    gSession.TrCode = "30822";
    SendUsageLog(gSession.TrCode);
}

void TFLinkSv3::btnSearchClick() {
    // A new search always starts from the first page, with the current filter and dates.
    PagePanel->SetCurrentPage(1);
    LoadPurchaseHistory(0);
}

void TFLinkSv3::LoadPurchaseHistory(int page) {
    History->ShowPage(page);
}

TPagedReply TFLinkSv3::HistoryReply(int page) {
    // An invalid date range is refused before any call; the empty reply leaves the list with no
    // rows.
    if (const std::string refusal = Period->Check(); !refusal.empty()) {
        ShowMessageBox(refusal);
        return {};
    }
    ServiceOptions options;
    options.msg = ServiceOptions::Msg::ShowUnlessE000;
    TPagedOptions paging;
    // A reply without row objects counts as an empty page rather than an error.
    paging.NoObjIsEmpty = true;
    return ReadPagedReply(
        CallService(kMusicHistoryService,
                    MusicHistoryRequest(Merchant.GetString("USER_ID"),
                                        MusicTradeGbn(popSendResult->Captions()->GetCaption()),
                                        Period->From.Text(), Period->To.Text(), page),
                    options),
        paging);
}

} // namespace kwo
