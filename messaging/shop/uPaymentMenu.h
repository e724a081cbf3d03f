#pragma once
// The paid-service shop: packages, single products (in-store music, the SMS sales alerts, message
// charges, CCTV) and coupons. Every purchase ends in the web payment dialog or in a coupon payment,
// then on the result page. The main window opens it from its payment button as kPaymentMenuScreen.
#include "messaging/payment/uCouponModel.h"
#include "messaging/payment/uPaymentBody.h"
#include "messaging/shop/uCctvSelect.h"
#include "messaging/shop/uProductList.h"

#include "controls/vkFormBuilders.h"
#include "controls/vkImgButton.h"
#include "controls/vkPopupGrid.h"
#include "controls/vkScreen.h"
#include "controls/vkTabs.PageControl.h"
#include "shell/core/ScreenIds.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace kwo {

// The settings the shop reads: the customer-service and CCTV installation telephone numbers.
inline constexpr const char* kSettingServiceTel = "ServiceTel";
inline constexpr const char* kSettingCctvInstallTel = "CctvInstallTel";

class TfPaymentMenu : public TvkScreen {
public:
    // The pages of pgcMain.
    enum TPage {
        pgPackages,
        pgPackagePay,
        pgResult,
        pgSingle,
        pgMusicPay,
        pgSmsPay,
        pgCctvPay,
        pgCoupons,
        pgCouponDone
    };

    // A payer's block of a payment page: phone, e-mail and the means radio group.
    struct TPayer {
        QLabel* CompNm = nullptr;
        TvkPopupGrid* Phone1 = nullptr;
        QLineEdit* Phone2 = nullptr;
        QLineEdit* Phone3 = nullptr;
        QLineEdit* Email = nullptr;       // none on the SMS-alert page
        std::vector<TvkImgButton*> Means; // "휴대폰", "신용카드"[, "쿠폰"]
        std::string Phone() const;
        // 0 phone, 1 card, 2 coupon; -1 none.
        int ChosenMeans() const;
    };

    explicit TfPaymentMenu(TComponent* AOwner = nullptr, QWidget* AParent = nullptr);
    TfPaymentMenu(TComponent* AOwner, QWidget* AParent, const TPaymentMenuArgs& args);
    ~TfPaymentMenu() override;

    std::string PosData; // the merchant JSON text, set by the opener

    QLabel* labTitle = nullptr;
    std::array<TvkImgButton*, 3> btnMenu{};
    TvkPageControl* pgcMain = nullptr;
    // Packages.
    TListGrid sgPackItemData;
    QLabel* lblPackTitle = nullptr;
    std::array<QFrame*, 3> palPack{};
    std::array<QLabel*, 3> lblPackDesc{};
    std::array<QLabel*, 3> lblPackItemAmt{};
    QLabel* lblPackProdAmt = nullptr;
    QLabel* lblPackSaleAmt = nullptr;
    QPlainTextEdit* memPackage = nullptr;
    TvkImgButton* btnPackPayment = nullptr;
    TPayer Pack;
    QLabel* lblPackService = nullptr;
    QLabel* lblPackCurAmt = nullptr;
    TvkImgButton* btnCouponReg = nullptr;
    TvkImgButton* btnConfirm = nullptr;
    // Result.
    std::array<QLabel*, 3> lblDesc{};
    QLabel* lblDesc11 = nullptr;
    QLabel* lblDesc12 = nullptr;
    std::array<QLabel*, 4> lblResultDesc{};
    std::array<QLabel*, 4> lblResultValue{};
    QFrame* imgResult4 = nullptr;
    TvkImgButton* btnResultOk = nullptr;
    // Single products: btnMenuItem1, 3, 4, 5 in that order.
    std::array<TvkImgButton*, 4> btnMenuItem{};
    TvkPageControl* pgcItemList = nullptr;
    std::array<QFrame*, 7> palItem{};
    std::array<TvkImgButton*, 7> btnItemRadio{};
    std::array<QLabel*, 7> lblItemTitle{};
    std::array<QLabel*, 7> lblStikeAmt{};
    std::array<QLabel*, 7> lblItemDesc{};
    std::array<QLabel*, 7> lblItemAmt{};
    TvkImgButton* btnPayment1 = nullptr;
    std::array<TvkImgButton*, 3> btnItem{}; // the alert kinds
    TvkImgButton* btnApply1 = nullptr;
    TPayer Lms;
    std::array<TvkImgButton*, 12> btnLmsPayItem{};
    TvkImgButton* btnLmsPayment = nullptr;
    TCctvSelection* Cctv = nullptr;
    // Music payment.
    TPayer Music;
    QLabel* lblMusicItemName = nullptr;
    QLabel* lblMusicServiceDate = nullptr;
    QLabel* lblMusicPayAmt = nullptr;
    TvkImgButton* btnCouponMgr = nullptr;
    TvkImgButton* btnPayment = nullptr;
    // SMS-alert payment.
    QLabel* lblSmsServiceNm = nullptr;
    std::array<TvkImgButton*, 6> btnSmsPayItem{};
    QLineEdit* edtSmsCurAmt = nullptr;
    TPayer Sms;
    TvkImgButton* btnSmsCoupon = nullptr;
    TvkImgButton* brnSmsPayment = nullptr;
    // CCTV payment.
    TPayer CctvPayer;
    QLabel* lblCCTVPayItemNm = nullptr;
    QLabel* lblCCTVPayItemAmt = nullptr;
    TvkImgButton* btnCctvCoupon = nullptr;
    TvkImgButton* btnCCTVPayment = nullptr;
    // Coupons.
    QLineEdit* edtAddCouponNo = nullptr;
    QLineEdit* edtAddPinNo = nullptr;
    TvkImgButton* btnCouponAdd = nullptr;
    TvkImgButton* btnCouponSearch = nullptr;
    QLabel* lblCouponNm = nullptr;
    QLabel* lblCouponNo = nullptr;
    QLabel* lblCouponPinNo = nullptr;
    TvkImgButton* btnCouponConfirm = nullptr;

