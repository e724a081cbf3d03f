// The tab control as the user meets it: selection with OnChanging, keys around a disabled tab,
// scrolling a row that does not fit, hot tracking, accelerators, the region cache, and the pixels
// of the card, its shadow and the tab gradients.
#include "tests/controls/KitTestApp.h"

#include "controls/GraphicLib.h"
#include "controls/vkTabs.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>

#include <set>

using namespace kwo;
using kwo::test::Grab;
using kwo::test::Px;

namespace {

// A tab control fed directly, as a descendant would feed it.
class FedTabs : public TvkCustomTabControl {
public:
    using TvkCustomTabControl::TvkCustomTabControl;
    void SetCaptions(std::initializer_list<const char*> captions) {
        TabsList().Clear();
        for (const char* c : captions)
            TabsList().Add()->Caption = QString::fromUtf8(c);
        TabsChanged();
    }
    TvkTabDataList& TabsList() { return TvkCustomTabControl::Tabs(); }
};

class TabControlTest : public ::testing::Test {
protected:
    void SetUp() override {
        kwo::test::KitApp();
        form = std::make_unique<TvkCustomControl>(nullptr);
        form->resize(500, 300);
        QPalette pal = form->palette();
        pal.setColor(QPalette::Window, Qt::white);
        form->setPalette(pal);
        tc = new FedTabs(form.get());
        tc->SetBounds(0, 0, 300, 120);
        tc->OnChanging = [this](TObject*, int n, bool& allow) {
            asked.push_back(n);
            allow = !veto;
        };
        tc->OnChange = [this](TObject*) { ++changes; };
        tc->OnTabClick = [this](TObject*) { ++clicks; };
        form->show();
    }

    void Key(int key, TvkCustomTabControl* target = nullptr) {
        QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(target ? target : tc, &e);
    }

    std::unique_ptr<TvkCustomControl> form;
    FedTabs* tc = nullptr;
    std::vector<int> asked;
    int changes = 0;
    int clicks = 0;
    bool veto = false;
};

} // namespace

TEST_F(TabControlTest, OnChangingVetoKeepsTheSelection) {
    tc->SetCaptions({"One", "Two", "Three"});
    tc->SetTabIndex(0);
    changes = 0;
    asked.clear();
    veto = true;
    tc->SetTabIndex(2);
    EXPECT_EQ(tc->TabIndex(), 0);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(asked, std::vector<int>{2});
    veto = false;
    tc->SetTabIndex(2);
    EXPECT_EQ(tc->TabIndex(), 2);
    EXPECT_EQ(changes, 1);
    // Out of range clears the selection without OnChange.
    tc->SetTabIndex(7);
    EXPECT_EQ(tc->TabIndex(), -1);
    EXPECT_EQ(changes, 1);
}

TEST_F(TabControlTest, NoVisibleTabsLeavesNothingSelected) {
    tc->SetCaptions({"One", "Two"});
    tc->TabsList().Items(0)->Visible = false;
    tc->TabsList().Items(1)->Visible = false;
    tc->TabsChanged();
    tc->SetTabIndex(0);
    EXPECT_EQ(tc->TabIndex(), -1);
    tc->SetCaptions({});
    tc->SetTabIndex(0);
    EXPECT_EQ(tc->TabIndex(), -1);
    // Only background and card 0, which is the whole client rectangle.
    const QImage img = Grab(*tc);
    EXPECT_EQ(Px(img, 150, 5), ToQColor(ColorToRGB(tc->Color())).rgb() & 0xFFFFFF);
}

