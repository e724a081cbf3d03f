/*
 * Runs the plain main window that hosts the shell core: it builds the title, a status label and a
 * close button, loads the menu file, and on the first showing fixes the log file, opens the window
 * handles and starts the automatic login. Host calls mostly just log their name through Note and
 * show it in the status label, while screens from the registry are made and, when they are
 * dialogs, run modally. Closing is left to the core's confirmation.
 */
#include "PlaceholderMain.h"

#include "uLoginModel.h"

#include "library/Lib.Debug.h"
#include "library/Session.h"

#include <QCloseEvent>
#include <QDialog>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

namespace kwo {

TPlaceholderMain::TPlaceholderMain(TShellServices services, QWidget* parent)
    : QWidget(parent), CoreValue(*this, std::move(services)) {
    setObjectName(QStringLiteral("fMain"));
    setWindowTitle(QStringLiteral("TULK"));
    setFixedSize(1024, 768);
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("TULK"), this);
    title->setAlignment(Qt::AlignCenter);
    Status = new QLabel(this);
    Status->setObjectName(QStringLiteral("lblStatus"));
    Status->setAlignment(Qt::AlignCenter);
    auto* close = new QPushButton(QStringLiteral("닫기"), this);
    close->setObjectName(QStringLiteral("btnClose"));
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    layout->addWidget(title, 1);
    layout->addWidget(Status);
    layout->addWidget(close, 0, Qt::AlignRight);
    // The menu file is loaded after the widgets exist, so the core can reach a complete window.
    CoreValue.LoadMenuFile();
}

void TPlaceholderMain::Note(const std::string& text) {
    TShellCore::Log("window: " + text);
    Status->setText(QString::fromStdString(text));
}

void TPlaceholderMain::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Later showings, such as after a restore from minimised, must not repeat the start-up steps.
    if (Shown)
        return;
    Shown = true;
    // The day's log file is fixed at the first showing, as the main window does it.
    gSession.LogFolder = ResolveInFolder(gSession.AppDir, "Logs") + "/";
    gSession.LogFile = LogFileName(ResolveInFolder(gSession.AppDir, "Logs"), "KWO_Client");
    std::string error;
    // The window still starts without handles; the failure is only logged.
    if (!CoreValue.OpenWindowHandles(&error))
        TShellCore::Log("window handles unavailable: " + error);
    AutoLoginAtStart(CoreValue.State());
}

void TPlaceholderMain::closeEvent(QCloseEvent* event) {
    if (CoreValue.ConfirmClose())
        event->accept();
    else
        event->ignore();
}

void TPlaceholderMain::ShowLoginPage() {
    Note("login page");
}

void TPlaceholderMain::OpenScreen(const std::string& className, const TScreenFactory& factory) {
    Note("screen " + className);
    // The screen is freed when this method returns; a factory product that is not a dialog is made
    // and destroyed without being shown.
    std::unique_ptr<QWidget> screen(factory(this));
    if (auto* dialog = qobject_cast<QDialog*>(screen.get()))
        dialog->exec();
}

void TPlaceholderMain::OpenMyInfo(bool askPasswordChange) {
    Note(askPasswordChange ? "my info (password change)" : "my info");
}
void TPlaceholderMain::OpenPaymentMenu() {
    Note("payment menu");
}
void TPlaceholderMain::OfferPartnerJoin() {
    Note("affiliated service sign-up");
}
int TPlaceholderMain::ChooseSubMenu(const std::string& menuId) {
    Note("sub-menu " + menuId);
    // Reports tag 0, as if no entry were chosen.
    return 0;
}
void TPlaceholderMain::ShowHome() {
    Note("home");
    // Reaching home runs whatever action the state has queued for that moment.
    CoreValue.State().RunPendingAction();
}
void TPlaceholderMain::ReloadWeather() {
    Note("weather reload");
}
void TPlaceholderMain::Relogin() {
    Note("relogin");
}
void TPlaceholderMain::ShowNoticeList() {
    Note("notice list");
}
void TPlaceholderMain::RestoreApp() {
    // showNormal undoes a minimised or maximised state before the window is raised and focused.
    showNormal();
    raise();
    activateWindow();
}
void TPlaceholderMain::RaisePluginWindow(const std::string& title) {
    Note("plug-in " + title + " runs already");
}

} // namespace kwo
