#pragma once
// The updater's process-wide values and the plain steps of an update: folders, settings, the
// download list and its checks, the download of one file into a staging folder, and the install
// of a whole staged list. Nothing here draws; the progress window drives these steps.
#include "library/Lib.WebProtocol.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kwo {

// One pending download.
struct TDownLoadList {
    std::int32_t Size = 0;
    bool Extract = false;
    std::string TargetPath; // folder the file is installed into, ending in "/"
    std::string FileName;
    std::string Reserved; // kept for the record's layout; nothing fills it
    std::string DownFileName;
    std::string TempPath;
    std::string PathName; // the entry's "PATH"
    std::string MD5;      // our addition: the list's digest, checked before anything is replaced
};

extern std::string gSelfPath;
extern std::string gRootPath;
extern std::string gTempPath;
extern std::string gSelfTempPath;
extern std::string gLogPath;
extern std::string gLogFile;
extern std::string gCopierName;
extern std::string gDownLoadURL;
extern int gUpdateType;
extern bool gReal;
extern std::string gExecuteModule;
extern std::string gModuleCode;
extern std::vector<TDownLoadList> gDownLoadList;
extern std::int64_t gTotalSize;
extern std::unique_ptr<TWebProtocol> gWebProtocol;
extern bool gSelfUpdate;

// Settings of ours, read from update.conf beside the updater ([Settings] section):
//   UpdatePublicKey  hex Ed25519 key the download list must be signed with (none: nothing installs)
//   UpdateUrlReal / UpdateUrlPilot  the update folders used when the command line names none
extern std::string gUpdatePublicKey;
extern std::string gDefaultUrlReal;
extern std::string gDefaultUrlPilot;
// Where fonts are installed for this user: $XDG_DATA_HOME/fonts/ (default ~/.local/share/fonts/).
extern std::string gFontPath;

inline constexpr const char* kUpdateListName = "update.jsn";
inline constexpr const char* kFontFamily = "맑은 고딕";
inline constexpr const char* kEqualsLine =
    "=======================================================================";

// Sets every value above back to its start (a run, or a test, begins from here) and creates the
// HTTP client with its 60-second time-out.
void ResetUpdaterGlobals();
// Folders and names from the updater's full path; creates the root, temporary and log folders.
void InitUpdaterPaths(const std::string& selfPath);
// Reads update.conf from the updater's folder.
void LoadUpdaterSettings();
// One line to the day's log; a log that cannot be written never stops an update.
void UpdaterLog(std::string_view text);

// A name the list may use for a file or a folder: not empty, no separator, no "..", not absolute.
bool IsSafeListName(std::string_view name);
// The folder an entry's "PATH" names, ending in "/".
std::string TargetFolderOf(const std::string& pathName);
// True when a font of the family is installed (asks fontconfig afresh each time).
bool FontFamilyInstalled(const std::string& family);

// Fetches and checks the list, fills gDownLoadList and gTotalSize; true when anything is pending.
// A list that is not fetched, not signed by our key, or names a file outside its folder gives false
// with nothing pending. A list whose entry lacks a key raises as the JSON reader does.
bool BuildDownLoadList();

// Downloads the record's file and prepares it in the staging folder (unpacked when it is a
// package); true when the prepared file's digest matches the list. `cancelled` breaks off early.
bool DownloadRecord(const TDownLoadList& record, const std::string& stagedFile,
                    const std::atomic<bool>& cancelled);
// The staging file of the record at `index`.
std::string StagedFileOf(std::size_t index);
// The file the record installs.
std::string FinalFileOf(const TDownLoadList& record);
// Moves every staged file into place; when one move fails, the files replaced so far are put back
// and false is returned. Fonts are registered with fontconfig afterwards.
bool InstallStaged(const std::vector<TDownLoadList>& list);
// Removes the staging folder and the downloaded files.
void CleanStaging();

} // namespace kwo
