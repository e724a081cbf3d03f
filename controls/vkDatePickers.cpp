/*
 * Lays out three drop-down pickers for year, month and day in a row and keeps their captions in
 * step with the user's choices. A picker's choice sets its caption and item index through Show; a
 * year or month choice then rebuilds the day list through RefillDays, and every choice ends with
 * OnChange. Date reads the numbers back from the three captions. TDateRangePickers fills two such
 * pickers, setting the year items before the dates.
 */
#include "controls/vkDatePickers.h"

#include "controls/vkFormBuilders.h"

#include <cstdio>

namespace kwo {

namespace {

void SetItems(TvkPopupGrid* picker, const std::vector<std::string>& items) {
    picker->Items().Clear();
    for (const std::string& item : items)
        picker->Items().Add(item);
}

// The "%.2d" form pads to two digits: value 3 with suffix "m" gives "03m", or "3m" without
// TwoDigits. Sixteen bytes hold any int and its terminator.
std::string Numbered(int value, bool twoDigits, const std::string& suffix) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, twoDigits ? "%.2d" : "%d", value);
    return buffer + suffix;
}

} // namespace

TDatePicker::TDatePicker(TComponent* owner, QWidget* parent, const std::array<std::string, 3>& names,
                         QPoint at, const TDatePickerStyle& style)
    : FStyle(style) {
    // Each picker starts after the one before it plus Gap: with the defaults and at.x() of 24,
    // Month starts at 24+90+6=120 and Day at 120+70+6=196.
    int left = at.x();
    Year = MakeDropDown(owner, parent, names[0], QRect(left, at.y(), style.YearWidth, style.Height), {},
                        style.Picture);
    left += style.YearWidth + style.Gap;
    Month = MakeDropDown(owner, parent, names[1], QRect(left, at.y(), style.MonthWidth, style.Height), {},
                         style.Picture);
    left += style.MonthWidth + style.Gap;
    Day = MakeDropDown(owner, parent, names[2], QRect(left, at.y(), style.DayWidth, style.Height), {},
                       style.Picture);
    SetItems(Month, MonthItems(style.TwoDigits, style.MonthSuffix));

    // Choosing only changes the caption; a year or month choice also refills the days.
    auto chosen = [this](TvkPopupGrid* picker, bool refill) {
        return [this, picker, refill](TObject*, int, const std::string& value) {
            Show(picker, value);
            if (refill)
                RefillDays();
            if (OnChange)
                OnChange();
        };
    };
    Year->OnSelectValue = chosen(Year, true);
    Month->OnSelectValue = chosen(Month, true);
    Day->OnSelectValue = chosen(Day, false);
}

// The caption is set even when no item matches it; the index then becomes -1, so the grid shows
// the value with nothing selected.
void TDatePicker::Show(TvkPopupGrid* picker, const std::string& caption) {
    picker->Captions()->SetCaption(caption);
    for (int i = 0; i < picker->Items().Count(); ++i)
        if (picker->Items().Strings(i) == caption) {
            picker->SetItemIndex(i);
            return;
        }
    picker->SetItemIndex(-1);
}

void TDatePicker::SetYears(int newest) {
    SetItems(Year, YearItems(newest, FStyle.Years, FStyle.YearSuffix));
}

void TDatePicker::SetDate(const TYmd& date) {
    Show(Year, std::to_string(date.Year) + FStyle.YearSuffix);
    Show(Month, Numbered(date.Month, FStyle.TwoDigits, FStyle.MonthSuffix));
    // The day list is filled before the day is shown, so Show can find the day among the items.
    SetItems(Day, DayItems(date.Year, date.Month, FStyle.TwoDigits, FStyle.DaySuffix));
    Show(Day, Numbered(KeepDay(date.Day, date.Year, date.Month), FStyle.TwoDigits, FStyle.DaySuffix));
}

TYmd TDatePicker::Date() const {
    return {CaptionNumber(Year->Captions()->GetCaption()), CaptionNumber(Month->Captions()->GetCaption()),
            CaptionNumber(Day->Captions()->GetCaption())};
}

void TDatePicker::RefillDays() {
    // RefillDays reads the year and month from the captions, so it must run after Show has set the
    // new caption.
    const TYmd shown = Date();
    SetItems(Day, DayItems(shown.Year, shown.Month, FStyle.TwoDigits, FStyle.DaySuffix));
    // When DaysInMonth answers 0 or less, the list is still refilled but the day caption is left
    // as it was.
    if (DaysInMonth(shown.Year, shown.Month) > 0)
        Show(Day, Numbered(KeepDay(shown.Day, shown.Year, shown.Month), FStyle.TwoDigits, FStyle.DaySuffix));
}

TDateRangePickers::TDateRangePickers(TComponent* owner, QWidget* parent,
                                     const std::array<std::string, 3>& fromNames,
                                     const std::array<std::string, 3>& toNames, QPoint fromAt, QPoint toAt,
                                     const TDatePickerStyle& style)
    : From(owner, parent, fromNames, fromAt, style), To(owner, parent, toNames, toAt, style) {}

void TDateRangePickers::SetRange(const TYmd& from, const TYmd& to, int newestYear) {
    const int newest = newestYear > 0 ? newestYear : LocalNow().Year;
    // The year items are set before the dates, so showing a date's year can select its item.
    From.SetYears(newest);
    To.SetYears(newest);
    From.SetDate(from);
    To.SetDate(to);
}

} // namespace kwo
