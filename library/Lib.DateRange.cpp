/*
 * Calendar rules for the list screens' search period. Leap years and month lengths feed parsing,
 * validation, day and month arithmetic, the picker item lists and the day a picker keeps. Dates
 * are compared as YYYYMMDD numbers, either from a TYmd or from the raw caption strings.
 */
#include "library/Lib.DateRange.h"

#include <algorithm>
#include <cstdio>

namespace kwo {

bool IsLeapYear(int year) {
    // 2024 is a leap year, 1900 is not (divisible by 100 but not 400), and 2000 is.
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 0;
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

std::optional<TYmd> TYmd::Parse(const std::string& ymd) {
    // Every character is checked as a digit first, so the stoi calls below cannot throw.
    if (ymd.size() != 8 || !std::all_of(ymd.begin(), ymd.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    TYmd day{std::stoi(ymd.substr(0, 4)), std::stoi(ymd.substr(4, 2)), std::stoi(ymd.substr(6, 2))};
    // "20240230" passes the digit check but February 2024 has 29 days, so it is refused here.
    if (!day.Valid())
        return std::nullopt;
    return day;
}

std::string TYmd::Text() const {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%04d%02d%02d", Year, Month, Day);
    return buffer;
}

TYmd TYmd::AddDays(int days) const {
    // Through the days since 1970-01-01 of the proleptic Gregorian calendar (no time zone involved).
    auto toDays = [](int y, int m, int d) {
        // Years are counted from March, so January and February belong to the previous year and
        // the leap day falls last.
        y -= m <= 2;
        const int era = (y >= 0 ? y : y - 399) / 400;
        const int yoe = y - era * 400;
        // The day of that March-based year: March 1 gives 0, January 1 gives 306.
        const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
        const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
        // Traced for 1970-01-01: y 1969, era 4, yoe 369, doy 306, doe 135080, plus 584388 gives
        // 719468, so the result is 0.
        return era * 146097 + doe - 719468;
    };
    int z = toDays(Year, Month, Day) + days + 719468;
    // Floor division, so dates before the era start still land in the right 400-year era.
    const int era = (z >= 0 ? z : z - 146096) / 146097;
    const int doe = z - era * 146097;
    const int yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int mp = (5 * doy + 2) / 153;
    const int d = doy - (153 * mp + 2) / 5 + 1;
    const int m = mp < 10 ? mp + 3 : mp - 9;
    // January and February return to their civil year, so 2024-02-28 plus 2 days gives 2024-03-01.
    return {yoe + era * 400 + (m <= 2), m, d};
}

TYmd TYmd::AddMonths(int months) const {
    // Worked example: 2024-01-31 plus one month gives index 24289, year 2024, month 2, and day
    // min(31, 29) = 29.
    int index = Year * 12 + (Month - 1) + months;
    // Floor division for negative indexes: index -1 gives year -1 and month 12.
    const int year = index >= 0 ? index / 12 : (index - 11) / 12;
    const int month = index - year * 12 + 1;
    return {year, month, std::min(Day, DaysInMonth(year, month))};
}

std::string CheckDateRange(const TYmd& from, const TYmd& to) {
    // Equal dates are accepted; only an end before the start is refused.
    return to.Number() < from.Number() ? kReversedRangeText : "";
}

std::string CheckDateRange(const std::string& fromYmd, const std::string& toYmd) {
    auto number = [](const std::string& text) {
        long long value = 0;
        for (char c : text) {
            if (c < '0' || c > '9')
                return 0LL;
            value = value * 10 + (c - '0');
            // Over eight digits returns 0 before the value can overflow. So does any non-digit,
            // and an empty text stays 0; an empty end against "20240101" is refused.
            if (value > 99999999LL)
                return 0LL;
        }
        return value;
    };
    return number(toYmd) < number(fromYmd) ? kReversedRangeText : "";
}

namespace {

std::string Numbered(int value, bool twoDigits, const std::string& suffix) {
    char buffer[16];
    // With "%.2d", 2 becomes "02".
    std::snprintf(buffer, sizeof buffer, twoDigits ? "%.2d" : "%d", value);
    return buffer + suffix;
}

} // namespace

std::vector<std::string> YearItems(int newest, int count, const std::string& suffix) {
    std::vector<std::string> items;
    for (int i = 0; i < count; ++i)
        items.push_back(std::to_string(newest - i) + suffix);
    return items;
}

std::vector<std::string> MonthItems(bool twoDigits, const std::string& suffix) {
    std::vector<std::string> items;
    for (int m = 1; m <= 12; ++m)
        items.push_back(Numbered(m, twoDigits, suffix));
    return items;
}

std::vector<std::string> DayItems(int year, int month, bool twoDigits, const std::string& suffix) {
    std::vector<std::string> items;
    // A month outside 1..12 has 0 days, so the list is empty.
    for (int d = 1; d <= DaysInMonth(year, month); ++d)
        items.push_back(Numbered(d, twoDigits, suffix));
    return items;
}

int KeepDay(int shownDay, int year, int month) {
    if (shownDay < 1)
        return 1;
    // max keeps the result at 1 when the month is invalid; 31 in February 2023 becomes 28.
    return std::min(shownDay, std::max(1, DaysInMonth(year, month)));
}

int CaptionNumber(const std::string& caption) {
    int value = 0;
    std::size_t i = 0;
    // Stops at the first non-digit; the cap ends the scan after nine digits, which still fit in an
    // int.
    for (; i < caption.size() && caption[i] >= '0' && caption[i] <= '9' && value < 100000000; ++i)
        value = value * 10 + (caption[i] - '0');
    return i == 0 ? 0 : value;
}

} // namespace kwo
