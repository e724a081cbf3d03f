/*
 * Builds a temporary install tree, points KWO_REGISTRY_DIR at its private registry, and starts the
 * session unless told not to. The destructor undoes these steps in reverse: the session is ended,
 * the environment variable restored, and the tree removed.
 */
#include "tests/support/SessionFixture.h"

#include "library/Session.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace kwo::test {

ScopedSession::ScopedSession(const Options& options) {
    const char* base = std::getenv("KWO_TEST_TMP");
    // An unset or empty KWO_TEST_TMP falls back to the system's temporary folder.
    fs::path parent = base && *base ? fs::path(base) : fs::temp_directory_path();
    fs::create_directories(parent);
    std::string tmpl = (parent / "session-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, so afterwards tmpl holds the unique folder's name.
    if (!::mkdtemp(tmpl.data()))
        throw std::runtime_error("cannot make a temporary folder under " + parent.string());
    FRoot = tmpl;
    FAppDir = FRoot + "/KWO/";
    FRegistryDir = FRoot + "/registry";
    fs::create_directories(FAppDir);
    if (options.MakeFolders)
        for (const char* d : {"DATA", "MODULES", "SKINS"})
            fs::create_directories(FAppDir + d);
    // The settings file is written before the session starts, so that SessionInit can read it.
    if (!options.Conf.empty())
        WriteFile(kSettingsFileName, options.Conf);

    // The previous value, or its absence, is kept so that the destructor can restore the
    // environment as it was. The variable is set before SessionInit runs.
    if (const char* r = std::getenv("KWO_REGISTRY_DIR")) {
        FHadRegistryEnv = true;
        FSavedRegistryEnv = r;
    }
    ::setenv("KWO_REGISTRY_DIR", FRegistryDir.c_str(), 1);
    if (options.Start) {
        SessionInit(FAppDir);
        InitProgramFolders();
    }
}

ScopedSession::~ScopedSession() {
    SessionDone();
    if (FHadRegistryEnv)
        ::setenv("KWO_REGISTRY_DIR", FSavedRegistryEnv.c_str(), 1);
    else
        ::unsetenv("KWO_REGISTRY_DIR");
    std::error_code ec;
    // Errors are swallowed so that the destructor never throws.
    fs::remove_all(FRoot, ec);
}

// Missing parent folders are created, and an existing file is replaced.
void ScopedSession::WriteFile(const std::string& relativePath, const std::string& content) const {
    fs::path p = fs::path(FAppDir) / relativePath;
    fs::create_directories(p.parent_path());
    std::ofstream f(p, std::ios::binary | std::ios::trunc);
    f << content;
}

std::string ScopedSession::ReadFile(const std::string& relativePath) const {
    std::ifstream f(fs::path(FAppDir) / relativePath, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

} // namespace kwo::test
