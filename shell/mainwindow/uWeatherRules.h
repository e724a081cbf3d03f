#pragma once
// The weather panel's rules without a window: the request, the city code, the wind word, the
// forecast slots and day cards, and the icon table look-up. The forms copy these into widgets.
#include "library/Lib.JSON.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kwo {

class TMemTable;
class TEncJSONObject;

inline constexpr const char* kDefaultCityCode = "1147000000";

// "weatherinfo"."citycode" of the settings, or the default city.
std::string WeatherCityCode(const TEncJSONObject* settings);
// Stores the chosen city in the settings ("weatherinfo" made when missing); the caller saves.
void StoreWeatherCityCode(TEncJSONObject& settings, const std::string& regionKey);
// "loc=" + the city code, percent-encoded as every body is.
std::string WeatherRequestBody(const std::string& cityCode);

// The wind word of a direction in degrees; "-" for a negative direction and for 336.
std::string WindWord(int degrees);
// "일요일" .. "토요일" for 0 (Sunday) .. 6; "" otherwise.
std::string WeekdayName(int wday);
// "일" .. "토" for 0 .. 6; nullopt for other values (the label keeps its text).
std::optional<std::string> WeekdayLetter(int wday);
// A slot's temperature: "%d℃", or "-" when its absolute value is above 90.
std::string SlotTemperatureText(int degrees);

// Which detail page shows at `hour` (0-23): page 1 with day cards 1 and 2 up to 10 o'clock and
// after 22 o'clock, else page 2 with day cards 2 and 3.
struct TDetailPage {
    int Page;       // 1 or 2
    int FirstDaily; // index of the first day card's element in "daily"
};
TDetailPage DetailPageForHour(int hour);

// The icon table's record for a weather code: picture code and description; nullopt when the code
// is empty or not in the table.
struct TWeatherIcon {
    std::string ImgCode, Text;
};
std::optional<TWeatherIcon> FindWeatherIcon(TMemTable& icons, const std::string& wx);

// The main panel's values read from a reply; missing parts stay unset.
struct TWeatherToday {
    bool HasToday = false;
    bool TodayRead = false; // every value of "today" was read (the wind word is set last)
    std::string Comment, Temperature, Humidity, Pressure, Blow, Wind = "-", Wx;
    std::optional<std::string> Area;
};
// Reads the reply text; raises JSONException (or std::exception) on text the panel cannot use.
// `partial` receives what was read before the failure.
TWeatherToday ReadWeatherToday(const TJSONObject& reply, TWeatherToday* partial = nullptr);

// One half-day slot and one day card as the detail view shows them.
struct TWeatherSlot {
    std::string Wx, Description, Temperature, Rain;
};
TWeatherSlot ReadWeatherSlot(const TJSONArray& ampm, int i);
struct TWeatherDay {
    std::string Date;
    std::optional<std::string> DayLetter;
    std::string Wx, MaxText, MinText;
};
TWeatherDay ReadWeatherDay(const TJSONArray& daily, int k);

// Where the city picker puts button `index` (0-based): rows from (20, 84), `step` apart, a new row
// 32 lower once the next left would pass `lastLeft` (490 for the provinces, 500 for the districts).
struct TButtonPlace {
    int Left, Top;
};
TButtonPlace CityButtonPlace(int index, int step, int lastLeft);
// The city table's filter for a picker level: the second field "NA" for the provinces, else the
// name of the province whose districts are shown. The field is read by position, as the table's
// second column has no fixed name.
std::function<bool(const std::vector<std::string>&)> CityLevelFilter(const std::string& parent);

// "Weather Res Data : [%s]" appended to the session's log file.
void LogUnreadableWeather(const std::string& replyText);

} // namespace kwo
