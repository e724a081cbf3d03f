#pragma once
// Small pieces for speaking to the X server over an xcb connection of one's own or Qt's: a
// connection of one's own that ends with its object, replies freed as xcb wants, atoms by name, the window
// manager's own name, and a round trip that returns once the server has carried out everything sent before
// it. Header only, so the test programs' X helpers use them without the dialogs' library.
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace kwo {

struct TXcbFree {
    void operator()(void* p) const { std::free(p); }
};
// A reply (or an error) of xcb's, freed with the object.
template <class T> using TXcbReply = std::unique_ptr<T, TXcbFree>;

struct TXcbDisconnect {
    void operator()(xcb_connection_t* c) const { xcb_disconnect(c); }
};
// A connection of one's own to an X server, closed with the object.
using TXcbConnection = std::unique_ptr<xcb_connection_t, TXcbDisconnect>;

// A connection to `display`; empty when the server cannot be reached.
inline TXcbConnection ConnectXcb(const std::string& display) {
    TXcbConnection c(xcb_connect(display.c_str(), nullptr));
    if (c && xcb_connection_has_error(c.get()))
        c.reset();
    return c;
}

// The atom of `name`; with `onlyIfExists` one the server does not know yet is not made (and is
// XCB_ATOM_NONE).
inline xcb_atom_t InternAtom(xcb_connection_t* c, const char* name, bool onlyIfExists = false) {
    TXcbReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        c, xcb_intern_atom(c, onlyIfExists ? 1 : 0, std::uint16_t(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The name the running window manager gives itself (_NET_WM_NAME of the window that
// _NET_SUPPORTING_WM_CHECK names on the root window); empty without one.
inline std::string WindowManagerName(xcb_connection_t* c) {
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const xcb_atom_t check = InternAtom(c, "_NET_SUPPORTING_WM_CHECK", true),
                     name = InternAtom(c, "_NET_WM_NAME", true);
    if (check == XCB_ATOM_NONE || name == XCB_ATOM_NONE)
        return {};
    TXcbReply<xcb_get_property_reply_t> owner(
        xcb_get_property_reply(c, xcb_get_property(c, 0, root, check, XCB_ATOM_WINDOW, 0, 1), nullptr));
    if (!owner || owner->format != 32 || xcb_get_property_value_length(owner.get()) != 4)
        return {};
    const xcb_window_t manager = *static_cast<const xcb_window_t*>(xcb_get_property_value(owner.get()));
    TXcbReply<xcb_get_property_reply_t> text(xcb_get_property_reply(
        c, xcb_get_property(c, 0, manager, name, XCB_GET_PROPERTY_TYPE_ANY, 0, 64), nullptr));
    if (!text || text->format != 8)
        return {};
    return std::string(static_cast<const char*>(xcb_get_property_value(text.get())),
                       std::size_t(xcb_get_property_value_length(text.get())));
}

// Returns once the server has carried out every request sent on `c` before it.
inline void RoundTrip(xcb_connection_t* c) {
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

} // namespace kwo
