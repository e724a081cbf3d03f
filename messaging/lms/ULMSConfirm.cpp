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
    // The notice's picture is the whole form, its frame the form's: drawn at its own size it keeps
    // one unscaled line round the form, with the button over its foot.
    imgConfirm->SetBounds(0, 0, 852, 712);
    btnPastList = MakeFixedPictureButton(this, this, "btnPastList", QRect(366, 656, 120, 35), "BT_M_P_120",
                                         "확인", -14, clWhite);
    btnPastList->OnClick = [this](TObject*) { SetModalResult(1); };
}

} // namespace kwo
