#pragma once
// The marketing-service chooser a menu entry with sub-entries opens. The one choice button stores
// its Tag (2) in SelectedTag and closes with 1; the close button closes with 2.
#include "controls/vkScreen.h"

namespace kwo {

class TfSubMenu : public TvkScreen {
public:
    explicit TfSubMenu(QWidget* parent = nullptr);
    int SelectedTag = 0;
    int Result() const { return SelectedTag; }

    TvkImgButton* btnMenu2 = nullptr;
};

} // namespace kwo
