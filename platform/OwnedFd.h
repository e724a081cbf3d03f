#pragma once
// A file descriptor that is closed when its owner goes, and moved, never copied.
#include <unistd.h>

#include <utility>

namespace kwo {

class TOwnedFd {
public:
    TOwnedFd() = default;
    explicit TOwnedFd(int fd) : Fd(fd) {}
    TOwnedFd(TOwnedFd&& other) noexcept : Fd(std::exchange(other.Fd, -1)) {}
    TOwnedFd& operator=(TOwnedFd&& other) noexcept {
        std::swap(Fd, other.Fd);
        return *this;
    }
    ~TOwnedFd() {
        if (Fd >= 0)
            ::close(Fd);
    }
    // -1 when nothing is open.
    int Get() const { return Fd; }
    // Hands the descriptor over; the object then owns none.
    int Release() { return std::exchange(Fd, -1); }

private:
    int Fd = -1;
};

} // namespace kwo
