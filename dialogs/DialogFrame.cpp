#include "dialogs/DialogFrame.h"

#include "dialogs/XcbParts.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include <string>

namespace kwo {

namespace {

// What the window manager is told of the dialog beyond Qt's hints, on each native window made for it
// (a web page's view makes it anew for its drawing), before the window is mapped.
class TFrameNames final : public QObject {
public:
    explicit TFrameNames(QWidget* dialog) : QObject(dialog) {
        dialog->installEventFilter(this);
        Name(dialog);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::WinIdChange || event->type() == QEvent::WindowTitleChange)
            Name(static_cast<QWidget*>(watched));
        return false;
    }

private:
    static void Name(QWidget* dialog) {
        if (!dialog->testAttribute(Qt::WA_WState_Created))
            return;
        auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        xcb_connection_t* c = x11 ? x11->connection() : nullptr;
        if (c == nullptr)
            return;
        const auto window = static_cast<xcb_window_t>(dialog->winId());
        ClearEmptyTitle(c, dialog, window);
        NameToolbarUnderOpenbox(c, window);
        xcb_flush(c);
    }

    // Qt gives a window without a title the program's name: a dialog left without one shows none.
    static void ClearEmptyTitle(xcb_connection_t* c, const QWidget* dialog, xcb_window_t window) {
        if (!dialog->windowTitle().isEmpty())
            return;
        xcb_delete_property(c, window, XCB_ATOM_WM_NAME);
        if (const xcb_atom_t name = InternAtom(c, "_NET_WM_NAME", true); name != XCB_ATOM_NONE)
            xcb_delete_property(c, window, name);
    }

    // Openbox keeps minimise on every frame whatever the Motif hints say, and maximise on every
    // window that may be resized. It leaves both off the frames of toolbar and menu windows only,
    // which it still frames with a title row and a close button, gives the keyboard and keeps over
    // their owner: under it the dialog is named a toolbar first, a dialog after that. Other window
    // managers may take a toolbar for a window that wants no keyboard as it opens, so only this one
    // is told so.
    static void NameToolbarUnderOpenbox(xcb_connection_t* c, xcb_window_t window) {
        if (WindowManagerName(c) != "Openbox")
            return;
        const xcb_atom_t types[] = {InternAtom(c, "_NET_WM_WINDOW_TYPE_TOOLBAR", true),
                                    InternAtom(c, "_NET_WM_WINDOW_TYPE_DIALOG", true)};
        const xcb_atom_t property = InternAtom(c, "_NET_WM_WINDOW_TYPE", true);
        if (property == XCB_ATOM_NONE || types[0] == XCB_ATOM_NONE || types[1] == XCB_ATOM_NONE)
            return;
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, property, XCB_ATOM_ATOM, 32, 2, types);
    }
};

} // namespace

void AskForCloseButtonOnly(QWidget* dialog) {
    // Told exactly which buttons the frame has, Qt asks for them in the Motif hints, which most window
    // managers heed.
    dialog->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    new TFrameNames(dialog);
}

} // namespace kwo
