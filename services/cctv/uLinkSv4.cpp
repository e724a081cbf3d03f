/*
 * Builds the CCTV screen's four tabs (introduction, purchase, settings, view) in code and runs the
 * purchase flow. The constructor reads the merchant JSON, builds every page and hands the view tab
 * to TLinkSv4View. DoShow then refills the contact fields, applies the grade from
 * gSession.CctvGbn, loads the product list and returns to the introduction tab. The menu buttons
 * are tagged 1001-1004 and all go through btnMenu1Click, which hides the viewer, switches the page
 * and logs a usage code through SendCode. A phone, card or coupon payment ends on the result page,
 * whose confirmation may raise the grade.
 */
#include "services/cctv/uLinkSv4.h"

#include "services/cctv/uCCTVConfig.h"
#include "services/cctv/uCCTVOptionList.h"
#include "services/cctv/uLinkSv4.View.h"

#include "messaging/lms/LMSParts.h"
#include "messaging/payment/uCouponModel.h"
#include "messaging/payment/uCouponPay.h"
#include "messaging/payment/uPaymentBody.h"
#include "messaging/payment/uPaymentWeb.h"
#include "messaging/shop/PayScreenParts.h"
#include "messaging/shop/uCctvSelect.h"
#include "messaging/shop/uPaymentMenu.h"
#include "messaging/shop/uProductList.h"
#include "shell/core/ScreenRegistry.h"
#include "shell/core/uEmptyForm.h"
#include "shell/mainwindow/uMain.h"

#include "controls/PagePanel.h"
#include "controls/PagedList.h"
#include "controls/vkFormBuilders.h"
#include "library/IMessageDialogs.h"
#include "library/Lib.PagedReply.h"
#include "library/Lib.StringUtils.h"
#include "library/Session.Requests.h"
#include "library/Session.Service.h"
#include "library/Session.SettingsTable.h"
#include "library/Session.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QTableWidget>

