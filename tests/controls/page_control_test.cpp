// The page control as the screens use it (switching pages by index with every tab hidden, colouring
// pages, skinning the tab colours) and the rest of its page operations.
#include "tests/controls/KitTestApp.h"

#include "controls/vkTabs.PageControl.h"
#include "tests/controls/SkinFixture.h"

#include <QKeyEvent>
#include <QPointer>
#include <gtest/gtest.h>

using namespace kwo;
using kwo::test::Grab;
using kwo::test::Px;

namespace {

// Each test gets a fresh form that owns one page control holding three tab sheets captioned "Page
// 0" to "Page 2". The handlers record every index that OnChanging is asked about, answer it with
// allowChange, and count each OnChange.
class PageControlTest : public ::testing::Test {
protected:
    void SetUp() override {
        kwo::test::KitApp();
        form = std::make_unique<TvkCustomControl>(nullptr);
        form->resize(400, 300);
        // The page control is parented to the form. Each sheet has the form as its owner and the
        // page control as its parent, which is why the sheets outlive the control in the freeing
        // test.
        pc = new TvkPageControl(form.get());
        pc->SetBounds(10, 10, 300, 200);
        for (int i = 0; i < 3; ++i) {
            pages[i] = new TvkTabSheet(form.get(), pc);
            pages[i]->SetCaption(QStringLiteral("Page %1").arg(i));
        }
        // newIndex is the tab index of the page asked for, not its page index. With page 0's tab
        // hidden, asking for pages[2] records 1.
        pc->OnChanging = [this](TObject*, int newIndex, bool& allow) {
            changing.push_back(newIndex);
            allow = allowChange;
        };
        pc->OnChange = [this](TObject*) { ++changes; };
        form->show();
    }

    // Counts the sheets visible relative to the page control, skipping entries that a test has set
    // to nullptr after freeing that sheet.
    int VisiblePages() const {
        int n = 0;
        for (auto* p : pages)
            n += p && p->isVisibleTo(pc) ? 1 : 0;
        return n;
    }

    std::unique_ptr<TvkCustomControl> form;
    TvkPageControl* pc = nullptr;
    // Tests that free a sheet null its entry here so that VisiblePages never touches a freed
    // pointer.
    TvkTabSheet* pages[3] = {};
    std::vector<int> changing;
    int changes = 0;
    // Read by OnChanging on every request, so flipping it between calls turns the veto on and off.
    bool allowChange = true;
};

} // namespace

TEST_F(PageControlTest, ScreensSwitchPagesByIndexWithEveryTabHidden) {
    // With every tab hidden there are no tabs to select, so TabIndex stays -1 while pages are
    // still switched by index.
    pc->HideAllTabs();
    EXPECT_EQ(pc->Tabs().Count(), 0);
    pc->SetActivePageIndex(2);
    EXPECT_EQ(pc->ActivePageIndex(), 2);
    EXPECT_EQ(pc->ActivePage(), pages[2]);
    EXPECT_EQ(pc->TabIndex(), -1);
    EXPECT_TRUE(changing.empty()) << "a page without a tab is shown without asking";
    EXPECT_TRUE(pages[2]->isVisibleTo(pc));
    EXPECT_EQ(VisiblePages(), 1);
    pc->SetActivePageIndex(0);
    EXPECT_EQ(pc->ActivePageIndex(), 0);
    EXPECT_EQ(VisiblePages(), 1);
    EXPECT_TRUE(pages[0]->isVisibleTo(pc));
    // By reference, and nil shows nothing.
    pc->SetActivePage(pages[1]);
    EXPECT_EQ(pc->ActivePageIndex(), 1);
    pc->SetActivePage(nullptr);
    EXPECT_EQ(pc->ActivePageIndex(), -1);
    EXPECT_EQ(VisiblePages(), 0);
    // The page fills the card: without tabs the whole control less the top line of the frame.
    pc->SetShowFullFrame(false);
    pc->SetActivePageIndex(1);
    EXPECT_EQ(pages[1]->geometry(), QRect(0, 1, 300, 199));
}

