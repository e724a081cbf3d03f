#pragma once
// Moving a borderless window by the parts of it that stand for its title bar, as the system moves a
// window by its caption: once the pointer has been dragged from the press, the point pressed stays
// under the pointer until the button is let go. A click, however quick, moves nothing: the window
// manager is handed the window only once the pointer is dragged, as one handed it on the press
// could take the pointer after a quick click's release and drag the window until the next click.
#include <QPoint>

#include <functional>
#include <optional>

class QEvent;
class QWidget;

namespace kwo {

class TTitleBarDrag {
public:
    // An event of one of `window`'s title-bar parts; true when the drag took it.
    bool Handle(QWidget* window, QEvent* event);

    // Hands `window` to the window manager's move from a drag that began at `press` and has reached
    // `now` (points on the screen), the point pressed kept under the pointer. False when no window
    // manager takes it: the window then follows the pointer by itself.
    static bool StartSystemMove(QWidget* window, QPoint press, QPoint now);
    // What the drag hands the window to; tests put a stand-in here.
    std::function<bool(QWidget* window, QPoint press, QPoint now)> StartMove = StartSystemMove;

private:
    // Where the left button went down, until it is let go or the drag begins.
    std::optional<QPoint> Press;
    // While the window follows the pointer by itself: the point pressed, from the window's corner.
    std::optional<QPoint> Grip;
};

} // namespace kwo