    // The last product list (nothing after a failed request) and the chosen product in it.
    const std::optional<std::vector<TJSONObject>>& Products() const { return ProductList; }
    int ChosenProduct() const { return Chosen; }
    const std::string& SmsUseType() const { return UseType; }

    void btnMenu1Click(int tag);
    void btnMenuItem1Click(int tag);
    void LoadProducts(const std::string& code, const std::string& letter);
    void ResetProductButtons(const std::string& code);
    bool CanApplySalesAlert(const std::string& kind);
    void LoadSmsUseType();
    void ShowPackageItems(int index);
    void sgPackItemDataSelectCell(int row);
    void btnPackPaymentClick();
    void btnItemRadio1Click(TvkImgButton* sender);
    void btnPayment1Click();
    void btnApply1Click();
    void btnSmsPayItem1Click(int index);
    void btnLmsPayItem1Click(int index);
    void btnConfirmClick();     // packages
    void btnPaymentClick();     // music
    void brnSmsPaymentClick();  // SMS alerts
    void btnLmsPaymentClick();  // message charge
    void btnCCTVPaymentClick(); // CCTV
    void btnCouponMgrClick(int tag);
    void btnCouponAddClick();
    void btnCouponSearchClick();
    void btnResultOkClick();

protected:
    void DoShow() override;

private:
    void BuildPackages(QWidget* page);
    void BuildPackagePay(QWidget* page);
    void BuildResult(QWidget* page);
    void BuildSingle(QWidget* page);
    void BuildMusicPay(QWidget* page);
    void BuildSmsPay(QWidget* page);
    void BuildCctvPay(QWidget* page);
    void BuildCoupons(QWidget* page, QWidget* donePage);
    TPayer MakePayer(QWidget* page, const std::string& prefix, int top, bool email, int emailMax);
    // A payment page: the payer block, the product rows, the means with the coupon button, the pay button.
    struct TPayPageLayout {
        std::string Prefix;
        int EmailMax = 50;
        int MeansGroup = 0;
        std::string CouponButton;
        int CouponTag = 0;
        std::string PayButton;
    };
    struct TPayPage {
        TPayer Payer;
        std::vector<QLabel*> Values;
        TvkImgButton* Coupon = nullptr;
        TvkImgButton* Pay = nullptr;
    };
    TPayPage MakePayPage(QWidget* page, const TPayPageLayout& layout,
                         const std::vector<std::pair<const char*, const char*>>& rows);

    void Pay(TShopPage page, const TPayer& payer, TCouponService service);
    void StartWebPayment(TShopPage page, const std::string& payType, const std::string& phone,
                         const std::string& email);
    void PayByCoupon(TCouponService service, const std::string& phone, const std::string& email);
    void ShowResult(const char* sentence, const std::vector<std::pair<std::string, std::string>>& rows);
    void ShowResultSentence(const char* first);
    void ShowCctvInstallLines();
    std::string MerchantString(const std::string& key) const;
    std::string SmsKind() const;

    std::optional<TJSONObject> Merchant;
    std::optional<TServiceReply> ProductReply;
    std::optional<std::vector<TJSONObject>> ProductList;
    int Chosen = -1;
    std::string UseType;
    std::shared_ptr<const TMemIniFile> CctvDescription;
    std::vector<std::string> PackMarks;
};

} // namespace kwo
