#pragma once
// The one-running-program rule. A second start of the program finds the lock taken and ends before
// it shows anything. The lock is a listening socket in the abstract namespace (named by the user,
// the runtime folder and the lock's name), which nothing in the file system can remove or replace,
// and beside it an flock on a file in the user's runtime folder. Both descriptors are close-on-exec,
// so a plug-in started by the program never keeps the lock alive after the program ends.
#include <string>

namespace kwo {

class TSingleInstance {
public:
    enum class TResult {
        Acquired,       // this process is the first
        AlreadyRunning, // another process holds the lock
        Unavailable     // no lock could be made (no runtime folder, no rights); nothing is guarded
    };

    // `name` is the lock's name ("KWO.EXE"); the file is <runtime folder>/<name>.lock.
    explicit TSingleInstance(std::string name);
    ~TSingleInstance();
    TSingleInstance(const TSingleInstance&) = delete;
    TSingleInstance& operator=(const TSingleInstance&) = delete;

    TResult Acquire();
    // Gives the lock up; a later start can take it at once.
    void Release();
    bool Held() const { return Fd >= 0 || GuardFd >= 0; }
    const std::string& LockPath() const { return Path; }

private:
    std::string Name;
    std::string Path;
    int Fd = -1;
    int GuardFd = -1;
};

} // namespace kwo
