#pragma once
// The partner chooser of the trade-specific services: the food mall (Tag 1, the main window's own
// log-on in a browser window), the meat-wholesale shop (Tag 2), and the food mall's screen with the
// mall inside it (Tag 3). A choice stores its Tag and closes with 1; the close button closes with 2.
#include "controls/vkScreen.h"
#include "shell/ScreenIds.h"

namespace kwo {

class TfTaskSv4 : public TvkScreen {
public:
    TfTaskSv4(TComponent* AOwner, QWidget* AParent);

    int SelectedTag = 0;
    TSubMenuResult Result() const { return {SelectedTag}; }

    TvkImgButton* btnMenu1 = nullptr;
    TvkImgButton* btnMenu2 = nullptr;
    TvkImgButton* btnMenu3 = nullptr;
};

} // namespace kwo