namespace kwo {

namespace {

const QColor kInk(0x33, 0x33, 0x33);
const QColor kGrey(0x5b, 0x62, 0x70);
const QColor kBlue(0x2f, 0x6f, 0xd6);
// The history rows with option details: the colour value 43690.
const QColor kOptionRow(170, 170, 0);
// The selected recorder row: the colour value 15527148.
const QColor kSelectedRecorder(236, 236, 236);

// Group numbers for the tab and radio button makers, one for each set of buttons, starting at 1.
enum TGroups { grMenu = 1, grPurchaseSub, grMeans, grSettingSub };

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// Unlike Cell, the text is not trimmed.
std::string Str(const QLineEdit* edit) {
    return edit->text().toStdString();
}

QLabel* Text(QWidget* parent, const QString& name, const QRect& at, int pixels, bool bold,
             const QString& text = {}, const QColor& colour = kInk) {
    return MakeColorLabel(parent, name, at, pixels, bold, colour, text);
}

// The tab colours are set to white on both the highlight and the shadow.
TvkPageControl* Pages(TComponent* owner, QWidget* parent, const std::string& name, const QRect& at) {
    auto* pages = new TvkPageControl(owner, parent);
    pages->SetName(name);
    pages->SetBounds(at.x(), at.y(), at.width(), at.height());
    pages->SetShowShadow(false);
    pages->TabColors()->SetTabHighlight(clWhite);
    pages->TabColors()->SetTabShadow(clWhite);
    return pages;
}

TvkImgButton* Button(TComponent* owner, QWidget* parent, const std::string& name, const QRect& at,
                     const std::string& caption, bool primary = true) {
    // The primary picture carries a white caption and the other a black one.
    return MakePictureButton(owner, parent, name, at, primary ? "BT_M_P_120" : "bt_m_n_120", caption, -14,
                             primary ? clWhite : clBlack);
}

TvkPopupGrid* Picker(TComponent* owner, QWidget* parent, const std::string& name, const QRect& at,
                     const std::vector<std::string>& items, const std::string& caption) {
    TvkPopupGrid* picker = MakeDropDown(owner, parent, name, at, caption);
    for (const std::string& item : items)
        picker->Items().Add(item);
    return picker;
}

// maxLength goes to MakeLineEdit unchanged, and `digits` adds the digits-only filter.
QLineEdit* Field(QWidget* parent, const QString& name, const QRect& at, int maxLength, bool digits = false) {
    QLineEdit* edit = MakeLineEdit(parent, name, at, maxLength);
    // Numbers, addresses and the recorder's id are typed as they are, never composed.
    edit->setInputMethodHints(Qt::ImhLatinOnly);
    if (digits)
        AcceptDigitsOnly(edit);
    return edit;
}

// A panel over an empty grid with its own words.
QFrame* NoDataPanel(QWidget* parent, const QString& name, const QRect& at, const QString& text) {
    auto* panel = static_cast<QFrame*>(MakeNoDataPanel(parent, name, at));
    // The first QLabel child takes the text; a panel without one keeps what MakeNoDataPanel gave
    // it.
    if (auto* label = panel->findChild<QLabel*>())
        label->setText(text);
    return panel;
}

std::string Cell(const QTableWidget* grid, int row, int column) {
    const QTableWidgetItem* item = grid->item(row, column);
    return item ? TrimText(item->text().toStdString()) : std::string();
}

// The history and per-POS grids: white, the trimmed text centred, black (the history's rows with
// option details in their own colour).
void CentredCells(TListGrid& grid, int markColumn) {
    QTableWidget* table = grid.Grid;
    grid.Painter->CustomCell = [table, markColumn](QPainter& p, const QRect& cell, const QModelIndex& index) {
        p.fillRect(cell, Qt::white);
        // A markColumn of -1 turns the colour off. On the history grid, a row whose column 4
        // (PROD_YN) reads "Y" is drawn in kOptionRow.
        const bool marked = markColumn >= 0 && Cell(table, index.row(), markColumn) == "Y";
        p.setPen(marked ? kOptionRow : QColor(Qt::black));
        p.drawText(cell, Qt::AlignCenter, index.data().toString().trimmed());
        return true;
    };
}

} // namespace

TFLinkSv4::TFLinkSv4(TComponent* AOwner, QWidget* AParent, const TLinkSv4Args& args)
    : TvkScreen(AOwner, AParent, "fLinkSv4", {960, 680}) {
    // The scope object lives for the whole constructor, so every page below is built inside it.
    TLoadingScope loading(this);
    setWindowTitle(QStringLiteral("CCTV"));
    MakeHeader(QStringLiteral("LINK"));
    lblSubTitle = Text(this, QStringLiteral("lblSubTitle"), QRect(100, 22, 200, 24), 14, false,
                       QStringLiteral("CCTV"), QColor(0x8a, 0x8f, 0x98));

    std::string pos = args.PosData;
    // The main window's POS data is asked for only when the arguments bring none and the parent
    // really is a TfMain.
    if (auto* main = dynamic_cast<TfMain*>(AParent); main && pos.empty())
        main->GetPosData(pos);
    try {
        // Empty data is parsed as "{}", so an empty merchant object results either way.
        FMerchant = TJSONObject(pos.empty() ? std::string("{}") : pos);
    } catch (const JSONException&) {
        // Merchant data that does not read leaves every key missing: each action that needs one
        // says which.
        FMerchant = TJSONObject();
    }
    // The description file is loaded once and shared with the selection page.
    FDescription = std::make_shared<const TMemIniFile>(CctvDescriptionFile());

    const char* captions[] = {"CCTV 소개", "CCTV 구매 및 내역", "CCTV 설정", "CCTV 보기"};
    for (int i = 0; i < 4; ++i) {
        btnMenu[size_t(i)] =
            MakeTabPictureButton(this, this, "btnMenu" + std::to_string(i + 1),
                                 QRect(24 + i * 184, 64, 180, 38), captions[i], grMenu, 1001 + i);
        // Each button passes its tag 1001-1004, the values btnMenu1Click switches on; `i` is
        // captured by value, so each lambda keeps its own tag.
        btnMenu[size_t(i)]->OnClick = [this, i](TObject*) { btnMenu1Click(1001 + i); };
    }
    btnMenu[0]->SetDowned(true);

    pgcMain = Pages(this, this, "pgcMain", QRect(24, 112, 912, 556));
    const char* names[] = {"tsIntro", "tsPurchase", "tsSettings", "tsView"};
    for (size_t i = 0; i < tsMain.size(); ++i)
        tsMain[i] = MakeWhitePage(this, pgcMain, names[i]);

    imgIntro = MakePagePicture(this, tsMain[pgIntro], "imgIntro", "cctv_txt01");

    BuildPurchase(tsMain[pgPurchase]);
    BuildSettings(tsMain[pgSettings]);
    // The view tab must exist before DoShow, since ApplyGrade and btnMenu1Click call through
    // FView.
    FView = std::make_unique<TLinkSv4View>(*this, tsMain[pgView]);
    // With the page tabs hidden, only the menu buttons switch pages.
    pgcMain->HideAllTabs();
    pgcMain->SetActivePageIndex(pgIntro);
}

TFLinkSv4::~TFLinkSv4() = default;

// --- building -------------------------------------------------------------------------------------

void TFLinkSv4::BuildPurchase(QWidget* page) {
    btnCCTVPayment = MakeTabPictureButton(this, page, "btnCCTVPayment", QRect(0, 0, 150, 35), "구매하기",
                                          grPurchaseSub, 0);
    btnPaymentList = MakeTabPictureButton(this, page, "btnPaymentList", QRect(154, 0, 150, 35),
                                          "구매내역 보기", grPurchaseSub, 0);
    btnCCTVPayment->SetDowned(true);
    btnCCTVPayment->OnClick = [this](TObject*) { btnCCTVPaymentClick(); };
    btnPaymentList->OnClick = [this](TObject*) { btnPaymentListClick(); };
    pgcPaymentMain = Pages(this, page, "pgcPaymentMain", QRect(0, 48, 912, 508));
    FrameByPage(pgcPaymentMain);
    TvkTabSheet* select = MakeWhitePage(this, pgcPaymentMain, "tsSelect");
    // The pages are created in the order select, payment, result, history, and the ppSelect to
    // ppHistory indices used with SetActivePageIndex address them by that position.
    BuildPaymentPage(MakeWhitePage(this, pgcPaymentMain, "tsPayment"));
    BuildResultPage(MakeWhitePage(this, pgcPaymentMain, "tsResult"));
    BuildHistoryPage(MakeWhitePage(this, pgcPaymentMain, "tsHistory"));
    pgcPaymentMain->HideAllTabs();
    pgcPaymentMain->SetActivePageIndex(ppSelect);

    // The selection page is built onto tsSelect after the other pages exist, since its OnBuy fills
    // labels of the payment page.
    Selection = new TCctvSelection(this, select);
    Selection->SetDescriptionFile(FDescription);
    // What every package leaves out, said before the merchant buys.
    Selection->AddDescriptionNotes(
        {"※ CCTV 설치비는 별도로 청구됩니다.", "※ 고급형 패키지는 전용 POS 프로그램이",
         "    설치된 매장에서 이용하실 수 있습니다.",
         "※ 구매 전 고객센터(" + SettingValue(kSettingServiceTel) + ")에 문의 바랍니다."});
    // With no product reply, the package pages are hidden rather than left half filled.
    Selection->OnNoReply = [this] { Selection->pgcPack->hide(); };
    Selection->OnBuy = [this](const TCctvPurchase& purchase) {
        // These entry codes are indexed by purchase.Button, so buttons 0-3 each log their own code
        // when the payment page opens.
        static constexpr const char* codes[] = {"31505", "31508", "31511", "31514"};
        lblPayItemNm->setText(Q(purchase.Name));
        lblPayItemAmt->setText(Q(purchase.Amount));
        pgcPaymentMain->SetActivePageIndex(ppPayment);
        SendCode(codes[purchase.Button]);
    };
}

void TFLinkSv4::BuildPaymentPage(QWidget* page) {
    // The caption tops (30 to 280, 50 apart) line up with the value controls placed below.
    const std::pair<const char*, int> rows[] = {{"사 업 자 명", 30},   {"휴대폰번호", 80},
                                                {"이   메   일", 130}, {"결 제 상 품", 180},
                                                {"결 제 금 액", 230},  {"결 제 수 단", 280}};
    int n = 0;
    for (const auto& [caption, top] : rows)
        Text(page, QStringLiteral("lblPayCaption%1").arg(++n), QRect(60, top, 120, 30), 14, false,
             Q(caption));
    lblCompNm = Text(page, QStringLiteral("lblCompNm"), QRect(200, 30, 400, 30), 14, true);
    // The mobile prefix picker starts on "010", and the other two parts take up to four digits
    // each.
    popPhoneNum1 = Picker(this, page, "popPhoneNum1", QRect(200, 80, 60, 30),
                          {"010", "011", "016", "017", "018", "019"}, "010");
    edtPhoneNum2 = Field(page, QStringLiteral("edtPhoneNum2"), QRect(270, 80, 80, 30), 4, true);
    edtPhoneNum3 = Field(page, QStringLiteral("edtPhoneNum3"), QRect(360, 80, 80, 30), 4, true);
    edtUserEmail = Field(page, QStringLiteral("edtUserEmail"), QRect(200, 130, 300, 30), 50);
    lblPayItemNm = Text(page, QStringLiteral("lblPayItemNm"), QRect(200, 180, 500, 30), 14, true);
    lblPayItemAmt =
        Text(page, QStringLiteral("lblPayItemAmt"), QRect(200, 230, 500, 30), 14, true, {}, kBlue);
    const char* means[] = {"휴대폰", "신용카드", "쿠폰"};
    TvkImgButton** buttons[] = {&btnPayGbn1, &btnPayGbn2, &btnPayGbn3};
    // The three payment means share grMeans; btnPaymentClick reads which one is down.
    for (int i = 0; i < 3; ++i)
        *buttons[i] = MakeRadioButton(this, page, "btnPayGbn" + std::to_string(i + 1),
                                      QRect(200 + i * 110, 286, 100, 18), means[i], grMeans);
    btnCouponMgr = MakePictureButton(this, page, "btnCouponMgr", QRect(540, 280, 130, 30), "bt_m_p_130",
                                     "쿠폰조회 및 등록", -12, clWhite);
    btnCouponMgr->OnClick = [this](TObject*) { btnCouponMgrClick(); };
    btnPayment = Button(this, page, "btnPayment", QRect(396, 400, 120, 35), "결제하기");
    btnPayment->OnClick = [this](TObject*) { btnPaymentClick(); };
}

void TFLinkSv4::BuildResultPage(QWidget* page) {
    const char* sentence[] = {"결제가", "완료", "되었습니다."};
    // All three words start on one rect; ShowResultSentence spreads them across the page, with the
    // middle word in blue.
    for (size_t i = 0; i < lblResult.size(); ++i)
        lblResult[i] = Text(page, QStringLiteral("lblResult%1").arg(i + 1), QRect(0, 40, 100, 40), 26, true,
                            Q(sentence[i]), i == 1 ? kBlue : kInk);
    Text(page, QStringLiteral("lblResultInstall"), QRect(0, 100, 912, 24), 14, false,
         QStringLiteral("CCTV 설치는 아래의 전화번호로 연락을 주시면 관련 대리점을 안내해드립니다."), kGrey)
        ->setAlignment(Qt::AlignCenter);
    lblResultInstallTel =
        Text(page, QStringLiteral("lblResultInstallTel"), QRect(0, 126, 912, 24), 14, true, {}, kGrey);
    lblResultInstallTel->setAlignment(Qt::AlignCenter);
    const char* descs[] = {"결제 상품", "결제 금액", "결제 수단"};
    // Three bands 50 pixels apart hold the description and value labels, which start as "-" until
    // a payment fills them.
    for (size_t i = 0; i < 3; ++i) {
        auto* band = new QFrame(page);
        band->setObjectName(QStringLiteral("palResult%1").arg(i + 1));
        band->setGeometry(156, 180 + int(i) * 50, 600, 46);
        band->setStyleSheet(QStringLiteral("#palResult%1 { background: #f6f7f9; }").arg(i + 1));
        lblResultDesc[i] = Text(band, QStringLiteral("lblResultDesc%1").arg(i + 1), QRect(20, 8, 150, 30), 14,
                                false, Q(descs[i]));
        lblResultValue[i] = Text(band, QStringLiteral("lblResultValue%1").arg(i + 1), QRect(180, 8, 400, 30),
                                 14, true, QStringLiteral("-"));
    }
    btnPayConfirm = Button(this, page, "btnPayConfirm", QRect(396, 400, 120, 35), "확인");
    btnPayConfirm->OnClick = [this](TObject*) { btnPayConfirmClick(); };
}

void TFLinkSv4::BuildHistoryPage(QWidget* page) {
    MakeGridHeading(page, QStringLiteral("palHistoryHeading"), QRect(0, 0, 899, 40),
                    {{QStringLiteral("NO"), 97},
                     {QStringLiteral("신청일"), 210},
                     {QStringLiteral("신청서비스"), 403},
                     {QStringLiteral("결제금액"), 189}});
    // A fifth column of 64 lies past the heading's 899 pixels and holds PROD_YN, which
    // CentredCells reads to colour a row.
    sgSearchItem1 = MakeListGrid(page, QStringLiteral("sgSearchItem1"), QRect(0, 40, 912, 230),
                                 {97, 210, 403, 189, 64}, 45);
    sgSearchItem1->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    CentredCells(sgSearchItem1, 4);
    // Exceptions from the click handler end in a message box instead of leaving the slot.
    QObject::connect(sgSearchItem1.Grid, &QTableWidget::cellClicked, this,
                     [this](int row, int) { CatchToMessageBox([&] { sgSearchItem1SelectCell(row); }); });
    palNoData = NoDataPanel(page, QStringLiteral("palNoData"), QRect(0, 40, 912, 230),
                            QStringLiteral("조회 결과가 없습니다."));
    Text(page, QStringLiteral("lblHistoryNote"), QRect(10, 290, 892, 22), 13, false,
         QStringLiteral("구매내역은 최근 2년을 기준으로 조회됩니다."), kGrey);
    lblHistoryInstallTel =
        Text(page, QStringLiteral("lblHistoryInstallTel"), QRect(10, 314, 892, 22), 13, false, {}, kGrey);
    HistoryPager = new TPagePanel(this, page);
    HistoryPager->SetName("HistoryPager");
    HistoryPager->SetPageCount(10);
    HistoryPager->SetTop(400);
    // The pager and the no-data panel are given to TPagedList, which shows one or the other by the
    // reply's state.
    FHistory = std::make_unique<TPagedList>(HistoryPager, palNoData);
    FHistory->Load = [this](int page) {
        TServiceReply reply =
            CallService(kCctvHistoryService, PurchaseHistoryRequest(UserId(), LocalNow(), page),
                        {ServiceOptions::Msg::ShowUnlessE000});
        // A call that did not get through returns a default TPagedReply, and FHistoryReply keeps
        // the last reply that did.
        if (!reply.Transferred)
            return TPagedReply{};
        // The whole reply is kept so a click on a row can find that purchase's PROD_LIST later.
        FHistoryReply = reply;
        // Success with no OBJ is reported as Empty, so the pager shows the no-data panel instead
        // of treating it as a failure.
        if (reply.Success() && !reply.HasObj()) {
            // A list without rows: no rows and the "no data" panel.
            TPagedReply empty;
            empty.State = TPagedState::Empty;
            return empty;
        }
        TPagedReply paged = ReadPagedReply(reply);
        std::vector<TPurchaseRow> rows;
        // PurchaseRowOf raises on a missing key; FHistoryRows is replaced only after every row has
        // been read.
        for (const TJSONObject& row : paged.Rows)
            rows.push_back(PurchaseRowOf(row));
        FHistoryRows = std::move(rows);
        return paged;
    };
    // The JSON rows handed in are not used: the grid is filled from FHistoryRows, which Load has
    // just built.
    FHistory->Fill = [this](const std::vector<TJSONObject>&) {
        std::vector<std::vector<std::string>> cells;
        for (const TPurchaseRow& r : FHistoryRows)
            cells.push_back({r.Number, r.Date, r.Name, r.Amount, r.ProdYN});
        FillListGrid(sgSearchItem1, cells);
    };
    FHistory->Clear = [this] {
        FHistoryRows.clear();
        sgSearchItem1->setRowCount(0);
    };
}

void TFLinkSv4::BuildSettings(QWidget* page) {
    btnEquipment =
        MakeTabPictureButton(this, page, "btnEquipment", QRect(0, 0, 150, 35), "장비등록", grSettingSub, 0);
    btnPosSetting = MakeTabPictureButton(this, page, "btnPosSetting", QRect(154, 0, 150, 35), "POS별 설정",
                                         grSettingSub, 0);
    btnEquipment->SetDowned(true);
    btnEquipment->OnClick = [this](TObject*) { btnEquipmentClick(); };
    btnPosSetting->OnClick = [this](TObject*) { btnPosSettingClick(); };
    pgcSetting = Pages(this, page, "pgcSetting", QRect(0, 48, 912, 508));
    FrameByPage(pgcSetting);
    // The recorder page is index 0 and the POS page index 1, the indices that btnEquipmentClick
    // and btnPosSettingClick activate.
    BuildRecorderPage(MakeWhitePage(this, pgcSetting, "tsRecorders"));
    BuildPosPage(MakeWhitePage(this, pgcSetting, "tsPosSettings"));
    pgcSetting->HideAllTabs();
    pgcSetting->SetActivePageIndex(0);
}

void TFLinkSv4::BuildRecorderPage(QWidget* page) {
    // The captions keep clear of the page's frame.
    Text(page, QStringLiteral("lblEquipmentNo"), QRect(10, 0, 178, 30), 13, false,
         QStringLiteral("IP카메라/ DVR/ VEC 번호"));
    edtEquipmentNo = Field(page, QStringLiteral("edtEquipmentNo"), QRect(190, 0, 70, 30), 10, true);
    // The number is never typed: only a click on a grid row fills it.
    edtEquipmentNo->setReadOnly(true);
    // Entry 0 is the serial number and entry 1 IP/Port, the indexes popEquipmentGbnSelectValue
    // expects.
    popEquipmentGbn = Picker(this, page, "popEquipmentGbn", QRect(270, 0, 110, 30), {"시리얼번호", "IP/Port"},
                             "시리얼번호");
    popEquipmentGbn->OnSelectValue = [this](TObject*, int index, const std::string&) {
        popEquipmentGbnSelectValue(index);
    };
    edtEquipmentSerialNo = Field(page, QStringLiteral("edtEquipmentSerialNo"), QRect(390, 0, 250, 30), 50);
    // The panel sits on the same spot as the serial field and covers it when shown, and IpMode
    // reads its visibility.
    palIPInput = new QFrame(page);
    palIPInput->setObjectName(QStringLiteral("palIPInput"));
    // Wide enough for the longest address and port, shown whole.
    palIPInput->setGeometry(390, 0, 288, 30);
    palIPInput->setStyleSheet(QStringLiteral("#palIPInput { background: white; }"));
    Text(palIPInput, QStringLiteral("lblEquipmentIP"), QRect(0, 0, 40, 30), 13, false,
         QStringLiteral("아이피"));
    edtEquipmentIP = Field(palIPInput, QStringLiteral("edtEquipmentIP"), QRect(42, 0, 150, 30), 20);
    Text(palIPInput, QStringLiteral("lblEquipmentPort"), QRect(198, 0, 30, 30), 13, false,
         QStringLiteral("포트"));
    edtEquipmentPort = Field(palIPInput, QStringLiteral("edtEquipmentPort"), QRect(228, 0, 60, 30), 5);
    // Hidden at first, so the page opens in serial mode.
    palIPInput->hide();
    Text(page, QStringLiteral("lblEquipmentID"), QRect(10, 40, 50, 30), 13, false, QStringLiteral("아이디"));
    edtEquipmentID = Field(page, QStringLiteral("edtEquipmentID"), QRect(60, 40, 120, 30), 10);
    edtEquipmentID->setText(QStringLiteral("admin"));
    Text(page, QStringLiteral("lblEquipmentPassword"), QRect(190, 40, 62, 30), 13, false,
         QStringLiteral("패스워드"));
    // Wide enough for the longest password it takes, shown whole.
    edtEquipmentPassword =
        MakeLineEdit(page, QStringLiteral("edtEquipmentPassword"), QRect(252, 40, 140, 30), 10, true);
    // The password field starts with the factory password from the settings, and the ID with
    // "admin".
    edtEquipmentPassword->setText(Q(SettingValue(kSettingCctvFactoryPassword)));
    btnRegisterEquipment = Button(this, page, "btnRegisterEquipment", QRect(400, 38, 120, 34), "등록");
    btnModifyEquipment = Button(this, page, "btnModifyEquipment", QRect(524, 38, 120, 34), "수정", false);
    btnDeleteEquipment = Button(this, page, "btnDeleteEquipment", QRect(648, 38, 120, 34), "삭제", false);
    btnSettingSave = Button(this, page, "btnSettingSave", QRect(776, 38, 120, 34), "설정하기");
    btnRegisterEquipment->OnClick = [this](TObject*) { btnRegisterEquipmentClick(); };
    btnModifyEquipment->OnClick = [this](TObject*) { btnModifyEquipmentClick(); };
    btnDeleteEquipment->OnClick = [this](TObject*) { btnDeleteEquipmentClick(); };
    // This button opens the split dialog, the same handler the view tab reaches through its host.
    btnSettingSave->OnClick = [this](TObject*) { btnSettingClick(); };

    MakeGridHeading(page, QStringLiteral("palEquipmentHeading"), QRect(0, 86, 550, 36),
                    {{QStringLiteral("NO"), 48},
                     {QStringLiteral("IP카메라/ DVR/ VEC"), 159},
                     {QStringLiteral("시리얼번호"), 136},
                     {QStringLiteral("아이피"), 132},
                     {QStringLiteral("포트"), 75}});
    // Columns 5-7 (user name, password, mark) lie outside the visible width; the password column
    // never holds the password, which stays in the screen's recorder list.
    sgEquipment = MakeListGrid(page, QStringLiteral("sgEquipment"), QRect(0, 122, 550, 250),
                               {48, 159, 136, 132, 75, 64, 64, 64}, 45);
    sgEquipment->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    sgEquipment.Painter->CustomCell = [this](QPainter& p, const QRect& cell, const QModelIndex& index) {
        const size_t row = size_t(index.row());
        // Rows past FRecorderMarks are drawn white; the marked row gets the grey highlight.
        const bool selected = row < FRecorderMarks.size() && FRecorderMarks[row] == "1";
        p.fillRect(cell, selected ? kSelectedRecorder : QColor(Qt::white));
        p.setPen(Qt::black);
        p.drawText(cell, Qt::AlignCenter, index.data().toString().trimmed());
        return true;
    };
    QObject::connect(sgEquipment.Grid, &QTableWidget::cellClicked, this,
                     [this](int row, int) { CatchToMessageBox([&] { sgEquipmentSelectCell(row); }); });
    pnlNoneEquipments = NoDataPanel(page, QStringLiteral("pnlNoneEquipments"), QRect(0, 122, 550, 250),
                                    QStringLiteral("등록된 장비가 없습니다."));
    const char* notes[] = {
        "1. 보급형패키지 : IP카메라 및 시리얼 번호를 추가해주세요.",
        "2. 일반형패키지 : DVR 및 시리얼 번호를 추가해주세요.",
        "3. 고급형패키지 : VEC 및 시리얼 번호를 추가해주세요.",
        "(IP카메라/ DVR/ VEC 번호는 1번부터 구매수량에 따라 입력 (Ex) 1.2.3…)",
    };
    for (int i = 0; i < 4; ++i) {
        QLabel* note = Text(page, QStringLiteral("lblEquipmentNote%1").arg(i + 1),
                            QRect(566, 122 + i * 48, 336, 46), 12, false, Q(notes[i]), kGrey);
        note->setWordWrap(true);
    }
    Text(page, QStringLiteral("lblEquipmentInstallTel"), QRect(566, 320, 336, 46), 12, false,
         Q("CCTV 설치 문의 : " + SettingValue(kSettingCctvInstallTel)), kGrey)
        ->setWordWrap(true);
}

void TFLinkSv4::BuildPosPage(QWidget* page) {
    auto* help = new QFrame(page);
    help->setObjectName(QStringLiteral("palPosHelp"));
    help->setGeometry(0, 0, 912, 110);
    help->setStyleSheet(QStringLiteral("#palPosHelp { background: #f6f7f9; }"));
    const char* lines[] = {
        "POS별 설정이란 ?",
        "개별 POS와 각각의 CCTV를 고객님이 원하는데로 설정 후 연동하여 사용할 수 있습니다.",
        "1. 고급형 패키지만 설정이 가능합니다.",
        "2. 기본 LIVE 화면이 아닌 “결제보기”에서 POS를 선택하여 화면을 조회할 떄 사용합니다.",
        "3. POS가 2개 이상인 매장은 설정이 필수입니다. "};
    for (int i = 0; i < 5; ++i)
        Text(help, QStringLiteral("lblPosHelp%1").arg(i + 1), QRect(16, 6 + i * 20, 880, 20),
             i == 0 ? 14 : 12, i == 0, Q(lines[i]), i == 0 ? kBlue : kGrey);
    Text(page, QStringLiteral("lblVecNum"), QRect(10, 124, 40, 30), 13, true, QStringLiteral("VEC"));
    // The picker holds only the prompt until btnPosSettingClick adds the recorder numbers.
    popVecNum = Picker(this, page, "popVecNum", QRect(50, 124, 110, 30), {kChooseVec}, kChooseVec);
    Text(page, QStringLiteral("lblPosNumber"), QRect(170, 124, 40, 30), 13, true, QStringLiteral("POS"));
    edtPosNumber = Field(page, QStringLiteral("edtPosNumber"), QRect(210, 124, 80, 30), 0, true);
    Text(page, QStringLiteral("lblChannelNumber"), QRect(310, 124, 30, 30), 13, true, QStringLiteral("CH"));
    edtChannelNumber = Field(page, QStringLiteral("edtChannelNumber"), QRect(340, 124, 80, 30), 0, true);
    Text(page, QStringLiteral("lblCameraNumber"), QRect(440, 124, 40, 30), 13, true, QStringLiteral("CAM"));
    edtCameraNumber = Field(page, QStringLiteral("edtCameraNumber"), QRect(480, 124, 80, 30), 0, true);
    btnSavePos = Button(this, page, "btnSavePos", QRect(648, 122, 120, 34), "저장");
    btnRemovePos = Button(this, page, "btnRemovePos", QRect(776, 122, 120, 34), "삭제", false);
    btnSavePos->OnClick = [this](TObject*) { btnSavePosClick(); };
    btnRemovePos->OnClick = [this](TObject*) { btnRemovePosClick(); };
    MakeGridHeading(page, QStringLiteral("palPosHeading"), QRect(0, 168, 897, 36),
                    {{QStringLiteral("NO"), 110},
                     {QStringLiteral("VEC"), 194},
                     {QStringLiteral("POS"), 208},
                     {QStringLiteral("CH"), 203},
                     {QStringLiteral("CAM"), 182}});
    sgPosSettings = MakeListGrid(page, QStringLiteral("sgPosSettings"), QRect(0, 204, 912, 290),
                                 {110, 194, 208, 203, 182, 0}, 45);
    sgPosSettings->setColumnHidden(5, true);
    sgPosSettings->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // -1 means no row colour on the per-POS grid.
    CentredCells(sgPosSettings, -1);
    QObject::connect(sgPosSettings.Grid, &QTableWidget::cellClicked, this,
                     [this](int row, int) { CatchToMessageBox([&] { sgPosSettingsSelectCell(row); }); });
    pnlNoneCCTVSetting = NoDataPanel(page, QStringLiteral("pnlNoneCCTVSetting"), QRect(0, 204, 912, 290),
                                     QStringLiteral("등록된 설정이 없습니다."));
}

// --- showing and tabs -------------------------------------------------------------------------------

void TFLinkSv4::DoShow() {
    TvkScreen::DoShow();
    Selection->SetSkinModule(SkinModule());
    // The grids are emptied on every show, so no rows from an earlier visit remain before they are
    // reloaded.
    sgSearchItem1->setRowCount(0);
    sgPosSettings->setRowCount(0);
    Selection->sgOptlData->setRowCount(0);
    lblHistoryInstallTel->setText(Q("CCTV 설치 문의 : " + SettingValue(kSettingCctvInstallTel)));
    lblResultInstallTel->setText(
        Q("(CCTV 설치안내 전화번호 : " + SettingValue(kSettingCctvInstallTel) + ")"));
    btnMenu[0]->SetDowned(true);
    // Every show starts on the introduction tab, which also logs the Intro code.
    btnMenu1Click(1001);
    if (FMerchant.Has("ID_MOBILE"))
        if (const auto parts = SplitMobile(FMerchant.GetString("ID_MOBILE"))) {
            popPhoneNum1->Captions()->SetCaption((*parts)[0]);
            popPhoneNum1->update();
            edtPhoneNum2->setText(Q((*parts)[1]));
            edtPhoneNum3->setText(Q((*parts)[2]));
        }
    if (FMerchant.Has("ID_EMAIL"))
        edtUserEmail->setText(Q(FMerchant.GetString("ID_EMAIL")));
    if (FMerchant.Has("ID_DESC"))
        lblCompNm->setText(Q(FMerchant.GetString("ID_DESC")));
    // The grade is applied before the products load, so the POS setting button and the view panels
    // match the session first.
    ApplyGrade();
    LoadProducts();
    // Hidden again so the recorder page reopens in serial mode.
    palIPInput->hide();
}

void TFLinkSv4::SendCode(const std::string& code) {
    // TrCode is set before the log is sent, so gSession holds the last code logged.
    gSession.TrCode = code;
    SendUsageLog(code);
}

std::string TFLinkSv4::MerchantString(const std::string& key) const {
    // GetString is called directly; the constructor's comment covers a missing key.
    return FMerchant.GetString(key);
}

std::string TFLinkSv4::UserId() const {
    return MerchantString("USER_ID");
}

std::string TFLinkSv4::Phone() const {
    return BuyerTelText(popPhoneNum1->Captions()->GetCaption(), Str(edtPhoneNum2), Str(edtPhoneNum3));
}

void TFLinkSv4::ApplyGrade() {
    // An empty or unreadable CctvGbn is grade 0, which hides the POS setting button.
    const int grade = CctvGrade(gSession.CctvGbn);
    btnPosSetting->setVisible(CctvGradeView(grade).PosSetting);
    FView->ApplyGrade(grade);
}

void TFLinkSv4::btnMenu1Click(int tag) {
    // The viewer is hidden on every tab change and shown again only for tag 1004.
    FView->SetViewerVisible(false);
    for (TvkImgButton* b : btnMenu)
        SetCaptionColour(b, clBlack);
    std::string code;
    switch (tag) {
    case 1001:
        pgcMain->SetActivePageIndex(pgIntro);
        SetCaptionColour(btnMenu[0], clWhite);
        code = CctvUsage::Intro;
        break;
    case 1002:
        SetCaptionColour(btnMenu[1], clWhite);
        // Without products the caption still turns white, but the page stays, and no code is sent.
        if (!FProducts) {
            ShowMessageBox("상품 목록이 없습니다.");
            return;
        }
        // The first product is pressed and shown, so the purchase tab always opens on it.
        Selection->btnItem[0]->SetDowned(true);
        Selection->ShowProduct(0);
        pgcMain->SetActivePageIndex(pgPurchase);
        btnCCTVPayment->SetDowned(true);
        // btnCCTVPaymentClick logs BuySubTab before PurchaseTab is logged below.
        btnCCTVPaymentClick();
        code = CctvUsage::PurchaseTab;
        break;
    case 1003:
        pgcMain->SetActivePageIndex(pgSettings);
        SetCaptionColour(btnMenu[2], clWhite);
        btnEquipment->SetDowned(true);
        // btnEquipmentClick reloads the recorders and logs Recorders before SettingsTab is logged.
        btnEquipmentClick();
        code = CctvUsage::SettingsTab;
        break;
    case 1004:
        FView->SetViewerVisible(true);
        FView->Prepare();
        pgcMain->SetActivePageIndex(pgView);
        SetCaptionColour(btnMenu[3], clWhite);
        code = CctvUsage::ViewTab;
        break;
    // An unknown tag leaves the page as it is and sends no code.
    default:
        return;
    }
    SendCode(code);
}

void TFLinkSv4::btnCCTVPaymentClick() {
    // The pressed sub-tab's caption reads white on its dark picture, the other's black.
    SetCaptionColour(btnCCTVPayment, clWhite);
    SetCaptionColour(btnPaymentList, clBlack);
    pgcPaymentMain->SetActivePageIndex(ppSelect);
    SendCode(CctvUsage::BuySubTab);
}

void TFLinkSv4::btnPaymentListClick() {
    SetCaptionColour(btnPaymentList, clWhite);
    SetCaptionColour(btnCCTVPayment, clBlack);
    // The history always opens on page 0, and no usage code is sent for it.
    LoadPurchaseHistory(0);
    pgcPaymentMain->SetActivePageIndex(ppHistory);
}

// --- purchase -----------------------------------------------------------------------------------------

void TFLinkSv4::LoadProducts() {
    TServiceReply reply = CallService(kProductListService, ProductListRequest(kCctvProducts, kCctvGroup),
                                      {ServiceOptions::Msg::Show, true, ""});
    // A call that did not get through keeps the previous reply and products.
    if (!reply.Transferred)
        return;
    FProductReply = std::move(reply);
    if (std::optional<std::vector<TJSONObject>> products = ReadProducts(*FProductReply)) {
        FProducts = std::move(products);
        // The selection page holds a pointer into FProducts, so it is handed again whenever
        // FProducts is replaced.
        Selection->SetProducts(&*FProducts);
    }
}

void TFLinkSv4::btnPaymentClick() {
    TPayCheck check;
    check.Page = TShopPage::Cctv;
    check.Phone2 = Str(edtPhoneNum2);
    check.Phone3 = Str(edtPhoneNum3);
    check.MeansChosen = btnPayGbn1->Downed() || btnPayGbn2->Downed() || btnPayGbn3->Downed();
    check.Email = Str(edtUserEmail);
    if (const std::string message = PayCheckMessage(check); !message.empty()) {
        ShowMessageBox(message);
        return;
    }
    const int button = Selection->DownButton();
    // No package pressed: nothing happens and no message is shown.
    if (button < 0)
        return;
    const std::string code = CctvPaymentUsageCode(button);
    // TrCode is set before any payment dialog opens; SendCode below logs the same code afterwards.
    gSession.TrCode = code;
    // Coupons are refused for the options button and handled apart from the web payment.
    if (btnPayGbn3->Downed()) {
        if (button == kCctvOptionsButton)
            ShowMessageBox(kCouponRefusedForOptions);
        else
            PayByCoupon();
        return;
    }
    // Pay for the product whose price was shown: found by its group, never by its place in the list.
    const int index =
        FProducts ? FindProductOfGroup(*FProducts, kCctvProductKinds[size_t(button)].ProdGbn) : -1;
    if (index < 0) {
        ShowMessageBox("상품을 가져오지 못했습니다.");
        return;
    }
    const TJSONObject& product = (*FProducts)[size_t(index)];
    TPaymentOrder order;
    order.UserId = UserId();
    order.BuyerName = MerchantString("ID_OWNER");
    order.GoodsName = product.GetString("SEL_PKGNAM");
    order.ProductCode = product.GetString("SEL_PKG_CODE");
    order.VatPrice = product.GetString("SEL_VAT_PRICE");
    // The coupon case has returned above, so anything but phone here is a card.
    order.PayType = btnPayGbn1->Downed() ? kPayByPhone : kPayByCard;
    order.BuyerTel = Phone();
    order.BuyerEmail = Str(edtUserEmail);
    std::string paid = FormatAmount(order.VatPrice) + "원";
    if (button == kCctvOptionsButton) {
        const std::vector<TOptionRow> options = Selection->OptionRows();
        // For options, the order carries the counted option rows and the result shows their own
        // paid text instead of the product price.
        order.ProdList = CountedOptions(options);
        paid = OptionsPaidText(options);
    }
    // A result of 1 from ShowPayment leads to the result page; any other result leaves the payment
    // page shown.
    if (ShowPayment(this, PaymentPageUrl(ServiceBaseUrl(), TPaymentPage::Cctv),
                    PaymentPostData(TPaymentPage::Cctv, order)) == 1) {
        pgcPaymentMain->SetActivePageIndex(ppResult);
        ShowResultSentence();
        // The descriptions are reset because a coupon payment relabels them as coupon and pin
        // number.
        lblResultDesc[1]->setText(QStringLiteral("결제 금액"));
        lblResultDesc[2]->setText(QStringLiteral("결제 수단"));
        lblResultValue[0]->setText(Q(order.GoodsName));
        lblResultValue[1]->setText(Q(paid));
        lblResultValue[2]->setText(btnPayGbn1->Downed() ? QStringLiteral("휴대폰")
                                                        : QStringLiteral("신용카드"));
    }
    // The code is logged whether or not the payment completed.
    SendCode(code);
}

void TFLinkSv4::ShowResultSentence() {
    PlaceSentence(lblResult, pgcPaymentMain->width(), 40);
}

void TFLinkSv4::btnCouponMgrClick() {
    // The options button is refused here too, so coupons never reach the options package by either
    // path.
    if (Selection->btnItem[kCctvOptionsButton]->Downed()) {
        ShowMessageBox(kCouponRefusedForOptions);
        return;
    }
    PayByCoupon();
}

void TFLinkSv4::PayByCoupon() {
    const std::optional<TCouponChoice> coupon = PickCoupon(this, UserId());
    if (coupon)
        SubmitCouponPayment(*coupon);
}

void TFLinkSv4::SubmitCouponPayment(const TCouponChoice& coupon) {
    TCouponPayment fill;
    fill.UserId = UserId();
    fill.PhoneNo = Phone();
    fill.Service = TCouponService::Cctv;
    fill.BuyerName = MerchantString("ID_OWNER");
    fill.BuyerEmail = Str(edtUserEmail);
    // A failed call leaves the page as it is.
    const TServiceReply reply = CallService(kCouponPayService, CouponPayRequest(fill, coupon));
    if (!reply.Success())
        return;
    lblResultDesc[1]->setText(QStringLiteral("쿠폰번호"));
    lblResultDesc[2]->setText(QStringLiteral("핀번호"));
    // The coupon names what it paid for; the page's own product may be another one.
    lblResultValue[0]->setText(Q(coupon.ProductName));
    lblResultValue[1]->setText(Q(coupon.CouponNo));
    lblResultValue[2]->setText(Q(coupon.CouponPinNo));
    pgcPaymentMain->SetActivePageIndex(ppResult);
    ShowResultSentence();
}

void TFLinkSv4::btnPayConfirmClick() {
    // Pressing package button 2 sets the premium grade in the session, so ApplyGrade reveals the
    // POS parts without a reload. This happens after a coupon payment as well.
    if (Selection->btnItem[2]->Downed()) {
        gSession.CctvGbn = kPremiumCctvGbn;
        ApplyGrade();
    }
    btnMenu[0]->SetDowned(true);
    btnMenu1Click(1001);
}

void TFLinkSv4::LoadPurchaseHistory(int page) {
    FHistory->ShowPage(page);
}

void TFLinkSv4::sgSearchItem1SelectCell(int row) {
    // Only rows marked "Y" in the hidden PROD_YN column open the option list.
    if (Cell(sgSearchItem1, row, 4) != "Y")
        return;
    if (!FHistoryReply || !FHistoryReply->HasObj())
        return;
    // The grid row is taken as the index into OBJ of the last reply kept by Load.
    const TJSONArray rows = FHistoryReply->Json.GetJSONArray("OBJ");
    // Out-of-range rows, and purchases without PROD_LIST, open nothing.
    if (row < 0 || row >= rows.Length())
        return;
    const TJSONObject purchase = rows.GetJSONObject(row);
    if (!purchase.Has("PROD_LIST"))
        return;
    const TJSONArray options = purchase.GetJSONArray("PROD_LIST");
    ShowOverBackdrop(this, [&options](QWidget* owner) -> QWidget* {
        auto* dialog = new TCCTVOptionList(nullptr, owner);
        dialog->Options = options;
        return dialog;
    });
}

} // namespace kwo
