/*
 * Builds and runs the operating-fund loan screen. The constructor lays out pgcMain's five sheets
 * with their tabs hidden, so pages change only through the menu tabs and the page buttons. Each
 * show re-reads the merchant data, returns to the products page, fills the application form and
 * starts the branch pickers at level 1. Each picker choice reloads the levels below through
 * LoadChoices, which keeps FBranchCodes parallel to the branch picker's items and sets BranchCode.
 * The apply button checks and sends the form through the model functions, then opens the list
 * page, which LoadApplications refills from the service.
 */
#include "services/finance/uTaskSv5.h"

#include "controls/vkFormBuilders.h"
#include "controls/vkImgButton.h"
#include "controls/vkPopupGrid.h"
#include "controls/vkTabs.PageControl.h"
#include "library/IMessageDialogs.h"
#include "library/Session.Requests.h"
#include "library/Session.Service.h"
#include "library/Session.h"
#include "services/finance/uTaskSv5.Model.h"
#include "services/partners/PartnerPages.h"
#include "services/partners/PartnerParts.h"
#include "shell/account/uAddressSearchNew.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>

namespace kwo {

namespace {

const QColor kTitleColour("#1d2a44");
const QColor kTextColour(0x33, 0x33, 0x33);

// Every label wraps and aligns top-left, so longer text grows downward inside its rectangle.
QLabel* Text(QWidget* page, const QRect& place, const QString& text, int pixels = 14, bool bold = false,
             const QColor& colour = kTextColour) {
    QLabel* label = MakeColorLabel(page, {}, place, pixels, bold, colour, text);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

// Returned untrimmed; the model functions do the trimming.
std::string TextOf(const QLineEdit* edit) {
    return edit->text().toStdString();
}

// The two loan products' descriptions: rows of heading and text.
struct TProductRow {
    const char* Heading;
    const char* Text;
};
// Each table has seven rows because FillProduct takes exactly seven.
constexpr TProductRow kProduct1[] = {
    {"상품특징", "카드매출 실적을 바탕으로 별도의 담보 없이 운영자금을 지원합니다."},
    {"대상가맹점", "카드 가맹점 개설 후 6개월 이상 영업 중인 개인사업자"},
    {"대출한도", "최근 카드매출액 기준 최대 5천만원"},
    {"대출금리", "연 6.5% ~ 연 14.9% (신용등급 및 거래실적에 따라 차등)"},
    {"대출기간", "1년 ~ 3년"},
    {"상환방법", "원리금균등분할상환 또는 카드매출 연계 상환"},
    {"구비서류", "신분증, 사업자등록증, 최근 6개월 카드매출 내역"},
};
constexpr TProductRow kProduct2[] = {
    {"상품특징", "영업 기간이 짧은 가맹점도 카드매출 흐름으로 한도를 산정합니다."},
    {"대상가맹점", "카드 가맹점 개설 후 3개월 이상 영업 중인 개인사업자"},
    {"대출한도", "최근 카드매출액 기준 최대 3천만원"},
    {"대출금리", "연 7.9% ~ 연 15.9% (신용등급 및 거래실적에 따라 차등)"},
    {"대출기간", "6개월 ~ 2년"},
    {"상환방법", "만기일시상환 또는 원리금균등분할상환"},
    {"구비서류", "신분증, 사업자등록증, 최근 3개월 카드매출 내역"},
};

// The array reference fixes the count at 7, so a table of another size does not compile. Rows sit
// 48 px apart from y 70, so the last row starts at 70 + 6 * 48 = 358.
void FillProduct(QWidget* page, const char* title, const TProductRow (&rows)[7]) {
    Text(page, QRect(60, 20, 800, 30), QString::fromUtf8(title), 17, true, kTitleColour);
    for (int i = 0; i < 7; ++i) {
        Text(page, QRect(60, 70 + i * 48, 140, 40), QString::fromUtf8(rows[i].Heading), 14, true);
        Text(page, QRect(210, 70 + i * 48, 680, 40), QString::fromUtf8(rows[i].Text));
    }
}

} // namespace

// A function-local static, so every TfTaskSv5 shares one slot. As a QPointer, it reads null once
// the window it holds is destroyed.
QPointer<QWidget>& TfTaskSv5::ConsentWindow() {
    static QPointer<QWidget> window;
    return window;
}

TfTaskSv5::TfTaskSv5(TComponent* AOwner, QWidget* AParent)
    : TvkScreen(AOwner, AParent, "fTaskSv5", {960, 680}) {
    TLoadingScope loading(this);
    setWindowTitle(QStringLiteral("운영자금대출"));
    MakePartnerHeader(this, QStringLiteral("TASK"), QStringLiteral("운영자금대출"),
                      QStringLiteral("저축은행중앙회"));
    // Only the text is kept here; DoShow parses it into Merchant on each show.
    PosData = MainWindowPosData(AParent);

    // Tags 1001-1003 choose the case in btnMenu1Click. Each tab passes itself as the sender.
    btnMenu1 = MakeMenuTab(this, this, "btnMenu1", QRect(24, 62, 180, 40), "상품소개", 1, 1001);
    btnMenu2 = MakeMenuTab(this, this, "btnMenu2", QRect(204, 62, 180, 40), "상품신청", 1, 1002);
    btnMenu3 = MakeMenuTab(this, this, "btnMenu3", QRect(384, 62, 180, 40), "신청정보조회", 1, 1003);
    for (TvkImgButton* tab : {btnMenu1, btnMenu2, btnMenu3}) {
        tab->OnClick = [this, tab](TObject*) { btnMenu1Click(tab); };
    }

    pgcMain = MakePages(this, this, "pgcMain", QRect(0, 104, 960, 576));
    TvkTabSheet* products = MakeSheet(this, pgcMain, "tabProducts");
    TvkTabSheet* consent = MakeSheet(this, pgcMain, "tabConsent");
    TvkTabSheet* apply = MakeSheet(this, pgcMain, "tabApply");
    // This sheet keeps the list at index 4, which btnMenu1Click and the apply flow rely on.
    // Removing it would shift that index.
    MakeSheet(this, pgcMain, "tabUnused"); // no action shows it
    TvkTabSheet* list = MakeSheet(this, pgcMain, "tabList");
    // With the tabs hidden, pages change only through SetActivePageIndex.
    pgcMain->HideAllTabs();
    BuildProductsPage(products);
    BuildConsentPage(consent);
    BuildApplyPage(apply);
    BuildListPage(list);
    pgcMain->SetActivePageIndex(0);
}

void TfTaskSv5::BuildProductsPage(QWidget* page) {
    // Tag 2001 opens product sheet 0; any other tag opens sheet 1.
    btnBankCmd1 = MakeMenuTab(this, page, "btnBankCmd1", QRect(24, 6, 160, 40), "운영자금대출 I", 20, 2001);
    btnBankCmd2 = MakeMenuTab(this, page, "btnBankCmd2", QRect(184, 6, 160, 40), "운영자금대출 II", 20, 2002);
    pgcApply = new TvkPageControl(this, page);
    pgcApply->SetName("pgcApply");
    pgcApply->SetBounds(0, 50, 960, 520);
    FrameByPage(pgcApply);
    FillProduct(MakeSheet(this, pgcApply, "tabProduct1"), "운영자금대출 I : 카드매출 연계 신용대출",
                kProduct1);
    FillProduct(MakeSheet(this, pgcApply, "tabProduct2"), "운영자금대출 II : 신규 가맹점 운영자금",
                kProduct2);
    pgcApply->HideAllTabs();
    for (TvkImgButton* tab : {btnBankCmd1, btnBankCmd2}) {
        // The chosen tab's caption is white so it reads on the tab's dark picture.
        tab->OnClick = [this, tab](TObject*) {
            pgcApply->SetActivePageIndex(tab->Tag() == 2001 ? 0 : 1);
            MarkChosenCaption({btnBankCmd1, btnBankCmd2}, tab);
        };
    }
    // The first product tab starts pressed and marked, to match sheet 0.
    btnBankCmd1->SetDowned(true);
    MarkChosenCaption({btnBankCmd1, btnBankCmd2}, btnBankCmd1);
}

void TfTaskSv5::BuildConsentPage(QWidget* page) {
    Text(page, QRect(60, 20, 800, 30), QStringLiteral("1.가맹점 정보활용 동의"), 17, true, kTitleColour);
    Text(page, QRect(60, 70, 840, 44),
         QStringLiteral(
             "운영자금대출 신청을 위하여 아래의 개인정보 수집/이용 및 제3자 제공에 동의하여 주십시오. "
             "동의하지 않으시면 신청하실 수 없습니다."));
    // Each consent's row: its box, and beside it the button that shows its text, level with the box.
    const auto consent = [&](const std::string& box, const std::string& button, int top, const char* caption,
                             int group, TvkImgButton*& check, TvkImgButton*& show) {
        check = MakeCheckButton(this, page, box, QRect(60, top, 520, 20), caption, group);
        show = MakePictureButton(this, page, button, QRect(620, top, 85, 27), "bt_s_n_85", "전문보기", -12);
        // Centres the button on its box. If the box keeps its rectangle (top 140, height 20), its
        // centre y is 149 and the 27-pixel button's top becomes 136.
        show->SetTop(check->geometry().center().y() - show->height() / 2);
    };
    consent("btnRecvMod2", "vkImgButton3", 140, " 1. 개인정보 수집/조회/이용동의(필수)", 21, btnRecvMod2,
            vkImgButton3);
    consent("btnRecvMod3", "vkImgButton4", 190, " 2. 개인정보 제3자 제공 동의(필수)", 22, btnRecvMod3,
            vkImgButton4);
    auto* line = new QFrame(page);
    line->setGeometry(60, 230, 660, 1);
    line->setStyleSheet(QStringLiteral("background: #c8ccd2;"));
    btnRecvMod1 = MakeCheckButton(this, page, "btnRecvMod1", QRect(60, 250, 300, 20), " 전체동의", 23);
    btnModConfirm = MakePictureButton(this, page, "btnModConfirm", QRect(420, 320, 120, 35), "BT_M_P_120",
                                      "다음", -14, clWhite);

    // Checking "all" checks both consents; unchecking it leaves them as they are.
    btnRecvMod1->OnClick = [this](TObject*) {
        if (btnRecvMod1->Downed()) {
            btnRecvMod2->SetDowned(true);
            btnRecvMod3->SetDowned(true);
        }
    };
    // Unchecking either consent clears "all". Checking both does not set it again.
    for (TvkImgButton* one : {btnRecvMod2, btnRecvMod3})
        one->OnClick = [this, one](TObject*) {
            if (!one->Downed())
                btnRecvMod1->SetDowned(false);
        };
    // Both view buttons pass the same ConsentWindow slot, so the two texts use one window handle.
    vkImgButton3->OnClick = [this](TObject*) {
        ShowKeptPartnerWindow(ConsentWindow(), ResourceString(IDS_URL_SAVING_CONSENT1),
                              QRect(0, 0, 1024, 768));
    };
    vkImgButton4->OnClick = [this](TObject*) {
        ShowKeptPartnerWindow(ConsentWindow(), ResourceString(IDS_URL_SAVING_CONSENT2),
                              QRect(0, 0, 1024, 768));
    };
    // Only the two required boxes are tested; the "all" box is not. The apply page is index 2, and
    // btnMenu2 stays marked for it.
    btnModConfirm->OnClick = [this](TObject*) {
        if (btnRecvMod2->Downed() && btnRecvMod3->Downed()) {
            pgcMain->SetActivePageIndex(2);
            MarkChosenCaption({btnMenu1, btnMenu2, btnMenu3}, btnMenu2);
            return;
        }
        ShowMessageBox("가맹점 정보활용 동의 후 신청하십시오.!");
    };
}

void TfTaskSv5::BuildApplyPage(QWidget* page) {
    Text(page, QRect(60, 16, 800, 30), QStringLiteral("2.회원정보 입력"), 17, true, kTitleColour);
    const std::pair<int, QString> captions[] = {
        {60, QStringLiteral("지역")},  {100, QStringLiteral("대출은행")}, {140, QStringLiteral("사업자번호")},
        {180, QStringLiteral("상호")}, {220, QStringLiteral("성명")},     {260, QStringLiteral("휴대폰번호")},
        {300, QStringLiteral("주소")},
    };
    // Each caption sits 6 px below its row's top to line up with the 32-px fields.
    for (const auto& [top, caption] : captions)
        Text(page, QRect(80, top + 6, 130, 26), caption, 14, true);

    popJi = MakeDropDown(this, page, "popJi", QRect(220, 60, 200, 32));
    popSi = MakeDropDown(this, page, "popSi", QRect(430, 60, 200, 32));
    popBank = MakeDropDown(this, page, "popBank", QRect(220, 100, 200, 32));
    popBankSale = MakeDropDown(this, page, "popBankSale", QRect(430, 100, 200, 32));
    // Each picker's tag is the level its choice loads. The branch picker has 0 because its choice
    // selects a code instead.
    const std::pair<TvkPopupGrid*, int> pickers[] = {{popJi, 2}, {popSi, 3}, {popBank, 4}, {popBankSale, 0}};
    for (const auto& [picker, next] : pickers) {
        picker->SetTag(next);
        // The picker shows the choice itself; a region or bank chosen loads the level below.
        picker->OnSelectValue = [this, next](TObject*, int index, const std::string& value) {
            // An empty value reloads nothing, so the levels below keep what they had.
            if (next != 0) {
                if (!value.empty())
                    LoadChoices(next, value);
            } else if (index >= 0 && index < int(FBranchCodes.size())) {
                BranchCode = FBranchCodes[size_t(index)];
            }
        };
    }

    edtComp1 = MakeLineEdit(page, QStringLiteral("edtComp1"), QRect(220, 140, 70, 32));
    edtComp2 = MakeLineEdit(page, QStringLiteral("edtComp2"), QRect(310, 140, 50, 32));
    edtComp3 = MakeLineEdit(page, QStringLiteral("edtComp3"), QRect(380, 140, 100, 32));
    // The limits 3/2/5 match the split of the business number and its 10-character check.
    AcceptDigitsOnly(edtComp1, 3);
    AcceptDigitsOnly(edtComp2, 2);
    AcceptDigitsOnly(edtComp3, 5);
    JoinNumberBoxes({edtComp1, edtComp2, edtComp3});
    MakeFieldDash(page, QRect(290, 140, 20, 32));
    MakeFieldDash(page, QRect(360, 140, 20, 32));
    edtShopNm = MakeLineEdit(page, QStringLiteral("edtShopNm"), QRect(220, 180, 410, 32), 100);
    edtUserNm = MakeLineEdit(page, QStringLiteral("edtUserNm"), QRect(220, 220, 410, 32), 100);
    Mobile = MakePhoneInput(this, page, QRect(220, 260, 410, 32));
    edtAddrZip = MakeLineEdit(page, QStringLiteral("edtAddrZip"), QRect(220, 300, 120, 32));
    // The zip code can only be filled from the merchant data or the address search.
    edtAddrZip->setEnabled(false);
    btnAddress =
        MakePictureButton(this, page, "btnAddress", QRect(350, 298, 120, 35), "bt_m_n_120", "주소찾기", -14);
    btnAddress->OnClick = [this](TObject*) { btnAddressClick(); };
    edtAddr1 = MakeLineEdit(page, QStringLiteral("edtAddr1"), QRect(220, 340, 560, 32), 120);
    edtAddr2 = MakeLineEdit(page, QStringLiteral("edtAddr2"), QRect(220, 380, 560, 32), 50);
    BtnApp = MakePictureButton(this, page, "BtnApp", QRect(420, 450, 120, 35), "BT_M_P_120", "신청하기", -14,
                               clWhite);
    BtnApp->OnClick = [this](TObject*) { BtnAppClick(); };
}

void TfTaskSv5::BuildListPage(QWidget* page) {
    // The widths sum to 916, the width of both the heading and the grid, so the titles line up
    // over the columns.
    const std::vector<int> widths = {114, 146, 192, 135, 159, 87, 83};
    auto* heading = new QFrame(page);
    heading->setObjectName(QStringLiteral("palHeading"));
    heading->setGeometry(22, 20, 916, 34);
    heading->setStyleSheet(QStringLiteral("background: #eef1f5;"));
    const char* const titles[] = {"신청일", "신청서비스", "상호", "휴대폰번호", "사업자번호", "상태", "결과"};
    int left = 0;
    for (int i = 0; i < 7; ++i) {
        QLabel* title = MakeColorLabel(heading, {}, QRect(left, 0, widths[size_t(i)], 34), 13, true,
                                       kTitleColour, QString::fromUtf8(titles[i]));
        title->setAlignment(Qt::AlignCenter);
        left += widths[size_t(i)];
    }
    TCellStyle style;
    style.TextLeft = 0;
    style.Alignments.assign(7, Qt::AlignCenter);
    sgBankFund = MakeListGrid(page, QStringLiteral("sgBankFund"), QRect(22, 54, 916, 480), widths, 30, style);
    // One blank row stands in while no applications are loaded.
    FillListGrid(sgBankFund, {{"", "", "", "", "", "", ""}});
}

void TfTaskSv5::DoShow() {
    TvkScreen::DoShow();
    // The merchant data is read again on each show, so the form reflects the current main-window
    // data.
    Merchant = ReadMerchant(PosData);
    pgcMain->SetActivePageIndex(0);
    pgcApply->SetActivePageIndex(0);
    // The products page shows first: its tab shows chosen with it.
    btnMenu1->SetDowned(true);
    MarkChosenCaption({btnMenu1, btnMenu2, btnMenu3}, btnMenu1);
    LoadMerchantData();
    // One call fills all four pickers, because each level loads the next with its first item.
    LoadChoices(1, {});
}

void TfTaskSv5::LoadMerchantData() {
    const TLoanMerchant m = LoanMerchantOf(Merchant, SessionMetaData());
    edtComp1->setText(QString::fromStdString(m.CompNo[0]));
    edtComp2->setText(QString::fromStdString(m.CompNo[1]));
    edtComp3->setText(QString::fromStdString(m.CompNo[2]));
    edtShopNm->setText(QString::fromStdString(m.ShopName));
    edtUserNm->setText(QString::fromStdString(m.UserName));
    if (m.Mobile) {
        Mobile.popPhoneNum1->Captions()->SetCaption((*m.Mobile)[0]);
        Mobile.edtPhoneNum2->setText(QString::fromStdString((*m.Mobile)[1]));
        Mobile.edtPhoneNum3->setText(QString::fromStdString((*m.Mobile)[2]));
    }
    edtAddrZip->setText(QString::fromStdString(m.ZipCode));
    edtAddr1->setText(QString::fromStdString(m.Address1));
    edtAddr2->setText(QString::fromStdString(m.Address2));
}

// Any level outside 1-4 gives nullptr.
TvkPopupGrid* TfTaskSv5::PickerOf(int level) const {
    switch (level) {
    case 1:
        return popJi;
    case 2:
        return popSi;
    case 3:
        return popBank;
    case 4:
        return popBankSale;
    default:
        return nullptr;
    }
}

void TfTaskSv5::LoadChoices(int level, const std::string& value) {
    // This level and every one below it are emptied first, so a region whose cities cannot be read
    // never leaves the branch of another region chosen.
    for (int below = level; below <= 4; ++below)
        FillPicker(PickerOf(below), {}, "");
    FBranchCodes.clear();
    BranchCode.clear();

    ServiceOptions options;
    options.msg = ServiceOptions::Msg::ShowUnlessE000;
    // The city is popSi's current text. Only the level-4 request uses it, and at that point popSi
    // has not been cleared.
    TServiceReply reply =
        CallService(kCapitalLoanChoicesService, ChoicesRequest(level, value, PickerText(popSi)), options);
    const std::optional<std::vector<TLoanChoice>> choices = ReadChoices(reply, level);
    // On failure or an empty list, this level and every level below stay empty, and no branch code
    // is chosen.
    if (!choices || choices->empty())
        return;
    std::vector<std::string> items;
    for (const TLoanChoice& c : *choices) {
        items.push_back(c.Value);
        if (level == 4)
            FBranchCodes.push_back(c.Code);
    }
    TvkPopupGrid* picker = PickerOf(level);
    // The first item is chosen for the user. For example, choosing a region loads its cities, then
    // the first city's banks, then the first bank's branches, whose first code becomes BranchCode.
    FillPicker(picker, items, items.front());
    if (level == 4)
        BranchCode = FBranchCodes.front();
    else
        LoadChoices(level + 1, items.front());
}

void TfTaskSv5::btnMenu1Click(TvkImgButton* sender) {
    MarkChosenCaption({btnMenu1, btnMenu2, btnMenu3}, sender);
    // The caption is marked before the switch, so an unknown tag marks it but changes no page and
    // sends no log. Tab 1002 opens the consent sheet (index 1), not the form itself.
    switch (sender->Tag()) {
    case 1001:
        pgcMain->SetActivePageIndex(0);
        pgcApply->SetActivePageIndex(0);
        gSession.TrCode = "33101";
        break;
    case 1002:
        pgcMain->SetActivePageIndex(1);
        gSession.TrCode = "33102";
        break;
    case 1003:
        LoadApplications(Merchant.GetString("USER_ID"));
        pgcMain->SetActivePageIndex(4);
        gSession.TrCode = "33104";
        break;
    default:
        return;
    }
    // The code logged is the one the case just set.
    SendUsageLog(gSession.TrCode);
}

void TfTaskSv5::LoadApplications(const std::string& userId) {
    // Cleared to one blank row first, so a failed or empty reply does not leave the old list
    // showing.
    FillListGrid(sgBankFund, {{"", "", "", "", "", "", ""}});
    ServiceOptions options;
    options.msg = ServiceOptions::Msg::ShowUnlessE000;
    TServiceReply reply = CallService(kCapitalLoanListService, LoanListRequest(userId), options);
    const std::vector<TLoanRow> rows = ReadLoanRows(reply);
    if (rows.empty())
        return;
    std::vector<std::vector<std::string>> cells;
    for (const TLoanRow& row : rows)
        cells.emplace_back(row.begin(), row.end());
    FillListGrid(sgBankFund, cells);
}

void TfTaskSv5::btnAddressClick() {
    TAddressResult found;
    // Only a result of 1 fills the fields; Address2 is left as typed.
    if (OpenScreen(this, kAddressSearchNewScreen, {}, &found) != 1)
        return;
    edtAddrZip->setText(QString::fromStdString(found.ZipCode));
    edtAddr1->setText(QString::fromStdString(found.Address));
}

void TfTaskSv5::BtnAppClick() {
    TLoanForm form;
    form.BranchCode = BranchCode;
    form.CompNo = {TextOf(edtComp1), TextOf(edtComp2), TextOf(edtComp3)};
    form.ShopName = TextOf(edtShopNm);
    form.UserName = TextOf(edtUserNm);
    const TPhoneParts mobile = Mobile.Parts();
    form.Mobile = {mobile.Prefix, mobile.Middle, mobile.Last};
    form.ZipCode = TextOf(edtAddrZip);
    form.Address1 = TextOf(edtAddr1);
    form.Address2 = TextOf(edtAddr2);
    // Only the first failed check is shown, and nothing is sent.
    if (std::string refusal = CheckLoanForm(form); !refusal.empty()) {
        ShowMessageBox(refusal);
        return;
    }
    ServiceOptions options;
    options.msg = ServiceOptions::Msg::ShowUnlessE000;
    TServiceReply reply =
        CallService(kCapitalLoanApplyService, LoanApplyRequest(form, Merchant.GetString("USER_ID")), options);
    // A failed call ends here. Any message it shows depends on the options set above.
    if (!reply.Success())
        return;
    ShowMessageBox("신청되었습니다.!");
    // Runs the list tab's handler, so the list reloads and includes the new application.
    btnMenu3->SetDowned(true);
    btnMenu1Click(btnMenu3);
}

} // namespace kwo
