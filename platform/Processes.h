#pragma once
// Processes in place of CreateProcess, the toolhelp process list and TerminateProcess. Programs
// start from an argument list (never through a shell) with every descriptor above standard error
// closed in the child; children nobody waits for are reaped in the background, and the process
// list leaves zombies out, so a plug-in that has ended never looks alive. Ending a process goes
// through `IProcessSystem`, which tests replace, and only ever touches processes of our own user.
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kwo {

struct ProcessInfo {
    int Pid = 0;
    // Base name of the executable file ("A1005.plu"), as the system's process list names it.
    std::string ExeName;
    // Real and effective user of the process.
    unsigned RealUid = 0;
    unsigned EffectiveUid = 0;
    // Full path of the executable file; empty when the system does not show it (another user's
    // process).
    std::string ExePath{};
};

// The system's process table. The default reads /proc and sends signals.
class IProcessSystem {
public:
    virtual ~IProcessSystem() = default;
    // Living processes (zombies, and processes already ending whose program the system no longer
    // shows, left out); nullopt when the list cannot be read.
    virtual std::optional<std::vector<ProcessInfo>> ListProcesses() = 0;
    virtual std::optional<ProcessInfo> QueryProcess(int pid) = 0;
    // Ends the process at once, as TerminateProcess did; false when the signal was refused.
    virtual bool Terminate(int pid) = 0;
    // True while the process exists and has not ended (a zombie has ended).
    virtual bool IsRunning(int pid) = 0;
    virtual unsigned CurrentUid() = 0;
};

IProcessSystem& ProcessSystem();
// The same process table read from `root`, a folder laid out as /proc is.
std::unique_ptr<IProcessSystem> MakeProcessTableAt(const std::string& root);
// Installs `system` (not owned); nullptr goes back to the real one.
void SetProcessSystem(IProcessSystem* system);

struct TSpawnOptions {
    // A background waiter collects the child when it ends (for programs we never wait for);
    // without it the caller must call WaitProcess.
    bool Reap = false;
    // When given, the child's standard input and output.
    int InputFd = -1;
    int OutputFd = -1;
    // "NAME=value" entries set for the child over our environment.
    std::vector<std::string> Environment;
};

// Starts `path` with exactly `argv` as its argument vector (argv[0] included, as given). The child
// gets our environment, default signal handling and no descriptor beyond 0, 1 and 2. Returns the
// process id, or 0 when not started.
int SpawnProcess(const std::string& path, const std::vector<std::string>& argv, const TSpawnOptions& options);
inline int SpawnProcess(const std::string& path, const std::vector<std::string>& argv, bool reap) {
    return SpawnProcess(path, argv, TSpawnOptions{reap, -1, -1, {}});
}

// Collects a child started without `reap` in the background, once it ends.
void ReapInBackground(int pid);

// Waits for a child started without `reap`; its exit code, 128 + signal when a signal ended it,
// or -1 when it cannot be waited for.
int WaitProcess(int pid);
// The same, waiting at most `waitMs`: nullopt when the child has not ended by then (it is still
// the caller's to collect).
std::optional<int> WaitProcessFor(int pid, int waitMs);
// Whether a process has begun to end (killed, crashed or exiting) or has ended and waits to be
// collected; false for one that lives on, and for one that is not there.
bool ProcessIsEnding(int pid);

// Executable base name of a process; empty when there is no such process.
std::string ProcessExeNameOf(int pid);

// Ends a process of our own user and waits up to `waitMs` for it to be gone. False, and nothing
// sent, when the process belongs to another user or does not exist; false too when it outlives
// the wait.
bool TerminateOwnProcess(int pid, int waitMs);

} // namespace kwo
