#pragma once
// The card sales of one day, five a page, from which the merchant picks the sale whose few seconds
// of recorded video the CCTV view page plays. A click on a row's "view" cell sets the results and
// closes the dialog with 1.
#include "services/cctv/uCCTVSaleList.Model.h"

#include "controls/PagePanel.h"
#include "controls/PagedList.h"
#include "controls/vkDatePickers.h"
#include "controls/vkFormBuilders.h"
#include "controls/vkImgButton.h"
#include "controls/vkPopupGrid.h"
#include "controls/vkScreen.h"
#include "shell/core/ScreenRegistry.h"

#include <memory>
#include <optional>
#include <string>

class QLabel;
class QTableWidget;

namespace kwo {

struct TCCTVSaleListArgs {
    std::string CompNo, CompIdx; // COMPNO and COMPIDX of the merchant data
};
inline constexpr TScreenId<TCCTVSaleListArgs, TCctvSaleChoice> kCCTVSaleListScreen{"TfCCTVSaleList"};

class TfCCTVSaleList : public TvkScreen {
public:
    explicit TfCCTVSaleList(TComponent* AOwner = nullptr, QWidget* AParent = nullptr);
    TfCCTVSaleList(TComponent* AOwner, QWidget* AParent, const TCCTVSaleListArgs& args);
    ~TfCCTVSaleList() override;

    // Set by the opener.
    std::string CompNo, CompIdx;
    // Set by a click on a "view" cell; SaleTime empty when no sale was chosen.
    std::optional<TLocalTime> SaleTime;
    std::string BillNo, PosNo;
    double SaleAmount = 0;
    TCctvSaleChoice Result() const;

    TvkPopupGrid* popPosNum = nullptr;
    TvkPopupGrid* popSaleGbn = nullptr;
    TvkPopupGrid* btnStYear1 = nullptr;
    TvkPopupGrid* btnStMonth1 = nullptr;
    TvkPopupGrid* btnStDay1 = nullptr;
    TvkImgButton* btnSearch = nullptr;
    QTableWidget* sgSearchItem1 = nullptr;
    QLabel* palNoData = nullptr;
    TPagePanel* PagePanel = nullptr;

    void LoadSales(int page);
    void LoadPosList();
    void btnSearchClick() { LoadSales(0); }
    // A press on a cell: a "view" cell chooses its sale.
    void sgSearchItem1MouseDown(int row, int column);

protected:
    void DoShow() override;

private:
    void ClearResults();
    std::unique_ptr<TDatePicker> FDate;
    std::unique_ptr<TPagedList> FSales;
    TPicture FViewPicture;
};

} // namespace kwo
