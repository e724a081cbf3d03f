#include "tests/support/FakePointer.h"

#include <cstdlib>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

namespace kwo::test {

FakePointer::FakePointer(const std::string& display) {
    xcb_connection_t* c = xcb_connect(display.c_str(), nullptr);
    if (!c || xcb_connection_has_error(c)) {
        if (c)
            xcb_disconnect(c);
        return;
    }
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(c, &xcb_test_id);
    if (!extension || !extension->present) {
        xcb_disconnect(c);
        return;
    }
    Connection = c;
}

FakePointer::~FakePointer() {
    if (Connection)
        xcb_disconnect(Connection);
}

void FakePointer::Fake(int type, int detail, int x, int y) {
    if (!Connection)
        return;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(Connection)).data->root;
    xcb_test_fake_input(Connection, std::uint8_t(type), std::uint8_t(detail), XCB_CURRENT_TIME, root,
                        std::int16_t(x), std::int16_t(y), 0);
    // Carried out by the server before the caller goes on.
    std::free(xcb_get_input_focus_reply(Connection, xcb_get_input_focus(Connection), nullptr));
}

void FakePointer::MoveTo(int x, int y) {
    Fake(XCB_MOTION_NOTIFY, 0, x, y);
}

void FakePointer::Press(int button) {
    Fake(XCB_BUTTON_PRESS, button, 0, 0);
}

void FakePointer::Release(int button) {
    Fake(XCB_BUTTON_RELEASE, button, 0, 0);
}

} // namespace kwo::test
