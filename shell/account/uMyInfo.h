#pragma once
// My info: the member and merchant data, its edit page with the mobile-number and password
// changes, the withdrawal, the affiliated service's sign-up and the bank accounts, and the paged
// histories of payments, applications and payment cancellations. Answers 1 only after a
// withdrawal.
#include "shell/account/uMyInfo.Model.h"
#include "shell/core/ScreenIds.h"

#include "controls/vkDatePickers.h"
#include "controls/vkImgButton.h"
#include "controls/vkPopupGrid.h"
#include "controls/vkScreen.h"
#include "library/Lib.JSON.h"

#include <array>
#include <memory>
#include <string>

class QLabel;
class QLineEdit;
class QTableWidget;

namespace kwo {

class TPagePanel;
class TPagedList;
class TvkPageControl;
class TvkTabSheet;

class TFMyInfo : public TvkScreen {
public:
    TFMyInfo(TComponent* AOwner, QWidget* AParent, const TMyInfoArgs& args = {});
    ~TFMyInfo() override;

    std::string MemberData;
    int AskPasswordChange = 0;
    TShellState* Shell = nullptr;
    // The member object parsed from MemberData at show; edits and the phone change write into it.
    TJSONObject Member;

    // The menu.
    TvkImgButton* btnMenu1 = nullptr;
    TvkImgButton* btnMenu2 = nullptr;
    TvkImgButton* btnMenu3 = nullptr;
    TvkImgButton* btnMenu4 = nullptr;
    QLabel* palNoData = nullptr;
    TvkPageControl* pgcMyInfo = nullptr;

    // The view.
    QLabel* lblViewId = nullptr;
    QLabel* lblViewPw = nullptr;
    QLabel* lblViewName = nullptr;
    QLabel* lblViewPhoneNum = nullptr;
    QLabel* lblViewCompNo = nullptr;
    QLabel* lblViewCompIdx = nullptr;
    QLabel* lblViewCompNm = nullptr;
    QLabel* lblViewCompAddr = nullptr;
    QLabel* lblViewCompPhone = nullptr;
    QLabel* lblViewCompEmail = nullptr;
    std::array<TvkImgButton*, 4> btnRecv{}; // btnRecv1 (all) .. btnRecv4 (push)
    QLabel* lblDescSale1 = nullptr;
    QLabel* lblPbizYn1 = nullptr;
    QLabel* lbl_ip1 = nullptr;
    QLabel* lblBosIp = nullptr;
    QLabel* lbl_port1 = nullptr;
    QLabel* lblBosPort = nullptr;
    QLabel* lbl_bos_rmk = nullptr;
    TvkImgButton* btnMyInfoMod = nullptr;
    TvkImgButton* btnConfirm = nullptr;
    TvkImgButton* btnPravoBizJoin = nullptr;
    TvkImgButton* btnMyBankNum = nullptr;

    // The edit page.
    QLabel* lblModId = nullptr;
    QLineEdit* edtPassword = nullptr;
    QLineEdit* edtName = nullptr;
    std::array<QLineEdit*, 3> edtPhone{};
    TvkImgButton* btnPhoneMod = nullptr;
    TvkImgButton* btnPWChange = nullptr;
    QLabel* lblCompNo = nullptr;
    QLabel* lblCompIdx = nullptr;
    QLineEdit* edtShopName = nullptr;
    QLineEdit* edtAddrZip = nullptr;
    TvkImgButton* btnAddress = nullptr;
    QLineEdit* edtAddr1 = nullptr;
    QLineEdit* edtAddr2 = nullptr;
    std::array<QLineEdit*, 3> edtShopPhoneNum{};
    QLineEdit* edtEmail = nullptr;
    std::array<TvkImgButton*, 4> btnRecvMod{}; // btnRecvMod1 (all) .. btnRecvMod4 (push)
    std::array<QLineEdit*, 4> edt_Bos_IP{};
    QLineEdit* edt_Bos_Port = nullptr;
    QLabel* lbl_ip2 = nullptr;
    QLabel* lbl_port2 = nullptr;
    QLabel* lblDescSale2 = nullptr;
    QLabel* lblPbizYn2 = nullptr;
    TvkImgButton* btnDropOut = nullptr;
    TvkImgButton* btnCancel = nullptr;
    TvkImgButton* btnModConfirm = nullptr;

    // One history page: its service picker, period, search button, grid and page bar.
    struct THistoryPage {
        THistory Kind = THistory::Payments;
        TvkPopupGrid* Service = nullptr;
        std::unique_ptr<TDateRangePickers> Period;
        TvkImgButton* Search = nullptr;
        QTableWidget* Grid = nullptr;
        TPagePanel* Pager = nullptr;
        std::unique_ptr<TPagedList> List;
        std::vector<std::vector<std::string>> Rows;
    };
    std::array<THistoryPage, 3> History; // payments, applications, cancellations

    void ShowMemberInfo();
    void ShowBosFields(bool show);
    // Menu 1..4.
    void MenuClick(int menu);
    // Searches history 0..2 (payments, applications, cancellations) from page 0 after checking the
    // period; `page` loads that page of the last search (the page bar).
    void SearchHistory(int index);
    void btnModConfirmClick();
    void btnPhoneModClick();
    void btnAddressClick();
    void ShowPasswordChange();
    void btnDropOutClick();
    void btnPravoBizJoinClick();
    void btnMyBankNumClick();
    void RecvModClick(int index);

protected:
    void DoShow() override;

private:
    void BuildView(TvkTabSheet* page);
    void BuildEdit(TvkTabSheet* page);
    void BuildHistory(TvkTabSheet* page, int index);
    void ShowPbizRows();
    TMemberEdit EditOfPage() const;
    void SetRecvMark(int index, bool on);
};

} // namespace kwo
