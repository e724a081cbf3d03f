/*
 * Holds the single process-wide session and the functions that start and end it. SessionInit must
 * run first: it records AppDir, rebuilds the registry store and settings table from KWO.conf,
 * applies the packing key and web defaults, creates the two HTTP clients, derives the resource key
 * and gives the table's texts to the resource-string hook. InitProgramFolders reads AppDir, and
 * LoadLayoutSettings and LoadMetaData read the DataDir it fills, so they follow in that order.
 * OpenDataFile gives those loaders a file-bound JSON object that falls back to a default text.
 * SessionDone frees the objects, zeroes and releases every text member and puts the process-wide
 * settings back. TKeyValue is a separate key list with a parallel value list.
 */
#include "library/Session.h"

#include "library/IMessageDialogs.h"
#include "library/Lib.WebProtocol.h"
#include "library/Lib.lzoUtils.h"
#include "library/Session.ResourceHook.h"
#include "library/TEncJSONObject.h"
#include "library/crypto/Lib.Crypt.h"
#include "platform/ResourceStrings.h"
#include "platform/SafeSave.h"
#include "platform/SingleInstance.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

// The stored seed of the resource key, a setting of the build: the key it gives must be the one the
// marked resource texts were enciphered with.
#ifndef KWO_RESOURCE_KEY_SEED
#define KWO_RESOURCE_KEY_SEED "q3ZxT0m8VfKc1LbR6sYwHn2DpJg9EuAi4oQk7tMvXeU="
#endif

