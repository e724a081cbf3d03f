#pragma once
// The notice board: the company's notices, searched by a period, a field and a keyword, and the
// user's own one-to-one advice posts with the button that writes a new one. A row opens its
// detail.
#include "shell/board/uNoticeList.Model.h"
#include "shell/core/ScreenIds.h"

#include "controls/PagePanel.h"
#include "controls/PagedList.h"
#include "controls/vkDatePickers.h"
#include "controls/vkGraphics.h"
#include "controls/vkImgButton.h"
#include "controls/vkPopupGrid.h"
#include "controls/vkScreen.h"

#include <memory>
#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QTableWidget;

namespace kwo {

class TvkPageControl;
class TvkTabSheet;

class TfNoticeList : public TvkScreen {
public:
    explicit TfNoticeList(TComponent* AOwner = nullptr, QWidget* AParent = nullptr);
    TfNoticeList(TComponent* AOwner, QWidget* AParent, const TNoticeListArgs& args);
    ~TfNoticeList() override;

    // The user whose advice posts are listed (the merchant data's USER_ID; empty without it).
    std::string UserId;
    // The notice search as last asked for.
    TNoticeSearch Search;

    TvkImgButton* btnNotice = nullptr;
    TvkImgButton* btnAdvice = nullptr;
    TvkPageControl* pgcCoustom = nullptr;
    TvkPopupGrid* btnStYear = nullptr;
    TvkPopupGrid* btnStMonth = nullptr;
    TvkPopupGrid* btnStDay = nullptr;
    TvkPopupGrid* btnEnYear = nullptr;
    TvkPopupGrid* btnEnMonth = nullptr;
    TvkPopupGrid* btnEnDay = nullptr;
    TvkPopupGrid* btnGbn = nullptr;
    QLineEdit* edtSearchInput = nullptr;
    TvkImgButton* btnSearch = nullptr;
    QTableWidget* sgMemData = nullptr;
    QLabel* pnlNoData = nullptr;
    QTableWidget* sgAdviceData = nullptr;
    QLabel* palAdviceNoData = nullptr;
    TvkImgButton* btnRegAvice = nullptr;
    TPagePanel* NoticePager = nullptr;
    TPagePanel* AdvicePager = nullptr;
    // The attachment mark the grids draw.
    const TPicture& FileIcon() const { return FFileIcon; }

    // Page `page` (0-based) of each list.
    void SearchNotices(int page);
    void SearchAdvice(int page);

    void btnSearchClick();
    void btnNoticeClick();
    void btnAdviceClick();
    void btnRegAviceClick();
    // A click on a row of either grid.
    void sgMemDataSelectCell(int row);
    void sgAdviceDataSelectCell(int row);

protected:
    void DoShow() override;

private:
    void ReloadAdvice();

    std::unique_ptr<TDateRangePickers> FPeriod;
    std::unique_ptr<TPagedList> FNotices, FAdvice;
    std::vector<TNoticeRow> FNoticeRows;
    std::vector<TAdviceRow> FAdviceRows;
    TvkTabSheet* FNoticePage = nullptr;
    TvkTabSheet* FAdvicePage = nullptr;
    TPicture FFileIcon;
};

} // namespace kwo
