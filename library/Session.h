#pragma once
// The main program's process-wide state: the shared HTTP clients, the settings and metadata files,
// the logged-in user and the login flags, the program's folders, the settings table, and the
// registry helpers, plain-data list and plug-in and updater start that the session unit offers.
//
// Nothing here starts by itself: main() calls SessionInit with the program folder and SessionDone
// at the end; test fixtures do the same (tests/support/SessionFixture.h), so no test depends on
// the order in which static objects come to life.
#include "library/Session.SettingsTable.h"
#include "platform/RegistryStore.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kwo {

class TWebProtocol;
class TEncJSONObject;
class TSingleInstance;
class TMemTable;

struct TSession {
    TSession();
    ~TSession();
    TSession(const TSession&) = delete;
    TSession& operator=(const TSession&) = delete;

    // Key of the resource-string hook: 16 bytes, made at start, never written anywhere.
    std::string ResourceKey;
    // Every service request and download (100-second time-out), and the usage log only (1 second).
    std::unique_ptr<TWebProtocol> WebProtocol;
    std::unique_ptr<TWebProtocol> LogProtocol;
    // DATA/setting.cfg (LoadLayoutSettings) and DATA/metaData.cfg (LoadMetaData).
    std::unique_ptr<TEncJSONObject> Settings;
    std::unique_ptr<TEncJSONObject> MetaData;
    // The skin module, opened and owned by the main window; opaque to the library.
    std::shared_ptr<void> SkinModule;
    // DATA/cityList.db and DATA/weatherIconList.db, loaded by the main window at start.
    std::shared_ptr<TMemTable> CityTable, WeatherIconTable;

    std::string LoginId, LoginPassword, UserName;
    std::string PosProgram;
    std::string PbizYN, KlvYN, SedaYN, CctvGbn, MusicYN, TransPath, MembId;
    bool HxpYN = false, HxpYNStored = false;
    std::string TrCode;

    // Folders, each ending in "/"; the six below AppDir are resolved without regard to letter case.
    std::string AppDir, DataDir, ModulesDir, SkinsDir, LogsDir, CacheDir, DllsDir;
    std::string LogFolder, LogFile;
    std::unique_ptr<TSingleInstance> InstanceMutex;
    bool NoUpdate = false, RegisterOnly = false, UpdateStarted = false;
    std::string ProgramName;

    // Built-in values overlaid with KWO.conf from AppDir.
    TSettingsTable SettingsTable;
    // The file-backed registry ($KWO_REGISTRY_DIR; tests point it at a temporary folder).
    RegistryStore Registry;
};

extern TSession gSession;

// Settings table lookups (the stand-in for LoadString on the program's own string table).
std::string ResourceString(int id);
std::string SettingValue(std::string_view name, std::string_view fallback = {});

// The name of the settings file beside the program.
inline constexpr const char* kSettingsFileName = "KWO.conf";

// The start-up of the session: records `appDir` (the program folder), reads KWO.conf from it over
// the built-in settings, creates the HTTP clients, derives the resource key and installs the
// resource-string hook. A settings file that cannot be read, or lines in it that cannot be used,
// are reported with ShowMessageBox and the built-in values stand. Throws std::runtime_error with
// "리소스 처리 불가." when the hook cannot be installed: the program then does not start.
void SessionInit(const std::string& appDir);
// Frees what SessionInit and the program made and clears every text member, the login included.
// Never throws.
void SessionDone();

// The folder of the running executable, ending in "/".
std::string ProgramFolderOfThisProcess();

// Fills DataDir .. DllsDir from AppDir and creates CacheDir when it is missing (no other folder is
// created). A folder whose exact spelling is absent takes the spelling found on disk ("data").
void InitProgramFolders();
// Removes what saves broken off by a crash or a kill left in the program, DATA and INI folders.
void RemoveInterruptedSaves();

// `folder` + the entry named `name` in it, spelled as on disk when only another letter case
// exists; `folder` + `name` when there is no such entry.
std::string ResolveInFolder(const std::string& folder, std::string_view name);

// HKEY_LOCAL_MACHINE\<key>\<section>, value `name`, through gSession.Registry.
bool RegWriteString(std::string_view key, std::string_view section, std::string_view name,
                    std::string_view value);
std::string RegReadString(std::string_view key, std::string_view section, std::string_view name,
                          std::string_view defaultValue);

// Loads DATA/setting.cfg into gSession.Settings, writing the default layout first when the file is
// missing. A file that cannot be read (damaged, not a JSON object, empty) leaves the default layout
// in memory bound to the same path, so the next save rewrites it whole; the damaged file is kept
// beside it as setting.cfg.bad and the user is told. Returns 1 in every case.
int LoadLayoutSettings();
// The default layout text, exactly as the program writes it.
extern const char* const kDefaultLayoutSettings;

// Loads DATA/metaData.cfg into gSession.MetaData; a missing or unreadable file gives an object with
// empty "tel1" and "type" lists, so readers find their lists. Returns 1.
int LoadMetaData();

// A JSON data file bound to `path`: its content when it reads as a non-empty object, else
// `defaultText` (a missing or damaged file never leaves the caller without an object); the object
// is bound to `path` either way. `loaded` tells which; `damaged` is set when the file existed but
// could not be used.
std::unique_ptr<TEncJSONObject> OpenDataFile(const std::string& path, const std::string& defaultText,
                                             bool* loaded = nullptr, bool* damaged = nullptr);

// A list of keys with a parallel list of values; keys compare case-sensitively.
class TKeyValue {
public:
    virtual ~TKeyValue() = default;
    // Adds the pair, or replaces the value of a present key.
    void Add(const std::string& key, const std::string& value);
    // Linear search; true and the index when found.
    virtual bool Find(const std::string& key, int& index) const;
    virtual void Delete(int index);
    virtual void Clear();
    // Clears, then adds every pair of `source` in order.
    virtual void Assign(const TKeyValue& source);
    std::string GetKey(int index) const;
    std::string GetValue(int index) const;
    int Count() const { return static_cast<int>(FKeys.size()); }

private:
    std::vector<std::string> FKeys;
    std::vector<std::string> FValues;
};

} // namespace kwo
