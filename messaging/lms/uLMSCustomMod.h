#pragma once
// "고객 관리": registers one customer in a group, or changes a customer's number and memo
// (EditMode 1; the group then cannot change).
#include "controls/vkScreen.h"
#include "messaging/lms/LMSScreenIds.h"

#include <string>
#include <vector>

class QLineEdit;

namespace kwo {

class TvkPopupGrid;

class TfLMSCustomMod : public TvkScreen {
public:
    TfLMSCustomMod(TComponent* AOwner, QWidget* AParent, const TLMSCustomModArgs& args = {});

    std::string UserID, GroupNo, GroupName, Memo, PhoneNo, SeqNo;
    int EditMode = 0;
    // Parallel to popGroupList's items.
    std::vector<std::string> GroupNumbers;

    TvkPopupGrid* popGroupList = nullptr;
    QLineEdit* edtPhoneNum = nullptr;
    QLineEdit* edtMemo = nullptr;
    TvkImgButton* btnMod = nullptr;

    void LoadGroups();
    void btnModClick();
    void RegisterCustomer();
    void ModifyCustomer();

protected:
    void DoShow() override;
};

} // namespace kwo
