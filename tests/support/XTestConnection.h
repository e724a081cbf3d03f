#pragma once
// A connection of the test's own to the private X server that has the XTEST extension, through
// which FakePointer and FakeKeyboard make the events a user's mouse and keyboard bring.
#include "dialogs/XcbParts.h"

#include <cstdint>
#include <string>

namespace kwo::test {

class XTestConnection {
public:
    explicit XTestConnection(const std::string& display);
    XTestConnection(const XTestConnection&) = delete;
    XTestConnection& operator=(const XTestConnection&) = delete;

    // False when the server could not be reached or has no XTEST extension.
    bool Ok() const { return Connection != nullptr; }

protected:
    // One event of `type` (a key or button press or release, a pointer motion to `x`, `y` on the
    // root window), as the server would have it from a device.
    void Fake(int type, int detail, int x = 0, int y = 0);
    // Returns once the server has carried out every event sent before.
    void Sync();

    TXcbConnection Connection;
};

} // namespace kwo::test