namespace kwo {

// The one session instance; its members are filled by SessionInit and InitProgramFolders, not by
// construction.
TSession gSession;

TSession::TSession() = default;
TSession::~TSession() = default;

std::string ResourceString(int id) {
    // Through the loader, so a text kept enciphered in the settings passes the resource-string hook.
    std::vector<char> buffer(8192);
    // A positive count is the length of the text the loader wrote; zero or less sends the lookup
    // to the settings table instead.
    int n = LoadStringA(nullptr, static_cast<unsigned>(id), buffer.data(), static_cast<int>(buffer.size()));
    if (n > 0)
        return std::string(buffer.data(), static_cast<size_t>(n));
    // Before the session starts (or an id the loader does not hold): the table's own value.
    return gSession.SettingsTable.Text(id);
}

std::string SettingValue(std::string_view name, std::string_view fallback) {
    return gSession.SettingsTable.Named(name, fallback);
}

namespace {

// Appends a slash unless one is already there, so an empty string becomes "/".
std::string WithSlash(std::string dir) {
    if (dir.empty() || dir.back() != '/')
        dir += '/';
    return dir;
}

// False both when the path is missing and when it exists as something other than a folder.
bool IsDirectory(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A folder of the settings table ("DATA/") resolved under AppDir.
std::string FolderOf(int id) {
    std::string name = ResourceString(id);
    // Both slash kinds are stripped so that the single slash added after resolving is the only
    // one; for example "DATA/" is looked up as "DATA" and may come back as AppDir + "data/".
    while (!name.empty() && (name.back() == '/' || name.back() == '\\'))
        name.pop_back();
    return WithSlash(ResolveInFolder(gSession.AppDir, name));
}

// Reports what is wrong with KWO.conf without quoting it: the file may hold keys.
void ReportSettingsProblems(const std::string& path, bool readable,
                            const std::vector<std::string>& problems) {
    // An unreadable file is reported alone; line problems are only listed when the file was read.
    if (!readable) {
        ShowMessageBox("설정 파일을 읽을 수 없습니다. 기본 설정으로 실행합니다.\n" + path);
        return;
    }
    if (problems.empty())
        return;
    std::string text = "설정 파일에 잘못된 줄이 있어 무시합니다.\n" + path;
    for (const auto& p : problems)
        text += "\n" + p;
    ShowMessageBox(text);
}

// The packing byte from the settings table; a value that is not a byte keeps the built-in one.
bool ApplyPackingKey() {
    const std::string text = SettingValue(kSettingPackingKey);
    try {
        size_t used = 0;
        // Base 0 accepts decimal, "0x" hex and leading-zero octal, so "0x1F" gives 31 with used ==
        // 4. Trailing text fails the length test, and values above 255, including a negative text
        // that wraps, fail the range test. Empty or non-numeric text throws, and the catch then
        // falls through to the built-in byte.
        unsigned long v = std::stoul(text, &used, 0);
        if (used == text.size() && v <= 255) {
            SetPackingKey(static_cast<std::uint8_t>(v));
            return true;
        }
    } catch (const std::exception&) {
    }
    SetPackingKey(DefaultPackingKey);
    return false;
}

} // namespace

std::string ProgramFolderOfThisProcess() {
    char buf[4096];
    // One byte is held back from the buffer; on failure the current folder "./" stands in.
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0)
        return "./";
    std::string exe(buf, static_cast<size_t>(n));
    // Keeps everything up to and including the last slash, so "/opt/kwo/bin/kwo" gives
    // "/opt/kwo/bin/".
    return exe.substr(0, exe.find_last_of('/') + 1);
}

std::string ResolveInFolder(const std::string& folder, std::string_view name) {
    std::string dir = folder;
    // Trailing slashes are dropped for the directory search, but a lone "/" is kept so the root
    // stays searchable.
    while (dir.size() > 1 && dir.back() == '/')
        dir.pop_back();
    std::string entry = FindEntryNoCase(dir.empty() ? "." : dir, name);
    // When no entry matches in any letter case, the name is used exactly as given.
    return WithSlash(folder) + (entry.empty() ? std::string(name) : entry);
}

void SessionInit(const std::string& appDir) {
    gSession.AppDir = WithSlash(appDir);
    // The store's root comes from the environment as it is now, not as it was at load time.
    gSession.Registry = RegistryStore();
    gSession.SettingsTable = TSettingsTable();
    const std::string confPath = ResolveInFolder(gSession.AppDir, kSettingsFileName);
    std::vector<std::string> problems;
    bool readable = gSession.SettingsTable.LoadFile(confPath, &problems);
    // The packing key is set here, before any data file is opened, because TEncJSONObject reads
    // and writes with the process-wide key.
    if (!ApplyPackingKey())
        problems.push_back(std::string(kSettingPackingKey) + ": not a byte value");
    ReportSettingsProblems(confPath, readable, problems);

    SetWebDefaultPassword(SettingValue(kSettingHttpDefaultPassword));
    if (const std::string ca = SettingValue(kSettingHttpExtraCaFile); !ca.empty())
        SetWebExtraCaFile(ca);
    gSession.WebProtocol = std::make_unique<TWebProtocol>();
    gSession.WebProtocol->SetTimeout(100000);
    gSession.LogProtocol = std::make_unique<TWebProtocol>();
    gSession.LogProtocol->SetTimeout(1000);

    gSession.ResourceKey = DeriveKey(Base64Decode(KWO_RESOURCE_KEY_SEED));

    // The hook gets a fresh set of texts, each taken from the table as loaded above.
    ClearResourceStrings();
    for (const auto& [id, text] : gSession.SettingsTable.Texts())
        SetResourceString(static_cast<unsigned>(id), text);
    if (!InstallResourceStringHook(gSession.ResourceKey))
        throw std::runtime_error("리소스 처리 불가.");
}

// The frees are wrapped so that a throwing destructor cannot skip the wiping below; the function
// must never throw.
void SessionDone() {
    try {
        gSession.WebProtocol.reset();
        gSession.LogProtocol.reset();
        gSession.Settings.reset();
        gSession.MetaData.reset();
        gSession.SkinModule.reset();
        gSession.InstanceMutex.reset();
        ClearResourceStrings();
    } catch (...) {
    }
    for (std::string* s :
         {&gSession.ResourceKey, &gSession.LoginId, &gSession.LoginPassword, &gSession.UserName,
          &gSession.PosProgram,  &gSession.PbizYN,  &gSession.KlvYN,         &gSession.SedaYN,
          &gSession.CctvGbn,     &gSession.MusicYN, &gSession.TransPath,     &gSession.MembId,
          &gSession.TrCode,      &gSession.AppDir,  &gSession.DataDir,       &gSession.ModulesDir,
          &gSession.SkinsDir,    &gSession.LogsDir, &gSession.CacheDir,      &gSession.DllsDir,
          &gSession.LogFolder,   &gSession.LogFile, &gSession.ProgramName}) {
        // Overwritten before release: the password and the key should not linger in freed memory.
        std::fill(s->begin(), s->end(), '\0');
        // The zero fill comes first so the characters are overwritten before clear and
        // shrink_to_fit let the buffer go.
        s->clear();
        s->shrink_to_fit();
    }
    gSession.HxpYN = gSession.HxpYNStored = false;
    gSession.NoUpdate = gSession.RegisterOnly = gSession.UpdateStarted = false;
    // With the table rebuilt empty, the SettingValue call below yields the built-in password
    // rather than the one from KWO.conf.
    gSession.SettingsTable = TSettingsTable();
    // What the settings file changed process-wide goes back to the built-in values.
    try {
        SetWebDefaultPassword(SettingValue(kSettingHttpDefaultPassword));
        SetPackingKey(DefaultPackingKey);
    } catch (...) {
    }
}

void InitProgramFolders() {
    gSession.DataDir = FolderOf(IDS_DIR_DATA);
    gSession.ModulesDir = FolderOf(IDS_DIR_MODULES);
    gSession.SkinsDir = FolderOf(IDS_DIR_SKINS);
    gSession.LogsDir = FolderOf(IDS_DIR_LOGS);
    gSession.CacheDir = FolderOf(IDS_DIR_CACHE);
    gSession.DllsDir = FolderOf(IDS_DIR_DLLS);
    // Only the cache folder is created, one level deep; a failing mkdir is not reported.
    if (!IsDirectory(gSession.CacheDir))
        ::mkdir(gSession.CacheDir.c_str(), 0755);
}

// An empty DataDir, as before InitProgramFolders runs, is skipped rather than searched.
void RemoveInterruptedSaves() {
    // memoData.db.tmp is the fixed temporary name earlier versions saved the memo book through.
    for (const std::string& folder :
         {gSession.AppDir, gSession.DataDir, ResolveInFolder(gSession.AppDir, "INI")})
        if (!folder.empty())
            RemoveSaveLeftovers(folder, {"memoData.db.tmp"});
}

bool RegWriteString(std::string_view key, std::string_view section, std::string_view name,
                    std::string_view value) {
    try {
        // Any exception from the store becomes false.
        return gSession.Registry.WriteValue(RegistryHive::LocalMachine,
                                            std::string(key) + "\\" + std::string(section), name, value);
    } catch (...) {
        return false;
    }
}

std::string RegReadString(std::string_view key, std::string_view section, std::string_view name,
                          std::string_view defaultValue) {
    try {
        auto v = gSession.Registry.ReadValue(RegistryHive::LocalMachine,
                                             std::string(key) + "\\" + std::string(section), name);
        // A missing value and a failed read both give defaultValue.
        return v ? *v : std::string(defaultValue);
    } catch (...) {
        return std::string(defaultValue);
    }
}

const char* const kDefaultLayoutSettings =
    "{part1:[{index:0, class:\"pnlS11\", show:1}], part2:[{index:0, class:\"pnlS21\", show:1},"
    "{index:1, class:\"pnlS22\", show:0},{index:2, class:\"pnlS23\", show:1}]}";

std::unique_ptr<TEncJSONObject> OpenDataFile(const std::string& path, const std::string& defaultText,
                                             bool* loaded, bool* damaged) {
    std::error_code ec;
    // The error_code form does not throw; an error counts as a missing file.
    const bool exists = std::filesystem::exists(path, ec);
    std::unique_ptr<TEncJSONObject> object;
    bool ok = false;
    if (exists) {
        try {
            object = std::make_unique<TEncJSONObject>(path);
            // A file that parses to an empty object counts as unusable, so "{}" on disk gives the
            // default text and damaged == true.
            ok = object->Length() > 0;
        } catch (const std::exception&) {
            ok = false;
        }
    }
    if (!ok) {
        // The default object is built without a file name so nothing is read from disk; FileName
        // is set afterwards so a later Save writes to `path`.
        object = std::make_unique<TEncJSONObject>(std::string(), defaultText);
        object->FileName = path;
    }
    if (loaded)
        *loaded = ok;
    if (damaged)
        *damaged = exists && !ok;
    return object;
}

int LoadLayoutSettings() {
    try {
        const std::string path = ResolveInFolder(gSession.DataDir, ResourceString(IDS_FILE_SETTING));
        std::error_code ec;
        if (!std::filesystem::exists(path, ec)) {
            TEncJSONObject defaults(std::string(), kDefaultLayoutSettings);
            // The SaveToFile result is ignored; OpenDataFile below either reads the new file back
            // or falls back to the same default text.
            defaults.SaveToFile(path); // a missing DATA folder: the layout stays in memory only
        }
        bool damaged = false;
        gSession.Settings = OpenDataFile(path, kDefaultLayoutSettings, nullptr, &damaged);
        if (damaged) {
            // Kept for whoever wants to look at it; the next save replaces the file whole. The copy
            // is saved as every file is: a link at its name is replaced, never written through.
            SafeSaveCopy(path, path + ".bad");
            ShowMessageBox("환경설정 파일을 읽을 수 없어 기본 설정으로 시작합니다.");
        }
    } catch (const std::exception&) {
        // This fallback object has no file name, unlike the one OpenDataFile makes.
        gSession.Settings = std::make_unique<TEncJSONObject>(std::string(), kDefaultLayoutSettings);
    }
    return 1;
}

int LoadMetaData() {
    const std::string path = ResolveInFolder(gSession.DataDir, ResourceString(IDS_FILE_METADATA));
    // The two list names come from the settings table, so the defaults follow whatever names the
    // table holds.
    const std::string defaults =
        "{\"" + ResourceString(IDS_META_TEL1) + "\":[], \"" + ResourceString(IDS_META_TYPE) + "\":[]}";
    try {
        gSession.MetaData = OpenDataFile(path, defaults);
    } catch (const std::exception&) {
        // Covers a throw while building the object, including the default text itself; the result
        // is an empty object with no lists.
        gSession.MetaData = std::make_unique<TEncJSONObject>();
    }
    return 1;
}

void TKeyValue::Add(const std::string& key, const std::string& value) {
    int i = -1;
    if (Find(key, i)) {
        // An index beyond the values list (keys outnumbering values) appends instead of writing
        // out of range.
        if (i < static_cast<int>(FValues.size()))
            FValues[static_cast<size_t>(i)] = value;
        else
            FValues.push_back(value);
        return;
    }
    FKeys.push_back(key);
    FValues.push_back(value);
}

// Returns the first matching key; index is set to -1 on a miss.
bool TKeyValue::Find(const std::string& key, int& index) const {
    for (size_t i = 0; i < FKeys.size(); ++i) {
        if (FKeys[i] == key) {
            index = static_cast<int>(i);
            return true;
        }
    }
    index = -1;
    return false;
}

void TKeyValue::Delete(int index) {
    if (index < 0 || index >= Count())
        throw std::out_of_range("List index out of bounds (" + std::to_string(index) + ")");
    FKeys.erase(FKeys.begin() + index);
    // The range check counts keys; a value is erased only when one exists at that index.
    if (index < static_cast<int>(FValues.size()))
        FValues.erase(FValues.begin() + index);
}

void TKeyValue::Clear() {
    FKeys.clear();
    FValues.clear();
}

void TKeyValue::Assign(const TKeyValue& source) {
    // Without this check, Clear would empty the source before it is copied.
    if (&source == this)
        return;
    Clear();
    for (int i = 0; i < source.Count(); ++i)
        Add(source.GetKey(i), source.GetValue(i));
}

std::string TKeyValue::GetKey(int index) const {
    if (index < 0 || index >= Count())
        throw std::out_of_range("List index out of bounds (" + std::to_string(index) + ")");
    return FKeys[static_cast<size_t>(index)];
}

// Bounds are checked against the values list, which can be shorter than Count().
std::string TKeyValue::GetValue(int index) const {
    if (index < 0 || index >= static_cast<int>(FValues.size()))
        throw std::out_of_range("List index out of bounds (" + std::to_string(index) + ")");
    return FValues[static_cast<size_t>(index)];
}

} // namespace kwo
