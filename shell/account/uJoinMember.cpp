/*
 * Builds the five pages of the sign-up wizard by hand, wires each button to a handler, and lets
 * each handler run the model's checks before it moves on with GoTo. Every handler shares the
 * wizard state in Join: the identity record, whether the ID passed its duplicate check, the
 * merchant's kinds and whether a representative check was asked for. The pages are used in order.
 * The identity check fills the mobile number, the terms must be ticked, the account page needs a
 * checked ID and a chosen merchant, and the shop page sends the sign-up. The last page hands the
 * ID and password to the session and asks the main window to log in again.
 */
#include "shell/account/uJoinMember.h"

#include "controls/ResourceLib.h"
#include "controls/vkFormBuilders.h"
#include "controls/vkImage.h"
#include "controls/vkImgButton.h"
#include "controls/vkPopupGrid.h"
#include "controls/vkTabs.PageControl.h"
#include "library/IMessageDialogs.h"
#include "library/Lib.Clock.h"
#include "library/Session.h"
#include "library/TEncJSONObject.h"
#include "shell/account/uAddressSearch.h"
#include "shell/account/uAuthInfo.h"
#include "shell/account/uCompList.h"
#include "shell/account/uJoinVelboBiz.Model.h"
#include "shell/core/ShellMessages.h"
#include "shell/core/uEmptyForm.h"
#include "shell/web/uComomWeb.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>

