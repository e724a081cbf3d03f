// The notice board's screens with the built web engine's module at hand, on an X server of the
// test's own, opened from the main window as a user opens them. A notice of text alone, the urgent
// pop-up of such a notice and an advice post leave the engine's library unmapped and start none of
// its helper processes. A notice with a content page shows it in a screen that stays modal, opened
// on it or reached from a notice of text alone; that loads the engine, which the same checks then
// see. What the screens cost in memory depends on what else the machine has installed (fonts, the
// accessibility bus), so bench_startup reports it rather than a test bounding it.
#include "shell/ShellScreens.h"
#include "shell/board/uCommonDetail.h"
#include "shell/board/uNoticeBoard.h"
#include "shell/board/uNoticeDetail.h"
#include "shell/board/uNoticeList.h"
#include "shell/core/ScreenIds.h"
#include "shell/core/ScreenRegistry.h"
#include "shell/core/uEmptyForm.h"
#include "shell/mainwindow/uMain.h"
#include "shell/mainwindow/uMainLoads.h"
#include "shell/web/IWebEngineModule.h"
#include "shell/web/IWebView.h"
#include "tests/shell/mainwindow/MainLoadsWait.h"
#include "tests/support/FakeService.h"
#include "tests/support/ProcessLook.h"
#include "tests/support/RecordingDialogs.h"
#include "tests/support/SessionFixture.h"
#include "tests/support/gui/FormTestApp.h"
#include "tests/support/gui/PrivateScreen.h"
#include "tests/support/gui/ScreenTestSupport.h"
#include "tests/support/gui/WebEngineTestSupport.h"

#include "controls/ResourceLib.h"
#include "library/Session.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace kwo {
namespace {

namespace fs = std::filesystem;
using test::ClickOn;
using test::WhenShown;

// Before the application: the windows on the private X server.
test::PrivateScreen* const gScreen = test::InstallPrivateScreen();

// ---- what the process holds -------------------------------------------------------------------------

bool EngineMapped() {
    return test::MapsFile(::getpid(), "libQt6WebEngineCore") ||
           test::MapsFile(::getpid(), WebEngineModuleFileName);
}

// The engine's helper processes among this process's descendants.
int EngineHelpers() {
    return int(test::DescendantsNamed(::getpid(), "QtWebEngineProc").size());
}

// ---- the service -----------------------------------------------------------------------------------

std::string NoticeRow(const std::string& id, const std::string& title) {
    return R"({"ID_NUM":"1","ID_NO":")" + id + R"(","ID_TITLE":")" + title +
           R"(","ID_NAME":"관리자","ID_DATE":"20261214","ID_HIT":"7","LINK_IMG":"","NOTIC_FLAG":"N","TOTPAGE":"0"})";
}

// A notice: of text alone, or with a content page at `page`; its next notice is `next`.
std::string Notice(const std::string& title, const std::string& page, const std::string& next) {
    std::string detail =
        R"("ID_TITLE":")" + title + R"(","ID_NAME":"관리자","ID_DATE":"20261214","ID_HIT":"7")";
    detail += page.empty() ? R"(,"ID_TEXT":"점검 시간에는 로그인이 잠시 중단됩니다.")"
                           : R"(,"ID_TEXT":null,"CONTENT_URL":")" + page + "\"";
    std::string sub =
        next.empty() ? "" : R"(,"SUB":[{"GBN":"NEXT","ID_NO":")" + next + R"(","ID_TITLE":"다음"}])";
    return R"({"RESULT":"SUCCESS","OBJ":{"DTL":{)" + detail + "}" + sub + "}}";
}

const char* const kAdvicePost =
    R"({"RESULT":"SUCCESS","OBJ":{"BBS_VIEW":{"SEQ_NO":"12","SUBJECT":"단말기 연결 문의","REPLY_GBN":"답변완료",)"
    R"("REGIST_ID":"shop01","CONTENTS":"연결이 끊깁니다.","FILE_NAME":null},)"
    R"("REPLY_LIST":[{"REPLY_NAME":"설정 안내","REPLY_CONTENTS":"설정을 바꿔 주십시오.","FILE_URL":"/r","FILE_NAME":"m","FILE_EXT":"jpg"}]}})";

