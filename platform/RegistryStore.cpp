/*
 * Stores registry-style keys as folders under a root: one folder per hive ("HKLM" or "HKCU"), then
 * one per key part. Each key keeps its name=value pairs in a ".values" text file. Key parts and
 * value names match without regard to ASCII case, so a lookup tries the exact spelling first and
 * then scans the folder. Writers take an flock on the key's ".lock", read the values again, change
 * them and save the whole file through SafeSave. Creating missing key folders is serialised by a
 * ".lock" at the root, while readers take no lock.
 */
#include "platform/RegistryStore.h"

#include "platform/FileRead.h"
#include "platform/SafeSave.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kwo {
namespace {

// Both names start with '.', which SplitKeyPath refuses in a key part, so no key folder can take
// either name.
constexpr const char* kValuesFile = ".values";
constexpr const char* kLockFile = ".lock";

// Only A to Z fold, so bytes of non-ASCII UTF-8 names always compare exactly.
char LowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Holds an exclusive flock for its lifetime; the descriptor never reaches a child process.
class FileLock {
public:
    // Creates the lock file if needed and blocks until the exclusive lock is granted, retrying
    // when a signal interrupts the wait.
    explicit FileLock(const std::string& path) {
        FFd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (FFd >= 0) {
            while (::flock(FFd, LOCK_EX) != 0 && errno == EINTR) {
            }
        }
    }
    ~FileLock() {
        if (FFd >= 0)
            ::close(FFd); // closing drops the lock
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    bool Held() const { return FFd >= 0; }

private:
    int FFd = -1;
};

bool IsDir(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Creates parents first, so "/a/b/c" makes "/a", "/a/b" and then "/a/b/c". slash > 0 stops at the
// root, and EEXIST covers another process making the folder first.
bool MakeDirs(const std::string& path) {
    if (path.empty() || IsDir(path))
        return true;
    auto slash = path.find_last_of('/');
    if (slash != std::string::npos && slash > 0 && !MakeDirs(path.substr(0, slash)))
        return false;
    return ::mkdir(path.c_str(), 0700) == 0 || errno == EEXIST;
}

// A reader sees the old values or the new ones, never half of them.
bool WriteFileAtomic(const std::string& path, const std::string& data) {
    return SafeSave(path, data, 0600);
}

// Both slash kinds separate parts, and leading ones are skipped. "\\Software\\Kwo/Reader" gives
// {"Software", "Kwo", "Reader"}. An empty part, as in "A\\\\B" or a trailing "A\\", makes the path
// invalid, and so does a path of only separators.
std::vector<std::string> SplitKeyPath(std::string_view keyPath, bool& valid) {
    std::vector<std::string> parts;
    valid = true;
    size_t start = 0;
    while (start < keyPath.size() && (keyPath[start] == '\\' || keyPath[start] == '/'))
        ++start;
    if (start == keyPath.size()) {
        valid = false;
        return parts;
    }
    std::string cur;
    for (size_t i = start; i <= keyPath.size(); ++i) {
        if (i == keyPath.size() || keyPath[i] == '\\' || keyPath[i] == '/') {
            // A leading dot would reach our own files (".values", ".lock") or leave the root.
            if (cur.empty() || cur[0] == '.' || cur.find('\0') != std::string::npos)
                valid = false;
            parts.push_back(cur);
            cur.clear();
        } else {
            cur += keyPath[i];
        }
    }
    return parts;
}

// Every hive other than LocalMachine maps to HKCU.
const char* HiveFolder(RegistryHive hive) {
    return hive == RegistryHive::LocalMachine ? "HKLM" : "HKCU";
}

// Escaping keeps each pair on one line and leaves the first unescaped '=' as the divider. '=' is
// escaped only in names because ParseValues takes later '=' signs literally. Name "a=b" with value
// "x\ny" becomes the line a\=b=x\ny.
void AppendEscaped(std::string& out, std::string_view s, bool isName) {
    for (char c : s) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        case '=':
            if (isName)
                out += "\\=";
            else
                out += c;
            break;
        default:
            out += c;
        }
    }
}

} // namespace

