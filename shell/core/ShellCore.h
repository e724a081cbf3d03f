#pragma once
// What the main window owns besides its widgets: the shell state, the two window handles plug-ins
// post to, the automation object on the session bus, and the two ways the program closes. The
// window supplies the drawing through IShellHost and calls in here from its handlers.
#include "shell/core/KWOintf.h"
#include "shell/core/ShellState.h"
#include "shell/core/WindowChannel.h"

#include <QObject>
#include <QThread>
#include <memory>
#include <string>

namespace kwo {

// Registry key and value of the POS program's code.
inline constexpr char kPosKey[] = "\\SOFTWARE\\VORNA\\KWO";
inline constexpr char kPosValue[] = "PRO_CODE";

class TShellCore : public QObject {
    Q_OBJECT
public:
    TShellCore(IShellHost& host, TShellServices services, QObject* parent = nullptr);
    ~TShellCore() override;

    TShellState& State() { return StateValue; }

    // The main window's creation: DATA/menuList.cfg (plain or packed) into the state. A missing or
    // unreadable file, or one without "menulist", leaves no menu: every menu call then answers
    // ERR_NOT_INIT.
    void LoadMenuFile();

    // The main window's first showing: opens the window handle and the application handle and
    // stores them where plug-ins get them.
    bool OpenWindowHandles(std::string* error = nullptr);
    TWindowChannel& WindowHandleChannel() { return MainChannel; }
    TWindowChannel& AppHandleChannel() { return AppChannel; }

    // Makes coKWO reachable: object /KWO and the name com.vorna.KWO on the session bus, its calls
    // received on a thread of their own. False (logged) when there is no bus or the name is taken;
    // the program runs on without it.
    bool PublishAutomation(bool automationStarted);
    TcoKWO* Automation() { return AutomationObject.get(); }

    // The close button: asks, and on yes removes PRO_CODE. True when the window is to close.
    bool ConfirmClose();
    // SetForceClose's end: every recorded plug-in is ended, and the program ends at once without
    // a question or the window's close handlers.
    void ForceClose();
    // The test seam of ForceClose's last step; unset, the process ends (exit code 0).
    std::function<void()> EndProcess;

    // One line of the program's log (callers of the automation object, refused posters).
    static void Log(const std::string& line);

Q_SIGNALS:
    // An automation-started run has lost its last caller.
    void QuitRequested();

private:
    void OnWindowMessage(quint32 msg, qint64 wParam, qint64 lParam);
    void EndAutomation();

    TShellState StateValue;
    TWindowChannel MainChannel;
    TWindowChannel AppChannel;
    QThread AutomationThread;
    std::unique_ptr<TcoKWO> AutomationObject;
};

} // namespace kwo
