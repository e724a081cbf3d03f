// The viewers a screen opens over itself without a backdrop of their own (a notice's content page over
// the board, a news item over the news list): while one shows, the screen under it and the main window
// take no input, so a click on the row or card that opened it opens no second one, and the screen is
// as it was once the viewer ends. Each browser view joins its window as the engine's view does on a
// desktop, which makes a window already shown anew.
#include "shell/board/uCommonDetail.h"
#include "shell/board/uNoticeList.h"
#include "shell/core/uEmptyForm.h"
#include "shell/mainwindow/uNewsList.h"
#include "shell/web/IWebView.h"
#include "shell/web/uComomWeb.h"
#include "tests/support/FakeService.h"
#include "tests/support/RecordingDialogs.h"
#include "tests/support/SessionFixture.h"
#include "tests/support/gui/FormTestApp.h"
#include "tests/support/gui/ScreenTestSupport.h"

#include <QLabel>
#include <QPointer>
#include <QTableWidget>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace kwo {
namespace {

using test::ClickOn;
using test::WhenShown;

// Shows nothing; joins its window as the engine's view does.
class TDesktopView : public IWebView {
public:
    explicit TDesktopView(QWidget* parent) : View(new QLabel(parent)) { test::JoinAsEngineView(View); }
    QWidget* Widget() override { return View; }
    void SetHtml(const std::string&) override {}
    void Navigate(const std::string&) override {}

private:
    QLabel* View;
};

struct ViewersOverScreensTest : test::WithFormApp, ::testing::Test {
    ViewersOverScreensTest() {
        SetWebViewFactory([](QWidget* parent) { return std::make_unique<TDesktopView>(parent); });
    }
    ~ViewersOverScreensTest() override { SetWebViewFactory({}); }

    test::FakeService fake;
    test::ScopedSession session{{"[Resources]\n65053=" + fake.BaseUrl() + "\n"}};
    test::RecordingDialogs dialogs;
};

TEST_F(ViewersOverScreensTest, NothingBehindAViewerTakesInput) {
    fake.Reply("TULK_NOTI_001.jt",
               R"({"RESULT":"SUCCESS","OBJ":[{"ID_NUM":"1","ID_NO":"31","ID_TITLE":"12월 정기 점검 안내",)"
               R"("ID_NAME":"관리자","ID_DATE":"20261201","ID_HIT":"7","LINK_IMG":"","TOTPAGE":"0"}]})");
    fake.Reply("TULK_NOTI_002.jt",
               R"({"RESULT":"SUCCESS","OBJ":{"DTL":{"ID_TITLE":"t","ID_NAME":"n","ID_DATE":"20261201",)"
               R"("ID_HIT":"1","CONTENT_URL":"https://svc.example/notice/31"}}})");
    fake.Reply("TULK_CUCN_002.jt", R"({"RESULT":"SUCCESS","OBJ":[]})");
    fake.Reply(
        "TULK_NEWS_001.jt",
        R"({"RESULT":"SUCCESS","OBJ":[)"
        R"({"ID_NO":"105","ID_TITLE":"연말 카드 매출 동향","SUB_TITLE":"","ID_DATE":"20261214","ID_TEXT":"<p>1</p>","TOTPAGE":"0"},)"
        R"({"ID_NO":"104","ID_TITLE":"부가세 신고 안내","SUB_TITLE":"","ID_DATE":"20261214","ID_TEXT":"<p>2</p>","TOTPAGE":"0"}]})");
    fake.Reply("TULK_NEWS_002.jt",
               R"({"RESULT":"SUCCESS","OBJ":{"ID_TITLE":"부가세 신고 안내","ID_TEXT":"<p>자세히</p>"}})");

    // Each case opens its screen over the main window's backdrop, and its viewer from a row or card.
    struct Case {
        const char* what;
        std::function<TvkForm*(QWidget* owner)> screen;
        // The row or card that opens the viewer: its widget and the point in it.
        std::function<std::pair<QWidget*, QPoint>(TvkForm& screen)> opener;
        const char* viewerService;
    };
    const Case cases[] = {
        {"a notice's content page over the board",
         [](QWidget* owner) -> TvkForm* { return new TfNoticeList(nullptr, owner); },
         [](TvkForm& s) -> std::pair<QWidget*, QPoint> {
             QTableWidget* grid = static_cast<TfNoticeList&>(s).sgMemData;
             return {grid->viewport(), grid->visualItemRect(grid->item(0, 1)).center()};
         },
         "TULK_NOTI_002.jt"},
        {"a news item over the news list",
         [](QWidget* owner) -> TvkForm* { return new TfNewsList(nullptr, owner); },
         [](TvkForm& s) -> std::pair<QWidget*, QPoint> {
             QWidget* card = static_cast<TfNewsList&>(s).btnNews[1];
             return {card, card->rect().center()};
         },
         "TULK_NEWS_002.jt"},
    };
    QWidget main;
    main.resize(1024, 768);
    main.show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bool checked = false;
        ShowOverBackdrop(&main, [&](QWidget* owner) -> QWidget* {
            TvkForm* screen = c.screen(owner);
            screen->OnShow = [&, screen](TObject*) {
                QTimer::singleShot(0, screen, [&, screen] {
                    const auto [opener, at] = c.opener(*screen);
                    auto behind = [&](TvkForm& viewer) {
                        EXPECT_TRUE(test::TakesInput(&viewer));
                        EXPECT_FALSE(test::TakesInput(screen));
                        EXPECT_FALSE(test::TakesInput(&main));
                        EXPECT_EQ(test::ClickBehind(opener, at), 0);
                        EXPECT_EQ(fake.Count(c.viewerService), 1u);
                        checked = true;
                        viewer.SetModalResult(2);
                    };
                    QPointer<QTimer> watches[] = {
                        WhenShown<TfCommonDetail>([&](TfCommonDetail& v) { behind(v); }),
                        WhenShown<TfComomWeb>([&](TfComomWeb& v) { behind(v); })};
                    ClickOn(opener, at);
                    for (const QPointer<QTimer>& watch : watches)
                        delete watch.data();
                    EXPECT_TRUE(screen->isVisible());
                    EXPECT_EQ(screen->ModalResult(), 0);
                    screen->SetModalResult(2);
                });
            };
            return screen;
        });
        EXPECT_TRUE(checked);
    }
}

} // namespace
} // namespace kwo
