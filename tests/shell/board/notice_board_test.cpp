// The notice board, the notice and advice detail, the answer, the advice editor and the urgent
// pop-up on the offscreen platform against a real HTTP server, and the ways in from the main window.
#include "controls/ResourceLib.h"
#include "controls/vkTabs.PageControl.h"
#include "library/IMessageDialogs.h"
#include "library/Lib.CP949.h"
#include "library/Lib.StringUtils.h"
#include "library/Session.h"
#include "library/crypto/Lib.Crypt.h"
#include "shell/ShellScreens.h"
#include "shell/board/uAdviceRegistor.h"
#include "shell/board/uAnserDetail.h"
#include "shell/board/uCommonDetail.Model.h"
#include "shell/board/uCommonDetail.h"
#include "shell/board/uNoticeBoard.h"
#include "shell/board/uNoticeDetail.h"
#include "shell/board/uNoticeList.h"
#include "shell/core/ScreenIds.h"
#include "shell/core/ShellMessages.h"
#include "shell/core/uEmptyForm.h"
#include "shell/mainwindow/uMain.h"
#include "shell/mainwindow/uMainLoads.h"
#include "shell/web/IWebView.h"
#include "tests/shell/mainwindow/MainLoadsWait.h"
#include "tests/support/FakeReader.h"
#include "tests/support/FakeService.h"
#include "tests/support/RecordingDialogs.h"
#include "tests/support/ScriptedFileChooser.h"
#include "tests/support/SessionFixture.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestClock.h"
#include "tests/support/TestPictures.h"
#include "tests/support/gui/FormTestApp.h"
#include "tests/support/gui/ScreenTestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

namespace kwo {
namespace {

using test::ClickOn;
using test::WhenShown;
namespace fs = std::filesystem;

// Records where the browser was sent instead of loading anything.
class RecordingWebView : public IWebView {
public:
    // The view is a plain child widget of the given parent, and the log is held by reference, so
    // the vector passed in must outlive every view; the fixture passes its own `web` member, which
    // outlives each form built inside a test body.
    RecordingWebView(QWidget* parent, std::vector<std::string>& log) : View(new QWidget(parent)), Log(log) {}
    QWidget* Widget() override { return View; }
    void SetHtml(const std::string& html) override { Log.push_back("html:" + html); }
    void Navigate(const std::string& url) override { Log.push_back("go:" + url); }

private:
    QWidget* View;
    std::vector<std::string>& Log;
};

// Reads the caption a popup grid picker currently shows, which is how the tests see the chosen
// year, month, day or search field.
std::string Caption(TvkPopupGrid* picker) {
    return picker->Captions()->GetCaption();
}

// Builds one notice-list row as JSON text. The title is pasted in without escaping, so titles
// passed here must not hold quotes. With file set, LINK_IMG becomes "a", which the board shows as
// "Ext" in the attachment column. For example, NoticeRow(40, 31, "x", 3) gives ID_NUM "40", ID_NO
// "31" and TOTPAGE "3".
std::string NoticeRow(int number, int id, const std::string& title, int totPage, bool file = false) {
    return R"({"ID_NUM":")" + std::to_string(number) + R"(","ID_NO":")" + std::to_string(id) +
           R"(","ID_TITLE":")" + title +
           R"(","ID_NAME":"관리자","ID_DATE":"20261201","ID_HIT":"7","LINK_IMG":")" + (file ? "a" : "") +
           R"(","TOTPAGE":")" + std::to_string(totPage) + R"("})";
}

// A comma goes only before rows after the first (i is 0 for the first row), and an empty vector
// gives "OBJ":[], the empty-list case.
std::string Rows(const std::vector<std::string>& rows) {
    std::string out = R"({"RESULT":"SUCCESS","ERRCODE":"","MSG":"","OBJ":[)";
    for (size_t i = 0; i < rows.size(); ++i)
        out += (i ? "," : "") + rows[i];
    return out + "]}";
}

// A notice detail reply with a two-line text, one attachment and both neighbours, 30 before and 32
// after. FILE_EXT carries a trailing space, yet the tests expect the button text and the suggested
// name to read "notice_guide.jpg".
const char* const kNoticeText = R"({"RESULT":"SUCCESS","OBJ":{
    "DTL":{"ID_TITLE":"12월 정기 점검 안내","ID_NAME":"관리자","ID_DATE":"20261214","ID_HIT":"120","ID_TEXT":"첫째 줄\n둘째 줄"},
    "FILE":[{"FILE_URL":"/upload/notice","PFILE_NAME":"notice_guide","FILE_EXT":"jpg "}],
    "SUB":[{"GBN":"PREV","ID_NO":"30","ID_TITLE":"이전 공지"},{"GBN":"NEXT","ID_NO":"32","ID_TITLE":"다음 공지"}]}})";

// Builds an advice post reply. registId decides whether the session user "shop01" is the writer,
// and answer switches the REPLY_GBN status and adds a REPLY_LIST with one answer and its file.
// SUB_LIST holds only a PREV neighbour, so the next panel stays hidden in every advice test.
std::string AdvicePost(const std::string& registId, bool answer) {
    std::string reply =
        R"({"RESULT":"SUCCESS","OBJ":{"BBS_VIEW":{"SEQ_NO":"12","SUBJECT":"단말기 연결 문의","REPLY_GBN":")" +
        std::string(answer ? "답변완료" : "답변대기") + R"(","REGIST_ID":")" + registId +
        R"(","CONTENTS":"연결이 끊깁니다.\n확인 부탁드립니다.","FILE_URL":"/upload/bbs","FILE_NAME":"advice_photo","FILE_EXT":"jpg"})";
    if (answer)
        reply +=
            R"(,"REPLY_LIST":[{"REPLY_NAME":"설정 안내","REPLY_CONTENTS":"통신 설정을 바꿔 주십시오.","FILE_URL":"/upload/reply","FILE_NAME":"reply_manual","FILE_EXT":"jpg"}])";
    return reply + R"(,"SUB_LIST":[{"GBN":"PREV","SEQ_NO":"11","SUBJECT":"이전 상담"}]}})";
}

// Each test gets a fake HTTP service, a session whose resources point at it, dialogs that record
// their messages instead of showing them, and a log of every web view call.
class NoticeBoardTest : public ::testing::Test, public test::WithFormApp {
protected:
    void SetUp() override {
        // Every web view a screen asks for becomes a RecordingWebView writing into `web`, so no
        // browser engine is started and navigations can be compared as strings.
        SetWebViewFactory(
            [this](QWidget* parent) { return std::make_unique<RecordingWebView>(parent, web); });
        // The skin is loaded only when the build has staged it, so the tests also run without it.
        const std::string skin = std::string(KWO_BINARY_DIR) + "/stage/KWO/SKINS/MainRes.skn";
        if (fs::exists(skin))
            gSession.SkinModule = LoadSkinModule(skin);
        // "shop01" is the login the advice tests treat as the writer of a post.
        gSession.LoginId = "shop01";
        gSession.UserName = "데모상점";
    }
    // The skin and the factory are cleared so later tests start without them. processEvents then
    // runs what the test left queued, such as posted messages and deferred deletions.
    void TearDown() override {
        gSession.SkinModule.reset();
        SetWebViewFactory({});
        QApplication::processEvents();
    }

    // Saves a grab of `w` when KWO_SCREEN_DIR names a folder (for looking at the screens).
    static void Grab(QWidget& w, const char* name) {
        // With KWO_SCREEN_DIR unset, getenv gives null and nothing is saved. Otherwise the picture
        // goes to "<dir>/<name>.png".
        if (const char* dir = std::getenv("KWO_SCREEN_DIR"))
            w.grab().save(QString::fromUtf8(dir) + "/" + name + ".png");
    }

    // fake is declared before session because the session initializer calls fake.BaseUrl() and
    // fake.Url(). Members are built in declaration order, so swapping them would use the service
    // before it exists.
    test::FakeService fake;
    // The service and its two download pages.
    test::ScopedSession session{{"[Resources]\n65053=" + fake.BaseUrl() +
                                 "\n65024=" + fake.Url("TULK_BBS/LinkFile.jsp") +
                                 "\n65025=" + fake.Url("TULK_COMM_027.jt") + "\n"}};
    test::RecordingDialogs dialogs;
    std::vector<std::string> web;
};

