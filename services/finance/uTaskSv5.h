#pragma once
// The savings banks' operating-fund loans: the two products, the consents (their texts in a
// browser window), the application with the lending branch chosen by region, and the merchant's
// applications.
#include "controls/vkScreen.h"
#include "library/Lib.JSON.h"
#include "shell/account/AccountInputs.h"
#include "shell/core/ScreenRegistry.h"

#include <QPointer>
#include <vector>

class QLabel;
class QLineEdit;
class QTableWidget;

namespace kwo {

class TvkPageControl;
class TvkPopupGrid;

inline constexpr TScreenId<> kTaskSv5Screen{"TfTaskSv5"};

class TfTaskSv5 : public TvkScreen {
public:
    TfTaskSv5(TComponent* AOwner, QWidget* AParent);

    // The merchant data (the main window's), read when the screen shows.
    std::string PosData;
    TJSONObject Merchant;
    // The chosen branch's code ("" while none is chosen).
    std::string BranchCode;

    TvkImgButton* btnMenu1 = nullptr;
    TvkImgButton* btnMenu2 = nullptr;
    TvkImgButton* btnMenu3 = nullptr;
    TvkPageControl* pgcMain = nullptr;
    TvkPageControl* pgcApply = nullptr;
    TvkImgButton* btnBankCmd1 = nullptr;
    TvkImgButton* btnBankCmd2 = nullptr;
    TvkImgButton* btnRecvMod1 = nullptr;
    TvkImgButton* btnRecvMod2 = nullptr;
    TvkImgButton* btnRecvMod3 = nullptr;
    TvkImgButton* vkImgButton3 = nullptr;
    TvkImgButton* vkImgButton4 = nullptr;
    TvkImgButton* btnModConfirm = nullptr;
    TvkPopupGrid* popJi = nullptr;
    TvkPopupGrid* popSi = nullptr;
    TvkPopupGrid* popBank = nullptr;
    TvkPopupGrid* popBankSale = nullptr;
    QLineEdit* edtComp1 = nullptr;
    QLineEdit* edtComp2 = nullptr;
    QLineEdit* edtComp3 = nullptr;
    QLineEdit* edtShopNm = nullptr;
    QLineEdit* edtUserNm = nullptr;
    TPhoneInput Mobile;
    QLineEdit* edtAddrZip = nullptr;
    TvkImgButton* btnAddress = nullptr;
    QLineEdit* edtAddr1 = nullptr;
    QLineEdit* edtAddr2 = nullptr;
    TvkImgButton* BtnApp = nullptr;
    QTableWidget* sgBankFund = nullptr;

    // The window showing a consent text; it outlives the screen, so a later screen brings it forward.
    static QPointer<QWidget>& ConsentWindow();

    void btnMenu1Click(TvkImgButton* sender);
    void BtnAppClick();

protected:
    void DoShow() override;

private:
    void BuildProductsPage(QWidget* page);
    void BuildConsentPage(QWidget* page);
    void BuildApplyPage(QWidget* page);
    void BuildListPage(QWidget* page);
    void LoadMerchantData();
    void LoadChoices(int level, const std::string& value);
    void LoadApplications(const std::string& userId);
    void btnAddressClick();
    TvkPopupGrid* PickerOf(int level) const;

    std::vector<std::string> FBranchCodes; // the code of each branch item
};

} // namespace kwo
