#include "platform/SingleInstance.h"

#include "platform/RuntimeDir.h"

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace kwo {

namespace {

// The name of the guard socket in the abstract namespace: the user, the runtime folder and the lock's
// name, so runs with another runtime folder (tests, other users) never meet. Long folders are hashed
// to fit the address.
std::string GuardName(const std::string& dir, const std::string& name) {
    std::string full = "kwo-lock/" + std::to_string(::geteuid()) + dir + "/" + name;
    if (full.size() < sizeof(sockaddr_un::sun_path) - 1)
        return full;
    return "kwo-lock/" + std::to_string(::geteuid()) + "/" + std::to_string(std::hash<std::string>{}(dir)) +
           "/" + name.substr(0, 40);
}

sockaddr_un GuardAddress(const std::string& guard, socklen_t& length) {
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path + 1, guard.data(), guard.size()); // sun_path[0] = 0: abstract
    length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + guard.size());
    return addr;
}

// Whether the guard is held by a process of ours. A name taken by another user does not count: it
// could only be there to keep us from starting.
bool HeldByUs(const sockaddr_un& addr, socklen_t length) {
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return true;
    bool ours = true;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&addr), length) == 0) {
        ucred peer{};
        socklen_t size = sizeof peer;
        if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0)
            ours = peer.uid == ::geteuid();
    }
    // A holder whose queue is full cannot be asked; it is taken for ours, so two runs never start.
    ::close(fd);
    return ours;
}

} // namespace

TSingleInstance::TSingleInstance(std::string name) : Name(std::move(name)) {}

TSingleInstance::~TSingleInstance() {
    Release();
}

TSingleInstance::TResult TSingleInstance::Acquire() {
    if (Fd >= 0)
        return TResult::Acquired;
    std::string dir = UserRuntimeDir();
    if (dir.empty())
        return TResult::Unavailable;
    Path = dir + "/" + Name + ".lock";

    // The guard socket comes first. Nothing planted in the folder touches it: removing the lock file
    // or putting a link in its place cannot make a second run believe it is the first. It ends with
    // the process that holds it, however that process ends.
    int guard = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    bool guarded = false;
    if (guard >= 0) {
        socklen_t length = 0;
        sockaddr_un addr = GuardAddress(GuardName(dir, Name), length);
        if (::bind(guard, reinterpret_cast<sockaddr*>(&addr), length) == 0 &&
            ::listen(guard, SOMAXCONN) == 0) {
            guarded = true;
        } else if (errno == EADDRINUSE && HeldByUs(addr, length)) {
            ::close(guard);
            return TResult::AlreadyRunning;
        }
        if (!guarded) {
            ::close(guard);
            guard = -1;
        }
    }

    auto fail = [&](TResult result) {
        if (guard >= 0)
            ::close(guard);
        return result;
    };
    int fd = ::open(Path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    struct stat st {};
    if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
        ::close(fd);
        fd = -1;
        errno = EINVAL;
    }
    if (fd < 0 && guarded && (errno == ELOOP || errno == EINVAL || errno == ENXIO || errno == EISDIR)) {
        // Something that is not our file stands at the lock path (a link, a pipe, a folder). As the
        // guard's holder we are the only run, so it is put aside for a file of ours.
        if (::unlink(Path.c_str()) == 0 || errno == ENOENT || (errno == EISDIR && ::rmdir(Path.c_str()) == 0))
            fd = ::open(Path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    }
    // Without a usable file the guard alone keeps the rule.
    auto guardOnly = [&] {
        if (!guarded)
            return TResult::Unavailable;
        GuardFd = guard;
        return TResult::Acquired;
    };
    if (fd < 0)
        return guardOnly();
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR)
            continue;
        int err = errno;
        ::close(fd);
        // A holder of the file alone (a run in another network namespace) still counts.
        return err == EWOULDBLOCK ? fail(TResult::AlreadyRunning) : guardOnly();
    }
    Fd = fd;
    GuardFd = guard;
    return TResult::Acquired;
}

void TSingleInstance::Release() {
    if (GuardFd >= 0) {
        ::close(GuardFd);
        GuardFd = -1;
    }
    if (Fd < 0)
        return;
    // The file stays: removing it would let a start that opened the old file and one that creates a
    // new file both believe they are first.
    ::flock(Fd, LOCK_UN);
    ::close(Fd);
    Fd = -1;
}

} // namespace kwo
