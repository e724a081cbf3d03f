// The news list and the memo book on the offscreen platform against a real HTTP server and a real
// memo file; today's notices popping up at start; and the main window's news and memo panels
// around them.
#include "controls/ResourceLib.h"
#include "library/IMessageDialogs.h"
#include "library/Lib.StringUtils.h"
#include "library/Session.h"
#include "shell/core/ScreenIds.h"
#include "shell/core/uEmptyForm.h"
#include "shell/mainwindow/uMain.h"
#include "shell/mainwindow/uMainLoads.h"
#include "shell/mainwindow/uMemo.h"
#include "shell/mainwindow/uMemoDetail.h"
#include "shell/mainwindow/uNewsList.h"
#include "shell/mainwindow/uNewsModel.h"
#include "shell/web/IWebView.h"
#include "shell/web/uComomWeb.h"
#include "tests/shell/mainwindow/MainLoadsWait.h"
#include "tests/support/FakeService.h"
#include "tests/support/RecordingDialogs.h"
#include "tests/support/SessionFixture.h"
#include "tests/support/TestClock.h"
#include "tests/support/gui/FormTestApp.h"
#include "tests/support/gui/ScreenTestSupport.h"

#include <QApplication>
#include <QDialog>
#include <QInputMethodEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTableWidget>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>

namespace kwo {
namespace {

using test::ClickOn;

// Shows the HTML it is given as text, so a grab of a card shows what the card holds.
class TextWebView : public IWebView {
public:
    // The browser is parented to the widget the screen passes in, so Qt deletes it with that
    // widget. The log is held by reference: the vector it writes to must outlive every view made
    // from it.
    TextWebView(QWidget* parent, std::vector<std::string>& log) : View(new QTextBrowser(parent)), Log(log) {
        View->setFrameShape(QFrame::NoFrame);
    }
    QWidget* Widget() override { return View; }
    // Each card's body is logged with an "html:" prefix before it is rendered, so a test can
    // compare which bodies reached the views and in what order.
    void SetHtml(const std::string& html) override {
        Log.push_back("html:" + html);
        View->setHtml(QString::fromStdString(html));
    }
    // Navigation is only logged; nothing is loaded, so a page opened by URL stays blank in a grab.
    void Navigate(const std::string& url) override { Log.push_back("go:" + url); }

private:
    QTextBrowser* View;
    std::vector<std::string>& Log;
};

using test::WhenShown;

// Builds one item of a news reply. The title is pasted in as it is, so it must hold no quote or
// backslash. The rest comes from the id: NewsItem(104, …) gives SUB_TITLE "부제 104" and ID_TEXT
// "<p>본문 104</p>", which the first test reads back from card 1. TOTPAGE goes out as a string.
std::string NewsItem(int id, const std::string& title, int totPage) {
    return R"({"ID_NO":")" + std::to_string(id) + R"(","ID_TITLE":")" + title + R"(","SUB_TITLE":"부제 )" +
           std::to_string(id) + R"(","ID_DATE":"20261214","ID_TEXT":"<p>본문 )" + std::to_string(id) +
           R"(</p>","TOTPAGE":")" + std::to_string(totPage) + R"("})";
}

// A canned reply with a chosen HTTP status. It is used for the failure cases, where the body may
// be empty or not JSON at all.
test::FakeService::Response Answer(int status, std::string body) {
    test::FakeService::Response reply;
    reply.status = status;
    reply.body = std::move(body);
    return reply;
}

// Today comes from the library's own helper, so a stored "today" matches exactly what the notice
// check compares against.
std::string Today() {
    return TodayYmd();
}
std::string Yesterday() {
    // One day is taken off the current time in seconds and then formatted as eight local
    // year-month-day digits. This gives a stored value that is not today, so that notice pops up
    // again.
    std::time_t t = std::time(nullptr) - 24 * 3600;
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[16];
    std::strftime(buf, sizeof buf, "%Y%m%d", &tm);
    return buf;
}

