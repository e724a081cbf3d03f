// The table line: its size lists' arithmetic and the pixels it draws, the end-pixel rule
// included.
#include "tests/controls/KitTestApp.h"
#include "tests/controls/SkinFixture.h"

#include "controls/vkTableLine.h"

#include <gtest/gtest.h>

using namespace kwo;
using namespace kwo::test;

namespace {
// Flattens a size list into its sizes by index, from 0 to Count() - 1, so that a whole list can be
// compared in one check.
std::vector<int> Sizes(const TSizeString& s) {
    std::vector<int> v;
    for (int i = 0; i < s.Count(); ++i)
        v.push_back(s.GetSize(i));
    return v;
}
using V = std::vector<int>;
} // namespace

// The sizes in this test are traced by hand. 100 split three ways gives 33 each, and the last
// takes the remainder of 1. Refit(120, true) gives the whole difference of 120 - 70 to the last
// size. Refit(120, false) splits 120 evenly by 4.
TEST(SizeString, CountAndRefitArithmetic) {
    TSizeString s;
    EXPECT_EQ(s.GetSize(0), 0);
    s.SetCount(90, 3, false);
    EXPECT_EQ(Sizes(s), (V{30, 30, 30}));
    // Lines are numbered from 1, so index 2 reads "3=30".
    EXPECT_EQ(s.Lines()[2], "3=30");
    s.SetCount(100, 3, false);
    EXPECT_EQ(Sizes(s), (V{33, 33, 34})) << "the remainder goes to the last";
    s.SetCount(90, 3, false);
    s.SetCount(90, 2, true);
    EXPECT_EQ(Sizes(s), (V{30, 60})) << "removed rows give their size to the last kept";
    s.SetCount(90, 4, true);
    EXPECT_EQ(Sizes(s), (V{30, 20, 20, 20})) << "e = (90 - 30) div 3";
    s.SetCount(90, 4, true);
    EXPECT_EQ(Sizes(s), (V{30, 20, 20, 20}));
    EXPECT_EQ(s.LeadingTotal(1), 70);
    EXPECT_EQ(s.LeadingTotal(4), 0);
    s.Refit(120, true);
    EXPECT_EQ(Sizes(s), (V{30, 20, 20, 50}));
    s.Refit(120, false);
    EXPECT_EQ(Sizes(s), (V{30, 30, 30, 30}));
    s.Refit(10, false);
    EXPECT_EQ(Sizes(s), (V{2, 2, 2, 2})) << "the remainder is dropped";
    TSizeString e;
    e.Refit(50, false);
    EXPECT_EQ(e.Count(), 0);
    // Index 2 is stored as line "3", and no lines are made for indexes 0 and 1.
    e.SetSize(2, 7); // a missing line is appended
    EXPECT_EQ(e.Lines(), (std::vector<std::string>{"3=7"}));
    EXPECT_EQ(e.GetSize(0), 0) << "no line 1: 0";
    EXPECT_EQ(e.GetSize(2), 7);
}

// The control starts with one row line. Three rows in a height of 90 give 30 each, so row 2 starts
// at 30 + 30 = 60.
TEST(VkTableLine, RowCountsResizesAndTheLoadingPhase) {
    KitApp();
    TvkCustomControl form(nullptr);
    auto* t = new TvkTableLine(&form);
    EXPECT_EQ(t->RowSizes()->Lines(), (std::vector<std::string>{"1=65"}));
    t->SetBounds(0, 0, 60, 90);
    t->SetRow(3);
    EXPECT_EQ(Sizes(*t->RowSizes()), (V{30, 30, 30}));
    EXPECT_EQ(t->RowPos(2), 60);
    t->SetBounds(0, 0, 60, 120);
    EXPECT_EQ(Sizes(*t->RowSizes()), (V{40, 40, 40}));
    // With fixed row sizes, growing the height from 120 to 150 adds the extra 30 only to the last
    // row instead of refitting all of them.
    t->SetRowFixedSize(true);
    t->SetBounds(0, 0, 60, 150);
    EXPECT_EQ(Sizes(*t->RowSizes()), (V{40, 40, 70}));
    // Setting a row count of 0 leaves Row() at 3, and setting a fixed count of -1 reads back as 0.
    t->SetRow(0);
    t->SetRowFixed(-1);
    EXPECT_EQ(t->Row(), 3);
    EXPECT_EQ(t->RowFixed(), 0);

    // While a form is built, counts do not redistribute the lists it gives.
    TvkCustomControl form2(nullptr);
    TvkTableLine* u;
    {
        // The scope marks form2 as loading for this block. The counts and lists set inside it are
        // kept as given when the block ends. The column count of 2 comes from the two column
        // lines, with no call to SetColumn.
        TLoadingScope loading(&form2);
        u = new TvkTableLine(&form2);
        u->SetBounds(0, 0, 301, 132);
        u->SetColumnSizes({"1=100", "2=201"});
        u->SetRow(2);
        u->SetRowSizes({"1=32", "2=100"});
    }
    EXPECT_EQ(u->Column(), 2);
    EXPECT_EQ(Sizes(*u->ColumnSizes()), (V{100, 201}));
    EXPECT_EQ(Sizes(*u->RowSizes()), (V{32, 100}));
    EXPECT_EQ(u->Width(), 301);
}

