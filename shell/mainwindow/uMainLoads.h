#pragma once
// The main window's start-up loads: weather, news, notices and memos fetched through the plain
// models and put into the panels. Each load fills its own panel and leaves the others alone, so a
// dead weather server never empties the news.
namespace kwo {

class TfMain;

// Loads the city and weather-icon tables from DATA unless something loaded them already.
void LoadWeatherTables();
// Fills the window's StartupLoads (Weather, News, Notices, Memos, TodayNotices).
void InstallStartupLoads(TfMain& main);
// Supplies the news list, the memo book and the memo viewer, and what a memo row opens.
void InstallNewsAndMemoScreens(TfMain& main);

// The single loads, also used by the window's reload button. Weather, news and notices ask their
// servers beside the window (TBackgroundRequests of the window) and fill their panel when the answer
// comes; the weather's date shows at once.
void LoadMainWeather(TfMain& main);
void LoadMainNews(TfMain& main);
void LoadMainNotices(TfMain& main);
// True until the loads that wait for the first paint have started and every answer has been used.
bool MainLoadsPending(TfMain& main);
void LoadMainMemos(TfMain& main);
// Pops up, one after another, the notices of the panel's last load that are flagged "Y" and not
// set aside today in Notitoday.ini, each as "TfNoticeDetail" (Kind "1", NoticeId, FromMain "1").
void ShowTodayNotices(TfMain& main);

} // namespace kwo
