#pragma once
// The deposit-reconciliation bank accounts of the affiliated sales-management service: the
// member's merchants and the service's banks from the account host, the registered accounts, and
// an input area to add, change or delete one.
#include "shell/account/UBankCNum.Model.h"
#include "shell/core/ScreenRegistry.h"

#include "controls/vkImgButton.h"
#include "controls/vkPopupGrid.h"
#include "controls/vkScreen.h"

#include <vector>

class QLabel;
class QLineEdit;
class QTableWidget;

namespace kwo {

inline constexpr TScreenId<> kBankCNumScreen{"TFBankCNum"};

class TFBankCNum : public TvkScreen {
public:
    explicit TFBankCNum(TComponent* AOwner = nullptr, QWidget* AParent = nullptr);

    TvkPopupGrid* Cb_ComIdx = nullptr;
    TvkPopupGrid* Cb_Bank = nullptr;
    QLineEdit* edtAccount = nullptr;
    QLineEdit* edtAPass = nullptr;
    TvkImgButton* btnComChk = nullptr;
    TvkImgButton* btnPubChk = nullptr;
    QLineEdit* edtComno = nullptr;
    QLineEdit* edtSeachGbn = nullptr;
    QLineEdit* edtBid = nullptr;
    QLineEdit* edtBpass = nullptr;
    QLineEdit* edtmgt_info1 = nullptr;
    QLineEdit* edtmgt_info2 = nullptr;
    TvkImgButton* btnConfirm = nullptr;
    TvkImgButton* btnDel = nullptr;
    TvkImgButton* btn_New = nullptr;
    TvkImgButton* btnCancel = nullptr;
    QTableWidget* sgBankAList = nullptr;
    QLabel* palNoData = nullptr;

    // The lists of the last user authentication and the accounts shown, row by row.
    std::vector<TBank> Banks;
    std::vector<TMerchant> Merchants;
    std::vector<TBankAccount> Accounts;

    void RequestUserAuth();
    void RequestAccountList();
    void SetEntryMode(bool on);
    void ApplyBankType(const std::string& type);
    // Shows row `row` in the input area (as a click on it does).
    void SelectRow(int row);
    void btn_NewClick();
    void btnConfirmClick();
    void btnDelClick();
    void btnCancelClick();
    void SaveAccount(TSaveKind kind);
    // The row selected, -1 for none.
    int CurrentRow() const;

protected:
    void DoShow() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowNoRows();
    void FillGrid();
    void HolderClick(TvkImgButton* clicked, TvkImgButton* other);
    TAccountInput InputOfArea() const;
    QWidget* FieldWidget(TAccountField field) const;

    int FRow = -1;
};

} // namespace kwo
