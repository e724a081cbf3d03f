/*
 * Connects a page bar and an optional "no data" panel to the screen's load, fill and clear
 * callbacks. Every bar move goes through ShowPage and then Apply, which keeps the bar's total and
 * current page in step with the reply.
 */
#include "controls/PagedList.h"

#include "controls/PagePanel.h"
#include "controls/vkFormBuilders.h"

#include <QTableWidget>
#include <QWidget>

namespace kwo {

TPagedList::TPagedList(TPagePanel* pageBar, QWidget* noData) : FBar(pageBar), FNoData(noData) {
    if (FNoData)
        FNoData->hide();
    // The bar counts pages from 1 and the loader from 0, so page 3 on the bar loads page 2.
    FBar->PageMoveClick = [this](TObject*, int page) { ShowPage(page - 1); };
}

void TPagedList::ShowPage(int page) {
    if (Load)
        Apply(Load(page), page);
}

void TPagedList::Apply(const TPagedReply& reply, int page) {
    switch (reply.State) {
    case TPagedState::Unchanged:
        return;
    case TPagedState::Empty:
        if (Clear)
            Clear();
        FBar->SetTotalPage(0);
        FBar->hide();
        if (FNoData) {
            FNoData->show();
            FNoData->raise();
        }
        FPage = 0;
        return;
    case TPagedState::Rows:
        if (FNoData)
            FNoData->hide();
        if (Fill)
            Fill(reply.Rows);
        FBar->show();
        // The total is set first because the bar refuses a page beyond its old total; page 8 of a
        // list grown from 5 to 9 pages would otherwise be lost.
        FBar->SetTotalPage(reply.TotalPages);
        FBar->SetCurrentPage(page + 1);
        FPage = page;
        return;
    }
}

void ShowRowsInGrid(TPagedList& list, QTableWidget* grid,
                    std::function<std::vector<std::string>(const TJSONObject& row)> cellsOf) {
    list.Fill = [grid, cellsOf = std::move(cellsOf)](const std::vector<TJSONObject>& rows) {
        std::vector<std::vector<std::string>> cells;
        cells.reserve(rows.size());
        for (const TJSONObject& row : rows)
            cells.push_back(cellsOf(row));
        FillListGrid(grid, cells);
    };
    list.Clear = [grid] { grid->setRowCount(0); };
}

} // namespace kwo
