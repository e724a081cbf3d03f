#pragma once
// The coupon manager: the user's coupons two a page, the registration of a new one, and in picker
// mode the coupon the user chose ("사용하기" closes it with modal result 1 and CouponNo/CouponPinNo
// set). Openers use PickCoupon or PayByCoupon (uCouponPay.h), which open it through the screen
// registry as kCouponManagerScreen.
#include "messaging/payment/uCouponModel.h"

#include "controls/PagePanel.h"
#include "controls/vkImgButton.h"
#include "controls/vkScreen.h"
#include "controls/vkTabs.PageControl.h"
#include "shell/core/ScreenRegistry.h"

#include <array>
#include <string>
#include <vector>

class QFrame;
class QLabel;
class QLineEdit;

namespace kwo {

struct TCouponManagerArgs {
    std::string UserID;    // sent as USER_ID in the list and registration requests
    bool ViewOnly = false; // a plain look: no use buttons, no registration
};
inline constexpr TScreenId<TCouponManagerArgs, TCouponChoice> kCouponManagerScreen{"TfCouponManager"};

class TfCouponManager : public TvkScreen {
public:
    static constexpr int kPanels = 2;

    explicit TfCouponManager(TComponent* AOwner = nullptr, QWidget* AParent = nullptr);
    TfCouponManager(TComponent* AOwner, QWidget* AParent, const TCouponManagerArgs& args);
    ~TfCouponManager() override;

    // Set by the opener before showing.
    std::string UserID;
    unsigned char ViewOnly = 0; // 1: list only, no use buttons and no registration
    // Set when a use button closes the dialog with 1.
    std::string CouponNo;
    std::string CouponPinNo;
    std::string CouponProduct; // what the chosen coupon pays for (its SEL_PKGNAM)
    TCouponChoice Result() const { return {CouponNo, CouponPinNo, CouponProduct}; }

    TvkImgButton* btnCouponAdd = nullptr;
    TvkPageControl* pgcMain = nullptr;
    // Page 0: the list.
    std::array<QFrame*, kPanels> palCoupon{};
    std::array<QLabel*, kPanels> lblCouponTitle{};
    std::array<QLabel*, kPanels> lblCouponNo{};
    std::array<QLabel*, kPanels> lblPinNo{};
    std::array<QLabel*, kPanels> lblUseDate{};
    std::array<TvkImgButton*, kPanels> btnCouponUse{};
    QFrame* palNoData = nullptr;
    TPagePanel* PagePanel = nullptr;
    // Page 1: registration.
    QLineEdit* edtCouponNo = nullptr;
    QLineEdit* edtPinNo = nullptr;
    TvkImgButton* btnConfirm = nullptr;
    TvkImgButton* btnCancel2 = nullptr;

    // Loads list page `page` (0-based) into the panels.
    void LoadPage(int page);
    void btnCouponUse1Click(TObject* Sender);
    void btnCouponAddClick();
    void btnConfirmClick();
    void btnCancel2Click();

protected:
    void DoShow() override;

private:
    std::vector<TCouponRow> Rows; // the shown page's coupons: 0 upper panel, 1 lower
};

} // namespace kwo