bool SameTextAscii(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (LowerAscii(a[i]) != LowerAscii(b[i]))
            return false;
    return true;
}

// Returns the spelling found on disk, or empty when none matches. lstat finds an exact entry even
// when it is a symlink; KeyDir's IsDir then decides whether it is usable. Among entries differing
// only in case, the first that readdir returns wins.
std::string FindEntryNoCase(const std::string& dir, std::string_view name) {
    std::string exact = dir + "/" + std::string(name);
    struct stat st {};
    if (::lstat(exact.c_str(), &st) == 0)
        return std::string(name);
    DIR* d = ::opendir(dir.c_str());
    if (!d)
        return {};
    std::string found;
    while (dirent* e = ::readdir(d)) {
        if (SameTextAscii(e->d_name, name)) {
            found = e->d_name;
            break;
        }
    }
    ::closedir(d);
    return found;
}

// Trailing slashes are trimmed so joined paths have no doubled slash, but "/" itself stays.
RegistryStore::RegistryStore(std::string rootDir)
    : FRoot(rootDir.empty() ? DefaultRoot() : std::move(rootDir)) {
    while (FRoot.size() > 1 && FRoot.back() == '/')
        FRoot.pop_back();
}

// Tried in order: KWO_REGISTRY_DIR, then XDG_CONFIG_HOME/kwo/registry, then
// HOME/.config/kwo/registry, falling back to /tmp when HOME is unset; an empty variable is
// skipped.
std::string RegistryStore::DefaultRoot() {
    if (const char* r = std::getenv("KWO_REGISTRY_DIR"); r && *r)
        return r;
    if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x)
        return std::string(x) + "/kwo/registry";
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : "/tmp") + "/.config/kwo/registry";
}

// Gives the key's folder in its on-disk spelling, so a call with "software\\kwo" returns
// ".../HKCU/Software/Kwo" if those folders exist.
std::optional<std::string> RegistryStore::KeyDir(RegistryHive hive, std::string_view keyPath,
                                                 bool create) const {
    bool valid = false;
    auto parts = SplitKeyPath(keyPath, valid);
    if (!valid)
        return std::nullopt;
    std::string dir = FRoot + "/" + HiveFolder(hive);
    if (create && !MakeDirs(dir))
        return std::nullopt;
    if (!IsDir(dir))
        return std::nullopt;
    // The root lock is taken only at the first missing part and held until return, so it also
    // covers each later mkdir.
    std::optional<FileLock> rootLock;
    for (const auto& part : parts) {
        std::string entry = FindEntryNoCase(dir, part);
        if (entry.empty()) {
            if (!create)
                return std::nullopt;
            // Two writers creating one key in different spellings must end with a single folder.
            if (!rootLock) {
                rootLock.emplace(FRoot + "/" + kLockFile);
                // Looks again under the lock. If another writer made "Software" while this one
                // waited to create "SOFTWARE", the existing folder is used.
                entry = FindEntryNoCase(dir, part);
            }
            if (entry.empty()) {
                entry = part;
                if (::mkdir((dir + "/" + entry).c_str(), 0700) != 0 && errno != EEXIST)
                    return std::nullopt;
            }
        }
        dir += "/" + entry;
        // A plain file with the key's name makes the whole lookup fail.
        if (!IsDir(dir))
            return std::nullopt;
    }
    return dir;
}

bool RegistryStore::KeyExists(RegistryHive hive, std::string_view keyPath) const {
    return KeyDir(hive, keyPath, false).has_value();
}

// Takes no lock; a missing key or a missing values file gives an empty list.
std::vector<std::pair<std::string, std::string>> RegistryStore::ReadValues(RegistryHive hive,
                                                                           std::string_view keyPath) const {
    auto dir = KeyDir(hive, keyPath, false);
    if (!dir)
        return {};
    auto text = ReadFileBytes(*dir + "/" + kValuesFile);
    return text ? ParseValues(*text) : std::vector<std::pair<std::string, std::string>>{};
}

