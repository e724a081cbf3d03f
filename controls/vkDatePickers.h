#pragma once
// The year / month / day pickers of a search period, built once for every list screen. The day list
// is refilled on every year or month choice (so February of a leap year offers 29 days), and the day
// shown is lowered to the month's last day when it no longer exists. The arithmetic lives in
// library/Lib.DateRange.h; this only shows it.
//
//     TDateRangePickers period(this, this, {"btnStYear", "btnStMonth", "btnStDay"},
//                              {"btnEnYear", "btnEnMonth", "btnEnDay"}, {24, 90}, {330, 90});
//     period.SetRange(today.AddMonths(-1), today);
//     if (std::string refusal = period.Check(); !refusal.empty()) return ShowMessageBox(refusal);
//     body = FormatRequest(..., {period.From.Text(), period.To.Text()});
#include "controls/vkPopupGrid.h"
#include "library/Lib.DateRange.h"

#include <QPoint>
#include <array>
#include <functional>
#include <string>

namespace kwo {

struct TDatePickerStyle {
    int Years = 3; // this year and the ones before it
    bool TwoDigits = true;
    std::string YearSuffix, MonthSuffix, DaySuffix; // "년", "월", "일" on the CCTV screens
    std::string Picture = "local_on2";
    int YearWidth = 90, MonthWidth = 70, DayWidth = 70, Height = 27, Gap = 6;
};

class TDatePicker {
public:
    // `names`: year, month and day picker names; `at`: the year picker's top-left corner, the
    // others follow to its right.
    TDatePicker(TComponent* owner, QWidget* parent, const std::array<std::string, 3>& names, QPoint at,
                const TDatePickerStyle& style = {});

    TvkPopupGrid* Year = nullptr;
    TvkPopupGrid* Month = nullptr;
    TvkPopupGrid* Day = nullptr;

    // The year items: `newest` and the years before it, newest first.
    void SetYears(int newest);
    // Shows the date (its day list refilled for its month).
    void SetDate(const TYmd& date);
    // The date the captions show (numbers read from their leading digits).
    TYmd Date() const;
    // The captions' numbers joined "YYYYMMDD", as the services take them.
    std::string Text() const { return Date().Text(); }
    // Refills the day list for the year and month shown, keeping the day where it still exists.
    void RefillDays();

    // Runs after every choice the user makes in one of the three pickers.
    std::function<void()> OnChange;

private:
    void Show(TvkPopupGrid* picker, const std::string& caption);
    TDatePickerStyle FStyle;
};

class TDateRangePickers {
public:
    TDateRangePickers(TComponent* owner, QWidget* parent, const std::array<std::string, 3>& fromNames,
                      const std::array<std::string, 3>& toNames, QPoint fromAt, QPoint toAt,
                      const TDatePickerStyle& style = {});

    TDatePicker From, To;

    // Both pickers' years end at `newestYear` (this year by default).
    void SetRange(const TYmd& from, const TYmd& to, int newestYear = 0);
    TDateRange Range() const { return {From.Date(), To.Date()}; }
    // "" when the period may be searched, else "조회시작일이 조회종료일보다 큼니다.".
    std::string Check() const { return CheckDateRange(From.Date(), To.Date()); }
};

} // namespace kwo
