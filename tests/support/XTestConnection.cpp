#include "tests/support/XTestConnection.h"

#include "dialogs/XcbParts.h"

#include <xcb/xtest.h>

namespace kwo::test {

XTestConnection::XTestConnection(const std::string& display) {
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

XTestConnection::~XTestConnection() {
    if (Connection)
        xcb_disconnect(Connection);
}

void XTestConnection::Fake(int type, int detail, int x, int y) {
    if (!Connection)
        return;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(Connection)).data->root;
    xcb_test_fake_input(Connection, std::uint8_t(type), std::uint8_t(detail), XCB_CURRENT_TIME, root,
                        std::int16_t(x), std::int16_t(y), 0);
}

void XTestConnection::Sync() {
    if (Connection)
        RoundTrip(Connection);
}

} // namespace kwo::test