// Members are built in declaration order. fake must come before session, because session's
// settings text embeds fake.BaseUrl() under key 65053 of [Resources].
class NewsMemoTest : public ::testing::Test, public test::WithFormApp {
protected:
    void SetUp() override {
        // Every web view a screen asks for from here on is a TextWebView that logs into `web`.
        SetWebViewFactory([this](QWidget* parent) { return std::make_unique<TextWebView>(parent, web); });
        const std::string skin = std::string(KWO_BINARY_DIR) + "/stage/KWO/SKINS/MainRes.skn";
        // The skin is loaded only when the staged file exists. Without it the screens still run,
        // just without their pictures.
        if (std::filesystem::exists(skin))
            gSession.SkinModule = LoadSkinModule(skin);
    }
    void TearDown() override {
        // Clearing the factory keeps a later test from getting views that log into this fixture's
        // destroyed `web`.
        gSession.SkinModule.reset();
        SetWebViewFactory({});
    }

    // Saves a grab of `w` when KWO_SCREEN_DIR names a folder (for looking at the screens).
    static void Grab(QWidget& w, const char* name) {
        if (const char* dir = std::getenv("KWO_SCREEN_DIR"))
            w.grab().save(QString::fromUtf8(dir) + "/" + name + ".png");
    }

    // The data dir is joined to the name directly, so it must already end with a separator.
    std::string MemoPath() const { return gSession.DataDir + "memoData.db"; }

    test::FakeService fake;
    test::ScopedSession session{{"[Resources]\n65053=" + fake.BaseUrl() + "\n"}};
    test::RecordingDialogs dialogs;
    std::vector<std::string> web;
};

// ---- news list ---------------------------------------------------------------------------------

TEST_F(NewsMemoTest, NewsListShowsFourCardsAPageAndPagesThroughTheServer) {
    // The handler answers by the requested page. Page "0" gets five items, one more than the four
    // cards hold, so the fifth must stay unseen. Every other page gets two items, leaving two
    // cards empty.
    fake.ReplyWith("TULK_NEWS_001.jt", [](const test::FakeService::Request& r) {
        test::FakeService::Response reply;
        if (r.Json()["CURRPAGE"] == "0")
            reply.body = R"({"RESULT":"SUCCESS","MSG":"","OBJ":[)" + NewsItem(105, "연말 카드 매출 동향", 2) +
                         "," + NewsItem(104, "부가세 신고 안내", 2) + "," +
                         NewsItem(103, "소상공인 지원금", 2) + "," + NewsItem(102, "최저임금 고시", 2) + "," +
                         NewsItem(101, "다섯째는 보이지 않음", 2) + "]}";
        else
            reply.body = R"({"RESULT":"SUCCESS","MSG":"","OBJ":[)" + NewsItem(98, "둘째 쪽 첫 뉴스", 2) +
                         "," + NewsItem(97, "둘째 쪽 둘째 뉴스", 2) + "]}";
        return reply;
    });
    TfNewsList list;
    list.show();
    // Showing the list sends exactly one request. It carries the page size and the 0-based page
    // number, both as strings.
    auto sent = fake.Requests("TULK_NEWS_001.jt");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].ReqData(), R"({"SZ":"4","CURRPAGE":"0"})");
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(list.pnlList[size_t(i)]->isVisible()) << i;
    EXPECT_EQ(list.lblMainTitle[0]->text(), QStringLiteral("연말 카드 매출 동향"));
    EXPECT_EQ(list.lblSubTitle[1]->text(), QStringLiteral("부제 104"));
    EXPECT_EQ(list.lblNewsDate[3]->text(), QStringLiteral("2026.12.14"));
    // A card's tag is the ID_NO of the item it shows.
    EXPECT_EQ(list.NewsTag(3), 102);
    EXPECT_EQ(web, (std::vector<std::string>{"html:<p>본문 105</p>", "html:<p>본문 104</p>",
                                             "html:<p>본문 103</p>", "html:<p>본문 102</p>"}));
    // TOTPAGE "2" on the items: three pages.
    EXPECT_EQ(list.test->TotalPage(), 3);
    // Page buttons are indexed from 0, so three pages give buttons 0 to 2, and button 3 stays
    // hidden.
    EXPECT_TRUE(list.test->PageButton(2)->isVisible());
    EXPECT_FALSE(list.test->PageButton(3)->isVisible());
    Grab(list, "TfNewsList");

    // The page bar's second page asks for page 1; the cards without an item go.
    ClickOn(list.test->PageButton(1));
    ASSERT_EQ(fake.Count("TULK_NEWS_001.jt"), 2u);
    // Button 1 asks the server for page "1", but CurrentPage then reads 2. The request is 0-based
    // and the current page is 1-based.
    EXPECT_EQ(fake.Last("TULK_NEWS_001.jt").Json()["CURRPAGE"], "1");
    EXPECT_EQ(list.lblMainTitle[1]->text(), QStringLiteral("둘째 쪽 둘째 뉴스"));
    EXPECT_TRUE(list.pnlList[1]->isVisible());
    EXPECT_FALSE(list.pnlList[2]->isVisible());
    EXPECT_FALSE(list.pnlList[3]->isVisible());
    // A hidden card's tag goes back to 0, so a stale id cannot be opened from it.
    EXPECT_EQ(list.NewsTag(2), 0);
    EXPECT_EQ(list.test->CurrentPage(), 2);
    EXPECT_EQ(dialogs.Messages(), std::vector<std::string>{});
}

