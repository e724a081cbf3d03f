#include "platform/SingleInstance.h"

#include "platform/RuntimeDir.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace kwo {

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
    int fd = ::open(Path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return TResult::Unavailable;
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR)
            continue;
        int err = errno;
        ::close(fd);
        return err == EWOULDBLOCK ? TResult::AlreadyRunning : TResult::Unavailable;
    }
    Fd = fd;
    return TResult::Acquired;
}

void TSingleInstance::Release() {
    if (Fd < 0)
        return;
    // The file stays: removing it would let a start that opened the old file and one that creates a
    // new file both believe they are first.
    ::flock(Fd, LOCK_UN);
    ::close(Fd);
    Fd = -1;
}

} // namespace kwo
