// The drop-down picker: choosing by a press on a row (the first row included), closing on an
// outside press, on Escape and when hidden by another hand, a second picker opened from inside the
// first one's loop, the form freed while its list is open, and where the list goes on the screen.
#include "tests/support/gui/FormTestApp.h"

#include "controls/vkPopupGrid.h"

#include <QDir>
#include <QPainter>
#include <QScrollBar>
#include <QTableWidget>
#include <QTimer>
#include <gtest/gtest.h>

using namespace kwo;
using namespace kwo::test;

TEST(PlacePopup, StaysInsideTheWorkArea) {
    const QRect work(0, 0, 1280, 1000);
    const QSize size(150, 200);
    EXPECT_EQ(PlacePopup(QRect(100, 100, 120, 30), size, TAlignment::taRightJustify, work),
              QRect(70, 130, 150, 200));
    EXPECT_EQ(PlacePopup(QRect(100, 100, 120, 30), size, TAlignment::taLeftJustify, work),
              QRect(100, 130, 150, 200));
    EXPECT_EQ(PlacePopup(QRect(100, 100, 120, 30), size, TAlignment::taCenter, work),
              QRect(85, 130, 150, 200));
    // At the bottom it opens above the anchor; at the right edge it moves left into the area.
    EXPECT_EQ(PlacePopup(QRect(300, 900, 120, 30), size, TAlignment::taLeftJustify, work),
              QRect(300, 700, 150, 200));
    EXPECT_EQ(PlacePopup(QRect(1200, 100, 80, 30), size, TAlignment::taLeftJustify, work),
              QRect(1130, 130, 150, 200));
    EXPECT_EQ(PlacePopup(QRect(0, 100, 60, 30), size, TAlignment::taRightJustify, work),
              QRect(0, 130, 150, 200));
}

namespace {
struct Picker : WithFormApp, ::testing::Test {
    TvkForm form;
    TvkPopupGrid* picker = nullptr;
    std::vector<std::pair<int, std::string>> chosen;
    void SetUp() override {
        form.resize(600, 500);
        form.move(50, 50);
        picker = Make(100);
        picker->Captions()->SetCaption("월");
        form.show();
    }
    TvkPopupGrid* Make(int left) {
        auto* p = new TvkPopupGrid(&form);
        p->SetAutoSize(false);
        p->SetBounds(left, 40, 120, 30);
        for (int m = 1; m <= 12; ++m)
            p->Items().Add(std::to_string(m) + "월");
        p->OnSelectValue = [this](TObject*, int i, const std::string& v) { chosen.emplace_back(i, v); };
        return p;
    }
    static void ClickRow(TvkPopupGrid* p, int row) {
        auto* list = static_cast<QTableWidget*>(p->List());
        ASSERT_NE(list, nullptr);
        ClickOn(list->viewport(), QPoint(40, row * 30 + 15 - list->verticalScrollBar()->value() * 30));
    }
    // Opens `p` with `inside` queued to run in its loop.
    void Open(TvkPopupGrid* p, std::function<void()> inside) {
        QTimer::singleShot(0, &form, std::move(inside));
        ClickOn(p);
    }
};
} // namespace

TEST_F(Picker, PressOnRowTwoOrRowZeroChoosesIt) {
    Open(picker, [&] {
        EXPECT_TRUE(picker->IsOpen());
        ClickRow(picker, 2);
    });
    EXPECT_FALSE(picker->IsOpen());
    EXPECT_EQ(picker->Captions()->GetCaption(), "3월");
    EXPECT_EQ(picker->ItemIndex(), 2);
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0], std::make_pair(2, std::string("3월")));

    // The first row is selected when the list opens; a press on it still chooses it.
    Open(picker, [&] { ClickRow(picker, 0); });
    EXPECT_EQ(picker->ItemIndex(), 0);
    EXPECT_EQ(picker->Captions()->GetCaption(), "1월");
    EXPECT_EQ(chosen.size(), 2u);
    EXPECT_EQ(OpenPopupCount(), 0);
}

TEST_F(Picker, OutsidePressAndEscapeCloseWithoutAChoice) {
    Open(picker, [&] { ClickOn(&form, QPoint(500, 450)); });
    EXPECT_FALSE(picker->IsOpen());
    EXPECT_TRUE(chosen.empty());
    EXPECT_EQ(picker->Captions()->GetCaption(), "월");

    Open(picker, [&] { QTest::keyClick(&form, Qt::Key_Escape); });
    EXPECT_FALSE(picker->IsOpen());
    EXPECT_TRUE(chosen.empty());
    EXPECT_EQ(picker->ItemIndex(), -1);

    // Arrow keys typed at the form reach the list and choose the row they move to.
    Open(picker, [&] { QTest::keyClick(&form, Qt::Key_Down); });
    EXPECT_EQ(picker->ItemIndex(), 1);
}