TEST_F(NewsMemoTest, NewsCardOpensItsItemInTheViewer) {
    fake.Reply("TULK_NEWS_001.jt", R"({"RESULT":"SUCCESS","OBJ":[)" +
                                       NewsItem(105, "연말 카드 매출 동향", 0) + "," +
                                       NewsItem(104, "부가세 신고 안내", 0) + "]}");
    fake.Reply("TULK_NEWS_002.jt",
               R"({"RESULT":"SUCCESS","OBJ":{"ID_TITLE":"부가세 신고 안내","ID_TEXT":"<p>자세히</p>"}})");
    TfNewsList list;
    list.show();
    QString viewerCaption;
    // The handler is queued before the click because the viewer runs modally: ClickOn does not
    // return until SetModalResult(2) ends that loop.
    WhenShown<TfComomWeb>([&](TfComomWeb& viewer) {
        viewerCaption = viewer.labCaption->text();
        viewer.SetModalResult(2);
    });
    ClickOn(list.btnNews[1]);
    ASSERT_EQ(fake.Count("TULK_NEWS_002.jt"), 1u);
    // The detail request carries the ID_NO of the pressed card, and the viewer's caption comes
    // from the detail reply's title.
    EXPECT_EQ(fake.Last("TULK_NEWS_002.jt").Json()["ID_NO"], "104");
    EXPECT_EQ(viewerCaption, QStringLiteral("부가세 신고 안내"));
    // Without backdrop.
    EXPECT_EQ(LiveBackdropCount(), 0);
}

TEST_F(NewsMemoTest, NewsListFailuresSayWhyAndKeepTheCards) {
    fake.Reply("TULK_NEWS_001.jt", R"({"RESULT":"SUCCESS","OBJ":[)" + NewsItem(105, "남는 뉴스", 0) + "]}");
    TfNewsList list;
    list.show();
    ASSERT_EQ(list.lblMainTitle[0]->text(), QStringLiteral("남는 뉴스"));

    const auto broken = Answer(500, "");
    // shown is nullptr when no message may appear at all. It is "" when exactly one message must
    // appear but its wording belongs to the JSON reader.
    const struct {
        test::FakeService::Response reply;
        const char* shown; // "" for the JSON reader's own text
    } cases[] = {
        {broken, "통신에 실패하였습니다."},
        {Answer(200, R"({"RESULT":"FAIL","ERRCODE":"E999","MSG":"점검 중입니다."})"), "점검 중입니다."},
        {Answer(200, "<html>Service Unavailable</html>"), ""},
        {Answer(200, R"({"RESULT":"SUCCESS","MSG":"","OBJ":null})"), nullptr},
    };
    // Each case reloads page 0 of the same list. Card 0 must still read "남는 뉴스" afterwards, so a
    // failed load and an OBJ of null both leave the cards as they were.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply.body);
        // Prompts are cleared each round so Messages() holds only what this case raised.
        dialogs.prompts.clear();
        fake.Reply("TULK_NEWS_001.jt", c.reply);
        list.LoadPage(0);
        if (c.shown == nullptr) {
            EXPECT_TRUE(dialogs.Messages().empty());
        } else {
            ASSERT_EQ(dialogs.Messages().size(), 1u);
            if (*c.shown) {
                EXPECT_EQ(dialogs.Messages()[0], c.shown);
            }
        }
        EXPECT_EQ(list.lblMainTitle[0]->text(), QStringLiteral("남는 뉴스"));
        EXPECT_TRUE(list.pnlList[0]->isVisible());
    }
    // A list with no item is one page.
    fake.Reply("TULK_NEWS_001.jt", R"({"RESULT":"SUCCESS","OBJ":[]})");
    // An empty OBJ array is a real answer, unlike null. It hides every card and resets the page
    // count to 1.
    list.LoadPage(0);
    EXPECT_FALSE(list.pnlList[0]->isVisible());
    EXPECT_EQ(list.test->TotalPage(), 1);
}

