#pragma once
// The mobile-phone identity check: four consents, the member's name, number, carrier, birth date,
// sex and nationality; a code sent by text message, confirmed (or sent again) on the second page.
// Answers 1 with the verified name, number and the confirm reply's record; 2 when closed.
#include "controls/vkScreen.h"
#include "shell/account/AccountInputs.h"
#include "shell/account/uAuthInfo.Model.h"
#include "shell/core/ScreenRegistry.h"

class QLabel;
class QLineEdit;

namespace kwo {

// With PhoneEditable false the number comes from PhoneNo (10 or 11 digits) and cannot be changed.
struct TAuthInfoArgs {
    bool PhoneEditable = true;
    std::string PhoneNo;
};
struct TAuthInfoResult {
    std::string UserName;
    std::string PhoneNo;    // prefix "-" middle "-" last
    TJSONObject CertResult; // the confirm reply's "OBJ": at least "r_CI" and "r_certNum"
};
inline constexpr TScreenId<TAuthInfoArgs, TAuthInfoResult> kAuthInfoScreen{"TfAuthInfo"};

class TvkImage;
class TvkPageControl;
class TvkPopupGrid;

class TfAuthInfo : public TvkScreen {
public:
    TfAuthInfo(TComponent* AOwner, QWidget* AParent, const TAuthInfoArgs& args = {});

    bool PhoneEditable = true;
    std::string PhoneNo;
    TAuthInfoResult Result() const { return {Flow.UserName, Flow.PhoneNo, Flow.CertResult}; }

    // Opens a terms page (its address and title); the shared web viewer by default, tests record.
    std::function<void(const std::string& url, const std::string& title)> OpenTermsPage;
    // How the dialog sends its requests (the session's service call by default).
    TServiceCaller Call = CallSessionService;
    TAuthFlow Flow;

    TvkPageControl* vkPageControl1 = nullptr;
    TConsentBlock Consent;
    QLineEdit* edtName = nullptr;
    TPhoneInput Phone;
    std::array<TvkImgButton*, 4> btnTalGbn{};
    QLineEdit* edtBirthDay = nullptr;
    QLabel* Label1 = nullptr;
    TvkImgButton* btnSxGbn1 = nullptr;
    TvkImgButton* btnSxGbn2 = nullptr;
    TvkPopupGrid* popFirgGbn = nullptr;
    TvkImgButton* btnAuth = nullptr;
    QLineEdit* edtAuthNum = nullptr;
    TvkImgButton* btnConfirm = nullptr;
    TvkImgButton* btnReAuth = nullptr;
    TvkImgButton* vkImgButton4 = nullptr;

    TAuthInput Input() const;
    void btnAuthClick();
    void btnReAuthClick();
    void btnConfirmClick();
    void btnTermsClick(int tag);

protected:
    void DoShow() override;
};

// The terms page of a "전문보기" button (Tag 2001 ... 2004) under the configured base address; empty
// for another tag or when no address is configured.
struct TTermsPage {
    std::string Url, Title;
};
TTermsPage AuthTermsPage(int tag);

} // namespace kwo
