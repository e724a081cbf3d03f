#pragma once
// "고객 관리" import: reads customers from a workbook and registers them all in one group with
// one request.
#include "controls/vkForm.h"
#include "messaging/uLMSExcelAdd.Model.h"

#include <functional>
#include <string>
#include <vector>

class QLabel;
class QLineEdit;

namespace kwo {

class TvkImgButton;
class TvkPopupGrid;

class TfLMSExcelAdd : public TvkForm {
public:
    explicit TfLMSExcelAdd(QWidget* AParent = nullptr);
    ~TfLMSExcelAdd() override;

    std::string UserID;
    // Parallel to popGroupList's items.
    std::vector<std::string> GroupNumbers;
    // The customers of the last workbook read whole; a workbook that could not be read whole
    // leaves the earlier reading as it was.
    std::vector<TExcelCustomer> Customers;

    QLabel* lblNote = nullptr;
    TvkPopupGrid* popGroupList = nullptr;
    QLineEdit* edtFileNm = nullptr;
    TvkImgButton* btnExcelSearch = nullptr;
    QLabel* lblCustomer = nullptr;
    TvkImgButton* btnExcelAdd = nullptr;
    TvkImgButton* btnClose = nullptr;

    // The workbook the user picks, or empty when cancelled; tests answer in place of the dialog.
    std::function<std::string()> ChooseOpenFile;

    void LoadGroups();
    void btnExcelSearchClick();
    // Reads the workbook at `path` as a confirmed file dialog hands it over.
    void ReadWorkbook(const std::string& path);
    void btnExcelAddClick();

protected:
    void DoShow() override;
};

} // namespace kwo
