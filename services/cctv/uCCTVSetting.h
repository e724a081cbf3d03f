#pragma once
// "CCTV 화면분활 설정하기": the viewer's split (1 X 1, 2 X 1, 1 X 2, 2 X 2) with a preview of its
// tiles; "설정하기" saves it in CCTV.ini and answers 1, the close button answers 2.
#include "controls/vkImage.h"
#include "controls/vkImgButton.h"
#include "controls/vkScreen.h"
#include "controls/vkTabs.PageControl.h"

#include <array>

namespace kwo {

class TfCCTVSetting : public TvkScreen {
public:
    TfCCTVSetting(TComponent* AOwner, QWidget* AParent);

    std::array<TvkImgButton*, 4> btnCCTVGbn{};
    TvkPageControl* pgcMain = nullptr;
    TvkImgButton* btnSettingSave = nullptr;

    // The radio buttons' shared action (Tag 1001-1004).
    void btnCCTVGbn1Click(int tag);
    void btnSettingSaveClick();
};

} // namespace kwo
