#pragma once
// The one way the program writes a file it keeps. The bytes go into a temporary file beside the
// target with a name no other save uses (".~kwo<pid>-<n>.tmp", created new, never through a link),
// are synced to disk and renamed over the target, so a reader sees the old file or the new one and
// never half of one. Any failure removes the temporary file and leaves the target as it was.
// A save that a crash or a kill broke off leaves its temporary file behind; RemoveSaveLeftovers
// clears those at the next start.
#include <initializer_list>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace kwo {

// Writes the pieces, one after another, as the new content of `path`. An existing target keeps its
// permissions; a new one gets `mode` less the umask. Something else at the path (a folder, a device)
// is left alone and the save fails. False (errno set) when anything failed.
bool SafeSave(const std::string& path, std::initializer_list<std::string_view> pieces, mode_t mode = 0666);
inline bool SafeSave(const std::string& path, std::string_view bytes, mode_t mode = 0666) {
    return SafeSave(path, {bytes}, mode);
}

// The same save for bytes that arrive piece by piece (a download): the temporary file is made when
// the object is (its name is short whatever the target's, so it always fits beside it), written
// through Write or by whoever opens TemporaryPath() (never through a link), and becomes the target
// only on Commit. An object destroyed without a successful Commit removes it.
class TSafeSaveFile {
public:
    explicit TSafeSaveFile(const std::string& path, mode_t mode = 0666);
    ~TSafeSaveFile();
    TSafeSaveFile(const TSafeSaveFile&) = delete;
    TSafeSaveFile& operator=(const TSafeSaveFile&) = delete;

    // False when the temporary file could not be made (errno tells why); nothing else then works.
    bool IsOpen() const { return Fd >= 0; }
    const std::string& TemporaryPath() const { return Temporary; }
    bool Write(std::string_view bytes);
    // Syncs the temporary file and renames it over the target, provided it is still the file this
    // object made. False (errno set) leaves the target as it was and no temporary file.
    bool Commit();

private:
    std::string Path;
    std::string Temporary;
    int Fd = -1;
    bool Ok = true;
};

// Keeps a copy of `source` under `path` (a damaged file's backup, a file put in place across file
// systems) through the same save, so a link planted at `path` is replaced, never written through; a
// new file gets `mode` less the umask. False (errno set) when either side failed.
bool SafeSaveCopy(const std::string& source, const std::string& path, mode_t mode = 0666);

// Syncs the folder itself, so that the names a save or a rename put in it survive a power cut, not
// only the files' bytes. False (errno set) when it could not be synced.
bool SyncFolder(const std::string& folder);

// Whether a file name is one of SafeSave's temporary files, and of which process.
bool IsSaveTemporaryName(std::string_view name, pid_t* pid = nullptr);

// Removes from `folder` the temporary files of saves whose process is gone (only plain files of
// ours), and the names in `legacyNames` (temporary files of earlier versions). Returns how many
// were removed.
int RemoveSaveLeftovers(const std::string& folder, std::initializer_list<std::string_view> legacyNames = {});

} // namespace kwo
