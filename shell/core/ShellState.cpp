/*
 * Holds the menu file, the POS data and the plug-in process records, and routes menu clicks by
 * each entry's isplug kind to a registered screen, a plug-in process, the direct-run web page or
 * the partner mall. The state counts as initialised only with a non-empty menu list and non-empty
 * POS data. Without that, a click is parked by DeferToLogin and the login page is shown;
 * RunPendingAction then replays it once. MenuFileFault checks the file's shape before SetMenuFile
 * takes it. HandleWindowMessage maps the plug-ins' posted messages onto the host and these same
 * routes.
 */
#include "shell/core/ShellState.h"

#include "library/Session.Service.h"

#include "library/IMessageDialogs.h"
#include "library/Lib.Service.h"
#include "library/Session.h"
#include "shell/core/ShellMessages.h"
#include "shell/web/PartnerMall.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace kwo {

namespace {

// The two entries the plug-in messages run, written as the program has always written them.
constexpr char kMenu1014[] = "{menuID:1014, plugin:'1014', isplug:1}";
// Both entries have isplug 1, so OpenMenu hands them to RunMenu, which looks their menuID up in
// the loaded list; they run only if that list holds the id.
constexpr char kMenu1013[] = "{menuID:1013, plugin:'A1005', isplug:1}";

std::string Upper(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::toupper(c); });
    return s;
}

// Fills the "A%d" patterns of the settings table with a menu id.
std::string FillMenuId(int resourceId, int menuId) {
    std::string pattern = ResourceString(resourceId);
    // Only the first "%d" is filled, so a pattern "A%d" with menu id 1014 gives "A1014". A pattern
    // without "%d" comes back unchanged.
    std::size_t at = pattern.find("%d");
    if (at == std::string::npos)
        return pattern;
    return pattern.replace(at, 2, std::to_string(menuId));
}

std::string PluginWindowTitle(int menuId) {
    return FillMenuId(IDS_PLUGIN_TITLE, menuId);
}

bool IsHostName(const std::string& host) {
    if (host.empty() || host.size() > 253 || host.front() == '-' || host.front() == '.')
        return false;
    return std::all_of(host.begin(), host.end(),
                       [](unsigned char c) { return std::isalnum(c) || c == '.' || c == '-'; });
}

std::string EntryFault(const JsonValue& item, const std::string& where, int depth);

// Answers the first fault found, with its path such as "menulist[2].submenu[0].x is not an
// integer". An empty string means no fault, and an empty list has none.
std::string ListFault(const JsonValue& list, const std::string& where, int depth) {
    if (!list.is_array())
        return where + " is not a list";
    for (std::size_t i = 0; i < list.size(); ++i)
        if (std::string fault = EntryFault(list[i], where + "[" + std::to_string(i) + "]", depth);
            !fault.empty())
            return fault;
    return {};
}

std::string EntryFault(const JsonValue& item, const std::string& where, int depth) {
    if (!item.is_object())
        return where + " is not an entry";
    const TJSONObject entry = TJSONObject::FromJson(item);
    const JsonValue* id = entry.Opt("menuID");
    if (!id)
        return where + " has no menuID";
    if (!id->is_string() && !id->is_number_integer())
        return where + ".menuID is neither text nor an integer";
    // Read as the entries' readers read them: a number, or a text that reads wholly as one.
    for (const char* key : {"x", "y", "issub", "isplug"}) {
        if (!entry.Has(key))
            continue;
        // GetInt raises JSONException for a value it cannot read, such as the text "12a".
        try {
            (void)entry.GetInt(key);
        } catch (const JSONException&) {
            return where + "." + key + " is not an integer";
        }
    }
    for (const char* key : {"img", "plugin", "isLgin", "log_code"}) {
        const JsonValue* v = entry.Opt(key);
        if (v && !v->is_string())
            return where + "." + key + " is not text";
    }
    if (const JsonValue* sub = entry.Opt("submenu")) {
        // Sub-entries have sub-entries of their own in no file the program has shipped.
        if (depth > 0 && !sub->empty())
            return where + ".submenu is nested too deep";
        return ListFault(*sub, where + ".submenu", depth + 1);
    }
    return {};
}

} // namespace

std::string MenuFileFault(const TJSONObject& menuFile) {
    const JsonValue* list = menuFile.Opt("menulist");
    if (!list)
        return "there is no menulist";
    return ListFault(*list, "menulist", 0);
}

TShellState::TShellState(IShellHost& host, TShellServices services)
    : Host(host), Services(std::move(services)) {}

void TShellState::SetMenuFile(const TJSONObject& menuFile) {
    // The old list is cleared first, so a new file without a usable list leaves no menu behind.
    MenuFileValue = menuFile;
    MenuListValue.reset();
    // A file without the list is no menu at all; it is not an error.
    if (const JsonValue* list = MenuFileValue.Opt("menulist"); list && list->is_array())
        MenuListValue = TJSONArray::FromJson(*list);
}