// ---- the board -------------------------------------------------------------------------------------

TEST_F(NoticeBoardTest, BoardListsNoticesAndPagesThroughTheServer) {
    // The handler answers by the requested page. CURRPAGE "0" gets ten rows whose first has a
    // 61-character title and an attachment; every other page gets two rows. All rows say TOTPAGE
    // 3.
    fake.ReplyWith("TULK_NOTI_001.jt", [](const test::FakeService::Request& r) {
        test::FakeService::Response reply;
        std::vector<std::string> rows;
        if (r.Json()["CURRPAGE"] == "0") {
            // 61 characters is one over the length the list shows whole, so the cut to 60 plus
            // "..." can be seen at column 1.
            rows.push_back(NoticeRow(40, 31, std::string(61, 'T'), 3, true));
            for (int i = 1; i < 10; ++i)
                rows.push_back(NoticeRow(40 - i, 31 - i, "공지 " + std::to_string(i), 3));
        } else {
            rows = {NoticeRow(30, 21, "둘째 쪽 공지", 3), NoticeRow(29, 20, "둘째 쪽 둘째", 3)};
        }
        reply.body = Rows(rows);
        return reply;
    });
    TfNoticeList board;
    board.show();

    // The first list: no dates, every field, page 0 of ten rows.
    ASSERT_EQ(fake.Count("TULK_NOTI_001.jt"), 1u);
    // The request body is compared as exact text, key order included, so changing the order in
    // which the board writes its fields breaks this check.
    EXPECT_EQ(
        fake.Last("TULK_NOTI_001.jt").ReqData(),
        R"({"SEARCH_TYPE":"ALL","SEARCH_VALUE":"","START_DATE":"","END_DATE":"","NOTICE_TYPE":"N","GBN":"P","SZ":"10","CURRPAGE":"0"})");
    // The field picker starts on its "all" entry, which goes out as SEARCH_TYPE "ALL".
    EXPECT_EQ(Caption(board.btnGbn), "전체");
    EXPECT_EQ(board.pgcCoustom->ActivePageIndex(), 0);
    ASSERT_EQ(board.sgMemData->rowCount(), 10);
    EXPECT_EQ(board.sgMemData->item(0, 0)->text(), QStringLiteral("40"));
    EXPECT_EQ(board.sgMemData->item(0, 1)->text(), QString(60, 'T') + "...");
    EXPECT_EQ(board.sgMemData->item(0, 2)->text(), QStringLiteral("Ext"));
    EXPECT_EQ(board.sgMemData->item(1, 2)->text(), QString());
    EXPECT_EQ(board.sgMemData->item(0, 3)->text(), QStringLiteral("관리자"));
    // ID_DATE "20261201" is shown as "2026.12.01".
    EXPECT_EQ(board.sgMemData->item(0, 4)->text(), QStringLiteral("2026.12.01"));
    // Column 6 holds the row's ID_NO; the detail test sends this number as the notice to load.
    EXPECT_EQ(board.sgMemData->item(0, 6)->text(), QStringLiteral("31"));
    EXPECT_FALSE(board.pnlNoData->isVisible());
    // TOTPAGE 3 on the rows: four pages.
    EXPECT_EQ(board.NoticePager->TotalPage(), 4);
    // The pager is shown only when there are rows; the empty-result test expects it hidden.
    EXPECT_TRUE(board.NoticePager->isVisible());
    Grab(board, "TfNoticeList");

    // PageButton(1) asks for page index 1, so CURRPAGE goes out as "1" while the pager reports
    // CurrentPage 2, its 1-based count.
    ClickOn(board.NoticePager->PageButton(1));
    ASSERT_EQ(fake.Count("TULK_NOTI_001.jt"), 2u);
    EXPECT_EQ(fake.Last("TULK_NOTI_001.jt").Json()["CURRPAGE"], "1");
    ASSERT_EQ(board.sgMemData->rowCount(), 2);
    EXPECT_EQ(board.sgMemData->item(1, 1)->text(), QStringLiteral("둘째 쪽 둘째"));
    EXPECT_EQ(board.NoticePager->CurrentPage(), 2);
    // An empty message list shows that neither load raised a dialog.
    EXPECT_EQ(dialogs.Messages(), std::vector<std::string>{});
}

TEST_F(NoticeBoardTest, SearchSendsTheFieldKeywordAndPeriodAndRefusesAReversedOne) {
    // The clock is fixed at 2024-03-15 10:00, so both dates open on that day and the year list
    // holds 2024, 2023 and 2022, newest first (index 2 is "2022").
    test::TTestClock clock({2024, 3, 15, 10, 0, 0});
    fake.Reply("TULK_NOTI_001.jt", Rows({NoticeRow(1, 5, "점검", 0)}));
    TfNoticeList board;
    board.show();
    ASSERT_EQ(fake.Count("TULK_NOTI_001.jt"), 1u);
    // Both dates show today, the years this one and the two before.
    EXPECT_EQ(Caption(board.btnStYear) + Caption(board.btnStMonth) + Caption(board.btnStDay), "20240315");
    EXPECT_EQ(Caption(board.btnEnYear) + Caption(board.btnEnMonth) + Caption(board.btnEnDay), "20240315");
    ASSERT_EQ(board.btnStYear->Items().Count(), 3);
    EXPECT_EQ(board.btnStYear->Items().Strings(2), "2022");

    // The day list follows the month: February of a leap year has 29 days, the day shown goes down.
    test::Pick(board.btnStDay, "31");
    test::Pick(board.btnStMonth, "02");
    EXPECT_EQ(board.btnStDay->Items().Count(), 29);
    EXPECT_EQ(Caption(board.btnStDay), "29");

    // 2024-03-01 to 2024-02-28: the message, nothing sent.
    const std::string year = "2024";
    test::Pick(board.btnStMonth, "03");
    test::Pick(board.btnStDay, "01");
    test::Pick(board.btnEnMonth, "02");
    test::Pick(board.btnEnDay, "28");
    test::Pick(board.btnGbn, "제목");
    // The keyword holds double quotes, so the request must escape them as \" inside the JSON.
    board.edtSearchInput->setText(QStringLiteral("점검 \"안내\""));
    ClickOn(board.btnSearch);
    // A start after the end is refused before any request, so the count below stays at the first
    // load's 1.
    EXPECT_EQ(dialogs.Messages(), std::vector<std::string>{"조회시작일이 조회종료일보다 큼니다."});
    EXPECT_EQ(fake.Count("TULK_NOTI_001.jt"), 1u);

    // To the end of March: the title field, the keyword in the ANSI code page, both dates.
    test::Pick(board.btnEnMonth, "03");
    test::Pick(board.btnEnDay, "31");
    ClickOn(board.btnSearch);
    ASSERT_EQ(fake.Count("TULK_NOTI_001.jt"), 2u);
    EXPECT_EQ(fake.Last("TULK_NOTI_001.jt").ReqData(),
              Utf8ToCp949(R"({"SEARCH_TYPE":"TITLE","SEARCH_VALUE":"점검 \"안내\"","START_DATE":")" + year +
                          R"(0301","END_DATE":")" + year +
                          R"(0331","NOTICE_TYPE":"N","GBN":"P","SZ":"10","CURRPAGE":"0"})"));
    // A new search starts again from page 1.
    EXPECT_EQ(board.NoticePager->CurrentPage(), 1);

    // "내용" searches the text; the advice tab and back empty the dates but keep field and keyword.
    test::Pick(board.btnGbn, "내용");
    ClickOn(board.btnSearch);
    // This body carries a CP949 keyword, so it is read with AnsiJson rather than Json.
    EXPECT_EQ(fake.Last("TULK_NOTI_001.jt").AnsiJson()["SEARCH_TYPE"], "CONTENT");
    // Opening the advice tab requests TULK_CUCN_002, so a reply is set up before the click.
    fake.Reply("TULK_CUCN_002.jt", Rows({}));
    ClickOn(board.btnAdvice);
    ClickOn(board.btnNotice);
    // Going back to notices sends a new list request. The start and end dates are empty, while
    // SEARCH_TYPE keeps "CONTENT".
    const auto back = fake.Last("TULK_NOTI_001.jt").AnsiJson();
    EXPECT_EQ(back["START_DATE"], "");
    EXPECT_EQ(back["END_DATE"], "");
    EXPECT_EQ(back["SEARCH_TYPE"], "CONTENT");
}

