#pragma once
// The private X server's keyboard, pressed as a user's is (the XTEST extension), beside its pointer
// (FakePointer): the server makes of it the events a real keyboard brings, to the window that has
// the keyboard, through the input method the program uses. Each call returns once the server has
// carried it out.
//
//     FakeKeyboard keyboard(server.DisplayName());
//     keyboard.Chord({"Shift_L", "space"});
//     keyboard.Type("dkssud");
#include "tests/support/XTestConnection.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kwo::test {

class FakeKeyboard : public XTestConnection {
public:
    explicit FakeKeyboard(const std::string& display);

    // Presses and releases each key of `keys` in turn: small Latin letters, digits and blanks.
    void Type(const std::string& keys);
    // Presses the keys named (X key names: "Shift_L", "space", "Tab", "Return", "Down") in order and
    // releases them in the reverse order.
    void Chord(const std::vector<std::string>& keys);

private:
    std::uint8_t KeyCode(std::uint32_t keysym) const;
    void Key(std::uint8_t code, bool press);

    std::uint8_t FirstCode = 0;
    int PerCode = 0;
    std::vector<std::uint32_t> Keysyms; // the server's keyboard map, PerCode for each code
};

} // namespace kwo::test
