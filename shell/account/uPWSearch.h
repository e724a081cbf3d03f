#pragma once
// Password reset: the docked page (account page 3007) that asks the server to send a new password
// to the member's phone or e-mail.
#include "shell/account/uIDSearch.h"

namespace kwo {

class TFPWSearch : public TvkForm {
public:
    TFPWSearch(TAccountNavigate navigate, QWidget* parent = nullptr);

    TvkPageControl* vkPageControl1 = nullptr;
    TvkImage* Image1 = nullptr;
    QLineEdit* edtID = nullptr;
    QLineEdit* edtName = nullptr;
    TvkImgButton* btnSMS = nullptr;
    TvkImgButton* btnEmail = nullptr;
    TvkImgButton* btnConfirm = nullptr;
    TvkImgButton* btnCancel = nullptr;
    TvkImage* Image2 = nullptr;
    TvkImgButton* btnLogin = nullptr;

    void btnConfirmClick();

protected:
    void DoShow() override;

private:
    TAccountNavigate Navigate;
};

} // namespace kwo