// Returns the first case-insensitive match; ParseValues has already merged duplicate names.
std::optional<std::string> RegistryStore::ReadValue(RegistryHive hive, std::string_view keyPath,
                                                    std::string_view name) const {
    for (auto& [n, v] : ReadValues(hive, keyPath))
        if (SameTextAscii(n, name))
            return v;
    return std::nullopt;
}

bool RegistryStore::WriteValue(RegistryHive hive, std::string_view keyPath, std::string_view name,
                               std::string_view value) {
    if (!MakeDirs(FRoot))
        return false;
    auto dir = KeyDir(hive, keyPath, true);
    if (!dir)
        return false;
    // The key's lock is held across the read, the change and the save, so two writers cannot lose
    // each other's values.
    FileLock lock(*dir + "/" + kLockFile);
    if (!lock.Held())
        return false;
    const std::string path = *dir + "/" + kValuesFile;
    auto values = ParseValues(ReadFileBytes(path).value_or(std::string()));
    bool replaced = false;
    // A replaced value keeps its stored spelling and position: with "Path=a" stored, writing
    // "PATH" = "b" saves "Path=b". New names go at the end.
    for (auto& [n, v] : values) {
        if (SameTextAscii(n, name)) {
            v = std::string(value);
            replaced = true;
            break;
        }
    }
    if (!replaced)
        values.emplace_back(std::string(name), std::string(value));
    return WriteFileAtomic(path, FormatValues(values));
}

// Creates nothing; gives false without writing when the key or the name is missing.
bool RegistryStore::DeleteValue(RegistryHive hive, std::string_view keyPath, std::string_view name) {
    auto dir = KeyDir(hive, keyPath, false);
    if (!dir)
        return false;
    FileLock lock(*dir + "/" + kLockFile);
    if (!lock.Held())
        return false;
    const std::string path = *dir + "/" + kValuesFile;
    auto values = ParseValues(ReadFileBytes(path).value_or(std::string()));
    auto before = values.size();
    std::erase_if(values, [&](const auto& p) { return SameTextAscii(p.first, name); });
    if (values.size() == before)
        return false;
    return WriteFileAtomic(path, FormatValues(values));
}

// Splits each line at the first unescaped '='. \n, \r and \t decode to control characters, any
// other escaped character stands for itself ("\=" is "=", "\\" is "\"), and a lone backslash at
// line end is dropped.
std::vector<std::pair<std::string, std::string>> RegistryStore::ParseValues(std::string_view text) {
    std::vector<std::pair<std::string, std::string>> out;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t eol = text.find('\n', pos);
        if (eol == std::string_view::npos)
            eol = text.size();
        std::string_view line = text.substr(pos, eol - pos);
        pos = eol + 1;
        std::string name, value;
        bool inValue = false, escaped = false;
        for (char c : line) {
            std::string& cur = inValue ? value : name;
            if (escaped) {
                cur += c == 'n' ? '\n' : c == 'r' ? '\r' : c == 't' ? '\t' : c;
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '=' && !inValue) {
                inValue = true;
            } else {
                cur += c;
            }
        }
        if (!inValue)
            continue; // not a value line; a torn or hand-edited file keeps what it can
        // A later line with the same name overwrites the value but keeps the first spelling and
        // position.
        bool duplicate = false;
        for (auto& [n, v] : out)
            if (SameTextAscii(n, name)) {
                v = value;
                duplicate = true;
            }
        if (!duplicate)
            out.emplace_back(std::move(name), std::move(value));
    }
    return out;
}

// The inverse of ParseValues; an empty list gives an empty string, saved as an empty file.
std::string RegistryStore::FormatValues(const std::vector<std::pair<std::string, std::string>>& values) {
    std::string out;
    for (const auto& [n, v] : values) {
        AppendEscaped(out, n, true);
        out += '=';
        AppendEscaped(out, v, false);
        out += '\n';
    }
    return out;
}

} // namespace kwo