TEST_F(NoticeBoardTest, EmptyResultsShowTheirOwnPanel) {
    // An empty successful list raises no message, while a FAIL reply shows its MSG. Both end with
    // no rows, the same no-data text and a hidden pager.
    const struct {
        const char* name;
        std::string reply;
        std::vector<std::string> messages;
    } cases[] = {
        {"empty list", Rows({}), {}},
        {"failure with a message",
         R"({"RESULT":"FAIL","ERRCODE":"E000","MSG":"조회된 공지가 없습니다.","OBJ":null})",
         {"조회된 공지가 없습니다."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Prompts are cleared per case, so Messages() holds only this case's dialogs.
        dialogs.prompts.clear();
        fake.Reply("TULK_NOTI_001.jt", c.reply);
        // A new board per case: showing it loads the list at once, with the reply set just above.
        TfNoticeList board;
        board.show();
        EXPECT_EQ(board.sgMemData->rowCount(), 0);
        EXPECT_TRUE(board.pnlNoData->isVisible());
        EXPECT_EQ(board.pnlNoData->text(), QStringLiteral("조회 결과가 없습니다."));
        EXPECT_FALSE(board.NoticePager->isVisible());
        EXPECT_EQ(dialogs.Messages(), c.messages);
    }

    // A dead server keeps what the list shows and says so.
    fake.Reply("TULK_NOTI_001.jt", Rows({NoticeRow(1, 5, "남는 공지", 0)}));
    TfNoticeList board;
    board.show();
    dialogs.prompts.clear();
    // The board first loaded one row. Only after that does the service return status 500, so the
    // search fails on an already filled list.
    fake.ReplyStatus("TULK_NOTI_001.jt", 500);
    ClickOn(board.btnSearch);
    EXPECT_EQ(dialogs.Messages(), std::vector<std::string>{"통신에 실패하였습니다."});
    ASSERT_EQ(board.sgMemData->rowCount(), 1);
    EXPECT_EQ(board.sgMemData->item(0, 1)->text(), QStringLiteral("남는 공지"));

    // The user's advice list, empty.
    fake.Reply("TULK_CUCN_002.jt", Rows({}));
    // UserId is set directly here; the advice request carries it as USER_ID.
    board.UserId = "shop01";
    ClickOn(board.btnAdvice);
    // This request is also compared as exact text, and unlike the notice list it has a space after
    // each comma.
    EXPECT_EQ(fake.Last("TULK_CUCN_002.jt").ReqData(), R"({"USER_ID":"shop01", "SZ":"10", "CURRPAGE":"0"})");
    // Page index 1 of the page control is the advice page.
    EXPECT_EQ(board.pgcCoustom->ActivePageIndex(), 1);
    EXPECT_TRUE(board.palAdviceNoData->isVisible());
    EXPECT_EQ(board.palAdviceNoData->text(), QStringLiteral("등록된 상담이 없습니다."));
    EXPECT_FALSE(board.AdvicePager->isVisible());
}

// ---- notice detail ---------------------------------------------------------------------------------

TEST_F(NoticeBoardTest, NoticeDetailShowsItsTextAttachmentAndNeighbours) {
    fake.Reply("TULK_NOTI_001.jt", Rows({NoticeRow(1, 31, "12월 정기 점검 안내", 0, true)}));
    fake.Reply("TULK_NOTI_002.jt", kNoticeText);
    TfNoticeList board;
    board.show();

    // A row opens the notice, without a backdrop, and the list button only closes it.
    bool checked = false;
    // The callback runs when the detail is shown from the row click below. It ends the detail with
    // btnAllList, and `checked` proves it ran at all.
    WhenShown<TfCommonDetail>([&](TfCommonDetail& detail) {
        checked = true;
        EXPECT_EQ(detail.labCaption->text(), QStringLiteral("공지사항"));
        EXPECT_EQ(detail.lblTitle->text(), QStringLiteral("12월 정기 점검 안내"));
        // The name and the formatted date are joined by " | ".
        EXPECT_EQ(detail.lblName->text(), QStringLiteral("관리자 | 2026.12.14"));
        EXPECT_EQ(detail.lblCount->text(), QStringLiteral("조회수 : 120"));
        EXPECT_EQ(detail.memContents->toPlainText(), QStringLiteral("첫째 줄\n둘째 줄"));
        EXPECT_TRUE(detail.memContents->isVisible());
        // A notice of text alone shows its text in the memo and no content page.
        EXPECT_FALSE(detail.ShowsContentPage());
        EXPECT_TRUE(detail.btnAttech->isVisible());
        EXPECT_EQ(detail.btnAttech->text(), QStringLiteral("notice_guide.jpg"));
        EXPECT_FALSE(detail.pnlMod->isVisible());
        EXPECT_TRUE(detail.pnlPrev->isVisible());
        EXPECT_EQ(detail.lblPrevTitle->text(), QStringLiteral("이전 공지"));
        EXPECT_EQ(detail.lblNextTitle->text(), QStringLiteral("다음 공지"));
        // Opened from the board, the detail has no backdrop; opened from the main window it has
        // one.
        EXPECT_EQ(LiveBackdropCount(), 0);
        Grab(detail, "TfCommonDetail_notice");

        // Previous loads that notice in place.
        ClickOn(detail.btnPrev);
        // The neighbour's ID_NO from SUB goes out in the same request format as the first load,
        // with a space after the comma.
        EXPECT_EQ(fake.Last("TULK_NOTI_002.jt").ReqData(), R"({"ID_NO":"30", "GBN":"P"})");
        ClickOn(detail.btnNext);
        EXPECT_EQ(fake.Last("TULK_NOTI_002.jt").ReqData(), R"({"ID_NO":"32", "GBN":"P"})");
        ClickOn(detail.btnAllList);
    });
    // A click at the centre of row 0's title cell opens the detail; the request then carries that
    // row's ID_NO, 31.
    ClickOn(board.sgMemData->viewport(),
            board.sgMemData->visualItemRect(board.sgMemData->item(0, 1)).center());
    EXPECT_TRUE(checked);
    // Three requests in all: the first load, previous and next.
    ASSERT_EQ(fake.Count("TULK_NOTI_002.jt"), 3u);
    EXPECT_EQ(fake.Requests("TULK_NOTI_002.jt")[0].ReqData(), R"({"ID_NO":"31", "GBN":"P"})");
    EXPECT_EQ(dialogs.Messages(), std::vector<std::string>{});
}

TEST_F(NoticeBoardTest, NoticeWithAContentPageShowsOnlyAWebAddress) {
    // The https address with spaces around it is trimmed and navigated. The file: address is never
    // navigated, so the memo shows instead of a page.
    const struct {
        const char* url;
        std::vector<std::string> navigated;
        bool page;
    } cases[] = {
        {"  https://svc.example/notice/31  ", {"go:https://svc.example/notice/31"}, true},
        {"file:///etc/passwd", {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        web.clear();
        fake.Reply(
            "TULK_NOTI_002.jt",
            std::string(
                R"({"RESULT":"SUCCESS","OBJ":{"DTL":{"ID_TITLE":"t","ID_NAME":"n","ID_DATE":"20261201","ID_HIT":"1","CONTENT_URL":")") +
                c.url + R"("}}})");
        TfCommonDetail detail;
        // Kind "1" makes the detail load through TULK_NOTI_002 with ItemId as ID_NO.
        detail.Kind = "1";
        detail.ItemId = "31";
        detail.show();
        EXPECT_EQ(web, c.navigated);
        EXPECT_EQ(detail.ShowsContentPage(), c.page);
        EXPECT_EQ(detail.memContents->isVisible(), !c.page);
        // This reply has no FILE and no SUB, so the attachment button and both neighbour panels
        // stay hidden.
        EXPECT_FALSE(detail.btnAttech->isVisible());
        EXPECT_FALSE(detail.pnlPrev->isVisible() || detail.pnlNext->isVisible());
    }
}

TEST_F(NoticeBoardTest, OnlyAPageGetsAViewAndNeverInAShownWindow) {
    // Whether the window showed as each view was made (the engine's view needs a window made for it).
    std::vector<bool> madeInShownWindow;
    SetWebViewFactory([&](QWidget* parent) {
        madeInShownWindow.push_back(parent->window()->isVisible());
        return std::make_unique<RecordingWebView>(parent, web);
    });
    // Notice 30 is text alone, its next notice 31 has a page.
    fake.ReplyWith("TULK_NOTI_002.jt", [](const test::FakeService::Request& r) {
        // ID_NO "31" is answered with a CONTENT_URL. Every other id gets text alone and a NEXT
        // neighbour 31, so clicking next from 30 reaches the page.
        const bool page = r.Json().value("ID_NO", "") == "31";
        test::FakeService::Response reply;
        reply.body =
            std::string(
                R"({"RESULT":"SUCCESS","OBJ":{"DTL":{"ID_TITLE":"t","ID_NAME":"n","ID_DATE":"20261201",)") +
            R"("ID_HIT":"1","ID_TEXT":"본문")" +
            (page ? R"(,"CONTENT_URL":"https://svc.example/notice/31"}})"
                  : R"(},"SUB":[{"GBN":"NEXT","ID_NO":"31","ID_TITLE":"다음"}]})") +
            "}";
        return reply;
    });
    fake.Reply("TULK_CUCN_003.jt", AdvicePost("shop01", true));
    const std::vector<std::string> page{"go:https://svc.example/notice/31"};
    const struct {
        const char* what;
        TCommonDetailArgs args;
        // The pointer to member lets a case name which button of the shown detail to click; it is
        // null when the case clicks nothing.
        TvkImgButton* TfCommonDetail::*then; // the neighbour's button clicked once it shows
        std::vector<std::string> navigated;
    } cases[] = {
        {"a notice of text alone", {"1", "30", "0"}, nullptr, {}},
        {"an advice post and the one before it", {"2", "12", "0"}, &TfCommonDetail::btnPrev, {}},
        {"a notice with a page", {"1", "31", "0"}, nullptr, page},
        {"a page after a notice of text alone", {"1", "30", "0"}, &TfCommonDetail::btnNext, page},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        web.clear();
        madeInShownWindow.clear();
        // Each case builds its detail from args and then runs it with ShowModal. The WhenShown
        // callback runs while the modal detail is up and closes it.
        TfCommonDetail detail(nullptr, nullptr, c.args);
        bool checked = false;
        WhenShown<TfCommonDetail>([&](TfCommonDetail& shown) {
            if (c.then)
                ClickOn(shown.*c.then);
            // The screen shows its item and still waits for its answer.
            EXPECT_TRUE(shown.isVisible() && shown.IsModal());
            EXPECT_EQ(shown.ShowsContentPage(), !c.navigated.empty());
            EXPECT_EQ(shown.memContents->isVisible(), c.navigated.empty());
            checked = true;
            shown.Close();
        });
        // The test expects ShowModal to give 2 once the callback has called Close.
        EXPECT_EQ(detail.ShowModal(), 2);
        EXPECT_TRUE(checked);
        EXPECT_EQ(web, c.navigated);
        // The vector holds one false per expected navigation. A text-only case therefore expects
        // no view at all, and a page case expects one view, made while its window was hidden.
        EXPECT_EQ(madeInShownWindow, std::vector<bool>(c.navigated.size(), false));
        // EmbeddedContents is set only in the cases that showed a page.
        EXPECT_EQ(detail.EmbeddedContents() != nullptr, !c.navigated.empty());
    }

    // The urgent pop-up of a notice of text alone shows no page, and makes no view for it.
    madeInShownWindow.clear();
    // The pop-up loads notice 30, the text-only reply, so it must show the title and create no
    // view.
    TfNoticeDetail popup(nullptr, nullptr, TNoticeDetailArgs{"1", "30", "1"});
    popup.show();
    EXPECT_EQ(popup.lblTitle->text(), QStringLiteral("t"));
    EXPECT_EQ(popup.EmbeddedContents(), nullptr);
    EXPECT_TRUE(madeInShownWindow.empty());
    EXPECT_EQ(dialogs.Messages(), std::vector<std::string>{});
}

TEST_F(NoticeBoardTest, BrokenNoticeRepliesChangeNothingAndSayWhy) {
    // DTL lacks ID_TITLE, so the parse error text becomes the message. The name label stays empty,
    // which shows no field was filled from the broken reply.
    fake.Reply("TULK_NOTI_002.jt",
               R"({"RESULT":"SUCCESS","OBJ":{"DTL":{"ID_NAME":"n","ID_DATE":"20261201","ID_HIT":"1"}}})");
    TfCommonDetail detail;
    detail.Kind = "1";
    detail.ItemId = "31";
    detail.show();
    EXPECT_EQ(dialogs.Messages(), std::vector<std::string>{"TJSONObject[ID_TITLE] not found."});
    EXPECT_EQ(detail.lblName->text(), QString());
    dialogs.prompts.clear();
    fake.ReplyStatus("TULK_NOTI_002.jt", 404);
    // LoadNotice can be called on a shown detail; a 404 gives the communication failure message.
    detail.LoadNotice("31");
    EXPECT_EQ(dialogs.Messages(), std::vector<std::string>{"통신에 실패하였습니다."});
}

// ---- advice ---------------------------------------------------------------------------------------

class AdviceTest : public NoticeBoardTest {
protected:
    // The notice list is empty so the board opens without rows. The advice list has two rows: the
    // first with a file name, the second with FILE_NAME null.
    void SetUp() override {
        NoticeBoardTest::SetUp();
        fake.Reply("TULK_NOTI_001.jt", Rows({}));
        fake.Reply(
            "TULK_CUCN_002.jt",
            Rows(
                {R"({"SUBJECT":"단말기 연결 문의","REGIST_DATE":"20261211","SEQ_NO":"12","FILE_NAME":"advice_photo","TOTPAGE":"0"})",
                 R"({"SUBJECT":"정산 계좌 문의","REGIST_DATE":"20261128","SEQ_NO":"10","FILE_NAME":null,"TOTPAGE":"0"})"}));
    }
    // The board on its advice page.
    std::unique_ptr<TfNoticeList> OpenAdviceBoard() {
        // UserId must be set before the advice click, since the list request carries it.
        auto board = std::make_unique<TfNoticeList>();
        board->UserId = "shop01";
        board->show();
        ClickOn(board->btnAdvice);
        return board;
    }
    // Opens an advice row by clicking the centre of its column 0 cell.
    void OpenRow(TfNoticeList& board, int row) {
        QTableWidget* grid = board.sgAdviceData;
        ClickOn(grid->viewport(), grid->visualItemRect(grid->item(row, 0)).center());
    }
    // The left edges of the list, modify, delete and answer buttons in the modify panel. With the
    // answer button shown they start at 217; without it each sits 80 pixels further right (297 to
    // 680).
    static std::vector<int> ModLefts(const TfCommonDetail& detail) {
        return {detail.btnList2->x(), detail.btnMod->x(), detail.btnDelete->x(), detail.btnAnser->x()};
    }
};

TEST_F(AdviceTest, TheWritersPostShowsItsButtonsAndTheAnswer) {
    fake.Reply("TULK_CUCN_003.jt", AdvicePost("shop01", true));
    auto board = OpenAdviceBoard();
    ASSERT_EQ(board->sgAdviceData->rowCount(), 2);
    // Column 1 reads "AttachFile" for a row with FILE_NAME and stays empty for the row whose
    // FILE_NAME is null.
    EXPECT_EQ(board->sgAdviceData->item(0, 1)->text(), QStringLiteral("AttachFile"));
    EXPECT_EQ(board->sgAdviceData->item(1, 1)->text(), QString());
    EXPECT_EQ(board->sgAdviceData->item(0, 2)->text(), QStringLiteral("2026.12.11"));
    Grab(*board, "TfNoticeList_advice");

    bool checked = false;
    WhenShown<TfCommonDetail>([&](TfCommonDetail& detail) {
        checked = true;
        EXPECT_EQ(detail.labCaption->text(), QStringLiteral("1:1고객상담"));
        EXPECT_EQ(detail.lblTitle->text(), QStringLiteral("단말기 연결 문의"));
        // For advice, the name label shows the reply status in brackets, and the hit count is
        // hidden.
        EXPECT_EQ(detail.lblName->text(), QStringLiteral("[답변완료]"));
        EXPECT_FALSE(detail.lblCount->isVisible());
        EXPECT_EQ(detail.memContents->toPlainText(), QStringLiteral("연결이 끊깁니다.\n확인 부탁드립니다."));
        EXPECT_EQ(detail.btnAttech->text(), QStringLiteral("advice_photo.jpg"));
        EXPECT_TRUE(detail.pnlMod->isVisible());
        EXPECT_TRUE(detail.btnAnser->isVisible());
        EXPECT_EQ(ModLefts(detail), (std::vector<int>{217, 345, 473, 600}));
        // The answer's path joins FILE_URL, "/", FILE_NAME, "." and FILE_EXT: "/upload/reply" +
        // "/" + "reply_manual" + "." + "jpg".
        EXPECT_EQ(detail.AnswerFilePath, "/upload/reply/reply_manual.jpg");
        EXPECT_TRUE(detail.pnlPrev->isVisible());
        EXPECT_FALSE(detail.pnlNext->isVisible());
        Grab(detail, "TfCommonDetail_advice");

        bool answered = false;
        // The answer dialog opens over one backdrop. After its confirm button, the count below
        // returns to 0.
        WhenShown<TfAnserDetail>([&](TfAnserDetail& answer) {
            answered = true;
            EXPECT_EQ(LiveBackdropCount(), 1);
            EXPECT_EQ(answer.lblTitle->text(), QStringLiteral("설정 안내"));
            EXPECT_EQ(answer.memContents->toPlainText(), QStringLiteral("통신 설정을 바꿔 주십시오."));
            EXPECT_TRUE(answer.btnAttech->isVisible());
            EXPECT_EQ(answer.btnAttech->text(), QStringLiteral("reply_manual.jpg"));
            EXPECT_EQ(answer.FilePath, "/upload/reply/reply_manual.jpg");
            Grab(answer, "TfAnserDetail");
            ClickOn(answer.btnConfirm);
        });
        ClickOn(detail.btnAnser);
        EXPECT_TRUE(answered);
        EXPECT_EQ(LiveBackdropCount(), 0);
        ClickOn(detail.btnList2);
    });
    OpenRow(*board, 0);
    EXPECT_TRUE(checked);
    // The detail request carries only the SEQ_NO from the clicked row.
    EXPECT_EQ(fake.Last("TULK_CUCN_003.jt").ReqData(), R"({"SEQ_NO":"12"})");
    EXPECT_EQ(dialogs.Messages(), std::vector<std::string>{});
}

TEST_F(AdviceTest, OnlyTheWriterMayChangeAPost) {
    // The modify panel shows only for the writer "shop01". btnAnser2, which lies outside the
    // panel, shows for another user's answered post. The lefts move 80 pixels left when an answer
    // exists.
    const struct {
        const char* name;
        std::string registId;
        bool answer, mod, answerButton;
        std::vector<int> lefts;
    } cases[] = {
        {"writer, no answer", "shop01", false, true, false, {297, 425, 553, 680}},
        {"another, no answer", "other", false, false, false, {297, 425, 553, 680}},
        {"another, answered", "other", true, false, true, {217, 345, 473, 600}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fake.Reply("TULK_CUCN_003.jt", AdvicePost(c.registId, c.answer));
        TfCommonDetail detail;
        detail.Kind = "2";
        detail.ItemId = "12";
        detail.show();
        EXPECT_EQ(detail.pnlMod->isVisible(), c.mod);
        EXPECT_EQ(detail.btnAnser2->isVisible(), c.answerButton);
        // isVisibleTo(pnlMod) tests the button's own visibility relative to the panel, so it holds
        // even while the panel itself is hidden for another user.
        EXPECT_EQ(detail.btnAnser->isVisibleTo(detail.pnlMod), c.answer);
        EXPECT_EQ(ModLefts(detail), c.lefts);
    }
}

TEST_F(AdviceTest, DeletingAsksFirstThenClosesAndTheBoardReloadsItsFirstPage) {
    fake.Reply("TULK_CUCN_003.jt", AdvicePost("shop01", false));
    fake.Reply("TULK_CUCN_005.jt", R"({"RESULT":"SUCCESS","MSG":"삭제되었습니다.","OBJ":null})");
    auto board = OpenAdviceBoard();
    const size_t listed = fake.Count("TULK_CUCN_002.jt");
    // The answers are used in order: the first delete prompt gets No, the second Yes.
    dialogs.answers = {mrNo, mrYes};
    int kept = -1;
    WhenShown<TfCommonDetail>([&](TfCommonDetail& detail) {
        // Recording the delete count between the clicks shows that the No answer sent nothing.
        ClickOn(detail.btnDelete); // no: nothing sent, the detail stays
        kept = int(fake.Count("TULK_CUCN_005.jt"));
        ClickOn(detail.btnDelete); // yes: deleted, the detail closes with 1
    });
    OpenRow(*board, 0);
    EXPECT_EQ(kept, 0);
    ASSERT_EQ(fake.Count("TULK_CUCN_005.jt"), 1u);
    EXPECT_EQ(fake.Last("TULK_CUCN_005.jt").ReqData(), R"({"USER_ID":"shop01","SEQ_NO":"12"})");
    // Three prompts: the two delete questions and the success message taken from the reply's MSG.
    ASSERT_EQ(dialogs.prompts.size(), 3u);
    EXPECT_EQ(dialogs.prompts[0].text, "해당 내용을 삭제 하시겠습니까?");
    EXPECT_EQ(dialogs.prompts[0].caption, "안내");
    EXPECT_EQ(dialogs.Messages(), std::vector<std::string>{"삭제되었습니다."});
    // Closing after the delete makes the board reload its advice list exactly once, from CURRPAGE
    // "0", with the pager back on page 1.
    ASSERT_EQ(fake.Count("TULK_CUCN_002.jt"), listed + 1);
    EXPECT_EQ(fake.Last("TULK_CUCN_002.jt").Json()["CURRPAGE"], "0");
    EXPECT_EQ(board->AdvicePager->CurrentPage(), 1);
}

TEST_F(AdviceTest, ModifyingAPostSendsTheChangeAndReloadsIt) {
    fake.Reply("TULK_CUCN_003.jt", AdvicePost("shop01", false));
    fake.Reply("TULK_CUCN_004.jt", R"({"RESULT":"SUCCESS","MSG":"","OBJ":null})");
    TfCommonDetail detail;
    detail.Kind = "2";
    detail.ItemId = "12";
    detail.show();
    bool edited = false;
    // The editor opens from the modify button with EditMode 1 and is filled from the loaded post.
    WhenShown<TfAdviceRegistor>([&](TfAdviceRegistor& editor) {
        edited = true;
        EXPECT_EQ(LiveBackdropCount(), 1);
        EXPECT_EQ(editor.EditMode, 1);
        EXPECT_EQ(editor.btnRegistor->Captions()->GetCaption(), "수정");
        EXPECT_EQ(editor.edtSubject->text(), QStringLiteral("단말기 연결 문의"));
        EXPECT_EQ(editor.momContents->toPlainText(), QStringLiteral("연결이 끊깁니다.\n확인 부탁드립니다."));
        editor.edtSubject->setText(QStringLiteral("단말기 연결 문의 (추가)"));
        ClickOn(editor.btnRegistor);
    });
    ClickOn(detail.btnMod);
    EXPECT_TRUE(edited);
    ASSERT_EQ(fake.Count("TULK_CUCN_004.jt"), 1u);
    // The request keeps the post's file through OLD_FILE_URL, OLD_PFILE_NAME and OLD_FILE_EXT with
    // OLD_FILE_DEL "0". FILE_NAME and FILE_INFO are empty because no new picture was chosen.
    EXPECT_EQ(
        fake.Last("TULK_CUCN_004.jt").ReqData(),
        R"x({"USER_ID":"shop01","SEQ_NO":"12","SUBJECT":"단말기 연결 문의 (추가)","CONTENTS":"연결이 끊깁니다.\n확인 부탁드립니다.","OLD_FILE_DEL":"0","OLD_FILE_URL":"/upload/bbs","OLD_PFILE_NAME":"advice_photo","OLD_FILE_EXT":"jpg","FILE_NAME":"","FILE_INFO":""})x");
    // Accepted: the post is loaded again.
    EXPECT_EQ(fake.Count("TULK_CUCN_003.jt"), 2u);
    // The editor's backdrop is gone once it has closed.
    EXPECT_EQ(LiveBackdropCount(), 0);
}

TEST_F(AdviceTest, WritingAPostChecksItsFieldsAndSendsThePictureInBase64) {
    fake.Reply("TULK_CUCN_001.jt", R"({"RESULT":"SUCCESS","MSG":"등록되었습니다.","OBJ":null})");
    auto board = OpenAdviceBoard();
    const size_t listed = fake.Count("TULK_CUCN_002.jt");
    // The only picture of the three that is accepted.
    const std::string picture =
        std::string(KWO_SOURCE_DIR) + "/tools/kwo-standin/fixtures/attachments/advice_photo.jpg";
    test::TempFolder folder;
    folder.Write("photo.jpg", test::PngBytes()); // named as a JPEG, but no JPEG
    const std::string jpeg = test::JpegBytes();
    // Bytes from the middle of a valid JPEG are altered, so the file starts like a JPEG but does
    // not decode whole.
    folder.Write("damaged.jpg", test::WithChangedBytes(jpeg, jpeg.size() / 2, 200));
    test::ScriptedFileChooser files;
    // Each click on btnFileAdd takes the next scripted open answer, in this order.
    files.ExpectOpen(folder.File("photo.jpg")).ExpectOpen(folder.File("damaged.jpg")).ExpectOpen(picture);
    bool written = false;
    WhenShown<TfAdviceRegistor>([&](TfAdviceRegistor& editor) {
        written = true;
        EXPECT_EQ(editor.EditMode, 0);
        EXPECT_EQ(editor.btnRegistor->Captions()->GetCaption(), "등록");
        // Register with an empty subject gives the subject message. The second click has a subject
        // but no text and gives the text message. Neither sends a request.
        ClickOn(editor.btnRegistor);
        editor.edtSubject->setText(QStringLiteral("카드 \"단말기\" 문의"));
        ClickOn(editor.btnRegistor);
        editor.momContents->setPlainText(QStringLiteral("첫째 줄\n둘째 줄"));
        // A picture that is no JPEG, whatever its name, and one that does not decode whole, are
        // refused when chosen.
        for (int refused = 0; refused < 2; ++refused) {
            ClickOn(editor.btnFileAdd);
            EXPECT_EQ(editor.AttachName, "");
            EXPECT_EQ(editor.lblFileName->text(), QString());
        }
        ClickOn(editor.btnFileAdd);
        // AttachName is the file's own name, while the label shows the full path.
        EXPECT_EQ(editor.AttachName, "advice_photo.jpg");
        EXPECT_EQ(editor.lblFileName->text(), QString::fromStdString(picture));
        Grab(editor, "TfAdviceRegistor");
        ClickOn(editor.btnRegistor);
    });
    ClickOn(board->btnRegAvice);
    EXPECT_TRUE(written);
    // Done() is true when every scripted answer has been used.
    EXPECT_TRUE(files.Done());
    ASSERT_FALSE(files.Asked().empty());
    EXPECT_EQ(files.Asked()[0].Filter, "JPEG 사진 (*.jpg *.jpeg)");
    EXPECT_EQ(dialogs.Messages(),
              (std::vector<std::string>{"제목을 입력해 주십시오.", "내용을 입력해 주십시오.",
                                        "JPEG 형식의 사진 파일만 첨부할 수 있습니다.\n(photo.jpg)",
                                        "사진 파일이 손상되어 첨부할 수 없습니다.\n(damaged.jpg)",
                                        "등록되었습니다."}));
    ASSERT_EQ(fake.Count("TULK_CUCN_001.jt"), 1u);
    std::ifstream in(picture, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // FILE_INFO carries the chosen file's bytes, read back from disk and Base64-encoded, and the
    // subject's quotes are escaped.
    EXPECT_EQ(
        fake.Last("TULK_CUCN_001.jt").ReqData(),
        R"x({"USER_ID":"shop01","USER_NAME":"데모상점","SUBJECT":"카드 \"단말기\" 문의","CONTENTS":"첫째 줄\n둘째 줄","FILE_NAME":"advice_photo.jpg","FILE_INFO":")x" +
            Base64Encode(bytes) + R"("})");
    // Accepted: the list again from its first page.
    ASSERT_EQ(fake.Count("TULK_CUCN_002.jt"), listed + 1);
    // After the new post the board reloads its advice list from the first page.
    EXPECT_EQ(fake.Last("TULK_CUCN_002.jt").Json()["CURRPAGE"], "0");
}

// The picture goes as it was checked when chosen: a file changed or removed since is neither read
// nor checked again on "등록" (the reader is not even there any more).
TEST_F(AdviceTest, ThePictureGoesAsItWasCheckedWhenChosen) {
    fake.Reply("TULK_CUCN_001.jt", R"({"RESULT":"SUCCESS","MSG":"","OBJ":null})");
    test::TempFolder folder;
    // Small enough for the test server's form limit.
    std::ifstream fixture(std::string(KWO_SOURCE_DIR) +
                              "/tools/kwo-standin/fixtures/attachments/advice_photo.jpg",
                          std::ios::binary);
    const std::string jpeg((std::istreambuf_iterator<char>(fixture)), std::istreambuf_iterator<char>());
    // The full fixture is what the chooser returns and what the editor checks at choice time.
    folder.Write("photo.jpg", jpeg);
    test::ScriptedFileChooser files;
    files.ExpectOpen(folder.File("photo.jpg"));
    TfAdviceRegistor editor;
    editor.show();
    editor.edtSubject->setText(QStringLiteral("제목"));
    editor.momContents->setPlainText(QStringLiteral("내용"));
    ClickOn(editor.btnFileAdd);
    EXPECT_EQ(editor.AttachName, "photo.jpg");
    // After choosing, the file is cut to its first third.
    folder.Write("photo.jpg", jpeg.substr(0, jpeg.size() / 3));
    // KWO_PICTURE_READER is pointed at a file that does not exist, so any reading or check on
    // register would fail with a message. No message appears, and the body holds the full original
    // bytes.
    const std::string installed = std::getenv("KWO_PICTURE_READER");
    ::setenv("KWO_PICTURE_READER", folder.File("no-reader").c_str(), 1);
    ClickOn(editor.btnRegistor);
    ::setenv("KWO_PICTURE_READER", installed.c_str(), 1);
    EXPECT_EQ(dialogs.Messages(), std::vector<std::string>{});
    ASSERT_EQ(fake.Count("TULK_CUCN_001.jt"), 1u);
    EXPECT_NE(fake.Last("TULK_CUCN_001.jt")
                  .ReqData()
                  .find(R"("FILE_NAME":"photo.jpg","FILE_INFO":")" + Base64Encode(jpeg) + R"("})"),
              std::string::npos);
    // The editor ends with mrOk after the accepted post.
    EXPECT_EQ(editor.ModalResult(), mrOk);
}

// The advice picture through the editor and the picture reader: an honest 12-megapixel progressive
// photograph and a large arithmetic-coded picture of four inks are taken, a crafted one refused as
// too complex, and a reader that is missing or killed takes nothing and says so.
TEST_F(AdviceTest, TheEditorHasEachPictureCheckedByThePictureReader) {
    test::TempFolder folder;
    // 4000 by 3000 is twelve million pixels. Both pictures are asserted under kAdvicePictureLimit,
    // so any refusal must come from the reader and not from size.
    const std::string photograph =
        test::JpegBytes({.Width = 4000, .Height = 3000, .Progressive = true, .Quality = 50});
    const std::string inks =
        test::JpegBytes({.Width = 1600, .Height = 1600, .Cmyk = true, .Arithmetic = true, .Quality = 50});
    ASSERT_LE(photograph.size(), std::size_t(kAdvicePictureLimit));
    ASSERT_LE(inks.size(), std::size_t(kAdvicePictureLimit));
    const struct {
        const char* name;
        std::string bytes;
        const char* reader; // empty: the build's; "missing", or a part the stand-in plays
        std::string message;
    } cases[] = {
        {"photo.jpg", photograph, "", ""},
        {"inks.jpg", inks, "", ""},
        {"crafted.jpg", test::CraftedJpegBytes({.Components = 4}), "",
         "사진이 너무 크거나 복잡하여 첨부할 수 없습니다.\n(crafted.jpg)"},
        {"missing.jpg", test::JpegBytes(), "missing",
         "사진을 확인하는 구성 요소가 설치되어 있지 않아 첨부할 수 없습니다.\n(missing.jpg)"},
        {"killed.jpg", test::JpegBytes(), "killed",
         "사진을 확인하지 못하여 첨부할 수 없습니다. 다시 시도해 주십시오.\n(killed.jpg)"},
    };
    const std::string installed = std::getenv("KWO_PICTURE_READER");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fake reader is set up only for the parts it plays. It is reset after the click, and
        // the variable is restored for every case whatever reader was used.
        std::optional<test::TFakeReader> stand;
        if (std::string(c.reader) == "missing")
            ::setenv("KWO_PICTURE_READER", folder.File("no-reader").c_str(), 1);
        else if (*c.reader)
            stand.emplace(folder.Path() + "/", "KWO_PICTURE_READER", "", c.reader);
        folder.Write(c.name, c.bytes);
        test::ScriptedFileChooser files;
        files.ExpectOpen(folder.File(c.name));
        TfAdviceRegistor editor;
        editor.show();
        ClickOn(editor.btnFileAdd);
        stand.reset();
        ::setenv("KWO_PICTURE_READER", installed.c_str(), 1);
        EXPECT_EQ(dialogs.Messages(),
                  c.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.message});
        dialogs.prompts.clear();
        // On success AttachName and AttachBytes hold the chosen name and its exact bytes; on
        // refusal both are empty, and so is the label.
        EXPECT_EQ(editor.AttachName, c.message.empty() ? c.name : "");
        EXPECT_TRUE(editor.AttachBytes == (c.message.empty() ? c.bytes : "")) << editor.AttachBytes.size();
        EXPECT_EQ(editor.lblFileName->text().isEmpty(), !c.message.empty());
    }
}