TEST_F(PageControlTest, OnChangingVetoLeavesTheShownPageAlone) {
    // A has no tab; B and C have tabs 0 and 1.
    pages[0]->SetTabVisible(false);
    EXPECT_EQ(pages[1]->GetTabIndex(), 0);
    EXPECT_EQ(pages[1]->GetPageIndex(), 1);
    EXPECT_EQ(pages[0]->GetTabIndex(), -1);
    pc->SetActivePage(pages[1]);
    ASSERT_EQ(pc->ActivePage(), pages[1]);
    EXPECT_EQ(pc->TabIndex(), 0);
    // Reset so that only the switches below are counted.
    changing.clear();
    changes = 0;

    allowChange = false;
    pc->SetActivePage(pages[2]);
    // Exactly one request, for tab 1, and the veto keeps pages[1] shown with no OnChange.
    EXPECT_EQ(changing, std::vector<int>{1});
    EXPECT_EQ(pc->ActivePage(), pages[1]);
    EXPECT_EQ(pc->TabIndex(), 0);
    EXPECT_EQ(changes, 0);
    EXPECT_FALSE(pages[2]->isVisibleTo(pc)) << "a vetoed page must not stay visible behind the shown one";
    EXPECT_EQ(VisiblePages(), 1);

    allowChange = true;
    // The same request, now allowed, moves to tab 1 and fires OnChange once.
    pc->SetActivePage(pages[2]);
    EXPECT_EQ(pc->ActivePage(), pages[2]);
    EXPECT_EQ(pc->TabIndex(), 1);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(VisiblePages(), 1);

    // The page without a tab is shown without asking, and clears the tab selection.
    changing.clear();
    pc->SetActivePage(pages[0]);
    EXPECT_TRUE(changing.empty());
    EXPECT_EQ(pc->ActivePage(), pages[0]);
    EXPECT_EQ(pc->TabIndex(), -1);
}

TEST_F(PageControlTest, ClickingAVetoedTabKeepsThePage) {
    pc->SetActivePage(pages[0]);
    allowChange = false;
    // The rectangle of tab 1 is taken while page 0 is shown, and its centre is used as the press
    // point.
    const QRect r = pc->TabRectOf(1);
    ASSERT_FALSE(r.isEmpty());
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(r.center()), QPointF(r.center()), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(pc, &press);
    EXPECT_EQ(pc->ActivePage(), pages[0]);
    EXPECT_EQ(VisiblePages(), 1);
    allowChange = true;
    // The same press event is sent again; only allowChange differs between the two sends.
    QApplication::sendEvent(pc, &press);
    EXPECT_EQ(pc->ActivePage(), pages[1]);
    EXPECT_EQ(pc->TabIndex(), 1);
}

TEST_F(PageControlTest, IndexErrorsUseTheKitMessages) {
    pc->SetActivePageIndex(1);
    try {
        // There are three pages, so index 3 is one past the end. The failed call must leave page 1
        // active.
        pc->SetActivePageIndex(3);
        FAIL() << "no exception";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "List index out of bounds (3)");
    }
    EXPECT_EQ(pc->ActivePageIndex(), 1);
    try {
        // The valid range is 0 to PageCount()-1, here 0 to 2. The message quotes both bounds and
        // the rejected value.
        pages[0]->SetPageIndex(3);
        FAIL() << "no exception";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "3 is an invalid PageIndex value. PageIndex must be between 0 and 2");
    }
    EXPECT_EQ(pages[0]->GetPageIndex(), 0);
    // A negative index throws std::out_of_range rather than just any std::exception.
    EXPECT_THROW(pages[0]->SetPageIndex(-1), std::out_of_range);
    try {
        // A page's visibility belongs to its page control, so setting it directly throws.
        pages[0]->SetVisible(true);
        FAIL() << "no exception";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "You cannot change the Visible property of a page");
    }
}

TEST_F(PageControlTest, MovingAPageRenumbersPagesAndTabs) {
    pc->SetActivePage(pages[2]);
    // Moving the shown page from 2 to 0 pushes the other two down, giving the order 2, 0, 1. The
    // active page keeps pointing at the moved sheet, now at index 0 and tab 0.
    pages[2]->SetPageIndex(0);
    EXPECT_EQ(pc->GetPage(0), pages[2]);
    EXPECT_EQ(pc->GetPage(1), pages[0]);
    EXPECT_EQ(pc->ActivePageIndex(), 0);
    EXPECT_EQ(pc->TabIndex(), 0);
    EXPECT_EQ(pc->Tabs().Items(0)->Caption, QStringLiteral("Page 2"));
}

