#pragma once
// Callers of a bus object that send calls without waiting for their answers, as fast as asked, and
// read whatever answers come: each on a thread and a libdbus connection of its own, so that the
// test's other callers (on Qt's one bus thread) are not slowed by reading the flood's answers. They
// go on until stopped, or until their time is up. And a caller that never reads its answers.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <variant>
#include <vector>

struct DBusConnection;

namespace kwo::test {

class TBusFlood {
public:
    struct TCall {
        std::string Method;
        std::vector<std::variant<std::string, std::int32_t>> Args;
    };
    struct TTarget {
        std::string Service, Path, Interface;
    };

    // `callers` callers, each sending the `calls` in turn, `perSecond` of them a second, for at
    // most `limit`. With `inFlight`, a caller sends no more while that many of its calls are not
    // answered yet, as a program that waits on its calls at some point: the bus then never holds
    // more than that of its calls unread, however slowly a busy machine lets the object read them.
    TBusFlood(const std::string& busAddress, TTarget target, std::vector<TCall> calls, int callers,
              int perSecond, std::chrono::milliseconds limit, int inFlight = 0);
    ~TBusFlood();
    TBusFlood(const TBusFlood&) = delete;
    TBusFlood& operator=(const TBusFlood&) = delete;

    // Stops every caller and waits for them to leave the bus.
    void Stop();
    // Callers that are connected and sending.
    int Sending() const { return Connected.load(); }
    long Sent() const { return SentCount.load(); }
    long Answered() const { return AnsweredCount.load(); }
    long Refused() const { return RefusedCount.load(); } // error answers of any kind

private:
    void Run(const std::string& address, std::chrono::steady_clock::time_point end);

    TTarget Target;
    std::vector<TCall> Calls;
    int PerSecond;
    int InFlight;
    std::atomic<bool> Stopping{false};
    std::atomic<int> Connected{0};
    std::atomic<long> SentCount{0}, AnsweredCount{0}, RefusedCount{0};
    std::vector<std::thread> Threads;
};

// A caller on a libdbus connection of its own that sends calls and reads nothing that comes back:
// the bus keeps its answers for it, as for a program that hangs with its calls out.
class TDeafCaller {
public:
    TDeafCaller(const std::string& busAddress, TBusFlood::TTarget target);
    ~TDeafCaller();
    TDeafCaller(const TDeafCaller&) = delete;
    TDeafCaller& operator=(const TDeafCaller&) = delete;

    bool Ok() const { return Bus != nullptr; }
    // Sends `call` `times` times; returns once the bus has taken them all.
    void Send(const TBusFlood::TCall& call, int times);
    // Leaves the bus, which then drops the answers it kept (any thread; the destructor does too).
    void Leave();

private:
    TBusFlood::TTarget Target;
    std::mutex Lock;
    DBusConnection* Bus = nullptr;
};

} // namespace kwo::test
