#pragma once
// The partner chooser of the trade-specific services: the food mall (Tag 1, the main window's own
// log-on in a browser window) and the meat-wholesale shop (Tag 2), then one button for each further
// entry of the menu's sub-menu (Tags 3, 4, ...), showing the entry's picture. A choice stores its Tag
// and closes with 1; the close button closes with 2.
#include "controls/vkScreen.h"
#include "shell/core/ScreenIds.h"

#include <string>
#include <vector>

namespace kwo {

class TfTaskSv4 : public TvkScreen {
public:
    // Opened by the main window: the further entries are those of its menu "1021".
    TfTaskSv4(TComponent* AOwner, QWidget* AParent);
    TfTaskSv4(TComponent* AOwner, QWidget* AParent, const std::vector<std::string>& morePictures);

    int SelectedTag = 0;
    TSubMenuResult Result() const { return {SelectedTag}; }

    TvkImgButton* btnMenu1 = nullptr;
    TvkImgButton* btnMenu2 = nullptr;
    std::vector<TvkImgButton*> MoreChoices; // btnMenu3, btnMenu4, ...
};

} // namespace kwo
