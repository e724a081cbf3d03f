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

} // namespace kwo::test
