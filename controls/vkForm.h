#pragma once
// The base of every screen and dialog: a top-level window that owns its controls (and so is what
// ApplySkin walks), builds them inside a loading phase, and runs modally with a modal result as
// the original's forms did. It is also where a failure raised inside an event handler stops: no
// exception crosses Qt's event dispatch; its text is shown in the message box and the program
// goes on, as the original's default exception handler did.
#include "controls/vkControls.h"

#include <QApplication>
#include <QPointer>
#include <exception>

class QEventLoop;

namespace kwo {

class TvkCustomButton;

// Moves `widget` to the middle of the window `owner` belongs to, kept inside `within` when `within`
// is given, across each of its sides that `widget` fits in.
void CenterOnWindowOf(QWidget* widget, const QWidget* owner, const QRect& within = {});
// The window at the bottom of the chain `widget`'s window stands on (each window opened over the one
// below it): the program's main window for a screen; `widget`'s own window when it stands on none.
QWidget* OutermostWindow(const QWidget* widget);

class TvkForm : public TvkControl {
public:
    explicit TvkForm(TComponent* AOwner = nullptr, QWidget* AParent = nullptr);
    ~TvkForm() override;

    int ModalResult() const { return FModalResult; }
    // While the form runs modally a result other than 0 ends ShowModal once the event that set
    // it has been handled, so a click handler may still set it back to 0.
    void SetModalResult(int Value);

    // Shows the form modal to its owner's window (application-modal without an owner), so windows
    // it opens of their own stay usable, and waits in a nested event loop (timers, window messages
    // and automation calls keep running) until a modal result is set or the form is closed
    // (result 2) or destroyed (result 2). Returns the result. While it waits, the windows under it
    // (its owner, the screens and backdrops under that, the main window) take no input, and it is not
    // left minimised apart from the window it stands on.
    int ShowModal();
    bool IsModal() const { return FModalLoop != nullptr; }
    // A modal form's Close answers 2 (cancel); a modeless one is hidden.
    void Close();

    // Centres the form on the screen's work area.
    void CenterOnScreen();
    // Centres the form on the window `owner` belongs to, kept inside the work area of the screen
    // that window stands on; on the screen without an owner.
    void CenterOn(const QWidget* owner);

    TNotifyEvent OnShow;
    TNotifyEvent OnClose;

protected:
    // Runs when the form is shown, before OnShow (the screens apply the skin here).
    virtual void DoShow();
    bool event(QEvent* Event) override;
    // Escape on a modal form does what its close button ("btnClose") would, when it has one shown,
    // and what its window's close button does (answer 2) when it has none; Enter (the keypad's too)
    // clicks DefaultButton when there is one.
    void keyPressEvent(QKeyEvent* Event) override;
    // The button Enter answers with; nullptr (the default) leaves Enter to the focused control.
    virtual TvkCustomButton* DefaultButton() { return nullptr; }
    void showEvent(QShowEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;

private:
    class TModalKeeper;
    void CheckModalEnd();
    int FModalResult = 0;
    QEventLoop* FModalLoop = nullptr;
    bool FClosing = false;
};

// The parent form of a control (the nearest TvkForm among its parents), or nullptr.
TvkForm* GetParentForm(QWidget* Control);

// The one catch point: shows the text of the exception being handled (inside a catch block) in
// the message box; one that is not a std::exception shows a general text.
void HandleCurrentException() noexcept;
// Runs `fn` and stops any exception it raises at the catch point.
template <class Fn> void CatchToMessageBox(Fn&& fn) noexcept {
    try {
        fn();
    } catch (...) {
        HandleCurrentException();
    }
}

// An application object that stops every exception raised while dispatching an event, and keeps
// what an input method composes in the field it is composed in (controls/vkInputMethod.h).
//
// It also ends the program as the original's application did, when its main form closes. Qt's own
// end comes only when the last window has closed, so a window the program opened beside the main
// one (a partner's page, the back office) would keep the program running without its main window,
// holding everything a run holds (the automation name, the one-instance lock).
class TvkApplication : public QApplication {
public:
    TvkApplication(int& argc, char** argv);
    bool notify(QObject* Receiver, QEvent* Event) override;

    // The running kit application; nullptr when the application is not one.
    static TvkApplication* Instance();

    // The form whose accepted close ends the program (nullptr: none).
    void SetMainForm(TvkForm* Form);
    TvkForm* MainForm() const;

    // Ends the program's event loop, every nested one with it, whatever is open: every other window
    // is hidden at once, and those that go when closed are freed as the loop ends (with them the
    // pages they show), before the application. No window's close handlers run, so nothing is asked.
    // The main form is left as it is for its owner to free.
    void Terminate();

private:
    QPointer<TvkForm> FMainForm;
};

} // namespace kwo
