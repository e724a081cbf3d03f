#pragma once
// Putting a downloaded set of program files in place so that a kill or a power cut at any instant
// leaves each file wholly old or wholly new, and the next start of either program (KWO or the
// updater) finishes the set or puts the old files back before it reads any of them.
//
// A file is replaced by renaming its new copy over it, in one step; the old file is first kept
// under a second name by a hard link, so that its own name never goes missing. Before the first
// change the install writes a journal into the updater's scratch folder (saved and synced with its
// folder) that names each file and its staged new copy. A run that finds a journal finishes the
// install when every file is either the new one already or has its staged copy whole, and puts
// every file back otherwise; only then does it forget the journal. Each step of either way may be
// done again, so a kill during a recovery is recovered the same way by the run after it.
//
// The installs, the recoveries and the making and sweeping of staging folders all take one lock in
// the scratch folder: a journal is acted on by one run at a time, never under a living install,
// and a staging folder is swept only once no living run holds it.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kwo {

// The updater's scratch folder of the install whose program folder (KWO's) is `programFolder`,
// ending in "/".
std::string InstallTempFolder(const std::string& programFolder);

using TInstallLog = std::function<void(const std::string& line)>;

// How long a run waits for another run's install or recovery before it goes on without its own.
inline constexpr int kInstallLockWaitMs = 30000;

class TInstallLock {
public:
    // Waits up to `waitMs` for the lock of the scratch folder `tempFolder` (ending in "/").
    TInstallLock(const std::string& tempFolder, int waitMs);
    ~TInstallLock();
    TInstallLock(const TInstallLock&) = delete;
    TInstallLock& operator=(const TInstallLock&) = delete;
    bool Held() const { return Fd >= 0; }
    // Not held because another run held it all the time (rather than for want of a lock file).
    bool Busy() const { return FBusy; }

private:
    int Fd = -1;
    bool FBusy = false;
};

// A run's private staging folder: "stage-XXXXXX" of mode 0700 in the scratch folder, fresh, so
// nothing planted can be in it. The run holds it while the object lives; the object's end removes
// it. A folder whose run died (killed, its X server gone) is swept by the next recovery; one whose
// run still lives is left alone.
class TStagingFolder {
public:
    // Null, with a line in the log, when the scratch folder is a link, no folder or not ours.
    static std::unique_ptr<TStagingFolder> Make(const std::string& tempFolder, const TInstallLog& log);
    ~TStagingFolder();
    TStagingFolder(const TStagingFolder&) = delete;
    TStagingFolder& operator=(const TStagingFolder&) = delete;
    // Ending in "/".
    const std::string& Path() const { return Folder; }

private:
    TStagingFolder(std::string folder, int lockFd) : Folder(std::move(folder)), LockFd(lockFd) {}
    std::string Folder;
    int LockFd = -1;
};

struct TInstallFile {
    std::string Folder{}; // absolute, ending in "/"
    std::string Name{};   // a plain name in it
    std::string Staged{}; // the new file: its bytes checked against MD5, its mode the one to have
    std::string MD5{};    // the new file's digest text
    bool HadOld = false;  // a file was at Folder + Name when the install began
};

enum class TInstallOutcome {
    Nothing,   // no interrupted install was found
    Installed, // every file is the new one
    Undone,    // every file is the old one again
    Busy,      // another run holds the lock; nothing was done
    Failed     // said in the log: nothing changed, or a journal is kept for the next run
};

// Installs `files` in their order under `lock`: the staged files synced, the journal written, each
// file replaced; when one cannot be, those replaced so far are put back. Installed or Undone as it
// ended; Failed when nothing was changed (the journal could not be written), or when a file could
// not even be put back, whose journal the next start then works through.
TInstallOutcome InstallFiles(const TInstallLock& lock, const std::string& tempFolder,
                             const std::vector<TInstallFile>& files, const TInstallLog& log);

// What both programs do first at every start: finishes or undoes the install a killed run left in
// the scratch folder `tempFolder` (ending in "/"; see above), then removes the staging folders of
// runs that are gone. A journal that is no journal of ours is kept aside as
// "install.journal.damaged" and reported. Nothing when there is no scratch folder; Busy when
// another run's install does not end within `waitMs`.
TInstallOutcome RecoverInterruptedInstall(const std::string& tempFolder, const TInstallLog& log,
                                          int waitMs = kInstallLockWaitMs);

} // namespace kwo
