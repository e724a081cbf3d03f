#include "controls/vkForm.h"

#include "controls/vkImgButton.h"
#include "controls/vkInputMethod.h"
#include "library/IMessageDialogs.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QScreen>
#include <QWindow>
#include <algorithm>
#include <memory>

namespace kwo {

namespace {

// The window at the top of `window`'s family: its parents and the windows it stands over.
QWindow* FamilyTop(QWindow* window) {
    while (QWindow* above = window->parent() ? window->parent() : window->transientParent())
        window = above;
    return window;
}

// Whether the running modal `form` keeps `window` from input, as Qt decides it: any window but the
// form's own, or (a form over its owner) any of the owner's family.
bool BlockedBy(QWindow* window, const QWidget& form) {
    QWindow* modal = form.windowHandle();
    if (window == nullptr || modal == nullptr || window == modal ||
        modal->isAncestorOf(window, QWindow::IncludeTransients))
        return false;
    return form.windowModality() == Qt::ApplicationModal || FamilyTop(window) == FamilyTop(modal);
}

} // namespace

// Keeps a running modal form with the window it stands on: a window manager that minimises the form
// alone, or brings back only the window under it, would leave windows that take no input and nothing
// to answer. A window manager that gives the keyboard to a window clicked behind the form leaves it
// where keys go nowhere (Escape no longer closes the form): the form takes it back.
class TvkForm::TModalKeeper : public QObject {
public:
    explicit TModalKeeper(TvkForm& form) : Form(&form), Base(OutermostWindow(&form)) {
        form.installEventFilter(this);
        if (Base != Form)
            Base->installEventFilter(this);
        // Looked at once the change is complete, as below.
        QObject::connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this] {
            QMetaObject::invokeMethod(this, &TModalKeeper::TakeKeyboardBack, Qt::QueuedConnection);
        });
    }
    ~TModalKeeper() override {
        if (Form)
            Form->removeEventFilter(this);
        if (Base && Base != Form)
            Base->removeEventFilter(this);
    }
    TModalKeeper(const TModalKeeper&) = delete;
    TModalKeeper& operator=(const TModalKeeper&) = delete;

    // Brings the form back when it is minimised while the window it stands on is not.
    void KeepWithOwner() {
        if (!Form || !Form->isVisible() || !Form->isMinimized())
            return;
        if (Base && Base != Form && (!Base->isVisible() || Base->isMinimized()))
            return;
        Form->setWindowState(Form->windowState() & ~Qt::WindowMinimized);
        Form->raise();
        Form->activateWindow();
    }

    void TakeKeyboardBack() {
        if (!Form || !Form->isVisible() || QGuiApplication::modalWindow() != Form->windowHandle() ||
            !BlockedBy(QGuiApplication::focusWindow(), *Form))
            return;
        Form->raise();
        Form->activateWindow();
    }

    bool eventFilter(QObject*, QEvent* event) override {
        // Looked at once the change is complete: a window manager minimises or restores a chain of
        // windows one by one.
        if (event->type() == QEvent::WindowStateChange)
            QMetaObject::invokeMethod(
                this, [this] { KeepWithOwner(); }, Qt::QueuedConnection);
        return false;
    }

private:
    QPointer<TvkForm> Form;
    QPointer<QWidget> Base;
};

TvkForm::TvkForm(TComponent* AOwner, QWidget* AParent) : TvkControl(AOwner, AParent) {
    // A form is a window of its own even when another form owns it.
    if (AParent == nullptr && parentWidget() != nullptr)
        setParent(parentWidget(), Qt::Window);
    setAttribute(Qt::WA_DeleteOnClose, false);
}

TvkForm::~TvkForm() {
    if (FModalLoop != nullptr)
        FModalLoop->quit();
}

void TvkForm::SetModalResult(int Value) {
    FModalResult = Value;
    if (FModalLoop != nullptr && Value != 0)
        QMetaObject::invokeMethod(
            this, [this] { CheckModalEnd(); }, Qt::QueuedConnection);
}

