#pragma once
// The hair-salon CRM service: its introduction and price list, the application (status check,
// the merchant's data, the product choice and the web payment), the purchases with the cancellation
// of those that allow it, and the partner's web CRM in a browser window, logged on with the data the
// service hands over. Opened from the menu by its class name.
#include "services/partners/PartnerParts.h"
#include "services/partners/uTaskSv4_HJ.Model.h"

#include "controls/vkFormBuilders.h"
#include "controls/vkScreen.h"
#include "shell/core/ScreenRegistry.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

class QLabel;
class QLineEdit;

namespace kwo {

class TPagePanel;
class TvkImgButton;
class TvkPageControl;
class TvkPopupGrid;

inline constexpr TScreenId<> kTaskSv4HJScreen{"TfTaskSv4_HJ"};

class TfTaskSv4_HJ : public TvkScreen {
public:
    enum TStep { stPrices, stMerchant, stChoice, stPay, stDone };
    // The product grids.
    enum TGrid { gHB, gHP, gHBC, gHPC, gPMC };
    // Product grid columns: code, name, price, choice flag, index in the product list.
    enum TProductColumn { pcCode, pcName, pcPrice, pcChosen, pcIndex };

    explicit TfTaskSv4_HJ(TComponent* AOwner = nullptr, QWidget* AParent = nullptr);
    ~TfTaskSv4_HJ() override;

    std::string PosData; // the merchant JSON text (TfMain::GetPosData), read when shown

    std::array<TvkImgButton*, 4> btnMenu{};
    TvkPageControl* pgcMain = nullptr;
    TvkPageControl* pgcApply = nullptr;
    std::array<TListGrid, 5> Grids{}; // G_HB, G_HP, G_HBC, G_HPC, G_PMC
    QLabel* Panel15 = nullptr;
    TvkImgButton* btnNext1 = nullptr;
    QLineEdit* edtShopNm = nullptr;
    std::array<QLineEdit*, 3> edtComp{};
    QLineEdit* edtUserNm = nullptr;
    QLineEdit* edtPhoneNum = nullptr;
    TMobileFields Phone;
    QLineEdit* edtAddr1 = nullptr;
    TvkImgButton* btnPre1 = nullptr;
    TvkImgButton* btnNext2 = nullptr;
    TvkImgButton* btnPre2 = nullptr;
    TvkImgButton* btnNext3 = nullptr;
    QLabel* lblUserNm = nullptr;
    QLabel* lblPkgNam = nullptr;
    QLabel* lblV_Price = nullptr;
    QLabel* lblMobile = nullptr;
    QLineEdit* edtEMail = nullptr;
    std::array<TvkImgButton*, 2> btnPayGbn{};
    TvkImgButton* btnPre3 = nullptr;
    TvkImgButton* btnPayment = nullptr;
    std::array<QLabel*, 5> lblResult{};
    TvkImgButton* btnNext4 = nullptr;
    TvkPopupGrid* popYear = nullptr;
    TvkImgButton* btnSel = nullptr;
    TListGrid G_PL;
    TPagePanel* PagePanel = nullptr;
    QLabel* palTranNoData = nullptr;

    const std::vector<TJSONObject>& Products() const { return ProductList; }

    void btnMenu1Click(int tag);
    void LoadMerchantData();
    void FillYearPicker();
    bool CheckServiceStatus();
    void LoadProducts();
    void ChooseProduct(TGrid grid, int row);
    void ShowPaymentStep(int index);
    bool IsProductChosen() const;
    void btnNext1Click();
    void btnNext2Click();
    void btnNext3Click();
    void btnPreClick(TStep step);
    void btnPaymentClick();
    void btnNext4Click();
    void LoadPurchaseHistory(int page);
    void G_PLClick(int row);
    bool CancelPurchase(int row);
    void RunPartnerCrm();

protected:
    void DoShow() override;

private:
    void BuildIntro(QWidget* page);
    void BuildPrices(QWidget* page);
    void BuildMerchant(QWidget* page);
    void BuildChoice(QWidget* page);
    void BuildPay(QWidget* page);
    void BuildDone(QWidget* page);
    void BuildHistory(QWidget* page);
    TListGrid MakeProductGrid(QWidget* page, TGrid which, const QRect& at, const char* caption);
    void AddProduct(TGrid grid, const TJSONObject& product, int index);
    void PlaceGrid(TGrid grid);
    void Step(TStep step, const char* code);

    TJSONObject Merchant;
    std::vector<TJSONObject> ProductList;
    bool ProductsLoaded = false;
    int PaidProduct = -1;
    std::array<QLabel*, 5> GridCaptions{};
};

} // namespace kwo
