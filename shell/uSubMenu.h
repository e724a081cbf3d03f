#pragma once
// The marketing-service chooser a menu entry with sub-entries opens. The one choice button stores
// its Tag (2) in SelectedTag and closes with 1; the close button closes with 2.
#include "controls/vkForm.h"

namespace kwo {

class TvkImgButton;

class TfSubMenu : public TvkForm {
    Q_OBJECT
public:
    explicit TfSubMenu(QWidget* parent = nullptr);
    int SelectedTag = 0;

    TvkImgButton* btnClose = nullptr;
    TvkImgButton* btnMenu2 = nullptr;

protected:
    void DoShow() override;
};

} // namespace kwo
