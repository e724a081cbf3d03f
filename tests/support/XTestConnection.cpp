/*
 * Opens an X connection of its own and keeps it only when the server reports XTEST; Fake then
 * sends one synthetic input event against the first screen's root window, and Sync follows with a
 * round trip.
 */
#include "tests/support/XTestConnection.h"

#include <xcb/xtest.h>

namespace kwo::test {

XTestConnection::XTestConnection(const std::string& display) : Connection(ConnectXcb(display)) {
    if (!Connection)
        return;
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(Connection.get(), &xcb_test_id);
    // Without XTEST the connection is dropped, so Ok reports false and Fake and Sync send nothing.
    if (!extension || !extension->present)
        Connection.reset();
}

void XTestConnection::Fake(int type, int detail, int x, int y) {
    if (!Connection)
        return;
    xcb_connection_t* c = Connection.get();
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_test_fake_input(c, std::uint8_t(type), std::uint8_t(detail), XCB_CURRENT_TIME, root, std::int16_t(x),
                        std::int16_t(y), 0);
}

void XTestConnection::Sync() {
    if (Connection)
        RoundTrip(Connection.get());
}

} // namespace kwo::test
