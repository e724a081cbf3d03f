/*
 * Builds a modal chooser with one picture button per service, laid out in a row. The two fixed
 * pictures come first, then any extra pictures. The window widens by 220 pixels for each extra
 * picture. Each button closes the screen with mrOk and leaves its 1-based Tag in SelectedTag. The
 * two-argument constructor gets the extras from the main window's menu state, and gets none when
 * the parent is not the main window.
 */
#include "services/partners/uTaskSv4.h"

#include "controls/vkFormBuilders.h"
#include "controls/vkImgButton.h"
#include "library/IMessageDialogs.h"
#include "shell/mainwindow/uMain.h"

namespace kwo {

namespace {

// The pictures of the further entries of the main window's menu "1021" (none without it).
std::vector<std::string> MorePictures(QWidget* owner) {
    // A parent that is not the main window casts to null and gets an empty list, so the chooser
    // shows only its two fixed buttons.
    auto* main = dynamic_cast<TfMain*>(owner);
    return main ? main->State().SubMenuPictures("1021", 2) : std::vector<std::string>{};
}

} // namespace

TfTaskSv4::TfTaskSv4(TComponent* AOwner, QWidget* AParent)
    : TfTaskSv4(AOwner, AParent, MorePictures(AParent)) {}

TfTaskSv4::TfTaskSv4(TComponent* AOwner, QWidget* AParent, const std::vector<std::string>& morePictures)
    : TvkScreen(AOwner, AParent, "fTaskSv4", {520 + 220 * int(morePictures.size()), 220}) {
    TLoadingScope loading(this);
    setWindowTitle(QStringLiteral("업종별 특화서비스"));
    THeader header;
    header.Margin = 20;
    header.Line = false;
    MakeHeader(QStringLiteral("업종별 특화서비스"), header);
    btnClose->SetTransparent(true);

    std::vector<std::string> pictures = {"btn_pm", "btn_mb"};
    pictures.insert(pictures.end(), morePictures.begin(), morePictures.end());
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        const int tag = int(i) + 1;
        TvkImgButton* b = MakePictureButton(this, this, "btnMenu" + std::to_string(tag),
                                            QRect(60 + 220 * int(i), 70, 200, 120), pictures[i]);
        b->SetTag(tag);
        b->SetModalResult(mrOk);
        b->SetTransparent(true);
        // The button's own Tag is stored, so Result() reports whichever button was clicked.
        b->OnClick = [this, b](TObject*) { SelectedTag = b->Tag(); };
        if (tag == 1)
            btnMenu1 = b;
        else if (tag == 2)
            btnMenu2 = b;
        else
            MoreChoices.push_back(b);
    }
}

} // namespace kwo
