#include "shell/mainwindow/uMainLoads.h"

#include "shell/ShellScreens.h"
#include "shell/core/BackgroundRequests.h"
#include "shell/core/ScreenIds.h"
#include "shell/mainwindow/uMain.h"
#include "shell/mainwindow/uMemo.h"
#include "shell/mainwindow/uMemoBook.h"
#include "shell/mainwindow/uMemoDetail.h"
#include "shell/mainwindow/uNewsList.h"
#include "shell/mainwindow/uNewsModel.h"
#include "shell/mainwindow/uWeatherConfig.h"
#include "shell/mainwindow/uWeatherRules.h"

#include "library/Lib.Clock.h"
#include "library/Lib.JSON.h"
#include "library/Lib.MemTable.h"
#include "library/Lib.Service.h"
#include "library/Lib.WebProtocol.h"
#include "library/Session.h"

#include <QLabel>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>
#include <ctime>
#include <exception>
#include <functional>
#include <memory>

namespace kwo {

namespace {

std::shared_ptr<TMemTable> LoadTable(const std::string& fileName) {
    auto table = std::make_shared<TMemTable>();
    if (gSession.DataDir.empty() || fileName.empty())
        return table;
    const std::string path = gSession.DataDir + fileName;
    // The shipped tables are CSV; a table saved by the program itself is binary.
    if (!table->LoadFromCsvFile(path))
        table->LoadFromBinaryFile(path);
    return table;
}

// Rows of a news or notice reply: OBJ entries by ID_NO with the given title key (and, for the
// notices, NOTIC_FLAG in Extra); empty on failure.
std::vector<TfMain::TListRow> ReadListRows(const TServiceReply& reply, const char* titleKey,
                                           const char* extraKey = nullptr) {
    std::vector<TfMain::TListRow> rows;
    if (!reply.Success())
        return rows;
    try {
        const TJSONArray items = reply.Json.GetJSONArray("OBJ");
        for (int i = 0; i < items.Length(); ++i) {
            const TJSONObject item = items.GetJSONObject(i);
            rows.push_back({item.OptString("ID_NO"), item.OptString(titleKey),
                            extraKey ? item.OptString(extraKey) : std::string()});
        }
    } catch (const std::exception&) {
        rows.clear(); // a reply without a readable list counts as no list
    }
    return rows;
}

// The panels show their own "no data" row instead of any message.
ServiceOptions QuietOptions() {
    ServiceOptions options;
    options.msg = ServiceOptions::Msg::Hide;
    options.showParseError = false;
    options.failureText.clear();
    return options;
}

// The service calls of the panels run beside the window, each with a client of its own and the
// time limit of the session's client; `use` gets the reply in the window's thread.
void QuietServiceCallInBackground(TfMain& main, const char* service, const std::string& body,
                                  std::function<void(TfMain&, const TServiceReply&)> use) {
    if (!gSession.WebProtocol) {
        use(main, TServiceReply{}); // no session: the panel shows its "no data" row
        return;
    }
    QPointer<TfMain> window(&main);
    TBackgroundRequests::Of(main).Post(
        ResourceString(IDS_URL_SERVICE_BASE) + service, ServiceBody(body), gSession.WebProtocol->Timeout,
        [window, use = std::move(use)](const TBackgroundRequests::TAnswer& answer) {
            if (!window)
                return;
            use(*window, answer.Ok ? ReadServiceReply(answer.Text, QuietOptions()) : TServiceReply{});
        });
}

// What the weather server answered (`ok`, `text`), over `view` as the load found it.
void ShowMainWeather(TfMain& main, TfMain::TWeatherView view, bool ok, const std::string& text) {
    if (!ok)
        return; // a dead weather server leaves the panel as it was

    TWeatherToday today;
    TJSONArray ampm, daily;
    bool whole = false;
    try {
        const TJSONObject reply(text);
        ReadWeatherToday(reply, &today);
        ampm = reply.GetJSONArray("ampm");
        daily = reply.GetJSONArray("daily");
        whole = true;
    } catch (const std::exception&) {
        LogUnreadableWeather(text); // what was read before the fault still shows
    }
    // A "today" that broke off part-way changes only the labels read before the fault.
    for (auto [value, field] : {std::pair{&today.Temperature, &view.Temperature},
                                {&today.Humidity, &view.Humidity},
                                {&today.Pressure, &view.Pressure},
                                {&today.Blow, &view.Blow}})
        if (!value->empty())
            *field = *value;
    if (today.TodayRead) {
        view.Wind = today.Wind;
        SetWeatherIcon(main, today.Wx);
    }
    if (today.Area)
        view.Area = *today.Area;
    main.SetWeather(view);
    if (!whole)
        return;

    // A reply without "today" keeps the comment the detail shows.
    std::string comment = today.Comment;
    if (!today.HasToday)
        if (auto* detail = dynamic_cast<TfWeatherConfig*>(main.WeatherDetail()))
            comment = detail->Comment;
    try {
        ShowWeatherForecast(main, comment, ampm, daily);
    } catch (const std::exception&) {
        LogUnreadableWeather(text);
    }
}

} // namespace

void LoadWeatherTables() {
    if (!gSession.CityTable)
        gSession.CityTable = LoadTable(ResourceString(IDS_FILE_CITYLIST));
    if (!gSession.WeatherIconTable)
        gSession.WeatherIconTable = LoadTable(ResourceString(IDS_FILE_WEATHERICONS));
}

void LoadMainWeather(TfMain& main) {
    // Every label keeps its text unless this load has a value for it.
    TfMain::TWeatherView view = main.Weather();
    // Today's date shows even when the weather server does not answer.
    const TLocalTime now = LocalNow();
    char date[16];
    std::snprintf(date, sizeof date, "%02d/%02d", now.Month, now.Day);
    view.Date = date;
    view.Week = WeekdayName(now.DayOfWeek);
    main.SetWeather(view);

    const std::string url = ResourceString(IDS_URL_WEATHER);
    if (url.empty())
        return;
    // The weather server is not the service base: a client of its own with the 30-second limit.
    QPointer<TfMain> window(&main);
    TBackgroundRequests::Of(main).Post(url, WeatherRequestBody(WeatherCityCode(gSession.Settings.get())),
                                       30000, [window, view](const TBackgroundRequests::TAnswer& answer) {
                                           if (window)
                                               ShowMainWeather(*window, view, answer.Ok, answer.Text);
                                       });
}

void LoadMainNews(TfMain& main) {
    QuietServiceCallInBackground(main, kNewsService, NewsRequest(5, 0),
                                 [](TfMain& window, const TServiceReply& reply) {
                                     auto rows = ReadListRows(reply, "id_TITLE");
                                     if (rows.empty())
                                         rows.push_back({{}, kNoNewsText, {}});
                                     window.SetNewsRows(rows);
                                 });
}

void LoadMainNotices(TfMain& main) {
    // An empty list makes the panel show its own "no notices" text.
    QuietServiceCallInBackground(main, kNoticeService, MainNoticeRequest(),
                                 [](TfMain& window, const TServiceReply& reply) {
                                     window.SetNoticeRows(ReadListRows(reply, "ID_TITLE", "NOTIC_FLAG"));
                                 });
}

bool MainLoadsPending(TfMain& main) {
    return !main.StartupLoadsStarted() || main.TodayNoticesToCome() ||
           TBackgroundRequests::Of(main).Pending() > 0;
}

void LoadMainMemos(TfMain& main) {
    std::vector<TfMain::TListRow> rows;
    for (const auto& [text, marker] : MainMemoRows(gSession.DataDir + kMemoFileName))
        rows.push_back({marker, text, {}});
    main.SetMemoRows(rows);
}

void ShowTodayNotices(TfMain& main) {
    const std::string ini = gSession.AppDir + kNotitodayFile;
    // A copy: a notice detail may reload the panel while it is open.
    const std::vector<TfMain::TListRow> notices = main.NoticeListRows();
    for (const TfMain::TListRow& notice : notices) {
        // Read again for each: the pop-up before may have set a notice aside, and the day may turn.
        if (!NoticePopsUp(notice.Extra, notice.Id, ini, LocalNow().Ymd()))
            continue;
        const int result = main.ShowScreen(
            kNoticeDetailScreen,
            {"1", notice.Id, "1", [&main](std::uint32_t msg) { main.PostWindowMessage(msg); }});
        if (result == kScreenMissing)
            return; // no pop-up in this build: one "not ready" message is enough
    }
}

void InstallStartupLoads(TfMain& main) {
    LoadWeatherTables();
    main.StartupLoads.Weather = LoadMainWeather;
    main.StartupLoads.News = LoadMainNews;
    main.StartupLoads.Notices = LoadMainNotices;
    main.StartupLoads.Memos = LoadMainMemos;
    main.StartupLoads.TodayNotices = ShowTodayNotices;
}

void InstallNewsAndMemoScreens(TfMain& main) {
    RegisterShellScreens();
    main.OnMemoRow = [](TfMain& window, const TfMain::TListRow& row) {
        // The "no memo" row opens the book; any other shows its memo.
        if (row.Id == "1") {
            if (window.ShowScreen(kMemoScreen) == 1 && window.StartupLoads.Memos)
                window.StartupLoads.Memos(window);
            return;
        }
        window.ShowScreen(kMemoDetailScreen, {row.Text});
    };
}

} // namespace kwo
