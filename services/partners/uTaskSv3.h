#pragma once
// The SMS alerts of card sales and expected deposits: the merchant picks an alert kind and one of
// its products, pays by web payment or coupon, and follows up the latest application, the
// application history and the alerts already sent. Opened from the menu by its class name.
#include "services/partners/PartnerParts.h"
#include "services/partners/uTaskSv3.Model.h"

#include "controls/vkFormBuilders.h"
#include "controls/vkScreen.h"
#include "shell/core/ScreenRegistry.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QLabel;
class QLineEdit;

namespace kwo {

class TPagePanel;
class TPagedList;
class TvkImgButton;
class TvkPageControl;

inline constexpr TScreenId<> kTaskSv3Screen{"TfTaskSv3"};

class TfTaskSv3 : public TvkScreen {
public:
    // The merchant data comes from the main window when it is the owner.
    explicit TfTaskSv3(TComponent* AOwner = nullptr, QWidget* AParent = nullptr);
    ~TfTaskSv3() override;

    std::string PosData; // the merchant JSON text (TfMain::GetPosData)

    std::array<TvkImgButton*, 4> btnMenu{};
    TvkPageControl* pgcMain = nullptr;
    // Apply.
    TvkPageControl* pgcApply = nullptr;
    std::array<TvkImgButton*, 3> btnItem{};
    TvkImgButton* btnApply = nullptr;
    QLabel* lblServiceGbn = nullptr;
    std::array<TvkImgButton*, kAlertProductButtons> btnPayItem{};
    QLineEdit* edtCurAmt = nullptr;
    TMobileFields Phone;
    std::array<TvkImgButton*, 3> btnPayGbn{};
    TvkImgButton* btnCouponMgr = nullptr;
    TvkImgButton* btnPrev = nullptr;
    TvkImgButton* btnPayment = nullptr;
    std::array<QLabel*, 4> lblSmsDesc{};
    std::array<QLabel*, 4> lblResult{};
    QLabel* lblServiceTel = nullptr;
    TvkImgButton* btnConfirm = nullptr;
    // Result.
    QLabel* Label15 = nullptr;
    QLabel* lblResultDate = nullptr;
    QLabel* lblResultPhone = nullptr;
    QLabel* Label41 = nullptr;
    QLabel* Label42 = nullptr;
    QLabel* lblResultService = nullptr;
    QLabel* lblResultItem = nullptr;
    QLabel* lblResultAmt = nullptr;
    // History.
    TListGrid sgTranData;
    QLabel* palTranNoData = nullptr;
    TPagePanel* TranPager = nullptr;
    // Sent alerts.
    TvkImgButton* btnSmsSale = nullptr;
    TvkImgButton* btnSmsDeporsit = nullptr;
    TvkPageControl* pgcSMSTrans = nullptr;
    TListGrid sgSendSaleData;
    TListGrid sgSendDepositData;
    QLabel* palSendSaleNoData = nullptr;
    QLabel* palSendDepositNoData = nullptr;
    TPagePanel* SalePager = nullptr;
    TPagePanel* DepositPager = nullptr;

    // The products of the chosen kind from the last product list.
    const std::vector<TJSONObject>& Products() const { return ProductList; }

    void btnMenu1Click(int tag);
    void btnApplyClick();
    void btnPayItem1Click(int index);
    void btnPrevClick();
    void btnPaymentClick();
    void btnConfirmClick();
    void btnSmsSaleClick();
    void LoadMerchantData();
    void LoadApplications(int page);
    void LoadSentAlerts(int page);
    TAlertEligibility CanApplySalesAlert(const std::string& kind);
    void PayByCoupon();

protected:
    void DoShow() override;

private:
    void BuildApply(QWidget* page);
    void BuildResult(QWidget* page);
    void BuildHistory(QWidget* page);
    void BuildSentAlerts(QWidget* page);
    std::string Kind() const;
    int ChosenProduct() const;
    void ShowDone(const std::string& desc2, const std::string& desc3,
                  const std::array<std::string, 4>& values);
    TPagedReply ApplicationsReply(int page);
    TPagedReply SentAlertsReply(int page);

    TJSONObject Merchant;
    std::vector<TJSONObject> ProductList;
    std::unique_ptr<TPagedList> History, SentSales, SentDeposits;
};

} // namespace kwo
