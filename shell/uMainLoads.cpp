#include "uMainLoads.h"

#include "uMain.h"
#include "uMemoBook.h"
#include "uNewsModel.h"
#include "uWeatherRules.h"

#include "library/Lib.JSON.h"
#include "library/Lib.MemTable.h"
#include "library/Lib.Service.h"
#include "library/Lib.WebProtocol.h"
#include "library/Session.h"

#include <ctime>
#include <exception>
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

// Rows of a news or notice reply: OBJ entries by ID_NO with the given title key; empty on failure.
std::vector<TfMain::TListRow> ReadListRows(const TServiceReply& reply, const char* titleKey) {
    std::vector<TfMain::TListRow> rows;
    if (!reply.Success())
        return rows;
    try {
        const TJSONArray items = reply.Json.GetJSONArray("OBJ");
        for (int i = 0; i < items.Length(); ++i) {
            const TJSONObject item = items.GetJSONObject(i);
            rows.push_back({item.OptString("ID_NO"), item.OptString(titleKey), {}});
        }
    } catch (const std::exception&) {
        rows.clear(); // a reply without a readable list counts as no list
    }
    return rows;
}

TServiceReply QuietServiceCall(const char* service, const std::string& body) {
    if (!gSession.WebProtocol)
        return {};
    ServiceOptions options;
    options.msg = ServiceOptions::Msg::Hide; // the panel shows its own "no data" row instead
    options.failureText.clear();
    return ServiceCall(*gSession.WebProtocol, ResourceString(IDS_URL_SERVICE_BASE), service, body, options);
}

} // namespace

void LoadWeatherTables() {
    if (!gSession.CityTable)
        gSession.CityTable = LoadTable(ResourceString(IDS_FILE_CITYLIST));
    if (!gSession.WeatherIconTable)
        gSession.WeatherIconTable = LoadTable(ResourceString(IDS_FILE_WEATHERICONS));
}

void LoadMainWeather(TfMain& main) {
    TfMain::TWeatherView view;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char date[16];
    std::snprintf(date, sizeof date, "%02d/%02d", local.tm_mon + 1, local.tm_mday);
    view.Date = date;
    view.Week = WeekdayName(local.tm_wday);

    const std::string url = ResourceString(IDS_URL_WEATHER);
    if (url.empty())
        return;
    // The weather server is not the service base: a client of its own with the 30-second limit.
    TWebProtocol web;
    web.SetTimeout(30000);
    if (!web.Request(url, "POST", WeatherRequestBody(WeatherCityCode(gSession.Settings.get()))))
        return; // a dead weather server leaves the panel as it was
    TWeatherToday today;
    try {
        ReadWeatherToday(TJSONObject(web.ResponseText), &today);
    } catch (const std::exception&) {
        LogUnreadableWeather(web.ResponseText); // what was read before the fault still shows
    }
    if (!today.HasToday && !today.Area)
        return;
    view.Area = today.Area.value_or("");
    view.Temperature = today.Temperature;
    view.Humidity = today.Humidity;
    view.Wind = today.Wind;
    view.Pressure = today.Pressure;
    view.Blow = today.Blow;
    main.SetWeather(view);
}

void LoadMainNews(TfMain& main) {
    auto rows = ReadListRows(QuietServiceCall(kNewsService, NewsRequest(5, 0)), "id_TITLE");
    if (rows.empty())
        rows.push_back({{}, kNoNewsText, {}});
    main.SetNewsRows(rows);
}

void LoadMainNotices(TfMain& main) {
    // An empty list makes the panel show its own "no notices" text.
    main.SetNoticeRows(ReadListRows(QuietServiceCall(kNoticeService, MainNoticeRequest()), "ID_TITLE"));
}

void LoadMainMemos(TfMain& main) {
    std::vector<TfMain::TListRow> rows;
    for (const auto& [text, marker] : MainMemoRows(gSession.DataDir + kMemoFileName))
        rows.push_back({marker, text, {}});
    main.SetMemoRows(rows);
}

void InstallStartupLoads(TfMain& main) {
    LoadWeatherTables();
    main.StartupLoads.Weather = LoadMainWeather;
    main.StartupLoads.News = LoadMainNews;
    main.StartupLoads.Notices = LoadMainNotices;
    main.StartupLoads.Memos = LoadMainMemos;
}

} // namespace kwo
