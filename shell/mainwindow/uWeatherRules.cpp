/*
 * Holds the weather rules the picker and the detail panel share. They read and write the city code
 * inside the settings' weather section and build the request body. They turn wind degrees,
 * weekdays and temperatures into display text and pick the detail page from the hour. They look up
 * icons in the icon table and parse the reply's objects into plain structs. They also place the
 * city buttons, filter the city table by parent and log replies that could not be read.
 */
#include "shell/mainwindow/uWeatherRules.h"

#include "library/Lib.Debug.h"
#include "library/Lib.MemTable.h"
#include "library/Lib.WebProtocol.h"
#include "library/Session.h"
#include "library/TEncJSONObject.h"

#include <cstdlib>

namespace kwo {

// The default code is returned when there are no settings, when the section is missing or not an
// object, or when "citycode" is empty.
std::string WeatherCityCode(const TEncJSONObject* settings) {
    const std::string section = ResourceString(IDS_SETTING_WEATHERINFO);
    if (settings) {
        const JsonValue* info = settings->Opt(section);
        if (info && info->is_object()) {
            TJSONObject o = TJSONObject::FromJson(*info);
            std::string code = o.OptString("citycode");
            if (!code.empty())
                return code;
        }
    }
    return kDefaultCityCode;
}

// Other keys of the section are kept, while a section that is not an object is replaced; the file
// is not saved here, so the caller must save it.
void StoreWeatherCityCode(TEncJSONObject& settings, const std::string& regionKey) {
    const std::string section = ResourceString(IDS_SETTING_WEATHERINFO);
    TJSONObject info;
    const JsonValue* v = settings.Opt(section);
    if (v && v->is_object())
        info = TJSONObject::FromJson(*v);
    info.Put("citycode", regionKey);
    settings.Put(section, info);
}

std::string WeatherRequestBody(const std::string& cityCode) {
    // The whole "loc=" string goes through URLEncode, not only the code.
    return TWebProtocol::URLEncode("loc=" + cityCode);
}

// Degrees map to eight sectors of about 45 degrees; for example 90 passes the 25 and 70 tests and
// stops at 115, the east wind. A negative degree gives "-".
std::string WindWord(int d) {
    if (d < 0)
        return "-";
    if (d > 336 || d <= 25)
        return "북풍";
    if (d <= 70)
        return "북동풍";
    if (d <= 115)
        return "동풍";
    if (d <= 160)
        return "남동풍";
    if (d <= 205)
        return "남풍";
    if (d <= 250)
        return "남서풍";
    if (d <= 295)
        return "서풍";
    if (d <= 335)
        return "북서풍";
    return "-"; // 336 falls between north-west and north
}

std::string WeekdayName(int wday) {
    static const char* const names[] = {"일요일", "월요일", "화요일", "수요일", "목요일", "금요일", "토요일"};
    // Index 0 is Sunday; any value outside 0-6 gives an empty string.
    return wday >= 0 && wday < 7 ? names[wday] : "";
}

std::optional<std::string> WeekdayLetter(int wday) {
    static const char* const letters[] = {"일", "월", "화", "수", "목", "금", "토"};
    if (wday < 0 || wday > 6)
        return std::nullopt;
    return letters[wday];
}

std::string SlotTemperatureText(int degrees) {
    // Any reading beyond 90 degrees either way shows "-": for example -5 gives "-5℃", while 99
    // gives "-".
    if (std::abs(degrees) > 90)
        return "-";
    return std::to_string(degrees) + "℃";
}

TDetailPage DetailPageForHour(int hour) {
    // Hours 0-10 and 23 give page 1 with daily entries from 1; hours 11-22 give page 2 with
    // entries from 2.
    if (hour <= 10 || hour > 22)
        return {1, 1};
    return {2, 2};
}

std::optional<TWeatherIcon> FindWeatherIcon(TMemTable& icons, const std::string& wx) {
    // An empty code returns before the table is touched.
    if (wx.empty())
        return std::nullopt;
    // The filter is removed first so Locate searches every row; a hit leaves the table on that
    // row, which is where Value reads from.
    icons.RemoveFilter();
    if (!icons.Locate("id_wini", wx))
        return std::nullopt;
    return TWeatherIcon{icons.Value("img_code"), icons.Value("wh_text")};
}

namespace {
std::string OptWx(const TJSONObject& o) {
    // A missing or null "wx" gives an empty code, which FindWeatherIcon treats as no icon.
    return o.Has("wx") && !o.IsNull("wx") ? o.GetString("wx") : std::string();
}
} // namespace

TWeatherToday ReadWeatherToday(const TJSONObject& reply, TWeatherToday* partial) {
    TWeatherToday t;
    // With `partial`, each field is written into the caller's struct as it is read, so a throw
    // part-way leaves what was read. HasToday is set before the reads and TodayRead only after all
    // of them.
    TWeatherToday& out = partial ? *partial : t;
    if (reply.Has("today")) {
        TJSONObject today = reply.GetJSONObject("today");
        out.HasToday = true;
        out.Comment = today.GetString("comment");
        out.Temperature = today.GetString("temp") + "℃";
        out.Humidity = today.GetString("hum") + "%";
        out.Pressure = today.GetString("press") + "hpa";
        out.Blow = today.GetString("wspd") + "m/s";
        const int dir = today.GetInt("wdir");
        out.Wx = OptWx(today);
        out.Wind = WindWord(dir);
        out.TodayRead = true;
    }
    if (reply.Has("city")) {
        TJSONObject city = reply.GetJSONObject("city");
        out.Area = city.GetString("state_ko") + " " + city.GetString("city_ko");
    }
    // The detail view needs both arrays; their absence is a reply the panel cannot use.
    reply.GetJSONArray("ampm");
    reply.GetJSONArray("daily");
    if (partial)
        return *partial;
    return t;
}

TWeatherSlot ReadWeatherSlot(const TJSONArray& ampm, int i) {
    // Element i holds its data under a key carrying the same index: for i = 2, ampm[2]["ampm2"].
    TJSONObject slot = ampm.GetJSONObject(i).GetJSONObject("ampm" + std::to_string(i));
    TWeatherSlot s;
    s.Wx = OptWx(slot);
    s.Description = slot.GetString("wx_t");
    s.Temperature = SlotTemperatureText(slot.GetInt("temp"));
    s.Rain = slot.GetString("pop") + "%";
    return s;
}

TWeatherDay ReadWeatherDay(const TJSONArray& daily, int k) {
    TJSONObject day = daily.GetJSONObject(k).GetJSONObject("daily" + std::to_string(k));
    TWeatherDay d;
    d.Date = day.GetString("mon") + "/" + day.GetString("day");
    d.DayLetter = WeekdayLetter(day.GetInt("wday"));
    d.Wx = OptWx(day);
    d.MaxText = "최고기온 : " + day.GetString("maxt") + "℃";
    d.MinText = "최저기온 : " + day.GetString("mint") + "℃";
    return d;
}

TButtonPlace CityButtonPlace(int index, int step, int lastLeft) {
    // The first button sits at (20, 84). Each step moves right, and passing lastLeft wraps to 20
    // and 32 lower, so index n costs n steps.
    TButtonPlace place{20, 84};
    for (int i = 0; i < index; ++i) {
        place.Left += step;
        if (place.Left > lastLeft) {
            place.Left = 20;
            place.Top += 32;
        }
    }
    return place;
}

std::function<bool(const std::vector<std::string>&)> CityLevelFilter(const std::string& parent) {
    // Rows with fewer than two columns never match, and `parent` is copied into the filter, so it
    // outlives the caller's string.
    return [parent](const std::vector<std::string>& row) { return row.size() > 1 && row[1] == parent; };
}

void LogUnreadableWeather(const std::string& replyText) {
    // Nothing is logged without a log file; the reply is passed through LogSafeText before it is
    // written.
    if (!gSession.LogFile.empty())
        WriteLogLine("Weather Res Data : [" + LogSafeText(replyText) + "]", gSession.LogFile);
}

} // namespace kwo
