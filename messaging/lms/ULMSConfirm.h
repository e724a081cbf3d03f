#pragma once
// The notice shown before every message editing: one picture and one button that closes it.
#include "controls/vkScreen.h"

namespace kwo {

class TvkImage;

class TfLMSConfirm : public TvkScreen {
public:
    TfLMSConfirm(TComponent* AOwner, QWidget* AParent);

    TvkImage* imgConfirm = nullptr;
    TvkImgButton* btnPastList = nullptr; // closes the notice with 1
};

} // namespace kwo