namespace kwo {
namespace {

// The named setting with the service telephone number the affiliated-service question shows.
constexpr std::string_view kSettingServiceTel = "ServiceTel";
// The edit whose entering shows the guide panel.
constexpr int kMeterTag = 1001;
// The captions' column and the inputs' column of the account and shop pages.
constexpr int kCaptionLeft = 250;
constexpr int kInputLeft = 390;

// A bold 13-point caption, 130 wide, in the caption column and left aligned, so every row's
// caption starts at the same x.
QLabel* RowCaption(QWidget* parent, int top, const char* text) {
    QLabel* label =
        MakeFormLabel(parent, {}, QRect(kCaptionLeft, top, 130, 30), 13, true, QString::fromUtf8(text));
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}

// A 16-wide "-" between two boxes. Callers leave exactly this gap: edtComp1 is 56 wide at
// kInputLeft, the dash sits at +56, and edtComp2 starts at +72.
QLabel* Dash(QWidget* parent, int left, int top) {
    QLabel* dash = MakeFormLabel(parent, {}, QRect(left, top, 16, 30), 14, false, QStringLiteral("-"));
    dash->setAlignment(Qt::AlignCenter);
    return dash;
}

// The red 12-point guide line under a row in the input column, 360 wide and 18 high.
QLabel* Note(QWidget* parent, const char* name, int top, const char* text) {
    return MakeColorLabel(parent, QString::fromLatin1(name), QRect(kInputLeft, top, 360, 18), 12, false,
                          QColor(0xe0, 0x4b, 0x4b), QString::fromUtf8(text));
}

// The edit's text as a std::string, converted from the QString through toStdString.
std::string Text(const QLineEdit* edit) {
    return edit->text().toStdString();
}

void SetText(QLineEdit* edit, const std::string& text) {
    edit->setText(QString::fromStdString(text));
}

} // namespace

TFJoinMember::TFJoinMember(TPostToMain postToMain, QWidget* parent)
    : TvkForm(nullptr, parent), PostToMain(std::move(postToMain)) {
    TLoadingScope loading(this);
    // A page made on the dock while it shows another page would show itself half made; the dock
    // shows it once it is whole.
    hide();
    setObjectName(QStringLiteral("FJoinMember"));
    resize(1024, 704);
    FillBackground(this, Qt::white);

    vkPageControl1 = new TvkPageControl(this, this);
    vkPageControl1->SetName("vkPageControl1");
    vkPageControl1->SetBounds(0, 0, 1024, 704);
    vkPageControl1->SetShowShadow(false);
    // The sheets are created in the order of TJoinPage's values, so a page index and its enum
    // value are the same number, which Page() and GoTo rely on. Each sheet's background image is
    // "JOIN_STEP" followed by its one-based number.
    std::array<TvkTabSheet*, 5> sheets{};
    for (std::size_t i = 0; i < sheets.size(); ++i) {
        sheets[i] = new TvkTabSheet(this, vkPageControl1);
        sheets[i]->SetName("TabSheet" + std::to_string(i + 1));
        sheets[i]->BGColor()->SetColor(clWhite);
        imgStep[i] = new TvkImage(this, sheets[i]);
        imgStep[i]->SetName("imgStep" + std::to_string(i + 1));
        imgStep[i]->SetBounds(0, 0, 1024, 640);
        imgStep[i]->Picture()->SetImageCode("JOIN_STEP" + std::to_string(i + 1));
    }
    // With the tab headers hidden, the pages change only through the handlers' calls to GoTo.
    vkPageControl1->HideAllTabs();
    QWidget* identity = sheets[0];
    QWidget* terms = sheets[1];
    QWidget* account = sheets[2];
    QWidget* shop = sheets[3];
    QWidget* done = sheets[4];

    // Page 0: the identity check.
    MakeFormLabel(identity, {}, QRect(212, 300, 600, 30), 15, false,
                  QStringLiteral("회원가입을 위해 휴대폰 본인인증을 진행합니다."))
        ->setAlignment(Qt::AlignCenter);
    // The only control on the identity page. It opens the identity check in btnNextClick.
    btnNext = MakePictureButton(this, identity, "btnNext", QRect(452, 360, 120, 35), "BT_M_P_120", "인증하기",
                                -14, clWhite);

    // Page 1: the terms.
    Terms = std::make_unique<TTermsAgreement>(this, terms, QPoint(112, 90), 800, 160);

    // Page 2: ID, password, mobile number and business number.
    RowCaption(account, 110, "아이디");
    edtID = MakeLineEdit(account, QStringLiteral("edtID"), QRect(kInputLeft, 110, 180, 30), 10);
    AcceptIdOnly(edtID);
    btnIDCheck = MakePictureButton(this, account, "btnIDCheck", QRect(kInputLeft + 190, 111, 85, 27),
                                   "BT_S_N_85", "중복확인", -12, TColor(0x333333));
    Label3 = Note(account, "Label3", 144, "*영문 또는 숫자를 입력하여 7~10자리 등록");
    RowCaption(account, 176, "비밀번호");
    edtPassword =
        MakeLineEdit(account, QStringLiteral("edtPassword"), QRect(kInputLeft, 176, 180, 30), 12, true);
    // eventFilter reads this Tag. It is the only edit carrying kMeterTag, so focusing it is the
    // only thing that shows the guide panel.
    edtPassword->setProperty("Tag", kMeterTag);
    Label4 = Note(account, "Label4", 210, "*영문 및 숫자를 혼용하여 7자리 이상 등록");
    RowCaption(account, 242, "비밀번호 확인");
    edtRePassword =
        MakeLineEdit(account, QStringLiteral("edtRePassword"), QRect(kInputLeft, 242, 180, 30), 12, true);
    RowCaption(account, 292, "휴대폰번호");
    Phone = MakePhoneInput(this, account, QRect(kInputLeft, 292, 300, 30));
    // The mobile number can't be typed. btnNextClick fills it from the identity check's verified
    // number, and the account check and the representative check read that number.
    Phone.popPhoneNum1->SetEnabled(false);
    Phone.edtPhoneNum2->setEnabled(false);
    Phone.edtPhoneNum3->setEnabled(false);
    RowCaption(account, 342, "사업자번호");
    edtComp1 = MakeLineEdit(account, QStringLiteral("edtComp1"), QRect(kInputLeft, 342, 56, 30));
    Dash(account, kInputLeft + 56, 342);
    edtComp2 = MakeLineEdit(account, QStringLiteral("edtComp2"), QRect(kInputLeft + 72, 342, 40, 30));
    Dash(account, kInputLeft + 112, 342);
    edtComp3 = MakeLineEdit(account, QStringLiteral("edtComp3"), QRect(kInputLeft + 128, 342, 80, 30));
    // The business number takes digits only, in boxes of 3, 2 and 5, and is disabled. Only
    // btnComListClick fills it, from the merchant the list returned.
    for (auto [edit, length] : {std::pair{edtComp1, 3}, {edtComp2, 2}, {edtComp3, 5}}) {
        AcceptDigitsOnly(edit, length);
        edit->setEnabled(false);
    }
    btnComList = MakePictureButton(this, account, "btnComList", QRect(kInputLeft + 218, 340, 120, 35),
                                   "BT_M_P_120", "사업자번호 입력", -13, clWhite);
    // Shows Join.CompIdx after a merchant is chosen. It stays hidden.
    lblCompIdx = MakeFormLabel(account, QStringLiteral("lblCompIdx"), QRect(kInputLeft, 380, 100, 20), 12);
    lblCompIdx->hide();
    // Hidden at start. eventFilter shows it while the password edit has the focus, and the ID
    // check and the merchant list hide it again.
    palPwGuide = new TPasswordMeterPanel(account, QRect(kInputLeft + 300, 160, 300, 80));
    palPwGuide->hide();
    btnNext3 = MakePictureButton(this, account, "btnNext3", QRect(452, 560, 120, 35), "BT_M_P_120", "다음",
                                 -14, clWhite);

    // Page 3: the shop.
    RowCaption(shop, 100, "성명");
    lblUserName =
        MakeFormLabel(shop, QStringLiteral("lblUserName"), QRect(kInputLeft, 100, 300, 30), 14, true);
    lblUserName->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    RowCaption(shop, 140, "가맹점명");
    edtShopNm = MakeLineEdit(shop, QStringLiteral("edtShopNm"), QRect(kInputLeft, 140, 300, 30), 100);
    RowCaption(shop, 180, "주소");
    edtShopZip = MakeLineEdit(shop, QStringLiteral("edtShopZip"), QRect(kInputLeft, 180, 100, 30));
    edtShopZip->setEnabled(false);
    btnAddress = MakePictureButton(this, shop, "btnAddress", QRect(kInputLeft + 110, 181, 85, 27),
                                   "BT_S_N_85", "주소찾기", -12, TColor(0x333333));
    edtShopAddr1 = MakeLineEdit(shop, QStringLiteral("edtShopAddr1"), QRect(kInputLeft, 216, 400, 30), 120);
    edtShopAddr1->setEnabled(false);
    edtShopAddr2 = MakeLineEdit(shop, QStringLiteral("edtShopAddr2"), QRect(kInputLeft, 252, 400, 30), 50);
    RowCaption(shop, 292, "가맹점전화");
    // The three boxes are 70 wide and stand 86 apart, leaving 16 for a dash. For i = 1, left is
    // 476 and the dash goes at 460, between boxes one and two.
    for (std::size_t i = 0; i < edtShopPhoneNum.size(); ++i) {
        const int left = kInputLeft + int(i) * 86;
        edtShopPhoneNum[i] =
            MakeLineEdit(shop, QStringLiteral("edtShopPhoneNum%1").arg(i + 1), QRect(left, 292, 70, 30));
        AcceptDigitsOnly(edtShopPhoneNum[i], 4);
        if (i > 0)
            Dash(shop, left - 16, 292);
    }
    JoinTelephoneBoxes({edtShopPhoneNum[0], edtShopPhoneNum[1], edtShopPhoneNum[2]});
    RowCaption(shop, 332, "이메일");
    edtEmail = MakeLineEdit(shop, QStringLiteral("edtEmail"), QRect(kInputLeft, 332, 300, 30), 150);
    edtEmail->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    RowCaption(shop, 372, "추천인 아이디");
    edtReCommend = MakeLineEdit(shop, QStringLiteral("edtReCommend"), QRect(kInputLeft, 372, 180, 30), 10);
    AcceptIdOnly(edtReCommend);
    // The panel starts at the caption column, so the radio buttons' x is the input column minus
    // the caption column (140) to line up with the other inputs. Both buttons share group 1000.
    // btnComListClick shows the panel only for a merchant that asks for the agreement choice, and
    // Shop() reports its visibility as AgreementShown.
    panAgreeInfo = new QWidget(shop);
    panAgreeInfo->setObjectName(QStringLiteral("panAgreeInfo"));
    panAgreeInfo->setGeometry(kCaptionLeft, 412, 560, 30);
    RowCaption(panAgreeInfo, 0, "약정정보")->move(0, 0);
    btnGbn1 = MakeRadioButton(this, panAgreeInfo, "btnGbn1", QRect(kInputLeft - kCaptionLeft, 6, 80, 18),
                              "사용", 1000);
    btnGbn2 = MakeRadioButton(this, panAgreeInfo, "btnGbn2", QRect(kInputLeft - kCaptionLeft + 90, 6, 80, 18),
                              "미사용", 1000);
    panAgreeInfo->hide();
    btnConfirm = MakePictureButton(this, shop, "btnConfirm", QRect(452, 560, 120, 35), "BT_M_P_120", "확인",
                                   -14, clWhite);

    // Page 4: done.
    MakeFormLabel(done, {}, QRect(212, 300, 600, 30), 15, false,
                  QStringLiteral("회원가입이 완료되었습니다. 메인 화면에서 로그인됩니다."))
        ->setAlignment(Qt::AlignCenter);
    btnGoMain = MakePictureButton(this, done, "btnGoMain", QRect(452, 360, 120, 35), "BT_M_P_120", "메인",
                                  -14, clWhite);

    // Each button calls its handler. The handlers hold the page's rules and move on through GoTo.
    btnNext->OnClick = [this](TObject*) { btnNextClick(); };
    for (TvkImgButton* button : {Terms->btnTerms1, Terms->btnTerms2})
        button->OnClick = [this, button](TObject*) { btnTermsClick(button->Tag()); };
    Terms->btnAgree->OnClick = [this](TObject*) { btnAgreeClick(); };
    // Refusing the terms returns to the home screen, and does so only when a poster to the main
    // window was given.
    Terms->btnDisAgree->OnClick = [this](TObject*) {
        if (PostToMain)
            PostToMain(WM_SHOW_HOME);
    };
    btnIDCheck->OnClick = [this](TObject*) { btnIDCheckClick(); };
    btnComList->OnClick = [this](TObject*) { btnComListClick(); };
    btnNext3->OnClick = [this](TObject*) { btnNext3Click(); };
    btnAddress->OnClick = [this](TObject*) { btnAddressClick(); };
    btnConfirm->OnClick = [this](TObject*) { btnConfirmClick(); };
    btnGoMain->OnClick = [this](TObject*) { btnGoMainClick(); };
    // Every one of these edits gets the FocusIn test in eventFilter, so focusing any of them
    // except the password hides the guide panel again.
    for (QLineEdit* edit :
         {edtID, edtPassword, edtRePassword, edtShopNm, edtShopAddr2, edtEmail, edtReCommend})
        edit->installEventFilter(this);
    for (QLineEdit* edit : edtShopPhoneNum)
        edit->installEventFilter(this);
    // textEdited fires only for the user's edits, not for SetText, so the meter follows typing.
    // The same Meter object is what CheckAccountPage later judges.
    connect(edtPassword, &QLineEdit::textEdited, this, [this] { UpdateMeter(); });
    // Whatever changes the ID (a key, a paste, a drop, an input method) asks for a new duplicate
    // check: only the ID that passed it may be sent.
    connect(edtID, &QLineEdit::textChanged, this, [this] { Join.IdChecked = false; });

    // The default viewer for a full terms page: a web viewer over the backdrop, made by the
    // factory that ShowOverBackdrop is given.
    OpenTermsPage = [this](const std::string& path, const std::string& title) {
        ShowOverBackdrop(this, [&](QWidget* owner) -> QWidget* {
            auto* viewer = new TfComomWeb(owner);
            viewer->Mode = "2";
            viewer->Url = path;
            viewer->Title = title;
            return viewer;
        });
    };
}

// The skin and background are applied on every show. Only the first show resets the wizard to the
// identity page, loads both terms files and sets the merchant kinds to "N". Later shows keep the
// current page and whatever was typed.
void TFJoinMember::DoShow() {
    HMODULE skin = SkinModuleHandle(gSession.SkinModule);
    ApplySkin(this, nullptr, skin, skin, nullptr);
    FillBackground(this, Qt::white);
    if (!Shown) {
        Shown = true;
        GoTo(TJoinPage::Identity);
        Terms->Load(TermsPath(2001), TermsPath(2002));
        Join.VmsGbn = "N";
        Join.ShopGbn = "N";
        Join.RepCheckDone = false;
        palPwGuide->hide();
    }
    TvkForm::DoShow();
}

// The active sheet's index read as a page, which is valid because the sheets were made in the
// enum's order.
TJoinPage TFJoinMember::Page() const {
    return static_cast<TJoinPage>(vkPageControl1->ActivePageIndex());
}

void TFJoinMember::GoTo(TJoinPage page) {
    vkPageControl1->SetActivePageIndex(static_cast<int>(page));
}

// Tag 2001 gives the own terms file. Any other tag gives the privacy file, under the session's
// data directory.
std::string TFJoinMember::TermsPath(int tag) const {
    return gSession.DataDir + (tag == 2001 ? kOwnTermsFile : kOwnPrivacyFile);
}

// Passes every event on to the base class after looking at it. A key press in the ID clears
// IdChecked alongside the textChanged connection, so the duplicate check is asked for again even
// before the text has changed.
bool TFJoinMember::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn)
        palPwGuide->setVisible(watched->property("Tag").toInt() == kMeterTag);
    else if (event->type() == QEvent::KeyPress && watched == edtID)
        Join.IdChecked = false; // any key in the ID asks for a new duplicate check
    return TvkForm::eventFilter(watched, event);
}

