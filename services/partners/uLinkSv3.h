#pragma once
// The in-store music service: an introduction, the partner's own sign-up page inside the screen,
// the purchase of a music product by web payment or coupon with its history, and the partner's web
// player in a browser window of its own that outlives the screen. Opened from the menu by its class
// name.
#include "services/partners/PartnerParts.h"
#include "services/partners/uLinkSv3.Model.h"

#include "controls/vkFormBuilders.h"
#include "controls/vkScreen.h"
#include "library/Lib.PagedReply.h"
#include "library/Lib.Service.h"
#include "shell/core/ScreenRegistry.h"
#include "shell/web/IWebView.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QFrame;
class QLabel;
class QLineEdit;

namespace kwo {

class TDateRangePickers;
class TPagePanel;
class TPagedList;
class TvkImgButton;
class TvkPageControl;
class TvkPopupGrid;

inline constexpr TScreenId<> kLinkSv3Screen{"TFLinkSv3"};

// The setting holding the partner's customer-centre telephone number shown with the products.
inline constexpr const char* kSettingMusicPartnerTel = "MusicPartnerTel";

class TFLinkSv3 : public TvkScreen {
public:
    enum TStep { stProducts, stNotice, stPay, stDone, stHistory };

    explicit TFLinkSv3(TComponent* AOwner = nullptr, QWidget* AParent = nullptr);
    ~TFLinkSv3() override;

    std::string PosData; // the merchant JSON text (TfMain::GetPosData), read when shown

    std::array<TvkImgButton*, 4> btnMenu{};
    TvkPageControl* pgcMain = nullptr;
    TvkImgButton* btnMusicPayment = nullptr;
    TvkImgButton* btnPaymentList = nullptr;
    TvkPageControl* pcgPayment = nullptr;
    QLabel* lblPartnerTel = nullptr;
    std::array<QFrame*, 5> palItem{};
    std::array<QLabel*, 5> lblItemTitle{};
    std::array<QLabel*, 5> lblStikeAmt{};
    std::array<QLabel*, 5> lblItemDesc{};
    std::array<QLabel*, 5> lblItemAmt{};
    std::array<TvkImgButton*, 5> btnItemSelect{};
    QFrame* palAutoPayCheck = nullptr;
    TvkImgButton* btnPayment = nullptr;
    QLabel* lblCompNm = nullptr;
    TMobileFields Phone;
    QLineEdit* edtUserEmail = nullptr;
    QLabel* lblItemName = nullptr;
    QLabel* lblServiceDate = nullptr;
    QLabel* lblPayAmt = nullptr;
    std::array<TvkImgButton*, 3> btnPayGbn{};
    TvkImgButton* btnCouponMgr = nullptr;
    TvkImgButton* btnNext = nullptr;
    std::array<QLabel*, 3> lblMusicDesc{};
    std::array<QLabel*, 3> lblMusicResult{};
    TvkImgButton* btnPayConfirm = nullptr;
    TvkPopupGrid* popSendResult = nullptr;
    std::unique_ptr<TDateRangePickers> Period;
    TvkImgButton* btnSearch = nullptr;
    TListGrid sgSearchItem1;
    TPagePanel* PagePanel = nullptr;
    QLabel* palNoData = nullptr;
    QWidget* eJoinWeb = nullptr;

    const std::vector<TJSONObject>& Products() const { return ProductList; }
    int ChosenProduct() const { return Chosen; }

    void btnMenu1Click(int tag);
    void LoadProducts(const std::string& trCode);
    void btnItemSelect1Click(int index);
    void btnPaymentClick();
    void btnNextClick();
    void PayByCoupon();
    void btnPaymentListClick();
    void btnSearchClick();
    void LoadPurchaseHistory(int page);
    void OpenPartnerSignUp();
    void OpenPlayer();
    // The sign-up page's browser is about to load `url`.
    void eJoinWebNavigated(const std::string& url);

    // The partner player's window while it is open (it outlives the screen).
    static QWidget* PlayerWindow();

protected:
    void DoShow() override;

private:
    void BuildIntro(QWidget* page);
    void BuildPurchase(QWidget* page);
    void BuildProducts(QWidget* page);
    void BuildNotice(QWidget* page);
    void BuildPay(QWidget* page);
    void BuildDone(QWidget* page);
    void BuildHistory(QWidget* page);
    void ShowDone(const std::array<std::string, 3>& descs, const std::array<std::string, 3>& values);
    TPagedReply HistoryReply(int page);

    TJSONObject Merchant;
    std::optional<TServiceReply> ProductReply;
    std::vector<TJSONObject> ProductList;
    int Chosen = -1;
    std::unique_ptr<TPagedList> History;
    std::unique_ptr<IPaymentBrowser> JoinBrowser;
};

} // namespace kwo
