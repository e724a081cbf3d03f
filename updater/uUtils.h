#pragma once
// The updater's process-wide values and the plain steps of an update: folders, settings, the
// download list and its checks, the download of one file into a private staging folder, and the
// install of a whole staged list. Nothing here draws; the progress window drives these steps.
#include "updater/UpdateList.h"

#include "library/Lib.WebProtocol.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kwo {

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
//   CloseWaitMs  how long the running KWO may take to end once asked to close (default 10000)
//   RequestTimeoutMs  the whole of one request to the update server (default 60000); a file's
//                     download gets one second more for every 64 KiB of its listed size
//   StartWaitMs  how long the restarted KWO may take to take its bus name over (default 30000)
extern std::string gUpdatePublicKey;
extern std::string gDefaultUrlReal;
extern std::string gDefaultUrlPilot;
extern int gCloseWaitMs;
extern int gRequestTimeoutMs;
extern int gStartWaitMs;
// The private staging folder of this run (mode 0700, made fresh under gTempPath), ending in "/";
// empty until OpenStaging made it.
extern std::string gStagePath;
// The programs of the install tree whose processes must have ended before a file is replaced.
extern std::vector<std::string> gMainPrograms;
// Set by BuildDownLoadList when a list was fetched and accepted; its channel's sequence number.
extern bool gListAccepted;
extern std::uint64_t gListSequence;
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

// "real" or "pilot", as gReal selects.
std::string UpdateChannel();
// The highest sequence installed on a channel (0 when none), kept in update.state beside the updater.
std::uint64_t InstalledSequence(const std::string& channel);
// Records the accepted list's sequence as installed; never lowers the value kept.
void RecordInstalledSequence();
// The folder an entry's "PATH" names, ending in "/".
std::string TargetFolderOf(const std::string& pathName);
// True when a font of the family is installed (asks fontconfig afresh each time).
bool FontFamilyInstalled(const std::string& family);

// Makes this run's private staging folder when it is not made yet. False, and nothing made, when
// gTempPath is a link, not a folder, or not ours: staged bytes must never land where others point.
// The run holds it until CleanStaging (or its end); a run killed meanwhile leaves it to the next
// run's sweep.
bool OpenStaging();
// Removes the staging folder with everything in it.
void CleanStaging();

// Fetches and checks the list, fills gDownLoadList and gTotalSize; true when anything is pending.
// A list that is not fetched, not signed by our key for this channel, older than the one installed
// last, or names a file outside its folder gives false with nothing pending (gListAccepted tells
// these apart from a list with nothing pending). A list whose entry lacks a key raises as the JSON
// reader does.
bool BuildDownLoadList();

// Downloads the record's file into the staging folder and prepares it there (unpacked when it is a
// package); true when the prepared file's digest matches the list. `cancelled` breaks off early.
bool DownloadRecord(const TDownLoadList& record, std::size_t index, const std::atomic<bool>& cancelled);
// The prepared file of the record at `index`.
std::string StagedFileOf(std::size_t index);
// The file the record installs.
std::string FinalFileOf(const TDownLoadList& record);

// True when no process of ours runs one of `programs` (the install tree's copies, found by their
// program file), waiting up to `timeoutMs` for them to end.
bool WaitForProgramsEnd(const std::vector<std::string>& programs, int timeoutMs);
// True when process `pid` is of our user and runs the install tree's copy of one of `programs`.
bool RunsOneOf(int pid, const std::vector<std::string>& programs);

enum class TInstallResult { Installed, Failed, MainRunning };
// Puts every staged file in place through the install journal (library/Lib.InstallJournal.h), each
// keeping the mode of the file it replaces (a new file is executable when it is a program).
// Nothing is replaced while a program of gMainPrograms runs, nor when a target folder inside the
// install tree is a link. When one file cannot be put in place, the files replaced so far are put
// back. The list's sequence is recorded as the install begins. Fonts are registered with
// fontconfig afterwards.
TInstallResult InstallStaged(const std::vector<TDownLoadList>& list);

} // namespace kwo