// Coloured tabs start off and are switched on as a side effect of giving any page a background
// colour.
TEST_F(PageControlTest, BGColorColoursThePageAndTurnsColouredTabsOn) {
    pc->HideAllTabs();
    pc->SetActivePageIndex(1);
    EXPECT_FALSE(pc->UseColoredTabs());
    pages[1]->BGColor()->SetColor(clWhite);
    EXPECT_TRUE(pc->UseColoredTabs());
    EXPECT_EQ(pages[1]->Color(), clWhite);
    // A second page keeps its own colour independent of the first.
    pages[0]->BGColor()->SetColor(RGB(0x12, 0x34, 0x56));
    EXPECT_EQ(pages[0]->Color(), RGB(0x12, 0x34, 0x56));
    const QImage img = Grab(*pages[1]);
    // Both an inner pixel and the bottom-right corner are checked, so the whole page surface is
    // filled, edges included.
    EXPECT_EQ(Px(img, 5, 5), 0xFFFFFFu);
    EXPECT_EQ(Px(img, img.width() - 1, img.height() - 1), 0xFFFFFFu);
}

TEST_F(PageControlTest, TabColourSkinsTheControlAndItsPages) {
    // One tab colour sets the control's colour and every page's colour.
    pc->TabColors()->SetTabColor(RGB(10, 20, 30));
    EXPECT_EQ(pc->Color(), RGB(10, 20, 30));
    for (auto* p : pages)
        EXPECT_EQ(p->Color(), RGB(10, 20, 30));
    // The page control publishes TabColors and each page its BGColor for the skin walker.
    bool found = false;
    // Looks for the entry by both name and type name; a match on the name alone is not enough.
    for (const auto& o : pc->PublishedObjects())
        found = found || (o.Name == "TabColors" && o.TypeName == "TTabColorsProperty");
    EXPECT_TRUE(found);
    found = false;
    for (const auto& o : pages[0]->PublishedObjects())
        found = found || (o.Name == "BGColor" && o.TypeName == "TColorProperty");
    EXPECT_TRUE(found);
}

TEST_F(PageControlTest, FreeingTheShownPageLeavesNoPageShown) {
    pc->SetActivePageIndex(1);
    // Deleting the shown sheet must leave no page active. It also drops the page count and tab
    // count from 3 to 2.
    delete pages[1];
    // Nulled so that the fixture never reaches the freed sheet.
    pages[1] = nullptr;
    EXPECT_EQ(pc->ActivePage(), nullptr);
    EXPECT_EQ(pc->ActivePageIndex(), -1);
    EXPECT_EQ(pc->PageCount(), 2);
    EXPECT_EQ(pc->Tabs().Count(), 2);
}

TEST_F(PageControlTest, FreeingThePageControlLeavesThePagesToTheForm) {
    // The QPointer turns null if the sheet is destroyed along with its control, so it proves the
    // form still holds the sheet.
    QPointer<TvkTabSheet> page = pages[0];
    delete pc;
    // Nulled so that nothing later uses the deleted control.
    pc = nullptr;
    ASSERT_FALSE(page.isNull());
    // The surviving sheet is detached: it has no page control and no page index.
    EXPECT_EQ(page->PageControl(), nullptr);
    EXPECT_EQ(page->GetPageIndex(), -1);
}

TEST_F(PageControlTest, ActivePageDefaultWinsAfterLoading) {
    auto form2 = std::make_unique<TvkCustomControl>(nullptr);
    TvkPageControl* pc2;
    TvkTabSheet* a;
    TvkTabSheet* b;
    {
        // Everything up to the closing brace runs while form2 is loading. The scope's end finishes
        // the load, so the default page is applied only then.
        TLoadingScope loading(form2.get());
        pc2 = new TvkPageControl(form2.get());
        a = new TvkTabSheet(form2.get(), pc2);
        b = new TvkTabSheet(form2.get(), pc2);
        a->SetTabVisible(false);
        b->SetTabVisible(false);
        // Set before the default, yet the default b is what shows once loading ends.
        pc2->SetActivePage(a);
        pc2->SetActivePageDefault(b);
        int asked = 0;
        pc2->OnChanging = [&asked](TObject*, int, bool&) { ++asked; };
    }
    EXPECT_EQ(pc2->ActivePage(), b);
    EXPECT_TRUE(b->isVisibleTo(pc2));
    EXPECT_FALSE(a->isVisibleTo(pc2));
    EXPECT_FALSE(pc2->Loading());
}

