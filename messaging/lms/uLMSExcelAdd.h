#pragma once
// "고객 관리" import: reads customers from a workbook and registers them all in one group with
// one request.
#include "controls/vkScreen.h"
#include "messaging/lms/LMSScreenIds.h"
#include "messaging/lms/uLMSExcelAdd.Model.h"
#include "messaging/workbook/Workbook.h"

#include <string>
#include <vector>

class QLabel;
class QLineEdit;

namespace kwo {

class TvkPopupGrid;

class TfLMSExcelAdd : public TvkScreen {
public:
    TfLMSExcelAdd(TComponent* AOwner, QWidget* AParent, const TLMSExcelAddArgs& args = {});

    std::string UserID;
    // Parallel to popGroupList's items.
    std::vector<std::string> GroupNumbers;
    // The customers of the last workbook read whole; a workbook that could not be read whole
    // leaves the earlier reading as it was.
    TExcelCustomers Customers;

    // What a workbook may hold and how long its reading may take.
    TWorkbookLimits ReadingLimits;

    QLabel* lblNote = nullptr;
    TvkPopupGrid* popGroupList = nullptr;
    QLineEdit* edtFileNm = nullptr;
    TvkImgButton* btnExcelSearch = nullptr;
    QLabel* lblCustomer = nullptr;
    TvkImgButton* btnExcelAdd = nullptr;

    void LoadGroups();
    void btnExcelSearchClick();
    // Reads the workbook the file dialog confirmed.
    void ReadWorkbook(const std::string& path);
    void btnExcelAddClick();

protected:
    void DoShow() override;

private:
    // A reader loading while the user picks a workbook, and waiting for it.
    TWorkbookReaderStandby Standby;
};

} // namespace kwo
