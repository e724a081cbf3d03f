#pragma once
// A fresh folder for one test, removed with everything in it when the object goes. It lies under
// $KWO_TEST_TMP (the build's test-tmp, set by ctest) or the system's temporary folder.
#include <string>
#include <vector>

namespace kwo::test {

class TempFolder {
public:
    explicit TempFolder(const std::string& prefix = "kwo-test");
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // The folder, without a trailing "/".
    const std::string& Path() const { return FPath; }
    // Path() + "/" + name.
    std::string File(const std::string& name) const { return FPath + "/" + name; }
    void Write(const std::string& name, const std::string& content) const;
    std::string Read(const std::string& name) const;
    bool Exists(const std::string& name) const;
    // Names of the entries in the folder, sorted (hidden ones included).
    std::vector<std::string> Entries() const;

private:
    std::string FPath;
};

} // namespace kwo::test
