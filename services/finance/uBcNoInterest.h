#pragma once
// The card company's interest-free instalment service: its introduction, the application with the
// merchant's data, and the completion page.
#include "controls/vkScreen.h"
#include "library/Lib.JSON.h"
#include "shell/core/ScreenRegistry.h"

class QLabel;
class QLineEdit;

namespace kwo {

class TvkPageControl;

inline constexpr TScreenId<> kBcNoInterestScreen{"TfBcNoInterest"};

class TfBcNoInterest : public TvkScreen {
public:
    TfBcNoInterest(TComponent* AOwner, QWidget* AParent);

    // The merchant data (the main window's), read when the screen shows.
    std::string PosData;
    TJSONObject Merchant;

    TvkImgButton* btnMenu1 = nullptr;
    TvkImgButton* btnMenu2 = nullptr;
    TvkPageControl* pgcMain = nullptr;
    QLabel* lblShopName = nullptr;
    QLabel* lblCompNo = nullptr;
    QLineEdit* edtCompNm = nullptr;
    QLineEdit* edtPhoneNum = nullptr;
    QLineEdit* edtCompTypeNm = nullptr;
    QLineEdit* edtAddrZip = nullptr;
    QLineEdit* edtAddr1 = nullptr;
    QLineEdit* edtAddr2 = nullptr;
    TvkImgButton* btnAddress = nullptr;
    TvkImgButton* btnApply = nullptr;
    QLabel* lbl_Day = nullptr;
    QLabel* lbl_StoreNm = nullptr;
    QLabel* lbl_StoreOwnerNm = nullptr;
    QLabel* lbl_StoreMobile = nullptr;
    QLabel* lbl_StoreComNo = nullptr;

    void btnMenu1Click(TvkImgButton* sender);
    void btnAddressClick();
    void btnApplyClick();

protected:
    void DoShow() override;

private:
    void LoadMerchantData();
};

} // namespace kwo