// Reads the account page as it stands at the call. The account check, the sign-up body and the
// sales-service offer each call it afresh.
TJoinAccountInput TFJoinMember::Account() const {
    return {Text(edtID),
            Text(edtPassword),
            Text(edtRePassword),
            Phone.Parts(),
            {Text(edtComp1), Text(edtComp2), Text(edtComp3)}};
}

TShopInput TFJoinMember::Shop() const {
    TShopInput shop;
    shop.ShopName = Text(edtShopNm);
    shop.Zip = Text(edtShopZip);
    shop.Address1 = Text(edtShopAddr1);
    shop.Address2 = Text(edtShopAddr2);
    for (std::size_t i = 0; i < shop.Phone.size(); ++i)
        shop.Phone[i] = Text(edtShopPhoneNum[i]);
    shop.Email = Text(edtEmail);
    shop.Recommender = Text(edtReCommend);
    // The agreement counts as shown only while the panel is visible. Agreement is 1 for "사용", 2
    // for "미사용" and 0 when neither radio button is down.
    shop.AgreementShown = !panAgreeInfo->isHidden();
    shop.Agreement = btnGbn1->Downed() ? 1 : btnGbn2->Downed() ? 2 : 0;
    return shop;
}

// ---- page 0 ---------------------------------------------------------------------------------------

