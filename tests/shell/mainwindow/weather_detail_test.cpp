// The weather panel, its docked detail and the city picker on a real main window against a real
// HTTP server: what the detail shows for a reply, what a failing reply leaves, and the city choice
// that survives a restart and goes out with the next load.
#include "controls/ResourceLib.h"
#include "controls/vkImage.h"
#include "controls/vkImgButton.h"
#include "controls/vkTabs.PageControl.h"
#include "library/Lib.CP949.h"
#include "library/Lib.MemTable.h"
#include "library/Session.h"
#include "library/TEncJSONObject.h"
#include "shell/core/uEmptyForm.h"
#include "shell/mainwindow/uMain.h"
#include "shell/mainwindow/uMainLoads.h"
#include "shell/mainwindow/uMemoDetail.h"
#include "shell/mainwindow/uWeatherCity.h"
#include "shell/mainwindow/uWeatherConfig.h"
#include "tests/shell/mainwindow/MainLoadsWait.h"
#include "tests/support/FakeService.h"
#include "tests/support/RecordingDialogs.h"
#include "tests/support/SessionFixture.h"
#include "tests/support/gui/FormTestApp.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

namespace kwo {
namespace {

// Four half-day slots (the third too hot to be true) and four day cards.
constexpr char kReply[] =
    R"({"today":{"comment":"오늘은 대체로 맑겠습니다.","temp":"3.5","hum":"45","press":"1021",
  "wspd":"2.1","wdir":"45","wx":"1"},"city":{"state_ko":"서울특별시","city_ko":"양천구"},
  "ampm":[{"ampm0":{"wx":"1","wx_t":"맑음","temp":4,"pop":"0"}},{"ampm1":{"wx":"5","wx_t":"비","temp":-2,"pop":"70"}},
          {"ampm2":{"wx":null,"wx_t":"관측없음","temp":95,"pop":"20"}},{"ampm3":{"wx":"","wx_t":"맑음","temp":-95,"pop":"0"}}],
  "daily":[{"daily0":{"mon":"12","day":"14","wday":1,"wx":"1","maxt":"5","mint":"-3"}},
           {"daily1":{"mon":"12","day":"15","wday":2,"wx":"5","maxt":"6","mint":"-2"}},
           {"daily2":{"mon":"12","day":"16","wday":6,"wx":"1","maxt":"4","mint":"-4"}},
           {"daily3":{"mon":"12","day":"17","wday":9,"wx":"5","maxt":"3","mint":"-5"}}]})";

constexpr char kNoMoreData[] = "날씨 데이터를 가져오지 못했습니다. 잠시후 다시 실행 하여 주십시오.";

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs `act` on the first visible window of type T once one shows (the modal loop that shows it is
// entered after this is queued); gives up after two seconds so a missing window fails, not hangs.
template <class T> void WhenShown(std::function<void(T&)> act) {
    auto* timer = new QTimer;
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, tries, act] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* window = dynamic_cast<T*>(w); window && window->isVisible()) {
                timer->stop();
                timer->deleteLater();
                act(*window);
                return;
            }
        if (++*tries > 200) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start(10);
}

