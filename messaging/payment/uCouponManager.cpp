/*
 * Shows the user's coupons, kPanels per page, and lets the user register a new one. Picking a
 * coupon ends the screen with mrOk and leaves its number, PIN and product name in CouponNo,
 * CouponPinNo and CouponProduct. The args constructor builds everything through the plain one,
 * then sets UserID and ViewOnly, which DoShow reads. LoadPage hides the panels, asks the list
 * service for a zero-based page and fills panels from Rows, which the use buttons read back by
 * Tag. The register page calls the register service and, on success, goes back to the first list
 * page.
 */
#include "messaging/payment/uCouponManager.h"

#include "controls/vkFormBuilders.h"
#include "library/IMessageDialogs.h"
#include "library/Lib.PagedReply.h"
#include "library/Session.Service.h"
#include "library/Session.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>

namespace kwo {

namespace {

// Settings key whose value is shown as the inquiry number on the no-data panel; it is read once,
// when the screen is built.
constexpr std::string_view kSettingServiceTel = "ServiceTel";
// The first panel's use button gets kUpperTag and every other panel's gets kLowerTag;
// btnCouponUse1Click maps these to rows 0 and 1.
constexpr int kUpperTag = 1001;
constexpr int kLowerTag = 1002;

// The colour defaults to dark grey and is parsed by QColor from the given string.
QLabel* Label(QWidget* parent, const QString& name, const QRect& at, int pixels, bool bold,
              const QString& text, const char* colour = "#333333") {
    return MakeColorLabel(parent, name, at, pixels, bold, QColor(QLatin1String(colour)), text);
}

QLineEdit* Field(QWidget* parent, const QString& name, const QRect& at, int maxLength) {
    QLineEdit* edit = MakeLineEdit(parent, name, at, maxLength);
    // Coupon and PIN numbers are typed as printed, never composed by the input method.
    edit->setInputMethodHints(Qt::ImhLatinOnly);
    return edit;
}

TvkTabSheet* Sheet(TfCouponManager* owner, TvkPageControl* pages, const char* name) {
    auto* sheet = new TvkTabSheet(owner, pages);
    sheet->SetName(name);
    sheet->BGColor()->SetColor(clWhite);
    return sheet;
}

} // namespace

// Delegates first, so the whole screen is built before the user and view mode are set; ViewOnly is
// stored as 1 or 0 because DoShow compares it with 1.
TfCouponManager::TfCouponManager(TComponent* AOwner, QWidget* AParent, const TCouponManagerArgs& args)
    : TfCouponManager(AOwner, AParent) {
    UserID = args.UserID;
    ViewOnly = args.ViewOnly ? 1 : 0;
}

TfCouponManager::TfCouponManager(TComponent* AOwner, QWidget* AParent)
    : TvkScreen(AOwner, AParent, "fCouponManager", {646, 567}) {
    TLoadingScope loading(this);
    MakeHeader(QStringLiteral("나의 쿠폰"));

    btnCouponAdd = MakePictureButton(this, this, "btnCouponAdd", QRect(490, 18, 100, 27), "bt_s_p_85",
                                     "쿠폰등록", -13, clWhite);
    btnCouponAdd->OnClick = [this](TObject*) { btnCouponAddClick(); };

    pgcMain = new TvkPageControl(this, this);
    pgcMain->SetName("pgcMain");
    pgcMain->SetBounds(0, 62, 646, 505);
    pgcMain->SetShowShadow(false);
    pgcMain->TabColors()->SetTabHighlight(clWhite);
    pgcMain->TabColors()->SetTabShadow(clWhite);
    TvkTabSheet* listPage = Sheet(this, pgcMain, "tsList");
    TvkTabSheet* registerPage = Sheet(this, pgcMain, "tsRegister");

    // The list.
    Label(listPage, QStringLiteral("lblNote1"), QRect(24, 8, 600, 18), 12, false,
          QStringLiteral(
              "*고객님께서 보유하고있는 쿠폰입니다. 쿠폰 목록이 없을 경우 우측상단 쿠폰등록버튼을 선택하여"),
          "#5b6270");
    Label(listPage, QStringLiteral("lblNote2"), QRect(24, 26, 600, 18), 12, false,
          QStringLiteral("쿠폰을 등록 후 사용이 가능합니다."), "#5b6270");
    // Panels stack 160 apart (y 56, 216, and so on), each with a 200-wide coloured strip holding
    // the product name, the first strip in its own colour. All panels start hidden until LoadPage
    // fills them.
    for (int i = 0; i < kPanels; ++i) {
        const QString n = QString::number(i + 1);
        auto* panel = new QFrame(listPage);
        panel->setObjectName(QStringLiteral("palCoupon") + n);
        panel->setGeometry(24, 56 + i * 160, 598, 148);
        panel->setStyleSheet(
            QStringLiteral("#palCoupon%1 { background: #ffffff; border: 1px solid #dfe3e8; }").arg(n));
        auto* colour = new QFrame(panel);
        colour->setObjectName(QStringLiteral("palCouponColor") + n);
        colour->setGeometry(0, 0, 200, 148);
        colour->setStyleSheet(QStringLiteral("background: %1;").arg(i == 0 ? "#2f6fd6" : "#1f9d8b"));
        lblCouponTitle[size_t(i)] = Label(colour, QStringLiteral("lblCouponTitle") + n,
                                          QRect(12, 10, 176, 128), 17, true, {}, "#ffffff");
        lblCouponTitle[size_t(i)]->setAlignment(Qt::AlignCenter);
        lblCouponTitle[size_t(i)]->setWordWrap(true);
        lblCouponNo[size_t(i)] =
            Label(panel, QStringLiteral("lblCouponNo") + n, QRect(224, 22, 360, 22), 14, true, {});
        lblPinNo[size_t(i)] =
            Label(panel, QStringLiteral("lblPinNo") + n, QRect(224, 50, 360, 22), 14, false, {});
        lblUseDate[size_t(i)] =
            Label(panel, QStringLiteral("lblUseDate") + n, QRect(224, 78, 360, 22), 13, false, {}, "#5b6270");
        TvkImgButton* use = MakePictureButton(this, panel, "btnCouponUse" + std::to_string(i + 1),
                                              QRect(488, 106, 96, 30), "bt_s_p_85", "사용하기", -13, clWhite);
        use->SetTag(i == 0 ? kUpperTag : kLowerTag);
        // All use buttons share one handler; the Tag set just above tells it which row to take.
        use->OnClick = [this](TObject* sender) { btnCouponUse1Click(sender); };
        btnCouponUse[size_t(i)] = use;
        palCoupon[size_t(i)] = panel;
        panel->hide();
    }
    // The no-data panel takes the first coupon panel's place and size, so it never shows beside a
    // coupon panel.
    palNoData = new QFrame(listPage);
    palNoData->setObjectName(QStringLiteral("palNoData"));
    palNoData->setGeometry(24, 56, 598, 148);
    palNoData->setStyleSheet(
        QStringLiteral("#palNoData { background: #f6f7f9; border: 1px solid #dfe3e8; }"));
    Label(palNoData, QStringLiteral("lblNoData1"), QRect(0, 40, 299, 30), 18, true,
          QStringLiteral("등록된 쿠폰"), "#2f6fd6")
        ->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label(palNoData, QStringLiteral("lblNoData2"), QRect(299, 40, 299, 30), 18, true,
          QStringLiteral("이 없습니다."))
        ->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Label(palNoData, QStringLiteral("lblNoDataTel"), QRect(0, 84, 598, 22), 13, false,
          QStringLiteral("관련 문의 : ") + QString::fromStdString(SettingValue(kSettingServiceTel)),
          "#5b6270")
        ->setAlignment(Qt::AlignCenter);
    palNoData->hide();

    // The page bar counts from 1 and LoadPage from 0, so choosing page 3 on the bar asks the
    // service for page 2.
    PagePanel = new TPagePanel(this, listPage);
    PagePanel->SetName("PagePanel");
    PagePanel->SetPageCount(10);
    PagePanel->SetTop(400);
    PagePanel->PageMoveClick = [this](TObject*, int page) { LoadPage(page - 1); };

    // Registration.
    Label(registerPage, QStringLiteral("lblRegister"), QRect(24, 24, 598, 26), 16, true,
          QStringLiteral("쿠폰을 등록하여 바로 사용하실 수 있습니다."), "#222222");
    Label(registerPage, QStringLiteral("lblCouponNoCaption"), QRect(60, 84, 100, 34), 14, true,
          QStringLiteral("쿠폰번호"));
    edtCouponNo = Field(registerPage, QStringLiteral("edtCouponNo"), QRect(160, 84, 400, 34), 100);
    Label(registerPage, QStringLiteral("lblPinNoCaption"), QRect(60, 134, 100, 34), 14, true,
          QStringLiteral("PIN번호"));
    edtPinNo = Field(registerPage, QStringLiteral("edtPinNo"), QRect(160, 134, 400, 34), 50);
    Label(registerPage, QStringLiteral("lblGuide1"), QRect(24, 206, 598, 20), 13, true,
          QStringLiteral("[쿠폰등록 안내]"));
    Label(registerPage, QStringLiteral("lblGuide2"), QRect(24, 230, 598, 20), 12, false,
          QStringLiteral("* 오프라인으로 발급받으신 쿠폰에 부여된 쿠폰번호,PIN번호를 참고하시기 바랍니다."),
          "#5b6270");
    btnConfirm = MakePictureButton(this, registerPage, "btnConfirm", QRect(197, 300, 120, 35), "BT_M_P_120",
                                   "등록", -14, clWhite);
    btnConfirm->OnClick = [this](TObject*) { btnConfirmClick(); };
    btnCancel2 = MakePictureButton(this, registerPage, "btnCancel2", QRect(329, 300, 120, 35), "bt_m_n_120",
                                   "취소", -14, TColor(0x333333));
    btnCancel2->OnClick = [this](TObject*) { btnCancel2Click(); };

    pgcMain->HideAllTabs();
    pgcMain->SetActivePageIndex(0);
}

TfCouponManager::~TfCouponManager() = default;

// Each show goes back to the list and its first page. In view-only mode, the use and register
// buttons are hidden after loading, so coupons can be seen but not picked or added.
void TfCouponManager::DoShow() {
    // Skinned and white; only pictures of this screen come from the skin.
    TvkScreen::DoShow();
    pgcMain->SetActivePageIndex(0);
    palNoData->hide();
    LoadPage(0);
    if (ViewOnly == 1) {
        for (TvkImgButton* use : btnCouponUse)
            use->hide();
        btnCouponAdd->hide();
    }
}

// Every call first hides all coupon panels, so a failed or empty reply leaves none of them shown.
void TfCouponManager::LoadPage(int page) {
    for (QFrame* panel : palCoupon)
        panel->hide();
    const TServiceReply reply = CallService(kCouponListService, CouponListRequest(UserID, page));
    // A reply that never arrived keeps Rows and the no-data panel as they were.
    if (!reply.Transferred)
        return;
    Rows.clear();
    // Unlike other lists, a refusal shows the no-data panel but an empty list shows nothing at all.
    if (reply.HasResult() && !reply.Success()) {
        palNoData->show();
        return;
    }
    // A success with no result or no object leaves the panels hidden and the page bar unchanged.
    if (!reply.HasResult() || !reply.HasObj())
        return;
    palNoData->hide();
    const TPagedReply list = ReadPagedReply(reply);
    for (size_t i = 0; i < list.Rows.size(); ++i) {
        // A row without one of its keys (TOTPAGE included) raises here: the panels filled so far
        // stay, and the page bar keeps its count.
        TCouponRow row = ReadCouponRow(list.Rows[i]);
        Rows.push_back(row);
        // Rows keeps every row of the reply, even past kPanels, but only the first kPanels rows
        // are drawn.
        if (i >= size_t(kPanels))
            continue; // a page shows two coupons
        lblCouponTitle[size_t(i)]->setText(QString::fromStdString(row.ProductName));
        lblCouponNo[size_t(i)]->setText(QString::fromStdString(CouponNoCaption(row)));
        lblPinNo[size_t(i)]->setText(QString::fromStdString(PinNoCaption(row)));
        lblUseDate[size_t(i)]->setText(QString::fromStdString(UseDateCaption(row)));
        palCoupon[size_t(i)]->show();
    }
    // Each row carries the total page count, so the last row's value is used; for example, 5 rows
    // with PageCount 3 set 3. An empty list sets 1.
    PagePanel->SetTotalPage(Rows.empty() ? 1 : Rows.back().PageCount);
}

// A sender that is not a TvkImgButton, or has any Tag other than kUpperTag, takes row 1. When Rows
// has no such row, the click does nothing and the screen stays open.
void TfCouponManager::btnCouponUse1Click(TObject* Sender) {
    auto* button = dynamic_cast<TvkImgButton*>(Sender);
    const size_t index = button && button->Tag() == kUpperTag ? 0 : 1;
    if (index >= Rows.size())
        return;
    CouponNo = Rows[index].CouponNo;
    CouponPinNo = Rows[index].CouponPinNo;
    CouponProduct = Rows[index].ProductName;
    SetModalResult(mrOk);
}

// Both fields are cleared on the way in, so each registration starts empty.
void TfCouponManager::btnCouponAddClick() {
    edtCouponNo->clear();
    edtPinNo->clear();
    pgcMain->SetActivePageIndex(1);
}

// The coupon number is checked before the PIN. Only a successful reply shows the confirmation,
// returns to the list and reloads page 0, so the new coupon appears.
void TfCouponManager::btnConfirmClick() {
    const std::string couponNo = edtCouponNo->text().toStdString();
    const std::string pinNo = edtPinNo->text().toStdString();
    if (couponNo.empty()) {
        ShowMessageBox("쿠폰번호를 입력하여 주십시오.");
        return;
    }
    if (pinNo.empty()) {
        ShowMessageBox("Pin번호를 입력하여 주십시오.");
        return;
    }
    const TServiceReply reply =
        CallService(kCouponRegisterService, CouponRegisterRequest(UserID, couponNo, pinNo));
    if (!reply.Success())
        return; // the page stays with the fields as typed
    ShowMessageBox("등록되었습니다.");
    pgcMain->SetActivePageIndex(0);
    LoadPage(0);
}

// The typed numbers stay in the fields until the register button clears them.
void TfCouponManager::btnCancel2Click() {
    pgcMain->SetActivePageIndex(0);
}

} // namespace kwo