// A list hidden by another hand (a window manager's) closes, and a key typed next is not taken by
// a list nobody sees.
TEST_F(Picker, AListHiddenByAnotherHandClosesAndTakesNoKey) {
    Open(picker, [&] {
        picker->List()->window()->hide();
        QTest::keyClick(&form, Qt::Key_Down);
    });
    EXPECT_FALSE(picker->IsOpen());
    EXPECT_TRUE(chosen.empty());
    EXPECT_EQ(picker->Captions()->GetCaption(), "월");
}

// A long list opens at the value its picker shows, among its neighbours: a year list that runs from
// years back opens at this year. A caption that is no item opens it at the top.
TEST_F(Picker, TheListOpensAtTheValueThePickerShows) {
    auto* years = new TvkPopupGrid(&form);
    years->SetAutoSize(false);
    years->SetBounds(300, 40, 120, 30);
    for (int y = 2014; y <= 2026; ++y)
        years->Items().Add(std::to_string(y));
    years->OnSelectValue = [this](TObject*, int i, const std::string& v) { chosen.emplace_back(i, v); };
    years->show();
    const auto inView = [](QTableWidget* list, int row) {
        return list->viewport()->rect().contains(list->visualItemRect(list->item(row, 0)));
    };
    const struct {
        const char* Caption;
        int Row;
    } cases[] = {{"2026", 12}, {"2020", 6}, {"연도", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Caption);
        years->Captions()->SetCaption(c.Caption);
        chosen.clear();
        Open(years, [&] {
            auto* list = static_cast<QTableWidget*>(years->List());
            ASSERT_NE(list, nullptr);
            EXPECT_EQ(list->currentRow(), c.Row);
            EXPECT_TRUE(inView(list, c.Row));
            if (c.Row > 0) {
                EXPECT_TRUE(inView(list, c.Row - 1)) << "the year before shows beside it";
            }
            EXPECT_TRUE(list->verticalScrollBar()->isVisible()) << "the list holds more than it shows";
            QTest::keyClick(&form, Qt::Key_Escape);
        });
        EXPECT_TRUE(chosen.empty());
    }
    // The arrow keys go on from the value shown.
    years->Captions()->SetCaption("2020");
    Open(years, [&] { QTest::keyClick(&form, Qt::Key_Up); });
    EXPECT_EQ(years->Captions()->GetCaption(), "2019");
    // A press on a row in view chooses that row.
    Open(years, [&] { ClickRow(years, 4); });
    EXPECT_EQ(years->Captions()->GetCaption(), "2018");
}

TEST_F(Picker, WithoutHandlerCaptionChangesButIndexStays) {
    picker->OnSelectValue = nullptr;
    Open(picker, [&] { ClickRow(picker, 4); });
    EXPECT_EQ(picker->Captions()->GetCaption(), "5월");
    EXPECT_EQ(picker->ItemIndex(), -1);
    picker->SetItemIndex(12);
    picker->SetItemIndex(-1);
    EXPECT_EQ(picker->ItemIndex(), -1);
    picker->SetItemIndex(3);
    EXPECT_EQ(picker->Captions()->GetCaption(), "4월");
    picker->Captions()->SetCaption("x");
    picker->SetItemIndex(3);
    EXPECT_EQ(picker->Captions()->GetCaption(), "x") << "the current index changes nothing";
}

TEST_F(Picker, SecondPickerOpensInsideTheFirstLoop) {
    TvkPopupGrid* second = Make(400);
    second->show();
    Open(picker, [&] {
        QTimer::singleShot(20, &form, [&] {
            EXPECT_FALSE(picker->IsOpen() && OpenPopupCount() == 1);
            EXPECT_TRUE(second->IsOpen());
            ClickRow(second, 1);
        });
        ClickOn(second);
    });
    EXPECT_FALSE(picker->IsOpen());
    EXPECT_FALSE(second->IsOpen());
    EXPECT_EQ(picker->ItemIndex(), -1);
    EXPECT_EQ(second->ItemIndex(), 1);
    EXPECT_EQ(OpenPopupCount(), 0);
}

TEST_F(Picker, ListIsSeenAndTheFormKeepsWorkingWhileOpen) {
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, &form, [&] { ++ticks; });
    timer.start(5);
    Open(picker, [&] {
        QTimer::singleShot(60, &form, [&] {
            EXPECT_GT(ticks, 0) << "timers run while the list is open";
            if (const char* dir = std::getenv("KWO_SCREENSHOT_DIR")) {
                QWidget* popup = picker->List()->window();
                QImage shot(form.size(), QImage::Format_RGB32);
                form.render(&shot);
                QPainter p(&shot);
                p.drawPixmap(popup->geometry().topLeft() - form.geometry().topLeft(), popup->grab());
                p.end();
                shot.save(QDir(dir).filePath("open_picker.png"));
            }
            QTest::keyClick(&form, Qt::Key_Escape);
        });
    });
}

