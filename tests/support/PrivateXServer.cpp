/*
 * Starts Xvfb through StartServer, which passes back the display number the server writes to
 * descriptor 3; the constructor saves and replaces DISPLAY, and the destructor ends the server and
 * restores it. Each query opens a fresh xcb connection through Connect, so calls share no
 * connection state and any order works. Property fetches a raw reply of one item width, which
 * WindowProperty, TextProperty and AtomNames read as numbers, bytes or atom names. FrameCorner
 * combines WM_NORMAL_HINTS with WindowState.
 */
#include "tests/support/PrivateXServer.h"

#include "tests/support/ProgramRun.h"

#include "dialogs/XcbParts.h"

#include <csignal>
#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

namespace kwo::test {

PrivateXServer::PrivateXServer() {
    // Kept so the destructor can restore the caller's DISPLAY exactly, or unset it when there was
    // none.
    if (const char* old = std::getenv("DISPLAY")) {
        HadDisplay = true;
        SavedDisplay = old;
    }
    // The screen the program is walked on; -displayfd lets the server take the first free display,
    // so tests running beside each other never meet on one. It writes that display's number to
    // descriptor 3; its chatter goes nowhere.
    const TServerStart started =
        StartServer("/usr/bin/Xvfb",
                    {"Xvfb", "-displayfd", "3", "-screen", "0", "1280x900x24", "-nolisten", "tcp"}, true);
    Pid = started.Pid;
    const std::string& number = started.Line;
    // An empty line means no number came, so Display stays empty, Ok() is false and DISPLAY is
    // left as it was; a started Pid is still ended by the destructor.
    if (number.empty())
        return;
    // A reported "1" gives ":1".
    Display = ":" + number;
    ::setenv("DISPLAY", Display.c_str(), 1);
}

PrivateXServer::~PrivateXServer() {
    // Pid is 0 when Xvfb never started, so nothing is signalled or waited for.
    if (Pid > 0) {
        ::kill(Pid, SIGTERM);
        ::waitpid(Pid, nullptr, 0);
    }
    if (HadDisplay)
        ::setenv("DISPLAY", SavedDisplay.c_str(), 1);
    else
        ::unsetenv("DISPLAY");
}

TXcbConnection PrivateXServer::Connect() const {
    // Without a display every query gets an empty connection and answers with nothing.
    return Display.empty() ? TXcbConnection() : ConnectXcb(Display);
}

std::optional<PrivateXServer::TWindowState> PrivateXServer::WindowState(std::uint32_t window) const {
    const TXcbConnection connection = Connect();
    xcb_connection_t* c = connection.get();
    if (!c)
        return std::nullopt;
    // Translating to the root gives the place on the screen, not within the parent: a window at
    // 5,20 inside a frame at 100,100 is reported at 105,120.
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    TXcbReply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr));
    TXcbReply<xcb_translate_coordinates_reply_t> place(
        xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, window, root, 0, 0), nullptr));
    TXcbReply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr));
    // A window the server does not know yields no reply, so any of the three missing gives
    // nothing.
    if (!geometry || !place || !attributes)
        return std::nullopt;
    return TWindowState{place->dst_x, place->dst_y, geometry->width, geometry->height,
                        attributes->map_state == XCB_MAP_STATE_VIEWABLE};
}

TXcbReply<xcb_get_property_reply_t> PrivateXServer::Property(std::uint32_t window, const std::string& name,
                                                             std::uint8_t format) const {
    const TXcbConnection connection = Connect();
    xcb_connection_t* c = connection.get();
    // Only an existing atom is looked up: a name no client has interned is never created and
    // counts as no property.
    const xcb_atom_t atom = c ? InternAtom(c, name.c_str(), true) : xcb_atom_t(XCB_ATOM_NONE);
    if (atom == XCB_ATOM_NONE)
        return nullptr;
    TXcbReply<xcb_get_property_reply_t> property(xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, atom, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024), nullptr));
    // A property of the wrong item width is refused as absent, as is a type of NONE, which the
    // server returns for a missing property.
    if (!property || property->format != format || property->type == XCB_ATOM_NONE)
        return nullptr;
    return property;
}

