/*
 * Runs the hair-salon CRM screen. Four menu tabs switch between an intro picture, a five-step
 * application (price list, merchant details, product choice, payment, done) and a paged purchase
 * history; the fourth tab instead starts the partner CRM in a browser window. DoShow resets to the
 * intro and loads the merchant record, which supplies the USER_ID for every service request.
 * Choosing the application tab reloads the products into five grids; ProductList keeps their JSON,
 * so the choice grids carry only an index into it, and PaidProduct links the choice to the
 * payment. Each step change sets gSession.TrCode and sends a usage log.
 */
#include "services/partners/uTaskSv4_HJ.h"

#include "messaging/payment/uPaymentBody.h"
#include "messaging/payment/uPaymentWeb.h"

#include "controls/PagePanel.h"
#include "controls/vkFormBuilders.h"
#include "controls/vkImage.h"
#include "controls/vkImgButton.h"
#include "controls/vkPopupGrid.h"
#include "controls/vkTabs.PageControl.h"
#include "library/IMessageDialogs.h"
#include "library/Lib.Clock.h"
#include "library/Lib.PagedReply.h"
#include "library/Lib.StringUtils.h"
#include "library/Session.Requests.h"
#include "library/Session.Service.h"
#include "library/Session.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QTableWidget>

#include <numeric>

