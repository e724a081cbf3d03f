#pragma once
// "그룹 전송": the group picker of the compose tab. The recipients are every customer of every
// chosen group.
#include "controls/vkGraphics.h"
#include "controls/vkScreen.h"
#include "messaging/lms/LMSScreenIds.h"
#include "messaging/lms/uLMSCustomers.Model.h"

#include <string>
#include <vector>

class QLabel;

namespace kwo {

class TLmsGrid;

class TfLMSGroupList : public TvkScreen {
public:
    TfLMSGroupList(TComponent* AOwner, QWidget* AParent, const TLMSGroupListArgs& args = {});
    ~TfLMSGroupList() override;

    std::string UserID;
    // 1: start from the previous choice.
    int EditMode = 0;
    // The opener's previous choice: the GROUP_NO of each chosen group.
    std::vector<std::string> PreviousRows;
    // One entry per customer number of the chosen groups, in the order they were added.
    TGroupSelection Selection;

    QLabel* lblGroupTotal = nullptr;
    QLabel* lblCustomTotal = nullptr;
    QLabel* lblSelectCnt = nullptr;
    TLmsGrid* sgCustomList1 = nullptr;
    QWidget* palNoData = nullptr;
    TvkImgButton* btnAllSelect = nullptr;
    TvkImgButton* btnGroupAdd = nullptr;
    TvkImgButton* btnConfirm = nullptr;
    TvkImgButton* btnPastList = nullptr;

    // The hand-over after modal result 1: the numbers in selection order, then the GROUP_NO of
    // every chosen row; nothing at all when no number was chosen.
    void GetSelection(std::vector<std::string>& numbers, std::vector<std::string>& groupNos) const;
    TLMSRecipients Result() const;

    void LoadGroups();
    void AddGroupNumbers(const std::string& groupNo);
    void RemoveGroupNumbers(const std::string& groupNo);
    void sgCustomList1SelectCell(int row, int column);
    void btnAllSelectClick();
    void btnGroupAddClick();

protected:
    void DoShow() override;

private:
    void ShowSelectCount();
    std::vector<TPickedGroupRow> PickedRows() const;
    TPicture FDeletePicture;
};

} // namespace kwo
