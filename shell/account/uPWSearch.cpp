/*
 * Builds a two-page password search form: an input page for the ID, name and delivery choice, and
 * a result page reached only after the reset service succeeds. Confirm, or Enter in the name
 * field, checks the name, calls the reset service and then switches pages. Cancel and Login both
 * leave through LeaveAccountPage with the same 3001 target.
 */
#include "shell/account/uPWSearch.h"

#include "controls/vkFormBuilders.h"
#include "controls/vkImage.h"
#include "controls/vkImgButton.h"
#include "controls/vkTabs.PageControl.h"
#include "library/IMessageDialogs.h"
#include "library/Session.Service.h"
#include "shell/account/uIDSearch.Model.h"

#include <QLabel>
#include <QLineEdit>

namespace kwo {
TFPWSearch::TFPWSearch(TAccountNavigate navigate, QWidget* parent)
    : TvkForm(nullptr, parent), Navigate(std::move(navigate)) {
    TLoadingScope loading(this);
    const TSearchPages pages = MakeSearchPages(this, "FPWSearch");
    vkPageControl1 = pages.Pages;
    QWidget* input = pages.Input;
    QWidget* result = pages.Result;

    Image1 = MakeSearchBox(this, input, "Image1", "password_find");
    MakeFormLabel(input, {}, InSearchBox(180, 130, 110, 32), 14, true, QStringLiteral("아이디"));
    edtID = MakeLineEdit(input, QStringLiteral("edtID"), InSearchBox(300, 130, 300, 32), 10);
    AcceptIdOnly(edtID);
    MakeFormLabel(input, {}, InSearchBox(180, 180, 110, 32), 14, true, QStringLiteral("성명"));
    edtName = MakeLineEdit(input, QStringLiteral("edtName"), InSearchBox(300, 180, 300, 32));
    MakeFormLabel(input, {}, InSearchBox(180, 230, 110, 32), 14, true, QStringLiteral("받으실 곳"));
    btnSMS = MakeRadioButton(this, input, "btnSMS", InSearchBox(300, 237, 130, 18), "휴대폰(SMS)", 1);
    btnEmail = MakeRadioButton(this, input, "btnEmail", InSearchBox(440, 237, 130, 18), "이메일", 1);
    // SMS starts selected, so a request built without touching the radios asks for SMS delivery;
    // btnConfirmClick reads this choice through Downed().
    btnSMS->SetDowned(true);
    btnConfirm = MakePictureButton(this, input, "btnConfirm", InSearchBox(270, 380, 120, 35), "BT_M_P_120",
                                   "확인", -14, clWhite);
    btnCancel = MakePictureButton(this, input, "btnCancel", InSearchBox(430, 380, 120, 35), "bt_m_n_120",
                                  "취소", -14, TColor(0x333333));

    Image2 = MakeSearchBox(this, result, "Image2", "password_find_comp");
    MakeFormLabel(result, {}, InSearchBox(28, 180, 764, 28), 15, false,
                  QStringLiteral("선택하신 곳으로 새 비밀번호를 보내드렸습니다."))
        ->setAlignment(Qt::AlignCenter);
    btnLogin = MakePictureButton(this, result, "btnLogin", InSearchBox(350, 380, 120, 35), "BT_M_P_120",
                                 "로그인", -14, clWhite);

    btnConfirm->OnClick = [this](TObject*) { btnConfirmClick(); };
    // Cancel and Login leave the same way, so closing from either page lands on the same target.
    btnCancel->OnClick = [this](TObject*) { LeaveAccountPage(this, Navigate, 3001); };
    btnLogin->OnClick = [this](TObject*) { LeaveAccountPage(this, Navigate, 3001); };
    // Only the name field submits on Enter; Enter in the ID field does nothing here.
    connect(edtName, &QLineEdit::returnPressed, this, [this] { btnConfirmClick(); });
}

void TFPWSearch::DoShow() {
    ShowSearchPages(this, {vkPageControl1, nullptr, nullptr});
    TvkForm::DoShow();
}

void TFPWSearch::btnConfirmClick() {
    const std::string name = edtName->text().toStdString();
    // CheckPwReset returns the refusal text, and an empty string means the name passes; on refusal
    // no service call is made.
    if (const std::string refused = CheckPwReset(name); !refused.empty()) {
        ShowMessageBox(refused);
        return;
    }
    const TServiceReply reply = CallService(
        kPwResetService, BuildPwResetRequest(edtID->text().toStdString(), name, btnSMS->Downed()));
    // On a failed reply the form stays on the input page and this method itself shows nothing.
    if (reply.Success())
        vkPageControl1->SetActivePageIndex(1);
}

} // namespace kwo