void TvkForm::CheckModalEnd() {
    if (FModalLoop != nullptr && FModalResult != 0)
        FModalLoop->quit();
}

int TvkForm::ShowModal() {
    if (FModalLoop != nullptr)
        return mrNone;
    QEventLoop loop;
    // The result outlives the form: a handler inside the loop may free it.
    auto result = std::make_shared<int>(mrCancel);
    QPointer<TvkForm> self(this);
    QObject::connect(this, &QObject::destroyed, &loop, &QEventLoop::quit);
    FModalResult = 0;
    FModalLoop = &loop;
    // A form over its owner's window waits for the merchant there only: the windows it opens for the
    // merchant to use (a partner's pages, a web application) take input while it runs. A form without
    // an owner blocks every window.
    setWindowModality(parentWidget() ? Qt::WindowModal : Qt::ApplicationModal);
    // The window that has the keyboard until the form takes it, to have it back after.
    const QPointer<QWidget> before = QApplication::activeWindow();
    auto keeper = std::make_unique<TModalKeeper>(*this);
    show();
    raise();
    activateWindow();
    // exec answers -1 once the application is quitting: the dialog then gives up its wait.
    while (self && self->FModalResult == 0 && self->isVisible())
        if (loop.exec() == -1)
            break;
    keeper.reset();
    if (!self)
        return *result;
    FModalLoop = nullptr;
    hide();
    setWindowModality(Qt::NonModal);
    // A window manager gives the keyboard back to the window the form stood over; without one the
    // server gives it to nobody, and the box that had it takes keys (sent to the window under the
    // pointer) without showing the focus frame of a box that has the keyboard.
    if (before && before != this && before->isVisible() && !before->isMinimized() &&
        (QApplication::activeWindow() == nullptr || QApplication::activeWindow() == this))
        before->activateWindow();
    *result = FModalResult == 0 ? int(mrCancel) : FModalResult;
    FModalResult = *result;
    return *result;
}

void TvkForm::Close() {
    if (FModalLoop != nullptr) {
        SetModalResult(mrCancel);
        return;
    }
    close();
}

void TvkForm::CenterOnScreen() {
    QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return;
    const QRect area = screen->availableGeometry();
    move(area.left() + (area.width() - width()) / 2, area.top() + (area.height() - height()) / 2);
}

void TvkForm::CenterOn(const QWidget* owner) {
    if (!owner) {
        CenterOnScreen();
        return;
    }
    // An owner moved partly off the screen would take the form's title row and close button with
    // it: the form stays inside the work area of the screen its owner stands on.
    const QWidget* window = owner->window();
    QScreen* screen = QGuiApplication::screenAt(window->frameGeometry().center());
    if (screen == nullptr)
        screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    CenterOnWindowOf(this, owner, screen ? screen->availableGeometry() : QRect());
}

void CenterOnWindowOf(QWidget* widget, const QWidget* owner, const QRect& within) {
    // A window as large as the owner's lies exactly over it; a window with a frame of its own
    // (a standard dialog under a window manager) is centred with its frame.
    QRect box(QPoint(), widget->frameGeometry().size());
    box.moveCenter(owner->window()->frameGeometry().center());
    // Across a side of `within` that it does not fit, it stays centred: it shows as much of itself
    // at either end.
    if (within.isValid() && box.width() <= within.width())
        box.moveLeft(std::clamp(box.left(), within.left(), within.right() - box.width() + 1));
    if (within.isValid() && box.height() <= within.height())
        box.moveTop(std::clamp(box.top(), within.top(), within.bottom() - box.height() + 1));
    widget->move(box.topLeft());
}

QWidget* OutermostWindow(const QWidget* widget) {
    QWidget* window = widget->window();
    while (window->parentWidget() != nullptr)
        window = window->parentWidget()->window();
    return window;
}

void TvkForm::DoShow() {
    if (OnShow)
        OnShow(this);
}

