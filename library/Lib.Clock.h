#pragma once
// The one clock every "now" of the program reads: the log, the title bar, the weather, the memo
// book, the notices and the reservation dates. Tests put a clock of their own in its place, so a
// date rule can be tried on the 29th of February or one second before midnight.
//
//     TLocalTime now = LocalNow();          // broken down in local time
//     if (now.Hour < 12) ...
//     kwo::test::TTestClock clock({2024, 2, 29, 23, 59, 59});   // in a test
#include <chrono>
#include <string>

namespace kwo {

// A moment in local time, broken down.
struct TLocalTime {
    int Year = 1970, Month = 1, Day = 1, Hour = 0, Minute = 0, Second = 0;
    int DayOfWeek = 4; // 0 Sunday .. 6 Saturday

    // "YYYYMMDD", as the services send dates.
    std::string Ymd() const;
    // "yyyy-mm-dd hh:nn:ss".
    std::string Text() const;
    bool operator==(const TLocalTime&) const = default;
};

// Where "now" comes from.
class IClock {
public:
    virtual ~IClock() = default;
    virtual std::chrono::system_clock::time_point Now() const = 0;
};

// The clock in use: the system's, unless one was set. SetClock(nullptr) puts the system's back.
const IClock& Clock();
void SetClock(const IClock* clock);

// The clock's time now, and broken down in local time.
std::chrono::system_clock::time_point Now();
TLocalTime LocalNow();

// A time point broken down in local time, and back (seconds resolution).
TLocalTime ToLocalTime(std::chrono::system_clock::time_point when);
std::chrono::system_clock::time_point FromLocalTime(const TLocalTime& local);

} // namespace kwo
