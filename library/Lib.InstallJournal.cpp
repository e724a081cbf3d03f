#include "library/Lib.InstallJournal.h"

#include "library/Lib.MD5.h"
#include "platform/OwnedFd.h"
#include "platform/RegistryStore.h" // SameTextAscii
#include "platform/SafeSave.h"

#include <nlohmann/json.hpp>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <set>
#include <thread>
#include <utility>

namespace kwo {

namespace {

namespace fs = std::filesystem;

constexpr const char* kJournalName = "install.journal";
constexpr const char* kDamagedSuffix = ".damaged";
constexpr const char* kLockName = "install.lock";
constexpr const char* kStagePrefix = "stage-";
constexpr const char* kStageLockName = ".lock";
// The old file's second name while its new one takes its place.
constexpr const char* kKeptSuffix = ".kwo-old";
// A journal names a list's files; anything larger is no journal of ours.
constexpr off_t kMaxJournalBytes = 1 << 20;

// A folder's path as the calls that must not follow a link in its last part want it: a final "/"
// would have the system follow one.
std::string NoSlash(std::string folder) {
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

std::string FolderOf(const std::string& path) {
    return path.substr(0, path.find_last_of('/') + 1);
}

// A folder of ours, reached without a link in its last part.
bool IsOwnFolder(const std::string& folder, bool* missing = nullptr) {
    struct stat st {};
    if (::lstat(NoSlash(folder).c_str(), &st) != 0) {
        if (missing)
            *missing = errno == ENOENT;
        return false;
    }
    return S_ISDIR(st.st_mode) && st.st_uid == ::getuid();
}

// True when the file open as `fd` is a plain file holding the bytes of `md5`.
bool HoldsDigest(const TOwnedFd& fd, const std::string& md5) {
    struct stat st {};
    TMD5Digest digest{};
    return fd.Get() >= 0 && ::fstat(fd.Get(), &st) == 0 && S_ISREG(st.st_mode) &&
           MD5OfDescriptor(fd.Get(), digest) && SameTextAscii(MD5DigestToHex(digest), md5);
}

bool TargetIsNew(int dir, const TInstallFile& file) {
    return HoldsDigest(TOwnedFd(::openat(dir, file.Name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC)),
                       file.MD5);
}

bool StagedIsWhole(const TInstallFile& file) {
    return HoldsDigest(TOwnedFd(::open(file.Staged.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC)), file.MD5);
}

// Where an interrupted install left a file: already the new one, or still to be put in place from
// its whole staged copy; nullopt when neither (it cannot be finished). A staged copy on the
// target's own file system is renamed into place, so while it is there the target is not new yet;
// only a copy across file systems may be both, and only then is the target read as well.
std::optional<bool> AlreadyNew(int dir, const TInstallFile& file) {
    struct stat staged {
    }, folder{};
    if (dir >= 0 && StagedIsWhole(file)) {
        const bool sameDisk = ::stat(file.Staged.c_str(), &staged) == 0 && ::fstat(dir, &folder) == 0 &&
                              staged.st_dev == folder.st_dev;
        return !sameDisk && TargetIsNew(dir, file);
    }
    if (dir >= 0 && TargetIsNew(dir, file))
        return true;
    return std::nullopt;
}

// Every change an install or a recovery makes to the files passes here. A build with the tests
// stops the process after the change numbered KWO_TEST_INSTALL_STOP_AT (counted from 1 in the
// process), so that a test can kill it at each step; other builds have nothing here.
void Step(const TInstallLog& log, const std::string& what) {
#ifdef KWO_TEST_HOOKS
    static int steps = 0;
    const char* stopAt = std::getenv("KWO_TEST_INSTALL_STOP_AT");
    if (stopAt && std::atoi(stopAt) == ++steps) {
        log("install step " + std::to_string(steps) + " done (" + what + "), stopped");
        ::raise(SIGSTOP);
    }
#else
    (void)log;
    (void)what;
#endif
}

struct TJournal {
    bool Undoing = false;
    std::vector<TInstallFile> Files;
};

std::string JournalPath(const std::string& tempFolder) {
    return tempFolder + kJournalName;
}

std::string JournalText(const TJournal& journal) {
    nlohmann::json files = nlohmann::json::array();
    for (const TInstallFile& f : journal.Files)
        files.push_back({{"folder", f.Folder},
                         {"name", f.Name},
                         {"staged", f.Staged},
                         {"md5", f.MD5},
                         {"old", f.HadOld}});
    const nlohmann::json text = {{"state", journal.Undoing ? "undo" : "install"}, {"files", files}};
    return text.dump(1) + "\n";
}

bool IsPlainName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

bool IsAbsolute(const std::string& path) {
    return !path.empty() && path.front() == '/' && path.find('\0') == std::string::npos;
}

bool ParseJournal(const std::string& text, TJournal& journal) {
    const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded() || !json.is_object())
        return false;
    const auto state = json.find("state");
    const auto files = json.find("files");
    if (state == json.end() || !state->is_string() || files == json.end() || !files->is_array())
        return false;
    if (*state != "install" && *state != "undo")
        return false;
    journal.Undoing = *state == "undo";
    for (const auto& entry : *files) {
        if (!entry.is_object())
            return false;
        TInstallFile f;
        for (auto [key, field] : {std::pair{"folder", &f.Folder}, std::pair{"name", &f.Name},
                                  std::pair{"staged", &f.Staged}, std::pair{"md5", &f.MD5}}) {
            const auto value = entry.find(key);
            if (value == entry.end() || !value->is_string())
                return false;
            *field = value->get<std::string>();
        }
        const auto old = entry.find("old");
        if (old == entry.end() || !old->is_boolean())
            return false;
        f.HadOld = old->get<bool>();
        if (!IsAbsolute(f.Folder) || f.Folder.back() != '/' || !IsPlainName(f.Name) ||
            !IsAbsolute(f.Staged) || f.MD5.size() != 32)
            return false;
        journal.Files.push_back(std::move(f));
    }
    return true;
}

enum class TJournalRead { None, Read, Damaged };

TJournalRead ReadJournal(const std::string& tempFolder, TJournal& journal) {
    const TOwnedFd fd(::open(JournalPath(tempFolder).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (fd.Get() < 0)
        return errno == ENOENT ? TJournalRead::None : TJournalRead::Damaged;
    struct stat st {};
    if (::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::getuid() ||
        st.st_size > kMaxJournalBytes)
        return TJournalRead::Damaged;
    std::string text(static_cast<std::size_t>(st.st_size), '\0');
    std::size_t got = 0;
    while (got < text.size()) {
        const ssize_t n = ::read(fd.Get(), text.data() + got, text.size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return TJournalRead::Damaged;
        got += static_cast<std::size_t>(n);
    }
    return ParseJournal(text, journal) ? TJournalRead::Read : TJournalRead::Damaged;
}

// Saved, and its name synced with the folder: a journal a power cut could lose would let the next
// start read half-installed files as they are.
bool WriteJournal(const std::string& tempFolder, const TJournal& journal) {
    std::string text;
    try {
        text = JournalText(journal);
    } catch (const std::exception&) {
        // A path that is no UTF-8 cannot be written down; nothing is installed without its journal.
        errno = EILSEQ;
        return false;
    }
    return SafeSave(JournalPath(tempFolder), text, 0600) && SyncFolder(tempFolder);
}

bool RemoveJournal(const std::string& tempFolder) {
    return ::unlink(JournalPath(tempFolder).c_str()) == 0 && SyncFolder(tempFolder);
}

std::vector<TOwnedFd> OpenFolders(const TJournal& journal) {
    std::vector<TOwnedFd> folders;
    for (const TInstallFile& f : journal.Files)
        folders.emplace_back(
            ::open(NoSlash(f.Folder).c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    return folders;
}

// The renames in each folder reach the disk before what depends on them (the kept copies' removal,
// the journal's) does.
void SyncFolders(const TJournal& journal, const TInstallLog& log) {
    std::set<std::string> done;
    for (const TInstallFile& f : journal.Files)
        if (done.insert(f.Folder).second && !SyncFolder(f.Folder) && errno != ENOENT)
            log("install: folder not synced[" + f.Folder + "] " + std::strerror(errno));
}

// The new file takes the name; the old one stays reachable by its second name until the whole set
// is in place.
bool PutInPlace(int dir, const TInstallFile& f, const TInstallLog& log) {
    const std::string kept = f.Name + kKeptSuffix;
    if (f.HadOld) {
        // A second name left by anything before is no copy of this install's old file.
        if (::unlinkat(dir, kept.c_str(), 0) != 0 && errno != ENOENT)
            return false;
        if (::linkat(dir, f.Name.c_str(), dir, kept.c_str(), 0) == 0)
            Step(log, "kept " + f.Folder + kept);
        else if (errno != ENOENT)
            return false;
    }
    if (::renameat(AT_FDCWD, f.Staged.c_str(), dir, f.Name.c_str()) == 0) {
        Step(log, "replaced " + f.Folder + f.Name);
        return true;
    }
    if (errno != EXDEV)
        return false;
    // Another file system (the user's font folder): a copy beside the target, renamed over it.
    struct stat st {};
    if (::stat(f.Staged.c_str(), &st) != 0 || !SafeSaveCopy(f.Staged, f.Folder + f.Name, st.st_mode & 07777))
        return false;
    ::unlink(f.Staged.c_str());
    Step(log, "replaced " + f.Folder + f.Name);
    return true;
}

// Puts the old file back, or removes a file the install added. Safe to do again at any point: the
// kept name is put back only over the new file (or none), never over the old one it is a link of.
bool PutBack(int dir, const TInstallFile& f, const TInstallLog& log) {
    const std::string kept = f.Name + kKeptSuffix;
    struct stat keptStat {
    }, targetStat{};
    const bool hasKept = ::fstatat(dir, kept.c_str(), &keptStat, AT_SYMLINK_NOFOLLOW) == 0;
    const bool hasTarget = ::fstatat(dir, f.Name.c_str(), &targetStat, AT_SYMLINK_NOFOLLOW) == 0;
    if (hasKept) {
        const bool untouched =
            hasTarget && keptStat.st_dev == targetStat.st_dev && keptStat.st_ino == targetStat.st_ino;
        if (!untouched && (!hasTarget || TargetIsNew(dir, f))) {
            if (::renameat(dir, kept.c_str(), dir, f.Name.c_str()) != 0)
                return false;
            Step(log, "restored " + f.Folder + f.Name);
            return true;
        }
        return ::unlinkat(dir, kept.c_str(), 0) == 0 || errno == ENOENT;
    }
    if (!f.HadOld && hasTarget && !S_ISDIR(targetStat.st_mode) && TargetIsNew(dir, f)) {
        if (::unlinkat(dir, f.Name.c_str(), 0) != 0)
            return false;
        Step(log, "removed " + f.Folder + f.Name);
    }
    return true;
}

TInstallOutcome Undo(const std::string& tempFolder, TJournal& journal, const std::vector<TOwnedFd>& folders,
                     const TInstallLog& log) {
    if (!journal.Undoing) {
        journal.Undoing = true;
        if (WriteJournal(tempFolder, journal))
            Step(log, "journal: undo");
        else
            log(std::string("install journal not updated: ") + std::strerror(errno));
    }
    bool ok = true;
    for (std::size_t i = journal.Files.size(); i-- > 0;) {
        // A folder that is gone holds nothing of the install to put back.
        if (folders[i].Get() >= 0 && !PutBack(folders[i].Get(), journal.Files[i], log)) {
            log("install: not put back[" + journal.Files[i].Folder + journal.Files[i].Name + "] " +
                std::strerror(errno));
            ok = false;
        }
    }
    SyncFolders(journal, log);
    if (!ok) {
        log("install not undone; the next start tries again");
        return TInstallOutcome::Failed;
    }
    if (!RemoveJournal(tempFolder))
        log(std::string("install journal not removed: ") + std::strerror(errno));
    Step(log, "journal removed");
    return TInstallOutcome::Undone;
}

// Puts every file in place but those already new (`done`, by index; empty for none), then lets the
// old copies go; a file that cannot be put in place turns the install round.
TInstallOutcome Finish(const std::string& tempFolder, TJournal& journal, const std::vector<TOwnedFd>& folders,
                       const std::vector<bool>& done, const TInstallLog& log) {
    for (std::size_t i = 0; i < journal.Files.size(); ++i) {
        const TInstallFile& f = journal.Files[i];
        const int dir = folders[i].Get();
        if (i < done.size() && done[i]) {
            // Copied in from another file system before the run was stopped, or renamed in.
            ::unlink(f.Staged.c_str());
            continue;
        }
        if (dir < 0 || !PutInPlace(dir, f, log)) {
            log("install: not put in place[" + f.Folder + f.Name + "] " + std::strerror(errno) +
                "; restoring the previous files");
            return Undo(tempFolder, journal, folders, log);
        }
    }
    SyncFolders(journal, log);
    for (std::size_t i = 0; i < journal.Files.size(); ++i) {
        const TInstallFile& f = journal.Files[i];
        const std::string kept = f.Name + kKeptSuffix;
        if (f.HadOld && ::unlinkat(folders[i].Get(), kept.c_str(), 0) == 0)
            Step(log, "dropped " + f.Folder + kept);
    }
    if (!RemoveJournal(tempFolder))
        log(std::string("install journal not removed: ") + std::strerror(errno));
    Step(log, "journal removed");
    return TInstallOutcome::Installed;
}

// Removes the staging folders whose run is gone: their lock file is free (or was never made).
void SweepStagingFolders(const std::string& tempFolder, const TInstallLog& log) {
    const TOwnedFd temp(::open(NoSlash(tempFolder).c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    DIR* dir = temp.Get() >= 0 ? ::fdopendir(::dup(temp.Get())) : nullptr;
    if (!dir)
        return;
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(dir))
        if (std::strncmp(entry->d_name, kStagePrefix, std::strlen(kStagePrefix)) == 0)
            names.emplace_back(entry->d_name);
    ::closedir(dir);
    int removed = 0;
    for (const std::string& name : names) {
        struct stat st {};
        if (::fstatat(temp.Get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(st.st_mode) ||
            st.st_uid != ::getuid())
            continue;
        const TOwnedFd stage(
            ::openat(temp.Get(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        const TOwnedFd lock(
            stage.Get() < 0 ? -1 : ::openat(stage.Get(), kStageLockName, O_RDWR | O_NOFOLLOW | O_CLOEXEC));
        if (stage.Get() < 0 || (lock.Get() >= 0 && ::flock(lock.Get(), LOCK_EX | LOCK_NB) != 0))
            continue;
        std::error_code ec;
        fs::remove_all(tempFolder + name, ec);
        removed += ec ? 0 : 1;
    }
    if (removed > 0)
        log("removed " + std::to_string(removed) + " staging folder(s) of earlier runs");
}

} // namespace

std::string InstallTempFolder(const std::string& programFolder) {
    return NoSlash(programFolder) + "/tmp/";
}

TInstallLock::TInstallLock(const std::string& tempFolder, int waitMs) {
    TOwnedFd fd(::open((tempFolder + kLockName).c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (fd.Get() < 0)
        return;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    while (::flock(fd.Get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK && errno != EINTR)
            return;
        if (std::chrono::steady_clock::now() >= deadline) {
            FBusy = true;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    Fd = fd.Release();
}

TInstallLock::~TInstallLock() {
    if (Fd >= 0)
        ::close(Fd);
}

std::unique_ptr<TStagingFolder> TStagingFolder::Make(const std::string& tempFolder, const TInstallLog& log) {
    ::mkdir(NoSlash(tempFolder).c_str(), 0700);
    if (!IsOwnFolder(tempFolder)) {
        log("staging folder refused[" + tempFolder + "]");
        return nullptr;
    }
    // Made and held under the lock, so that no sweep sees the folder before its run holds it.
    const TInstallLock lock(tempFolder, kInstallLockWaitMs);
    if (!lock.Held()) {
        log("staging folder not made, the scratch folder is busy[" + tempFolder + "]");
        return nullptr;
    }
    std::string folder = tempFolder + kStagePrefix + "XXXXXX";
    if (!::mkdtemp(folder.data())) {
        log("staging folder not made[" + folder + "]");
        return nullptr;
    }
    TOwnedFd held(::open((folder + "/" + kStageLockName).c_str(),
                         O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (held.Get() < 0 || ::flock(held.Get(), LOCK_EX | LOCK_NB) != 0) {
        std::error_code ec;
        fs::remove_all(folder, ec);
        log("staging folder not made[" + folder + "]");
        return nullptr;
    }
    return std::unique_ptr<TStagingFolder>(new TStagingFolder(folder + "/", held.Release()));
}

TStagingFolder::~TStagingFolder() {
    // Removed while still held: a sweep meanwhile leaves it to us.
    std::error_code ec;
    fs::remove_all(Folder, ec);
    ::close(LockFd);
}

TInstallOutcome InstallFiles(const TInstallLock& lock, const std::string& tempFolder,
                             const std::vector<TInstallFile>& files, const TInstallLog& log) {
    if (!lock.Held())
        return TInstallOutcome::Failed;
    // A journal still there is an install its recovery could not end: it alone knows how to put
    // those files back, and a new install would write over it.
    struct stat pending {};
    if (::lstat(JournalPath(tempFolder).c_str(), &pending) == 0) {
        log("install: an earlier install is still to be finished, nothing installed");
        return TInstallOutcome::Failed;
    }
    // A file named twice would have its second copy take the kept name of the first, and the old
    // file could not be put back.
    std::set<std::string> targets;
    for (const TInstallFile& f : files)
        if (!targets.insert(f.Folder + f.Name).second) {
            log("install: a file named twice, nothing installed[" + f.Folder + f.Name + "]");
            return TInstallOutcome::Failed;
        }
    // The new bytes and their names reach the disk before the journal counts on them.
    std::set<std::string> stages;
    for (const TInstallFile& f : files) {
        const TOwnedFd staged(::open(f.Staged.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
        if (staged.Get() < 0 || ::fsync(staged.Get()) != 0) {
            log("install: staged file not synced[" + f.Staged + "] " + std::strerror(errno));
            return TInstallOutcome::Failed;
        }
        stages.insert(FolderOf(f.Staged));
    }
    for (const std::string& stage : stages)
        if (!SyncFolder(stage)) {
            log("install: staging folder not synced[" + stage + "] " + std::strerror(errno));
            return TInstallOutcome::Failed;
        }
    TJournal journal{false, files};
    if (!WriteJournal(tempFolder, journal)) {
        log(std::string("install journal not written, nothing installed: ") + std::strerror(errno));
        ::unlink(JournalPath(tempFolder).c_str());
        return TInstallOutcome::Failed;
    }
    Step(log, "journal written");
    return Finish(tempFolder, journal, OpenFolders(journal), {}, log);
}

TInstallOutcome RecoverInterruptedInstall(const std::string& tempFolder, const TInstallLog& log, int waitMs) {
    bool missing = false;
    if (!IsOwnFolder(tempFolder, &missing)) {
        if (missing)
            return TInstallOutcome::Nothing;
        log("scratch folder refused, no install recovered[" + tempFolder + "]");
        return TInstallOutcome::Failed;
    }
    const TInstallLock lock(tempFolder, waitMs);
    if (lock.Busy()) {
        log("another run is installing; its install is left to it[" + tempFolder + "]");
        return TInstallOutcome::Busy;
    }
    if (!lock.Held()) {
        log("install lock not made, no install recovered[" + tempFolder + "] " + std::strerror(errno));
        return TInstallOutcome::Failed;
    }
    TInstallOutcome outcome = TInstallOutcome::Nothing;
    TJournal journal;
    switch (ReadJournal(tempFolder, journal)) {
    case TJournalRead::None:
        break;
    case TJournalRead::Damaged:
        // Nothing it says can be trusted; kept for whoever looks into it, out of every later run's way.
        log("install journal damaged, kept as " + std::string(kJournalName) + kDamagedSuffix);
        if (::rename(JournalPath(tempFolder).c_str(), (JournalPath(tempFolder) + kDamagedSuffix).c_str()) !=
            0) {
            log(std::string("install journal not kept aside: ") + std::strerror(errno));
            return TInstallOutcome::Failed;
        }
        outcome = TInstallOutcome::Failed;
        break;
    case TJournalRead::Read: {
        const std::vector<TOwnedFd> folders = OpenFolders(journal);
        bool whole = !journal.Undoing;
        std::vector<bool> done;
        for (std::size_t i = 0; whole && i < journal.Files.size(); ++i) {
            const std::optional<bool> isNew = AlreadyNew(folders[i].Get(), journal.Files[i]);
            whole = isNew.has_value();
            done.push_back(isNew.value_or(false));
        }
        log(whole ? "finishing an interrupted install" : "undoing an interrupted install");
        outcome =
            whole ? Finish(tempFolder, journal, folders, done, log) : Undo(tempFolder, journal, folders, log);
        log(outcome == TInstallOutcome::Installed ? "interrupted install finished"
            : outcome == TInstallOutcome::Undone  ? "interrupted install undone"
                                                  : "interrupted install not recovered");
        if (outcome == TInstallOutcome::Failed)
            return outcome; // its staged files stay for the next try
        break;
    }
    }
    SweepStagingFolders(tempFolder, log);
    return outcome;
}

} // namespace kwo
