/*
 * Saves files by writing a temporary file beside the target and then renaming it over the target.
 * TSafeSaveFile makes the temporary file when it is constructed, fills it through Write, and on
 * Commit checks, syncs and renames it; its destructor removes a temporary file that was never
 * committed. SafeSave and SafeSaveCopy drive that object, and IsSaveTemporaryName with
 * RemoveSaveLeftovers clear the temporary files of processes that died in the middle of a save.
 */
#include "platform/SafeSave.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kwo {

namespace {

constexpr std::string_view kPrefix = ".~kwo";
constexpr std::string_view kSuffix = ".tmp";

// Retries partial and interrupted writes; a write of 0 becomes EIO, so a failure always leaves
// errno set.
bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Keeps the slash, so a name can be appended directly: "docs/a.txt" gives "docs/", and a bare
// "a.txt" gives "" (the current folder).
std::string FolderOf(const std::string& path) {
    auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return {};
    return path.substr(0, slash + 1);
}

// At most 19 digits, so the largest value, 9999999999999999999, cannot overflow 64 bits.
bool ParseNumber(std::string_view text, unsigned long long& value) {
    if (text.empty() || text.size() > 19)
        return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    return true;
}

} // namespace

TSafeSaveFile::TSafeSaveFile(const std::string& path, mode_t mode) : Path(path) {
    if (path.empty() || path.back() == '/') {
        errno = EINVAL;
        return;
    }
    // Only a file (or a link, which is replaced, never followed) is ever replaced: a device, a pipe
    // or a folder at the path stays as it is.
    struct stat target {};
    if (::lstat(path.c_str(), &target) == 0 && !S_ISREG(target.st_mode) && !S_ISLNK(target.st_mode)) {
        errno = S_ISDIR(target.st_mode) ? EISDIR : EINVAL;
        return;
    }
    // Atomic, so concurrent saves in one process draw different numbers, e.g.
    // "docs/.~kwo1234-0.tmp" and then "docs/.~kwo1234-1.tmp".
    static std::atomic<unsigned> counter{0};
    const std::string folder = FolderOf(path);
    // A name that is already taken (EEXIST) draws the next number, up to 100 tries; any other
    // error stops the attempts at once.
    for (int attempt = 0; attempt < 100 && Fd < 0; ++attempt) {
        Temporary = folder + std::string(kPrefix) + std::to_string(::getpid()) + "-" +
                    std::to_string(counter.fetch_add(1)) + std::string(kSuffix);
        Fd = ::open(Temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (Fd < 0 && errno != EEXIST)
            break;
    }
    if (Fd < 0) {
        Temporary.clear();
        return;
    }
    struct stat existing {};
    // stat follows a link, so the file behind it lends its permissions; a failed fchmod clears Ok,
    // and Commit then fails.
    if (::stat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode))
        Ok = ::fchmod(Fd, existing.st_mode & 07777) == 0;
}

TSafeSaveFile::~TSafeSaveFile() {
    if (Fd < 0)
        return;
    // An open descriptor remains only when Commit never ran, since Commit sets Fd to -1; errno is
    // kept for the caller.
    const int saved = errno;
    ::close(Fd);
    ::unlink(Temporary.c_str());
    errno = saved;
}

bool TSafeSaveFile::Write(std::string_view bytes) {
    // Ok is sticky: after one failure nothing more is written and Commit refuses.
    Ok = Ok && Fd >= 0 && WriteAll(Fd, bytes);
    return Ok;
}

bool TSafeSaveFile::Commit() {
    if (Fd < 0)
        return false;
    // Whoever wrote through the temporary file's name wrote into the file made here, or nothing is
    // put in place.
    struct stat made {
    }, named{};
    // If the name now leads to a different device or inode than the descriptor, the name was
    // replaced after this object created it.
    bool ok = Ok && ::fstat(Fd, &made) == 0 && ::lstat(Temporary.c_str(), &named) == 0;
    if (ok && (made.st_dev != named.st_dev || made.st_ino != named.st_ino)) {
        ok = false;
        errno = EEXIST;
    }
    ok = ok && ::fsync(Fd) == 0;
    // The first failure's errno wins; a close or rename error only counts when every step before
    // it succeeded.
    int saved = ok ? 0 : errno;
    if (::close(Fd) != 0 && ok) {
        ok = false;
        saved = errno;
    }
    Fd = -1;
    if (ok && ::rename(Temporary.c_str(), Path.c_str()) == 0)
        return true;
    if (ok)
        saved = errno;
    ::unlink(Temporary.c_str());
    errno = saved;
    return false;
}

