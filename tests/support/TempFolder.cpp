/*
 * Makes a uniquely named folder with mkdtemp and removes it recursively on destruction. Write,
 * Read and Exists all resolve names through File, so a nested name such as "a/b.txt" lands below
 * it.
 */
#include "tests/support/TempFolder.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace kwo::test {

TempFolder::TempFolder(const std::string& prefix) {
    std::filesystem::path base;
    // An unset or empty KWO_TEST_TMP falls back to the system's temporary folder.
    if (const char* env = std::getenv("KWO_TEST_TMP"); env && *env)
        base = env;
    else
        base = std::filesystem::temp_directory_path();
    std::filesystem::create_directories(base);
    std::string pattern = (base / (prefix + "-XXXXXX")).string();
    // mkdtemp fills in the XXXXXX in place; a failure throws, so no test runs without its folder.
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a temporary folder under " + base.string());
    FPath = pattern;
}

TempFolder::~TempFolder() {
    std::error_code ec;
    // The error_code overload keeps the destructor from throwing when removal fails.
    std::filesystem::remove_all(FPath, ec);
}

void TempFolder::Write(const std::string& name, const std::string& content) const {
    const std::filesystem::path path = File(name);
    // Parent folders of a nested name are created first.
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << content;
}

std::string TempFolder::Read(const std::string& name) const {
    std::ifstream in(File(name), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool TempFolder::Exists(const std::string& name) const {
    return std::filesystem::exists(File(name));
}

std::vector<std::string> TempFolder::Entries() const {
    std::vector<std::string> names;
    // Only the top level is listed. directory_iterator gives no set order, hence the sort.
    for (const auto& entry : std::filesystem::directory_iterator(FPath))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace kwo::test
