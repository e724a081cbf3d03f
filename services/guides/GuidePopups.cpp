/*
 * Builds the pop-up header on a screen: the head picture across its top and a transparent close
 * button over the right end of that picture.
 */
#include "services/guides/GuidePopups.h"

#include "controls/vkFormBuilders.h"
#include "controls/vkImage.h"
#include "controls/vkImgButton.h"
#include "controls/vkScreen.h"
#include "library/IMessageDialogs.h"

namespace kwo {

TPopupHeader MakePopupHeader(TvkScreen* screen) {
    TPopupHeader header;
    header.Head = new TvkImage(screen, screen);
    header.Head->SetName("imgHead");
    header.Head->Picture()->SetImageCode("POP_HEAD");
    header.Head->SetBounds(16, 12, 944, 44);
    header.Close = MakePictureButton(screen, screen, "btnClose", QRect(922, 19, 30, 30), "BT_CLOSE");
    header.Close->SetTransparent(true);
    // The close button ends a modal showing as a cancel.
    header.Close->SetModalResult(mrCancel);
    return header;
}

} // namespace kwo