class NoticeEngine : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_ENGINE();
        ASSERT_TRUE(gScreen->Server && gScreen->Server->Ok()) << "Xvfb did not start";
        test::EngineTestApp();
        // The engine's module is where the program finds its own: a screen that asks for a view
        // loads it.
        ASSERT_TRUE(fs::exists(test::BuiltEngineModule()));
        SetWebEngineModuleFile(test::BuiltEngineModule());
        SetWebViewFactory({});
        SetPaymentBrowserFactory({});
        const std::string skin = std::string(KWO_BINARY_DIR) + "/stage/KWO/SKINS/MainRes.skn";
        if (fs::exists(skin))
            gSession.SkinModule = LoadSkinModule(skin);
        gSession.LoginId = "shop01";

        fake.Reply("favicon.ico", test::HtmlPage("no icon", ""));
        fake.Reply("notice31.html", test::HtmlPage("notice31", "<p>12월 정기 점검</p>"));
        fake.Reply("notice41.html", test::HtmlPage("notice41", "<p>새해 인사</p>"));
        fake.Reply("TULK_NEWS_001.jt", R"({"RESULT":"SUCCESS","OBJ":[]})");
        fake.Reply("TULK_NOTI_001.jt", R"({"RESULT":"SUCCESS","OBJ":[)" + NoticeRow("30", "정기 점검 안내") +
                                           "," + NoticeRow("31", "점검 안내 페이지") + "," +
                                           NoticeRow("40", "연말 인사") + "]}");
        fake.ReplyWith("TULK_NOTI_002.jt", [this](const test::FakeService::Request& r) {
            const std::string id = r.Json().value("ID_NO", "");
            test::FakeService::Response reply;
            reply.body = id == "31"   ? Notice("점검 안내 페이지", fake.Url("notice31.html"), "")
                         : id == "40" ? Notice("연말 인사", "", "41")
                         : id == "41" ? Notice("새해 인사", fake.Url("notice41.html"), "")
                                      : Notice("정기 점검 안내", "", "");
            return reply;
        });
        fake.Reply(
            "TULK_CUCN_002.jt",
            R"({"RESULT":"SUCCESS","OBJ":[{"SUBJECT":"단말기 연결 문의","REGIST_DATE":"20261211","SEQ_NO":"12","FILE_NAME":null,"TOTPAGE":"0"}]})");
        fake.Reply("TULK_CUCN_003.jt", kAdvicePost);

        RegisterShellScreens();
        main.emplace(TShellServices{});
        InstallStartupLoads(*main);
        InstallNoticeScreens(*main);
        main->StartupLoads.Weather = nullptr;
        main->PosData() = R"({"USER_ID":"shop01"})";
        main->show();
        ASSERT_TRUE(test::WaitForMainLoads(*main));
    }
    void TearDown() override {
        main.reset();
        gSession.SkinModule.reset();
        SetWebEngineModuleFile({});
        QApplication::processEvents();
    }

    // Clicks the main window's notice row `row` and runs `shown` on the notice once it shows.
    void OpenNoticeRow(int row, const std::function<void(TfCommonDetail&)>& shown) {
        bool ran = false;
        WhenShown<TfCommonDetail>([&](TfCommonDetail& detail) {
            ran = true;
            shown(detail);
        });
        auto* grid = main->findChild<QTableWidget*>("gridNotice");
        ASSERT_GT(grid->rowCount(), row);
        ClickOn(grid->viewport(), grid->visualItemRect(grid->item(row, 0)).center());
        EXPECT_TRUE(ran);
    }

    test::FakeService fake;
    test::ScopedSession session{{"[Resources]\n65053=" + fake.BaseUrl() + "\n"}};
    test::RecordingDialogs dialogs;
    TScreenRegistration keep;
    std::optional<TfMain> main;
};

