/*
 * Builds the marketing-service chooser: a header with a transparent close button, the choice
 * button with Tag 2, and one choice button per extra picture with Tags 3, 4 and on. Each choice
 * button closes with mrOk after its click copies its Tag into SelectedTag, which the caller reads
 * once the dialog has closed.
 */
#include "shell/mainwindow/uSubMenu.h"

#include "controls/vkFormBuilders.h"
#include "controls/vkImgButton.h"
#include "library/IMessageDialogs.h"

namespace kwo {

TfSubMenu::TfSubMenu(QWidget* parent, const std::vector<std::string>& morePictures)
    : TvkScreen(nullptr, parent, "fSubMenu", {360 + 220 * int(morePictures.size()), 220}) {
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
    btnMenu2->OnClick = [this](TObject*) { SelectedTag = btnMenu2->Tag(); };
    for (std::size_t i = 0; i < morePictures.size(); ++i) {
        const int tag = 3 + int(i);
        TvkImgButton* more = MakePictureButton(this, this, "btnMenu" + std::to_string(tag),
                                               QRect(300 + 220 * int(i), 70, 200, 120), morePictures[i]);
        more->SetTag(tag);
        more->SetModalResult(mrOk);
        more->SetTransparent(true);
        // The button itself is captured, so each handler reports its own Tag.
        more->OnClick = [this, more](TObject*) { SelectedTag = more->Tag(); };
        MoreChoices.push_back(more);
    }
    SelectedTag = 0;
}

} // namespace kwo