// ---- downloads -------------------------------------------------------------------------------------

class DownloadTest : public NoticeBoardTest {
protected:
    // A file reply of the given bytes as octet-stream, with an optional fault that spoils the
    // transfer.
    static test::FakeService::Response File(const std::string& bytes, test::FakeService::Fault fault = {}) {
        test::FakeService::Response reply;
        reply.body = bytes;
        reply.contentType = "application/octet-stream";
        reply.fault = fault;
        return reply;
    }
    std::unique_ptr<TfCommonDetail> ShowNotice() {
        fake.Reply("TULK_NOTI_002.jt", kNoticeText);
        auto detail = std::make_unique<TfCommonDetail>();
        detail->Kind = "1";
        detail->ItemId = "31";
        detail->show();
        return detail;
    }
    test::TempFolder folder;
    // 40002 bytes of known content, compared byte for byte after saving.
    const std::string bytes = std::string(40000, 'J') + "\xFF\xD9";
};

TEST_F(DownloadTest, AnAttachmentGoesWhereTheUserChose) {
    fake.Reply("TULK_COMM_027.jt", File(bytes));
    auto detail = ShowNotice();
    test::ScriptedFileChooser files;
    files.ExpectSave(folder.File("saved.jpg"));
    ClickOn(detail->btnAttech);
    EXPECT_TRUE(files.Done());
    // Offered by its name in the cache folder.
    ASSERT_EQ(files.Asked().size(), 1u);
    // The suggested name is PFILE_NAME plus the trimmed extension, and the dialog opens in the
    // session's cache folder.
    EXPECT_EQ(files.Asked()[0].SuggestedName, "notice_guide.jpg");
    EXPECT_EQ(files.Asked()[0].Folder, gSession.CacheDir);
    ASSERT_EQ(fake.Count("TULK_COMM_027.jt"), 1u);
    const auto sent = fake.Last("TULK_COMM_027.jt");
    EXPECT_EQ(sent.method, "GET");
    // A GET with fileUrl URL-encoded; pFileName and lFileName both carry PFILE_NAME.
    EXPECT_EQ(sent.query,
              "fileUrl=%2Fupload%2Fnotice&fileExt=jpg&pFileName=notice_guide&lFileName=notice_guide");
    EXPECT_EQ(folder.Read("saved.jpg"), bytes);
    // Only the chosen file is in the folder, so no other file is left beside it.
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"saved.jpg"});
    EXPECT_EQ(dialogs.Messages(), std::vector<std::string>{"파일저장이 완료 되었습니다."});
    // The progress bar is hidden once the download ends.
    EXPECT_FALSE(detail->prgDownload->isVisible());
}

