#pragma once
// The search period of the list screens (notices, histories, send and payment lists, CCTV and SMS
// alerts): a start and an end date each picked as year, month and day, the day list that follows
// the month, and the check that refuses a start after the end. The pickers (controls/vkDatePickers)
// only show what this computes.
//
//     TDateRange range{TYmd::FromLocal(LocalNow()).AddMonths(-1), TYmd::FromLocal(LocalNow())};
//     if (std::string refusal = CheckDateRange(range.From, range.To); !refusal.empty())
//         return ShowMessageBox(refusal);
//     body = FormatRequest(..., {range.From.Text(), range.To.Text(), ...});
#include "library/Lib.Clock.h"

#include <optional>
#include <string>
#include <vector>

namespace kwo {

inline constexpr const char* kReversedRangeText = "조회시작일이 조회종료일보다 큼니다.";

bool IsLeapYear(int year);
// 28 to 31; 0 for a month outside 1..12.
int DaysInMonth(int year, int month);

// A calendar day.
struct TYmd {
    int Year = 1970, Month = 1, Day = 1;

    static TYmd FromLocal(const TLocalTime& t) { return {t.Year, t.Month, t.Day}; }
    // "YYYYMMDD" (eight digits, a real day); nothing otherwise.
    static std::optional<TYmd> Parse(const std::string& ymd);
    // "YYYYMMDD".
    std::string Text() const;
    // YYYYMMDD as a number, the order the screens compare dates in.
    int Number() const { return Year * 10000 + Month * 100 + Day; }
    bool Valid() const { return Month >= 1 && Month <= 12 && Day >= 1 && Day <= DaysInMonth(Year, Month); }
    // Calendar arithmetic; a month step keeps the day, lowered to the last day of the new month.
    TYmd AddDays(int days) const;
    TYmd AddMonths(int months) const;
    bool operator==(const TYmd&) const = default;
};

struct TDateRange {
    TYmd From, To;
};

// "" when the range may be searched, else the text to show (a start after the end).
std::string CheckDateRange(const TYmd& from, const TYmd& to);
// The same on "YYYYMMDD" texts as the screens join them from their pickers' captions; a text that is
// no number compares as 0.
std::string CheckDateRange(const std::string& fromYmd, const std::string& toYmd);

// The items of the pickers. Years: `count` years from `newest` back, newest first, each as the
// number followed by `suffix` ("2026", or "2026년"). Months: 1..12 and days 1..DaysInMonth, each
// with two digits ("%.2d") or not, followed by `suffix`.
std::vector<std::string> YearItems(int newest, int count, const std::string& suffix = {});
std::vector<std::string> MonthItems(bool twoDigits = true, const std::string& suffix = {});
std::vector<std::string> DayItems(int year, int month, bool twoDigits = true, const std::string& suffix = {});
// The day a picker keeps when its month changes: the same, lowered to the month's last day; 1 when
// it showed none.
int KeepDay(int shownDay, int year, int month);
// The leading number of a picker caption ("2026년" -> 2026, "02" -> 2); 0 when there is none.
int CaptionNumber(const std::string& caption);

} // namespace kwo
