#pragma once
// A paged list's page bar and "no data" panel, wired once: the screen says how to load a page and
// how to fill its rows; the bar's moves load their page, a reply with rows hides the panel and shows
// the bar with its total, an empty one clears the list, hides the bar and shows the panel, and a
// failed or unusable reply leaves everything as it was.
//
//     List = std::make_unique<TPagedList>(NoticePager, pnlNoData);
//     List->Load = [this](int page) { return ReadPagedReply(CallService(kNoticeService, Body(page))); };
//     List->Fill = [this](const std::vector<TJSONObject>& rows) { FillListGrid(sgList, ToCells(rows)); };
//     List->Clear = [this] { sgList->setRowCount(0); };
//     List->ShowPage(0);                      // pages count from 0, as the services take them
//
// Most lists show each row's cells in a list grid: ShowRowsInGrid wires Fill and Clear for that.
#include "library/Lib.PagedReply.h"

#include <functional>
#include <string>
#include <vector>

class QTableWidget;
class QWidget;

namespace kwo {

class TPagePanel;

class TPagedList {
public:
    // `noData` may be null (a list without its own panel).
    TPagedList(TPagePanel* pageBar, QWidget* noData);

    std::function<TPagedReply(int page)> Load;
    std::function<void(const std::vector<TJSONObject>& rows)> Fill;
    std::function<void()> Clear;

    // Loads page `page` (0-based) and shows what came.
    void ShowPage(int page);
    // Shows a reply read for page `page`.
    void Apply(const TPagedReply& reply, int page);
    // The page shown last (0-based).
    int Page() const { return FPage; }

private:
    TPagePanel* FBar;
    QWidget* FNoData;
    int FPage = 0;
};

// Fill reads every row into its cells first (a row that raises leaves the grid as it was) and then
// shows them in `grid`; Clear empties the grid.
void ShowRowsInGrid(TPagedList& list, QTableWidget* grid,
                    std::function<std::vector<std::string>(const TJSONObject& row)> cellsOf);

} // namespace kwo
