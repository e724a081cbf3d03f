#pragma once
// "그룹 관리": adds a customer group, or renames one (EditMode 1).
#include "controls/vkScreen.h"
#include "messaging/lms/LMSScreenIds.h"

#include <string>

class QLabel;
class QLineEdit;

namespace kwo {

class TfLMSGroupMod : public TvkScreen {
public:
    TfLMSGroupMod(TComponent* AOwner, QWidget* AParent, const TLMSGroupModArgs& args = {});

    std::string UserID, GroupNo, GroupName, CustomerCount;
    int EditMode = 0;

    QLabel* lblGroupCnt = nullptr;
    QLineEdit* edtGroupNm = nullptr;
    TvkImgButton* btnMod = nullptr;

    void btnModClick();

protected:
    void DoShow() override;
};

} // namespace kwo