TEST_F(DownloadTest, AFailedOrCutShortDownloadLeavesNoFileAndKeepsAnOldOne) {
    const struct {
        const char* name;
        test::FakeService::Response reply;
    } cases[] = {
        {"not found",
         [] {
             test::FakeService::Response r;
             r.status = 404;
             r.body = "no such file";
             return r;
         }()},
        {"cut short", File(std::string(40000, 'J'), test::FakeService::Fault::ShortBody)},
        {"dropped", File(std::string(40000, 'J'), test::FakeService::Fault::DropAfterHeaders)},
    };
    auto detail = ShowNotice();
    folder.Write("kept.jpg", "the file the user had");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.prompts.clear();
        fake.Reply("TULK_COMM_027.jt", c.reply);
        test::ScriptedFileChooser files;
        // Each case saves twice, to a new name and over the existing kept.jpg. After both failures
        // the folder holds only kept.jpg, and it keeps its old text.
        files.ExpectSave(folder.File("new.jpg")).ExpectSave(folder.File("kept.jpg"));
        ClickOn(detail->btnAttech);
        ClickOn(detail->btnAttech);
        EXPECT_EQ(dialogs.Messages(),
                  (std::vector<std::string>{"파일저장에 실패 하였습니다.", "파일저장에 실패 하였습니다."}));
        EXPECT_EQ(folder.Entries(), std::vector<std::string>{"kept.jpg"});
        EXPECT_EQ(folder.Read("kept.jpg"), "the file the user had");
    }
}

