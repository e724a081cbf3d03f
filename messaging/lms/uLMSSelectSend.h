#pragma once
// "선택 전송": single customers picked group by group into a send list.
#include "controls/vkGraphics.h"
#include "controls/vkScreen.h"
#include "messaging/lms/LMSScreenIds.h"

#include <string>
#include <vector>

class QLabel;

namespace kwo {

class TLmsGrid;

class TfLMSSelectSend : public TvkScreen {
public:
    TfLMSSelectSend(TComponent* AOwner, QWidget* AParent, const TLMSSelectSendArgs& args = {});

    std::string UserID;
    int EditMode = 0;
    // The opener's recipients, shown in the send list in mode 1.
    std::vector<std::string> PreviousNumbers;

    QLabel* lblGroupTotal = nullptr;
    QLabel* lblCustomTotal = nullptr;
    QLabel* lblCustomCnt = nullptr;
    QLabel* lblTotalCnt = nullptr;
    TLmsGrid* sgCustomList1 = nullptr;
    QWidget* pnlGroupNoData = nullptr;
    TLmsGrid* sgCustomList2 = nullptr;
    QWidget* pnlCustomNoData = nullptr;
    TLmsGrid* sgSendList = nullptr;
    TvkImgButton* btnTotalAdd = nullptr;
    TvkImgButton* btnSelectAdd = nullptr;
    TvkImgButton* btnCustomAdd = nullptr;
    TvkImgButton* btnConfirm = nullptr;
    TvkImgButton* btnClose2 = nullptr;

    // The hand-over after modal result 1: the send list's numbers in order (with dashes).
    void GetNumbers(std::vector<std::string>& numbers) const;
    TLMSRecipients Result() const;

    void LoadGroups();
    void LoadGroupCustomers(const std::string& groupNo);
    void DeleteRow(TLmsGrid* grid, int row);
    void sgCustomList1SelectCell(int row, int column);
    void sgCustomList2SelectCell(int row, int column);
    void sgSendListMouseDown(int row, int column);
    void btnSelectAddClick();
    void btnTotalAddClick();
    void btnCustomAddClick();

protected:
    void DoShow() override;

private:
    void AppendToSendList(const std::vector<std::string>& numbers);
    void ShowTotalCount();
    TPicture FDeletePicture;
};

} // namespace kwo
