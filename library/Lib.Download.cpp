/*
 * Saves a server's reply to a file through TSafeSaveFile. DownloadAs turns the server's suggested
 * name into a safe last part with SafeFileName, asks the user where to put it, and hands the
 * chosen path to DownloadFile. DownloadFile sends the request into the temporary file and commits
 * it only after the request succeeds. It borrows the shared TWebProtocol's progress handler and
 * byte ceiling for that one request and puts both back before it looks at the outcome.
 * DownloadFailureText then turns the result's Stop reason into a line for the user.
 */
#include "library/Lib.Download.h"

#include "library/IFileChooser.h"
#include "platform/SafeSave.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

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
    // find_last_not_of cannot fail here, since a non-blank character was already found.
    name = name.substr(first, name.find_last_not_of(' ') - first + 1);
    if (name == "." || name == "..")
        return {};
    return name;
}

TDownloadResult DownloadFile(TWebProtocol& web, const std::string& url, const std::string& targetPath,
                             long long maxBytes, const TDownloadProgress& progress) {
    TDownloadResult result;
    result.MaxBytes = maxBytes;
    if (std::filesystem::path(targetPath).filename().empty()) {
        result.Error = "no file name to save to";
        return result;
    }
    // Beside the target, under a short name of its own whatever the target's length.
    TSafeSaveFile file(targetPath);
    if (!file.IsOpen()) {
        result.Error = "cannot create a file beside " + targetPath + ": " + std::strerror(errno);
        return result;
    }

    // Both are put back right after Request, so the lambda's reference to `progress` is used only
    // while this call runs, and later users of `web` get their own handler and ceiling again.
    const TWebProtocol::TProgressEvent savedProgress = web.OnProgress;
    const long long savedCeiling = web.MaxFileBytes;
    if (progress)
        web.OnProgress = [&progress](int, int soFar, int total) { progress(soFar, total); };
    web.MaxFileBytes = maxBytes;
    const bool ok = web.Request(url, "GET", {}, file.TemporaryPath());
    web.OnProgress = savedProgress;
    web.MaxFileBytes = savedCeiling;
    web.ResponseText.clear(); // the body is in the file; do not keep a second copy
    // A StatusCode of 999 is reported as 0.
    result.Status = web.StatusCode == 999 ? 0 : web.StatusCode;
    result.Stop = web.FileStop;
    if (!ok) {
        result.Error = "download of " + url + " failed (status " + std::to_string(result.Status) +
                       "): " + web.FailureReason;
        return result;
    }
    if (!file.Commit()) {
        result.Error = std::string("cannot put the download in place: ") + std::strerror(errno);
        return result;
    }
    result.Ok = true;
    result.Path = targetPath;
    return result;
}

TDownloadResult DownloadAs(TWebProtocol& web, const std::string& url, const std::string& serverFileName,
                           const std::string& caption, long long maxBytes,
                           const TDownloadProgress& progress) {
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
    return DownloadFile(web, url, path, maxBytes, progress);
}

std::string DownloadFailureText(const TDownloadResult& result, std::string_view failedText) {
    std::string text(failedText);
    switch (result.Stop) {
    case TWebProtocol::TFileStop::None:
        break;
    case TWebProtocol::TFileStop::OverCeiling:
        // Rounds the ceiling up to whole megabytes: 50 << 20 bytes gives 50, and one byte more
        // gives 51.
        text += "\r\n파일이 허용된 크기(" + std::to_string((result.MaxBytes + (1 << 20) - 1) >> 20) +
                "MB)를 넘어 저장을 멈추었습니다.";
        break;
    case TWebProtocol::TFileStop::OverAnnounced:
        text += "\r\n서버가 알려 준 크기보다 많은 데이터가 와서 저장을 멈추었습니다.";
        break;
    case TWebProtocol::TFileStop::DiskFull:
        text += "\r\n디스크의 남은 공간이 부족하여 저장을 멈추었습니다.";
        break;
    }
    return text;
}

} // namespace kwo
