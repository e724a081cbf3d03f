#include "library/Lib.Download.h"

#include "library/IFileChooser.h"
#include "library/Lib.WebProtocol.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

namespace kwo {

std::string SafeFileName(std::string_view serverName) {
    const std::size_t cut = serverName.find_last_of("/\\");
    std::string_view last = cut == std::string_view::npos ? serverName : serverName.substr(cut + 1);
    std::string name;
    for (char c : last)
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f)
            name += c;
    const std::size_t first = name.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    name = name.substr(first, name.find_last_not_of(' ') - first + 1);
    if (name == "." || name == "..")
        return {};
    return name;
}

namespace {

// Removes the temporary file unless it was renamed into place.
struct TTempFile {
    std::string Path;
    bool Kept = false;
    ~TTempFile() {
        if (!Kept && !Path.empty())
            ::unlink(Path.c_str());
    }
};

} // namespace

TDownloadResult DownloadFile(TWebProtocol& web, const std::string& url, const std::string& targetPath,
                             const TDownloadProgress& progress) {
    TDownloadResult result;
    const std::filesystem::path target(targetPath);
    if (target.filename().empty()) {
        result.Error = "no file name to save to";
        return result;
    }
    // Beside the target, so the rename stays on one file system and is atomic.
    std::string pattern =
        (target.parent_path() / ("." + target.filename().string() + ".part-XXXXXX")).string();
    if (target.parent_path().empty())
        pattern = "." + target.filename().string() + ".part-XXXXXX";
    TTempFile temp;
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) {
        result.Error = "cannot create a file beside " + targetPath;
        return result;
    }
    ::close(fd);
    temp.Path = pattern;

    TWebProtocol::TProgressEvent saved = web.OnProgress;
    if (progress)
        web.OnProgress = [&progress](int, int soFar, int total) { progress(soFar, total); };
    const bool ok = web.Request(url, "GET", {}, temp.Path);
    web.OnProgress = saved;
    web.ResponseText.clear(); // the body is in the file; do not keep a second copy
    result.Status = web.StatusCode == 999 ? 0 : web.StatusCode;
    if (!ok) {
        result.Error = "download of " + url + " failed (status " + std::to_string(result.Status) + ")";
        return result;
    }
    std::error_code ec;
    std::filesystem::permissions(temp.Path,
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                                     std::filesystem::perms::group_read | std::filesystem::perms::others_read,
                                 ec);
    std::filesystem::rename(temp.Path, target, ec);
    if (ec) {
        result.Error = "cannot put the download in place: " + ec.message();
        return result;
    }
    temp.Kept = true;
    result.Ok = true;
    result.Path = targetPath;
    return result;
}

TDownloadResult DownloadAs(TWebProtocol& web, const std::string& url, const std::string& serverFileName,
                           const std::string& caption, const TDownloadProgress& progress) {
    const std::string name = SafeFileName(serverFileName);
    if (name.empty()) {
        TDownloadResult refused;
        refused.Error = "the server's file name holds no usable name";
        return refused;
    }
    const std::string path = FileChooser().SaveFile({caption, "모든 파일 (*)", {}, name});
    if (path.empty()) {
        TDownloadResult cancelled;
        cancelled.Cancelled = true;
        return cancelled;
    }
    return DownloadFile(web, url, path, progress);
}

} // namespace kwo