class WeatherDetailTest : public ::testing::Test, public test::WithFormApp {
protected:
    void SetUp() override {
        session.WriteFile("DATA/cityList.db",
                          Utf8ToCp949("city,parent,region_key\r\n"
                                      "서울특별시,NA,1100000000\r\n부산광역시,NA,2600000000\r\n"
                                      "대구광역시,NA,2700000000\r\n인천광역시,NA,2800000000\r\n"
                                      "광주광역시,NA,2900000000\r\n"
                                      "종로구,서울특별시,1111000000\r\n중구,서울특별시,1114000000\r\n"
                                      "해운대구,부산광역시,2635000000\r\n"));
        session.WriteFile("DATA/weatherIconList.db",
                          Utf8ToCp949("id_wini,img_code,wh_text\r\n1,wx_01,맑음\r\n5,wx_05,비\r\n"));
        session.WriteFile("Logs/.keep", ""); // the day's log goes here
        gSession.CityTable.reset();
        gSession.WeatherIconTable.reset();
        gSession.SkinModule = LoadSkinModule(std::string(KWO_BINARY_DIR) + "/stage/KWO/SKINS/MainRes.skn");
        ASSERT_TRUE(gSession.SkinModule);
        fake.Reply("TULK_NEWS_001.jt", R"({"RESULT":"SUCCESS","OBJ":[]})");
        fake.Reply("TULK_NOTI_001.jt", R"({"RESULT":"SUCCESS","OBJ":[]})");
    }
    void TearDown() override {
        gSession.SkinModule.reset();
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
    static TfWeatherConfig* Detail(TfMain& main) {
        return dynamic_cast<TfWeatherConfig*>(main.WeatherDetail());
    }
    static QString Text(QWidget& w, const char* name) {
        auto* label = w.findChild<QLabel*>(QString::fromLatin1(name));
        return label ? label->text() : QStringLiteral("<none>");
    }
    static bool ShowsWeatherPicture(TfMain& main) {
        auto* image = dynamic_cast<TvkImage*>(main.findChild<QWidget*>(QStringLiteral("imgWearher")));
        return image && !image->Picture()->GetImage()->Empty();
    }
    static void Click(QWidget* w) {
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(w->isVisible()) << w->objectName().toStdString();
        test::ClickOn(w);
        QApplication::processEvents();
    }
    void SaveShot(QWidget& w, const char* name) {
        if (const char* out = std::getenv("KWO_SHOT_DIR"))
            w.grab().save(QString::fromLocal8Bit(out) + "/" + name + ".png");
    }

    test::FakeService fake;
    test::ScopedSession session{
        {"[Resources]\n65053=" + fake.BaseUrl() + "\n65054=" + fake.Url("weather/weather.do") + "\n"}};
    test::RecordingDialogs dialogs;
};

TEST_F(WeatherDetailTest, DetailFillsFromTheReplyWithIconsFromTheTable) {
    fake.Reply("weather/weather.do", kReply);
    auto main = ShowMain();
    EXPECT_EQ(Text(*main, "lblWeatherWind"), "북동풍");
    EXPECT_EQ(Text(*main, "lblWeatherArea"), "서울특별시 양천구");
    EXPECT_TRUE(ShowsWeatherPicture(*main));

    TfWeatherConfig* detail = Detail(*main);
    ASSERT_NE(detail, nullptr);
    // Docked and made, but the panel waits for its "more" button.
    EXPECT_EQ(detail->parentWidget(), main->WeatherPanel());
    EXPECT_FALSE(main->WeatherPanel()->isVisible());
    EXPECT_EQ(detail->memDetail->toPlainText(), "오늘은 대체로 맑겠습니다.");

    // Both pages carry the four slots; a slot's picture comes from the table, and a code that is
    // null or empty leaves the picture alone.
    const char* slotIcons[4] = {"wx_01", "wx_05", "", ""};
    const char* slotTemps[4] = {"4℃", "-2℃", "-", "-"};
    const char* slotRain[4] = {"0%", "70%", "20%", "0%"};
    for (int i = 0; i < 4; ++i)
        for (int copy : {i, 4 + i}) {
            SCOPED_TRACE(copy);
            EXPECT_EQ(detail->imgIcon[copy]->Picture()->GetImageCode(), slotIcons[i]);
            EXPECT_EQ(detail->imgIcon[copy]->Picture()->GetImage()->Empty(), *slotIcons[i] == 0);
            EXPECT_EQ(detail->lblWeatherTemp[copy]->text(), slotTemps[i]);
            EXPECT_EQ(detail->lblWeatherPer[copy]->text(), slotRain[i]);
        }
    EXPECT_EQ(detail->lblWeaterDes[2]->text(), "관측없음");
    EXPECT_EQ(detail->findChild<QLabel*>("lblWeaterDes13"), detail->lblWeaterDes[6]);

    // The hour picks the page and the day cards; the description is the table's, not the reply's.
    struct HourCase {
        int hour, page;
        const char *date1, *day1, *des1, *date2, *day2, *max2;
    };
    const HourCase hours[] = {
        {0, 0, "12/15", "화", "비", "12/16", "토", "최고기온 : 4℃"},
        {10, 0, "12/15", "화", "비", "12/16", "토", "최고기온 : 4℃"},
        {11, 1, "12/16", "토", "맑음", "12/17", "토", "최고기온 : 3℃"}, // wday 9 leaves the letter
        {22, 1, "12/16", "토", "맑음", "12/17", "토", "최고기온 : 3℃"},
        {23, 0, "12/15", "화", "비", "12/16", "토", "최고기온 : 4℃"},
    };
    for (const HourCase& c : hours) {
        SCOPED_TRACE(c.hour);
        detail->CurrentHour = [h = c.hour] { return h; };
        detail->FillForecast();
        EXPECT_EQ(detail->pgcWeather->ActivePageIndex(), c.page);
        EXPECT_EQ(detail->lblDailyDate[0]->text(), c.date1);
        EXPECT_EQ(detail->lblDailyDay[0]->text(), c.day1);
        EXPECT_EQ(detail->lblDailyDes[0]->text(), c.des1);
        EXPECT_EQ(detail->lblDailyDate[1]->text(), c.date2);
        EXPECT_EQ(detail->lblDailyDay[1]->text(), c.day2);
        EXPECT_EQ(detail->lblMaxTemp[1]->text(), c.max2);
        EXPECT_FALSE(detail->imgDailyIcon[0]->Picture()->GetImage()->Empty());
    }
    EXPECT_EQ(detail->lblMinTemp[0]->text(), "최저기온 : -2℃");

    // "More" shows the panel; the detail's close button hides it again.
    detail->CurrentHour = [] { return 9; };
    Click(main->findChild<QWidget*>("btnStep1More"));
    ASSERT_TRUE(main->WeatherPanel()->isVisible());
    EXPECT_EQ(detail->pgcWeather->ActivePageIndex(), 0);
    SaveShot(*main, "weather_main_with_detail");
    SaveShot(*detail, "weather_detail");
    Click(detail->btnClose);
    EXPECT_FALSE(main->WeatherPanel()->isVisible());
    EXPECT_EQ(dialogs.Messages(), std::vector<std::string>{});
}

TEST_F(WeatherDetailTest, FailingAndBrokenRepliesKeepWhatWasShownAndLogTheReply) {
    test::FakeService::Response dead;
    dead.status = 500;
    fake.Reply("weather/weather.do", dead);
    auto main = ShowMain();
    // The date shows without the server; nothing else does, and there is no detail to show.
    EXPECT_EQ(Text(*main, "lblWeatherDate").size(), 5);
    EXPECT_FALSE(Text(*main, "lblWeatherWeek").isEmpty());
    EXPECT_EQ(Text(*main, "lblWeatherTemperature"), "");
    EXPECT_EQ(Detail(*main), nullptr);
    Click(main->findChild<QWidget*>("btnStep1More"));
    EXPECT_EQ(dialogs.Messages(), std::vector<std::string>{kNoMoreData});
    EXPECT_FALSE(main->WeatherPanel()->isVisible());

    // A good reply through the weather button makes the detail.
    fake.Reply("weather/weather.do", kReply);
    Click(main->findChild<QWidget*>("btnWeather"));
    ASSERT_TRUE(test::WaitForMainLoads(*main));
    ASSERT_NE(Detail(*main), nullptr);
    EXPECT_EQ(Text(*main, "lblWeatherArea"), "서울특별시 양천구");

    // Replies the panel cannot fully read: the labels read before the fault change, the rest and
    // the detail keep what they showed, and the reply goes to the day's log.
    struct BrokenCase {
        const char* name;
        std::string reply;
        const char *temperature, *wind, *area;
    };
    const BrokenCase cases[] = {
        {"no city, no daily",
         R"({"today":{"comment":"c","temp":"9","hum":"1","press":"2","wspd":"3","wdir":"200"},"ampm":[]})",
         "9℃", "남풍", "서울특별시 양천구"},
        {"direction not a number",
         R"({"today":{"comment":"c","temp":"7","hum":"1","press":"2","wspd":"3","wdir":"north"},"city":{"state_ko":"a","city_ko":"b"}})",
         "7℃", "남풍", "서울특별시 양천구"},
        {"not json", "<html>busy</html>", "7℃", "남풍", "서울특별시 양천구"},
        {"no city",
         R"({"today":{"comment":"c","temp":"1","hum":"1","press":"2","wspd":"3","wdir":"-5"},"ampm":[],"daily":[]})",
         "1℃", "-", "서울특별시 양천구"},
    };
    for (const BrokenCase& c : cases) {
        SCOPED_TRACE(c.name);
        fake.Reply("weather/weather.do", c.reply);
        Click(main->findChild<QWidget*>("btnWeather"));
        ASSERT_TRUE(test::WaitForMainLoads(*main));
        EXPECT_EQ(Text(*main, "lblWeatherTemperature"), c.temperature);
        EXPECT_EQ(Text(*main, "lblWeatherWind"), c.wind);
        EXPECT_EQ(Text(*main, "lblWeatherArea"), c.area);
        EXPECT_NE(Cp949ToUtf8(ReadAll(gSession.LogFile)).find("Weather Res Data : [" + c.reply + "]"),
                  std::string::npos);
    }
    // A huge unreadable reply leaves only a short, escaped prefix in the log: no forged lines.
    const std::string forged = "busy\r\n[2026-01-05 09:30:15] forged" + std::string(50000, 'x');
    fake.Reply("weather/weather.do", forged);
    Click(main->findChild<QWidget*>("btnWeather"));
    ASSERT_TRUE(test::WaitForMainLoads(*main));
    const std::string log = Cp949ToUtf8(ReadAll(gSession.LogFile));
    EXPECT_NE(log.find("Weather Res Data : [busy\\r\\n[2026-01-05 09:30:15] forged"), std::string::npos);
    EXPECT_EQ(log.find("\n[2026-01-05 09:30:15] forged"), std::string::npos);
    EXPECT_NE(log.find("(50034 bytes)]"), std::string::npos);
    EXPECT_LT(log.size(), 4000u);
    // The slots of the last good reply are still in the detail (the last case had empty arrays).
    EXPECT_EQ(Detail(*main)->lblWeatherTemp[0]->text(), "4℃");
    EXPECT_EQ(dialogs.Messages(), std::vector<std::string>{kNoMoreData});
}

TEST_F(WeatherDetailTest, CommentScrollsALineAPressAndOpensInTheViewer) {
    std::string reply = kReply;
    std::string longComment;
    for (int i = 1; i <= 12; ++i)
        longComment += "줄 " + std::to_string(i) + "\\n";
    reply.replace(reply.find("오늘은 대체로 맑겠습니다."), std::string("오늘은 대체로 맑겠습니다.").size(),
                  longComment);
    fake.Reply("weather/weather.do", reply);
    auto main = ShowMain();
    TfWeatherConfig* detail = Detail(*main);
    ASSERT_NE(detail, nullptr);
    Click(main->findChild<QWidget*>("btnStep1More"));
    QScrollBar* bar = detail->memDetail->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 2);
    EXPECT_FALSE(bar->isVisible());
    const struct {
        TvkImgButton* button;
        int expected;
    } presses[] = {{detail->btnUpScroll, 0},
                   {detail->btnDownScroll, 1},
                   {detail->btnDownScroll, 2},
                   {detail->btnUpScroll, 1},
                   {detail->btnUpScroll, 0}};
    for (const auto& press : presses) {
        Click(press.button);
        EXPECT_EQ(bar->value(), press.expected);
    }