namespace kwo {

namespace {

// Group indexes handed to the menu-tab builder and the pay-means builder, kept distinct for the
// two button sets.
enum TGroups { grMenu = 1, grMeans = 21 };

std::string Str(const QLineEdit* edit) {
    return edit->text().trimmed().toStdString();
}

// A cell with no item reads as "", so flag and state comparisons on empty rows simply fail.
std::string Cell(const QTableWidget* grid, int row, int column) {
    const QTableWidgetItem* item = grid->item(row, column);
    return item ? item->text().toStdString() : std::string();
}

// The second and third captions both read as step 2, so choosing and paying count as one step to
// the user; the index passed with the list marks the current caption.
const std::vector<QString> kSteps = {QStringLiteral("1. 서비스 신청하기"),
                                     QStringLiteral("2. 서비스 선택하기"),
                                     QStringLiteral("2. 서비스 결제하기"), QStringLiteral("3. 신청완료")};

} // namespace

TfTaskSv4_HJ::TfTaskSv4_HJ(TComponent* AOwner, QWidget* AParent)
    : TvkScreen(AOwner, AParent, "fTaskSv4_HJ", {960, 680}) {
    TLoadingScope loading(this);
    setWindowTitle(QStringLiteral("TASK"));
    MakeHeader(QStringLiteral("헤어짱"));
    MakeColorLabel(this, QStringLiteral("lblSubTitle"), QRect(120, 22, 200, 24), 14, false,
                   QColor(0x8a, 0x8f, 0x98), QStringLiteral("업종별 특화서비스"));
    // The merchant record is read from this position data each time the screen is shown.
    PosData = MainWindowPosData(AParent);
    const auto menus =
        MakeMenuTabs(this, this, {"서비스 소개", "서비스 신청", "신청/결제 내역", "헤어짱 실행"}, grMenu,
                     [this](int tag) { btnMenu1Click(tag); });
    std::copy(menus.begin(), menus.end(), btnMenu.begin());
    // The CRM is started, not chosen: its button belongs to no group, so it is never left down
    // beside the page that shows.
    btnMenu[3]->SetGroupIndex(-1);
    pgcMain = MakePages(this, this, "pgcMain", QRect(24, 112, 912, 556));
    TvkTabSheet* intro = MakeSheet(this, pgcMain, "tsIntro");
    TvkTabSheet* apply = MakeSheet(this, pgcMain, "tsApply");
    TvkTabSheet* history = MakeSheet(this, pgcMain, "tsHistory");
    // Tabs are hidden, so pages change only through SetActivePageIndex in code.
    pgcMain->HideAllTabs();
    BuildIntro(intro);
    pgcApply = MakePages(this, apply, "pgcApply", QRect(0, 0, 912, 556));
    // The order must match TStep, because Step and the Build calls pick pages by a TStep value
    // used as an index.
    TvkTabSheet* steps[] = {MakeSheet(this, pgcApply, "tsPrices"), MakeSheet(this, pgcApply, "tsMerchant"),
                            MakeSheet(this, pgcApply, "tsChoice"), MakeSheet(this, pgcApply, "tsPay"),
                            MakeSheet(this, pgcApply, "tsDone")};
    pgcApply->HideAllTabs();
    BuildPrices(steps[stPrices]);
    BuildMerchant(steps[stMerchant]);
    BuildChoice(steps[stChoice]);
    BuildPay(steps[stPay]);
    BuildDone(steps[stDone]);
    BuildHistory(history);
}

TfTaskSv4_HJ::~TfTaskSv4_HJ() = default;

void TfTaskSv4_HJ::BuildIntro(QWidget* page) {
    auto* picture = new TvkImage(this, page);
    picture->SetName("imgHZ_Base");
    picture->Picture()->SetImageCode("base_task_4");
    picture->SetBounds(0, 0, 912, 556);
    QLabel* text = MakeText(
        page, QStringLiteral("lblIntro"), QRect(40, 70, 830, 300), 16, false,
        QStringLiteral("<b style=\"font-size:24px\">헤어짱</b><br><br>"
                       "미용실 고객과 예약, 매출을 한 곳에서 관리하는 헤어 CRM 서비스입니다.<br>"
                       "서비스 신청 후 담당 영업사원이 방문하여 프로그램을 설치해 드립니다.<br><br>"
                       "1. 서비스 신청 &nbsp;→&nbsp; 2. 상품 선택과 결제 &nbsp;→&nbsp; 3. 헤어짱 실행"));
    text->setTextFormat(Qt::RichText);
    text->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    // The picture was created first, so the text is raised to stay above it.
    text->raise();
}

TListGrid TfTaskSv4_HJ::MakeProductGrid(QWidget* page, TGrid which, const QRect& at, const char* caption) {
    TCellStyle style;
    style.SelectedBackground = Qt::white;
    TListGrid grid =
        MakeListGrid(page, QStringLiteral("G_%1").arg(which), at, {150, 400, 190, 0, 0}, 36, style, 16);
    // Indexed by TGrid, so these names must stay in the enum's order.
    const char* names[] = {"G_HB", "G_HP", "G_HBC", "G_HPC", "G_PMC"};
    grid->setObjectName(QString::fromUtf8(names[which]));
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Relies on the choice grids coming after the two price-list grids in TGrid.
    const bool choice = which >= gHBC;
    grid.Painter->CustomCell = [choice](QPainter& p, const QRect& cell, const QModelIndex& index) {
        const int column = index.column();
        p.setPen(Qt::black);
        p.setFont(FormFont(16, false));
        if (column == pcName) {
            p.drawText(cell.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, index.data().toString());
        } else if (column == pcPrice && !index.data().toString().isEmpty()) {
            // For example, "33000" is drawn as "33,000원".
            const QString amount =
                QString::fromStdString(HairAmount(index.data().toString().toStdString()) + "원");
            // Keeps 22 pixels free at the right of price-list grids and 42 on choice grids, which
            // leaves room for the mark.
            p.drawText(cell.adjusted(0, 0, -2 - (choice ? 40 : 20), 0), Qt::AlignRight | Qt::AlignVCenter,
                       amount);
            if (choice) {
                // The choice mark at 30 pixels from the right edge, filled when chosen.
                const QModelIndex flag = index.siblingAtColumn(pcChosen);
                // A 14-pixel circle starting 30 pixels from the right and centred vertically; the
                // filled inner circle is 8 pixels across.
                const QRect mark(cell.right() - 30, cell.center().y() - 7, 14, 14);
                p.setRenderHint(QPainter::Antialiasing);
                p.setPen(QColor(0x2f, 0x6f, 0xd6));
                p.drawEllipse(mark);
                // The flag is set to "Y" or "N" by ChooseProduct; repaints happen there through
                // viewport updates.
                if (flag.data().toString() == QStringLiteral("Y")) {
                    p.setBrush(QColor(0x2f, 0x6f, 0xd6));
                    p.drawEllipse(mark.adjusted(3, 3, -3, -3));
                }
            }
        }
        return true;
    };
    // The caption panel covers the code column.
    QLabel* panel = MakeText(page, QStringLiteral("Panel%1").arg(11 + which),
                             QRect(at.x() + 1, at.y(), 148, 36), 14, true, QString::fromUtf8(caption));
    panel->setAlignment(Qt::AlignCenter);
    panel->setStyleSheet(QStringLiteral("background:#2b3a55; color:white;"));
    GridCaptions[which] = panel;
    // Only choice grids react to clicks; the price-list grids are for display.
    if (choice)
        QObject::connect(grid.Grid, &QTableWidget::cellClicked, grid.Grid,
                         [this, which](int row, int) { ChooseProduct(which, row); });
    Grids[which] = grid;
    return grid;
}

void TfTaskSv4_HJ::BuildPrices(QWidget* page) {
    MakeText(page, QStringLiteral("lblPricesNote"), QRect(20, 10, 400, 24), 14, true,
             QStringLiteral("* 서비스 이용료"));
    MakeProductGrid(page, gHB, QRect(61, 44, 760, 150), "헤어짱 BIZ");
    MakeProductGrid(page, gHP, QRect(61, 214, 760, 150), "헤어짱 PRO");
    btnNext1 = MakePictureButton(this, page, "btnNext1", QRect(396, 460, 120, 35), "BT_M_P_120", "신청하기",
                                 -14, clWhite);
    btnNext1->OnClick = [this](TObject*) { btnNext1Click(); };
}

void TfTaskSv4_HJ::BuildMerchant(QWidget* page) {
    MakeStepCaptions(page, QStringLiteral("lblStep1"), kSteps, 0);
    const char* captions[] = {"가 맹 점 명", "사업자번호", "대 표 자 명",
                              "전 화 번 호", "휴대폰번호", "주       소"};
    for (int i = 0; i < 6; ++i)
        MakeText(page, QStringLiteral("lblMerchantCaption%1").arg(i), QRect(60, 50 + i * 44, 110, 30), 14,
                 false, QString::fromUtf8(captions[i]));
    edtShopNm = MakeLineEdit(page, QStringLiteral("edtShopNm"), QRect(180, 50, 300, 30));
    // The business number is split 3-2-5 over these fields by LoadMerchantData.
    for (int i = 0; i < 3; ++i)
        edtComp[size_t(i)] =
            MakeLineEdit(page, QStringLiteral("edtComp%1").arg(i + 1), QRect(180 + i * 90, 94, 80, 30));
    edtUserNm = MakeLineEdit(page, QStringLiteral("edtUserNm"), QRect(180, 138, 200, 30));
    // Shop name, business number and owner come from the merchant record and cannot be edited;
    // phone, mobile and address can.
    for (QLineEdit* fixed : {edtShopNm, edtComp[0], edtComp[1], edtComp[2], edtUserNm})
        fixed->setEnabled(false);
    edtPhoneNum = MakeLineEdit(page, QStringLiteral("edtPhoneNum"), QRect(180, 182, 200, 30), 20);
    edtPhoneNum->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    Phone = MakeMobileFields(this, page, "", QPoint(180, 226));
    edtAddr1 = MakeLineEdit(page, QStringLiteral("edtAddr1"), QRect(180, 270, 600, 30), 120);
    // The partner's telephone setting is read once, when the page is built.
    QLabel* note = MakeText(page, QStringLiteral("lblMerchantNote"), QRect(60, 320, 800, 60), 13, false,
                            QString::fromStdString("* 회원정보가 다른 경우 올바르게 수정하여 주십시오.\n"
                                                   "* 신청 후 7일 이내에 담당 영업사원이 방문하여 프로그램을 "
                                                   "설치해 드립니다. (문의 : " +
                                                   SettingValue(kSettingHairPartnerTel) + ")"));
    note->setStyleSheet(QStringLiteral("color:#5b6270;"));
    btnPre1 = MakePictureButton(this, page, "btnPre1", QRect(330, 460, 120, 35), "bt_m_n_120", "이전", -14,
                                clBlack);
    btnPre1->OnClick = [this](TObject*) { btnPreClick(stPrices); };
    btnNext2 = MakePictureButton(this, page, "btnNext2", QRect(462, 460, 120, 35), "BT_M_P_120", "다음", -14,
                                 clWhite);
    btnNext2->OnClick = [this](TObject*) { btnNext2Click(); };
}

void TfTaskSv4_HJ::BuildChoice(QWidget* page) {
    MakeStepCaptions(page, QStringLiteral("lblStep2"), kSteps, 1);
    MakeProductGrid(page, gHBC, QRect(61, 44, 760, 112), "헤어짱 BIZ");
    MakeProductGrid(page, gHPC, QRect(61, 170, 760, 112), "헤어짱 PRO");
    MakeProductGrid(page, gPMC, QRect(61, 296, 760, 112), "프로모션");
    // Kept so the promotion caption can also be reached by its own name.
    Panel15 = GridCaptions[gPMC];
    MakeText(page, QStringLiteral("lblChoiceTel"), QRect(61, 416, 760, 24), 13, false,
             QString::fromStdString("문의 : " + SettingValue(kSettingHairPartnerTel)));
    btnPre2 = MakePictureButton(this, page, "btnPre2", QRect(330, 460, 120, 35), "bt_m_n_120", "이전", -14,
                                clBlack);
    btnPre2->OnClick = [this](TObject*) { btnPreClick(stMerchant); };
    btnNext3 = MakePictureButton(this, page, "btnNext3", QRect(462, 460, 120, 35), "BT_M_P_120", "다음", -14,
                                 clWhite);
    btnNext3->OnClick = [this](TObject*) { btnNext3Click(); };
}

void TfTaskSv4_HJ::BuildPay(QWidget* page) {
    MakeStepCaptions(page, QStringLiteral("lblStep3"), kSteps, 2);
    const char* captions[] = {"대 표 자 명", "신청서비스",  "결 제 금 액",
                              "휴대폰번호",  "이   메  일", "결 제 수 단"};
    for (int i = 0; i < 6; ++i)
        MakeText(page, QStringLiteral("lblPayCaption%1").arg(i), QRect(60, 50 + i * 44, 110, 30), 14, false,
                 QString::fromUtf8(captions[i]));
    lblUserNm = MakeText(page, QStringLiteral("lblUserNm"), QRect(180, 50, 400, 30), 14, true);
    lblPkgNam = MakeText(page, QStringLiteral("lblPkgNam"), QRect(180, 94, 400, 30), 14, true);
    lblV_Price = MakeText(page, QStringLiteral("lblV_Price"), QRect(180, 138, 400, 30), 14, true);
    lblV_Price->setStyleSheet(QStringLiteral("color:#2f6fd6;"));
    lblMobile = MakeText(page, QStringLiteral("lblMobile"), QRect(180, 182, 400, 30), 14, true);
    edtEMail = MakeLineEdit(page, QStringLiteral("edtEMail"), QRect(180, 226, 300, 30), 50);
    edtEMail->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    const auto means = MakePayMeans(this, page, QPoint(180, 276), grMeans);
    // Only the first two means are offered and the third is hidden. The second starts down, so
    // payment defaults to card; btnPaymentClick reads phone only when the first is down.
    btnPayGbn = {means[0], means[1]};
    means[2]->hide();
    btnPayGbn[1]->SetDowned(true);
    btnPre3 = MakePictureButton(this, page, "btnPre3", QRect(330, 460, 120, 35), "bt_m_n_120", "이전", -14,
                                clBlack);
    btnPre3->OnClick = [this](TObject*) { btnPreClick(stChoice); };
    btnPayment = MakePictureButton(this, page, "btnPayment", QRect(462, 460, 120, 35), "BT_M_P_120",
                                   "결제하기", -14, clWhite);
    btnPayment->OnClick = [this](TObject*) { btnPaymentClick(); };
}

void TfTaskSv4_HJ::BuildDone(QWidget* page) {
    MakeStepCaptions(page, QStringLiteral("lblStep4"), kSteps, 3);
    MakeText(page, QStringLiteral("lblDone"), QRect(0, 50, 912, 40), 24, true,
             QStringLiteral("서비스 신청이 <span style=\"color:#2f6fd6\">완료</span>되었습니다."))
        ->setAlignment(Qt::AlignCenter);
    MakeText(page, QStringLiteral("lblDone2"), QRect(0, 92, 912, 24), 13, false,
             QStringLiteral("7일 이내에 담당 영업사원이 연락드립니다."))
        ->setAlignment(Qt::AlignCenter);
    const char* captions[] = {"신청서비스", "가 맹 점 명", "사 업 자 명", "전 화 번 호", "휴대폰번호"};
    for (int i = 0; i < 5; ++i) {
        MakeText(page, QStringLiteral("lblResultCaption%1").arg(i), QRect(240, 140 + i * 40, 120, 30), 14,
                 false, QString::fromUtf8(captions[i]));
        // Five result labels, filled in this order by btnPaymentClick after a successful payment.
        lblResult[size_t(i)] = MakeText(page, QStringLiteral("lblResult%1").arg(i + 1),
                                        QRect(370, 140 + i * 40, 400, 30), 14, true);
    }
    btnNext4 = MakePictureButton(this, page, "btnNext4", QRect(396, 400, 120, 35), "BT_M_P_120", "완료", -14,
                                 clWhite);
    btnNext4->OnClick = [this](TObject*) { btnNext4Click(); };
}

void TfTaskSv4_HJ::BuildHistory(QWidget* page) {
    // The list is narrower than the frame around the page: the caption, the headings and the list
    // stand as far in from the frame's left line as the last column's end does from its right one,
    // as they show (the page lies a little inside the frame, and the columns fill the list).
    const std::vector<int> widths = {25, 105, 60, 140, 75, 75, 75, 72, 65, 72, 72, 62, 0, 0};
    const int listWidth = std::accumulate(widths.begin(), widths.end(), 0);
    const int frameLeft = page->mapTo(pgcMain, QPoint(0, 0)).x();
    // Between the frame's two lines, at 0 and at its width less one.
    const int left = 1 + (pgcMain->width() - 2 - listWidth) / 2 - frameLeft;
    MakeText(page, QStringLiteral("lblHistoryNote"), QRect(left, 8, 300, 27), 14, true,
             QStringLiteral("* 서비스 신청 / 결제내역 조회"));
    popYear = MakeDropDown(this, page, "popYear", QRect(640, 8, 100, 27));
    btnSel =
        MakePictureButton(this, page, "btnSel", QRect(750, 4, 80, 30), "BT_M_P_120", "조회", -13, clWhite);
    btnSel->OnClick = [this](TObject*) {
        // Resets the bar to page 1 before loading, because requests count pages from 0 and the bar
        // counts from 1.
        PagePanel->SetCurrentPage(1);
        LoadPurchaseHistory(0);
    };
    // Twelve headings; the two hidden columns have none.
    MakeHeadings(page, QStringLiteral("lblHistoryHead"), QPoint(left, 44), 32, widths,
                 {"NO", "주문번호", "결제자명", "상품명", "공급가액", "부가세", "합계금액", "결제일자",
                  "결제수단", "시작", "완료", "취소"});
    TCellStyle style;
    style.TextLeft = 2;
    style.TextTop = 10;
    style.SelectedBackground = QColor(255, 255, 128);
    style.Alignments = {Qt::AlignCenter, Qt::AlignCenter, Qt::AlignCenter, Qt::AlignLeft,   Qt::AlignRight,
                        Qt::AlignRight,  Qt::AlignRight,  Qt::AlignCenter, Qt::AlignCenter, Qt::AlignCenter,
                        Qt::AlignCenter, Qt::AlignCenter, Qt::AlignLeft,   Qt::AlignLeft};
    G_PL = MakeListGrid(page, QStringLiteral("G_PL"), QRect(left, 76, listWidth, 380), widths, 37, style, 12);
    // Odd rows light green; a cancelled purchase's state in red and its row struck through.
    G_PL.Painter->CustomCell = [grid = G_PL.Grid](QPainter& p, const QRect& cell, const QModelIndex& index) {
        // Column 11 holds the state text from HairPurchaseState.
        const bool cancelled = index.siblingAtColumn(11).data().toString() == QStringLiteral("취소완료");
        const bool selected = grid->selectionModel()->isRowSelected(index.row(), {});
        // A selected row gets no stripe, so the selection colour shows.
        if (!selected && index.row() % 2 == 1)
            p.fillRect(cell, QColor(224, 241, 237));
        p.setFont(FormFont(12, true));
        p.setPen(index.column() == 11 && cancelled ? Qt::red : Qt::black);
        const int column = index.column();
        const Qt::Alignment align = column == 3                    ? Qt::AlignLeft
                                    : (column >= 4 && column <= 6) ? Qt::AlignRight
                                                                   : Qt::AlignCenter;
        const QString text = index.data().toString();
        // Only a name too wide for its cell is split, into two lines drawn 3 and 18 pixels from
        // the top.
        if (column == 3 && p.fontMetrics().horizontalAdvance(text) > cell.width()) {
            const std::vector<std::string> lines = HairNameLines(text.toStdString());
            p.drawText(cell.adjusted(2, 3, 0, 0), Qt::AlignLeft | Qt::AlignTop,
                       QString::fromStdString(lines[0]));
            if (lines.size() > 1)
                p.drawText(cell.adjusted(2, 18, 0, 0), Qt::AlignLeft | Qt::AlignTop,
                           QString::fromStdString(lines[1]));
        } else {
            p.drawText(cell.adjusted(2, 0, -2, 0), align | Qt::AlignVCenter, text);
        }
        // Columns 0 to 10 are struck through; the state column stays unstruck and is drawn in red
        // instead.
        if (cancelled && column <= 10) {
            p.setPen(QPen(Qt::red, 2));
            p.drawLine(cell.left(), cell.top() + cell.height() / 2, cell.right(),
                       cell.top() + cell.height() / 2);
        }
        return true;
    };
    QObject::connect(G_PL.Grid, &QTableWidget::cellClicked, G_PL.Grid,
                     [this](int row, int) { G_PLClick(row); });
    palTranNoData = MakeNoDataPanel(page, QStringLiteral("palTranNoData"), QRect(left, 76, listWidth, 380),
                                    QStringLiteral("신청 내용이 없습니다."));
    PagePanel = MakePageBar(this, page, "PagePanel", 480);
    // The bar's pages are 1-based and the request's are 0-based.
    PagePanel->PageMoveClick = [this](TObject*, int n) { LoadPurchaseHistory(n - 1); };
}

// --- showing ---------------------------------------------------------------------------------------

void TfTaskSv4_HJ::DoShow() {
    TvkScreen::DoShow();
    pgcMain->SetActivePageIndex(0);
    pgcApply->SetActivePageIndex(stPrices);
    // The intro tab needs no merchant data, so it can come before the load; every later tab's
    // request reads Merchant.
    btnMenu1Click(1001);
    LoadMerchantData();
    FillYearPicker();
}

void TfTaskSv4_HJ::LoadMerchantData() {
    Merchant = ReadMerchant(PosData);
    auto text = [this](const char* key) { return QStr(Merchant.GetString(key)).trimmed(); };
    if (Merchant.Has("ID_DESC"))
        edtShopNm->setText(text("ID_DESC"));
    if (Merchant.Has("COMPNO")) {
        // For a 10-digit number, mid splits it into 3, 2 and 5 digits; a shorter one leaves the
        // later fields short or empty.
        const QString no = text("COMPNO");
        edtComp[0]->setText(no.mid(0, 3));
        edtComp[1]->setText(no.mid(3, 2));
        edtComp[2]->setText(no.mid(5, 5));
    }
    if (Merchant.Has("ID_OWNER"))
        edtUserNm->setText(text("ID_OWNER"));
    if (Merchant.Has("ID_PHONE"))
        edtPhoneNum->setText(text("ID_PHONE"));
    if (Merchant.Has("ID_ADDR1"))
        edtAddr1->setText(text("ID_ADDR1"));
    if (Merchant.Has("ID_MOBILE"))
        Phone.Fill(Merchant.GetString("ID_MOBILE"));
}

void TfTaskSv4_HJ::FillYearPicker() {
    const int year = LocalNow().Year;
    popYear->Items().Clear();
    if (year <= 2013) {
        ShowMessageBox("시스템 일자가 올바르지 않습니다.");
        return;
    }
    popYear->Items().Add("전체");
    // Lists "전체" then the current year down to 2014, newest first.
    for (int y = year; y >= 2014; --y)
        popYear->Items().Add(std::to_string(y));
    // "전체" is the default and is sent as an empty RECEIVE_DATE, meaning all years.
    popYear->Captions()->SetCaption("전체");
}

void TfTaskSv4_HJ::btnMenu1Click(int tag) {
    const std::vector<TvkImgButton*> menus(btnMenu.begin(), btnMenu.end());
    for (TvkImgButton* b : menus)
        b->SetDowned(false);
    // Any menu click returns the application to its price-list step.
    pgcApply->SetActivePageIndex(stPrices);
    auto choose = [&](int page, TvkImgButton* button, const char* code) {
        pgcMain->SetActivePageIndex(page);
        button->SetDowned(true);
        MarkChosenCaption(menus, button);
        gSession.TrCode = code;
    };
    switch (tag) {
    case 1001:
        choose(0, btnMenu[0], "31602");
        break;
    case 1002:
        choose(1, btnMenu[1], "31603");
        LoadProducts();
        break;
    case 1003:
        choose(2, btnMenu[2], "31604");
        LoadPurchaseHistory(0);
        break;
    // Starting the CRM shows the intro page with its tab down, and then opens the CRM.
    case 1004:
        choose(0, btnMenu[0], "31605");
        RunPartnerCrm();
        break;
    default:
        // An unknown tag returns before any TrCode is set or usage is logged.
        return;
    }
    SendUsageLog(gSession.TrCode);
}

// --- applying --------------------------------------------------------------------------------------

bool TfTaskSv4_HJ::CheckServiceStatus() {
    // The status call shows no server message; this method shows HairStatusMessage's text itself.
    ServiceOptions quiet;
    quiet.msg = ServiceOptions::Msg::Hide;
    const TServiceReply reply =
        CallService(kHairStatusService, HairUserRequest(Merchant.GetString("USER_ID")), quiet);
    // Tested here because HairStatusMessage gives "" for a failed transfer as well as for CODE
    // "0".
    if (!reply.Transferred)
        return false;
    const std::string message = HairStatusMessage(reply);
    if (message.empty())
        return true;
    ShowMessageBox(message);
    return false;
}

void TfTaskSv4_HJ::LoadProducts() {
    // All grids and the list are cleared first, so a failed load leaves empty grids, and
    // ProductsLoaded false blocks ShowPaymentStep.
    for (TListGrid& grid : Grids)
        grid->setRowCount(0);
    ProductList.clear();
    ProductsLoaded = false;
    ServiceOptions quietFailure;
    quietFailure.failureText.clear();
    const TServiceReply reply =
        CallService(kHairProductsService, HairUserRequest(Merchant.GetString("USER_ID")), quietFailure);
    if (reply.Success() && reply.HasObj()) {
        const TJSONArray products = reply.Json.GetJSONArray("OBJ");
        for (int i = 0; i < products.Length(); ++i)
            ProductList.push_back(products.GetJSONObject(i));
        ProductsLoaded = true;
        for (size_t i = 0; i < ProductList.size(); ++i) {
            const TJSONObject& p = ProductList[i];
            // The index i counts skipped products too, so each grid row points at the right entry
            // of ProductList. BIZ and PRO products appear in both their price-list grid and their
            // choice grid.
            switch (HairProductGroup(p)) {
            case THairGroup::Skipped:
                break;
            case THairGroup::Promotion:
                AddProduct(gPMC, p, int(i));
                break;
            case THairGroup::Biz:
                AddProduct(gHB, p, int(i));
                AddProduct(gHBC, p, int(i));
                break;
            case THairGroup::Pro:
                AddProduct(gHP, p, int(i));
                AddProduct(gHPC, p, int(i));
                break;
            }
        }
    }
    // Grids are laid out even after a failed call, which hides the empty promotion grid.
    for (TGrid g : {gHB, gHP, gHBC, gHPC, gPMC})
        PlaceGrid(g);
}

void TfTaskSv4_HJ::AddProduct(TGrid which, const TJSONObject& product, int index) {
    QTableWidget* grid = Grids[which];
    const int row = grid->rowCount();
    grid->setRowCount(row + 1);
    const std::vector<std::string> cells = {product.GetString("SEL_PKG_CODE"),
                                            product.GetString("SEL_PKGNAM"),
                                            product.GetString("SEL_PKG_PRICE"), "N", std::to_string(index)};
    for (size_t c = 0; c < cells.size(); ++c)
        grid->setItem(row, int(c), new QTableWidgetItem(QStr(cells[c])));
}

void TfTaskSv4_HJ::PlaceGrid(TGrid which) {
    QTableWidget* grid = Grids[which];
    const int rows = grid->rowCount();
    // A short list stands indented; a long one scrolls.
    const int left = rows < 4 ? 81 : 61;
    int height = grid->height();
    // The promotion grid is 112 high for four or more rows, 75 for two and 38 for one or none;
    // exactly three rows keep the height it already has. With no rows it and its caption are
    // hidden.
    if (which == gPMC) {
        if (rows >= 4)
            height = 112;
        else if (rows == 2)
            height = 75;
        else if (rows <= 1)
            height = 38;
        grid->setVisible(rows > 0);
        GridCaptions[which]->setVisible(rows > 0);
    }
    grid->setGeometry(left, grid->y(), grid->width(), height);
    // The caption is 36 high unless the grid is shorter, as with the 38-high promotion grid.
    GridCaptions[which]->setGeometry(left + 1, grid->y(), 148, std::min(36, height));
}

void TfTaskSv4_HJ::ChooseProduct(TGrid which, int row) {
    // Every mark in all three choice grids is cleared, so one product at most is chosen across
    // them.
    for (TGrid g : {gHBC, gHPC, gPMC})
        for (int r = 0; r < Grids[g]->rowCount(); ++r)
            if (QTableWidgetItem* flag = Grids[g]->item(r, pcChosen))
                flag->setText(QStringLiteral("N"));
    QTableWidgetItem* flag = Grids[which]->item(row, pcChosen);
    if (!flag)
        return;
    flag->setText(QStringLiteral("Y"));
    bool ok = false;
    // An index that does not parse falls back to product 0.
    const int index = QStr(Cell(Grids[which], row, pcIndex)).toInt(&ok);
    ShowPaymentStep(ok ? index : 0);
    // Repaints all three grids so the cleared marks disappear too.
    for (TGrid g : {gHBC, gHPC, gPMC})
        Grids[g]->viewport()->update();
}

void TfTaskSv4_HJ::ShowPaymentStep(int index) {
    // Refuses before products are loaded or for an index outside ProductList; PaidProduct keeps
    // its previous value then.
    if (!ProductsLoaded || index < 0 || size_t(index) >= ProductList.size()) {
        ShowMessageBox("상품 정보가 없습니다.");
        return;
    }
    const TJSONObject& p = ProductList[size_t(index)];
    // btnPaymentClick orders this product.
    PaidProduct = index;
    lblUserNm->setText(edtUserNm->text());
    lblPkgNam->setText(QStr(p.GetString("SEL_PKGNAM")));
    // The payment step shows SEL_VAT_PRICE, while the grids show SEL_PKG_PRICE.
    lblV_Price->setText(QStr(HairAmount(p.GetString("SEL_VAT_PRICE")) + "원"));
    lblMobile->setText(QStr(Phone.Text()));
    edtEMail->setText(QStr(Merchant.GetString("ID_EMAIL")));
}

bool TfTaskSv4_HJ::IsProductChosen() const {
    for (TGrid g : {gHBC, gHPC, gPMC})
        for (int r = 0; r < Grids[g]->rowCount(); ++r)
            if (Cell(Grids[g], r, pcChosen) == "Y")
                return true;
    return false;
}

void TfTaskSv4_HJ::Step(TStep step, const char* code) {
    // A negative step such as TStep(-1) leaves the page as it is but still records the code and
    // logs it.
    if (step >= stPrices)
        pgcApply->SetActivePageIndex(step);
    gSession.TrCode = code;
    SendUsageLog(gSession.TrCode);
}

void TfTaskSv4_HJ::btnNext1Click() {
    if (CheckServiceStatus())
        Step(stMerchant, "31606");
    else
        Step(TStep(-1), "31607");
}

void TfTaskSv4_HJ::btnNext2Click() {
    Step(stChoice, "31608");
}

void TfTaskSv4_HJ::btnNext3Click() {
    if (IsProductChosen()) {
        Step(stPay, "31609");
        return;
    }
    ShowMessageBox("서비스가 선택 되지 않았습니다.");
    // Without a choice the page stays put, and the same code is still logged.
    Step(TStep(-1), "31609");
}

void TfTaskSv4_HJ::btnPreClick(TStep step) {
    Step(step, "31610");
}

void TfTaskSv4_HJ::btnPaymentClick() {
    if (PaidProduct < 0 || size_t(PaidProduct) >= ProductList.size()) {
        ShowMessageBox("상품 정보가 없습니다.");
        return;
    }
    const TJSONObject& p = ProductList[size_t(PaidProduct)];
    const std::string payType = btnPayGbn[0]->Downed() ? kPayByPhone : kPayByCard;
    // The mobile number comes from the label ShowPaymentStep filled; the e-mail address is
    // trimmed.
    TPaymentOrder order = ProductOrder(Merchant, p, payType, lblMobile->text().toStdString(), Str(edtEMail));
    order.UserName = Merchant.GetString("USER_NAME");
    // The phone text is taken untrimmed, while the address is trimmed.
    order.BuyerPhone = edtPhoneNum->text().toStdString();
    order.Address = Str(edtAddr1);
    const int result = ShowPayment(this, PaymentPageUrl(ServiceBaseUrl(), TPaymentPage::HairSalon),
                                   PaymentPostData(TPaymentPage::HairSalon, order));
    // Only result 1 counts as paid; the five values follow the result labels' captions in order.
    if (result == 1) {
        const std::string values[] = {order.GoodsName, Merchant.GetString("ID_DESC"),
                                      Merchant.GetString("ID_OWNER"), order.BuyerPhone, order.BuyerTel};
        for (size_t i = 0; i < lblResult.size(); ++i)
            lblResult[i]->setText(QStr(values[i]));
        Step(stDone, "31611");
    } else {
        // Any other result keeps the payment page and logs 31612.
        Step(TStep(-1), "31612");
    }
}

void TfTaskSv4_HJ::btnNext4Click() {
    Step(TStep(-1), "31613");
    // Logs completion first; the menu click then shows the intro and resets the application to the
    // price list.
    btnMenu1Click(1001);
}

// --- history ---------------------------------------------------------------------------------------

void TfTaskSv4_HJ::LoadPurchaseHistory(int page) {
    G_PL->setRowCount(0);
    // The list is emptied and the page bar hidden before the call, so any failure below leaves the
    // "no data" panel showing.
    palTranNoData->show();
    palTranNoData->raise();
    PagePanel->SetTotalPage(0);
    PagePanel->hide();
    std::string year = popYear->Captions()->GetCaption();
    if (year == "전체")
        year.clear();
    ServiceOptions options;
    options.msg = ServiceOptions::Msg::ShowUnlessE000;
    const TServiceReply reply = CallService(
        kHairHistoryService, HairHistoryRequest(Merchant.GetString("USER_ID"), year, page), options);
    if (!reply.Success() || !reply.HasObj())
        return;
    const TJSONArray rows = reply.Json.GetJSONArray("OBJ");
    std::vector<TJSONObject> objects;
    for (int i = 0; i < rows.Length(); ++i)
        objects.push_back(rows.GetJSONObject(i));
    std::vector<std::vector<std::string>> cells;
    for (size_t i = 0; i < objects.size(); ++i)
        cells.push_back(HairHistoryCells(objects[i], int(i) + 1));
    FillListGrid(G_PL, cells);
    palTranNoData->setVisible(cells.empty());
    // The page bar stands under rows only, never over the "no data" panel.
    PagePanel->setVisible(!cells.empty());
    PagePanel->SetTotalPage(PageTotalOf(objects));
    PagePanel->SetCurrentPage(page + 1);
}

void TfTaskSv4_HJ::G_PLClick(int row) {
    // Only a row whose state is "취소요청" can be cancelled; clicks on other rows do nothing.
    if (Cell(G_PL, row, 11) != "취소요청")
        return;
    if (AskMessageBox("안내", "결제를 취소 하시겠습니까?", mbYes | mbNo) != mrYes)
        return;
    const bool cancelled = CancelPurchase(row);
    // The code is set either way; on success the list reloads from the first page before the log
    // is sent.
    gSession.TrCode = cancelled ? "31614" : "31615";
    if (cancelled)
        LoadPurchaseHistory(0);
    SendUsageLog(gSession.TrCode);
}

bool TfTaskSv4_HJ::CancelPurchase(int row) {
    const std::string oid = QStr(Cell(G_PL, row, 1)).trimmed().toStdString();
    if (oid.empty()) {
        ShowMessageBox("선택된 주문이 올바르지 않습니다.");
        return false;
    }
    // The total as an integer text: the grid shows it grouped.
    std::string amount;
    // For example, "33,000" becomes "33000".
    for (char c : Cell(G_PL, row, 6))
        if (c != ',')
            amount += c;
    ServiceOptions quiet;
    quiet.msg = ServiceOptions::Msg::Hide;
    const TServiceReply reply =
        CallService(kHairCancelService,
                    HairCancelRequest(Merchant.GetString("USER_ID"), oid, Cell(G_PL, row, 12), amount,
                                      Cell(G_PL, row, 13)),
                    quiet);
    // A failed transfer returns false without a message from here, because the call ran with
    // messages hidden.
    if (!reply.Transferred)
        return false;
    if (reply.Success()) {
        ShowMessageBox("취소가 완료 되었습니다.");
        return true;
    }
    ShowMessageBox(reply.Msg);
    return false;
}

// --- the partner's CRM -----------------------------------------------------------------------------

void TfTaskSv4_HJ::RunPartnerCrm() {
    ServiceOptions quiet;
    quiet.msg = ServiceOptions::Msg::Hide;
    const TServiceReply reply =
        CallService(kHairCrmDataService, HairUserRequest(Merchant.GetString("USER_ID")), quiet);
    const THairCrmData crm = ReadHairCrmData(reply);
    switch (crm.Kind) {
    // A failed transfer shows nothing here.
    case THairCrmData::TKind::Failed:
        return;
    case THairCrmData::TKind::NotPaid:
        ShowMessageBox("결제 후 이용 바랍니다.");
        return;
    case THairCrmData::TKind::Refused:
        // The server's words first (a refusal without them raises, as a missing key does); a refusal
        // leaves no data, which is then said as for no data.
        ShowMessageBox(reply.Json.GetString("MSG"));
        [[fallthrough]];
    case THairCrmData::TKind::Unavailable:
        ShowMessageBox("서비스를 이용 할 수 없습니다.\r\n관리자에게 문의 바랍니다.");
        return;
    case THairCrmData::TKind::LogOn:
        break;
    }
    // The setting is read on each run; an address that is not http or https gives "", which is
    // reported below.
    const std::string url = HairCrmLogonUrl(SettingValue(kSettingHairCrmLogon), crm.Data);
    if (url.empty()) {
        ShowMessageBox("헤어짱 주소가 설정되어 있지 않습니다.");
        return;
    }
    OpenWebWindow(url, QSize(1024, 768), QStringLiteral("헤어짱"));
}

} // namespace kwo
