#include "dialogs/DialogFrame.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace kwo {

namespace {

struct TFree {
    void operator()(void* p) const { std::free(p); }
};
template <class T> using TReply = std::unique_ptr<T, TFree>;

xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
    TReply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, std::uint16_t(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The name the running window manager gives itself (_NET_WM_NAME of the window _NET_SUPPORTING_WM_CHECK
// names on the root window); empty without one, or off X11.
std::string WindowManagerName() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (c == nullptr)
        return {};
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const xcb_atom_t check = Atom(c, "_NET_SUPPORTING_WM_CHECK"), name = Atom(c, "_NET_WM_NAME"),
                     utf8 = Atom(c, "UTF8_STRING");
    if (check == XCB_ATOM_NONE || name == XCB_ATOM_NONE || utf8 == XCB_ATOM_NONE)
        return {};
    TReply<xcb_get_property_reply_t> owner(
        xcb_get_property_reply(c, xcb_get_property(c, 0, root, check, XCB_ATOM_WINDOW, 0, 1), nullptr));
    if (!owner || owner->format != 32 || xcb_get_property_value_length(owner.get()) != 4)
        return {};
    const xcb_window_t manager = *static_cast<const xcb_window_t*>(xcb_get_property_value(owner.get()));
    TReply<xcb_get_property_reply_t> text(
        xcb_get_property_reply(c, xcb_get_property(c, 0, manager, name, utf8, 0, 64), nullptr));
    if (!text || text->format != 8)
        return {};
    return std::string(static_cast<const char*>(xcb_get_property_value(text.get())),
                       std::size_t(xcb_get_property_value_length(text.get())));
}

// Openbox keeps minimise on every frame whatever the Motif hints say, and maximise on every window
// that may be resized. It leaves both off the frames of toolbar and menu windows only, which it still
// frames with a title row and a close button, gives the keyboard and keeps over their owner: under
// it the dialog is named a toolbar first, a dialog after that. Other window managers may take a
// toolbar for a window that wants no keyboard as it opens, so only this one is told so. The name
// goes on each native window made for the dialog (a web page's view makes it anew for its drawing),
// before the window is mapped.
class TToolbarUnderOpenbox final : public QObject {
public:
    explicit TToolbarUnderOpenbox(QWidget* dialog) : QObject(dialog) {
        dialog->installEventFilter(this);
        Name(dialog);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::WinIdChange)
            Name(static_cast<QWidget*>(watched));
        return false;
    }

private:
    static void Name(QWidget* dialog) {
        if (!dialog->testAttribute(Qt::WA_WState_Created))
            return;
        auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        xcb_connection_t* c = x11 ? x11->connection() : nullptr;
        if (c == nullptr || WindowManagerName() != "Openbox")
            return;
        const xcb_atom_t types[] = {Atom(c, "_NET_WM_WINDOW_TYPE_TOOLBAR"),
                                    Atom(c, "_NET_WM_WINDOW_TYPE_DIALOG")};
        const xcb_atom_t property = Atom(c, "_NET_WM_WINDOW_TYPE");
        if (property == XCB_ATOM_NONE || types[0] == XCB_ATOM_NONE || types[1] == XCB_ATOM_NONE)
            return;
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(dialog->winId()), property,
                            XCB_ATOM_ATOM, 32, 2, types);
        xcb_flush(c);
    }
};

} // namespace

void AskForCloseButtonOnly(QWidget* dialog) {
    // Told exactly which buttons the frame has, Qt asks for them in the Motif hints, which most window
    // managers heed.
    dialog->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    new TToolbarUnderOpenbox(dialog);
}

} // namespace kwo