// A 301 x 132 control on a white 320 x 150 form. The outline lies on x 0 and 300 and on y 0 and
// 131, and the inside is grey. Pixels at x 301 or y 132 are outside the control and show the
// form's white.
TEST(VkTableLine, DefaultInstancePixelsAndTheEndPixelRule) {
    KitApp();
    TvkCustomControl form(nullptr);
    form.resize(320, 150);
    form.setAutoFillBackground(true);
    QPalette pal;
    pal.setColor(QPalette::Window, Qt::white);
    form.setPalette(pal);
    auto* t = new TvkTableLine(&form);
    t->SetBounds(0, 0, 301, 132);
    t->SetColumnSizes({"1=301"});
    t->SetRowSizes({"1=132"});
    QImage shot = Grab(form);
    const QRgb grey = 0xA0A0A4; // 0xA4A0A0 in the 0x00BBGGRR order
    EXPECT_EQ(Px(shot, 150, 60), grey);
    EXPECT_EQ(Px(shot, 150, 0), 0u) << "top";
    EXPECT_EQ(Px(shot, 0, 60), 0u) << "left";
    EXPECT_EQ(Px(shot, 150, 131), 0u) << "bottom at y 131";
    EXPECT_EQ(Px(shot, 300, 60), 0u) << "right at x 300";
    EXPECT_EQ(Px(shot, 300, 131), grey) << "neither line reaches its end point";
    EXPECT_EQ(Px(shot, 299, 131), 0u);
    EXPECT_EQ(Px(shot, 300, 130), 0u);
    EXPECT_EQ(Px(shot, 301, 60), 0xFFFFFFu);
    EXPECT_EQ(Px(shot, 150, 132), 0xFFFFFFu);
    EXPECT_EQ(Px(shot, 150, 1), grey);
}

// Three rows of 30 and two columns of 30 fill the 60 x 90 control. Row 0 is fixed, and after it
// even and odd colours alternate row by row.
TEST(VkTableLine, BandsInnerLinesThickOutlineAndSkinnedColours) {
    KitApp();
    TvkCustomControl form(nullptr);
    form.resize(100, 100);
    auto* t = new TvkTableLine(&form);
    t->SetBounds(0, 0, 60, 90);
    t->SetRow(3);
    t->SetColumn(2);
    t->SetRotation(TRotation::raHolizon);
    t->SetRowFixed(1);
    t->Colors()->SetFixedColor(clRed);
    t->Colors()->SetEvenColor(clLime);
    t->Colors()->SetOddColor(clBlue);
    t->Colors()->SetInLineColor(clYellow);
    t->Colors()->SetOutLineDepth(4);
    t->Colors()->SetOutLineColor(clBlack);
    QImage shot = Grab(form);
    EXPECT_EQ(Px(shot, 15, 15), 0xFF0000u) << "row 0 fixed";
    EXPECT_EQ(Px(shot, 15, 45), 0x00FF00u) << "row 1 even";
    EXPECT_EQ(Px(shot, 15, 75), 0x0000FFu) << "row 2 odd";
    EXPECT_EQ(Px(shot, 15, 30), 0xFFFF00u) << "inner line at the row boundary";
    EXPECT_EQ(Px(shot, 30, 45), 0xFFFF00u) << "inner line at the column boundary";
    // The point (56, 86) lies inside the last cell and clear of the 4-pixel right and bottom
    // outline, so it shows the odd colour.
    EXPECT_EQ(Px(shot, 59 - 3, 89 - 3), 0x0000FFu);
    for (int y : {0, 1, 2, 3})
        EXPECT_EQ(Px(shot, 15, y), 0u) << "4-pixel top line centred on y 2, row " << y;
    EXPECT_EQ(Px(shot, 15, 4), 0xFF0000u);
    // The 4-pixel left line covers x 0 to 3, so x 4 is already inside the band.
    EXPECT_EQ(Px(shot, 3, 50), 0u);
    EXPECT_EQ(Px(shot, 4, 50), 0x00FF00u);
    EXPECT_EQ(Px(shot, 15, 87), 0u) << "bottom line centred on height - 1";
    EXPECT_EQ(Px(shot, 15, 86), 0x0000FFu);

    // The skin maps the code "tbl_odd" to 336699. Once the skin is applied, that colour replaces
    // the odd colour set earlier.
    auto mod = SkinBuilder().Text("COLOR", "tbl_odd", "336699").Build();
    t->Colors()->SetOddColorCode("tbl_odd");
    t->ApplySkin(nullptr, nullptr, nullptr, mod.get());
    shot = Grab(form);
    EXPECT_EQ(Px(shot, 15, 75), 0x336699u);
}
