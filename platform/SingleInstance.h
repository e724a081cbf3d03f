#pragma once
// The one-running-program rule. A second start of the program finds the lock taken and ends before
// it shows anything. The lock is an flock on a file in the user's runtime folder; its descriptor is
// close-on-exec, so a plug-in started by the program never keeps it alive after the program ends.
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
    bool Held() const { return Fd >= 0; }
    const std::string& LockPath() const { return Path; }

private:
    std::string Name;
    std::string Path;
    int Fd = -1;
};

} // namespace kwo