int TShellState::CheckInit() const {
    // ERR_NOT_INIT answers both the menu-less program and the one whose POS data has not been set
    // yet.
    if (!MenuListValue || MenuListValue->Length() == 0 || PosData.empty())
        return ERR_NOT_INIT;
    return 0;
}

int TShellState::GetPosData(std::string& data) const {
    data = PosData;
    return 0;
}

int TShellState::SetPosData(const std::string& data) {
    // While IsLogin is set, the call answers 0 without storing anything.
    if (IsLogin)
        return 0;
    try {
        // Parsed only to validate it; the stored value is the text exactly as passed.
        TJSONObject parsed(data);
    } catch (const JSONException&) {
        return ERR_JSON_FORMAT;
    }
    PosData = data;
    return 0;
}

std::vector<std::string> TShellState::SubMenuPictures(const std::string& menuId, std::size_t from) const {
    std::vector<std::string> pictures;
    const std::optional<TJSONObject> entry = FindMenu(menuId);
    const JsonValue* sub = entry ? entry->Opt("submenu") : nullptr;
    if (!sub || !sub->is_array())
        return pictures;
    // One string per sub-item from `from` on, empty for a non-object or a missing or non-text img,
    // so indexes stay aligned with the items. A `from` past the end gives an empty list.
    for (std::size_t i = from; i < sub->size(); ++i) {
        const JsonValue& item = (*sub)[i];
        const auto img = item.is_object() ? item.find("img") : item.end();
        pictures.push_back(item.is_object() && img != item.end() && img->is_string() ? img->get<std::string>()
                                                                                     : std::string());
    }
    return pictures;
}

std::optional<TJSONObject> TShellState::FindMenu(const std::string& menuId) const {
    if (!MenuListValue)
        return std::nullopt;
    std::optional<TJSONObject> fromSubMenu;
    for (int i = 0; i < MenuListValue->Length(); ++i) {
        const JsonValue& item = MenuListValue->Get(i);
        if (!item.is_object())
            continue;
        TJSONObject entry = TJSONObject::FromJson(item);
        // A top-level match returns at once, even after an earlier sub-menu match. With id "5" in
        // entry 0's sub-menu and at top-level entry 3, entry 3 is returned.
        if (entry.Has("menuID") && entry.GetString("menuID") == menuId)
            return entry;
        // Only entries with issub "1" have their sub-menus searched.
        if (!entry.Has("issub") || entry.GetString("issub") != "1")
            continue;
        const JsonValue* sub = entry.Opt("submenu");
        if (!sub || !sub->is_array())
            continue;
        // Among sub-menus the last one holding the id wins, and within it the first match.
        for (const JsonValue& s : *sub) {
            if (!s.is_object())
                continue;
            TJSONObject subEntry = TJSONObject::FromJson(s);
            if (subEntry.Has("menuID") && subEntry.GetString("menuID") == menuId) {
                fromSubMenu = subEntry;
                break;
            }
        }
    }
    return fromSubMenu;
}

int TShellState::RunMenu(const std::string& menuId) {
    if (menuId.empty())
        return ERR_MENU_PARAM;
    std::optional<TJSONObject> entry = FindMenu(menuId);
    if (!entry)
        return ERR_MENU_NOT_EXISTS;
    int id = entry->GetInt("menuID");
    // A running plug-in is raised rather than started twice.
    if (IsMenuRunning(id))
        return ERR_MENU_ALEADY_RUNNING;
    int pid = LaunchModule(id, HostHandle, HostAppHandle, WindowHandle);
    // A pid of zero or less from LaunchModule is a failed start, and nothing is recorded.
    if (pid <= 0)
        return ERR_MENU_CREATE_PROCESS;
    ProcessList.AddProcess(pid, id);
    return 0;
}

bool TShellState::IsMenuRunning(int menuId) {
    // Records whose process has ended, or whose id now belongs to another program, are dropped.
    if (FindRunningModule(ProcessList, menuId) <= 0)
        return false;
    // The window is found by the IDS_PLUGIN_TITLE title filled with this id.
    Host.RaisePluginWindow(PluginWindowTitle(menuId));
    return true;
}

int TShellState::GetMenuList(std::string& menuList) const {
    menuList.clear();
    if (!MenuListValue || MenuListValue->Length() == 0)
        return ERR_NOT_INIT;
    menuList = MenuFileValue.ToString();
    return 0;
}

void TShellState::KillPluginProcesses() {
    // The loop walks backwards, so Delete(i) does not shift the records that are still to be
    // visited.
    for (int i = ProcessList.Count() - 1; i >= 0; --i) {
        KillModuleProcesses(ProcessList.Items(i).MenuId);
        ProcessList.Delete(i);
    }
}

