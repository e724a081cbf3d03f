/*
 * Builds the point-service guide pop-up. It holds the shared header, one guide picture under it
 * and a confirm button below. The header's close button ends a modal showing as a cancel, and the
 * confirm button ends it as OK.
 */
#include "services/guides/uAdvertisingSv2.h"

#include "controls/vkFormBuilders.h"
#include "controls/vkImage.h"
#include "controls/vkImgButton.h"
#include "library/IMessageDialogs.h"
#include "services/guides/GuidePopups.h"

namespace kwo {

TFAdvertisingSv2::TFAdvertisingSv2(TComponent* AOwner, QWidget* AParent)
    : TvkScreen(AOwner, AParent, "FAdvertisingSv2", {976, 711}) {
    TLoadingScope loading(this);
    setWindowTitle(QStringLiteral("포인트 서비스"));
    TPopupHeader header = MakePopupHeader(this);
    imgHead = header.Head;
    btnClose = header.Close;

    imgGuide = new TvkImage(this, this);
    imgGuide->SetName("imgGuide");
    imgGuide->Picture()->SetImageCode("POP_POINT_SERVICE");
    imgGuide->SetBounds(16, 58, 945, 601);

    btnOk =
        MakePictureButton(this, this, "btnOk", QRect(428, 666, 120, 35), "BT_M_P_120", "확인", -14, clWhite);
    // Confirm answers mrOk, against the mrCancel of the header's close button.
    btnOk->SetModalResult(mrOk);
}

} // namespace kwo
