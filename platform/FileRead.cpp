/*
 * Reads a whole file in 8 KiB chunks through a close-on-exec descriptor, giving nullopt only when
 * the open fails.
 */
#include "platform/FileRead.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace kwo {

std::optional<std::string> ReadFileBytes(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    std::string data;
    char buf[8192];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        // Interrupted reads are retried; any other error ends the loop as end of file would.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        data.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return data;
}

} // namespace kwo
