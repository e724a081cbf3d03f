#pragma once
// A session bus of the test's own: a dbus-daemon started with the standard session configuration
// (so it reads service files from $XDG_DATA_HOME/dbus-1/services), its address put into
// DBUS_SESSION_BUS_ADDRESS for the test and every program it starts. Ended with the object, with
// every service it started, or with the test program should that end first.
#include <string>
#include <sys/types.h>

namespace kwo::test {

class PrivateBus {
public:
    PrivateBus();
    ~PrivateBus();
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    bool Ok() const { return !Address.empty(); }
    const std::string& BusAddress() const { return Address; }
    pid_t DaemonPid() const { return Pid; }

private:
    pid_t Pid = 0;
    std::string Address;
    std::string SavedAddress;
    bool HadAddress = false;
};

} // namespace kwo::test
