/*
 * Builds the withdrawal dialog and runs it. The memo feeds a live counter, and the confirm button
 * checks the reason, asks once more and sends the request through Call. Result 1 is set only after
 * a successful reply, and the close and cancel buttons carry result 2. RunWithdrawal opens the
 * dialog for the session's login id and, on 1, clears the member's traces through
 * ForgetWithdrawnMember.
 */
#include "shell/account/uDropOut.h"

#include "controls/vkFormBuilders.h"
#include "controls/vkImage.h"
#include "controls/vkImgButton.h"
#include "controls/vkInputMethod.h"
#include "library/IMessageDialogs.h"
#include "library/Session.h"
#include "shell/account/uDropOut.Model.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>

namespace kwo {

TfDropOut::TfDropOut(TComponent* AOwner, QWidget* AParent, const TDropOutArgs& args)
    : TvkScreen(AOwner, AParent, "fDropOut", QSize(646, 342)), UserId(args.UserId) {
    TLoadingScope loading(this);
    Image1 = new TvkImage(this, this);
    Image1->SetName("Image1");
    Image1->SetBounds(0, 0, 646, 342);
    Image1->Picture()->SetImageCode("drop_out");

    btnClose = MakePictureButton(this, this, "btnClose", QRect(600, 12, 30, 30), "header_close");
    // Result 2 ends the dialog with no withdrawal.
    btnClose->SetModalResult(2);

    MakeFormLabel(
        this, {}, QRect(24, 64, 598, 22), 13, false,
        QStringLiteral("탈퇴하시는 사유를 입력하여 주십시오. 탈퇴 후에는 회원정보를 복구할 수 없습니다."));
    memMemo = MakeMemo(this, QStringLiteral("memMemo"), QRect(24, 92, 598, 140));
    memMemo->setStyleSheet(
        QStringLiteral("QPlainTextEdit { border: 1px solid #c9ced6; background: #ffffff; }"));
    // Installed so that eventFilter sees the memo's key presses before the edit does.
    memMemo->installEventFilter(this);
    connect(memMemo, &QPlainTextEdit::textChanged, this, [this] { UpdateCounter(); });

    pnlCount = MakeColorLabel(this, QStringLiteral("pnlCount"), QRect(522, 236, 100, 20), 13, false,
                              QColor(0x80, 0x80, 0x80), QStringLiteral("200자"));
    pnlCount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    btnConfirm = MakePictureButton(this, this, "btnConfirm", QRect(190, 278, 120, 35), "bt_m_p_120", "탈퇴",
                                   -14, clWhite);
    btnDropOut = MakePictureButton(this, this, "btnDropOut", QRect(330, 278, 120, 35), "bt_m_n_120", "취소",
                                   -14, TColor(0x333333));
    btnDropOut->SetModalResult(2);
    btnConfirm->OnClick = [this](TObject*) { btnConfirmClick(); };
    // Outside a modal run the modal result alone does not close the dialog, so both buttons hide
    // it themselves.
    for (TvkImgButton* close : {btnClose, btnDropOut})
        close->OnClick = [this](TObject*) {
            if (!IsModal())
                hide();
        };
}

bool TfDropOut::eventFilter(QObject* watched, QEvent* event) {
    // The reason is one paragraph: Enter adds no line break.
    if (watched == memMemo && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Both Enter keys are swallowed before the base filter. Pasted line breaks still arrive
        // and are removed by DropOutReason.
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            return true;
    }
    return TvkScreen::eventFilter(watched, event);
}

void TfDropOut::UpdateCounter() {
    // The syllable being composed counts as typed, as in every counter of a field's length.
    const TDropOutCounter counter =
        CountDropOutReason((memMemo->toPlainText() + ComposingText(memMemo)).toStdString());
    pnlCount->setText(QString::fromStdString(counter.Text()));
    // Red exactly when counter.Over is set, which is when Left is below 0; grey otherwise.
    const QColor colour = counter.Over ? QColor(0xFF, 0x00, 0x00) : QColor(0x80, 0x80, 0x80);
    pnlCount->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(colour.name()));
}

void TfDropOut::btnConfirmClick() {
    // The check uses the committed text only, without the composing syllable the counter includes.
    const std::string memo = memMemo->toPlainText().toStdString();
    if (const std::string refused = CheckDropOutReason(memo); !refused.empty()) {
        ShowMessageBox(refused);
        return;
    }
    if (AskMessageBox("안내", "탈퇴 하시겠습니까?", mbYes | mbNo) != mrYes)
        return;
    // A failed reply returns with no result set, so the dialog stays open for another try or the
    // cancel button.
    const TServiceReply reply = Call(kDropOutService, BuildDropOutRequest(UserId, memo), {});
    if (!reply.Success())
        return;
    // Result 1 is what RunWithdrawal waits for before it clears the member.
    SetModalResult(1);
    if (!IsModal())
        hide();
}

int RunWithdrawal(QWidget* owner, TShellState& shell) {
    // The login id is read as the dialog opens, before ForgetWithdrawnMember can clear it.
    const int result = OpenScreen(owner, kDropOutScreen, {gSession.LoginId});
    if (result == 1)
        ForgetWithdrawnMember(&shell, gSession);
    return result;
}

} // namespace kwo
