#pragma once
// The frame the window manager draws round the program's framed dialogs (the payment window, the
// file choosers): a title row with the system menu and the close button only. A minimise button
// would take the whole program down with the dialog (a window manager minimises a dialog together
// with the windows it belongs to), and on a desktop without a task bar nothing would bring it back;
// the dialogs are not made to be maximised either.
class QWidget;

namespace kwo {

// Gives `dialog` the flags of such a frame and asks the window manager for it the way the manager
// heeds. Called before the dialog is first shown. A dialog left without a title shows none (Qt would
// give it the program's name).
void AskForCloseButtonOnly(QWidget* dialog);

} // namespace kwo