// ---- memo book ---------------------------------------------------------------------------------

class MemoBookTest : public NewsMemoTest {
protected:
    // The book is made on the heap so a test can destroy it and open a fresh one over the same
    // memo file.
    std::unique_ptr<TfMemo> OpenBook() {
        auto book = std::make_unique<TfMemo>();
        book->show();
        return book;
    }
    void Register(TfMemo& book, const QString& text) {
        book.memMemo->setPlainText(text);
        ClickOn(book.btnReg);
    }
    // Reads one column top to bottom. Every row is taken to have an item in that column.
    static QStringList Column(TfMemo& book, int column) {
        QStringList texts;
        for (int r = 0; r < book.sgMemData->rowCount(); ++r)
            texts << book.sgMemData->item(r, column)->text();
        return texts;
    }
    // The press and release land at the item's centre in viewport coordinates, as a mouse would.
    // The button can be changed so a right-button press can be tried.
    static void PressCell(TfMemo& book, int row, int column, Qt::MouseButton button = Qt::LeftButton) {
        QTableWidgetItem* item = book.sgMemData->item(row, column);
        QTest::mousePress(book.sgMemData->viewport(), button, Qt::NoModifier,
                          book.sgMemData->visualItemRect(item).center());
        QTest::mouseRelease(book.sgMemData->viewport(), button, Qt::NoModifier,
                            book.sgMemData->visualItemRect(item).center());
    }

    // The clock stamps each registered memo; Set moves it between registrations.
    test::TTestClock clock{{2026, 12, 14, 9, 0, 0}};
};

