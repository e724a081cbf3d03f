#pragma once
// A window manager reduced to what decides where the keyboard goes, for the private X server: each
// top-level window that is mapped gets the keyboard, as window managers that focus new windows do,
// and so does each window an application asks to have activated (_NET_ACTIVE_WINDOW, which
// applications then ask for instead of taking the keyboard themselves). It gives it as the
// window-manager conventions say: a window whose hints say it takes input is given the keyboard;
// one that asks to be told (WM_TAKE_FOCUS) is told. It frames, places and stacks nothing. It
// watches the server on a thread of its own from construction to destruction; start it before the
// application, which looks for a window manager when it starts.
//
//     PrivateXServer server;
//     FocusingWindowManager manager(server.DisplayName());
//     // ... then the application: its windows get the keyboard as under a window manager
#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>

namespace kwo::test {

class FocusingWindowManager {
public:
    explicit FocusingWindowManager(const std::string& display);
    ~FocusingWindowManager();
    FocusingWindowManager(const FocusingWindowManager&) = delete;
    FocusingWindowManager& operator=(const FocusingWindowManager&) = delete;

    // False when the server could not be reached; nothing is watched then.
    bool Ok() const { return Watching.joinable(); }
    // How many top-level windows it has seen mapped so far; the server has carried out what it did
    // for each of them.
    int Mapped() const { return Count.load(); }

    // What a window manager reads of a top-level window: the window it belongs to (WM_TRANSIENT_FOR),
    // whether it takes the keyboard itself (the input field of WM_HINTS), and whether it waits for an
    // answer above the windows it belongs to (_NET_WM_STATE_MODAL in _NET_WM_STATE).
    struct THints {
        std::optional<std::uint32_t> BelongsTo;
        bool TakesInput = true;
        bool Modal = false;
    };
    static std::optional<THints> Hints(const std::string& display, std::uint32_t window);

private:
    int Stop[2] = {-1, -1};
    std::atomic<int> Count{0};
    std::thread Watching;
};

} // namespace kwo::test
