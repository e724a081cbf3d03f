/*
 * Lays out the chooser: a header without its line, and three transparent picture buttons. A click
 * stores the button's Tag, and the button's modal result then closes the chooser.
 */
#include "services/uTaskSv4.h"

#include "controls/vkFormBuilders.h"
#include "controls/vkImgButton.h"
#include "library/IMessageDialogs.h"

namespace kwo {

TfTaskSv4::TfTaskSv4(TComponent* AOwner, QWidget* AParent)
    : TvkScreen(AOwner, AParent, "fTaskSv4", {740, 220}) {
    TLoadingScope loading(this);
    setWindowTitle(QStringLiteral("업종별 특화서비스"));
    THeader header;
    header.Margin = 20;
    header.Line = false;
    MakeHeader(QStringLiteral("업종별 특화서비스"), header);
    btnClose->SetTransparent(true);

    const char* const pictures[] = {"btn_pm", "btn_mb", "btn_pm_screen"};
    TvkImgButton** buttons[] = {&btnMenu1, &btnMenu2, &btnMenu3};
    // The buttons are 200 wide at 220 spacing, so their left edges fall at 80, 300 and 520.
    for (int i = 0; i < 3; ++i) {
        TvkImgButton* b = MakePictureButton(this, this, "btnMenu" + std::to_string(i + 1),
                                            QRect(80 + 220 * i, 70, 200, 120), pictures[i]);
        b->SetTag(i + 1);
        b->SetModalResult(mrOk);
        b->SetTransparent(true);
        b->OnClick = [this, b](TObject*) { SelectedTag = b->Tag(); };
        *buttons[i] = b;
    }
}

} // namespace kwo
