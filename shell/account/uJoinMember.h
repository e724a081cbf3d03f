#pragma once
// The membership sign-up wizard, docked as account page 3005: identity check, terms, user ID and
// password, merchant data, the sign-up, and the last page that hands the new ID and password to the
// main window, which logs in with them. Its rules live in uJoinMember.Model.
#include "controls/vkForm.h"
#include "shell/account/AccountInputs.h"
#include "shell/account/TermsAgreement.h"
#include "shell/account/uJoinMember.Model.h"
#include "shell/core/ScreenIds.h"

#include <array>
#include <memory>

class QLabel;
class QLineEdit;

namespace kwo {

class TvkImage;
class TvkImgButton;
class TvkPageControl;

class TFJoinMember : public TvkForm {
public:
    // `postToMain` posts a window message to the main window (WM_RELOGIN, WM_SHOW_HOME).
    TFJoinMember(TPostToMain postToMain, QWidget* parent = nullptr);

    // The wizard's state, read by tests.
    const TJoinState& State() const { return Join; }
    TJoinPage Page() const;

    // Opens a terms page in full (its file and title); the shared viewer over the backdrop by default.
    std::function<void(const std::string& path, const std::string& title)> OpenTermsPage;
    TServiceCaller Call = CallSessionService;

    TvkPageControl* vkPageControl1 = nullptr;
    std::array<TvkImage*, 5> imgStep{};
    // Page 0
    TvkImgButton* btnNext = nullptr;
    // Page 1
    std::unique_ptr<TTermsAgreement> Terms;
    // Page 2
    QLineEdit* edtID = nullptr;
    TvkImgButton* btnIDCheck = nullptr;
    QLineEdit* edtPassword = nullptr;
    QLineEdit* edtRePassword = nullptr;
    TPhoneInput Phone;
    QLineEdit* edtComp1 = nullptr;
    QLineEdit* edtComp2 = nullptr;
    QLineEdit* edtComp3 = nullptr;
    TvkImgButton* btnComList = nullptr;
    QLabel* lblCompIdx = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    TPasswordMeterPanel* palPwGuide = nullptr;
    TvkImgButton* btnNext3 = nullptr;
    // Page 3
    QLabel* lblUserName = nullptr;
    QLineEdit* edtShopNm = nullptr;
    QLineEdit* edtShopZip = nullptr;
    TvkImgButton* btnAddress = nullptr;
    QLineEdit* edtShopAddr1 = nullptr;
    QLineEdit* edtShopAddr2 = nullptr;
    std::array<QLineEdit*, 3> edtShopPhoneNum{};
    QLineEdit* edtEmail = nullptr;
    QLineEdit* edtReCommend = nullptr;
    QWidget* panAgreeInfo = nullptr;
    TvkImgButton* btnGbn1 = nullptr;
    TvkImgButton* btnGbn2 = nullptr;
    TvkImgButton* btnConfirm = nullptr;
    // Page 4
    TvkImgButton* btnGoMain = nullptr;

    void btnNextClick();
    void btnTermsClick(int tag);
    void btnAgreeClick();
    void btnIDCheckClick();
    void btnComListClick();
    void btnNext3Click();
    void btnAddressClick();
    void btnConfirmClick();
    void btnGoMainClick();
    void OfferSalesServiceJoin();
    // The meter for the password as typed (the edit's key-up).
    void UpdateMeter();

protected:
    void DoShow() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void GoTo(TJoinPage page);
    TJoinAccountInput Account() const;
    TShopInput Shop() const;
    std::string TermsPath(int tag) const;

    TPostToMain PostToMain;
    TJoinState Join;
    TPasswordMeter Meter;
    bool Shown = false;
};

} // namespace kwo
