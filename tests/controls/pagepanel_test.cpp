// The page bar: its arithmetic as a table of cases on the plain model, then the bar's buttons,
// clicks and reports.
#include "tests/support/gui/FormTestApp.h"

#include "controls/PagePanel.h"

#include <gtest/gtest.h>

using namespace kwo;
using namespace kwo::test;

namespace {

// One row of the table. The inputs are the number of page buttons per block, the total page count
// and the current page. The expected values are the first number shown in the block, the number of
// buttons shown, the position of the pressed button in the block (-1 when there is none), the
// bar's width, and whether each of the four navigation buttons is enabled.
struct Case {
    const char* name;
    int pageCount, total, current;
    int firstNumber, shown, down, width;
    bool first, prev, next, last;
};

// The current page is set last, so it is checked against the case's total.
TPageModel Model(int pageCount, int total, int current) {
    TPageModel m;
    m.SetPageCount(pageCount);
    m.SetTotalPage(total);
    m.SetCurrentPage(current);
    return m;
}

} // namespace

TEST(PageModel, LayoutAndNavigationTable) {
    // The widths fit 190 + 47 * shown: 10 buttons give 660, 3 give 331, 1 gives 237 and none gives
    // 190. A block starts at the multiple of pageCount just past a boundary: page 15 in blocks of
    // 10 starts at 11 with the pressed button at position 4, and page 7 in blocks of five starts
    // at 6 with position 1.
    const Case cases[] = {
        {"first block of 23", 10, 23, 1, 1, 10, 0, 660, false, false, true, true},
        {"page 10", 10, 23, 10, 1, 10, 9, 660, true, false, true, true},
        {"second block", 10, 23, 11, 11, 10, 0, 660, true, true, true, true},
        {"last block is short", 10, 23, 21, 21, 3, 0, 331, true, true, false, true},
        {"last page", 10, 23, 23, 21, 3, 2, 331, true, true, false, false},
        // The next rule and its click agree: page 15 of 23 has a next block.
        {"next follows its click", 10, 23, 15, 11, 10, 4, 660, true, true, true, true},
        {"one page", 10, 1, 1, 1, 1, 0, 237, false, false, false, false},
        {"empty list", 10, 0, 1, 1, 0, -1, 190, false, false, false, false},
        {"blocks of five", 5, 12, 7, 6, 5, 1, 425, true, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TPageModel m = Model(c.pageCount, c.total, c.current);
        const TPageBarLayout l = m.Layout();
        EXPECT_EQ(l.FirstNumber, c.firstNumber);
        EXPECT_EQ(l.Shown, c.shown);
        EXPECT_EQ(l.DownIndex, c.down);
        EXPECT_EQ(l.Width, c.width);
        // Next and Last sit after the shown buttons, one button width apart. With 10 shown, Next
        // is at 565 and Last at 612.
        EXPECT_EQ(l.NextLeft, 95 + 47 * c.shown);
        EXPECT_EQ(l.LastLeft, 142 + 47 * c.shown);
        EXPECT_EQ(l.FirstEnabled, c.first);
        EXPECT_EQ(l.PrevEnabled, c.prev);
        EXPECT_EQ(l.NextEnabled, c.next);
        EXPECT_EQ(l.LastEnabled, c.last);
        // For each of these tags a button is enabled exactly when it would send the user to a real
        // page, one above 0.
        for (int tag : {0, 1, 8, 9})
            EXPECT_EQ(m.NavEnabled(tag), m.NavTarget(tag) > 0);
    }
}

TEST(PageModel, TargetsAndBounds) {
    TPageModel m = Model(10, 23, 10);
    // Next and Prev jump by whole blocks: from 10 to 11, from 20 back to 1 (20 ends the block 11
    // to 20), and from 11 to 21. Last goes to the total, 23.
    EXPECT_EQ(m.NavTarget(TPageModel::navNext), 11);
    m = Model(10, 23, 20);
    EXPECT_EQ(m.NavTarget(TPageModel::navPrev), 1);
    m = Model(10, 23, 11);
    EXPECT_EQ(m.NavTarget(TPageModel::navNext), 21);
    m = Model(10, 23, 1);
    EXPECT_EQ(m.NavTarget(TPageModel::navLast), 23);

    // An empty list never sends anyone to page 0.
    m = Model(10, 0, 1);
    for (int tag : {0, 1, 8, 9})
        EXPECT_EQ(m.NavTarget(tag), 0);
    // Setters report rejected input by returning false and leave the value alone.
    EXPECT_FALSE(m.SetCurrentPage(0));
    EXPECT_FALSE(m.SetCurrentPage(-3));

    // A total below the current page pulls the page back inside the list.
    m = Model(10, 23, 22);
    // Current page 22 is clamped to the new total, 4, which is the fourth button of the block 1 to
    // 4, hence position 3. A total of 0 puts it back to 1.
    m.SetTotalPage(4);
    EXPECT_EQ(m.CurrentPage(), 4);
    EXPECT_EQ(m.Layout().DownIndex, 3);
    m.SetTotalPage(0);
    EXPECT_EQ(m.CurrentPage(), 1);

    // Both a larger and a smaller button count are rejected and 10 stays; a negative total is
    // rejected too.
    EXPECT_FALSE(m.SetPageCount(12));
    EXPECT_FALSE(m.SetPageCount(4));
    EXPECT_EQ(m.PageCount(), 10);
    EXPECT_FALSE(m.SetTotalPage(-1));
}

namespace {
// A bar on a 1000-pixel-wide form, with every page move it reports recorded in order.
struct Bar : WithFormApp, ::testing::Test {
    void SetUp() override {
        form.resize(1000, 300);
        bar = new TPagePanel(&form);
        bar->PageMoveClick = [this](TObject*, int page) { moves.push_back(page); };
        form.show();
    }
    // Reads the number from the caption of the pressed-down page button, or returns 0 when no
    // button is down.
    int Down() const {
        for (int i = 0; i < 10; ++i)
            if (bar->PageButton(i)->Downed())
                return std::stoi(bar->PageButton(i)->Captions()->GetCaption());
        return 0;
    }
    TvkForm form;
    TPagePanel* bar = nullptr;
    std::vector<int> moves;
};
} // namespace

TEST_F(Bar, NewBarAndSetters) {
    EXPECT_EQ(bar->width(), 237);
    EXPECT_EQ(bar->height(), 37);
    // A new bar is one button wide, 237, and is centred as 500 - 237/2 with integer halving, which
    // is 382.
    EXPECT_EQ(bar->x(), 500 - 118) << "centred in its owner";
    bar->SetPageCount(10);
    EXPECT_EQ(bar->width(), 237);
    EXPECT_FALSE(bar->FirstButton()->isEnabled());
    EXPECT_FALSE(bar->PrevButton()->isEnabled());
    EXPECT_FALSE(bar->NextButton()->isEnabled());
    EXPECT_FALSE(bar->LastButton()->isEnabled());
    bar->SetTotalPage(23);
    EXPECT_EQ(bar->width(), 660);
    EXPECT_EQ(Down(), 1);
    bar->SetCurrentPage(1);
    // 24 lies beyond the total of 23, so it is ignored and page 1 stays current.
    bar->SetCurrentPage(24);
    EXPECT_EQ(bar->CurrentPage(), 1);
    EXPECT_TRUE(moves.empty()) << "setters never report";
}

TEST_F(Bar, NavigationAndPageClicks) {
    bar->SetPageCount(10);
    bar->SetTotalPage(23);
    // Button 6 of the first block is page 7. It is reported and pressed down, while the block
    // keeps starting at 1.
    ClickOn(bar->PageButton(6));
    EXPECT_EQ(moves, std::vector<int>{7});
    EXPECT_EQ(Down(), 7);
    EXPECT_EQ(bar->PageButton(0)->Captions()->GetCaption(), "1") << "no renumbering";
    EXPECT_TRUE(bar->FirstButton()->isEnabled()) << "first works again after a page click";

    ClickOn(bar->NextButton());
    EXPECT_EQ(moves.back(), 11);
    EXPECT_EQ(bar->PageButton(0)->Captions()->GetCaption(), "11");
    ClickOn(bar->NextButton());
    EXPECT_EQ(moves.back(), 21);
    // The last block of 23 holds only pages 21 to 23, so 3 buttons show, the width is 331 and the
    // fourth button is hidden.
    EXPECT_EQ(bar->width(), 331);
    EXPECT_FALSE(bar->PageButton(3)->isVisible());
    ClickOn(bar->PrevButton());
    EXPECT_EQ(moves.back(), 11);
    ClickOn(bar->FirstButton());
    EXPECT_EQ(moves.back(), 1);
    ClickOn(bar->LastButton());
    EXPECT_EQ(moves.back(), 23);
    EXPECT_EQ(Down(), 23);
    EXPECT_FALSE(bar->LastButton()->isEnabled());
}

TEST_F(Bar, EmptyListAndShrinkingTotal) {
    bar->SetPageCount(10);
    // An empty list shows no page buttons and leaves the bar at its base width, 190.
    bar->SetTotalPage(0);
    EXPECT_EQ(bar->width(), 190);
    for (int i = 0; i < 10; ++i)
        EXPECT_FALSE(bar->PageButton(i)->isVisible());
    EXPECT_FALSE(bar->LastButton()->isEnabled()) << "no way to page 0";
    // A click on the disabled Last button must report nothing.
    ClickOn(bar->LastButton());
    EXPECT_TRUE(moves.empty());

    bar->SetTotalPage(30);
    bar->SetCurrentPage(27);
    // Current page 27 is clamped to 12, which lies in the block 11 to 20. Only 11 and 12 show,
    // giving 190 + 47 * 2 = 284.
    bar->SetTotalPage(12);
    EXPECT_EQ(bar->CurrentPage(), 12);
    EXPECT_EQ(bar->PageButton(0)->Captions()->GetCaption(), "11");
    EXPECT_EQ(Down(), 12);
    EXPECT_EQ(bar->width(), 190 + 47 * 2);
}
