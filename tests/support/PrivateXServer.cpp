#include "tests/support/PrivateXServer.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cstdlib>

extern char** environ;

namespace kwo::test {

PrivateXServer::PrivateXServer() {
    if (const char* old = std::getenv("DISPLAY")) {
        HadDisplay = true;
        SavedDisplay = old;
    }
    const char* program = "/usr/bin/Xvfb";
    int fds[2];
    if (::access(program, X_OK) != 0 || ::pipe2(fds, O_CLOEXEC) != 0)
        return;
    // The screen the program is walked on; -displayfd lets the server take the first free display,
    // so tests running beside each other never meet on one.
    char* args[] = {
        const_cast<char*>("Xvfb"),      const_cast<char*>("-displayfd"), const_cast<char*>("3"),
        const_cast<char*>("-screen"),   const_cast<char*>("0"),          const_cast<char*>("1280x900x24"),
        const_cast<char*>("-nolisten"), const_cast<char*>("tcp"),        nullptr};
    const pid_t parent = ::getpid();
    Pid = ::fork();
    if (Pid == 0) {
        // The server ends with the test program however that ends (a crash included).
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (::getppid() != parent)
            ::_exit(127);
        // The server writes its display number to descriptor 3; its chatter goes nowhere.
        if (fds[1] == 3 ? ::fcntl(3, F_SETFD, 0) < 0 : ::dup2(fds[1], 3) < 0)
            ::_exit(127);
        const int null = ::open("/dev/null", O_WRONLY);
        if (null >= 0) {
            ::dup2(null, 1);
            ::dup2(null, 2);
        }
        ::execve(program, args, environ);
        ::_exit(127);
    }
    ::close(fds[1]);
    if (Pid < 0) {
        Pid = 0;
        ::close(fds[0]);
        return;
    }
    std::string number;
    char c;
    pollfd p{fds[0], POLLIN, 0};
    while (::poll(&p, 1, 60000) > 0 && ::read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    ::close(fds[0]);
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
