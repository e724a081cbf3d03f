#pragma once
// An X server of the test's own, with no window manager: Xvfb choosing a free display by itself,
// its display put into DISPLAY for the test and every program it starts. Ended with the object, or
// with the test program should that end first. For what only a real window system shows: native
// windows, their sizes and places as the server keeps them.
#include <cstdint>
#include <optional>
#include <string>
#include <sys/types.h>

namespace kwo::test {

class PrivateXServer {
public:
    PrivateXServer();
    ~PrivateXServer();
    PrivateXServer(const PrivateXServer&) = delete;
    PrivateXServer& operator=(const PrivateXServer&) = delete;

    bool Ok() const { return !Display.empty(); }
    // ":<number>"
    const std::string& DisplayName() const { return Display; }

    // A window as the server keeps it: its place on the screen, its size, and whether it is shown.
    struct TWindowState {
        int X = 0, Y = 0, Width = 0, Height = 0;
        bool Viewable = false;
    };
    // Asked of the server over a connection of its own; nothing for a window it does not know.
    std::optional<TWindowState> WindowState(std::uint32_t window) const;

private:
    pid_t Pid = 0;
    std::string Display;
    std::string SavedDisplay;
    bool HadDisplay = false;
};

} // namespace kwo::test
