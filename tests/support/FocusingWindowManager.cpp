#include "tests/support/FocusingWindowManager.h"

#include "dialogs/XcbParts.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>

namespace kwo::test {

namespace {

// The input field of a window's WM_HINTS: true when the hints do not say (the usual reading).
bool TakesInput(xcb_connection_t* c, xcb_window_t window) {
    TXcbReply<xcb_get_property_reply_t> hints(xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 0, 9), nullptr));
    if (!hints || xcb_get_property_value_length(hints.get()) < int(2 * sizeof(std::uint32_t)))
        return true;
    const auto* fields = static_cast<const std::uint32_t*>(xcb_get_property_value(hints.get()));
    constexpr std::uint32_t kInputHint = 1;
    return (fields[0] & kInputHint) == 0 || fields[1] != 0;
}

// Whether the window's _NET_WM_STATE holds _NET_WM_STATE_MODAL.
bool SaysModal(xcb_connection_t* c, xcb_window_t window) {
    const xcb_atom_t state = InternAtom(c, "_NET_WM_STATE"), modal = InternAtom(c, "_NET_WM_STATE_MODAL");
    TXcbReply<xcb_get_property_reply_t> list(
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, state, XCB_ATOM_ATOM, 0, 32), nullptr));
    if (!list || modal == XCB_ATOM_NONE)
        return false;
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(list.get()));
    const int count = xcb_get_property_value_length(list.get()) / int(sizeof(xcb_atom_t));
    return std::find(atoms, atoms + count, modal) != atoms + count;
}

bool AsksToBeTold(xcb_connection_t* c, xcb_window_t window, xcb_atom_t protocols, xcb_atom_t takeFocus) {
    TXcbReply<xcb_get_property_reply_t> list(
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, protocols, XCB_ATOM_ATOM, 0, 32), nullptr));
    if (!list)
        return false;
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(list.get()));
    const int count = xcb_get_property_value_length(list.get()) / int(sizeof(xcb_atom_t));
    for (int i = 0; i < count; ++i)
        if (atoms[i] == takeFocus)
            return true;
    return false;
}

struct TAtoms {
    xcb_atom_t Protocols, TakeFocus, Supported, ActiveWindow;
};

// Gives `window` the keyboard as the conventions say: it takes it itself when its hints say it
// takes input, and it is told when it asks to be.
void Give(xcb_connection_t* c, const TAtoms& atoms, xcb_window_t window) {
    if (TakesInput(c, window))
        xcb_set_input_focus(c, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
    if (AsksToBeTold(c, window, atoms.Protocols, atoms.TakeFocus)) {
        xcb_client_message_event_t told{};
        told.response_type = XCB_CLIENT_MESSAGE;
        told.format = 32;
        told.window = window;
        told.type = atoms.Protocols;
        told.data.data32[0] = atoms.TakeFocus;
        told.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(c, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&told));
    }
    // Carried out by the server before anyone is told it was done.
    RoundTrip(c);
}

// Gives the keyboard to each top-level window mapped from now on and to each window an application
// asks to have activated, until `stop` can be read.
void Watch(xcb_connection_t* c, const TAtoms& atoms, int stop, std::atomic<int>& mapped) {
    pollfd waits[2] = {{xcb_get_file_descriptor(c), POLLIN, 0}, {stop, POLLIN, 0}};
    while (!xcb_connection_has_error(c)) {
        while (xcb_generic_event_t* raw = xcb_poll_for_event(c)) {
            TXcbReply<xcb_generic_event_t> event(raw);
            const int type = event->response_type & 0x7f;
            if (type == XCB_MAP_NOTIFY) {
                const auto* map = reinterpret_cast<const xcb_map_notify_event_t*>(event.get());
                if (map->override_redirect)
                    continue;
                Give(c, atoms, map->window);
                ++mapped;
            } else if (type == XCB_CLIENT_MESSAGE) {
                const auto* ask = reinterpret_cast<const xcb_client_message_event_t*>(event.get());
                if (ask->type == atoms.ActiveWindow)
                    Give(c, atoms, ask->window);
            }
        }
        if (::poll(waits, 2, -1) < 0 || (waits[1].revents & POLLIN))
            return;
    }
}

} // namespace

FocusingWindowManager::FocusingWindowManager(const std::string& display) {
    if (::pipe2(Stop, O_CLOEXEC) != 0)
        return;
    // Windows mapped once the constructor has returned are all seen: the watch on the root window
    // is in place on the server before then. Applications started before it do not know of it.
    TXcbConnection connection = ConnectXcb(display);
    if (!connection)
        return;
    xcb_connection_t* c = connection.get();
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    // Windows mapped are told of the root's children; an application's request to activate a window
    // is sent to the root for the root's own structure (Qt's, with a redirect that a manager of
    // frames would take), which a manager without the redirect hears only with this.
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    TXcbReply<xcb_generic_error_t> failed(
        xcb_request_check(c, xcb_change_window_attributes_checked(c, root, XCB_CW_EVENT_MASK, &mask)));
    if (failed)
        return;
    // Applications ask for the keyboard through it rather than take it themselves.
    const TAtoms atoms{InternAtom(c, "WM_PROTOCOLS"), InternAtom(c, "WM_TAKE_FOCUS"),
                       InternAtom(c, "_NET_SUPPORTED"), InternAtom(c, "_NET_ACTIVE_WINDOW")};
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, root, atoms.Supported, XCB_ATOM_ATOM, 32, 1,
                        &atoms.ActiveWindow);
    RoundTrip(c);
    Watching = std::thread([this, connection = std::move(connection), atoms, stop = Stop[0]] {
        Watch(connection.get(), atoms, stop, Count);
    });
}

FocusingWindowManager::~FocusingWindowManager() {
    if (Watching.joinable()) {
        const char stop = 's';
        (void)!::write(Stop[1], &stop, 1);
        Watching.join();
    }
    for (int fd : Stop)
        if (fd >= 0)
            ::close(fd);
}

std::optional<FocusingWindowManager::THints> FocusingWindowManager::Hints(const std::string& display,
                                                                          std::uint32_t window) {
    const TXcbConnection connection = ConnectXcb(display);
    xcb_connection_t* c = connection.get();
    std::optional<THints> hints;
    if (c) {
        TXcbReply<xcb_get_property_reply_t> owner(xcb_get_property_reply(
            c, xcb_get_property(c, 0, window, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 0, 1), nullptr));
        if (owner) {
            hints = THints{};
            if (xcb_get_property_value_length(owner.get()) >= int(sizeof(xcb_window_t)))
                hints->BelongsTo = *static_cast<const xcb_window_t*>(xcb_get_property_value(owner.get()));
            hints->TakesInput = TakesInput(c, window);
            hints->Modal = SaysModal(c, window);
        }
    }
    return hints;
}

} // namespace kwo::test
