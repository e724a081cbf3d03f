// The main window's start-up loads against a real HTTP server: the panels fill from the replies,
// and a failing weather server leaves the other panels filled.
#include "library/Lib.MemTable.h"
#include "library/Session.h"
#include "shell/core/BackgroundRequests.h"
#include "shell/mainwindow/uMain.h"
#include "shell/mainwindow/uMainLoads.h"
#include "shell/mainwindow/uNewsModel.h"
#include "tests/shell/mainwindow/MainLoadsWait.h"
#include "tests/support/FakeService.h"
#include "tests/support/RecordingDialogs.h"
#include "tests/support/SessionFixture.h"

#include "tests/support/gui/FormTestApp.h"
#include "tests/support/gui/ScreenTestSupport.h"
#include <QApplication>
#include <QLabel>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <chrono>

namespace kwo {
namespace {

QApplication& App() {
    return test::FormApp();
}

constexpr char kWeather[] = R"({"today":{"comment":"맑음","temp":"3.5","hum":"45","press":"1021","wspd":"2.1",
  "wdir":"290","wx":"1"},"city":{"state_ko":"서울특별시","city_ko":"강서구"},
  "ampm":[{"ampm0":{"wx":"1","wx_t":"맑음","temp":4,"pop":"10"}}],"daily":[{"daily0":{}}]})";
constexpr char kNews[] = R"({"RESULT":"SUCCESS","ERRCODE":"","MSG":"","OBJ":[
  {"ID_NO":"105","id_TITLE":"연말 카드 매출 동향","TOTPAGE":"0"},{"ID_NO":"104","id_TITLE":"부가세 신고 안내","TOTPAGE":"0"}]})";
constexpr char kNotices[] = R"({"RESULT":"SUCCESS","ERRCODE":"","MSG":"","OBJ":[
  {"ID_NO":"31","ID_TITLE":"[안내] 12월 정기 점검 안내","NOTIC_FLAG":"N","TOTPAGE":"0"}]})";

class MainLoadsTest : public ::testing::Test {
protected:
    void SetUp() override {
        App();
        session.WriteFile("DATA/cityList.db", "city,parent,region_key\r\nA,NA,11\r\n");
        gSession.CityTable.reset();
        gSession.WeatherIconTable.reset();
    }

    std::unique_ptr<TfMain> ShowMain() {
        auto main = std::make_unique<TfMain>(TShellServices{});
        InstallStartupLoads(*main);
        main->show();
        EXPECT_TRUE(test::WaitForMainLoads(*main));
        return main;
    }
    static QString Label(TfMain& main, const char* name) { return main.findChild<QLabel*>(name)->text(); }
    static QStringList Column(TfMain& main, const char* grid) {
        QStringList texts;
        auto* g = main.findChild<QTableWidget*>(grid);
        for (int r = 0; r < g->rowCount(); ++r)
            texts << (g->item(r, 0) ? g->item(r, 0)->text() : QString());
        return texts;
    }

    test::FakeService fake;
    test::ScopedSession session{
        {"[Resources]\n65053=" + fake.BaseUrl() + "\n65054=" + fake.Url("weather/weather.do") + "\n"}};
    test::RecordingDialogs dialogs;
};

TEST_F(MainLoadsTest, PanelsFillFromTheRepliesAndTablesLoadFromData) {
    fake.Reply("weather/weather.do", kWeather);
    fake.Reply("TULK_NEWS_001.jt", kNews);
    fake.Reply("TULK_NOTI_001.jt", kNotices);
    auto main = ShowMain();
    EXPECT_EQ(main->FailedStartupSteps, std::vector<std::string>{});
    EXPECT_EQ(Label(*main, "lblWeatherArea"), "서울특별시 강서구");
    EXPECT_EQ(Label(*main, "lblWeatherTemperature"), "3.5℃");
    EXPECT_EQ(Label(*main, "lblWeatherWind"), "서풍");
    EXPECT_EQ(Label(*main, "lblWeatherPressure"), "1021hpa");
    EXPECT_EQ(Column(*main, "gridNews"), (QStringList{"연말 카드 매출 동향", "부가세 신고 안내"}));
    EXPECT_EQ(Column(*main, "gridNotice"), (QStringList{"[안내] 12월 정기 점검 안내"}));
    // The memo grid is made when its page first shows, with the rows read at the start.
    EXPECT_EQ(main->findChild<QTableWidget*>("gridMemo"), nullptr);
    main->ShowSecondPanelPage(2);
    EXPECT_EQ(Column(*main, "gridMemo"), (QStringList{"등록된 메모가 없습니다."}));
    // The weather went to its own server with the city code in the form body.
    auto sent = fake.Requests("weather/weather.do");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].body, "loc=1147000000");
    ASSERT_TRUE(gSession.CityTable);
    EXPECT_EQ(gSession.CityTable->RecordCount(), 1);
    EXPECT_EQ(dialogs.Messages(), std::vector<std::string>{});
}

