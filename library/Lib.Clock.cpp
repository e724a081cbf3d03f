/*
 * Supplies the program's time source: a file-local system clock is the default, and an atomic
 * pointer holds any replacement given to SetClock. Clock() reads that pointer on every call, so
 * Now and LocalNow follow a swap at once. Conversions to and from local time go through
 * localtime_r and mktime, at whole seconds.
 */
#include "library/Lib.Clock.h"

#include <atomic>
#include <cstdio>
#include <ctime>

namespace kwo {

namespace {

class TSystemClock final : public IClock {
public:
    std::chrono::system_clock::time_point Now() const override { return std::chrono::system_clock::now(); }
};

const TSystemClock gSystemClock;
// Null stands for the system clock; nothing here deletes the pointer, so a clock that was set must
// outlive its use.
std::atomic<const IClock*> gClock{nullptr};

} // namespace

std::string TLocalTime::Ymd() const {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%04d%02d%02d", Year, Month, Day);
    return buffer;
}

std::string TLocalTime::Text() const {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", Year, Month, Day, Hour, Minute,
                  Second);
    return buffer;
}

const IClock& Clock() {
    const IClock* clock = gClock.load();
    return clock ? *clock : gSystemClock;
}

void SetClock(const IClock* clock) {
    gClock.store(clock);
}

std::chrono::system_clock::time_point Now() {
    return Clock().Now();
}

TLocalTime LocalNow() {
    return ToLocalTime(Now());
}

TLocalTime ToLocalTime(std::chrono::system_clock::time_point when) {
    const std::time_t t = std::chrono::system_clock::to_time_t(when);
    std::tm tm{};
    localtime_r(&t, &tm);
    // tm_wday already counts 0 for Sunday, matching DayOfWeek.
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, tm.tm_wday};
}

std::chrono::system_clock::time_point FromLocalTime(const TLocalTime& local) {
    std::tm tm{};
    tm.tm_year = local.Year - 1900;
    tm.tm_mon = local.Month - 1;
    tm.tm_mday = local.Day;
    tm.tm_hour = local.Hour;
    tm.tm_min = local.Minute;
    tm.tm_sec = local.Second;
    // -1 lets mktime decide whether daylight saving applies; mktime also carries over out-of-range
    // fields, so January 32 comes back as February 1.
    tm.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(std::mktime(&tm));
}

} // namespace kwo
