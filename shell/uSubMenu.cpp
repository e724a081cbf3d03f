/*
 * Builds the marketing-service chooser: a header without a line, a transparent close button, and
 * one picture button.
 */
#include "shell/uSubMenu.h"

#include "controls/vkFormBuilders.h"
#include "controls/vkImgButton.h"
#include "library/IMessageDialogs.h"

namespace kwo {

TfSubMenu::TfSubMenu(QWidget* parent) : TvkScreen(nullptr, parent, "fSubMenu", {360, 220}) {
    TLoadingScope loading(this);
    setWindowTitle(QStringLiteral("마케팅서비스"));
    THeader header;
    header.Margin = 20;
    header.Line = false;
    MakeHeader(QStringLiteral("마케팅서비스"), header);
    btnClose->SetTransparent(true);

    btnMenu2 = MakePictureButton(this, this, "btnMenu2", QRect(80, 70, 200, 120), "btn_lms02");
    btnMenu2->SetTag(2);
    btnMenu2->SetModalResult(mrOk);
    btnMenu2->SetTransparent(true);
    // The click records the button's tag, 2, as the choice.
    btnMenu2->OnClick = [this](TObject*) { SelectedTag = btnMenu2->Tag(); };
    // Result() stays 0 unless the button was clicked.
    SelectedTag = 0;
}

} // namespace kwo
