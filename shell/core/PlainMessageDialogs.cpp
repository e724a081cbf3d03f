/*
 * Implements the message dialogs with Qt's standard boxes, each parented to the active window. The
 * question maps the caller's button flags to Qt buttons and the button that was clicked back to a
 * result code. The certification dialog is reduced to a plain notice of its text.
 */
#include "shell/core/PlainMessageDialogs.h"

#include <QApplication>
#include <QMessageBox>

namespace kwo {

void TPlainMessageDialogs::ShowMessageBox(const std::string& text) {
    QMessageBox::information(QApplication::activeWindow(), QStringLiteral("TULK"),
                             QString::fromStdString(text));
}

int TPlainMessageDialogs::AskMessageBox(const std::string& caption, const std::string& text, int buttons) {
    QMessageBox::StandardButtons qtButtons;
    if (buttons & mbYes)
        qtButtons |= QMessageBox::Yes;
    if (buttons & mbNo)
        qtButtons |= QMessageBox::No;
    if (buttons & mbOk)
        qtButtons |= QMessageBox::Ok;
    if (buttons & mbCancel)
        qtButtons |= QMessageBox::Cancel;
    // Any button Qt reports other than the four mapped ones gives mrNone.
    switch (QMessageBox::question(QApplication::activeWindow(), QString::fromStdString(caption),
                                  QString::fromStdString(text), qtButtons)) {
    case QMessageBox::Yes:
        return mrYes;
    case QMessageBox::No:
        return mrNo;
    case QMessageBox::Ok:
        return mrOk;
    case QMessageBox::Cancel:
        return mrCancel;
    default:
        return mrNone;
    }
}

// Only the text is used. It is shown as a plain notice and 0 is returned.
int TPlainMessageDialogs::ShowCertificationDialog(const std::string&, const std::string& text,
                                                  const std::string&, const std::string&, const std::string&,
                                                  int) {
    ShowMessageBox(text);
    return 0;
}

} // namespace kwo
