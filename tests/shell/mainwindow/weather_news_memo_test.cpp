/*
 * Tests for the main window's weather, news and notice, and memo helpers, mostly checked as pure
 * functions on JSON replies, strings and in-memory tables. The weather tests map degrees, hours
 * and reply fields to display text, and check a city choice saved in the session settings and
 * icons looked up in a table. The notice test uses a per-process ini file to decide which notices
 * pop up on a given date. The memo tests round-trip a table through a temp file and page it by
 * month, five rows to a page, newest first.
 */
#include "shell/mainwindow/uMemoBook.h"
#include "shell/mainwindow/uNewsModel.h"
#include "shell/mainwindow/uWeatherRules.h"

#include "library/Lib.CP949.h"
#include "library/Lib.MemTable.h"
#include "library/Lib.StringUtils.h"
#include "library/Session.h"
#include "library/TEncJSONObject.h"
#include "tests/support/SessionFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace kwo;

TEST(WeatherRules, WindWordsAndTemperatures) {
    // Each band is pinned at both edges: 25 is still north and 26 is northeast. Only 336 falls
    // between bands and gives "-". 337 through 359 wrap back to north, and a negative degree also
    // gives "-".
    const std::pair<int, const char*> wind[] = {
        {0, "북풍"},     {25, "북풍"},    {26, "북동풍"},  {70, "북동풍"}, {71, "동풍"},
        {115, "동풍"},   {116, "남동풍"}, {160, "남동풍"}, {161, "남풍"},  {205, "남풍"},
        {206, "남서풍"}, {250, "남서풍"}, {251, "서풍"},   {295, "서풍"},  {296, "북서풍"},
        {335, "북서풍"}, {336, "-"},      {337, "북풍"},   {359, "북풍"},  {-5, "-"},
    };
    for (auto [deg, word] : wind)
        EXPECT_EQ(WindWord(deg), word) << deg;
    // ±95 is out of range and shows "-", while 90 and -3 still get the ℃ suffix.
    EXPECT_EQ(SlotTemperatureText(95), "-");
    EXPECT_EQ(SlotTemperatureText(-95), "-");
    EXPECT_EQ(SlotTemperatureText(90), "90℃");
    EXPECT_EQ(SlotTemperatureText(-3), "-3℃");
    EXPECT_EQ(WeekdayName(0), "일요일");
    EXPECT_EQ(WeekdayLetter(6), "토");
    // Weekday indexes run 0 (Sunday) to 6, so 7 yields an empty result rather than a letter.
    EXPECT_FALSE(WeekdayLetter(7));
}

TEST(WeatherRules, HourPicksPageAndDayCards) {
    const struct {
        int hour, page, first;
    } cases[] = {{0, 1, 1}, {10, 1, 1}, {11, 2, 2}, {22, 2, 2}, {23, 1, 1}};
    for (const auto& c : cases) {
        auto p = DetailPageForHour(c.hour);
        EXPECT_EQ(p.Page, c.page) << c.hour;
        EXPECT_EQ(p.FirstDaily, c.first) << c.hour;
    }
}

