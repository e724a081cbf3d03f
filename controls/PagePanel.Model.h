#pragma once
// The page bar's arithmetic, apart from its buttons: which block of page numbers shows, which
// number is down, where the buttons go and which navigation buttons work. Pages count from 1;
// a total of 0 is an empty list.
namespace kwo {

struct TPageBarLayout {
    int FirstNumber = 1; // the number on the first page button
    int Shown = 1;       // page buttons shown (k)
    int DownIndex = 0;   // the page button that is down, -1 when the current page is not a page
    int NextLeft = 142;
    int LastLeft = 189;
    int Width = 237;
    bool FirstEnabled = true, PrevEnabled = true, NextEnabled = true, LastEnabled = true;
};

class TPageModel {
public:
    enum TNavTag { navFirst = 0, navPrev = 1, navNext = 8, navLast = 9 };
    static constexpr int kButtonWidth = 47;
    static constexpr int kBarHeight = 37;

    int TotalPage() const { return FTotalPage; }
    int CurrentPage() const { return FCurrentPage; }
    int PageCount() const { return FPageCount; }

    // Each answers whether the state changed (and the bar must be redrawn).
    // A page outside 1..TotalPage is refused, so page 0 never becomes current.
    bool SetCurrentPage(int Page);
    // 5 to 10; other values are refused.
    bool SetPageCount(int Count);
    // Any total of 0 or more; a current page beyond the new total moves to its last page (1 for
    // an empty list), so the bar never shows a block past the end.
    bool SetTotalPage(int Total);

    // The current page's block, counted from 0.
    int Block() const { return (FCurrentPage - 1) / FPageCount; }
    TPageBarLayout Layout() const;
    // Enabled exactly when its click would go somewhere.
    bool NavEnabled(int Tag) const { return NavTarget(Tag) > 0; }
    // The page a navigation button goes to, 0 when it does nothing.
    int NavTarget(int Tag) const;

private:
    int FTotalPage = 1;
    int FCurrentPage = 1;
    int FPageCount = 5;
};

} // namespace kwo