TEST_F(MemoBookTest, EntryLimitCountsCodePageBytesWithoutBlanks) {
    auto book = OpenBook();
    // The counter shows how many bytes are left of 200.
    EXPECT_EQ(book->pnlCount->text(), QStringLiteral("200자"));
    EXPECT_EQ(Column(*book, 0), QStringList{QStringLiteral("해당 월에 등록된 메모가 없습니다.")});

    // 100 syllables with blanks and a line break: 200 bytes counted, accepted.
    QString atLimit;
    for (int i = 0; i < 100; ++i)
        atLimit += QStringLiteral("가 ");
    atLimit += QStringLiteral("\n");
    book->memMemo->setPlainText(atLimit + QStringLiteral("나"));
    // The counter also counts the blanks and the line break. 200 syllable bytes, 100 blanks, 2 for
    // the break and 2 for "나" make 304, and 200 − 304 gives -104. Registration, by contrast,
    // counts only the 202 non-blank bytes.
    EXPECT_EQ(book->pnlCount->text(), QStringLiteral("-104자"));
    // The counter turns red once it is below zero.
    EXPECT_EQ(book->pnlCount->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    const struct {
        QString text;
        const char* refusal;
    } refused[] = {
        {atLimit + QStringLiteral("나"), "입력 할수 있는 최대 글자수는 200자 입니다."},
        {QStringLiteral("  \n "), "메모를 입력 하여 주십시오."},
    };
    for (const auto& r : refused) {
        dialogs.prompts.clear();
        Register(*book, r.text);
        EXPECT_EQ(dialogs.Messages(), std::vector<std::string>{r.refusal});
    }
    // Neither refusal creates the memo file.
    EXPECT_FALSE(std::filesystem::exists(MemoPath()));

    dialogs.prompts.clear();
    // Without the extra "나", the same text is exactly 200 counted bytes and is accepted.
    Register(*book, atLimit);
    EXPECT_EQ(dialogs.Messages(), std::vector<std::string>{});
    // The date column comes from the clock, and the third column holds the word "delete", which
    // the delete test presses.
    EXPECT_EQ(Column(*book, 1), QStringList{QStringLiteral("2026-12-14")});
    EXPECT_EQ(Column(*book, 2), QStringList{QStringLiteral("delete")});
    // The box is emptied and the counter starts again, grey.
    EXPECT_TRUE(book->memMemo->toPlainText().isEmpty());
    EXPECT_EQ(book->pnlCount->text(), QStringLiteral("200자"));
    EXPECT_EQ(book->pnlCount->palette().color(QPalette::WindowText), QColor(128, 128, 128));
    // Choosing the row shows the whole memo, line break included.
    PressCell(*book, 0, 0);
    EXPECT_EQ(book->memMemo->toPlainText(), atLimit);
}

TEST_F(MemoBookTest, ASyllableBeingComposedCountsAndGoesWithTheEntry) {
    auto book = OpenBook();
    // Sends one input-method event to the edit. composing is the syllable still being formed, and
    // commit is the text fixed into the box by the same event.
    const auto input = [&](const QString& composing, const QString& commit = {}) {
        QInputMethodEvent event(composing, {});
        event.setCommitString(commit);
        QCoreApplication::sendEvent(book->memMemo, &event);
    };
    // Focus and the end cursor make the composed text land after the 99 syllables.
    book->memMemo->setFocus();
    book->memMemo->setPlainText(QString(99, QChar(u'가')));
    book->memMemo->moveCursor(QTextCursor::End);
    // 99 syllables are 198 bytes, so 2 bytes are left.
    EXPECT_EQ(book->pnlCount->text(), QStringLiteral("2자"));
    // The syllable the input method is composing counts as typed; the next one passes the limit
    // and the counter says so, as for a typed key.
    input(QStringLiteral("나"));
    // Exactly at the limit the count is 0 and stays grey; only a negative count turns red.
    EXPECT_EQ(book->pnlCount->text(), QStringLiteral("0자"));
    EXPECT_EQ(book->pnlCount->palette().color(QPalette::WindowText), QColor(128, 128, 128));
    input(QStringLiteral("다"), QStringLiteral("나"));
    // The committed "나" plus the composing "다" make 202 bytes, which leaves -2.
    EXPECT_EQ(book->pnlCount->text(), QStringLiteral("-2자"));
    EXPECT_EQ(book->pnlCount->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    // Registering takes the syllable with the rest, and so refuses the entry.
    ClickOn(book->btnReg);
    EXPECT_EQ(dialogs.Messages(), std::vector<std::string>{"입력 할수 있는 최대 글자수는 200자 입니다."});
    // The syllable still being composed is taken into the box by registering, which is why the
    // stored text ends in "나다".
    EXPECT_EQ(book->memMemo->toPlainText(), QString(99, QChar(u'가')) + QStringLiteral("나다"));
}

TEST_F(MemoBookTest, PagesDeletesAndSurvivesARestart) {
    auto book = OpenBook();
    for (int i = 1; i <= 7; ++i) {
        // The seven memos are stamped an hour apart. The list shows newest first, five to a page.
        clock.Set({2026, 12, 14, 9 + i, 0, 0});
        Register(*book, QStringLiteral("메모 %1").arg(i));
    }
    // An older month stays out of this month's pages.
    clock.Set({2026, 11, 30, 23, 59, 59});
    // Registering under a previous month's clock switches the book to that month, so only that
    // memo shows.
    Register(*book, QStringLiteral("지난달"));
    EXPECT_EQ(Column(*book, 0), QStringList{"지난달"});
    clock.Set({2026, 12, 14, 18, 0, 0});
    // Seven memos on five-row pages make two pages: five on page 1 and two on page 2.
    book->ShowMonthPage(2026, 12, 1);
    EXPECT_EQ(book->test->TotalPage(), 2);
    EXPECT_EQ(Column(*book, 0), (QStringList{"메모 7", "메모 6", "메모 5", "메모 4", "메모 3"}));
    Grab(*book, "TfMemo");
    ClickOn(book->test->PageButton(1));
    EXPECT_EQ(book->CurrentPage(), 2);
    EXPECT_EQ(Column(*book, 0), (QStringList{"메모 2", "메모 1"}));

    // A right-button press or a "no" keeps the memo; "yes" deletes it and saves the file.
    PressCell(*book, 1, 2, Qt::RightButton);
    dialogs.answers = {mrNo};
    PressCell(*book, 1, 2);
    EXPECT_EQ(Column(*book, 0), (QStringList{"메모 2", "메모 1"}));
    dialogs.answers = {mrYes};
    PressCell(*book, 1, 2);
    // Only the two left presses raised a prompt; the right-button press raised none.
    ASSERT_EQ(dialogs.prompts.size(), 2u);
    EXPECT_EQ(dialogs.prompts[1].caption, "메모삭제");
    EXPECT_EQ(dialogs.prompts[1].text, "메모를 삭제하시겠습니까?");
    EXPECT_EQ(dialogs.prompts[1].buttons, mbYes | mbNo);
    EXPECT_EQ(Column(*book, 0), QStringList{"메모 2"});
    // The last memo of page 2 going leaves one page.
    dialogs.answers = {mrYes};
    PressCell(*book, 0, 2);
    // Deleting the only memo on page 2 drops the book to one page and moves it back to page 1.
    EXPECT_EQ(book->test->TotalPage(), 1);
    EXPECT_EQ(book->CurrentPage(), 1);
    EXPECT_EQ(Column(*book, 0).size(), 5);

    // A new book reads the file: five left this month and the other month kept.
    book.reset();
    auto again = OpenBook();
    EXPECT_EQ(Column(*again, 0), (QStringList{"메모 7", "메모 6", "메모 5", "메모 4", "메모 3"}));
    // The year list ends with the current year, and the month list is 0-based, so index 10 is
    // "11".
    again->btnYear->SetItemIndex(again->btnYear->Items().Count() - 1); // 2026
    again->btnMonth->SetItemIndex(10);                                 // "11"
    ClickOn(again->btnSearch);
    EXPECT_EQ(again->ShownMonth(), 11);
    EXPECT_EQ(Column(*again, 0), QStringList{"지난달"});
    EXPECT_EQ(Column(*again, 1), QStringList{"2026-11-30"});
    TMemTable file;
    ASSERT_TRUE(LoadMemoFile(file, MemoPath()));
    // The file holds six records: five from this month and the previous month's one.
    EXPECT_EQ(file.RecordCount(), 6);
}

TEST_F(MemoBookTest, SearchShowsTheMonthChosenInThePickers) {
    auto book = OpenBook();
    clock.Set({2025, 11, 3, 10, 0, 0});
    Register(*book, QStringLiteral("작년 11월 재고 정리"));
    clock.Set({2026, 1, 20, 8, 30, 0});
    Register(*book, QStringLiteral("1월 세금 신고"));
    clock.Set({2026, 12, 14, 9, 0, 0});
    Register(*book, QStringLiteral("오늘 메모"));
    EXPECT_EQ(Column(*book, 0), QStringList{"오늘 메모"});

    // Each month is brought up by choosing it in the lists as the user does, then "조회".
    const struct {
        const char* year;
        const char* month;
        QStringList texts, dates;
    } months[] = {
        {"2025", "11", {"작년 11월 재고 정리"}, {"2025-11-03"}},
        {"2026", "1", {"1월 세금 신고"}, {"2026-01-20"}},
        {"2024", "5", {"해당 월에 등록된 메모가 없습니다."}, {""}},
        {"2026", "12", {"오늘 메모"}, {"2026-12-14"}},
    };
    for (const auto& m : months) {
        SCOPED_TRACE(std::string(m.year) + "-" + m.month);
        test::Pick(book->btnYear, m.year);
        test::Pick(book->btnMonth, m.month);
        // The year button's caption follows the pick even before the search is run.
        EXPECT_EQ(book->btnYear->Captions()->GetCaption(), m.year);
        ClickOn(book->btnSearch);
        EXPECT_EQ(book->ShownYear(), std::stoi(m.year));
        EXPECT_EQ(book->ShownMonth(), std::stoi(m.month));
        EXPECT_EQ(Column(*book, 0), m.texts);
        EXPECT_EQ(Column(*book, 1), m.dates);
    }
}

TEST_F(MemoBookTest, ClosingTheBookReloadsTheMainWindowsMemoList) {
    // The weather load is dropped so startup waits only on the loads this test serves. Page 2 of
    // the second panel holds the memo grid.
    TfMain main{TShellServices{}};
    InstallStartupLoads(main);
    InstallNewsAndMemoScreens(main);
    main.StartupLoads.Weather = nullptr;
    main.show();
    main.ShowSecondPanelPage(2);
    auto* grid = main.findChild<QTableWidget*>("gridMemo");
    ASSERT_EQ(grid->rowCount(), 1);
    EXPECT_EQ(grid->item(0, 0)->text(), QStringLiteral("등록된 메모가 없습니다."));

    // The no-memo row opens the book; a memo written there shows in the list once it closes.
    int backdrops = -1;
    // The book runs modally over one backdrop. The handler registers a memo and closes the book
    // inside that loop, and the grid reloads only after the book closes.
    WhenShown<TfMemo>([&](TfMemo& book) {
        backdrops = LiveBackdropCount();
        book.memMemo->setPlainText(QStringLiteral("거래처 미수금 확인"));
        ClickOn(book.btnReg);
        ClickOn(book.btnClose);
    });
    ClickOn(grid->viewport(), grid->visualItemRect(grid->item(0, 0)).center());
    EXPECT_EQ(backdrops, 1);
    EXPECT_EQ(LiveBackdropCount(), 0);
    ASSERT_EQ(grid->rowCount(), 1);
    EXPECT_EQ(grid->item(0, 0)->text(), QStringLiteral("거래처 미수금 확인"));

    // The more button on the memo page opens the book too; a memo row shows its text.
    ClickOn(main.findChild<QWidget*>("btn23"));
    bool opened = false;
    WhenShown<TfMemo>([&](TfMemo& book) {
        opened = true;
        ClickOn(book.btnClose);
    });
    ClickOn(main.findChild<QWidget*>("btnStep2More"));
    EXPECT_TRUE(opened);
    QString shownText;
    // Once the grid holds a real memo, clicking its row opens the detail with the memo's text
    // instead of the book.
    WhenShown<TfMemoDetail>([&](TfMemoDetail& detail) {
        shownText = detail.memMemo->toPlainText();
        detail.Close();
    });
    ClickOn(grid->viewport(), grid->visualItemRect(grid->item(0, 0)).center());
    EXPECT_EQ(shownText, QStringLiteral("거래처 미수금 확인"));
    EXPECT_EQ(LiveBackdropCount(), 0);
}

// ---- the main window's news and notice panels -----------------------------------------------------

class MainPanelsTest : public NewsMemoTest {
protected:
    // Builds a main window whose notice detail screen is a plain dialog. The dialog records
    // Kind/NoticeId/FromMain and the number of live backdrops, then closes itself with result 2.
    std::unique_ptr<TfMain> MakeMain() {
        auto main = std::make_unique<TfMain>(TShellServices{});
        InstallStartupLoads(*main);
        InstallNewsAndMemoScreens(*main);
        main->StartupLoads.Weather = nullptr;
        RegisterScreen<TNoticeDetailArgs, TNoResult>(
            kNoticeDetailScreen, [this](QWidget* owner, const TNoticeDetailArgs& args) -> QWidget* {
                auto* detail = new QDialog(owner);
                const std::string seen = args.Kind + "/" + args.NoticeId + "/" + args.FromMain;
                // Using the dialog as the context means the lambda is dropped if the dialog goes
                // first. The zero delay runs it from inside the dialog's own modal loop.
                QTimer::singleShot(0, detail, [this, detail, seen] {
                    popped.push_back(seen);
                    backdrops.push_back(LiveBackdropCount());
                    detail->done(2);
                });
                return detail;
            });
        return main;
    }
    TScreenRegistration keep; // the stand-in pop-up for this test only
    // The set-aside file sits in the app dir. Its [Today] section maps a notice id to the day it
    // was set aside.
    std::string Notitoday() const { return gSession.AppDir + "Notitoday.ini"; }

    std::vector<std::string> popped;
    std::vector<int> backdrops;
};

TEST_F(MainPanelsTest, TodaysNoticesPopUpUnlessSetAsideToday) {
    const struct {
        const char* flag;
        std::string stored; // "" writes nothing
        bool pops;
    } cases[] = {
        {"Y", "", true},
        {"N", "", false},
        {"Y", Today(), false},
        {"Y", "  " + Today() + " ", false},
        {"Y", Today() + " ; set aside", false},
        {"Y", Yesterday(), true},
        {"N", Yesterday(), false},
    };
    std::string notices = R"({"RESULT":"SUCCESS","OBJ":[)";
    std::vector<std::string> expected;
    // The file is removed first so entries from an earlier run cannot set a notice aside.
    std::filesystem::remove(Notitoday());
    for (size_t i = 0; i < std::size(cases); ++i) {
        // Notice ids run from 40 upward, one per case, so each expected entry names its own case.
        const std::string id = std::to_string(40 + i);
        notices += std::string(i ? "," : "") + R"({"ID_NO":")" + id + R"(","ID_TITLE":"공지 )" + id +
                   R"(","NOTIC_FLAG":")" + cases[i].flag + R"("})";
        // A stored value still means today after its blanks are trimmed and anything from ";" on
        // is ignored. Only a "Y" notice with no today value pops up, as "1/<id>/1".
        if (!cases[i].stored.empty())
            IniWriteValue(Notitoday(), "Today", id, cases[i].stored);
        if (cases[i].pops)
            expected.push_back("1/" + id + "/1");
    }
    fake.Reply("TULK_NOTI_001.jt", notices + "]}");
    fake.Reply("TULK_NEWS_001.jt", R"({"RESULT":"SUCCESS","OBJ":[]})");

    // At the first showing, after the notices loaded, one after another over one backdrop each.
    auto main = MakeMain();
    main->show();
    ASSERT_TRUE(test::WaitForMainLoads(*main));
    EXPECT_EQ(main->FailedStartupSteps, std::vector<std::string>{});
    EXPECT_EQ(popped, expected);
    // Each pop-up saw exactly one backdrop, so they open one after another and not stacked.
    EXPECT_EQ(backdrops, std::vector<int>(expected.size(), 1));
    EXPECT_EQ(LiveBackdropCount(), 0);

    // Only the list loaded just before counts: after a failed load nothing pops up.
    popped.clear();
    fake.Reply("TULK_NOTI_001.jt", "<html>502</html>");
    // After a failed reload, showing today's notices explicitly pops nothing and raises no
    // message.
    LoadMainNotices(*main);
    ASSERT_TRUE(test::WaitForMainLoads(*main));
    ShowTodayNotices(*main);
    EXPECT_TRUE(popped.empty());
    EXPECT_EQ(dialogs.Messages(), std::vector<std::string>{});
}