TEST(WeatherRules, ReplyReadingKeepsWhatWasReadBeforeAFailure) {
    const std::string full =
        R"({"today":{"comment":"맑음","temp":"3","hum":"40","press":"1020","wspd":"2","wdir":"70","wx":"1"},
        "city":{"state_ko":"서울","city_ko":"강서구"},
        "ampm":[{"ampm0":{"wx":"1","wx_t":"맑음","temp":95,"pop":"10"}}],
        "daily":[{"daily0":{}},{"daily1":{"mon":"12","day":"15","wday":2,"wx":"","maxt":"5","mint":"-2"}}]})";
    // The slot's temp of 95 is out of range, so it shows "-". daily0 is empty and daily1 is read;
    // its wday 2 gives Tuesday's letter, and an empty wx stays empty.
    TJSONObject reply(full);
    auto t = ReadWeatherToday(reply);
    EXPECT_EQ(t.Temperature, "3℃");
    EXPECT_EQ(t.Humidity, "40%");
    EXPECT_EQ(t.Pressure, "1020hpa");
    EXPECT_EQ(t.Blow, "2m/s");
    EXPECT_EQ(t.Wind, "북동풍");
    EXPECT_EQ(t.Area, "서울 강서구");
    auto slot = ReadWeatherSlot(reply.GetJSONArray("ampm"), 0);
    EXPECT_EQ(slot.Temperature, "-");
    EXPECT_EQ(slot.Rain, "10%");
    auto day = ReadWeatherDay(reply.GetJSONArray("daily"), 1);
    EXPECT_EQ(day.Date, "12/15");
    EXPECT_EQ(day.DayLetter, "화");
    EXPECT_EQ(day.MaxText, "최고기온 : 5℃");
    EXPECT_EQ(day.MinText, "최저기온 : -2℃");
    EXPECT_TRUE(day.Wx.empty());

    // No city: the area stays unset; a direction that is not a number fails after the texts.
    TWeatherToday partial;
    // The out-parameter keeps the texts read before the non-numeric wdir throws. Wind keeps its
    // "-" default, and Area is never set because no city was given.
    EXPECT_THROW(
        ReadWeatherToday(
            TJSONObject(
                R"({"today":{"comment":"c","temp":"1","hum":"2","press":"3","wspd":"4","wdir":"x"}})"),
            &partial),
        JSONException);
    EXPECT_EQ(partial.Temperature, "1℃");
    EXPECT_EQ(partial.Wind, "-");
    EXPECT_FALSE(partial.Area);
    // A reply with a city but no today object also throws.
    EXPECT_THROW(ReadWeatherToday(TJSONObject(R"({"city":{"state_ko":"a","city_ko":"b"}})")), JSONException);
}

TEST(WeatherRules, CityChoicePersistsAndIconsComeFromTheTable) {
    kwo::test::ScopedSession session;
    LoadLayoutSettings();
    ASSERT_TRUE(gSession.Settings);
    EXPECT_EQ(WeatherCityCode(gSession.Settings.get()), kDefaultCityCode);
    StoreWeatherCityCode(*gSession.Settings, "1111000000");
    ASSERT_TRUE(gSession.Settings->Save());
    // Dropping the settings and loading them again shows the stored code came back from the saved
    // file.
    gSession.Settings.reset();
    LoadLayoutSettings();
    EXPECT_EQ(WeatherCityCode(gSession.Settings.get()), "1111000000");
    // The space in the location is encoded as %20.
    EXPECT_EQ(WeatherRequestBody("11 10"), "loc=11%2010");

    TMemTable icons;
    // The CSV is converted to CP949 before loading, the same encoding the lookups read the text
    // back from.
    ASSERT_TRUE(
        icons.LoadFromCsvText(Utf8ToCp949("id_wini,img_code,wh_text\n1,W_SUN,맑음\n2,W_CLOUD,구름많음\n")));
    auto icon = FindWeatherIcon(icons, "2");
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->ImgCode, "W_CLOUD");
    EXPECT_EQ(icon->Text, "구름많음");
    // An empty id and an id missing from the table both find nothing.
    EXPECT_FALSE(FindWeatherIcon(icons, ""));
    EXPECT_FALSE(FindWeatherIcon(icons, "9"));
}

TEST(WeatherRules, ShippedTablesRead) {
    TMemTable cities, icons;
    ASSERT_TRUE(cities.LoadFromCsvFile(KWO_SOURCE_DIR "/shell/data/cityList.db"));
    ASSERT_TRUE(icons.LoadFromCsvFile(KWO_SOURCE_DIR "/shell/data/weatherIconList.db"));
    EXPECT_GE(cities.FieldIndex("region_key"), 0);
    EXPECT_TRUE(cities.Locate("region_key", kDefaultCityCode));
    // With this filter, RecordCount counts only rows whose second column is "NA".
    cities.SetFilter([](const TMemTable::Row& r) { return r.size() > 1 && r[1] == "NA"; });
    EXPECT_GE(cities.RecordCount(), 10);
    EXPECT_GE(icons.RecordCount(), 5);
}

