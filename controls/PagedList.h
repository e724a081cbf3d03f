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
#include "library/Lib.PagedReply.h"

#include <functional>
#include <vector>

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

} // namespace kwo
