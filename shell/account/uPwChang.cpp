/*
 * Builds the password-change pop-up: a picture with three password edits, a red hint, a confirm
 * button, and a strength guide panel to the right of the picture. The form's mask shows only the
 * picture and, while it is visible, the guide. The event filter shows the guide while the
 * new-password edit has focus, and it redraws the mask whenever the panel is shown or hidden.
 * Typing in the new-password edit refreshes the meter. Confirm runs CheckPasswordChange, shows the
 * meter, then calls RunPasswordChange on the global session and answers 1 on success.
 */
#include "shell/account/uPwChang.h"

#include "controls/vkFormBuilders.h"
#include "controls/vkImage.h"
#include "library/IMessageDialogs.h"
#include "library/Session.Service.h"
#include "library/Session.h"
#include "shell/account/AccountInputs.h"
#include "shell/mainwindow/uLoginPassword.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegion>

#include <algorithm>

namespace kwo {
namespace {

// The edit whose entering shows the guide panel.
constexpr int kMeterTag = 1001;

QLineEdit* MakePasswordEdit(QWidget* parent, const char* name, int top, int tag) {
    // Passwords are typed in Latin letters: a hidden field takes no composing input method.
    QLineEdit* edit = MakeLineEdit(parent, QString::fromLatin1(name), QRect(118, top, 180, 28), 12, true);
    // eventFilter reads this "Tag" on focus: only the edit tagged kMeterTag shows the guide, and
    // an edit tagged 0 hides it.
    edit->setProperty("Tag", tag);
    return edit;
}

} // namespace

TfPwChang::TfPwChang(TComponent* AOwner, QWidget* AParent, const TPasswordChangeArgs& args)
    : TvkScreen(AOwner, AParent, "fPwChang", QSize(649, 277)), UserId(args.UserId), At(args.At) {
    TLoadingScope loading(this);

    vkImage1 = new TvkImage(this, this);
    vkImage1->SetName("vkImage1");
    vkImage1->SetBounds(0, 0, 321, 277);
    vkImage1->Picture()->SetImageCode("password_change");

    btnClose = MakePictureButton(this, this, "btnClose", QRect(285, 2, 30, 30), "header_close");
    // Result 2 is the "closed" answer for a modal opening; when the form was shown without being
    // modal, the click hides it instead.
    btnClose->SetModalResult(2);
    btnClose->OnClick = [this](TObject*) {
        if (!IsModal())
            hide();
    };

    const std::pair<const char*, int> captions[] = {
        {"현재 비밀번호", 70}, {"변경 비밀번호", 108}, {"비밀번호 확인", 146}};
    for (const auto& [text, top] : captions)
        MakeFormLabel(this, {}, QRect(20, top, 96, 28), 13, true, QString::fromUtf8(text))
            ->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    edtPw = MakePasswordEdit(this, "edtPw", 70, 0);
    edtModPw = MakePasswordEdit(this, "edtModPw", 108, kMeterTag);
    edtModRePw = MakePasswordEdit(this, "edtModRePw", 146, 0);
    Label8 =
        MakeColorLabel(this, QStringLiteral("Label8"), QRect(20, 184, 290, 20), 12, false,
                       QColor(0xe0, 0x4b, 0x4b), QStringLiteral("*영문 및 숫자를 혼용하여 7자리 이상등록"));

    btnConfirm = MakePictureButton(this, this, "btnConfirm", QRect(118, 224, 85, 27), "bt_s_p_85", "확인",
                                   -13, clWhite);
    btnConfirm->OnClick = [this](TObject*) { btnConfirmClick(); };

    palPwGuide = new TPasswordMeterPanel(this, QRect(331, 96, 300, 80));
    palPwGuide->hide();
    // Watching the panel catches its ShowToParent and HideToParent events, so the mask follows the
    // panel's visibility.
    palPwGuide->installEventFilter(this);
    // The panel starts hidden, so the first mask is just the picture's 321×277 area.
    ShowOnlyPictureAndGuide();

    for (QLineEdit* edit : {edtPw, edtModPw, edtModRePw})
        edit->installEventFilter(this);
    // textEdited fires only for the user's edits, so a setText call leaves the meter as it was.
    connect(edtModPw, &QLineEdit::textEdited, this, [this] { UpdateMeter(); });
    setTabOrder(edtPw, edtModPw);
    setTabOrder(edtModPw, edtModRePw);
}

void TfPwChang::DoShow() {
    TvkScreen::DoShow();
    // The guide is hidden on every show and reappears only when the new-password edit gets focus
    // again.
    palPwGuide->hide();
    if (At)
        move(*At);
    KeepInsideMainWindow();
}

bool TfPwChang::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn)
        palPwGuide->setVisible(watched->property("Tag").toInt() == kMeterTag);
    else if (watched == palPwGuide &&
             (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent))
        ShowOnlyPictureAndGuide();
    return TvkScreen::eventFilter(watched, event);
}

void TfPwChang::ShowOnlyPictureAndGuide() {
    // The form's own colour is see-through: the guide panel stands beside the picture on its own.
    QRegion shown(vkImage1->geometry());
    if (!palPwGuide->isHidden())
        shown += palPwGuide->geometry();
    setMask(shown);
}

void TfPwChang::KeepInsideMainWindow() {
    // Placed by its opener's button, the form (guide panel included) may reach past the main
    // window's right or bottom edge; it moves back inside the window's own area.
    QWidget* main = parentWidget();
    // Climbs to the top-level ancestor, whose geometry bounds the form.
    while (main && main->parentWidget())
        main = main->parentWidget();
    if (!main)
        return;
    const QRect area = main->geometry();
    QPoint at = pos();
    // Clamps x into [area.left, area.right+1−width]. For example, with an area running 0..999 and
    // a width of 649, x=500 becomes min(500, 351) = 351. When the form is wider than the area, the
    // max wins and it sits at area.left. y is clamped the same way.
    at.setX(std::max(area.left(), std::min(at.x(), area.right() + 1 - frameGeometry().width())));
    at.setY(std::max(area.top(), std::min(at.y(), area.bottom() + 1 - frameGeometry().height())));
    move(at);
}

void TfPwChang::UpdateMeter() {
    // Runs with the meter flag set, unlike the confirm check, which runs without it.
    CheckPasswordStrength(edtModPw->text().toStdString(), true, Meter, gSession.LoginId);
    palPwGuide->ShowMeter(Meter);
}

void TfPwChang::btnConfirmClick() {
    const TPwChangeInput input{edtPw->text().toStdString(), edtModPw->text().toStdString(),
                               edtModRePw->text().toStdString()};
    const std::string refused = CheckPasswordChange(input, gSession.LoginId, gSession.LoginPassword, Meter);
    // The meter shows what the check found, even when the change is refused.
    palPwGuide->ShowMeter(Meter);
    if (!refused.empty()) {
        ShowMessageBox(refused);
        return;
    }
    // NotSent and Refused end here with the form left open; the service call has already shown any
    // server message.
    if (RunPasswordChange(CallSessionService, UserId, input, gSession, DefaultLoginKeyFile()) !=
        TPwChangeOutcome::Changed)
        return;
    ShowMessageBox("변경하였습니다.");
    // 1 tells the opener the password was changed.
    SetModalResult(1);
    if (!IsModal())
        hide();
}

} // namespace kwo
