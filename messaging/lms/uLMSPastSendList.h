#pragma once
// "과거 전송 내역": the messages sent successfully in a period of at most two weeks, five a page,
// from which one is taken back into the editor.
#include "controls/vkGraphics.h"
#include "controls/vkScreen.h"
#include "messaging/lms/LMSScreenIds.h"

#include <memory>
#include <string>

namespace kwo {

class TDateRangePickers;
class TLmsGrid;
class TPagePanel;
class TPagedList;

class TfLMSPastSendList : public TvkScreen {
public:
    TfLMSPastSendList(TComponent* AOwner, QWidget* AParent, const TLMSPastSendListArgs& args = {});
    ~TfLMSPastSendList() override;

    std::string UserID;
    std::string PickedMessage;

    std::unique_ptr<TDateRangePickers> Period; // btnStYear1.. and btnEnYear1..
    TvkImgButton* btnSearch = nullptr;
    TvkImgButton* btnSelectAll = nullptr;
    TvkImgButton* btnClose2 = nullptr;
    TLmsGrid* sgSendList = nullptr;
    TPagePanel* SendPager = nullptr;

    // Loads page `page` (0-based) of the period shown.
    void SearchSendHistory(int page);
    void btnSearchClick();
    void btnSelectAllClick();
    void sgSendListMouseDown(int row, int column);
    TLMSPickedMessage Result() const { return {PickedMessage}; }

    // Grid columns.
    enum : int { colCheck, colNo, colSentAt, colType, colMessage, colSelect, colFlag };

protected:
    void DoShow() override;

private:
    void SetChecked(int row, bool checked);
    std::unique_ptr<TPagedList> FList;
    bool FSample = false;
    // The skin's mark and pick pictures the grid draws.
    TPicture FCheck, FChecked, FSelect;
};

} // namespace kwo