// Keys on three tabs with the middle one disabled, on every side and in both directions.
TEST_F(TabControlTest, KeysStepAroundADisabledTab) {
    struct Case {
        TTabOrientation side;
        TTabSequence seq;
        int key;
        int from;
        int expected;
    };
    const Case cases[] = {
        {toTop, tsStandard, Qt::Key_Right, 0, 2},  {toTop, tsStandard, Qt::Key_Down, 0, 2},
        {toTop, tsStandard, Qt::Key_Left, 2, 0},   {toTop, tsStandard, Qt::Key_Left, 0, 2},
        {toTop, tsStandard, Qt::Key_Home, 2, 0},   {toTop, tsStandard, Qt::Key_End, 0, 2},
        {toTop, tsReverse, Qt::Key_Left, 0, 2},    {toTop, tsReverse, Qt::Key_Home, 0, 2},
        {toTop, tsReverse, Qt::Key_End, 2, 0},     {toBottom, tsStandard, Qt::Key_Right, 0, 2},
        {toRight, tsStandard, Qt::Key_Down, 0, 2}, {toRight, tsReverse, Qt::Key_Up, 0, 2},
        {toLeft, tsStandard, Qt::Key_Up, 0, 2},    {toLeft, tsStandard, Qt::Key_Left, 0, 2},
        {toLeft, tsStandard, Qt::Key_Down, 2, 0},  {toLeft, tsStandard, Qt::Key_End, 2, 0},
        {toLeft, tsStandard, Qt::Key_Home, 0, 2},  {toLeft, tsReverse, Qt::Key_Down, 0, 2},
        {toLeft, tsReverse, Qt::Key_Home, 2, 0},
    };
    tc->SetBounds(0, 0, 300, 300);
    tc->SetCaptions({"One", "Two", "Three"});
    tc->TabsList().Items(1)->Enabled = false;
    tc->TabsChanged();
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "side " << c.side << " seq " << c.seq << " key " << c.key << " from " << c.from);
        tc->SetTabOrientation(c.side);
        tc->SetTabSequence(c.seq);
        tc->SetTabIndex(c.from);
        ASSERT_EQ(tc->TabIndex(), c.from);
        clicks = 0;
        Key(c.key);
        EXPECT_EQ(tc->TabIndex(), c.expected);
        EXPECT_EQ(clicks, 1);
    }
    // A veto on the third tab leaves the first: the search comes back to the current tab.
    tc->SetTabOrientation(toTop);
    tc->SetTabSequence(tsStandard);
    tc->SetTabIndex(0);
    veto = true;
    clicks = 0;
    Key(Qt::Key_Right);
    EXPECT_EQ(tc->TabIndex(), 0);
    EXPECT_EQ(clicks, 0);
}

TEST_F(TabControlTest, MouseSelectsEnabledTabsOnly) {
    tc->SetCaptions({"One", "Two", "Three"});
    tc->TabsList().Items(1)->Enabled = false;
    tc->TabsChanged();
    tc->SetTabIndex(0);
    auto clickAt = [&](QPoint p) {
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(p), QPointF(p), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(tc, &press);
    };
    clickAt(tc->TabRectOf(2).center());
    EXPECT_EQ(tc->TabIndex(), 2);
    EXPECT_EQ(clicks, 1);
    clickAt(tc->TabRectOf(1).center());
    EXPECT_EQ(tc->TabIndex(), 2);
    EXPECT_EQ(tc->TabAtPoint(tc->TabRectOf(1).center().x(), tc->TabRectOf(1).center().y()), 1);
    EXPECT_EQ(tc->TabAtPoint(150, 100), -1) << "the card is no tab";
    // A hidden control cannot take the focus: clicking its selected tab does nothing.
    tc->hide();
    clicks = 0;
    clickAt(tc->TabRectOf(2).center());
    EXPECT_EQ(clicks, 0);
}

TEST_F(TabControlTest, AcceleratorsSelectVisibleEnabledTabs) {
    QApplication::setActiveWindow(form.get());
    tc->SetCaptions({"&Alpha", "&Beta", "&Gamma"});
    tc->TabsList().Items(2)->Visible = false;
    tc->TabsChanged();
    tc->SetTabIndex(0);
    EXPECT_TRUE(tc->DialogChar(QChar('b')));
    EXPECT_EQ(tc->TabIndex(), 1);
    EXPECT_FALSE(tc->DialogChar(QChar('g'))) << "a hidden tab's accelerator is ignored";
    EXPECT_EQ(tc->TabIndex(), 1);
}

