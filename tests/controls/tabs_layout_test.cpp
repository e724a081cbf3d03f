// The tab row's geometry as a pure function: sizes by style, rows, placement on every side and in both
// directions, scrolling and the areas the card and the pages get.
#include "controls/vkTabs.Layout.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace kwo;

namespace {

// 7 pixels a character, 15 pixels a line, font height 12: numbers a reader can follow by hand.
TTabMeasure FixedMeasure() {
    TTabMeasure m;
    m.TextExtent = [](const QString& s) { return QSize(7 * static_cast<int>(s.size()), 15); };
    m.FontHeight = 12;
    return m;
}

TvkTabDataList MakeTabs(std::initializer_list<const char*> captions) {
    TvkTabDataList tabs;
    for (const char* c : captions)
        tabs.Add()->Caption = QString::fromUtf8(c);
    return tabs;
}

const char* StyleName(TTabStyle s) {
    static const char* n[] = {"SingleSlant", "DoubleSlant", "CutCorner", "RoundCorners"};
    return n[s];
}
const char* SideName(TTabOrientation o) {
    static const char* n[] = {"Top", "Left", "Bottom", "Right"};
    return n[o];
}

bool Inside(const TTabRect& inner, const TTabRect& outer) {
    return inner.Left >= outer.Left && inner.Top >= outer.Top && inner.Right <= outer.Right &&
           inner.Bottom <= outer.Bottom;
}

} // namespace

TEST(TabLayout, TabSizeFollowsTheStyleFormulas) {
    // Caption "Tab": text 21 x 15 (font height 12 is below 15, "A" is 7 wide); with the image on the
    // left the image margin (2) counts even without an image, so the content is 23 x 15.
    struct {
        TTabStyle style;
        TOrientation text;
        TTabOrientation side;
        int length, thickness;
    } cases[] = {
        {tsSingleSlant, orHorizontal, toTop, 23 + 2 + 2 * (21 / 2) + 4, 21},
        {tsDoubleSlant, orHorizontal, toTop, 23 + 2 + 2 * 17 + 4, 21},
        {tsCutCorner, orHorizontal, toTop, 23 + 8 + 12, 22},
        {tsRoundCorners, orHorizontal, toTop, 23 + 16, 21},
        // vertical text on top: content 2 + 15 by 21
        {tsCutCorner, orVertical, toTop, 17 + 10, 21 + 7 + 6},
        {tsRoundCorners, orVertical, toBottom, 17 + 6, 21 + 16},
        // side tabs: thickness is the width, length the height
        {tsSingleSlant, orHorizontal, toLeft, 15 + 2 + 2 * ((23 + 6) / 2) + 4, 23 + 6},
        {tsDoubleSlant, orHorizontal, toRight, 15 + 2 + 2 * (23 + 2) + 4, 23 + 6},
        {tsCutCorner, orHorizontal, toLeft, 15 + 10, 23 + 7 + 6},
        {tsCutCorner, orVertical, toRight, 21 + 8 + 12, 17 + 7},
    };
    for (const auto& c : cases) {
        TvkTabDataList tabs = MakeTabs({"Tab"});
        TTabLayoutParams p;
        p.TabStyle = c.style;
        p.TextOrientation = c.text;
        p.TabOrientation = c.side;
        p.Width = 400;
        p.Height = 400;
        const auto res = LayoutTabs(tabs, p, FixedMeasure(), 0);
        const TTabRect r = tabs.Items(0)->TabRect;
        SCOPED_TRACE(std::string(StyleName(c.style)) + " " + SideName(c.side));
        EXPECT_EQ(r.Width(), c.length);
        EXPECT_EQ(r.Height(), c.thickness);
        EXPECT_EQ(res.FixedDimension, c.thickness);
    }
}

TEST(TabLayout, FixedTabSizeAndMinimumFromTheLetterA) {
    TvkTabDataList tabs = MakeTabs({"", "Long caption"});
    TTabLayoutParams p;
    p.TabStyle = tsRoundCorners;
    p.Width = 600;
    LayoutTabs(tabs, p, FixedMeasure(), 0);
    // An empty caption is raised to "AAA" (21) for round corners.
    EXPECT_EQ(tabs.Items(0)->TabRect.Width(), 21 + 16);
    p.TabWidth = 50;
    p.TabHeight = 30;
    LayoutTabs(tabs, p, FixedMeasure(), 0);
    EXPECT_EQ(tabs.Items(1)->TabRect.Width(), 50);
    EXPECT_EQ(tabs.Items(1)->TabRect.Height(), 30);
}