TEST_F(PageControlTest, CtrlTabMovesOnlyBetweenPagesWithTabs) {
    pc->SetActivePageIndex(0);
    QKeyEvent ctrlTab(QEvent::KeyPress, Qt::Key_Tab, Qt::ControlModifier);
    // Ctrl+Tab from page 0 moves forward to page 1.
    QApplication::sendEvent(pc, &ctrlTab);
    EXPECT_EQ(pc->ActivePageIndex(), 1);
    QKeyEvent back(QEvent::KeyPress, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    QApplication::sendEvent(pc, &back);
    // Two back steps from page 1: the first reaches 0 and the second wraps round to the last page,
    // 2.
    QApplication::sendEvent(pc, &back);
    EXPECT_EQ(pc->ActivePageIndex(), 2);
    pc->HideAllTabs();
    QApplication::sendEvent(pc, &ctrlTab);
    EXPECT_EQ(pc->ActivePageIndex(), 2) << "no page has a visible tab";
    // With false as the third argument, tabless pages are still found. Forward from the last page
    // wraps to the first, and a null start gives the first page going forward or the last going
    // back.
    EXPECT_EQ(pc->FindNextPage(pages[2], true, false), pages[0]);
    EXPECT_EQ(pc->FindNextPage(nullptr, true, false), pages[0]);
    EXPECT_EQ(pc->FindNextPage(nullptr, false, false), pages[2]);
}

TEST_F(PageControlTest, HideAndShowAllTabsFollowTheShownPage) {
    pc->SetActivePageIndex(2);
    EXPECT_EQ(pc->TabIndex(), 2);
    // Hiding the tabs clears the tab selection but keeps page 2 shown. Showing them again
    // reselects the tab of the page still shown.
    pc->HideAllTabs();
    EXPECT_EQ(pc->TabIndex(), -1);
    EXPECT_EQ(pc->ActivePageIndex(), 2);
    pc->ShowAllTabs();
    EXPECT_EQ(pc->Tabs().Count(), 3);
    EXPECT_EQ(pc->TabIndex(), 2);
    EXPECT_EQ(pc->ActivePageIndex(), 2);
}

TEST_F(PageControlTest, ClosingTheActiveTabFreesThePageAndSelectsTheOneBefore) {
    pc->SetShowCloseButton(true);
    pc->SetActivePageIndex(2);
    QPointer<TvkTabSheet> shown = pages[2];
    TvkTabCloseButton* close = pc->CloseButton();
    ASSERT_NE(close, nullptr);
    pc->repaint(); // places the button
    // Sends a press and then a release at the button's centre, in the button's own coordinates.
    // The release carries no held buttons, as after a real release.
    auto click = [&] {
        const QPointF c(close->width() / 2.0, close->height() / 2.0);
        QMouseEvent press(QEvent::MouseButtonPress, c, c, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, c, c, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(close, &press);
        QApplication::sendEvent(close, &release);
    };
    click();
    EXPECT_FALSE(shown.isNull()) << "without an OnClose handler nothing closes";
    // The handler allows the close, so the next click frees the shown page.
    pc->OnClose = [](TObject*, bool& allow) { allow = true; };
    click();
    EXPECT_TRUE(shown.isNull());
    // Nulled because the sheet was freed by the close.
    pages[2] = nullptr;
    EXPECT_EQ(pc->PageCount(), 2);
    // Closing the last page selects the one before it, tab and page 1.
    EXPECT_EQ(pc->TabIndex(), 1);
    EXPECT_EQ(pc->ActivePage(), pages[1]);
}

TEST_F(PageControlTest, ApplySkinSetsTabColoursAndPageColours) {
    auto skin = kwo::test::SkinBuilder()
                    .Text("COLOR", "clr_tab", "00336699")
                    .Text("COLOR", "clr_back", "#FFEEDD")
                    .Text("COLOR", "clr_page", "#102030")
                    .Build();
    ASSERT_TRUE(skin);
    // Three of the codes exist in the skin and one does not, so both a found colour and a missing
    // one are checked.
    pc->TabColors()->SetTabColorCode("clr_tab");
    pc->TabColors()->SetTabBackGroundCode("clr_back");
    pc->TabColors()->SetTextSelectedCode("no_such_colour");
    pc->TabColors()->SetColResFileName("design.skn");
    pages[1]->BGColor()->SetColorCode("clr_page");
    pc->HideAllTabs();
    // With every tab hidden, page 1 covers the control, which the pixel check at the end relies
    // on.
    pc->SetActivePageIndex(1);

    // No colour module: nothing but the design-time file names changes.
    ApplySkin(form.get(), nullptr, nullptr, nullptr, nullptr);
    // Without a skin the tab colour keeps its default, clBtnFace.
    EXPECT_EQ(pc->TabColors()->GetTabColor(), clBtnFace);
    EXPECT_EQ(pc->TabColors()->GetColResFileName(), "");

    ApplySkin(form.get(), nullptr, nullptr, nullptr, skin.get());
    EXPECT_EQ(pc->TabColors()->GetTabColor(), RGB(0x33, 0x66, 0x99));
    EXPECT_EQ(pc->Color(), RGB(0x33, 0x66, 0x99)) << "the tab colour becomes the control's colour";
    EXPECT_EQ(pc->TabColors()->GetTabBackGround(), RGB(0xFF, 0xEE, 0xDD));
    // Once a skinned tab background is set, the control no longer takes its background from its
    // parent.
    EXPECT_FALSE(pc->ParentBackgroundColor());
    EXPECT_EQ(pc->TabColors()->GetTextSelected(), clBlack) << "a missing colour reads as black";
    // A page with its own colour code gets that colour; the other pages take the control's colour.
    EXPECT_EQ(pages[1]->Color(), RGB(0x10, 0x20, 0x30));
    EXPECT_EQ(pages[0]->Color(), RGB(0x33, 0x66, 0x99)) << "pages follow the control's colour";
    const QImage img = Grab(*pc);
    EXPECT_EQ(Px(img, 150, 100), 0x102030u) << "the shown page in its skinned colour";
}

TEST_F(PageControlTest, NestedPageControlsSwitchIndependently) {
    // Screens put page controls on pages of a main page control.
    pc->HideAllTabs();
    pc->SetActivePageIndex(1);
    // The inner control is owned by the form but parented to outer page 1, so its visibility
    // follows that page.
    auto* inner = new TvkPageControl(form.get(), pages[1]);
    inner->SetBounds(5, 5, 200, 120);
    TvkTabSheet* innerPages[2] = {new TvkTabSheet(form.get(), inner), new TvkTabSheet(form.get(), inner)};
    inner->HideAllTabs();
    inner->SetActivePageIndex(1);
    EXPECT_EQ(inner->ActivePage(), innerPages[1]);
    EXPECT_TRUE(innerPages[1]->isVisibleTo(form.get()));
    // Switching the outer control hides the inner one with its page, and keeps its choice.
    pc->SetActivePageIndex(0);
    // Visibility is checked relative to the form, so the inner page counts as hidden once outer
    // page 1 is hidden, even though the inner control keeps its own active index.
    EXPECT_FALSE(innerPages[1]->isVisibleTo(form.get()));
    EXPECT_EQ(inner->ActivePageIndex(), 1);
    pc->SetActivePageIndex(1);
    EXPECT_TRUE(innerPages[1]->isVisibleTo(form.get()));
    EXPECT_FALSE(innerPages[0]->isVisibleTo(form.get()));
    // The form's skin pass reaches the inner control and its pages too: the form owns them.
    bool innerOwned = false;
    // Searches the form's component list for the inner control, since the skin pass walks the
    // form's components.
    for (int i = 0; i < form->ComponentCount(); ++i)
        innerOwned = innerOwned || form->Components(i) == inner;
    EXPECT_TRUE(innerOwned);
}
