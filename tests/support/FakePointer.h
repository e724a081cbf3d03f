#pragma once
// The private X server's pointer, moved and pressed as a user's mouse does it (the XTEST extension):
// the server makes of it the events a real mouse brings, to whichever program should have them, the
// window manager included. Each call returns once the server has carried it out.
//
//     FakePointer pointer(server.DisplayName());
//     pointer.MoveTo(200, 10);
//     pointer.Press();
#include "tests/support/XTestConnection.h"

#include <string>

namespace kwo::test {

class FakePointer : public XTestConnection {
public:
    using XTestConnection::XTestConnection;

    // To a point of the screen.
    void MoveTo(int x, int y);
    // Button 1 is the left one.
    void Press(int button = 1);
    void Release(int button = 1);
};

} // namespace kwo::test