void TFJoinMember::btnNextClick() {
    // Only a result of 1 from the identity screen goes on. A cancel leaves the wizard on this page
    // with nothing changed.
    TAuthInfoResult verified;
    if (OpenScreen(this, kAuthInfoScreen, {true, {}}, &verified) != 1)
        return;
    Join.CertResult = verified.CertResult;
    lblUserName->setText(QString::fromStdString(verified.UserName));
    // Without the session's metadata an empty object is passed, so the verified number is split as
    // a 10- or 11-digit mobile number instead of by the listed area codes.
    const TPhoneParts parts = SplitVerifiedPhone(
        gSession.MetaData ? static_cast<const TJSONObject&>(*gSession.MetaData) : TJSONObject(),
        verified.PhoneNo);
    Phone.popPhoneNum1->Captions()->SetCaption(parts.Prefix);
    SetText(Phone.edtPhoneNum2, parts.Middle);
    SetText(Phone.edtPhoneNum3, parts.Last);
    GoTo(TJoinPage::Terms);
}

// ---- page 1 ---------------------------------------------------------------------------------------

void TFJoinMember::btnTermsClick(int tag) {
    // Any other tag, or no viewer set, does nothing.
    if ((tag != 2001 && tag != 2002) || !OpenTermsPage)
        return;
    OpenTermsPage(TermsPath(tag), tag == 2001 ? kTermsTitle : kPrivacyTitle);
}

