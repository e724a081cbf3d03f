#pragma once
// The program's own settings, read by resource id where they are used: folder, file and key names,
// the configured addresses and the built-in keys. Every id has a built-in value; the settings file
// beside the program (KWO.conf) overrides any of them, and is where an operator puts the company's
// addresses. Named settings carry deployment values that have no resource id (telephone numbers,
// the packing byte, the HTTP default password).
//
// KWO.conf is UTF-8, ini style:
//   [Resources]
//   65053=https://service.example/          ; resource id = text
//   [Settings]
//   ServiceTel=1588-0000                    ; name = text
// Lines starting with ';' or '#' are comments; blanks around names and values are dropped.
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace kwo {

// Ids of the settings that code refers to by name.
enum ResourceId : int {
    IDS_META_DISPLAY = 64976,
    IDS_META_TYPE = 64977,
    IDS_META_CODE = 64978,
    IDS_META_DISPLAY2 = 64979,
    IDS_SETTING_PART1 = 64980,
    IDS_SETTING_PART2 = 64981,
    IDS_SETTING_AUTOINFO = 64982,
    IDS_SETTING_WEATHERINFO = 64983,
    IDS_MENU_LIST = 65002,
    IDS_MENU_ID = 65003,
    IDS_MENU_ISSUB = 65004,
    IDS_MENU_SUBMENU = 65005,
    IDS_META_TEL1 = 65006,
    IDS_META_CODE2 = 65007,
    IDS_DIR_MODULES = 65008,
    IDS_DIR_SKINS = 65009,
    IDS_DIR_LOGS = 65010,
    IDS_DIR_CACHE = 65011,
    IDS_DIR_DLLS = 65012,
    IDS_PLUGIN_FILE = 65013,
    IDS_PLUGIN_TITLE = 65014,
    IDS_FILE_MENULIST = 65015,
    IDS_FILE_METADATA = 65016,
    IDS_FILE_SETTING = 65017,
    IDS_FILE_CITYLIST = 65018,
    IDS_FILE_WEATHERICONS = 65019,
    IDS_URL_ADVICE_ATTACHMENT = 65024,
    IDS_URL_NOTICE_ATTACHMENT = 65025,
    IDS_URL_SCRAPING_HOST = 65026,
    IDS_URL_UPDATE = 65027,
    IDS_BOS_PATH = 65028,
    IDS_URL_MEAT_INTRODUCE = 65029,
    IDS_URL_MEAT_MYINFO = 65030,
    IDS_URL_MEAT_ITEMLIST = 65031,
    IDS_URL_MEAT_COOKIECHECK = 65032,
    IDS_KEY_CCTV_PASSWORD = 65033,
    IDS_KEY_USER_ENC = 65034,
    IDS_URL_SAVING_CONSENT1 = 65036,
    IDS_URL_SAVING_CONSENT2 = 65037,
    IDS_PROGRAM_FILE = 65038,
    IDS_DIR_DATA = 65039,
    IDS_URL_MUSIC_AGREEMENT = 65049,
    IDS_URL_MUSIC_PLAYER = 65050,
    IDS_MUSIC_CREDENTIAL = 65051,
    IDS_URL_MALL_LOGIN = 65052,
    IDS_URL_SERVICE_BASE = 65053,
    IDS_URL_WEATHER = 65054,
    IDS_URL_DIRECT_RUN = 65055,
};

class TSettingsTable {
public:
    // The built-in values: what the program holds when no settings file says otherwise.
    TSettingsTable();

    // Empty for an id the table does not hold.
    std::string Text(int id) const;
    bool Has(int id) const { return FTexts.count(id) != 0; }
    void SetText(int id, std::string text) { FTexts[id] = std::move(text); }
    const std::map<int, std::string>& Texts() const { return FTexts; }

    // Named settings match without regard to letter case; `fallback` when absent.
    std::string Named(std::string_view name, std::string_view fallback = {}) const;
    void SetNamed(std::string_view name, std::string value);

    // Reads KWO.conf text over the current values. Lines it cannot use are skipped and reported
    // by number in `problems` (never with their content: the file may hold keys).
    void Apply(std::string_view text, std::vector<std::string>* problems = nullptr);
    // False when the file exists but cannot be read; a missing file is not an error.
    bool LoadFile(const std::string& path, std::vector<std::string>* problems = nullptr);

private:
    std::map<int, std::string> FTexts;
    std::map<std::string, std::string> FNamed; // key in lower case
};

// Names of the named settings the library itself reads.
inline constexpr std::string_view kSettingHttpDefaultPassword = "HttpDefaultPassword";
inline constexpr std::string_view kSettingDirectRunKey = "DirectRunKey";
inline constexpr std::string_view kSettingCctvFactoryPassword = "CctvFactoryPassword";
// The packing byte K of packed files, 0 to 255 in decimal or "0x" hexadecimal.
inline constexpr std::string_view kSettingPackingKey = "PackingKey";
// A PEM file of extra certificate authorities the HTTP client trusts beside the system's.
inline constexpr std::string_view kSettingHttpExtraCaFile = "HttpExtraCaFile";

} // namespace kwo
