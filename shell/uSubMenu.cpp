#include "shell/uSubMenu.h"

#include "controls/ResourceLib.h"
#include "controls/vkImgButton.h"
#include "library/IMessageDialogs.h"
#include "library/Session.h"

#include <QLabel>

namespace kwo {

TfSubMenu::TfSubMenu(QWidget* parent) : TvkForm(nullptr, parent) {
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    SetName("fSubMenu");
    setWindowTitle(QStringLiteral("마케팅서비스"));
    setFixedSize(360, 220);
    FillBackground(this, Qt::white);

    auto* caption = new QLabel(QStringLiteral("마케팅서비스"), this);
    caption->setObjectName(QStringLiteral("lblCaption"));
    caption->setGeometry(20, 14, 280, 28);
    QFont big = caption->font();
    big.setPointSize(13);
    big.setBold(true);
    caption->setFont(big);

    btnClose = new TvkImgButton(this);
    btnClose->SetName("btnClose");
    btnClose->SetBounds(318, 12, 30, 30);
    btnClose->ButtonImg()->SetImgEnabledCode("header_close");
    btnClose->SetModalResult(mrCancel);
    btnClose->SetTransparent(true);

    btnMenu2 = new TvkImgButton(this);
    btnMenu2->SetName("btnMenu2");
    btnMenu2->SetTag(2);
    btnMenu2->SetBounds(80, 70, 200, 120);
    btnMenu2->ButtonImg()->SetImgEnabledCode("btn_lms02");
    btnMenu2->SetModalResult(mrOk);
    btnMenu2->SetTransparent(true);
    btnMenu2->OnClick = [this](TObject*) { SelectedTag = btnMenu2->Tag(); };
    SelectedTag = 0;
    if (parent) {
        QWidget* top = parent->window();
        move(top->frameGeometry().center() - QPoint(width() / 2, height() / 2));
    }
}

void TfSubMenu::DoShow() {
    HMODULE skin = SkinModuleHandle(gSession.SkinModule);
    ApplySkin(this, nullptr, skin, skin, nullptr);
    TvkForm::DoShow();
}

} // namespace kwo
