/*
 * Holds the page bar's state in three numbers and derives the layout and navigation targets from
 * them on demand; the setters guard the ranges that Block, Layout and NavTarget rely on.
 */
#include "controls/PagePanel.Model.h"

#include <algorithm>

namespace kwo {

bool TPageModel::SetCurrentPage(int Page) {
    if (Page == FCurrentPage || Page < 1 || Page > FTotalPage)
        return false;
    FCurrentPage = Page;
    return true;
}

bool TPageModel::SetPageCount(int Count) {
    if (Count == FPageCount || Count < 5 || Count > 10)
        return false;
    FPageCount = Count;
    return true;
}

bool TPageModel::SetTotalPage(int Total) {
    if (Total == FTotalPage || Total < 0)
        return false;
    FTotalPage = Total;
    // Current 12 with a new total of 7 gives 7; a total of 0 gives 1.
    FCurrentPage = std::clamp(FCurrentPage, 1, std::max(1, FTotalPage));
    return true;
}

int TPageModel::NavTarget(int Tag) const {
    if (FTotalPage < 1)
        return 0;
    const int b = Block();
    switch (Tag) {
    case navFirst:
        return FCurrentPage != 1 ? 1 : 0;
    case navPrev:
        // Previous and next jump to the first page of the neighbouring block: with 5 per block and
        // page 12 (block 2), previous gives 6, and next gives 16 once the total reaches 16.
        return b >= 1 ? (b - 1) * FPageCount + 1 : 0;
    case navNext:
        return (b + 1) * FPageCount + 1 <= FTotalPage ? (b + 1) * FPageCount + 1 : 0;
    case navLast:
        return FCurrentPage != FTotalPage ? FTotalPage : 0;
    default:
        return 0;
    }
}

TPageBarLayout TPageModel::Layout() const {
    TPageBarLayout l;
    const int b = Block();
    const int r = FTotalPage - b * FPageCount;
    l.FirstNumber = b * FPageCount + 1;
    l.Shown = std::clamp(r, 0, FPageCount);
    // Total 12, 5 per block, page 12: first number 11, 2 buttons shown, the second down, Next at
    // 95 + 94 = 189.
    l.DownIndex = FCurrentPage <= FTotalPage ? (FCurrentPage - 1) % FPageCount : -1;
    l.NextLeft = 95 + kButtonWidth * l.Shown;
    l.LastLeft = 142 + kButtonWidth * l.Shown;
    l.Width = 190 + kButtonWidth * l.Shown;
    l.FirstEnabled = NavEnabled(navFirst);
    l.PrevEnabled = NavEnabled(navPrev);
    l.NextEnabled = NavEnabled(navNext);
    l.LastEnabled = NavEnabled(navLast);
    return l;
}

} // namespace kwo
