/*
 * Finds a per-user runtime directory: $XDG_RUNTIME_DIR when it is a directory, else
 * /tmp/kwo-<euid>, created or checked to be private.
 */
#include "platform/RuntimeDir.h"

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace kwo {

bool EnsurePrivateDir(const std::string& path) {
    if (path.empty())
        return false;
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat st {};
    // lstat does not follow a symlink, so a symlink fails S_ISDIR. The directory must be owned by
    // the effective user.
    if (::lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
        return false;
    if ((st.st_mode & 077) != 0 && ::chmod(path.c_str(), 0700) != 0)
        return false;
    return true;
}

std::string UserRuntimeDir() {
    if (const char* xdg = std::getenv("XDG_RUNTIME_DIR"); xdg && *xdg) {
        struct stat st {};
        if (::stat(xdg, &st) == 0 && S_ISDIR(st.st_mode))
            return xdg;
    }
    std::string fallback = "/tmp/kwo-" + std::to_string(::geteuid());
    return EnsurePrivateDir(fallback) ? fallback : std::string();
}

} // namespace kwo