TEST(PickerForm, FreedOrClosedWhileOpenDoesNotCrash) {
    FormApp();
    auto* form = new TvkForm;
    form->resize(300, 300);
    auto* picker = new TvkPopupGrid(form);
    picker->SetBounds(10, 10, 100, 30);
    picker->Items().Add("a");
    form->show();
    QTimer::singleShot(0, [&] { form->hide(); });
    ClickOn(picker);
    EXPECT_FALSE(picker->IsOpen());
    form->show();
    QPointer<TvkForm> guard(form);
    QTimer::singleShot(0, [&] { delete form; });
    ClickOn(picker);
    EXPECT_TRUE(guard.isNull());
    EXPECT_EQ(OpenPopupCount(), 0);
}

// A list opens under its picker at the picker's width and only as tall as its rows; a narrow
// picker's list keeps the width a list needs, under the picker's right edge. Its scroll bar shows
// only when rows are hidden.
TEST_F(Picker, TheListOpensAtThePickersWidthAndNoTallerThanItsRows) {
    const struct {
        int width, rows;
        QSize list; // the list window's size
        int left;   // its left edge from the picker's
        bool scrolls;
    } cases[] = {
        {316, 3, {316, 3 * 30 + 2}, 0, false}, {316, 12, {316, 200}, 0, true},
        {60, 6, {150, 182}, 60 - 150, false},  {60, 4, {150, 122}, 60 - 150, false},
        {60, 7, {150, 200}, 60 - 150, true},
    };
    for (const auto& c : cases) {
        picker->Items().Clear();
        for (int r = 0; r < c.rows; ++r)
            picker->Items().Add("그룹 " + std::to_string(r + 1));
        picker->SetBounds(100, 40, c.width, 30);
        QRect opened;
        bool scrolls = false;
        int rowWidth = 0;
        Open(picker, [&] {
            auto* list = static_cast<QTableWidget*>(picker->List());
            opened = list->window()->geometry();
            scrolls = list->verticalScrollBar()->isVisible();
            rowWidth = list->columnWidth(0);
            QTest::keyClick(&form, Qt::Key_Escape);
        });
        const QPoint at = picker->mapToGlobal(QPoint(0, 0));
        EXPECT_EQ(opened.size(), c.list) << c.width << " " << c.rows;
        EXPECT_EQ(scrolls, c.scrolls) << c.width << " " << c.rows;
        // Without the bar the rows take the list's whole width inside its frame.
        if (!c.scrolls) {
            EXPECT_EQ(rowWidth, c.list.width() - 2) << c.width << " " << c.rows;
        }
        EXPECT_EQ(opened.topLeft(), at + QPoint(c.left, 30)) << c.width << " " << c.rows;
    }
}

// A disabled picker is drawn greyed, as the disabled fields beside it are.
TEST_F(Picker, ADisabledPickerLooksDisabled) {
    picker->SetColor(clWhite);
    picker->Captions()->SetCaption("선택하세요");
    const QImage enabled = picker->grab().toImage();
    picker->setEnabled(false);
    const QImage disabled = picker->grab().toImage();
    ASSERT_EQ(enabled.size(), disabled.size());
    // Everywhere darker or the same, and the white ground clearly grey.
    const QPoint ground(3, 3);
    EXPECT_LT(qGray(disabled.pixel(ground)), qGray(enabled.pixel(ground)) - 10);
    picker->setEnabled(true);
    EXPECT_EQ(picker->grab().toImage(), enabled);
}

// Near the bottom of the window it belongs to, a list opens above its picker, even where the
// screen would have room below: nothing of it passes the window's edge.
TEST_F(Picker, NearTheWindowsBottomTheListOpensAbove) {
    form.resize(600, 400);
    picker->SetBounds(100, 300, 120, 30);
    const QRect screen = form.screen()->availableGeometry();
    QRect opened;
    Open(picker, [&] {
        opened = picker->List()->window()->geometry();
        QTest::keyClick(&form, Qt::Key_Escape);
    });
    const QPoint at = picker->mapToGlobal(QPoint(0, 0));
    ASSERT_GE(screen.bottom(), at.y() + 30 + opened.height()) << "the screen has room below";
    EXPECT_EQ(opened.bottom(), at.y() - 1);
    EXPECT_TRUE(form.frameGeometry().contains(opened));
}