TEST_F(DownloadTest, ACancelledChoiceFetchesNothingAndServerNamesCannotClimbFolders) {
    auto detail = ShowNotice();
    {
        test::ScriptedFileChooser files;
        // An empty path is a cancelled choice: no request is sent and no message is shown.
        files.ExpectSave("");
        ClickOn(detail->btnAttech);
    }
    EXPECT_EQ(fake.Count("TULK_COMM_027.jt"), 0u);
    EXPECT_EQ(dialogs.Messages(), std::vector<std::string>{});

    // A name from the server is only the last part of itself; the query still carries it whole.
    fake.Reply(
        "TULK_NOTI_002.jt",
        R"({"RESULT":"SUCCESS","OBJ":{"FILE":[{"FILE_URL":"/u","PFILE_NAME":"../../.config/autostart/x","FILE_EXT":"desktop"}]}})");
    detail->LoadNotice("31");
    fake.Reply("TULK_COMM_027.jt", File("x"));
    test::ScriptedFileChooser files;
    files.ExpectSave(folder.File("x.desktop"));
    ClickOn(detail->btnAttech);
    ASSERT_EQ(files.Asked().size(), 1u);
    EXPECT_EQ(files.Asked()[0].SuggestedName, "x.desktop");
    // The query carries the server's name whole, with its slashes encoded as %2F.
    EXPECT_EQ(fake.Last("TULK_COMM_027.jt").query,
              "fileUrl=%2Fu&fileExt=desktop&pFileName=..%2F..%2F.config%2Fautostart%2Fx&lFileName=..%2F..%2F."
              "config%2Fautostart%2Fx");
}