void TFJoinMember::btnAgreeClick() {
    // CheckTicks gives the first refusal text, or "" when both terms are ticked.
    if (const std::string refused = Terms->CheckTicks(); !refused.empty()) {
        ShowMessageBox(refused);
        return;
    }
    GoTo(TJoinPage::Account);
}

// ---- page 2 ---------------------------------------------------------------------------------------

void TFJoinMember::UpdateMeter() {
    // The meter rates the password together with the typed ID and stores its result in Meter. The
    // "다음" check reads that stored result, not a new rating.
    JoinPasswordMeter(Text(edtPassword), Text(edtID), Meter);
    palPwGuide->ShowMeter(Meter);
}

void TFJoinMember::btnIDCheckClick() {
    // The local checks run first. IdChecked is then cleared before the call, so a refused or
    // failed call leaves the ID unchecked, and only a successful reply sets it.
    palPwGuide->hide();
    const std::string id = Text(edtID);
    if (const std::string refused = CheckIdForDuplicateTest(id); !refused.empty()) {
        ShowMessageBox(refused);
        return;
    }
    Join.IdChecked = false;
    if (!Call(kIdCheckService, BuildIdCheckRequest(id), {}).Success())
        return;
    Join.IdChecked = true;
    ShowMessageBox("사용가능한 아이디 입니다.");
}