TEST(TabLayout, OverlapByStyleAndHiddenTabsTakeNoPlace) {
    struct {
        TTabStyle style;
        int overlap; // for thickness 21 (22 for the cut corner)
    } cases[] = {{tsSingleSlant, 10}, {tsDoubleSlant, 21}, {tsCutCorner, -1}, {tsRoundCorners, -1}};
    for (const auto& c : cases) {
        TvkTabDataList tabs = MakeTabs({"One", "Hidden", "Two"});
        tabs.Items(1)->Visible = false;
        TTabLayoutParams p;
        p.TabStyle = c.style;
        p.Width = 800;
        p.Margin = 3;
        LayoutTabs(tabs, p, FixedMeasure(), 0);
        const TTabRect a = tabs.Items(0)->TabRect, b = tabs.Items(2)->TabRect;
        SCOPED_TRACE(StyleName(c.style));
        EXPECT_EQ(a.Left, 3);
        EXPECT_EQ(b.Left, a.Left + a.Width() - c.overlap + 1);
        EXPECT_EQ(tabs.Items(1)->TabRect, TTabRect{});
    }
}

// Every style on every side in both directions: tabs lie in the tab area, run from the right end in
// the right direction, touch the card, and their outlines stay inside their drawn rectangles.
TEST(TabLayout, EveryStyleSideAndDirection) {
    for (int st = 0; st <= tsRoundCorners; ++st)
        for (int side = 0; side <= toRight; ++side)
            for (int seq = 0; seq <= tsReverse; ++seq) {
                const auto style = static_cast<TTabStyle>(st);
                const auto o = static_cast<TTabOrientation>(side);
                const auto sq = static_cast<TTabSequence>(seq);
                SCOPED_TRACE(std::string(StyleName(style)) + " " + SideName(o) +
                             (seq ? " reverse" : " standard"));
                TvkTabDataList tabs = MakeTabs({"First", "B", "Third"});
                TTabLayoutParams p;
                p.TabStyle = style;
                p.TabOrientation = o;
                p.TabSequence = sq;
                p.Width = 320;
                p.Height = 300;
                p.Margin = 2;
                p.ShowShadow = false;
                const auto res = LayoutTabs(tabs, p, FixedMeasure(), 0);
                ASSERT_FALSE(res.ScrollNeeded);
                EXPECT_EQ(res.RowCount, 1);
                EXPECT_EQ(res.FirstShownTab, 0);
                TTabGeometry g(p, res, tabs);
                const TTabRect area = g.TabArea();
                const TTabRect card = g.CardRect(0);
                const bool vside = o == toLeft || o == toRight;
                // The card begins where the tab area ends.
                switch (o) {
                case toTop:
                    EXPECT_EQ(card.Top, area.Bottom);
                    break;
                case toBottom:
                    EXPECT_EQ(card.Bottom, area.Top);
                    break;
                case toLeft:
                    EXPECT_EQ(card.Left, area.Right);
                    break;
                case toRight:
                    EXPECT_EQ(card.Right, area.Left);
                    break;
                }
                // Which end the row starts at: standard runs left to right, bottom-up on the left and
                // top-down on the right; reverse starts at the other end.
                const bool fromFar = o == toLeft ? sq == tsStandard : sq == tsReverse;
                int prevCentre = 0;
                for (int i = 0; i < 3; ++i) {
                    const bool selected = i == 1;
                    const TTabRect d = g.DrawnRect(i, selected, res.FirstShownTab);
                    const TTabRect ext = style == tsRoundCorners ? TTabRect{area.Left - 2, area.Top - 2,
                                                                            area.Right + 2, area.Bottom + 2}
                                                                 : area;
                    EXPECT_TRUE(Inside(d, ext)) << i;
                    EXPECT_EQ(vside ? d.Width() : d.Height(),
                              res.FixedDimension + (selected && style == tsRoundCorners ? 2 : 0));
                    // The tab's card side lies on the card.
                    switch (o) {
                    case toTop:
                        EXPECT_EQ(d.Bottom, card.Top);
                        break;
                    case toBottom:
                        EXPECT_EQ(d.Top, card.Bottom);
                        break;
                    case toLeft:
                        EXPECT_EQ(d.Right, card.Left);
                        break;
                    case toRight:
                        EXPECT_EQ(d.Left, card.Right);
                        break;
                    }
                    const int centre = vside ? (d.Top + d.Bottom) / 2 : (d.Left + d.Right) / 2;
                    if (i == 0) {
                        const int startEdge =
                            vside ? (fromFar ? d.Bottom : d.Top) : (fromFar ? d.Right : d.Left);
                        const int areaEdge =
                            vside ? (fromFar ? area.Bottom : area.Top) : (fromFar ? area.Right : area.Left);
                        EXPECT_EQ(std::abs(startEdge - areaEdge),
                                  p.Margin + (style == tsRoundCorners ? 2 : 0));
                    } else if (fromFar) {
                        EXPECT_LT(centre, prevCentre) << i;
                    } else {
                        EXPECT_GT(centre, prevCentre) << i;
                    }
                    prevCentre = centre;
                    const QPolygon poly = g.TabPolygon(i, selected, res.FirstShownTab);
                    for (const QPoint& pt : poly)
                        EXPECT_TRUE(pt.x() >= d.Left && pt.x() <= d.Right && pt.y() >= d.Top &&
                                    pt.y() <= d.Bottom);
                }
                // Children get the card less its frame.
                const TTabRect child = g.ChildArea();
                EXPECT_TRUE(Inside(child, TTabRect{card.Left, card.Top, card.Right + 1, card.Bottom + 1}));
                EXPECT_FALSE(child.IsEmpty());
            }
}

