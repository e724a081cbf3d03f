#pragma once
// The point-service guide: one picture under the pop-up header, closed by the header's button or
// by "확인".
#include "controls/vkScreen.h"
#include "shell/core/ScreenRegistry.h"

namespace kwo {

class TvkImage;

inline constexpr TScreenId<> kAdvertisingSv2Screen{"TFAdvertisingSv2"};

class TFAdvertisingSv2 : public TvkScreen {
public:
    TFAdvertisingSv2(TComponent* AOwner, QWidget* AParent);

    TvkImage* imgHead = nullptr;
    TvkImage* imgGuide = nullptr;
    TvkImgButton* btnClose = nullptr;
    TvkImgButton* btnOk = nullptr;
};

} // namespace kwo