void TShellState::DeferToLogin(const TJSONObject& entry) {
    // The entry is kept with the action itself: a deferred plug-in message has no menu button that
    // would have remembered it.
    PendingMenu = entry;
    PendingAction = paOpenMenu;
    Host.ShowLoginPage();
}

void TShellState::MenuClick(const TJSONObject& entry) {
    Host.HideWeatherDetail();
    // This sets PendingMenu only. Only DeferToLogin sets the PendingAction that RunPendingAction
    // acts on.
    if (CheckInit() != 0)
        PendingMenu = entry;
    std::string id = entry.OptString("menuID");
    // Menu 1022 goes to the back office, before any sub-menu or isplug handling, when either HxpYN
    // flag is set.
    if (id == "1022" && (gSession.HxpYN || gSession.HxpYNStored)) {
        OpenBackOffice();
        return;
    }
    if (!entry.Has("issub") || entry.GetString("issub") != "1") {
        OpenMenu(entry);
        return;
    }
    const JsonValue* sub = entry.Opt("submenu");
    if (!sub || !sub->is_array())
        return;
    int tag = Host.ChooseSubMenu(id);
    // Tags are 1-based: with three sub-items, tag 3 opens index 2. Tag 0, an out-of-range tag or a
    // non-object item does nothing.
    if (tag < 1 || tag > static_cast<int>(sub->size()) || !(*sub)[tag - 1].is_object())
        return;
    TJSONObject chosen = TJSONObject::FromJson((*sub)[tag - 1]);
    if (CheckInit() != 0)
        PendingMenu = chosen;
    OpenMenu(chosen);
}

void TShellState::OpenMenu(const TJSONObject& entry) {
    // TrCode is overwritten even with an empty log code; WM_POST_USAGE later sends whatever is
    // stored.
    gSession.TrCode = entry.OptString("log_code");
    if (!gSession.TrCode.empty() && Services.SendUsageLog)
        Services.SendUsageLog(gSession.TrCode);

    // A missing or unreadable isplug gives -1, which falls to the default case and does nothing.
    int kind = entry.OptInt("isplug", -1);
    bool needsLogin = entry.OptString("isLgin") == "1";
    switch (kind) {
    case 0:
        // Kinds 0 and 3 wait for login only when isLgin is "1"; kinds 1 and 2 always need the
        // initialised state.
        if (needsLogin && CheckInit() != 0) {
            DeferToLogin(entry);
            return;
        }
        // FindScreenClass raises EClassNotFound for an unregistered name before the host is asked
        // to open anything.
        Host.OpenScreen(entry.OptString("plugin"), FindScreenClass(entry.OptString("plugin")));
        return;
    case 1:
        if (CheckInit() != 0) {
            DeferToLogin(entry);
            return;
        }
        // The result is not shown: a running plug-in has just been brought forward instead.
        RunMenu(entry.GetString("menuID"));
        return;
    case 2:
        if (CheckInit() != 0) {
            DeferToLogin(entry);
            return;
        }
        OpenDirectRun(entry);
        return;
    case 3: {
        if (needsLogin && CheckInit() != 0) {
            DeferToLogin(entry);
            return;
        }
        std::string className = entry.OptString("plugin");
        FindScreenClass(className); // an unregistered name fails as for a screen
        // Upper makes the name match regardless of case. Any other registered kind-3 name passes
        // the check and then does nothing.
        if (Upper(className) == "TFTASKSV4_PM")
            OpenPartnerMall();
        return;
    }
    default:
        return;
    }
}

void TShellState::OpenDirectRun(const TJSONObject&) {
    if (gSession.KlvYN != "Y") {
        ShowMessageBox("매출관리 서비스에 가입된 회원만 이용이 가능 합니다.");
        return;
    }
    // Without the service the cycle reads as 0 and the page opens. A cycle of 1 asks for a
    // password change, 2 offers the partner sign-up and -1 is a failure.
    int cycle = Services.CheckPasswordCycle
                    ? Services.CheckPasswordCycle(gSession.LoginId, gSession.LoginPassword)
                    : 0;
    if (cycle == 1) {
        ShowMyInfo(true);
        return;
    }
    if (cycle == 2) {
        Host.OfferPartnerJoin();
        return;
    }
    if (cycle == -1) {
        ShowMessageBox("매출관리 연동이 실패하였습니다. [-1]");
        return;
    }
    // If any needed service is missing, nothing is shown.
    if (!Services.EncryptDirectRun || !Services.URLEncode || !Services.Browser)
        return;
    std::string base = ResourceString(IDS_URL_DIRECT_RUN);
    // Each value is encrypted and then URL-encoded. A failed encryption gives an empty string, and
    // so an empty parameter.
    std::string id = Services.URLEncode(Services.EncryptDirectRun(gSession.LoginId));
    std::string password = Services.URLEncode(Services.EncryptDirectRun(gSession.LoginPassword));
    std::string url = base + "?ID=" + id + "&EPD=" + password;
    // A browser that cannot be started shows nothing, as the shell start never did.
    if (IsOpenableWebAddress(url))
        Services.Browser->OpenPage(url);
}

