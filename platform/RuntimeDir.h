#pragma once
// The per-user folder that holds the single-instance lock and the window-message sockets.
#include <string>

namespace kwo {

// $XDG_RUNTIME_DIR when it names a folder; otherwise /tmp/kwo-<uid>, created 0700. A fallback folder
// that is a link, belongs to someone else or is open to others is refused (empty result), since a
// lock or socket placed there could be taken over by another user.
std::string UserRuntimeDir();

// Makes `path` a private folder (0700) of the current user, creating it when missing. False when it
// exists as something else or belongs to another user.
bool EnsurePrivateDir(const std::string& path);

} // namespace kwo