TEST_F(MainPanelsTest, UnreadableRepliesAtStartShowNoMessageAndTheNoDataRowOpensNothing) {
    const auto broken = Answer(500, "");
    const struct {
        const char* name;
        test::FakeService::Response reply;
    } cases[] = {
        {"not json", Answer(200, "not json")},
        {"html page", Answer(200, "<html><body>Bad Gateway</body></html>")},
        {"array", Answer(200, R"([{"RESULT":"SUCCESS"}])")},
        {"failure", Answer(200, R"({"RESULT":"FAIL","MSG":"점검 중"})")},
        {"status 500", broken},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.prompts.clear();
        // Requests are cleared so the detail-request count below covers only this case.
        fake.ClearRequests();
        fake.Reply("TULK_NEWS_001.jt", c.reply);
        fake.Reply("TULK_NOTI_001.jt", c.reply);
        // Each case gets a fresh window, so its startup loads see only this case's replies.
        auto main = MakeMain();
        main->show();
        ASSERT_TRUE(test::WaitForMainLoads(*main));
        EXPECT_EQ(dialogs.Messages(), std::vector<std::string>{});
        EXPECT_TRUE(main->findChild<QWidget*>("pnlNoNoticData")->isVisibleTo(main.get()));
        auto* news = main->findChild<QTableWidget*>("gridNews");
        ASSERT_EQ(news->rowCount(), 1);
        EXPECT_EQ(news->item(0, 0)->text(), QString::fromUtf8(kNoNewsText));

        // The no-data row is no news item: no viewer, no request.
        bool viewerOpened = false;
        // The watcher's timer is kept in a QPointer. It goes null if the timer has already ended
        // itself, which makes the delete at the end of the case harmless.
        QPointer<QTimer> watcher = WhenShown<TfComomWeb>([&](TfComomWeb& viewer) {
            viewerOpened = true;
            viewer.SetModalResult(2);
        });
        ClickOn(news->viewport(), news->visualItemRect(news->item(0, 0)).center());
        // Any work the click queued gets its turn before the check.
        QApplication::processEvents();
        EXPECT_FALSE(viewerOpened);
        EXPECT_EQ(fake.Count("TULK_NEWS_002.jt"), 0u);
        EXPECT_EQ(LiveBackdropCount(), 0);
        // The viewer never shows here, so the timer is removed to keep it from outliving the case.
        delete watcher.data();
    }
}

} // namespace
} // namespace kwo
