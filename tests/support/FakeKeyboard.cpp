/*
 * Turns key names and characters into keysyms, keysyms into the server's keycodes, and sends fake
 * presses and releases through the inherited XTEST connection. The keyboard map is read once, at
 * construction. If it cannot be read, the connection is dropped, and Type and Chord then do
 * nothing. A key with no keysym, or with no keycode that gives it unmodified, looks up as code 0,
 * and Key skips it without a word.
 */
#include "tests/support/FakeKeyboard.h"

namespace kwo::test {

namespace {

// The keysyms of the keys the tests press (X11/keysymdef.h).
constexpr std::uint32_t kSpace = 0x20, kTab = 0xff09, kReturn = 0xff0d, kEscape = 0xff1b, kBackSpace = 0xff08,
                        kShiftL = 0xffe1, kControlL = 0xffe3, kUp = 0xff52, kDown = 0xff54;

// A single small letter or digit maps to its own character code ("a" gives 0x61). A blank maps to
// the space keysym. Anything else must match the table. An unknown name, including a capital
// letter, gives 0.
std::uint32_t KeysymOf(const std::string& name) {
    if (name.size() == 1) {
        const char c = name[0];
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
            return std::uint32_t(c); // Latin-1 keysyms are the characters themselves
        if (c == ' ')
            return kSpace;
    }
    struct TNamed {
        const char* Name;
        std::uint32_t Keysym;
    };
    static const TNamed named[] = {{"space", kSpace},        {"Tab", kTab},        {"Return", kReturn},
                                   {"Escape", kEscape},      {"Shift_L", kShiftL}, {"BackSpace", kBackSpace},
                                   {"Control_L", kControlL}, {"Up", kUp},          {"Down", kDown}};
    for (const TNamed& n : named)
        if (name == n.Name)
            return n.Keysym;
    return 0;
}

} // namespace

FakeKeyboard::FakeKeyboard(const std::string& display) : XTestConnection(display) {
    if (!Connection)
        return;
    xcb_connection_t* c = Connection.get();
    const xcb_setup_t* setup = xcb_get_setup(c);
    FirstCode = setup->min_keycode;
    // With min_keycode 8 and max_keycode 255, this asks for the map of 248 codes.
    const int count = setup->max_keycode - setup->min_keycode + 1;
    TXcbReply<xcb_get_keyboard_mapping_reply_t> map(xcb_get_keyboard_mapping_reply(
        c, xcb_get_keyboard_mapping(c, FirstCode, std::uint8_t(count)), nullptr));
    if (!map) {
        // Without a map no key can be found, so the connection is dropped and Type and Chord
        // return at once.
        Connection.reset();
        return;
    }
    PerCode = map->keysyms_per_keycode;
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map.get());
    Keysyms.assign(syms, syms + xcb_get_keyboard_mapping_keysyms_length(map.get()));
}

// Keysyms is flat, PerCode entries per code; only the first entry of each code is compared. With
// PerCode 7 and FirstCode 8, a match at index 14 gives code 10. Keysym 0 never matches and gives
// 0.
std::uint8_t FakeKeyboard::KeyCode(std::uint32_t keysym) const {
    // The key that gives the symbol without a modifier.
    for (size_t i = 0; PerCode > 0 && i + size_t(PerCode) <= Keysyms.size(); i += size_t(PerCode))
        if (keysym != 0 && Keysyms[i] == keysym)
            return std::uint8_t(FirstCode + i / size_t(PerCode));
    return 0;
}

// Code 0 means no key was found, so nothing is sent.
void FakeKeyboard::Key(std::uint8_t code, bool press) {
    if (code != 0)
        Fake(press ? XCB_KEY_PRESS : XCB_KEY_RELEASE, code);
}

void FakeKeyboard::Type(const std::string& keys) {
    if (!Connection)
        return;
    // Each character is looked up as a one-character name, and its key is pressed and released
    // before the next one.
    for (char c : keys) {
        const std::uint8_t code = KeyCode(KeysymOf(std::string(1, c)));
        Key(code, true);
        Key(code, false);
    }
    // One Sync after all keys, so the call returns once the server has carried out every event.
    Sync();
}

void FakeKeyboard::Chord(const std::vector<std::string>& keys) {
    if (!Connection)
        return;
    for (const std::string& k : keys)
        Key(KeyCode(KeysymOf(k)), true);
    // Releasing in reverse keeps modifiers such as Shift_L held while the later keys go up.
    for (auto k = keys.rbegin(); k != keys.rend(); ++k)
        Key(KeyCode(KeysymOf(*k)), false);
    Sync();
}

} // namespace kwo::test