    // "자세히보기" opens the comment in the viewer over the backdrop; the interaction is queued
    // before the modal loop starts.
    std::string shownText, shownCaption;
    WhenShown<TfMemoDetail>([&](TfMemoDetail& viewer) {
        shownText = viewer.memMemo->toPlainText().toStdString();
        shownCaption = viewer.labCaption->text().toStdString();
        test::ClickOn(viewer.btnClose);
    });
    Click(detail->btnWeatherDetail);
    EXPECT_EQ(shownCaption, "오늘의 날씨");
    EXPECT_EQ(shownText.rfind("줄 1\n줄 2\n", 0), 0u);
    EXPECT_EQ(LiveBackdropCount(), 0);
}

TEST_F(WeatherDetailTest, ChosenCityIsSavedReloadedAndSurvivesARestart) {
    fake.Reply("weather/weather.do", kReply);
    auto main = ShowMain();
    ASSERT_EQ(fake.Count("weather/weather.do"), 1u);
    EXPECT_EQ(fake.Last("weather/weather.do").body, "loc=1147000000");

    {
        TfWeatherCity picker(main.get(), nullptr);
        picker.show();
        QApplication::processEvents();
        // Provinces four to a row; the fifth opens the second row.
        auto provinces = picker.ProvinceButtons();
        ASSERT_EQ(provinces.size(), 5u);
        EXPECT_EQ(provinces[3]->geometry(), QRect(392, 84, 122, 27));
        EXPECT_EQ(provinces[4]->geometry(), QRect(20, 116, 122, 27));
        EXPECT_EQ(provinces[0]->Captions()->GetCaption(), "서울특별시");
        EXPECT_EQ(picker.pclCity->ActivePageIndex(), 0);

        // Confirming before a district is chosen only tells the user.
        picker.btnConfirmClick();
        EXPECT_EQ(dialogs.Messages(), std::vector<std::string>{"시/군/구 를 선택하여 주십시요."});
        EXPECT_TRUE(picker.isVisible());

        // A province shows its districts; "이전" forgets it and frees them.
        Click(provinces[1]);
        EXPECT_EQ(picker.pclCity->ActivePageIndex(), 1);
        EXPECT_EQ(picker.lblWeatherCity->text(), "부산광역시");
        ASSERT_EQ(picker.DistrictButtons().size(), 1u);
        Click(picker.btnPrev);
        EXPECT_EQ(picker.pclCity->ActivePageIndex(), 0);
        EXPECT_TRUE(picker.DistrictButtons().empty());
        EXPECT_EQ(picker.City, "");
        EXPECT_FALSE(gSession.CityTable->Filtered());

        Click(provinces[0]);
        auto districts = picker.DistrictButtons();
        ASSERT_EQ(districts.size(), 2u);
        EXPECT_EQ(districts[1]->Name(), "btnCity1");
        EXPECT_EQ(districts[1]->geometry(), QRect(122, 84, 90, 27));
        Click(districts[0]);
        EXPECT_EQ(picker.lblWeatherCity->text(), "서울특별시 종로구");
        EXPECT_EQ(picker.RegionKey, "1111000000");
        SaveShot(picker, "weather_city_districts");
        Click(picker.btnConfirm);
        EXPECT_FALSE(picker.isVisible());
        // Only the picker filters the shared table.
        EXPECT_FALSE(gSession.CityTable->Filtered());
    }
    // The posted reload asks for the new city.
    ASSERT_TRUE(fake.WaitFor("weather/weather.do", 2));
    EXPECT_EQ(fake.Last("weather/weather.do").body, "loc=1111000000");

    // A restart reads the city from the settings file.
    main.reset();
    gSession.Settings.reset();
    auto restarted = ShowMain();
    ASSERT_EQ(fake.Count("weather/weather.do"), 3u);
    EXPECT_EQ(fake.Last("weather/weather.do").body, "loc=1111000000");

    // The detail's city button opens the picker modally over the backdrop; closing it saves nothing.
    Click(restarted->findChild<QWidget*>("btnStep1More"));
    bool pickerShown = false;
    WhenShown<TfWeatherCity>([&](TfWeatherCity& picker) {
        pickerShown = true;
        SaveShot(picker, "weather_city_provinces");
        test::ClickOn(picker.btnClose);
    });
    Click(Detail(*restarted)->btnCity);
    EXPECT_TRUE(pickerShown);
    EXPECT_EQ(LiveBackdropCount(), 0);
    QApplication::processEvents();
    EXPECT_EQ(fake.Count("weather/weather.do"), 3u);
    EXPECT_EQ(dialogs.Messages(), std::vector<std::string>{"시/군/구 를 선택하여 주십시요."});
}

} // namespace
} // namespace kwo