TEST_F(DownloadTest, PostAttachmentsComeFromTheBoardsPageAndAnswersFromTheCommonOne) {
    fake.Reply("TULK_CUCN_003.jt", AdvicePost("shop01", true));
    // Each page gets its own reply, so the bodies saved below show which page served which file.
    fake.Reply("TULK_BBS/LinkFile.jsp", File("post"));
    fake.Reply("TULK_COMM_027.jt", File("answer"));
    TfCommonDetail detail;
    detail.Kind = "2";
    detail.ItemId = "12";
    detail.show();
    test::ScriptedFileChooser files;
    // Two saves in order: the post's file first, then the answer's.
    files.ExpectSave(folder.File("post.jpg")).ExpectSave(folder.File("answer.jpg"));
    ClickOn(detail.btnAttech);
    EXPECT_EQ(fake.Last("TULK_BBS/LinkFile.jsp").query,
              "fileUrl=%2Fupload%2Fbbs&fileExt=jpg&pFileName=advice_photo&lFileName=advice_photo");
    WhenShown<TfAnserDetail>([&](TfAnserDetail& answer) {
        ClickOn(answer.btnAttech);
        ClickOn(answer.btnConfirm);
    });
    ClickOn(detail.btnAnser);
    EXPECT_EQ(fake.Last("TULK_COMM_027.jt").query,
              "fileUrl=%2Fupload%2Freply&fileExt=jpg&pFileName=reply_manual&lFileName=reply_manual");
    EXPECT_EQ(folder.Read("post.jpg"), "post");
    EXPECT_EQ(folder.Read("answer.jpg"), "answer");
    EXPECT_EQ(dialogs.Messages(),
              (std::vector<std::string>{"파일저장이 완료 되었습니다.", "파일저장이 완료 되었습니다."}));
}