void TFJoinMember::btnComListClick() {
    // The stored representative number and the agreement panel are cleared before the list opens,
    // so they stay cleared even when the list is cancelled.
    Join.RepPhoneNo.clear();
    palPwGuide->hide();
    panAgreeInfo->hide();
    TCompListResult chosen;
    if (OpenScreen(this, kCompListScreen, {}, &chosen) != 1)
        return;
    std::string compNo;
    if (chosen.SelectedComp) {
        // The whole record is read before any field takes a value from it.
        const TMerchantRecord record = ReadMerchantRecord(*chosen.SelectedComp);
        compNo = record.CompNo;
        SetText(edtShopNm, record.ShopName);
        SetText(edtShopZip, record.ZipCode);
        SetText(edtShopAddr1, record.Address1);
        SetText(edtShopAddr2, record.Address2);
        // The e-mail and shop telephone boxes are overwritten only when the record has them.
        // Otherwise they keep what they held before.
        if (record.Email)
            SetText(edtEmail, *record.Email);
        if (record.ShopPhone)
            for (std::size_t i = 0; i < edtShopPhoneNum.size(); ++i)
                SetText(edtShopPhoneNum[i], (*record.ShopPhone)[i]);
        Join.TakeMerchant(record);
    } else {
        // No record was chosen, so the list returned a typed business number and the shop edits
        // keep their current text.
        compNo = chosen.CompNo;
        Join.TakeNewMerchant();
    }
    panAgreeInfo->setVisible(Join.AsksAgreement());
    lblCompIdx->setText(QString::fromStdString(Join.CompIdx));
    const auto parts = SplitCompNo(compNo);
    SetText(edtComp1, parts[0]);
    SetText(edtComp2, parts[1]);
    SetText(edtComp3, parts[2]);
}

