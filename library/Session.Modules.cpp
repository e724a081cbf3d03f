#include "library/Session.Modules.h"

#include "library/Lib.lzoUtils.h"
#include "library/Session.h"
#include "library/crypto/Lib.UnixCrypt.h"
#include "platform/Processes.h"
#include "platform/RegistryStore.h"

#include <chrono>
#include <cstdlib>
#include <optional>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace kwo {
namespace {

constexpr std::string_view kSeedAlphabet = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789./";

bool FileExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string ReplaceNumber(std::string pattern, int number) {
    auto at = pattern.find("%d");
    if (at != std::string::npos)
        pattern.replace(at, 2, std::to_string(number));
    return pattern;
}

// The plug-in folder with its links resolved, as the system shows a running program's path; empty
// when there is no such folder (no plug-in can then have started from it).
std::string ModulesFolder() {
    char* real = ::realpath(gSession.ModulesDir.c_str(), nullptr);
    if (!real)
        return {};
    std::string folder = real;
    std::free(real);
    return folder == "/" ? folder : folder + "/";
}

// Whether `process` is the plug-in `fileName` started from `folder`. The name alone is not enough:
// a second installation, or a second copy of the program beside this one, runs plug-ins of the same
// names, and those are theirs to check and end.
bool IsOwnModule(const ProcessInfo& process, const std::string& fileName, const std::string& folder) {
    if (folder.empty() || !SameTextAscii(process.ExeName, fileName))
        return false;
    const std::string& path = process.ExePath;
    return path.size() == folder.size() + process.ExeName.size() &&
           path.compare(0, folder.size(), folder) == 0;
}

} // namespace

std::string ModuleFileName(int menuId) {
    return ReplaceNumber(ResourceString(IDS_PLUGIN_FILE), menuId);
}

std::string LaunchToken(std::string_view seed, int processId) {
    return UnixCrypt(seed, static_cast<std::uint32_t>(processId));
}

std::string RandomTokenSeed() {
    // A fresh generator for each launch, seeded from the system's entropy and the clock.
    std::random_device rd;
    std::seed_seq seq{rd(), rd(),
                      static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count())};
    std::mt19937 gen(seq);
    std::uniform_int_distribution<size_t> pick(0, kSeedAlphabet.size() - 1);
    return {kSeedAlphabet[pick(gen)], kSeedAlphabet[pick(gen)]};
}

int LaunchModule(int menuId, std::int64_t hostHandle, std::int64_t hostAppHandle, std::int64_t mainHandle) {
    const std::string fileName = ModuleFileName(menuId);
    const std::string path = ResolveInFolder(gSession.ModulesDir, fileName);
    const std::string token = LaunchToken(RandomTokenSeed(), static_cast<int>(::getpid()));

    if (!FileExists(path)) {
        const std::string stem = fileName.substr(0, fileName.find_last_of('.'));
        const std::string package = ResolveInFolder(gSession.ModulesDir, stem + ".epu");
        if (FileExists(package) && ConvertFileToFile(package, path, PackingKey())) {
            // A package carries no file mode; the unpacked program must be runnable by us alone.
            ::chmod(path.c_str(), 0700);
        }
    }

    const std::vector<std::string> argv = {
        std::to_string(menuId),
        token,
        ProcessExeName(static_cast<int>(::getpid())),
        std::to_string(hostHandle),
        std::to_string(hostAppHandle),
        std::to_string(mainHandle),
    };
    return SpawnProcess(path, argv, /*reap=*/true);
}

int FindRunningModule(TProcessList& list, int menuId) {
    const std::string name = ModuleFileName(menuId);
    const std::string folder = ModulesFolder();
    int running = 0;
    for (int i = list.Count() - 1; i >= 0; --i) {
        const TProcessItem item = list.Items(i);
        if (item.MenuId != menuId)
            continue;
        const std::optional<ProcessInfo> process = ProcessSystem().QueryProcess(item.ProcessId);
        if (!process || !IsOwnModule(*process, name, folder)) {
            list.Delete(i);
            continue;
        }
        if (!running)
            running = item.ProcessId;
    }
    return running;
}

int KillModuleProcesses(int menuId) {
    const std::string name = ModuleFileName(menuId);
    auto processes = ProcessSystem().ListProcesses();
    if (!processes)
        return 0;
    const std::string folder = ModulesFolder();
    for (const auto& p : *processes)
        if (IsOwnModule(p, name, folder))
            KillProcess(p.Pid);
    return 1;
}

bool KillProcess(int processId) {
    return TerminateOwnProcess(processId, 3000);
}

std::string ProcessExeName(int processId) {
    std::string name = ProcessExeNameOf(processId);
    if (name.size() > 260)
        name.resize(260);
    return name;
}

int RunProcess(const std::string& path, const std::vector<std::string>& args, bool wait) {
    std::vector<std::string> argv;
    argv.reserve(args.size() + 1);
    argv.push_back(path);
    argv.insert(argv.end(), args.begin(), args.end());
    int pid = SpawnProcess(path, argv, /*reap=*/!wait);
    if (pid <= 0 || !wait)
        return -1;
    return WaitProcess(pid);
}

std::string UpdaterPath() {
    std::string dir = gSession.AppDir;
    while (!dir.empty() && dir.back() == '/')
        dir.pop_back();
    dir = dir.substr(0, dir.find_last_of('/') + 1);
    return ResolveInFolder(dir.empty() ? "./" : dir, "update");
}

std::vector<std::string> UpdateCheckArguments() {
    return {ResourceString(IDS_URL_UPDATE), "1", "1"};
}

bool CheckForUpdate() {
    const std::string updater = UpdaterPath();
    if (!FileExists(updater))
        return false;
    return RunProcess(updater, UpdateCheckArguments(), true) == 100;
}

void StartUpdater(const std::string& moduleName) {
    const std::string updater = UpdaterPath();
    if (!FileExists(updater))
        return;
    std::vector<std::string> args = {ResourceString(IDS_URL_UPDATE), "0", "1"};
    // An empty module leaves the fourth argument out, as the original's command line did.
    if (!moduleName.empty())
        args.push_back(moduleName);
    RunProcess(updater, args, false);
}

} // namespace kwo