TEST_F(NoticeEngine, OnlyANoticeWithAPageStartsTheEngine) {
    // What a user opens that shows no page: each leaves the engine unloaded.
    const struct {
        const char* what;
        std::function<void()> openAndClose;
    } withoutPage[] = {
        {"a notice of text alone from the main window's notice panel",
         [&] {
             OpenNoticeRow(0, [&](TfCommonDetail& detail) {
                 EXPECT_TRUE(test::WaitUntil([&] { return detail.memContents->isVisible(); }));
                 EXPECT_EQ(detail.lblTitle->text(), QStringLiteral("정기 점검 안내"));
                 EXPECT_EQ(detail.EmbeddedContents(), nullptr);
                 ClickOn(detail.btnClose);
             });
         }},
        {"the urgent pop-up of a notice of text alone",
         [&] {
             WhenShown<TfNoticeDetail>([&](TfNoticeDetail& popup) {
                 EXPECT_EQ(popup.lblTitle->text(), QStringLiteral("정기 점검 안내"));
                 EXPECT_EQ(popup.EmbeddedContents(), nullptr);
                 ClickOn(popup.btnClose);
             });
             EXPECT_EQ(main->ShowScreen(kNoticeDetailScreen, {"1", "30", "1", {}}), 2);
         }},
        {"an advice post from the board",
         [&] {
             WhenShown<TfNoticeList>([&](TfNoticeList& board) {
                 ClickOn(board.btnAdvice);
                 WhenShown<TfCommonDetail>([&](TfCommonDetail& post) {
                     EXPECT_EQ(post.memContents->toPlainText(), QStringLiteral("연결이 끊깁니다."));
                     EXPECT_EQ(post.EmbeddedContents(), nullptr);
                     ClickOn(post.btnClose);
                 });
                 QTableWidget* grid = board.sgAdviceData;
                 ASSERT_EQ(grid->rowCount(), 1);
                 ClickOn(grid->viewport(), grid->visualItemRect(grid->item(0, 0)).center());
                 board.Close();
             });
             ClickOn(main->findChild<QWidget*>("btnNotice"));
         }},
    };
    for (const auto& c : withoutPage) {
        SCOPED_TRACE(c.what);
        c.openAndClose();
        // What the closed screens left for later goes first.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
        EXPECT_FALSE(EngineMapped());
        EXPECT_EQ(EngineHelpers(), 0);
    }
    EXPECT_FALSE(WebEngineStarted());

    // A notice's page shows in its screen, which stays modal over the main window's backdrop: opened
    // on a notice with a page, and reached from a notice of text alone through its "다음".
    const struct {
        const char* what;
        int row;
        bool next;
        const char* title;
    } withPage[] = {
        {"a notice with a page", 1, false, "notice31"},
        {"a notice with a page after one of text alone", 2, true, "notice41"},
    };
    for (const auto& c : withPage) {
        SCOPED_TRACE(c.what);
        bool shown = false, mainTakes = true;
        std::optional<test::FocusingWindowManager::THints> hints;
        std::uint32_t backdrop = 0;
        OpenNoticeRow(c.row, [&](TfCommonDetail& detail) {
            if (c.next) {
                EXPECT_TRUE(detail.memContents->isVisible());
                ClickOn(detail.btnNext);
            }
            shown = test::WaitUntil(
                [&] {
                    return detail.ShowsContentPage() && detail.EmbeddedContents() &&
                           test::TitleOf(detail.EmbeddedContents()->Widget()) == QLatin1String(c.title);
                },
                test::kPatience);
            EXPECT_TRUE(detail.IsModal());
            EXPECT_FALSE(detail.memContents->isVisible());
            mainTakes = test::TakesInput(&*main);
            hints = test::FocusingWindowManager::Hints(gScreen->Server->DisplayName(),
                                                       std::uint32_t(detail.winId()));
            for (TFEmpty* under : main->findChildren<TFEmpty*>())
                if (under->isVisible())
                    backdrop = std::uint32_t(under->winId());
            ClickOn(detail.btnClose);
        });
        EXPECT_TRUE(shown);
        EXPECT_FALSE(mainTakes);
        ASSERT_TRUE(hints);
        EXPECT_TRUE(hints->Modal);
        EXPECT_EQ(hints->BelongsTo, backdrop);
    }
    // The checks above see the engine once it runs.
    EXPECT_TRUE(EngineMapped());
    EXPECT_GT(EngineHelpers(), 0);
    EXPECT_EQ(dialogs.Messages(), std::vector<std::string>{});
}

} // namespace
} // namespace kwo
