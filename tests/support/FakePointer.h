#pragma once
// The private X server's pointer, moved and pressed as a user's mouse does it (the XTEST extension):
// the server makes of it the events a real mouse brings, to whichever program should have them, the
// window manager included. Each call returns once the server has carried it out.
//
//     FakePointer pointer(server.DisplayName());
//     pointer.MoveTo(200, 10);
//     pointer.Press();
#include <string>

struct xcb_connection_t;

namespace kwo::test {

class FakePointer {
public:
    explicit FakePointer(const std::string& display);
    ~FakePointer();
    FakePointer(const FakePointer&) = delete;
    FakePointer& operator=(const FakePointer&) = delete;

    // False when the server could not be reached or has no XTEST extension.
    bool Ok() const { return Connection != nullptr; }

    // To a point of the screen.
    void MoveTo(int x, int y);
    // Button 1 is the left one.
    void Press(int button = 1);
    void Release(int button = 1);

private:
    void Fake(int type, int detail, int x, int y);
    xcb_connection_t* Connection = nullptr;
};

} // namespace kwo::test
