#pragma once
// A keyboard and mouse of the test's own on an X server (PrivateXServer): key presses and clicks
// made by the server itself through its XTEST extension, so that they reach the program as a user's
// do, through the window that has the keyboard, the input method and the pointer's window.
//
//     XTestInput input(server.DisplayName());
//     const QPoint at = field->mapToGlobal(field->rect().center());
//     input.Click(at.x(), at.y());
//     input.Chord({"Shift_L", "space"});
//     input.Type("dkssud");
#include <cstdint>
#include <string>
#include <vector>

struct xcb_connection_t;

namespace kwo::test {

class XTestInput {
public:
    explicit XTestInput(const std::string& display);
    ~XTestInput();
    XTestInput(const XTestInput&) = delete;
    XTestInput& operator=(const XTestInput&) = delete;

    // False when the server or its XTEST extension could not be had; nothing is sent then.
    bool Ok() const { return Connection != nullptr; }

    // A left click at (x, y) on the screen.
    void Click(int x, int y);
    // Presses and releases each key of `keys` in turn: small Latin letters, digits and blanks.
    void Type(const std::string& keys);
    // Presses the keys named (X key names: "Shift_L", "space", "Tab", "Return") in order and
    // releases them in the reverse order.
    void Chord(const std::vector<std::string>& keys);

private:
    std::uint8_t KeyCode(std::uint32_t keysym) const;
    void Key(std::uint8_t code, bool press);
    // Sent, and taken by the server, before the call returns.
    void Sync();

    xcb_connection_t* Connection = nullptr;
    std::uint32_t Root = 0;
    std::uint8_t FirstCode = 0;
    int PerCode = 0;
    std::vector<std::uint32_t> Keysyms; // the server's keyboard map, PerCode for each code
};

} // namespace kwo::test
