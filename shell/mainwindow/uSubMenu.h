#pragma once
// The marketing-service chooser a menu entry with sub-entries opens. The one choice button stores
// its Tag (2) in SelectedTag and closes with 1; the close button closes with 2. Sub-entries after the
// second get a choice button each beside it (Tags 3, 4, ...), showing the entry's picture.
#include "controls/vkScreen.h"

#include <string>
#include <vector>

namespace kwo {

class TfSubMenu : public TvkScreen {
public:
    explicit TfSubMenu(QWidget* parent = nullptr, const std::vector<std::string>& morePictures = {});
    int SelectedTag = 0;
    int Result() const { return SelectedTag; }

    TvkImgButton* btnMenu2 = nullptr;
    std::vector<TvkImgButton*> MoreChoices; // Tags 3, 4, ...
};

} // namespace kwo
