// The screen kit through real widgets: the screen base and its header, the form builders, the
// date pickers, and the paged list's page bar and "no data" panel.
#include "controls/PagePanel.h"
#include "controls/PagedList.h"
#include "controls/ResourceLib.h"
#include "controls/vkDatePickers.h"
#include "controls/vkFormBuilders.h"
#include "controls/vkScreen.h"
#include "controls/vkVCLUtils.h"
#include "tests/controls/KitTestApp.h"
#include "tests/support/TestClock.h"
#include "tests/support/gui/ScreenTestSupport.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdlib>

namespace kwo {
namespace {

using test::ClickOn;

struct KitScreen : TvkScreen {
    KitScreen(TComponent* owner, QWidget* parent) : TvkScreen(owner, parent, "fKit", {400, 300}) {
        TLoadingScope loading(this);
        MakeHeader(QStringLiteral("화면"));
    }
    int Shows = 0;

protected:
    void DoShow() override {
        TvkScreen::DoShow();
        ++Shows;
    }
};

struct ScreenKit : test::WithFormApp, ::testing::Test {};

TEST_F(ScreenKit, ScreenHasTheStandardHeaderAndIsCentredOnItsOwner) {
    QWidget owner;
    owner.setGeometry(100, 100, 1000, 700);
    owner.show();
    KitScreen screen(nullptr, &owner);
    EXPECT_EQ(screen.objectName(), "fKit");
    EXPECT_EQ(screen.size(), QSize(400, 300));
    const QPoint offCentre = screen.frameGeometry().center() - owner.frameGeometry().center();
    EXPECT_LE(offCentre.manhattanLength(), 2); // whole pixels
    ASSERT_NE(screen.labCaption, nullptr);
    EXPECT_EQ(screen.labCaption->text(), "화면");
    EXPECT_EQ(screen.findChild<QFrame*>("lineCaption")->geometry(), QRect(24, 54, 352, 2));
    EXPECT_EQ(screen.btnClose->objectName(), "btnClose");
    EXPECT_EQ(screen.btnClose->geometry(), QRect(354, 16, 30, 30));

    // Modal: the close button answers 2; the screen was skinned and filled once per showing.
    QTimer::singleShot(0, &screen, [&] { ClickOn(screen.btnClose); });
    EXPECT_EQ(screen.ShowModal(), 2);
    EXPECT_EQ(screen.Shows, 1);
    EXPECT_EQ(screen.palette().color(QPalette::Window), QColor(Qt::white));

    // Modeless: it hides.
    screen.show();
    ClickOn(screen.btnClose);
    EXPECT_FALSE(screen.isVisible());
}

// An owner moved partly off the screen: the screen opened over it keeps its title row and close
// button on the screen, as near the owner's middle as the work area allows.
TEST_F(ScreenKit, AScreenCentredOnAMovedOwnerStaysInsideTheWorkArea) {
    const QRect a = QGuiApplication::primaryScreen()->availableGeometry();
    // A 400 x 300 owner; a 200 x 100 screen centred on it stands 100 px in from its corner.
    const struct {
        const char* What;
        QPoint Owner;
        QPoint Expected; // the screen's corner
    } cases[] = {
        {"moved up", {a.left() + 100, a.top() - 250}, {a.left() + 200, a.top()}},
        {"moved left", {a.left() - 350, a.top() + 100}, {a.left(), a.top() + 200}},
        {"moved down", {a.left() + 100, a.bottom() - 100}, {a.left() + 200, a.bottom() + 1 - 100}},
        {"moved right", {a.right() - 150, a.top() + 100}, {a.right() + 1 - 200, a.top() + 200}},
        {"inside", {a.left() + 100, a.top() + 100}, {a.left() + 200, a.top() + 200}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        QWidget owner;
        owner.setGeometry(QRect(c.Owner, QSize(400, 300)));
        owner.show();
        TvkScreen screen(nullptr, &owner, "fKit", {200, 100});
        const QPoint corner = screen.frameGeometry().topLeft();
        EXPECT_EQ(corner, c.Expected) << corner.x() << "," << corner.y();
    }
    // One taller than the work area stays centred that way, showing as much of itself at either end.
    QWidget owner;
    owner.setGeometry(a.left() + 100, a.top() + 100, 400, 300);
    owner.show();
    TvkScreen tall(nullptr, &owner, "fKit", {200, a.height() + 100});
    EXPECT_EQ(tall.frameGeometry().left(), a.left() + 200);
    EXPECT_LE(std::abs(tall.frameGeometry().center().y() - owner.frameGeometry().center().y()), 1);
}

TEST_F(ScreenKit, HeaderCloseAnswersTheResultItIsGiven) {
    KitScreen screen(nullptr, nullptr);
    delete screen.btnClose;
    TvkScreen::THeader header;
    header.CloseResult = 1;
    screen.MakeHeader(QStringLiteral("메모장"), header);
    QTimer::singleShot(0, &screen, [&] { ClickOn(screen.btnClose); });
    EXPECT_EQ(screen.ShowModal(), 1);
}

// Escape closes every modal form: as its close button does when it has one (the result that button
// answers), as its window's close button (2) when it has none; a close button hidden or disabled
// for now leaves the form open.
TEST_F(ScreenKit, EscapeClosesAModalFormAsItsCloseButtonWould) {
    enum TClose { Standard, AnswersOne, None, Hidden, Disabled };
    const struct {
        const char* what;
        TClose close;
        int expected;
    } cases[] = {
        {"the standard header", Standard, 2},
        {"a close button answering 1", AnswersOne, 1},
        {"no close button", None, 2},
        {"a hidden close button", Hidden, 7},
        {"a disabled close button", Disabled, 7},
    };
    for (const auto& c : cases) {
        KitScreen screen(nullptr, nullptr);
        if (c.close == AnswersOne) {
            delete screen.btnClose;
            TvkScreen::THeader header;
            header.CloseResult = 1;
            screen.MakeHeader(QStringLiteral("메모장"), header);
        }
        if (c.close == None)
            delete screen.btnClose;
        if (c.close == Hidden)
            screen.btnClose->hide();
        if (c.close == Disabled)
            screen.btnClose->setEnabled(false);
        QTimer::singleShot(0, &screen, [&] {
            QTest::keyClick(&screen, Qt::Key_Escape);
            // A form Escape left open ends here.
            if (screen.ModalResult() == 0)
                screen.SetModalResult(7);
        });
        EXPECT_EQ(screen.ShowModal(), c.expected) << c.what;
    }
}

// A modal form does not stay minimised apart from the window it stands on: minimised alone it comes
// back at once; minimised with it, it stays so until that window is brought back, and comes back with it.
TEST_F(ScreenKit, AModalFormComesBackWithTheWindowItStandsOn) {
    QWidget owner;
    owner.resize(800, 600);
    owner.show();
    KitScreen screen(nullptr, &owner);
    bool backAlone = false, stayedWithOwner = false, backWithOwner = false;
    QTimer::singleShot(0, &screen, [&] {
        screen.setWindowState(Qt::WindowMinimized);
        backAlone = test::WaitUntil([&] { return !screen.isMinimized(); });

        owner.setWindowState(Qt::WindowMinimized);
        screen.setWindowState(Qt::WindowMinimized);
        for (int pass = 0; pass < 3; ++pass)
            QCoreApplication::processEvents();
        stayedWithOwner = screen.isMinimized();
        owner.setWindowState(Qt::WindowNoState);
        backWithOwner = test::WaitUntil([&] { return !screen.isMinimized(); });
        screen.SetModalResult(1);
    });
    EXPECT_EQ(screen.ShowModal(), 1);
    EXPECT_TRUE(backAlone);
    EXPECT_TRUE(stayedWithOwner);
    EXPECT_TRUE(backWithOwner);
}

TEST_F(ScreenKit, BuildersSetWhatTheyAreGiven) {
    TvkForm form;
    form.resize(600, 400);
    QLineEdit* id = MakeLineEdit(&form, "edtId", {10, 10, 150, 28}, 20);
    QLineEdit* pw = MakeLineEdit(&form, "edtPw", {10, 50, 150, 28}, 16, true);
    EXPECT_EQ(id->objectName(), "edtId");
    EXPECT_EQ(id->maxLength(), 20);
    EXPECT_EQ(id->echoMode(), QLineEdit::Normal);
    EXPECT_EQ(pw->echoMode(), QLineEdit::Password);
    EXPECT_EQ(pw->geometry(), QRect(10, 50, 150, 28));

    QLabel* label = MakeColorLabel(&form, "lblTitle", {10, 90, 200, 20}, 13, true, QColor("#1d2a44"), "제목");
    EXPECT_EQ(label->text(), "제목");
    EXPECT_TRUE(label->font().bold());
    EXPECT_TRUE(label->styleSheet().contains("#1d2a44"));

    // Check buttons of one group release one another; of two groups they do not.
    TvkImgButton* a = MakeCheckButton(&form, &form, "chkA", {10, 120, 100, 18}, " 가", 7);
    TvkImgButton* b = MakeCheckButton(&form, &form, "chkB", {120, 120, 100, 18}, " 나", 7);
    TvkImgButton* c = MakeCheckButton(&form, &form, "chkC", {230, 120, 100, 18}, " 다", 8);
    form.show();
    ClickOn(a);
    ClickOn(c);
    EXPECT_TRUE(a->Downed());
    EXPECT_TRUE(c->Downed());
    ClickOn(b);
    EXPECT_TRUE(b->Downed());
    EXPECT_FALSE(a->Downed());
    EXPECT_TRUE(c->Downed());

    TvkImgButton* ok = MakePictureButton(&form, &form, "btnOk", {300, 10, 85, 27}, "bt_s_n_85", "확인");
    EXPECT_EQ(ok->Captions()->GetCaption(), "확인");
    EXPECT_EQ(ok->geometry(), QRect(300, 10, 85, 27));
}

TEST_F(ScreenKit, ListGridPaintsRowsAndTheChosenRowInTheirColours) {
    TvkForm form;
    form.resize(400, 200);
    TCellStyle style;
    style.Background = QColor(235, 235, 235);
    style.SelectedBackground = QColor(200, 220, 240);
    style.RowLine = QColor();
    TListGrid grid = MakeListGrid(&form, "sgList", {0, 0, 400, 90}, {300, 100}, 30, style);
    FillListGrid(grid, {{"첫째", "1"}, {"둘째", "2"}});
    EXPECT_EQ(grid->rowCount(), 2);
    EXPECT_EQ(grid->item(1, 0)->text(), "둘째");
    EXPECT_EQ(grid->rowHeight(0), 30);
    EXPECT_EQ(grid->columnWidth(1), 100);
    bool customAsked = false;
    grid.Painter->CustomCell = [&](QPainter&, const QRect&, const QModelIndex& index) {
        customAsked |= index.column() == 1;
        return index.column() == 1; // the second column draws nothing of its text
    };
    grid->selectRow(1);
    form.show();
    const QImage shot = grid->viewport()->grab().toImage();
    EXPECT_EQ(QColor(shot.pixel(5, 5)), style.Background);
    EXPECT_EQ(QColor(shot.pixel(5, 35)), style.SelectedBackground);
    EXPECT_TRUE(customAsked);
}

// The vertical middle of the dark pixels of a cell's text, in the cell's own pixels.
double InkMiddle(QTableWidget* grid, int row, int column) {
    const QRect ink = test::CellInk(grid, row, column);
    EXPECT_FALSE(ink.isEmpty()) << "column " << column;
    return (ink.top() + ink.bottom() + 1) / 2.0;
}

TEST_F(ScreenKit, ListGridCentresTextInTheRowWhereTheColumnAsksAndHangsItFromTheTopElsewhere) {
    for (const int rowHeight : {30, 34, 38, 45})
        for (const int pixels : {12, 13, 14}) {
            SCOPED_TRACE(std::to_string(rowHeight) + " high, " + std::to_string(pixels) + " pixels");
            TvkForm form;
            form.resize(420, 120);
            TCellStyle style;
            style.TextLeft = 0;
            style.TextTop = 4;
            style.Alignments = {Qt::AlignCenter, Qt::AlignLeft | Qt::AlignVCenter, Qt::AlignLeft};
            TListGrid grid = MakeListGrid(&form, "sgList", {0, 0, 420, 2 * rowHeight}, {140, 140, 140},
                                          rowHeight, style, pixels);
            FillListGrid(grid, {{"2026.06.01", "매출 알림 3,300원", "매출 알림 3,300원"}});
            form.show();
            EXPECT_NEAR(InkMiddle(grid, 0, 0), rowHeight / 2.0, 1.5);
            const double middle = InkMiddle(grid, 0, 1);
            EXPECT_NEAR(middle, rowHeight / 2.0, 1.5);
            // A column not centred keeps its text's top at TextTop: the same text sits as far from
            // the centred one as its line's middle is from the row's.
            const double lineMiddle = style.TextTop + QFontMetrics(grid->font()).height() / 2.0;
            EXPECT_NEAR(InkMiddle(grid, 0, 2) - middle, lineMiddle - rowHeight / 2.0, 1.0);
        }
}

struct Pickers : test::WithFormApp, ::testing::Test {
    TvkForm form;
    test::TTestClock clock{{2024, 3, 31, 12, 0, 0}};
    TDateRangePickers period{
        &form,    &form,   {"btnStYear", "btnStMonth", "btnStDay"}, {"btnEnYear", "btnEnMonth", "btnEnDay"},
        {10, 10}, {10, 50}};
    void SetUp() override {
        form.resize(500, 400);
        form.show();
    }
    // Chooses `row` of `picker` as the user does.
    static void Choose(TvkPopupGrid* picker, int row) {
        QTimer::singleShot(0, picker, [picker, row] { picker->ChooseRow(row); });
        ClickOn(picker);
    }
};

TEST_F(Pickers, DayListFollowsEveryYearAndMonthChoice) {
    period.SetRange({2024, 3, 31}, {2024, 3, 31});
    TDatePicker& from = period.From;
    EXPECT_EQ(from.Year->Items().Count(), 3);
    EXPECT_EQ(from.Year->Items().Strings(0), "2024");
    EXPECT_EQ(from.Day->Items().Count(), 31);
    EXPECT_EQ(from.Text(), "20240331");

    Choose(from.Month, 1); // February of a leap year: 29 days, the 31st becomes the 29th
    EXPECT_EQ(from.Month->Captions()->GetCaption(), "02");
    EXPECT_EQ(from.Day->Items().Count(), 29);
    EXPECT_EQ(from.Day->Captions()->GetCaption(), "29");

    Choose(from.Year, 1); // 2023: February has 28, also on a year choice
    EXPECT_EQ(from.Day->Items().Count(), 28);
    EXPECT_EQ(from.Text(), "20230228");

    int changes = 0;
    from.OnChange = [&] { ++changes; };
    Choose(from.Day, 9);
    EXPECT_EQ(from.Text(), "20230210");
    EXPECT_EQ(changes, 1);
}

TEST_F(Pickers, ReversedPeriodIsRefused) {
    const TYmd today = TYmd::FromLocal(LocalNow());
    period.SetRange(today.AddMonths(-1), today);
    EXPECT_EQ(period.From.Text(), "20240229");
    EXPECT_EQ(period.Check(), "");
    period.From.SetDate({2024, 4, 1});
    EXPECT_EQ(period.Check(), "조회시작일이 조회종료일보다 큼니다.");
    EXPECT_EQ(period.Range().To, today);
}

TEST_F(ScreenKit, PagedListWiresThePageBarAndTheEmptyPanelOnce) {
    TvkForm form;
    form.resize(800, 500);
    auto* noData = new QLabel(QStringLiteral("조회 결과가 없습니다."), &form);
    auto* bar = new TPagePanel(&form, &form);
    form.show();
    TPagedList list(bar, noData);
    std::vector<int> asked;
    std::vector<std::string> shown;
    int cleared = 0;
    TPagedReply next;
    list.Load = [&](int page) {
        asked.push_back(page);
        return next;
    };
    list.Fill = [&](const std::vector<TJSONObject>& rows) {
        shown.clear();
        for (const TJSONObject& row : rows)
            shown.push_back(row.GetString("ID"));
    };
    list.Clear = [&] { ++cleared; };

    next.State = TPagedState::Rows;
    next.Rows = {TJSONObject(R"({"ID":"a","TOTPAGE":"2"})")};
    next.TotalPages = 3;
    list.ShowPage(0);
    EXPECT_FALSE(noData->isVisible());
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->TotalPage(), 3);
    EXPECT_EQ(shown, std::vector<std::string>{"a"});

    // A move on the bar loads its page (0-based); the last page shows as current.
    ClickOn(bar->LastButton());
    EXPECT_EQ(asked, (std::vector<int>{0, 2}));
    EXPECT_EQ(bar->CurrentPage(), 3);
    EXPECT_EQ(list.Page(), 2);

    // A failed load keeps everything.
    next = {};
    list.ShowPage(1);
    EXPECT_EQ(shown, std::vector<std::string>{"a"});
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(cleared, 0);

    // An empty list: cleared, bar hidden, the panel shows.
    next.State = TPagedState::Empty;
    list.ShowPage(0);
    EXPECT_EQ(cleared, 1);
    EXPECT_FALSE(bar->isVisible());
    EXPECT_TRUE(noData->isVisible());
}

TEST_F(ScreenKit, PageBarTakesItsSkinFromItsOwner) {
    // The default skin the build packs.
    std::shared_ptr<void> module = LoadSkinModule(KWO_BINARY_DIR "/stage/KWO/SKINS/MainRes.skn");
    ASSERT_TRUE(module);
    TvkForm form;
    form.resize(600, 200);
    auto* bar = new TPagePanel(&form, &form);
    EXPECT_TRUE(bar->PageButton(0)->ButtonImg()->GetImgEnabled()->Empty())
        << "nothing before the owner is skinned";
    HMODULE skin = SkinModuleHandle(module);
    ApplySkin(&form, nullptr, skin, skin, nullptr);
    EXPECT_FALSE(bar->PageButton(0)->ButtonImg()->GetImgEnabled()->Empty());
    EXPECT_FALSE(bar->NextButton()->ButtonImg()->GetImgEnabled()->Empty());
}

} // namespace
} // namespace kwo