TEST_F(TabControlTest, MultiLineTurnsTheSelectedRowToTheCard) {
    tc->SetBounds(0, 0, 160, 140);
    tc->SetMultiLine(true);
    tc->SetCaptions({"Alpha", "Beta", "Gamma", "Delta", "Epsilon", "Zeta"});
    tc->SetTabIndex(0);
    ASSERT_EQ(tc->RowCount(), 3);
    int top = -1;
    for (int i = 0; i < 6; ++i)
        if (tc->Tabs().Items(i)->Row == 2)
            top = i;
    ASSERT_GE(top, 0);
    const int cardSideBefore = tc->TabRectOf(0).bottom();
    tc->SetTabIndex(top);
    EXPECT_EQ(tc->Tabs().Items(top)->Row, 0);
    EXPECT_EQ(tc->TabRectOf(top).bottom(), cardSideBefore);
    // Every row is still used once.
    std::set<int> rows;
    for (int i = 0; i < 6; ++i)
        rows.insert(tc->Tabs().Items(i)->Row);
    EXPECT_EQ(rows, (std::set<int>{0, 1, 2}));
}

TEST_F(TabControlTest, ScrollingARowThatDoesNotFit) {
    tc->SetBounds(0, 0, 200, 100);
    tc->SetCaptions({"One", "Two", "Three", "Four", "Five", "Six", "Seven", "Eight"});
    tc->SetTabIndex(0);
    tc->repaint();
    ASSERT_TRUE(tc->ScrollNeeded());
    TvkTabScroller* s = tc->Scroller();
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(tc->rect().contains(s->geometry())) << "placed inside the control";
    EXPECT_FALSE(s->HalfEnabled(0)) << "the start arrow is off while the first tab is shown";
    EXPECT_TRUE(s->HalfEnabled(1));
    // Selecting the last tab scrolls until it is shown whole.
    tc->SetTabIndex(7);
    EXPECT_GT(tc->FirstShownTab(), 0);
    EXPECT_TRUE(tc->IsTabShownWhole(7));
    EXPECT_FALSE(tc->IsTabShownWhole(tc->FirstShownTab() - 1));
    EXPECT_FALSE(s->HalfEnabled(1));
    // Selecting the first scrolls back to it.
    tc->SetTabIndex(0);
    EXPECT_EQ(tc->FirstShownTab(), 0);

    // A click on the right half scrolls one tab on; press, move out and release does nothing.
    tc->repaint();
    auto press = [&](QPoint p, QEvent::Type type) {
        QMouseEvent e(type, QPointF(p), QPointF(p), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(s, &e);
    };
    const QPoint right(s->width() - 3, s->height() / 2), left(2, s->height() / 2);
    press(right, QEvent::MouseButtonPress);
    EXPECT_EQ(s->PressedHalf(), 1);
    press(left, QEvent::MouseMove);
    EXPECT_EQ(s->PressedHalf(), -1);
    press(left, QEvent::MouseButtonRelease);
    EXPECT_EQ(tc->FirstShownTab(), 0);
    press(right, QEvent::MouseButtonPress);
    press(right, QEvent::MouseButtonRelease);
    EXPECT_EQ(tc->FirstShownTab(), 1);
    press(left, QEvent::MouseButtonPress);
    press(left, QEvent::MouseButtonRelease);
    EXPECT_EQ(tc->FirstShownTab(), 0);
    // Wide enough: the scroller leaves the control.
    tc->SetBounds(0, 0, 480, 100);
    tc->repaint();
    EXPECT_FALSE(tc->ScrollNeeded());
    EXPECT_FALSE(tc->rect().intersects(s->geometry()));
}

TEST_F(TabControlTest, VerticalScrollerOnTheLeft) {
    tc->SetBounds(0, 0, 120, 160);
    tc->SetTabOrientation(toLeft);
    tc->SetCaptions({"One", "Two", "Three", "Four", "Five", "Six", "Seven", "Eight"});
    tc->SetTabIndex(0);
    tc->repaint();
    ASSERT_TRUE(tc->ScrollNeeded());
    TvkTabScroller* s = tc->Scroller();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->Orientation(), orVertical);
    EXPECT_TRUE(tc->rect().contains(s->geometry()));
    // Tabs on the left run upward: the upper half moves on, the lower half goes back.
    auto send = [&](QPoint p, QEvent::Type type) {
        QMouseEvent e(type, QPointF(p), QPointF(p), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(s, &e);
    };
    const QPoint upper(s->width() / 2, 2);
    send(upper, QEvent::MouseButtonPress);
    send(upper, QEvent::MouseButtonRelease);
    EXPECT_EQ(tc->FirstShownTab(), 1);
    const QPoint lower(s->width() / 2, s->height() - 3);
    send(lower, QEvent::MouseButtonPress);
    send(lower + QPoint(0, 1), QEvent::MouseMove);
    EXPECT_EQ(s->PressedHalf(), 0) << "moving within the pressed half keeps it pressed";
    send(lower + QPoint(0, 1), QEvent::MouseButtonRelease);
    EXPECT_EQ(tc->FirstShownTab(), 0);
}

TEST_F(TabControlTest, HotTrackingFollowsThePointer) {
    tc->SetCaptions({"One", "Two", "Three"});
    tc->SetTabIndex(0);
    tc->SetTabHints(true);
    tc->SetHint(QStringLiteral("control hint"));
    tc->TabsList().Items(1)->Hint = QStringLiteral("second tab");
    const QPoint over = tc->TabRectOf(1).center();
    QMouseEvent move(QEvent::MouseMove, QPointF(over), QPointF(over), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(tc, &move);
    EXPECT_EQ(tc->HotTab(), 1);
    EXPECT_TRUE(tc->HotTrackTimerActive());
    EXPECT_EQ(tc->Hint(), QStringLiteral("second tab"));
    // Over the card: no tab is hot and the control's own hint is back.
    const QPoint card(150, 100);
    QMouseEvent away(QEvent::MouseMove, QPointF(card), QPointF(card), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(tc, &away);
    EXPECT_EQ(tc->HotTab(), -1);
    EXPECT_FALSE(tc->HotTrackTimerActive());
    EXPECT_EQ(tc->Hint(), QStringLiteral("control hint"));
    // Leaving sideways: the timer ends hot tracking within a tick.
    QApplication::sendEvent(tc, &move);
    ASSERT_EQ(tc->HotTab(), 1);
    QCursor::setPos(tc->mapToGlobal(QPoint(-50, -50)));
    QTRY_COMPARE_WITH_TIMEOUT(tc->HotTab(), -1, 500);
    // Switching hot tracking and hints off stops the timer.
    QApplication::sendEvent(tc, &move);
    tc->SetHotTrack(false);
    EXPECT_TRUE(tc->HotTrackTimerActive());
    tc->SetTabHints(false);
    EXPECT_FALSE(tc->HotTrackTimerActive());
}

TEST_F(TabControlTest, RegionCacheCapacity) {
    TvkTabRegionCache cache;
    EXPECT_EQ(cache.Capacity(), 1);
    try {
        cache.SetCapacity(0);
        FAIL();
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "Capacity must be -1 (to cache all regions) or > 0");
    }
    EXPECT_THROW(cache.SetCapacity(-2), std::runtime_error);
    cache.SetCapacity(-1);
    for (int i = 0; i < 5; ++i)
        cache.Insert(TTabRect{i, 0, i + 10, 10}, QRegion(i, 0, 10, 10));
    EXPECT_EQ(cache.Count(), 5);
    ASSERT_NE(cache.Lookup(TTabRect{0, 0, 10, 10}), nullptr);
    cache.SetCapacity(2);
    EXPECT_EQ(cache.Count(), 2);
    // The hit moved rectangle 0 to the front, so it survived the trim.
    EXPECT_NE(cache.Lookup(TTabRect{0, 0, 10, 10}), nullptr);
    EXPECT_EQ(cache.Lookup(TTabRect{1, 0, 11, 10}), nullptr);
}

TEST_F(TabControlTest, ShadowAndFullFrameGoTogether) {
    EXPECT_TRUE(tc->ShowShadow());
    tc->SetShowFullFrame(false);
    EXPECT_FALSE(tc->ShowShadow());
    tc->SetShowShadow(true);
    EXPECT_TRUE(tc->ShowFullFrame());
}

// The card with tabs on top: its colour inside, the flat line on its frame, and the two-pixel shadow
// blended over the parent's white background at 30/255 and 15/255.
TEST_F(TabControlTest, CardFrameAndShadowPixels) {
    tc->SetColor(RGB(200, 220, 240));
    tc->TabColors()->SetTabFlatLine(RGB(0, 0, 128));
    tc->SetCaptions({"One", "Two"});
    tc->SetTabIndex(0);
    const QImage img = Grab(*tc);
    const QRect tab = tc->TabRectOf(0);
    const int cardTop = tab.bottom() + 1;
    const int W = tc->width(), H = tc->height();
    const int midY = (cardTop + H) / 2;
    EXPECT_EQ(Px(img, W / 2, midY), 0xC8DCF0u) << "card colour";
    EXPECT_EQ(Px(img, 0, midY), 0x000080u) << "left frame";
    EXPECT_EQ(Px(img, W - 3, midY), 0x000080u) << "right frame, two pixels in";
    EXPECT_EQ(Px(img, W / 2, H - 3), 0x000080u) << "bottom frame";
    // White under the shadow: 255 * (1 - 30/255) = 225 and 255 * (1 - 15/255) = 240.
    EXPECT_EQ(Px(img, W - 2, midY), 0xE1E1E1u);
    EXPECT_EQ(Px(img, W - 1, midY), 0xF0F0F0u);
    EXPECT_EQ(Px(img, W / 2, H - 2), 0xE1E1E1u);
    EXPECT_EQ(Px(img, W / 2, H - 1), 0xF0F0F0u);
    // The selected tab joins the card: the frame is open under it.
    EXPECT_EQ(Px(img, tab.center().x(), cardTop), 0xC8DCF0u);
    // Without the shadow the frame runs on the last pixel column.
    tc->SetShowShadow(false);
    tc->SetShowFullFrame(true);
    const QImage flat = Grab(*tc);
    EXPECT_EQ(Px(flat, W - 1, midY), 0x000080u);
}

// An unselected tab on top: dark (TabShadow) at the card side, light (TabHighlight) at its top.
TEST_F(TabControlTest, UnselectedTabGradientRunsFromTheCard) {
    tc->TabColors()->SetTabShadow(RGB(0, 0, 0));
    tc->TabColors()->SetTabHighlight(RGB(255, 255, 255));
    tc->SetCaptions({"One", "Two"});
    tc->SetTabIndex(0);
    const QImage img = Grab(*tc);
    const QRect r = tc->TabRectOf(1);
    const int x = r.left() + r.width() / 2 - 4;
    const QRgb nearCard = Px(img, x, r.bottom() - 1);
    const QRgb nearTop = Px(img, x, r.top() + 2);
    EXPECT_LT(qRed(nearCard), 40);
    EXPECT_GT(qRed(nearTop), 200);
    EXPECT_EQ(tc->LastBrushColor(), tc->Color()) << "the selected tab is drawn last";
}

TEST(GraphicLibDrawing, GradientPixels) {
    kwo::test::KitApp();
    QImage img(30, 40, QImage::Format_RGB32);
    img.fill(Qt::red);
    {
        QPainter p(&img);
        GraphicLib::DrawGradient(p, QRect(5, 5, 10, 20), 2, 1, clBlack, clWhite);
        GraphicLib::DrawGradient(p, QRect(15, 25, 12, 6), 5, 1, RGB(0, 0, 255), RGB(0, 255, 0));
    }
    // Kind 2: colour 1 on the bottom row, 242 of 255 on the top row (20 steps of 12.75).
    EXPECT_EQ(Px(img, 5, 24), 0x000000u);
    EXPECT_EQ(Px(img, 14, 24), 0x000000u);
    EXPECT_EQ(Px(img, 9, 5), 0xF2F2F2u);
    EXPECT_EQ(Px(img, 9, 14), qRgb(127, 127, 127) & 0xFFFFFF); // position 10: 127.5 truncated
    EXPECT_EQ(Px(img, 4, 5), 0xFF0000u) << "nothing outside the rectangle";
    EXPECT_EQ(Px(img, 5, 25), 0xFF0000u);
    // Kind 5: colour 1 on the right column, colour 2 nearly at the left.
    EXPECT_EQ(Px(img, 26, 27), 0x0000FFu);
    EXPECT_EQ(Px(img, 15, 27), qRgb(0, 233, 21) & 0xFFFFFF);
    // Box: colour 1 in the centre, the far ramp end at the corners.
    QImage box(9, 9, QImage::Format_RGB32);
    {
        QPainter p(&box);
        GraphicLib::DrawGradient(p, QRect(0, 0, 9, 9), 8, 1, clWhite, clBlack);
    }
    EXPECT_EQ(Px(box, 4, 4), 0xFFFFFFu);
    EXPECT_EQ(Px(box, 0, 0), Px(box, 8, 8));
    EXPECT_EQ(Px(box, 0, 4), Px(box, 8, 4));
    EXPECT_LT(qRed(Px(box, 0, 0)), 70);
}

TEST(GraphicLibDrawing, ArrowGlyphsAndColourHelpers) {
    kwo::test::KitApp();
    QImage img(20, 20, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        QPainter p(&img);
        GraphicLib::DrawArrowGlyph(p, QRect(0, 0, 20, 20), 0, true, false, GraphicLib::adRight);
    }
    // Centre (10, 9): the right-pointing triangle has its apex at x = 12 and base at x = 8.
    EXPECT_EQ(Px(img, 9, 9), 0x000000u);
    EXPECT_EQ(Px(img, 14, 9), 0xFFFFFFu);
    EXPECT_EQ(Px(img, 6, 9), 0xFFFFFFu);
    // A system colour stays one when adjusted by 0; other amounts resolve it first.
    EXPECT_EQ(GraphicLib::AdjustColor(clBtnFace, 0), clBtnFace);
    EXPECT_FALSE(GraphicLib::AdjustColor(clBtnFace, -10).IsSystemColor());
    EXPECT_EQ(GraphicLib::HlsToColor(160, 240, 120), RGB(4, 0, 255));
    EXPECT_TRUE(GraphicLib::HasFullColorDisplay());
}

TEST_F(TabControlTest, BackgroundFollowsTheParentOrIsSeeThrough) {
    tc->SetCaptions({"One"});
    tc->SetTabIndex(0);
    // Built in code: the background takes the parent's colour when shown.
    EXPECT_TRUE(tc->ParentBackgroundColor());
    EXPECT_EQ(ColorToRGB(tc->TabColors()->GetTabBackGround()), clWhite);
    // A colour of its own switches the parent's colour off.
    tc->TabColors()->SetTabBackGround(RGB(1, 2, 3));
    EXPECT_FALSE(tc->ParentBackgroundColor());
    QImage img = Grab(*tc);
    EXPECT_EQ(Px(img, tc->width() - 10, 3), 0x010203u) << "the tab row beyond the last tab";
    // See-through: the parent's own background shows instead.
    tc->SetTransparent(true);
    img = Grab(*tc);
    EXPECT_EQ(Px(img, tc->width() - 10, 3), 0xFFFFFFu);
}

TEST_F(TabControlTest, PaintEventsCanTakeOverTheDrawing) {
    tc->SetCaptions({"One", "Two"});
    tc->SetTabIndex(0);
    std::vector<int> cardRows, tabIndexes;
    tc->OnPaintBackground = [](TObject*, QPainter& c, const QRect& r, bool& handled) {
        c.fillRect(r, Qt::green);
        handled = true;
    };
    tc->OnPaintCardBackground = [&](TObject*, QPainter& c, int row, const QRect& r, bool& handled) {
        cardRows.push_back(row);
        c.fillRect(r, Qt::blue);
        handled = true;
    };
    tc->OnPaintTabBackground = [&](TObject*, QPainter& c, int index, const QRect& r, bool& handled) {
        tabIndexes.push_back(index);
        c.fillRect(r, Qt::red);
        handled = true;
    };
    tc->OnGetTextColor = [](TObject*, int, TTextStyle, TColor& color, bool& handled) {
        color = clYellow;
        handled = true;
    };
    const QImage img = Grab(*tc);
    EXPECT_EQ(cardRows, std::vector<int>{0});
    EXPECT_EQ(tabIndexes, (std::vector<int>{1, 0})) << "back to front, the selected tab last";
    EXPECT_EQ(Px(img, tc->width() - 10, 3), 0x00FF00u);
    EXPECT_EQ(Px(img, tc->width() / 2, tc->height() / 2), 0x0000FFu);
    const QRect two = tc->TabRectOf(1);
    EXPECT_EQ(Px(img, two.left() + 4, two.bottom() - 3), 0xFF0000u);
    bool yellow = false;
    for (int y = two.top(); y <= two.bottom(); ++y)
        for (int x = two.left(); x <= two.right(); ++x)
            yellow = yellow || Px(img, x, y) == 0xFFFF00u;
    EXPECT_TRUE(yellow) << "the caption in the colour the handler gave";
}

TEST_F(TabControlTest, DraggingATabShowsAMarkerAndMovesTheTab) {
    int movedTo = -2;
    struct Mover : FedTabs {
        using FedTabs::FedTabs;
        int* Target = nullptr;
        void MoveActiveTab(int index) override { *Target = index; }
    };
    auto* m = new Mover(form.get());
    m->Target = &movedTo;
    m->SetBounds(0, 150, 300, 100);
    m->SetCaptions({"One", "Two", "Three"});
    m->SetTabIndex(2);
    m->SetAllowTabDragging(true);
    const QPoint overFirst = m->TabRectOf(0).center();
    EXPECT_FALSE(m->DragOverTab(m->TabRectOf(2).center())) << "not onto itself";
    EXPECT_TRUE(m->DropMarkerRect().isNull());
    EXPECT_TRUE(m->DragOverTab(overFirst));
    const QRect marker = m->DropMarkerRect();
    ASSERT_FALSE(marker.isNull());
    // The dragged tab comes from the right: the marker sits on the first tab's right edge.
    EXPECT_TRUE(marker.contains(m->TabRectOf(0).right(), overFirst.y()));
    m->DragLeaveTabs();
    EXPECT_TRUE(m->DropMarkerRect().isNull());
    m->DragOverTab(overFirst);
    m->DragDropOnTab(overFirst);
    EXPECT_EQ(movedTo, 0);
    EXPECT_TRUE(m->DropMarkerRect().isNull());
}

TEST_F(TabControlTest, TabImagesComeFromTheImageList) {
    TImageList images(8, 8);
    QImage red(8, 8, QImage::Format_RGB32);
    red.fill(Qt::red);
    images.Add(red);
    tc->SetImages(&images);
    // Cut corners do not overlap, so the selected tab covers nothing of the next one.
    tc->SetTabStyle(tsCutCorner);
    tc->SetCaptions({"One", "Two"});
    tc->TabsList().Items(1)->ImageIndex = 0;
    tc->TabsChanged();
    tc->SetTabIndex(0);
    const QImage img = Grab(*tc);
    const QRect two = tc->TabRectOf(1);
    int reds = 0;
    for (int y = two.top(); y <= two.bottom(); ++y)
        for (int x = two.left(); x <= two.right(); ++x)
            reds += Px(img, x, y) == 0xFF0000u ? 1 : 0;
    EXPECT_EQ(reds, 64) << "the whole 8 x 8 picture inside the tab";
    const QRect one = tc->TabRectOf(0);
    EXPECT_GT(two.width(), one.width()) << "the picture widens the tab";
    tc->SetImages(nullptr);
}