// Write results go unchecked: a failed write, or a temporary file that could not be made, leaves
// Commit to report it.
bool SafeSave(const std::string& path, std::initializer_list<std::string_view> pieces, mode_t mode) {
    TSafeSaveFile file(path, mode);
    for (std::string_view piece : pieces)
        file.Write(piece);
    return file.Commit();
}

bool SafeSaveCopy(const std::string& source, const std::string& path, mode_t mode) {
    const int fd = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // Streamed into the save's own temporary file; a failed read leaves no copy (the file object
    // removes its temporary file).
    TSafeSaveFile copy(path, mode);
    char buffer[65536];
    ssize_t n = 0;
    // Once the copy cannot be written the rest of the source is not read: Commit() fails either way.
    while (copy.IsOpen() && ((n = ::read(fd, buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR)))
        if (n > 0 && !copy.Write(std::string_view(buffer, static_cast<std::size_t>(n))))
            break;
    const int saved = errno;
    ::close(fd);
    // Only a read error ends here; a failed Write or a failed open of the temporary file is
    // reported by Commit.
    if (n < 0) {
        errno = saved;
        return false;
    }
    return copy.Commit();
}

bool SyncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    const int saved = errno;
    ::close(fd);
    errno = saved;
    return ok;
}

bool IsSaveTemporaryName(std::string_view name, pid_t* pid) {
    if (name.size() <= kPrefix.size() + kSuffix.size() || name.substr(0, kPrefix.size()) != kPrefix ||
        name.substr(name.size() - kSuffix.size()) != kSuffix)
        return false;
    std::string_view middle = name.substr(kPrefix.size(), name.size() - kPrefix.size() - kSuffix.size());
    auto dash = middle.find('-');
    unsigned long long p = 0, n = 0;
    // ".~kwo1234-7.tmp" gives pid 1234 and counter 7, while "12-3-4" fails on "3-4"; the pid range
    // keeps the pid_t cast positive.
    if (dash == std::string_view::npos || !ParseNumber(middle.substr(0, dash), p) ||
        !ParseNumber(middle.substr(dash + 1), n) || p == 0 || p > 0x7FFFFFFF)
        return false;
    if (pid)
        *pid = static_cast<pid_t>(p);
    return true;
}

int RemoveSaveLeftovers(const std::string& folder, std::initializer_list<std::string_view> legacyNames) {
    int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0)
        return 0;
    DIR* dir = ::fdopendir(dirFd);
    if (!dir) {
        ::close(dirFd);
        return 0;
    }
    int removed = 0;
    while (dirent* entry = ::readdir(dir)) {
        std::string_view name = entry->d_name;
        pid_t pid = 0;
        bool leftover = false;
        // Signal 0 only probes: ESRCH means no such process exists, while EPERM (another user's
        // live process) keeps the file.
        if (IsSaveTemporaryName(name, &pid)) {
            // A save under way in a living process (ours now, or another program of ours) is left alone.
            leftover = pid != ::getpid() && ::kill(pid, 0) != 0 && errno == ESRCH;
        } else {
            for (std::string_view legacy : legacyNames)
                leftover = leftover || name == legacy;
        }
        if (!leftover)
            continue;
        struct stat st {};
        // Links are not followed and the file must belong to our effective user, so a link or a
        // stranger's file with a matching name is never removed.
        if (::fstatat(dirFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) ||
            st.st_uid != ::geteuid())
            continue;
        if (::unlinkat(dirFd, entry->d_name, 0) == 0)
            ++removed;
    }
    ::closedir(dir);
    return removed;
}

} // namespace kwo
