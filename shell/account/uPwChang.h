#pragma once
// The password change: the current password, the new one twice, a live strength meter beside the
// new one, and the change sent to the server. Opened by the login page (when the login asks for a
// change) and by my info; answers 1 after a change, 2 when closed.
#include "controls/vkScreen.h"
#include "shell/account/uPwChang.Model.h"
#include "shell/core/ScreenIds.h"

class QLineEdit;
class QLabel;

namespace kwo {

class TvkImage;
class TPasswordMeterPanel;

class TfPwChang : public TvkScreen {
public:
    TfPwChang(TComponent* AOwner, QWidget* AParent, const TPasswordChangeArgs& args = {});

    // The member's id sent as USER_ID.
    std::string UserId;

    TvkImage* vkImage1 = nullptr;
    QLineEdit* edtPw = nullptr;
    QLineEdit* edtModPw = nullptr;
    QLineEdit* edtModRePw = nullptr;
    QLabel* Label8 = nullptr;
    TPasswordMeterPanel* palPwGuide = nullptr;
    TvkImgButton* btnConfirm = nullptr;

    void btnConfirmClick();
    // The meter for the new password as typed (the edit's key-up).
    void UpdateMeter();

protected:
    void DoShow() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Only the picture and, while it shows, the guide panel beside it are seen.
    void ShowOnlyPictureAndGuide();
    void KeepInsideMainWindow();

    std::optional<QPoint> At;
    TPasswordMeter Meter;
};

} // namespace kwo
