#pragma once
// Openbox, a window manager of the light desktops shop PCs run, on the private X server: it frames,
// places, stacks and focuses the test's windows as there, and does what a program asks of a window
// manager (frames with the buttons it reads from the program's hints, moves the program starts).
// It reads the system's settings (the user's own are not looked at) and writes nothing outside a
// folder of its own. Start it before the application, which looks for a window manager when it
// starts; it ends with the object, waited for, and with the test program should that end first.
//
//     PrivateXServer server;
//     OpenboxWindowManager manager(server.DisplayName());
//     // ... then the application: its windows are framed and managed by Openbox
#include "tests/support/TempFolder.h"

#include <string>

namespace kwo::test {

class OpenboxWindowManager {
public:
    explicit OpenboxWindowManager(const std::string& display);
    ~OpenboxWindowManager();
    OpenboxWindowManager(const OpenboxWindowManager&) = delete;
    OpenboxWindowManager& operator=(const OpenboxWindowManager&) = delete;

    // True once Openbox manages the screen: it has named itself on the root window, as the
    // conventions have a window manager do, and frames the windows mapped there.
    bool Ok() const { return Ready; }

private:
    TempFolder Home{"openbox"};
    int Pid = 0;
    bool Ready = false;
};

} // namespace kwo::test
