#pragma once
// The shell's state without any widget: the merchant data and login state, the menu file and its
// entries, the plug-in processes started from it, the action deferred to the next return home, and
// every decision the menus, the window messages and the automation object make on them. The main
// window owns one instance and supplies what must be drawn through IShellHost; the library work
// (the usage log, the password-cycle check, the direct-run cipher, the browser) comes in through
// TShellServices so tests can watch it; the login values live in gSession and the plug-in
// processes are the session's (LaunchModule and its kin).
#include "library/Lib.JSON.h"
#include "library/Session.Modules.h"
#include "platform/WindowMessages.h"
#include "shell/core/KWO_TLB.h"
#include "shell/core/ScreenRegistry.h"
#include "shell/web/BrowserWindows.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kwo {

// What the window does for the model: everything that shows something.
class IShellHost {
public:
    virtual ~IShellHost() = default;
    // The login page docked in place of the menus, as the login button shows it.
    virtual void ShowLoginPage() = 0;
    // Creates the screen with the factory and shows it modally over the backdrop, then frees both.
    virtual void OpenScreen(const std::string& className, const TScreenFactory& factory) = 0;
    // My info (modal over the backdrop), asked to open the password change when the flag is set.
    virtual void OpenMyInfo(bool askPasswordChange) = 0;
    virtual void OpenPaymentMenu() = 0;
    // The offer to join the affiliated service, for a merchant its password-cycle check finds outside it.
    virtual void OfferPartnerJoin() = 0;
    // The sub-menu chooser of a menu id; the SelectedTag of the choice, 0 when closed.
    virtual int ChooseSubMenu(const std::string& menuId) = 0;
    virtual void HideWeatherDetail() = 0;
    // Home view: undock every account page, refresh the login button, then RunPendingAction.
    virtual void ShowHome() = 0;
    virtual void ReloadWeather() = 0;
    // Logs in again with the stored id and password and refreshes the login button.
    virtual void Relogin() = 0;
    virtual void ShowNoticeList() = 0;
    virtual void RestoreApp() = 0;
    // The window of a running plug-in ("A%d"), restored and brought to the front when it can be.
    virtual void RaisePluginWindow(const std::string& title) = 0;
};

// The requests and the browser; the plug-in processes go straight to the session's units.
struct TShellServices {
    std::function<void(const std::string& trCode)> SendUsageLog;
    // 1 password change due, 2 affiliated sign-up needed, -1 failure, other: go on.
    std::function<int(const std::string& loginId, const std::string& password)> CheckPasswordCycle;
    // Mode-3 cipher text of `text` under the direct-run key; empty on failure.
    std::function<std::string(const std::string& text)> EncryptDirectRun;
    std::function<std::string(const std::string& text)> URLEncode;
    IBrowserWindows* Browser = nullptr;
};

// What runs after the next return to the home view.
enum TPendingAction : int { paNone = 0, paOpenMenu = 1, paMyInfo = 2, paPaymentMenu = 3 };

// Where a menu file holding "menulist" goes wrong, as "menulist[2].x is not an integer"; empty
// when every entry, sub-entries included, is an object with a `menuID` and each of its keys holds
// a value of its kind. The window and the automation object read entries without asking again.
std::string MenuFileFault(const TJSONObject& menuFile);

class TShellState {
public:
    TShellState(IShellHost& host, TShellServices services);

    // Published state of the main window.
    std::string PosData;
    bool IsLogin = false;
    std::uint32_t HostHandle = 0;
    std::uint32_t HostAppHandle = 0;
    std::uint32_t WindowHandle = 0; // the main window's own handle, passed again to plug-ins
    int PendingAction = paNone;
    std::optional<TJSONObject> PendingMenu;
    TProcessList ProcessList;

    // The menu file's object; the list is its "menulist" array, absent when the file has none.
    void SetMenuFile(const TJSONObject& menuFile);
    const TJSONObject& MenuFile() const { return MenuFileValue; }
    const std::optional<TJSONArray>& MenuList() const { return MenuListValue; }

    // 0 when the menu list holds an entry and PosData is not empty, else ERR_NOT_INIT.
    int CheckInit() const;
    int GetPosData(std::string& data) const;
    // 0 and nothing changes while the program's own login is active; 0 when `data` is a JSON
    // object (stored as given); ERR_JSON_FORMAT otherwise, keeping the old value.
    int SetPosData(const std::string& data);

    std::optional<TJSONObject> FindMenu(const std::string& menuId) const;
    // The "img" of each sub-entry of `menuId` from position `from` on ("" for an entry without one);
    // the choosers offer these beside their own choices.
    std::vector<std::string> SubMenuPictures(const std::string& menuId, std::size_t from) const;
    // 0, ERR_MENU_PARAM, ERR_MENU_NOT_EXISTS, ERR_MENU_ALEADY_RUNNING or ERR_MENU_CREATE_PROCESS.
    int RunMenu(const std::string& menuId);
    bool IsMenuRunning(int menuId);
    // Clears `menuList`; ERR_NOT_INIT without entries, else the menu file as one line of JSON and 0.
    int GetMenuList(std::string& menuList) const;
    // Ends the processes of every record, last first, and forgets the records.
    void KillPluginProcesses();

    // A click on the menu button of `entry` (a top-level entry).
    void MenuClick(const TJSONObject& entry);
    // Runs one entry by its kind. May raise EClassNotFound (and what the services raise).
    void OpenMenu(const TJSONObject& entry);
    void ShowMyInfo(bool askPasswordChange);
    void ShowPaymentMenu();
    // The action deferred to the next return home; runs once.
    void RunPendingAction();

    // The main window's private messages (posted by the shell's screens and by plug-ins).
    void HandleWindowMessage(const TWindowMessage& message);

    // The back-office address http://<ip>:<port>/<path>, or empty when the stored values are not a
    // plain host and port (they come from outside the program and end up on a command line).
    static std::string BackOfficeAddress(const std::string& ip, const std::string& port,
                                         const std::string& path);

private:
    void DeferToLogin(const TJSONObject& entry);
    void OpenDirectRun(const TJSONObject& entry);
    void OpenBackOffice();
    // The partner mall: its login data from TULK_POSMALL_001, posted to the mall's login page.
    void OpenPartnerMall();

    IShellHost& Host;
    TShellServices Services;
    TJSONObject MenuFileValue;
    std::optional<TJSONArray> MenuListValue;
};

} // namespace kwo