TEST(NewsAndNotices, RequestsPagesAndTodaysPopUps) {
    EXPECT_EQ(NewsRequest(5, 0), R"({"SZ":"5","CURRPAGE":"0"})");
    EXPECT_EQ(
        MainNoticeRequest(),
        R"({"SEARCH_TYPE":"ALL","SEARCH_VALUE":"","START_DATE":"","END_DATE":"","NOTICE_TYPE":"N","GBN":"P","SZ":"5","CURRPAGE":"0"})");
    // Two rows with TOTPAGE "2" give 3 pages, and an empty array still gives 1.
    EXPECT_EQ(NewsPageTotal(TJSONArray(R"([{"TOTPAGE":"2"},{"TOTPAGE":"2"}])")), 3);
    EXPECT_EQ(NewsPageTotal(TJSONArray("[]")), 1);

    // The process id in the name keeps concurrent runs from sharing one file.
    const auto ini =
        std::filesystem::temp_directory_path() / ("notitoday_" + std::to_string(::getpid()) + ".ini");
    std::filesystem::remove(ini);
    TJSONArray notices(
        R"([{"ID_NO":"1","NOTIC_FLAG":"Y"},{"ID_NO":"2","NOTIC_FLAG":"N"},{"ID_NO":"3","NOTIC_FLAG":"Y"},{"ID_NO":"","NOTIC_FLAG":"Y"}])");
    auto NoticesToPopUp = [](const TJSONArray& rows, const std::string& file, const std::string& today) {
        std::vector<std::string> ids;
        for (int i = 0; i < rows.Length(); ++i) {
            const TJSONObject row = rows.GetJSONObject(i);
            if (NoticePopsUp(row.OptString("NOTIC_FLAG"), row.OptString("ID_NO"), file, today))
                ids.push_back(row.OptString("ID_NO"));
        }
        return ids;
    };
    // Notice 2 has flag N and the last row has no id, so only 1 and 3 pop up.
    EXPECT_EQ(NoticesToPopUp(notices, ini.string(), "20261214"), (std::vector<std::string>{"1", "3"}));
    // Recording today's date under id 1 hides it for that date. Id 3 was recorded a day earlier,
    // so it still pops up.
    IniWriteValue(ini.string(), "Today", "1", "20261214");
    IniWriteValue(ini.string(), "Today", "3", "20261213");
    EXPECT_EQ(NoticesToPopUp(notices, ini.string(), "20261214"), (std::vector<std::string>{"3"}));
    // The next day, both flagged notices pop up again.
    EXPECT_EQ(NoticesToPopUp(notices, ini.string(), "20261215"), (std::vector<std::string>{"1", "3"}));
    std::filesystem::remove(ini);
}

