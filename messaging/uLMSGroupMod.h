#pragma once
// "그룹 관리": adds a customer group, or renames one (EditMode 1).
#include "controls/vkForm.h"

#include <string>

class QLabel;
class QLineEdit;

namespace kwo {

class TvkImgButton;

class TfLMSGroupMod : public TvkForm {
public:
    explicit TfLMSGroupMod(QWidget* AParent = nullptr);

    std::string UserID, GroupNo, GroupName, CustomerCount;
    int EditMode = 0;

    QLabel* lblGroupCnt = nullptr;
    QLineEdit* edtGroupNm = nullptr;
    TvkImgButton* btnMod = nullptr;
    TvkImgButton* btnClose = nullptr;

    void btnModClick();

protected:
    void DoShow() override;
};

} // namespace kwo
