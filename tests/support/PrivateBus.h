#pragma once
// A session bus of the test's own: a dbus-daemon started with the standard session configuration
// (so it reads service files from $XDG_DATA_HOME/dbus-1/services), its address put into
// DBUS_SESSION_BUS_ADDRESS for the test and every program it starts. Ended with the object, with
// every service it started, or with the test program should that end first.
#include <memory>
#include <string>
#include <sys/types.h>

namespace kwo::test {

class TempFolder;

class PrivateBus {
public:
    // `connectionHold`, when not 0: the most the bus keeps of one connection's messages that it
    // has read and not yet handed on, in bytes. Past it the bus reads nothing more from that
    // connection until its readers take some: a caller that does not read its answers then holds
    // up everything the program answering it sends, as on a bus short of memory. Otherwise the
    // session bus's own bound, a gigabyte.
    explicit PrivateBus(long connectionHold = 0);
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
    std::unique_ptr<TempFolder> Config;
};

} // namespace kwo::test
