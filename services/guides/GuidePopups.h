#pragma once
// The pop-up header both guide pop-ups share: the "POP_HEAD" picture across the top with the close
// picture button at its right end.
#include <QString>

class QWidget;

namespace kwo {

class TvkImage;
class TvkImgButton;
class TvkScreen;

struct TPopupHeader {
    TvkImage* Head = nullptr;
    TvkImgButton* Close = nullptr;
};

// Lays the header 944 pixels wide at the top of `screen`; the close button answers 2.
TPopupHeader MakePopupHeader(TvkScreen* screen);

} // namespace kwo
