#include "tests/support/OpenboxWindowManager.h"

#include "dialogs/XcbParts.h"
#include "tests/support/ProgramRun.h"

#include <csignal>
#include <cstdlib>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace kwo::test {

OpenboxWindowManager::OpenboxWindowManager(const std::string& display) {
    const TXcbConnection connection = ConnectXcb(display);
    if (!connection)
        return;
    xcb_connection_t* c = connection.get();
    // Told of each change on the root window before Openbox starts, so its naming itself is not missed.
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);

    std::vector<std::string> argv = {"env",
                                     "DISPLAY=" + display,
                                     "XDG_CONFIG_HOME=" + Home.Path(),
                                     "XDG_CACHE_HOME=" + Home.Path(),
                                     "/usr/bin/openbox",
                                     "--sm-disable"};
    // The settings a desktop's Openbox starts with.
    if (::access("/etc/xdg/openbox/rc.xml", R_OK) == 0) {
        argv.emplace_back("--config-file");
        argv.emplace_back("/etc/xdg/openbox/rc.xml");
    }
    if (::access("/usr/bin/openbox", X_OK) == 0)
        Pid = StartProgram("/usr/bin/env", argv, "/dev/null");

    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    pollfd wait{xcb_get_file_descriptor(c), POLLIN, 0};
    // Looks again at each change on the root window and on the probe below, at most a second apart
    // to notice an Openbox that ended (another manager holds the screen, a bad setting).
    const auto until = [&](const auto& condition) {
        while (Pid > 0 && !xcb_connection_has_error(c)) {
            if (condition())
                return true;
            if (::waitpid(Pid, nullptr, WNOHANG) == Pid) {
                Pid = 0;
                return false;
            }
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                return false;
            if (::poll(&wait, 1, int(std::min<long long>(left.count(), 1000))) > 0)
                while (xcb_generic_event_t* event = xcb_poll_for_event(c))
                    std::free(event);
        }
        return false;
    };
    // Named, it has yet to load its theme and settings, and what is mapped meanwhile may go unseen
    // (a window mapped then stays unmapped for good): a window of our own is mapped, again each time
    // it is looked at until Openbox has framed it, and Openbox is ready once it has.
    if (until([&] { return WindowManagerName(c) == "Openbox"; })) {
        const xcb_window_t probe = xcb_generate_id(c);
        const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(c, XCB_COPY_FROM_PARENT, probe, root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
        const xcb_atom_t extents = InternAtom(c, "_NET_FRAME_EXTENTS");
        Ready = until([&] {
            TXcbReply<xcb_get_property_reply_t> framed(xcb_get_property_reply(
                c, xcb_get_property(c, 0, probe, extents, XCB_GET_PROPERTY_TYPE_ANY, 0, 4), nullptr));
            if (framed && framed->type != XCB_ATOM_NONE)
                return true;
            xcb_map_window(c, probe);
            xcb_flush(c);
            return false;
        });
        xcb_destroy_window(c, probe);
        RoundTrip(c);
    }
}

OpenboxWindowManager::~OpenboxWindowManager() {
    if (Pid > 0) {
        ::kill(Pid, SIGTERM);
        ::waitpid(Pid, nullptr, 0);
    }
}

} // namespace kwo::test
