#include "shell/mainwindow/TitleBarDrag.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>
#include <xcb/xcb.h>

#include <cstdint>

namespace kwo {

bool TTitleBarDrag::Handle(QWidget* window, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* press = static_cast<QMouseEvent*>(event);
        if (press->button() != Qt::LeftButton)
            return false;
        Press = press->globalPosition().toPoint();
        Grip.reset();
        return true;
    }
    case QEvent::MouseMove: {
        auto* move = static_cast<QMouseEvent*>(event);
        if (!(move->buttons() & Qt::LeftButton) || (!Press && !Grip)) {
            Press.reset();
            Grip.reset();
            return false;
        }
        const QPoint at = move->globalPosition().toPoint();
        if (Grip) {
            window->move(at - *Grip);
            return true;
        }
        if ((at - *Press).manhattanLength() < QApplication::startDragDistance())
            return true;
        const QPoint press = *Press;
        Press.reset();
        if (!StartMove || !StartMove(window, press, at)) {
            Grip = press - window->frameGeometry().topLeft();
            window->move(at - *Grip);
        }
        return true;
    }
    case QEvent::MouseButtonRelease:
        if (!Press && !Grip)
            return false;
        Press.reset();
        Grip.reset();
        return true;
    default:
        return false;
    }
}

bool TTitleBarDrag::StartSystemMove(QWidget* window, QPoint press, QPoint now) {
    QWindow* handle = window->windowHandle();
    if (handle == nullptr)
        return false;
    // The move Qt asks of an X window manager starts where the pointer is now, not at the press as
    // the window-manager conventions have it: the window would trail the pointer by the drag so far.
    // So the window is first put where the point pressed lies under the pointer, over Qt's own
    // connection but past Qt's record of the window, which still places the pointer where it was
    // inside the window: the manager takes both requests in the order they were sent, and carries
    // the window on from there.
    if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()) {
        const QPoint corner = window->frameGeometry().topLeft() + (now - press);
        const std::uint32_t place[] = {static_cast<std::uint32_t>(corner.x()),
                                       static_cast<std::uint32_t>(corner.y())};
        xcb_configure_window(x11->connection(), static_cast<xcb_window_t>(window->winId()),
                             XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, place);
    }
    return handle->startSystemMove();
}

} // namespace kwo
