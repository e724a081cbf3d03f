/*
 * Builds the customer-number input: a header, a close button, two captions, a digit-only box of at
 * most 20 characters, and a confirm button that Enter also presses. Confirming checks the number
 * with CheckCustomerNo. Only a number it accepts is kept in CustomerNo and answers 1, while
 * closing answers 2 and leaves CustomerNo as it was.
 */
#include "shell/account/uJoinVelboBizInput.h"

#include "controls/vkFormBuilders.h"
#include "controls/vkImage.h"
#include "library/IMessageDialogs.h"
#include "shell/account/uJoinVelboBiz.Model.h"

#include <QLabel>
#include <QLineEdit>

namespace kwo {

TfJoinVelboBizInput::TfJoinVelboBizInput(TComponent* AOwner, QWidget* AParent)
    : TvkScreen(AOwner, AParent, "fJoinVelboBizInput", QSize(318, 269)) {
    TLoadingScope loading(this);
    imgHead = new TvkImage(this, this);
    imgHead->SetName("imgHead");
    imgHead->SetBounds(0, 0, 318, 44);
    imgHead->Picture()->SetImageCode("pop_head_s");
    btnClose = MakePictureButton(this, this, "btnClose", QRect(280, 7, 30, 30), "header_close");
    // Closing answers 2, which the sign-up dialog reads as no number typed.
    btnClose->SetModalResult(2);
    btnClose->OnClick = [this](TObject*) {
        if (!IsModal())
            hide();
    };

    MakeColorLabel(this, {}, QRect(20, 62, 280, 20), 13, true, QColor(0x33, 0x33, 0x33),
                   QStringLiteral("*고객번호"));
    MakeColorLabel(this, {}, QRect(20, 84, 290, 20), 12, false, QColor(0xe0, 0x4b, 0x4b),
                   QStringLiteral("*매출전표의 단말기번호를 입력하여 주십시오."));
    MakeFormLabel(this, {}, QRect(20, 122, 80, 32), 13, true, QStringLiteral("고객번호 입력"))
        ->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    imgInput = new TvkImage(this, this);
    imgInput->SetName("imgInput");
    imgInput->SetBounds(104, 122, 200, 32);
    imgInput->Picture()->SetImageCode("input_m");
    edtCutomNo = MakeLineEdit(this, QStringLiteral("edtCutomNo"), QRect(108, 124, 192, 28), 20);
    AcceptDigitsOnly(edtCutomNo);

    btnConfirm = MakePictureButton(this, this, "btnConfirm", QRect(99, 200, 120, 35), "BT_M_P_120", "확인",
                                   -14, clWhite);
    btnConfirm->OnClick = [this](TObject*) { btnConfirmClick(); };
    // Enter in the box runs the same check as the button.
    connect(edtCutomNo, &QLineEdit::returnPressed, this, [this] { btnConfirmClick(); });
}

void TfJoinVelboBizInput::btnConfirmClick() {
    const std::string number = edtCutomNo->text().toStdString();
    if (const std::string refused = CheckCustomerNo(number); !refused.empty()) {
        ShowMessageBox(refused);
        return;
    }
    // CustomerNo is set only here, after the check passes, so a refused number is never handed
    // back.
    CustomerNo = number;
    SetModalResult(1);
    if (!IsModal())
        hide();
}

} // namespace kwo
