#pragma once
// What a process is, has loaded and has started, read from /proc: for the tests and benchmarks
// that check that a program did not load the web engine or start its helper processes. Header only,
// so a benchmark built without the tests uses it too.
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kwo::test {

// Whether a file whose path holds `part` is mapped into process `pid`.
inline bool MapsFile(int pid, std::string_view part) {
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    std::string line;
    while (std::getline(maps, line))
        if (line.find(part) != std::string::npos)
            return true;
    return false;
}

// PSS and RSS of a process in MB.
inline bool ReadMemory(int pid, double* pssMb, double* rssMb) {
    std::ifstream f("/proc/" + std::to_string(pid) + "/smaps_rollup");
    std::string key;
    long kb = 0;
    bool pss = false, rss = false;
    while (f >> key) {
        if (key == "Pss:" && f >> kb)
            *pssMb = kb / 1024.0, pss = true;
        else if (key == "Rss:" && f >> kb)
            *rssMb = kb / 1024.0, rss = true;
        else
            f.ignore(1 << 20, '\n');
    }
    return pss && rss;
}

// A file of /proc/<pid>, read with plain calls: a process that ends meanwhile makes the read fail
// (ESRCH), which a stream would throw. Empty when it cannot be read.
inline std::string ProcFile(int pid, const char* name) {
    std::string text;
    if (int fd = ::open(("/proc/" + std::to_string(pid) + "/" + name).c_str(), O_RDONLY | O_CLOEXEC);
        fd >= 0) {
        char buf[4096];
        ssize_t n;
        while ((n = ::read(fd, buf, sizeof buf)) > 0)
            text.append(buf, static_cast<std::size_t>(n));
        ::close(fd);
    }
    return text;
}

struct TProcStat {
    char State = 0; // 0 when the process is not there
    int Parent = 0;
    std::string Name; // the kernel's name of its program (its first 15 characters)
};

inline TProcStat StatOf(int pid) {
    const std::string stat = ProcFile(pid, "stat");
    const std::size_t open = stat.find('('), close = stat.rfind(')');
    TProcStat s;
    if (open == std::string::npos || close == std::string::npos || close + 4 > stat.size())
        return s;
    s.State = stat[close + 2];
    s.Parent = std::atoi(stat.c_str() + close + 4);
    s.Name = stat.substr(open + 1, close - open - 1);
    return s;
}

// Every process the system lists now.
inline std::vector<int> AllProcesses() {
    std::vector<int> pids;
    DIR* proc = ::opendir("/proc");
    while (dirent* e = proc ? ::readdir(proc) : nullptr)
        if (const int pid = std::atoi(e->d_name); pid > 0)
            pids.push_back(pid);
    if (proc)
        ::closedir(proc);
    return pids;
}

// The processes any thread of process `pid` started that are still there, zombies included (a
// program's helpers may be started by a thread other than the one that asked for them).
inline std::vector<int> ChildrenOf(int pid) {
    std::vector<int> children;
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* dir = ::opendir(tasks.c_str());
    while (dirent* e = dir ? ::readdir(dir) : nullptr) {
        if (std::atoi(e->d_name) <= 0)
            continue;
        std::ifstream in(tasks + "/" + e->d_name + "/children");
        for (int child = 0; in >> child;)
            children.push_back(child);
    }
    if (dir)
        ::closedir(dir);
    std::sort(children.begin(), children.end());
    return children;
}

// The living descendants of `root` whose program the kernel names `name` (its first 15 characters).
inline std::vector<int> DescendantsNamed(int root, std::string_view name) {
    std::vector<std::pair<int, TProcStat>> all;
    for (int pid : AllProcesses())
        if (TProcStat stat = StatOf(pid); stat.State != 0)
            all.emplace_back(pid, std::move(stat));
    const auto parentOf = [&](int pid) {
        const auto it = std::find_if(all.begin(), all.end(), [pid](const auto& p) { return p.first == pid; });
        return it == all.end() ? 0 : it->second.Parent;
    };
    std::vector<int> found;
    for (const auto& [pid, stat] : all)
        if (stat.State != 'Z' && stat.Name == name)
            for (int up = stat.Parent; up > 1; up = parentOf(up))
                if (up == root) {
                    found.push_back(pid);
                    break;
                }
    return found;
}

} // namespace kwo::test