TEST_F(MainLoadsTest, FailingWeatherLeavesTheOtherPanelsAndFailedListsShowNoDataTexts) {
    test::FakeService::Response broken;
    broken.status = 500;
    fake.Reply("weather/weather.do", broken);
    fake.Reply("TULK_NEWS_001.jt", kNews);
    fake.Reply("TULK_NOTI_001.jt", R"({"RESULT":"FAIL","ERRCODE":"E999","MSG":"x"})");
    auto main = ShowMain();
    EXPECT_EQ(main->FailedStartupSteps, std::vector<std::string>{});
    EXPECT_EQ(Label(*main, "lblWeatherArea"), "");
    EXPECT_EQ(Column(*main, "gridNews"), (QStringList{"연말 카드 매출 동향", "부가세 신고 안내"}));
    EXPECT_TRUE(main->findChild<QWidget*>("pnlNoNoticData")->isVisibleTo(main.get()));
    EXPECT_EQ(dialogs.Messages(), std::vector<std::string>{});

    // A news server that answers with no list shows the news panel's own text.
    fake.Reply("TULK_NEWS_001.jt", "not json");
    LoadMainNews(*main);
    ASSERT_TRUE(test::WaitForMainLoads(*main));
    EXPECT_EQ(Column(*main, "gridNews"), (QStringList{QString::fromUtf8(kNoNewsText)}));
}

TEST_F(MainLoadsTest, ATricklingWeatherServerIsCutOffAtTheWeatherClientsThirtySeconds) {
    fake.Reply("weather/weather.do", kWeather);
    fake.Reply("TULK_NEWS_001.jt", kNews);
    fake.Reply("TULK_NOTI_001.jt", kNotices);
    auto main = ShowMain();
    ASSERT_EQ(Label(*main, "lblWeatherArea"), "서울특별시 강서구");

    // A byte every 200 ms never leaves a gap long enough to end the request; only the weather
    // client's bound on the whole request does, and the panel keeps what it showed.
    test::FakeService::Response trickle;
    trickle.body = kWeather;
    trickle.fault = test::FakeService::Fault::Trickle;
    fake.Reply("weather/weather.do", trickle);
    const auto start = std::chrono::steady_clock::now();
    LoadMainWeather(*main);
    ASSERT_TRUE(test::WaitForMainLoads(*main, 45000));
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_GE(took, std::chrono::seconds(29));
    EXPECT_LT(took, std::chrono::seconds(40));
    EXPECT_EQ(Label(*main, "lblWeatherArea"), "서울특별시 강서구");
    EXPECT_EQ(Label(*main, "lblWeatherTemperature"), "3.5℃");
    EXPECT_EQ(dialogs.Messages(), std::vector<std::string>{});
}

TEST_F(MainLoadsTest, ASlowWeatherServerNeverHoldsTheWindowAndFillsThePanelWhenItAnswers) {
    fake.ReplyDelayed("weather/weather.do", std::chrono::seconds(10), kWeather);
    fake.Reply("TULK_NEWS_001.jt", kNews);
    fake.Reply("TULK_NOTI_001.jt", kNotices);
    auto main = std::make_unique<TfMain>(TShellServices{});
    InstallStartupLoads(*main);
    main->show();
    // Nothing waits on a server before the window has been painted: it shows its waiting state.
    EXPECT_FALSE(main->StartupLoadsStarted());
    EXPECT_EQ(fake.Count(), 0u);
    EXPECT_EQ(Label(*main, "lblWeatherArea"), "");
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));

    // The window works while the weather server keeps its answer: the other panels fill and the
    // window answers input.
    ASSERT_TRUE(test::WaitUntil([&] { return fake.Count("weather/weather.do") == 1; }));
    ASSERT_TRUE(test::WaitUntil([&] { return Column(*main, "gridNews").size() == 2; }));
    ASSERT_TRUE(test::WaitUntil([&] { return Column(*main, "gridNotice").size() == 1; }));
    main->ShowSecondPanelPage(2);
    EXPECT_EQ(main->SecondPanelPage(), 2);
    EXPECT_EQ(Label(*main, "lblWeatherArea"), "");
    EXPECT_TRUE(MainLoadsPending(*main));

    // When the answer comes, the weather panel fills.
    ASSERT_TRUE(test::WaitForMainLoads(*main, 30000));
    EXPECT_EQ(Label(*main, "lblWeatherArea"), "서울특별시 강서구");
    EXPECT_EQ(Label(*main, "lblWeatherTemperature"), "3.5℃");
    EXPECT_EQ(main->FailedStartupSteps, std::vector<std::string>{});
    EXPECT_EQ(dialogs.Messages(), std::vector<std::string>{});
}

TEST_F(MainLoadsTest, EndingTheOwnerBreaksOffARequestTheServerKeepsOpen) {
    // The server sends its headers and then nothing; the request's own limit is far off. Ending
    // the owner (the window closing) must not wait for it: a hang here ends the test by its time-out.
    test::FakeService::Response stalled;
    stalled.body = kWeather;
    stalled.fault = test::FakeService::Fault::StallBody;
    fake.Reply("weather/weather.do", stalled);
    bool answered = false;
    {
        TBackgroundRequests requests;
        requests.Post(fake.Url("weather/weather.do"), "loc=1", 600000,
                      [&](const TBackgroundRequests::TAnswer&) { answered = true; });
        ASSERT_TRUE(fake.WaitFor("weather/weather.do", 1));
        EXPECT_EQ(requests.Pending(), 1u);
    }
    QCoreApplication::processEvents();
    EXPECT_FALSE(answered);
}

} // namespace
} // namespace kwo