TEST(MemoBook, PagesLimitsDeletesAndSurvivesARestart) {
    const auto path =
        (std::filesystem::temp_directory_path() / ("memo_" + std::to_string(::getpid()) + ".db")).string();
    std::filesystem::remove(path);
    TMemTable book = NewMemoTable();
    // A missing file loads as false. The empty month then shows a single placeholder row, and the
    // main list shows its own placeholder.
    EXPECT_FALSE(LoadMemoFile(book, path));
    EXPECT_EQ(ShowMemoMonth(book, 2026, 12, 1).Rows.at(0).Text, "해당 월에 등록된 메모가 없습니다.");
    EXPECT_EQ(MainMemoRows(path),
              (std::vector<std::pair<std::string, std::string>>{{"등록된 메모가 없습니다.", "1"}}));

    // Seven December memos, plus one just before and one just after the month, test the month
    // edges.
    for (int d = 1; d <= 7; ++d)
        AddMemo(book, "memo " + std::to_string(d), {2026, 12, d, 9, 0, 0});
    AddMemo(book, "november", {2026, 11, 30, 23, 59, 59});
    AddMemo(book, "january", {2027, 1, 1, 0, 0, 0});
    ASSERT_TRUE(SaveMemoFile(book, path));

    auto p1 = ShowMemoMonth(book, 2026, 12, 1);
    // Seven rows at five per page make 2 pages, newest first, so row 0 is memo 7.
    EXPECT_EQ(p1.Pages, 2);
    ASSERT_EQ(p1.Rows.size(), 5u);
    EXPECT_EQ(p1.Rows[0].Text, "memo 7");
    EXPECT_EQ(p1.Rows[0].Date, "2026-12-07");
    EXPECT_EQ(p1.Rows[0].Delete, "delete");
    auto p2 = ShowMemoMonth(book, 2026, 12, 2);
    ASSERT_EQ(p2.Rows.size(), 2u);
    EXPECT_EQ(p2.Rows[1].Text, "memo 1");
    EXPECT_EQ(MemoPageCount(5), 1);
    EXPECT_EQ(MemoPageCount(0), 0);

    // Deleting the second row of page 2 removes "memo 1" and the file keeps the other months.
    ASSERT_TRUE(DeleteMemoAt(book, 2, 1));
    ASSERT_TRUE(SaveMemoFile(book, path));
    TMemTable restarted;
    ASSERT_TRUE(LoadMemoFile(restarted, path));
    EXPECT_EQ(restarted.RecordCount(), 8);
    EXPECT_EQ(ShowMemoMonth(restarted, 2026, 12, 2).Rows.size(), 1u);
    EXPECT_EQ(ShowMemoMonth(restarted, 2026, 11, 1).Rows.at(0).Text, "november");
    auto main = MainMemoRows(path);
    ASSERT_EQ(main.size(), 5u);
    // The main list takes the five newest memos over all months, and the January memo is first.
    EXPECT_EQ(main[0], (std::pair<std::string, std::string>{"january", "0"}));

    // An unreadable file loads as false and leaves the table empty.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << "damaged";
    EXPECT_FALSE(LoadMemoFile(restarted, path));
    EXPECT_EQ(restarted.RecordCount(), 0);
    std::filesystem::remove(path);
}

TEST(MemoBook, EntryLimitCountsCp949BytesWithoutBlanks) {
    std::string hundred, hundredOne;
    for (int i = 0; i < 100; ++i)
        hundred += "가 ";
    hundredOne = hundred + "나";
    // Blanks and line breaks are not counted. Each 가 is two CP949 bytes, so 100 of them make
    // exactly 200 bytes; adding 나 brings it to 202, which is over the limit.
    EXPECT_EQ(CheckMemoEntry(hundred + "\r\n"), "");
    EXPECT_EQ(CheckMemoEntry(hundredOne), "입력 할수 있는 최대 글자수는 200자 입니다.");
    // Input made only of blanks asks the user to enter a memo.
    EXPECT_EQ(CheckMemoEntry(" \r\n "), "메모를 입력 하여 주십시오.");
    EXPECT_EQ(CheckMemoEntry(std::string(200, 'a')), "");
    TMemTable book = NewMemoTable();
    // The trailing two-byte character does not fit, so it is dropped whole and the 399 'a' bytes
    // stay.
    AddMemo(book, std::string(399, 'a') + "가", {2026, 1, 1, 0, 0, 0});
    EXPECT_EQ(book.ValueAt(1, kMemoTextField), std::string(399, 'a'));
}

TEST(MemoBook, YearListAlwaysHoldsTheCurrentYear) {
    // For 2016 the list runs from 2014 to two years ahead. For 2026 it still starts at 2014 and
    // ends at the current year.
    EXPECT_EQ(MemoYearItems(2016), (std::vector<std::string>{"2014", "2015", "2016", "2017", "2018"}));
    auto years = MemoYearItems(2026);
    EXPECT_EQ(years.front(), "2014");
    EXPECT_EQ(years.back(), "2026");
}
