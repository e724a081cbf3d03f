#include "messaging/lms/ULMSConfirm.h"

#include "controls/vkFormBuilders.h"
#include "controls/vkImage.h"

namespace kwo {

TfLMSConfirm::TfLMSConfirm(TComponent* AOwner, QWidget* AParent)
    : TvkScreen(AOwner, AParent, "fLMSConfirm", {852, 712}) {
    TLoadingScope loading(this);
    imgConfirm = new TvkImage(this, this);
    imgConfirm->SetName("imgConfirm");
    imgConfirm->Picture()->SetImageCode("lms_confirm");
    imgConfirm->SetBounds(0, 0, 852, 640);
    btnPastList = MakeFixedPictureButton(this, this, "btnPastList", QRect(366, 656, 120, 35), "BT_M_P_120",
                                         "확인", -14, clWhite);
    btnPastList->OnClick = [this](TObject*) { SetModalResult(1); };
}

} // namespace kwo
