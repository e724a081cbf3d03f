// The search period's calendar: month lengths, day lists, date steps and the reversed-range refusal.
#include "library/Lib.DateRange.h"
#include "tests/support/TestClock.h"

#include <gtest/gtest.h>

namespace kwo {
namespace {

// Months outside 1 to 12 give 0 days and an empty day list.
TEST(DateRange, MonthLengthsFollowTheGregorianCalendar) {
    struct Case {
        int year, month, days;
    } cases[] = {
        {2026, 1, 31},  {2026, 4, 30}, {2026, 2, 28}, {2024, 2, 29}, // plain and leap
        {1900, 2, 28},  {2000, 2, 29}, {2100, 2, 28},                // century rules
        {2026, 12, 31}, {2026, 0, 0},  {2026, 13, 0},                // out of range
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DaysInMonth(c.year, c.month), c.days) << c.year << "-" << c.month;
        EXPECT_EQ(int(DayItems(c.year, c.month).size()), c.days) << c.year << "-" << c.month;
    }
    EXPECT_EQ(DayItems(2024, 2).back(), "29");
    // With padding the day is written in two digits and the suffix follows it, "01일"; without
    // padding the first day is plain "1".
    EXPECT_EQ(DayItems(2024, 2, true, "일").front(), "01일");
    EXPECT_EQ(DayItems(2024, 2, false).front(), "1");
}

TEST(DateRange, ReversedRangeIsRefusedWithTheScreensText) {
    struct Case {
        TYmd from, to;
        bool refused;
    } cases[] = {
        {{2026, 12, 14}, {2026, 12, 14}, false}, // one day
        {{2026, 11, 14}, {2026, 12, 14}, false},
        {{2026, 12, 15}, {2026, 12, 14}, true},
        {{2027, 1, 1}, {2026, 12, 31}, true}, // across a year
    };
    // An accepted range gives an empty string, a refused one the screen's text; equal dates are
    // accepted.
    for (const Case& c : cases)
        EXPECT_EQ(CheckDateRange(c.from, c.to), c.refused ? kReversedRangeText : "")
            << c.from.Text() << ".." << c.to.Text();
    EXPECT_EQ(std::string(kReversedRangeText), "조회시작일이 조회종료일보다 큼니다.");
    // As texts joined from the pickers' captions; what is no number compares as 0.
    EXPECT_EQ(CheckDateRange("20261215", "20261214"), kReversedRangeText);
    EXPECT_EQ(CheckDateRange("20261214", "20261215"), "");
    EXPECT_EQ(CheckDateRange("", ""), "");
    // An end that is no whole date counts as earlier than a real start, so the range is refused.
    EXPECT_EQ(CheckDateRange("20261214", "2026년"), kReversedRangeText);
}

TEST(DateRange, StepsKeepTheDayWhereTheMonthHasIt) {
    struct Case {
        TYmd from;
        int days, months;
        TYmd to;
    } cases[] = {
        {{2026, 12, 14}, -13, 0, {2026, 12, 1}}, {{2026, 3, 1}, -1, 0, {2026, 2, 28}},
        {{2024, 3, 1}, -1, 0, {2024, 2, 29}},    {{2026, 12, 31}, 1, 0, {2027, 1, 1}},
        {{2026, 3, 31}, 0, -1, {2026, 2, 28}},   {{2024, 3, 31}, 0, -1, {2024, 2, 29}},
        {{2026, 1, 15}, 0, -1, {2025, 12, 15}},  {{2026, 12, 14}, 0, -24, {2024, 12, 14}},
    };
    for (const Case& c : cases) {
        // A zero day step picks AddMonths, so each case steps by days or by months only.
        const TYmd got = c.days ? c.from.AddDays(c.days) : c.from.AddMonths(c.months);
        // A month step that lands past the month's end keeps its last day instead: 31 March less
        // one month is 28 February, or 29 in 2024.
        EXPECT_EQ(got, c.to) << c.from.Text() << " " << c.days << "d " << c.months << "m -> " << got.Text();
    }
}

TEST(DateRange, PickerTextsAndParsing) {
    EXPECT_EQ(YearItems(2026, 3), (std::vector<std::string>{"2026", "2025", "2024"}));
    EXPECT_EQ(YearItems(2026, 2, "년"), (std::vector<std::string>{"2026년", "2025년"}));
    EXPECT_EQ(MonthItems().at(1), "02");
    EXPECT_EQ(MonthItems(false, "월").at(11), "12월");
    // KeepDay brings a day down to the month's length and raises 0 to 1.
    EXPECT_EQ(KeepDay(31, 2024, 2), 29);
    EXPECT_EQ(KeepDay(31, 2023, 2), 28);
    EXPECT_EQ(KeepDay(15, 2023, 2), 15);
    EXPECT_EQ(KeepDay(0, 2023, 2), 1);
    // CaptionNumber reads the number ahead of the suffix; a caption with no digits gives 0.
    EXPECT_EQ(CaptionNumber("2026년"), 2026);
    EXPECT_EQ(CaptionNumber("02"), 2);
    EXPECT_EQ(CaptionNumber("일"), 0);
    // Parse takes exactly eight digits forming a real date, so 29 February 2023 and short or
    // dashed texts fail.
    EXPECT_EQ(TYmd::Parse("20240229"), (TYmd{2024, 2, 29}));
    EXPECT_FALSE(TYmd::Parse("20230229"));
    EXPECT_FALSE(TYmd::Parse("2024022"));
    EXPECT_FALSE(TYmd::Parse("2024-2-1"));
}

TEST(Clock, EveryNowReadsTheInstalledClock) {
    {
        // While this clock lives, LocalNow and Now read it instead of the system's.
        test::TTestClock clock({2024, 2, 29, 23, 59, 30});
        EXPECT_EQ(LocalNow().Text(), "2024-02-29 23:59:30");
        EXPECT_EQ(LocalNow().DayOfWeek, 4); // a Thursday
        EXPECT_EQ(TYmd::FromLocal(LocalNow()).AddMonths(-1).Text(), "20240129");
        // 23:59:30 plus 45 seconds crosses midnight, and after 29 February 2024 comes 1 March.
        clock.Advance(std::chrono::seconds(45));
        EXPECT_EQ(LocalNow().Ymd(), "20240301");
    }
    // Without a test clock, the system's again.
    const auto system = std::chrono::system_clock::now();
    // Once the test clock is gone, Now is back within a minute of the system clock.
    EXPECT_LT(std::chrono::abs(Now() - system), std::chrono::minutes(1));
}

} // namespace
} // namespace kwo
