#include "tests/support/PrivateXServer.h"

#include "tests/support/ProgramRun.h"

#include <csignal>
#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

namespace kwo::test {

PrivateXServer::PrivateXServer() {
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
    if (number.empty())
        return;
    Display = ":" + number;
    ::setenv("DISPLAY", Display.c_str(), 1);
}

PrivateXServer::~PrivateXServer() {
    if (Pid > 0) {
        ::kill(Pid, SIGTERM);
        ::waitpid(Pid, nullptr, 0);
    }
    if (HadDisplay)
        ::setenv("DISPLAY", SavedDisplay.c_str(), 1);
    else
        ::unsetenv("DISPLAY");
}

std::optional<PrivateXServer::TWindowState> PrivateXServer::WindowState(std::uint32_t window) const {
    if (Display.empty())
        return std::nullopt;
    xcb_connection_t* c = xcb_connect(Display.c_str(), nullptr);
    std::optional<TWindowState> state;
    if (c && !xcb_connection_has_error(c)) {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        auto* geometry = xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr);
        auto* place =
            xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, window, root, 0, 0), nullptr);
        auto* attributes = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr);
        if (geometry && place && attributes)
            state = TWindowState{place->dst_x, place->dst_y, geometry->width, geometry->height,
                                 attributes->map_state == XCB_MAP_STATE_VIEWABLE};
        std::free(geometry);
        std::free(place);
        std::free(attributes);
    }
    if (c)
        xcb_disconnect(c);
    return state;
}

std::optional<std::vector<std::uint32_t>> PrivateXServer::WindowProperty(std::uint32_t window,
                                                                         const std::string& name) const {
    if (Display.empty())
        return std::nullopt;
    xcb_connection_t* c = xcb_connect(Display.c_str(), nullptr);
    std::optional<std::vector<std::uint32_t>> items;
    if (c && !xcb_connection_has_error(c)) {
        auto* atom = xcb_intern_atom_reply(
            c, xcb_intern_atom(c, 1, static_cast<std::uint16_t>(name.size()), name.c_str()), nullptr);
        if (atom && atom->atom != XCB_ATOM_NONE) {
            auto* property = xcb_get_property_reply(
                c, xcb_get_property(c, 0, window, atom->atom, XCB_GET_PROPERTY_TYPE_ANY, 0, 64), nullptr);
            if (property && property->format == 32 && property->type != XCB_ATOM_NONE) {
                const auto* first = static_cast<const std::uint32_t*>(xcb_get_property_value(property));
                items.emplace(first, first + xcb_get_property_value_length(property) / 4);
            }
            std::free(property);
        }
        std::free(atom);
    }
    if (c)
        xcb_disconnect(c);
    return items;
}

std::optional<std::vector<std::string>> PrivateXServer::AtomNames(std::uint32_t window,
                                                                  const std::string& name) const {
    const std::optional<std::vector<std::uint32_t>> atoms = WindowProperty(window, name);
    if (!atoms)
        return std::nullopt;
    xcb_connection_t* c = xcb_connect(Display.c_str(), nullptr);
    std::optional<std::vector<std::string>> names;
    if (c && !xcb_connection_has_error(c)) {
        names.emplace();
        for (std::uint32_t atom : *atoms) {
            auto* reply = xcb_get_atom_name_reply(c, xcb_get_atom_name(c, atom), nullptr);
            if (reply)
                names->emplace_back(xcb_get_atom_name_name(reply),
                                    std::size_t(xcb_get_atom_name_name_length(reply)));
            std::free(reply);
        }
    }
    if (c)
        xcb_disconnect(c);
    return names;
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
    const std::uint32_t gravity = ((*hints)[0] & kGravityGiven) ? (*hints)[17] : kNorthWest;
    if (gravity == kNorthWest)
        return TCorner{state->X, state->Y};
    if (gravity == kStatic)
        return TCorner{state->X - border, state->Y - titleHeight};
    return std::nullopt;
}

} // namespace kwo::test