void TShellState::OpenBackOffice() {
    // Empty registry defaults make BackOfficeAddress answer empty, which leads to the message
    // below.
    std::string ip = RegReadString("SOFTWARE", "KWO", "BOS_IP", "");
    std::string port = RegReadString("SOFTWARE", "KWO", "BOS_PORT", "");
    std::string path = ResourceString(IDS_BOS_PATH);
    std::string url = BackOfficeAddress(ip, port, path);
    bool shown = !url.empty() && Services.Browser && Services.Browser->OpenAppWindow(url, 0, 0, 1024, 768);
    if (!shown)
        ShowMessageBox("Chrome 설치여부를 확인하십시오.!");
}

void TShellState::OpenPartnerMall() {
    ServiceOptions options;
    options.failureText = "POSMALL 고객정보 조회 통신에 실패하였습니다.";
    const std::optional<std::string> mallData = FetchMallData(gSession.LoginId, options);
    if (!mallData)
        return;
    // The same post the mall screen sends: the sealed text as it came, percent-encoded for the form.
    std::string url = ResourceString(IDS_URL_MALL_LOGIN);
    // The page opens only when the resource address passes IsOpenableWebAddress.
    if (Services.Browser && IsOpenableWebAddress(url))
        Services.Browser->OpenPostPage(url, MallPostText(*mallData), 0, 0, 0, 0, true);
}

void TShellState::ShowMyInfo(bool askPasswordChange) {
    if (CheckInit() == 0) {
        Host.OpenMyInfo(askPasswordChange);
        return;
    }
    // The password-change request is not kept: RunPendingAction replays this as ShowMyInfo(false).
    PendingAction = paMyInfo;
    Host.ShowLoginPage();
}

void TShellState::ShowPaymentMenu() {
    if (CheckInit() == 0) {
        Host.OpenPaymentMenu();
        return;
    }
    PendingAction = paPaymentMenu;
    Host.ShowLoginPage();
}

void TShellState::RunPendingAction() {
    int action = PendingAction;
    // The action is cleared before it runs, so a deferral inside it, such as OpenMenu reaching
    // DeferToLogin again, leaves its fresh action in place.
    PendingAction = paNone;
    switch (action) {
    case paOpenMenu:
        if (PendingMenu) {
            // A copy, because OpenMenu may reassign PendingMenu through DeferToLogin while it
            // still reads its argument.
            TJSONObject entry = *PendingMenu;
            OpenMenu(entry);
        }
        break;
    case paMyInfo:
        ShowMyInfo(false);
        break;
    case paPaymentMenu:
        ShowPaymentMenu();
        break;
    default:
        break;
    }
}

void TShellState::HandleWindowMessage(const TWindowMessage& message) {
    switch (message.Msg) {
    case WM_WEATHER_RELOAD:
        Host.ReloadWeather();
        break;
    case WM_SHOW_HOME:
        Host.ShowHome();
        break;
    case WM_POST_USAGE:
        if (Services.SendUsageLog)
            Services.SendUsageLog(gSession.TrCode);
        break;
    case WM_RELOGIN:
        // The home page is shown before the login is asked for again.
        Host.ShowHome();
        Host.Relogin();
        break;
    case WM_SHOW_NOTICE_LIST:
        Host.ShowNoticeList();
        break;
    case WM_SHOW_MYINFO:
        Host.ShowHome();
        ShowMyInfo(true);
        break;
    case WM_RUN_MENU_1014:
        OpenMenu(TJSONObject(kMenu1014));
        break;
    case WM_RUN_MENU_1013:
        OpenMenu(TJSONObject(kMenu1013));
        break;
    case WM_RESTORE_APP:
        Host.RestoreApp();
        break;
    default:
        break;
    }
}

std::string TShellState::BackOfficeAddress(const std::string& ip, const std::string& port,
                                           const std::string& path) {
    if (!IsHostName(ip))
        return {};
    int number = 0;
    // from_chars reads "08080" as 8080, and the address is rebuilt from the number. " 80", "+80",
    // "80x", "0" and "70000" are refused.
    auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), number);
    if (port.empty() || ec != std::errc() || end != port.data() + port.size() || number < 1 || number > 65535)
        return {};
    // An empty path passes this check, so the address then ends in "/".
    bool plainPath = std::all_of(path.begin(), path.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.';
    });
    if (!plainPath)
        return {};
    return "http://" + ip + ":" + std::to_string(number) + "/" + path;
}

} // namespace kwo
