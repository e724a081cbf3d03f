#pragma once
// Policy-fund support: the funding and consulting introductions, two success stories, and the
// consulting application (or, once applied, the stored application).
#include "controls/vkScreen.h"
#include "library/Lib.JSON.h"
#include "shell/account/AccountInputs.h"
#include "shell/core/ScreenRegistry.h"

class QLabel;
class QLineEdit;

namespace kwo {

class TvkPageControl;
struct TConsultingApplication;

inline constexpr TScreenId<> kLoanFundScreen{"TfLoanFund"};

class TfLoanFund : public TvkScreen {
public:
    TfLoanFund(TComponent* AOwner, QWidget* AParent);

    // The merchant data (the main window's), read when the screen shows.
    std::string PosData;
    TJSONObject Merchant;

    TvkImgButton* btnMenu1 = nullptr;
    TvkImgButton* btnMenu2 = nullptr;
    TvkImgButton* btnMenu3 = nullptr;
    TvkImgButton* btnMenu4 = nullptr;
    TvkPageControl* pgcMain = nullptr;
    TvkPageControl* pgcExample = nullptr;
    TvkPageControl* pgcApply = nullptr;
    TvkImgButton* btnExample1 = nullptr;
    TvkImgButton* btnExample2 = nullptr;
    TvkImgButton* btnItem1 = nullptr;
    TvkImgButton* btnItem2 = nullptr;
    TvkImgButton* btnNext = nullptr;
    QLineEdit* edtShopNm = nullptr;
    QLineEdit* edtUserNm = nullptr;
    QLineEdit* edtPhoneNum = nullptr;
    TPhoneInput Mobile;
    TvkImgButton* btnApply = nullptr;
    QLabel* lblDesc1 = nullptr;
    QLabel* lblDesc2 = nullptr;
    QLabel* lblDesc3 = nullptr;
    QLabel* lblServiceNm = nullptr;
    QLabel* lblShopNm = nullptr;
    QLabel* lblUserNm = nullptr;
    QLabel* lblPhoneNum = nullptr;
    QLabel* lblMobileNum = nullptr;
    TvkImgButton* btnComfirm = nullptr;

    void btnMenu1Click(TvkImgButton* sender);
    // Either story tab: its story shown, the tab down with its caption white.
    void btnExample1Click(TvkImgButton* sender);
    void btnApplyClick();

protected:
    void DoShow() override;

private:
    void BuildApplyPage(QWidget* page);
    void LoadMerchantData();
    void ShowAppliedService();
    // The completion sentence's pieces on one line.
    void PlaceDoneSentence();
    void ShowApplication(const TConsultingApplication& application);
};

} // namespace kwo
