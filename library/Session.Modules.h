#pragma once
// The plug-in processes the menu starts and the start of the updater. A plug-in is the program
// MODULES/A<menu id>.plu (unpacked first from A<menu id>.epu when only the package is there); it
// gets exactly six arguments - menu id, launch token, our executable's file name and three window
// handles - with the menu id in the place of the program name, as the plug-ins expect. The
// updater is "update" in the folder above the program folder.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kwo {

struct TProcessItem {
    int MenuId = 0;
    int ProcessId = 0;
};

// Menu id and process id of each started plug-in process, in start order.
class TProcessList {
public:
    void AddProcess(int processId, int menuId) { FItems.push_back({menuId, processId}); }
    int Count() const { return static_cast<int>(FItems.size()); }
    const TProcessItem& Items(int index) const { return FItems.at(static_cast<size_t>(index)); }
    void Delete(int index) { FItems.erase(FItems.begin() + index); }
    void Clear() { FItems.clear(); }

private:
    std::vector<TProcessItem> FItems;
};

// The plug-in file name of a menu id ("A1005.plu"), from the settings table's pattern. The
// pattern's "%d" is replaced as text: a changed pattern can never act as a format string.
std::string ModuleFileName(int menuId);

// 13 characters: crypt(3) of `processId` under the two seed characters, which it starts with.
std::string LaunchToken(std::string_view seed, int processId);
// Two characters drawn at random from crypt's 64-character alphabet.
std::string RandomTokenSeed();

// Starts the plug-in of `menuId`; the new process id, or 0 when it was not started (no program and
// no package, a package that does not unpack). A damaged package raises ELZOError to the caller.
// The child is collected when it ends, so an ended plug-in never lingers as a zombie.
int LaunchModule(int menuId, std::int64_t hostHandle, std::int64_t hostAppHandle, std::int64_t mainHandle);

// Walks `list` from the last record to the first: a record of `menuId` whose process is gone or is
// no longer the plug-in's program in gSession.ModulesDir is dropped; the process id of one still
// running is returned (0 when none). The main window's running check builds on it.
int FindRunningModule(TProcessList& list, int menuId);

// Ends every process of ours named A<menuId>.plu (letter case aside) whose program lies in
// gSession.ModulesDir; 0 when the process list cannot be read, else 1. Other users' processes, and
// plug-ins of the same name that another installation or another copy of the program started from
// its own folder, are never touched.
int KillModuleProcesses(int menuId);
// Ends one process of ours and waits up to 3000 ms for it; false when it is not ours, is gone, or
// outlives the wait.
bool KillProcess(int processId);
// Executable file name of a process (at most 260 characters); empty when there is none.
std::string ProcessExeName(int processId);

// Starts `path` with `args` after the program path. Waiting: the exit code; otherwise, or when the
// process was not created, -1.
int RunProcess(const std::string& path, const std::vector<std::string>& args, bool wait);

// "update" in the folder above gSession.AppDir.
std::string UpdaterPath();
// The updater's arguments for its check mode (update URL, "1", "1").
std::vector<std::string> UpdateCheckArguments();
// The updater in check mode, waited for: true when it ends with 100 (files pending). KWO's start runs
// the check beside its event loop instead (shell/core/UpdateCheck).
bool CheckForUpdate();
// The updater in update mode for `moduleName` (the program to restart; may be empty); returns at once.
void StartUpdater(const std::string& moduleName);

} // namespace kwo
