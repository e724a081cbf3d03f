#pragma once
// The e-gift-certificate guide: a picture taller than the pop-up, scrolled inside its box under the
// pop-up header; the header's button closes it.
#include "controls/vkScreen.h"
#include "shell/core/ScreenRegistry.h"

class QLabel;
class QScrollArea;

namespace kwo {

class TvkImage;

inline constexpr TScreenId<> kAdvertisingSv3Screen{"TFAdvertisingSv3"};

class TFAdvertisingSv3 : public TvkScreen {
public:
    TFAdvertisingSv3(TComponent* AOwner, QWidget* AParent);

    TvkImage* imgHead = nullptr;
    QLabel* lblCaption = nullptr;
    QScrollArea* sbGuide = nullptr;
    TvkImage* imgGuide = nullptr;
    TvkImgButton* btnClose = nullptr;

protected:
    void DoShow() override;
};

} // namespace kwo
