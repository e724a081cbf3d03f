#pragma once
// An X server of the test's own, with no window manager: Xvfb choosing a free display by itself,
// its display put into DISPLAY for the test and every program it starts. Ended with the object, or
// with the test program should that end first. For what only a real window system shows: native
// windows, their sizes and places as the server keeps them.
#include "dialogs/XcbParts.h"

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <sys/types.h>
#include <vector>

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

    // A property of 32-bit items that the program set on a window for the window manager
    // (_MOTIF_WM_HINTS, WM_NORMAL_HINTS, ...); nothing when the window has none.
    std::optional<std::vector<std::uint32_t>> WindowProperty(std::uint32_t window,
                                                             const std::string& name) const;

    // A text property of a window (WM_NAME, _NET_WM_NAME, _NET_WM_VISIBLE_NAME, ...) as its bytes;
    // nothing when the window has no such property.
    std::optional<std::string> TextProperty(std::uint32_t window, const std::string& name) const;

    // The names of the atoms a property of a window lists (_NET_WM_ALLOWED_ACTIONS, which a window
    // manager sets; _NET_WM_WINDOW_TYPE, ...); nothing when the window has no such property.
    std::optional<std::vector<std::string>> AtomNames(std::uint32_t window, const std::string& name) const;

    // The window that has the keyboard on the server; 0 for none.
    std::uint32_t InputFocus() const;

    // Where a window manager that keeps to the conventions (ICCCM's WM_NORMAL_HINTS) puts the outer
    // corner of a frame `border` wide at the sides and `titleHeight` high at the top around a
    // top-level `window` shown here without one: the place the program gave is the frame's when its
    // hints say so (north-west gravity, the default), the window's own inside the frame when they
    // ask for static gravity. Nothing when the program gave no place (the manager chooses one) or
    // asked for another gravity.
    struct TCorner {
        int X = 0, Y = 0;
        bool operator==(const TCorner&) const = default;
    };
    std::optional<TCorner> FrameCorner(std::uint32_t window, int border, int titleHeight) const;
    friend void PrintTo(const TCorner& corner, std::ostream* out) { *out << corner.X << ", " << corner.Y; }

private:
    // A connection of the caller's own to this server; empty when there is none.
    TXcbConnection Connect() const;
    // A property of a window whose items are `format` bits wide; empty when there is none such.
    TXcbReply<xcb_get_property_reply_t> Property(std::uint32_t window, const std::string& name,
                                                 std::uint8_t format) const;

    pid_t Pid = 0;
    std::string Display;
    std::string SavedDisplay;
    bool HadDisplay = false;
};

} // namespace kwo::test
