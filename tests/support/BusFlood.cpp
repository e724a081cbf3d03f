#include "tests/support/BusFlood.h"

#include <dbus/dbus.h>
#include <mutex>

namespace kwo::test {

namespace {

// A private connection to the bus at `address`, registered on it; null when it cannot be had.
DBusConnection* OpenCaller(const std::string& address) {
    DBusError error;
    dbus_error_init(&error);
    DBusConnection* bus = dbus_connection_open_private(address.c_str(), &error);
    if (!bus) {
        dbus_error_free(&error);
        return nullptr;
    }
    dbus_connection_set_exit_on_disconnect(bus, false);
    if (!dbus_bus_register(bus, &error)) {
        dbus_error_free(&error);
        dbus_connection_close(bus);
        dbus_connection_unref(bus);
        return nullptr;
    }
    return bus;
}

void CloseCaller(DBusConnection* bus) {
    dbus_connection_close(bus);
    dbus_connection_unref(bus);
}

// Queues `call` to `target` on `bus`; true when it was queued.
bool QueueCall(DBusConnection* bus, const TBusFlood::TTarget& target, const TBusFlood::TCall& call) {
    DBusMessage* msg = dbus_message_new_method_call(target.Service.c_str(), target.Path.c_str(),
                                                    target.Interface.c_str(), call.Method.c_str());
    dbus_message_set_auto_start(msg, false);
    DBusMessageIter args;
    dbus_message_iter_init_append(msg, &args);
    for (const auto& arg : call.Args) {
        if (const auto* text = std::get_if<std::string>(&arg)) {
            const char* s = text->c_str();
            dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &s);
        } else {
            const dbus_int32_t n = std::get<std::int32_t>(arg);
            dbus_message_iter_append_basic(&args, DBUS_TYPE_INT32, &n);
        }
    }
    const bool queued = dbus_connection_send(bus, msg, nullptr);
    dbus_message_unref(msg);
    return queued;
}

} // namespace

TBusFlood::TBusFlood(const std::string& busAddress, TTarget target, std::vector<TCall> calls, int callers,
                     int perSecond, std::chrono::milliseconds limit, int inFlight)
    : Target(std::move(target)), Calls(std::move(calls)), PerSecond(perSecond), InFlight(inFlight) {
    const auto end = std::chrono::steady_clock::now() + limit;
    for (int i = 0; i < callers; ++i)
        Threads.emplace_back([this, busAddress, end] { Run(busAddress, end); });
}

TBusFlood::~TBusFlood() {
    Stop();
}

void TBusFlood::Stop() {
    Stopping = true;
    for (std::thread& t : Threads)
        if (t.joinable())
            t.join();
}

void TBusFlood::Run(const std::string& address, std::chrono::steady_clock::time_point end) {
    using namespace std::chrono;
    DBusConnection* bus = OpenCaller(address);
    if (!bus)
        return;
    ++Connected;
    // A round every 10 ms, or one call a round at slower rates; the calls of a round go out together.
    const int perRound = std::max(1, PerSecond / 100);
    const auto interval = PerSecond >= 100 ? milliseconds(10) : milliseconds(1000 / std::max(1, PerSecond));
    std::size_t next = 0;
    long unanswered = 0; // this caller's
    auto round = steady_clock::now();
    while (!Stopping && steady_clock::now() < end && dbus_connection_get_is_connected(bus)) {
        for (int i = 0; i < perRound && (InFlight <= 0 || unanswered < InFlight); ++i)
            if (QueueCall(bus, Target, Calls[next++ % Calls.size()])) {
                ++SentCount;
                ++unanswered;
            }
        round += interval;
        // Until the next round: write what is queued, read what has come.
        for (auto now = steady_clock::now(); now < round && !Stopping; now = steady_clock::now()) {
            const int wait = static_cast<int>(duration_cast<milliseconds>(round - now).count());
            dbus_connection_read_write(bus, std::max(1, wait));
            while (DBusMessage* in = dbus_connection_pop_message(bus)) {
                if (dbus_message_get_type(in) == DBUS_MESSAGE_TYPE_METHOD_RETURN) {
                    ++AnsweredCount;
                    --unanswered;
                } else if (dbus_message_get_type(in) == DBUS_MESSAGE_TYPE_ERROR) {
                    ++RefusedCount;
                    --unanswered;
                }
                dbus_message_unref(in);
            }
        }
        // Fallen behind (a busy machine): the next round goes at once, the one after on time.
        if (steady_clock::now() > round + milliseconds(100))
            round = steady_clock::now();
    }
    --Connected;
    CloseCaller(bus);
}

TDeafCaller::TDeafCaller(const std::string& busAddress, TBusFlood::TTarget target)
    : Target(std::move(target)), Bus(OpenCaller(busAddress)) {
    // From its registration on it reads at most one message, and keeps it.
    if (Bus)
        dbus_connection_set_max_received_size(Bus, 1);
}

TDeafCaller::~TDeafCaller() {
    Leave();
}

void TDeafCaller::Send(const TBusFlood::TCall& call, int times) {
    std::lock_guard lock(Lock);
    if (!Bus)
        return;
    for (int i = 0; i < times; ++i)
        QueueCall(Bus, Target, call);
    // Written without reading: the answers stay with the bus.
    while (dbus_connection_get_is_connected(Bus) && dbus_connection_has_messages_to_send(Bus))
        dbus_connection_read_write(Bus, 100);
}

void TDeafCaller::Leave() {
    std::lock_guard lock(Lock);
    if (Bus)
        CloseCaller(Bus);
    Bus = nullptr;
}

} // namespace kwo::test
