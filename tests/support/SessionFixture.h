#pragma once
// A session in a temporary install tree, for tests of anything that reads gSession: a root folder
// holding the program folder KWO/ (with DATA, MODULES and SKINS; CACHE is made by the session as
// the program does) and a private registry. Construction runs SessionInit and InitProgramFolders
// as main() does; destruction runs SessionDone and removes the tree.
#include <string>

namespace kwo::test {

class ScopedSession {
public:
    struct Options {
        // Written to KWO/KWO.conf before the session starts; nothing is written when empty.
        std::string Conf;
        // Creates DATA, MODULES and SKINS in the program folder.
        bool MakeFolders = true;
        // Runs SessionInit / InitProgramFolders (false: the test starts the session itself).
        bool Start = true;
    };

    ScopedSession() : ScopedSession(Options{}) {}
    explicit ScopedSession(const Options& options);
    ~ScopedSession();
    ScopedSession(const ScopedSession&) = delete;
    ScopedSession& operator=(const ScopedSession&) = delete;

    // The temporary root (the updater's folder), the program folder ending in "/", the registry.
    const std::string& Root() const { return FRoot; }
    const std::string& AppDir() const { return FAppDir; }
    const std::string& RegistryDir() const { return FRegistryDir; }

    // Writes `content` to a file below the program folder ("DATA/setting.cfg").
    void WriteFile(const std::string& relativePath, const std::string& content) const;
    std::string ReadFile(const std::string& relativePath) const;

private:
    std::string FRoot, FAppDir, FRegistryDir;
    std::string FSavedRegistryEnv;
    bool FHadRegistryEnv = false;
};

} // namespace kwo::test
