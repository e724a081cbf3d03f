/*
 * Builds the two-page identity-check dialog and wires it to TAuthFlow. The first page gathers
 * consents and member data into a TAuthInput. A code request switches to the second page only when
 * the flow succeeds. On that page, resend and confirm go through the same flow and Call. A
 * successful confirm sets modal result 1, and either close button sets 2. Terms buttons resolve to
 * a page under a configured base address and open through OpenTermsPage.
 */
#include "shell/account/uAuthInfo.h"

#include "controls/vkFormBuilders.h"
#include "controls/vkImage.h"
#include "controls/vkImgButton.h"
#include "controls/vkPopupGrid.h"
#include "controls/vkTabs.PageControl.h"
#include "library/IMessageDialogs.h"
#include "library/Session.h"
#include "shell/web/uComomWeb.h"

#include <QLabel>
#include <QLineEdit>

namespace kwo {
namespace {

// The named setting with the identity-verification service's terms pages' base address.
constexpr std::string_view kSettingAuthTermsBase = "AuthTermsBase";

// A left-aligned row caption, always at x 40 and 104 wide, at the given top.
QLabel* RowCaption(QWidget* parent, int top, const char* text) {
    QLabel* label = MakeFormLabel(parent, {}, QRect(40, top, 104, 30), 13, true, QString::fromUtf8(text));
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}

TvkImage* PagePicture(TComponent* owner, QWidget* sheet, const char* name, const char* code) {
    auto* image = new TvkImage(owner, sheet);
    image->SetName(name);
    image->SetBounds(0, 0, 649, 690);
    image->Picture()->SetImageCode(code);
    return image;
}

} // namespace

// Tags 2001 to 2004 map onto the four pages in consent order, so 2003 gives the carrier-terms
// title with its page name appended to the base. That carrier-terms page is the same whichever
// carrier is chosen.
TTermsPage AuthTermsPage(int tag) {
    static const std::pair<const char*, const char*> pages[] = {
        {"개인정보 이용동의", "kmcisHpAgreePop_noiframe.html"},
        {"고유식별정보 처리동의", "kmcisHpDiscrAgreePop_noiframe.html"},
        {"통신사 이용약관 동의", "kmcisHpUsePop_SKT_noiframe.html"},
        {"서비스 이용약관 동의", "kmcisHpUsePop_noiframe.html"},
    };
    // The base is read on every call. When it is unset, the result is an empty page, which
    // btnTermsClick ignores.
    const std::string base = SettingValue(kSettingAuthTermsBase);
    if (tag < 2001 || tag > 2004 || base.empty())
        return {};
    const auto& [title, page] = pages[tag - 2001];
    return {base + page, title};
}

TfAuthInfo::TfAuthInfo(TComponent* AOwner, QWidget* AParent, const TAuthInfoArgs& args)
    : TvkScreen(AOwner, AParent, "fAuthInfo", QSize(649, 690)), PhoneEditable(args.PhoneEditable),
      PhoneNo(args.PhoneNo) {
    TLoadingScope loading(this);
    // The default viewer runs modally on the stack, so this returns only once the viewer closes.
    OpenTermsPage = [this](const std::string& url, const std::string& title) {
        TfComomWeb viewer(this);
        viewer.Mode = "2";
        viewer.Url = url;
        viewer.Title = title;
        viewer.ShowModal();
    };

    vkPageControl1 = new TvkPageControl(this, this);
    vkPageControl1->SetName("vkPageControl1");
    vkPageControl1->SetBounds(0, 0, 649, 690);
    vkPageControl1->SetShowShadow(false);
    auto* input = new TvkTabSheet(this, vkPageControl1);
    input->SetName("TabSheet1");
    auto* code = new TvkTabSheet(this, vkPageControl1);
    code->SetName("TabSheet2");
    for (TvkTabSheet* sheet : {input, code})
        sheet->BGColor()->SetColor(clWhite);
    // With the tabs hidden, pages change only through SetActivePageIndex.
    vkPageControl1->HideAllTabs();

    // Page 0: the consents and the member's data.
    PagePicture(this, input, "Image1", "join_step1_pop2");
    btnClose = MakePictureButton(this, input, "btnClose", QRect(603, 12, 30, 30), "header_close");
    btnClose->SetModalResult(2);
    Consent = MakeConsentBlock(this, input, QPoint(40, 74), 34, [this](int tag) { btnTermsClick(tag); });

    RowCaption(input, 232, "성명");
    edtName = MakeLineEdit(input, QStringLiteral("edtName"), QRect(150, 232, 200, 30), 20);
    RowCaption(input, 274, "휴대폰번호");
    Phone = MakePhoneInput(this, input, QRect(150, 274, 330, 30));
    RowCaption(input, 316, "이동통신사");
    // Captions come from kCarrierCodes in order, so a button's index is the Carrier index that
    // Input reports and the request sends.
    for (std::size_t i = 0; i < btnTalGbn.size(); ++i)
        btnTalGbn[i] = MakeRadioButton(this, input, "btnTalGbn" + std::to_string(i + 1),
                                       QRect(150 + int(i) * 84, 322, 80, 18), kCarrierCodes[i], 1000);
    RowCaption(input, 358, "생년월일");
    edtBirthDay = MakeLineEdit(input, QStringLiteral("edtBirthDay"), QRect(150, 358, 140, 30));
    // At most eight digits can be typed, and CheckAuthInput still refuses fewer.
    AcceptDigitsOnly(edtBirthDay, 8);
    Label1 = MakeColorLabel(input, QStringLiteral("Label1"), QRect(300, 358, 320, 30), 12, false,
                            QColor(0x88, 0x88, 0x88), QStringLiteral("예) 1970년 11월 22일 -> \"19701122\""));
    RowCaption(input, 400, "성별");
    btnSxGbn1 = MakeRadioButton(this, input, "btnSxGbn1", QRect(150, 406, 80, 18), "남자", 1001);
    btnSxGbn2 = MakeRadioButton(this, input, "btnSxGbn2", QRect(234, 406, 80, 18), "여자", 1001);
    RowCaption(input, 442, "내/외국인");
    popFirgGbn = MakeDropDown(this, input, "popFirgGbn", QRect(150, 442, 110, 30));
    // Foreigner is true only when this picker's caption is the second entry.
    FillPicker(popFirgGbn, {"내국인", "외국인"}, "내국인");
    btnAuth = MakePictureButton(this, input, "btnAuth", QRect(264, 600, 120, 35), "BT_M_P_120",
                                "인증번호 요청", -14, clWhite);

    // Page 1: the code.
    PagePicture(this, code, "Image2", "join_step1_pop1");
    vkImgButton4 = MakePictureButton(this, code, "vkImgButton4", QRect(603, 12, 30, 30), "header_close");
    vkImgButton4->SetModalResult(2);
    MakeFormLabel(code, {}, QRect(40, 200, 569, 30), 14, false,
                  QStringLiteral("휴대폰으로 받으신 인증번호를 입력하여 주십시오."))
        ->setAlignment(Qt::AlignCenter);
    edtAuthNum = MakeLineEdit(code, QStringLiteral("edtAuthNum"), QRect(180, 250, 190, 32));
    AcceptDigitsOnly(edtAuthNum, 6);
    btnReAuth = MakePictureButton(this, code, "btnReAuth", QRect(380, 252, 85, 27), "BT_S_N_85", "재전송",
                                  -13, TColor(0x333333));
    btnConfirm = MakePictureButton(this, code, "btnConfirm", QRect(264, 600, 120, 35), "BT_M_P_120", "확인",
                                   -14, clWhite);

    btnAuth->OnClick = [this](TObject*) { btnAuthClick(); };
    btnReAuth->OnClick = [this](TObject*) { btnReAuthClick(); };
    btnConfirm->OnClick = [this](TObject*) { btnConfirmClick(); };
    for (TvkImgButton* close : {btnClose, vkImgButton4})
        close->OnClick = [this](TObject*) {
            if (!IsModal())
                hide();
        };
    // Enter in the code box confirms, just like the button.
    connect(edtAuthNum, &QLineEdit::returnPressed, this, [this] { btnConfirmClick(); });
}

void TfAuthInfo::DoShow() {
    TvkScreen::DoShow();
    // A reopened dialog keeps the flow's page, so a dialog whose code was already requested opens
    // on the code page.
    vkPageControl1->SetActivePageIndex(Flow.Page == TAuthFlow::InputPage ? 0 : 1);
    // A fixed number is applied again on every show.
    if (!PhoneEditable)
        Phone.SetFixed(PhoneNo);
}

TAuthInput TfAuthInfo::Input() const {
    TAuthInput in;
    in.Consents = Consent.Consents();
    in.Name = edtName->text().toStdString();
    in.Phone = Phone.Parts();
    // If several carrier buttons are down, the last one wins. If none is down, Carrier stays -1,
    // which CheckAuthInput refuses.
    for (std::size_t i = 0; i < btnTalGbn.size(); ++i)
        if (btnTalGbn[i]->Downed())
            in.Carrier = int(i);
    in.BirthDay = edtBirthDay->text().toStdString();
    // Female wins if both buttons are down. If neither is down, Sex is -1, which is refused.
    in.Sex = btnSxGbn2->Downed() ? 1 : btnSxGbn1->Downed() ? 0 : -1;
    in.Foreigner = PickerText(popFirgGbn) == "외국인";
    return in;
}

void TfAuthInfo::btnAuthClick() {
    const TAuthInput in = Input();
    if (const std::string refused = CheckAuthInput(in); !refused.empty()) {
        ShowMessageBox(refused);
        return;
    }
    if (Flow.RequestCode(Call, in)) {
        vkPageControl1->SetActivePageIndex(1);
        edtAuthNum->setFocus();
    }
    // Copied whatever the outcome, since RequestCode stores the dashed number before its call.
    // After a failed request this still holds the number just typed.
    PhoneNo = Flow.PhoneNo;
}

void TfAuthInfo::btnReAuthClick() {
    // A failed resend shows nothing from this handler.
    if (Flow.Resend(Call))
        ShowMessageBox("인증번호를 재전송 하였습니다.");
}

void TfAuthInfo::btnConfirmClick() {
    if (!Flow.Confirm(Call, edtAuthNum->text().toStdString()))
        return;
    // Result 1 comes only after the flow reached Confirmed, so Result() then carries the confirm
    // record.
    SetModalResult(1);
    if (!IsModal())
        hide();
}

void TfAuthInfo::btnTermsClick(int tag) {
    const TTermsPage page = AuthTermsPage(tag);
    // Nothing opens for an unknown tag, an unset base address or an emptied OpenTermsPage.
    if (page.Url.empty() || !OpenTermsPage)
        return;
    OpenTermsPage(page.Url, page.Title);
}

} // namespace kwo