TEST(TabLayout, MultiLineUsesTheFewestRowsAndAlignsThem) {
    TvkTabDataList tabs = MakeTabs({"Alpha", "Beta", "Gamma", "Delta", "Epsilon", "Zeta"});
    TTabLayoutParams p;
    p.TabStyle = tsRoundCorners;
    p.MultiLine = true;
    p.Width = 160;
    p.ShowShadow = false;
    const auto res = LayoutTabs(tabs, p, FixedMeasure(), 0);
    // Lengths 53, 46, 53, 53, 67, 46 with a gap of 2; L = 159 - 5 x (rows - 1): two rows of 154 do
    // not hold them, three rows of 149 do.
    EXPECT_EQ(res.RowCount, 3);
    std::vector<int> rows;
    for (int i = 0; i < tabs.Count(); ++i)
        rows.push_back(tabs.Items(i)->Row);
    EXPECT_EQ(rows, (std::vector<int>{0, 0, 1, 1, 2, 2}));
    // Further rows lie (thickness - RowOverlap) higher.
    EXPECT_EQ(tabs.Items(0)->TabRect.Top - tabs.Items(2)->TabRect.Top, res.FixedDimension - p.RowOverlap);
    TTabGeometry g(p, res, tabs);
    EXPECT_EQ(g.TabAreaThickness(), 3 + res.FixedDimension + 2 * (res.FixedDimension - 5));
    // Row 1's card is indented once and lies one row step higher.
    EXPECT_EQ(g.CardRect(1).Left, 5);
    EXPECT_EQ(g.CardRect(1).Top, g.CardRect(0).Top - (res.FixedDimension - 5));

    p.AlignTabs = true;
    const auto aligned = LayoutTabs(tabs, p, FixedMeasure(), 0);
    // Each row now ends at L - 4 (round corners keep 4 pixels free).
    for (int row = 0; row < aligned.RowCount; ++row) {
        int right = 0;
        for (int i = 0; i < tabs.Count(); ++i)
            if (tabs.Items(i)->Row == row)
                right = std::max(right, tabs.Items(i)->TabRect.Right);
        EXPECT_EQ(right, aligned.AvailableLength - 4) << row;
    }
}

