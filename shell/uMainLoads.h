#pragma once
// The main window's start-up loads: weather, news, notices and memos fetched through the plain
// models and put into the panels. Each load fills its own panel and leaves the others alone, so a
// dead weather server never empties the news.
namespace kwo {

class TfMain;

// Loads the city and weather-icon tables from DATA unless something loaded them already.
void LoadWeatherTables();
// Fills the window's StartupLoads (Weather, News, Notices, Memos).
void InstallStartupLoads(TfMain& main);

// The single loads, also used by the window's reload button.
void LoadMainWeather(TfMain& main);
void LoadMainNews(TfMain& main);
void LoadMainNotices(TfMain& main);
void LoadMainMemos(TfMain& main);

} // namespace kwo
