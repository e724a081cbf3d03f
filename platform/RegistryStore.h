#pragma once
// The registry the program and the POS side share, kept as files: a folder per key under a root,
// one "values" file per key. Key and value names match without regard to letter case, as the
// Windows registry did; a name keeps the spelling it was first written with. Every change is a
// read-modify-write of the whole values file under an exclusive lock, written to a temporary file
// and renamed into place, so two processes writing at once neither lose a value nor tear the file.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kwo {

enum class RegistryHive { LocalMachine, CurrentUser };

class RegistryStore {
public:
    // `rootDir` empty: DefaultRoot().
    explicit RegistryStore(std::string rootDir = {});

    // $KWO_REGISTRY_DIR, else $XDG_CONFIG_HOME/kwo/registry, else $HOME/.config/kwo/registry.
    static std::string DefaultRoot();

    const std::string& Root() const { return FRoot; }

    // Key paths use "\" or "/" between parts ("\SOFTWARE\VORNA\KWO"); a leading separator is
    // ignored. A path with an empty, "." or ".." part names no key: every call on it fails.
    bool KeyExists(RegistryHive hive, std::string_view keyPath) const;
    std::optional<std::string> ReadValue(RegistryHive hive, std::string_view keyPath,
                                         std::string_view name) const;
    // Creates the key when needed.
    bool WriteValue(RegistryHive hive, std::string_view keyPath, std::string_view name,
                    std::string_view value);
    // True when the value existed and is gone.
    bool DeleteValue(RegistryHive hive, std::string_view keyPath, std::string_view name);
    // Names and values of a key in the order they were first written; empty when the key is absent.
    std::vector<std::pair<std::string, std::string>> ReadValues(RegistryHive hive,
                                                                std::string_view keyPath) const;

    // The values file's text form, public for the fuzz target and the tests: one "name=value" line
    // per value, with backslash, line breaks, tab and "=" in names escaped.
    static std::vector<std::pair<std::string, std::string>> ParseValues(std::string_view text);
    static std::string FormatValues(const std::vector<std::pair<std::string, std::string>>& values);

private:
    std::optional<std::string> KeyDir(RegistryHive hive, std::string_view keyPath, bool create) const;

    std::string FRoot;
};

// Case-insensitive ASCII comparison, the registry's and the program folder's rule for names.
bool SameTextAscii(std::string_view a, std::string_view b);

// The entry of `dir` named `name`: the exact spelling when it exists, else the first entry whose
// name matches without regard to letter case, else empty.
std::string FindEntryNoCase(const std::string& dir, std::string_view name);

} // namespace kwo