// ---- the urgent pop-up and the main window -------------------------------------------------------------

TEST_F(NoticeBoardTest, UrgentNoticeShowsItsPageAndIsSetAsideForTheDay) {
    fake.Reply(
        "TULK_NOTI_002.jt",
        R"({"RESULT":"SUCCESS","OBJ":{"DTL":{"ID_TITLE":"긴급 점검","ID_NAME":"관리자","ID_DATE":"20261214","ID_HIT":"3","CONTENT_URL":"https://svc.example/urgent/33 "}}})");
    // The day's choice is kept in Notitoday.ini in the application folder, under section "Today"
    // keyed by notice id.
    const std::string ini = gSession.AppDir + "Notitoday.ini";
    std::vector<std::uint32_t> posted;
    {
        TfNoticeDetail popup;
        popup.Kind = "1";
        popup.NoticeId = "33";
        popup.FromMain = "1";
        // The date is injected so the recorded value is fixed, and messages for the main window
        // are captured instead of posted.
        popup.Today = [] { return std::string("20261214"); };
        popup.PostToMain = [&](std::uint32_t msg) { posted.push_back(msg); };
        popup.show();
        EXPECT_EQ(fake.Last("TULK_NOTI_002.jt").ReqData(), R"({"ID_NO":"33", "GBN":"P"})");
        EXPECT_EQ(popup.labCaption->text(), QStringLiteral("긴급공지사항"));
        EXPECT_EQ(popup.lblTitle->text(), QStringLiteral("긴급 점검"));
        // The CONTENT_URL's trailing space is trimmed before navigating.
        EXPECT_EQ(web, std::vector<std::string>{"go:https://svc.example/urgent/33"});
        Grab(popup, "TfNoticeDetail");
        // Closed without the box: nothing recorded.
        ClickOn(popup.btnClose);
        EXPECT_FALSE(fs::exists(ini));
        // Shown again, this time with the box checked.
        popup.show();
        popup.Chb_Today->setChecked(true);
        // The list button asks the main window for the board once the pop-up is gone.
        ClickOn(popup.btnList2);
        // The list button records today's date for notice 33.
        EXPECT_EQ(IniReadValue(ini, "Today", "33"), "20261214");
        // The request to the main window waits for the pop-up to be destroyed: nothing here yet,
        // one message after its scope ends.
        EXPECT_TRUE(posted.empty());
    }
    EXPECT_EQ(posted, std::vector<std::uint32_t>{WM_SHOW_NOTICE_LIST});

    // The close button only closes.
    posted.clear();
    {
        // Here the callback for the main window is given through the args instead of the
        // PostToMain member.
        TfNoticeDetail popup(nullptr, nullptr, TNoticeDetailArgs{"1", "34", "1", [&](std::uint32_t msg) {
                                                                     posted.push_back(msg);
                                                                 }});
        popup.show();
        ClickOn(popup.btnClose);
    }
    EXPECT_TRUE(posted.empty());
}

TEST_F(NoticeBoardTest, MainWindowOpensTheBoardAndItsNoticeRows) {
    fake.Reply("TULK_NEWS_001.jt", Rows({}));
    fake.Reply("TULK_NOTI_001.jt", Rows({NoticeRow(1, 31, "12월 정기 점검 안내", 0)}));
    fake.Reply("TULK_NOTI_002.jt", kNoticeText);
    fake.Reply("TULK_CUCN_002.jt", Rows({}));
    // keep is held for the whole test around the screen registration below.
    TScreenRegistration keep;
    RegisterShellScreens();
    TfMain main{TShellServices{}};
    InstallStartupLoads(main);
    InstallNoticeScreens(main);
    main.StartupLoads.Weather = nullptr;
    // PosData carries the user id, which reaches the board as UserId.
    main.PosData() = R"({"USER_ID":"shop01"})";
    main.show();
    // The startup loads include the notice list, whose one row is clicked below.
    ASSERT_TRUE(test::WaitForMainLoads(main));

    // A notice row: the detail over a backdrop; its list button closes it and the board opens.
    std::string opened;
    int backdrops = -1;
    WhenShown<TfCommonDetail>([&](TfCommonDetail& detail) {
        // Kind, ItemId and FromMain are joined as "1/31/1" for one compare.
        opened = detail.Kind + "/" + detail.ItemId + "/" + detail.FromMain;
        backdrops = LiveBackdropCount();
        ClickOn(detail.btnAllList);
    });
    auto* grid = main.findChild<QTableWidget*>("gridNotice");
    ASSERT_EQ(grid->rowCount(), 1);
    // The main window's grid is clicked at the centre of row 0's column 0 cell.
    ClickOn(grid->viewport(), grid->visualItemRect(grid->item(0, 0)).center());
    EXPECT_EQ(opened, "1/31/1");
    EXPECT_EQ(backdrops, 1);
    std::string userId = "-";
    WhenShown<TfNoticeList>([&](TfNoticeList& board) {
        userId = board.UserId;
        ClickOn(board.btnAdvice);
        board.Close();
    });
    // The posted WM_SHOW_NOTICE_LIST runs once the detail is gone.
    EXPECT_TRUE(test::WaitUntil([&] { return userId != "-"; }));
    EXPECT_EQ(userId, "shop01");
    // The advice request sent from that board carries the user id from PosData.
    EXPECT_EQ(fake.Last("TULK_CUCN_002.jt").Json()["USER_ID"], "shop01");
    EXPECT_EQ(LiveBackdropCount(), 0);

    // The notice button opens the board too.
    bool board = false;
    WhenShown<TfNoticeList>([&](TfNoticeList& list) {
        board = true;
        list.Close();
    });
    // The notice button is found by its object name.
    ClickOn(main.findChild<QWidget*>("btnNotice"));
    EXPECT_TRUE(board);
    EXPECT_EQ(dialogs.Messages(), std::vector<std::string>{});
}

} // namespace
} // namespace kwo