TEST(TabLayout, SingleRowScrollsAndKeepsTheFirstShownTabWhole) {
    TvkTabDataList tabs = MakeTabs({"One", "Two", "Three", "Four", "Five", "Six", "Seven", "Eight"});
    TTabLayoutParams p;
    p.TabStyle = tsCutCorner;
    p.Width = 200;
    auto res = LayoutTabs(tabs, p, FixedMeasure(), 0);
    EXPECT_TRUE(res.ScrollNeeded);
    EXPECT_EQ(res.FirstShownTab, 0);
    TTabGeometry g(p, res, tabs);
    EXPECT_TRUE(g.IsShownWhole(0, 0));
    EXPECT_FALSE(g.IsShownWhole(7, 0));
    // From a later first tab, tab 0 lies before the offset.
    EXPECT_FALSE(g.IsShownWhole(0, 3));
    EXPECT_TRUE(g.IsShownWhole(3, 3));
    // A hidden first-shown tab moves the scroll position on to the next tab.
    tabs.Items(2)->Visible = false;
    res = LayoutTabs(tabs, p, FixedMeasure(), 2);
    EXPECT_EQ(res.FirstShownTab, 3);
    // The drawn rectangle of the first shown tab starts at the row start.
    TTabGeometry g2(p, res, tabs);
    EXPECT_EQ(g2.DrawnRect(3, false, 3).Left, 0);

    p.Width = 2000;
    res = LayoutTabs(tabs, p, FixedMeasure(), 5);
    EXPECT_FALSE(res.ScrollNeeded);
    EXPECT_EQ(res.FirstShownTab, 0);
}

TEST(TabLayout, AreasWithoutTabsAndWithoutCard) {
    TvkTabDataList none;
    TTabLayoutParams p;
    p.Width = 120;
    p.Height = 80;
    p.ShowFullFrame = false;
    auto res = LayoutTabs(none, p, FixedMeasure(), 0);
    TTabGeometry g(p, res, none);
    // No tabs: card 0 is the whole client rectangle; the frame leaves the top line to the card.
    EXPECT_EQ(g.CardRect(0), (TTabRect{0, 0, 119, 79}));
    EXPECT_EQ(g.ChildArea(), (TTabRect{0, 1, 120, 80}));
    p.ShowCardFrame = false;
    EXPECT_EQ(g.ChildArea(), (TTabRect{0, 0, 120, 80}));
    p.ShowCardFrame = true;
    p.ShowFullFrame = true;
    p.ShowShadow = true;
    EXPECT_EQ(g.ChildArea(), (TTabRect{1, 1, 117, 77}));
    p.CardVisible = false;
    EXPECT_EQ(g.ChildArea(), (TTabRect{-2, -2, -1, -1}));
}

TEST(TabLayout, AcceleratorMarks) {
    EXPECT_EQ(StripAccelerator("&File"), "File");
    EXPECT_EQ(StripAccelerator("Fish && &Chips"), "Fish & Chips");
    QChar key;
    EXPECT_EQ(AcceleratorIndex("Fish && &Chips", &key), 7);
    EXPECT_EQ(key, QChar('C'));
    EXPECT_EQ(AcceleratorIndex("No mark"), -1);
    EXPECT_EQ(AcceleratorIndex("a&&b"), -1);
}

// The caption's and image's area inside a tab: clear of each style's edges, then split by the
// image's place.
TEST(TabContent, InsetByStyleThenSplitByImagePosition) {
    const kwo::TTabRect tab{0, 0, 100, 20};
    struct Case {
        kwo::TTabStyle style;
        bool vertical;
        kwo::TTabRect content;
    } cases[] = {
        {kwo::tsSingleSlant, false, {2, 2, 100 - 1 - 20 - 2 - 1, 18}}, // the slant takes the fixed dimension
        {kwo::tsDoubleSlant, false, {21, 1, 79, 19}},
        {kwo::tsCutCorner, false, {4, 4, 100 - 3 - 6 - 1, 16}},
        {kwo::tsRoundCorners, false, {5, 3, 95, 17}},
        {kwo::tsRoundCorners, true, {3, 5, 97, 15}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kwo::TabContentRect(tab, c.style, 20, 6, c.vertical), c.content)
            << int(c.style) << c.vertical;

    const QRect content(10, 5, 80, 30);
    const QSize image(16, 12);
    struct Split {
        kwo::TImagePosition position;
        QRect image, text;
    } splits[] = {
        {kwo::ipLeft, {10, 5, 16, 30}, {30, 5, 60, 30}},
        {kwo::ipRight, {74, 5, 16, 30}, {10, 5, 60, 30}},
        {kwo::ipTop, {10, 5, 80, 12}, {10, 21, 80, 14}},
        {kwo::ipBottom, {10, 23, 80, 12}, {10, 5, 80, 14}},
        {kwo::ipBack, content, content},
        {kwo::ipStretch, content, content},
    };
    for (const Split& s : splits) {
        const kwo::TTabContentParts parts = kwo::SplitTabContent(content, image, s.position, 4);
        EXPECT_EQ(parts.Image, s.image) << int(s.position);
        EXPECT_EQ(parts.Text, s.text) << int(s.position);
    }
}