std::optional<std::vector<std::uint32_t>> PrivateXServer::WindowProperty(std::uint32_t window,
                                                                         const std::string& name) const {
    const TXcbReply<xcb_get_property_reply_t> property = Property(window, name, 32);
    if (!property)
        return std::nullopt;
    const auto* first = static_cast<const std::uint32_t*>(xcb_get_property_value(property.get()));
    // The length is in bytes, so 72 bytes of WM_NORMAL_HINTS give 18 items.
    return std::vector<std::uint32_t>(first, first + xcb_get_property_value_length(property.get()) / 4);
}

std::optional<std::string> PrivateXServer::TextProperty(std::uint32_t window, const std::string& name) const {
    const TXcbReply<xcb_get_property_reply_t> property = Property(window, name, 8);
    if (!property)
        return std::nullopt;
    return std::string(static_cast<const char*>(xcb_get_property_value(property.get())),
                       std::size_t(xcb_get_property_value_length(property.get())));
}

std::optional<std::vector<std::string>> PrivateXServer::AtomNames(std::uint32_t window,
                                                                  const std::string& name) const {
    const std::optional<std::vector<std::uint32_t>> atoms = WindowProperty(window, name);
    // A connection is opened only once the property exists.
    const TXcbConnection connection = atoms ? Connect() : TXcbConnection();
    xcb_connection_t* c = connection.get();
    if (!c)
        return std::nullopt;
    std::vector<std::string> names;
    // An atom whose name cannot be fetched is skipped, so the list may be shorter than the
    // property.
    for (std::uint32_t atom : *atoms)
        if (TXcbReply<xcb_get_atom_name_reply_t> reply{
                xcb_get_atom_name_reply(c, xcb_get_atom_name(c, atom), nullptr)})
            names.emplace_back(xcb_get_atom_name_name(reply.get()),
                               std::size_t(xcb_get_atom_name_name_length(reply.get())));
    return names;
}

std::uint32_t PrivateXServer::InputFocus() const {
    const TXcbConnection connection = Connect();
    xcb_connection_t* c = connection.get();
    if (!c)
        return 0;
    TXcbReply<xcb_get_input_focus_reply_t> focus(
        xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    return focus ? focus->focus : 0;
}

std::optional<PrivateXServer::TCorner> PrivateXServer::FrameCorner(std::uint32_t window, int border,
                                                                   int titleHeight) const {
    // WM_SIZE_HINTS: flags, four obsolete place and size fields, ..., the gravity as the 18th item.
    constexpr std::uint32_t kUserPosition = 1, kProgramPosition = 4, kGravityGiven = 512;
    constexpr std::uint32_t kNorthWest = 1, kStatic = 10;
    const std::optional<std::vector<std::uint32_t>> hints = WindowProperty(window, "WM_NORMAL_HINTS");
    const std::optional<TWindowState> state = WindowState(window);
    if (!hints || hints->size() < 18 || !state || ((*hints)[0] & (kUserPosition | kProgramPosition)) == 0)
        return std::nullopt;
    // Without the gravity flag the conventions' default, north-west, applies.
    const std::uint32_t gravity = ((*hints)[0] & kGravityGiven) ? (*hints)[17] : kNorthWest;
    // North-west: the frame's corner takes the window's current place, 200,150 staying 200,150.
    if (gravity == kNorthWest)
        return TCorner{state->X, state->Y};
    // Static: the window keeps its place, so with border 1 and title 20 a window at 200,150 has
    // its frame at 199,130.
    if (gravity == kStatic)
        return TCorner{state->X - border, state->Y - titleHeight};
    return std::nullopt;
}

} // namespace kwo::test
