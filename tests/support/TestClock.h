#pragma once
// A clock for tests: installed as the program's one clock while it lives, it reads the local time
// it was set to until a test moves it.
//
//     TTestClock clock({2024, 2, 29, 23, 59, 30});
//     ... code under test reads LocalNow() ...
//     clock.Advance(std::chrono::seconds(45));       // now 2024-03-01 00:00:15
#include "library/Lib.Clock.h"

#include <atomic>

namespace kwo::test {

class TTestClock final : public IClock {
public:
    explicit TTestClock(const TLocalTime& local) : FNow(FromLocalTime(local)) { SetClock(this); }
    ~TTestClock() override { SetClock(nullptr); }
    TTestClock(const TTestClock&) = delete;
    TTestClock& operator=(const TTestClock&) = delete;

    std::chrono::system_clock::time_point Now() const override { return FNow.load(); }
    void Set(const TLocalTime& local) { FNow = FromLocalTime(local); }
    void Advance(std::chrono::system_clock::duration by) { FNow = FNow.load() + by; }

private:
    std::atomic<std::chrono::system_clock::time_point> FNow;
};

} // namespace kwo::test
