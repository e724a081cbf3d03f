#pragma once
// The weather detail docked over the main window's side panels: the day's comment, the four
// half-day forecasts (twice, on two pages whose headings start in the morning or in the afternoon;
// the hour picks the page) and two day cards. The main window hands it the last reply's comment and
// its "ampm" and "daily" arrays; the pictures come from the weather-icon table and the skin.
#include "controls/ResourceLib.h"
#include "controls/vkForm.h"
#include "library/Lib.JSON.h"

#include <functional>
#include <string>

class QLabel;
class QPlainTextEdit;

namespace kwo {

class TfMain;
class TvkImage;
class TvkImgButton;
class TvkPageControl;

class TfWeatherConfig : public TvkForm {
public:
    // `AMain` runs the buttons (hide, city picker, comment viewer); a detail without one only shows.
    explicit TfWeatherConfig(TfMain* AMain = nullptr, QWidget* AParent = nullptr);

    // Set by the main window before FillForecast.
    std::string Comment;
    TJSONArray Ampm, Daily;
    // The hour (0-23) that picks the page and the day cards; the local clock unless a test sets it.
    std::function<int()> CurrentHour;

    // Copies the fields into the labels and pictures. Raises JSONException (what was filled before
    // stays) when a slot or a day card the view needs is missing from the arrays.
    void FillForecast();
    // Moves the comment by whole lines, up (negative) or down, within its text.
    void ScrollComment(int lines);

    QPlainTextEdit* memDetail = nullptr;
    TvkPageControl* pgcWeather = nullptr;
    // Slot i (0-3) shows on page 1 as imgIcon<i+1>, lblWeaterDes<i+1>, ... and on page 2 as
    // imgIcon1<i+1>, lblWeaterDes1<i+1>, ...: index i and 4 + i here.
    TvkImage* imgIcon[8] = {};
    QLabel* lblWeaterDes[8] = {};
    QLabel* lblWeatherTemp[8] = {};
    QLabel* lblWeatherPer[8] = {};
    QLabel* lblDailyDate[2] = {};
    QLabel* lblDailyDay[2] = {};
    TvkImage* imgDailyIcon[2] = {};
    QLabel* lblDailyDes[2] = {};
    QLabel* lblMaxTemp[2] = {};
    QLabel* lblMinTemp[2] = {};
    TvkImgButton* btnCity = nullptr;
    TvkImgButton* btnWeatherDetail = nullptr;
    TvkImgButton* btnUpScroll = nullptr;
    TvkImgButton* btnDownScroll = nullptr;
    TvkImgButton* btnClose = nullptr;

protected:
    // Showing the view refills it: the page follows the hour it is shown at.
    void DoShow() override;

private:
    void BuildSlots(QWidget* page, int first, const char* const headings[4]);
    void BuildDayCard(int card, int left);
    void ApplySkinPictures();

    TfMain* Main;
};

// The skin module the weather pictures come from, opened when the main window has not opened it
// yet (the first weather load runs before the window's skin step).
HMODULE WeatherSkin();

// imgWearher of `main` takes the icon table's picture for weather code `wx`; an empty or unknown
// code leaves the picture as it is.
void SetWeatherIcon(TfMain& main, const std::string& wx);

// The last reply into the detail: the existing one is refilled, or a new one is made, docked in
// the main window's weather panel (which stays hidden until its "more" button) and filled.
// Raises as FillForecast does; the detail is docked before it fills.
void ShowWeatherForecast(TfMain& main, const std::string& comment, const TJSONArray& ampm,
                         const TJSONArray& daily);

} // namespace kwo
