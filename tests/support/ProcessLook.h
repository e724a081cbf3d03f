#pragma once
// What a process has loaded and what it has started, read from /proc: for the tests and benchmarks
// that check that a program did not load the web engine or start its helper processes. Header only,
// so a benchmark built without the tests uses it too.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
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

// The living descendants of `root` whose program the kernel names `name` (its first 15 characters).
inline std::vector<int> DescendantsNamed(int root, std::string_view name) {
    struct TProcess {
        int Pid, Parent;
        bool Named;
    };
    std::vector<TProcess> all;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string id = entry.path().filename().string();
        if (id.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::ifstream file(entry.path() / "stat");
        const std::string stat((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        const std::size_t open = stat.find('('), close = stat.rfind(')');
        if (open == std::string::npos || close == std::string::npos || close + 4 > stat.size())
            continue;
        const char state = stat[close + 2];
        all.push_back({std::atoi(id.c_str()), std::atoi(stat.c_str() + close + 4),
                       state != 'Z' && std::string_view(stat).substr(open + 1, close - open - 1) == name});
    }
    const auto parentOf = [&](int pid) {
        const auto it =
            std::find_if(all.begin(), all.end(), [pid](const TProcess& p) { return p.Pid == pid; });
        return it == all.end() ? 0 : it->Parent;
    };
    std::vector<int> found;
    for (const TProcess& p : all)
        if (p.Named)
            for (int up = p.Parent; up > 1; up = parentOf(up))
                if (up == root) {
                    found.push_back(p.Pid);
                    break;
                }
    return found;
}

} // namespace kwo::test
