#pragma once
// "일회성 전송": numbers typed in by hand, which are not stored on the server.
#include "controls/vkGraphics.h"
#include "controls/vkScreen.h"
#include "messaging/lms/LMSScreenIds.h"

#include <string>
#include <vector>

class QLabel;
class QLineEdit;

namespace kwo {

class TLmsGrid;

class TfLMSOneSend : public TvkScreen {
public:
    TfLMSOneSend(TComponent* AOwner, QWidget* AParent, const TLMSOneSendArgs& args = {});

    int EditMode = 0;
    std::vector<std::string> PreviousNumbers;

    QLabel* lblTotalCnt = nullptr;
    TLmsGrid* sgReceverList = nullptr;
    QLineEdit* edtPhoneNum = nullptr;
    TvkImgButton* btnAdd = nullptr;
    TvkImgButton* btnConfirm = nullptr;

    // The hand-over after modal result 1: the numbers in order, digits only.
    void GetNumbers(std::vector<std::string>& numbers) const;
    TLMSRecipients Result() const;

    void btnAddClick();
    void DeleteRow(TLmsGrid* grid, int row);
    void sgReceverListMouseDown(int row, int column);

protected:
    void DoShow() override;

private:
    void AppendNumber(const std::string& number);
    void Renumber();
    TPicture FDeletePicture;
};

} // namespace kwo