bool TvkForm::event(QEvent* Event) {
    if (Event->type() == QEvent::Hide && FModalLoop != nullptr)
        FModalLoop->quit();
    try {
        return TvkControl::event(Event);
    } catch (...) {
        HandleCurrentException();
    }
    return true;
}

void TvkForm::keyPressEvent(QKeyEvent* Event) {
    if ((Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter) &&
        (Event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        if (TvkCustomButton* button = DefaultButton()) {
            Event->accept();
            button->Click();
            return;
        }
    }
    if (Event->key() == Qt::Key_Escape && Event->modifiers() == Qt::NoModifier && IsModal()) {
        // The form's own close button, not one of a form it holds or opened; one hidden or disabled
        // for now leaves the form open.
        bool hasClose = false;
        for (auto* button : findChildren<TvkCustomButton*>(QStringLiteral("btnClose")))
            if (GetParentForm(button) == this) {
                hasClose = true;
                if (button->isVisibleTo(this) && button->isEnabled()) {
                    Event->accept();
                    button->Click();
                    return;
                }
            }
        // Without one, as the window's own close button.
        if (!hasClose) {
            Event->accept();
            close();
            return;
        }
    }
    TvkControl::keyPressEvent(Event);
}

void TvkForm::showEvent(QShowEvent* Event) {
    TvkControl::showEvent(Event);
    if (!Event->spontaneous())
        DoShow();
}

void TvkForm::closeEvent(QCloseEvent* Event) {
    if (OnClose)
        OnClose(this);
    if (FModalLoop != nullptr) {
        // The window's own close button answers cancel; the loop ends on its result.
        Event->ignore();
        SetModalResult(mrCancel);
        return;
    }
    TvkControl::closeEvent(Event);
    if (Event->isAccepted())
        if (TvkApplication* app = TvkApplication::Instance(); app && app->MainForm() == this)
            app->Terminate();
}

TvkForm* GetParentForm(QWidget* Control) {
    for (QWidget* w = Control; w != nullptr; w = w->parentWidget())
        if (auto* form = dynamic_cast<TvkForm*>(w))
            return form;
    return nullptr;
}

void HandleCurrentException() noexcept {
    try {
        try {
            throw;
        } catch (const std::exception& e) {
            ShowMessageBox(e.what());
        } catch (...) {
            ShowMessageBox("알 수 없는 오류가 발생하였습니다.");
        }
    } catch (...) {
        // Showing the message failed too; there is nothing left to tell the user with.
    }
}

TvkApplication* TvkApplication::Instance() {
    return dynamic_cast<TvkApplication*>(QCoreApplication::instance());
}

void TvkApplication::SetMainForm(TvkForm* Form) {
    FMainForm = Form;
}

TvkForm* TvkApplication::MainForm() const {
    return FMainForm;
}

void TvkApplication::Terminate() {
    // exit(), not quit(): Qt's quit asks every window to close first, and a window may refuse.
    QCoreApplication::exit(0);
    // Windows a hide frees (a page in a window of its own) would be freed only after the
    // application, whose end tears down what their pages stand on.
    QList<QPointer<QWidget>> windows;
    for (QWidget* w : topLevelWidgets())
        windows.append(w);
    for (const QPointer<QWidget>& w : windows) {
        if (!w || w == FMainForm)
            continue;
        w->hide();
        if (w && w->testAttribute(Qt::WA_DeleteOnClose))
            w->deleteLater();
    }
}

TvkApplication::TvkApplication(int& argc, char** argv) : QApplication(argc, argv) {
    // A syllable being composed goes into its own field, once, whatever takes the focus from it.
    installEventFilter(new TInputMethodGuard(this));
}

bool TvkApplication::notify(QObject* Receiver, QEvent* Event) {
    try {
        return QApplication::notify(Receiver, Event);
    } catch (...) {
        HandleCurrentException();
    }
    return false;
}

} // namespace kwo