// The page checks run on the current input and the stored meter, and the first refusal is shown.
void TFJoinMember::btnNext3Click() {
    const TJoinAccountInput account = Account();
    const std::string refused = CheckAccountPage(account, Join.IdChecked, Meter);
    if (!refused.empty()) {
        ShowMessageBox(refused);
        return;
    }
    // The representative check compares against the mobile number's digits joined from its three
    // parts.
    const TRepresentativeCheck check = RepresentativeCheckFor(Join, account.Phone.Joined());
    if (check.Needed) {
        // This is set before the check screen opens. It records that a separate check was asked
        // for, whether or not the check then passes.
        Join.RepCheckDone = true;
        ShowMessageBox(kRepresentativeCheckText);
        // Only the passing of the check counts; its record is not kept.
        if (OpenScreen(this, kAuthInfoScreen, {check.PhoneEditable, check.PhoneNo}) != 1)
            return;
    }
    // Reached when no check is needed or the check screen returned 1.
    GoTo(TJoinPage::Shop);
}

// ---- page 3 ---------------------------------------------------------------------------------------

void TFJoinMember::btnAddressClick() {
    TAddressResult found;
    // A cancelled search leaves the postal code, the first address line and the address type
    // unchanged.
    if (OpenScreen(this, kAddressSearchScreen, {}, &found) != 1)
        return;
    SetText(edtShopZip, found.ZipCode);
    SetText(edtShopAddr1, found.Address);
    // The address type is kept in Join, and the sign-up body is built from Join.
    Join.AddressType = found.AddressType;
}

// A refused check shows its text. It moves the focus to the second address line when the check
// asks for that, and nothing is sent.
void TFJoinMember::btnConfirmClick() {
    const TShopInput shop = Shop();
    if (const TShopCheck check = CheckShopPage(shop); !check.Text.empty()) {
        ShowMessageBox(check.Text);
        if (check.FocusAddr2)
            edtShopAddr2->setFocus();
        return;
    }
    // The kind is stored back into Join before the body is built, so the body and the later offer
    // test both see the kind as sent.
    Join.ShopGbn = ShopGbnToSend(Join, shop);
    // The body is built from the edits as they are now, the verified name shown on the label,
    // today's local date and the session's POS program. Building it can raise when the identity
    // record lacks "r_CI" or "r_certNum".
    const std::string body = BuildSignUpRequest(
        {Join, Account(), shop, lblUserName->text().toStdString(), LocalNow().Ymd(), gSession.PosProgram});
    // A failed sign-up stays on the shop page, so the user can press "확인" again.
    if (!Call(kSignUpService, body, {}).Success())
        return;
    // The done page is shown first, and the sales-service question comes up over it.
    GoTo(TJoinPage::Done);
    if (OffersSalesService(Join))
        OfferSalesServiceJoin();
}

void TFJoinMember::OfferSalesServiceJoin() {
    // The question shows the service telephone number from the named setting. Only a Yes opens the
    // join screen.
    if (AskMessageBox("안내", SalesServiceQuestion(SettingValue(kSettingServiceTel)), mbYes | mbNo) != mrYes)
        return;
    OpenScreen(this, kJoinVelboBizScreen,
               SalesServiceMember(Account(), Join.CompIdx, lblUserName->text().toStdString()));
}

// ---- page 4 ---------------------------------------------------------------------------------------

void TFJoinMember::btnGoMainClick() {
    // The login ID and password are put in the session before WM_RELOGIN is posted, so that the
    // main window finds them when it logs in.
    gSession.LoginId = Text(edtID);
    gSession.LoginPassword = Text(edtPassword);
    if (PostToMain)
        PostToMain(WM_RELOGIN);
}

} // namespace kwo
