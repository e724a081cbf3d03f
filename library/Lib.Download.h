#pragma once
// Downloads to a file, the one way the screens save what a server hands out (attachments, forms,
// images): the body goes into the program's one safe save (a temporary file beside the target,
// synced and renamed) and becomes the target only when the whole reply arrived, so a cut-short or
// failed download never leaves a partial file or replaces a good one. A file name the server
// suggests is reduced to a safe last path part first. Every download names the most it may write:
// a server that never stops sending is cut off there (or where the disk would run short), and the
// user is told why.
//
//     std::string name = SafeFileName(row.GetString("FILE_NAME"));   // "" -> refuse
//     TDownloadResult r = DownloadFile(*gSession.WebProtocol, url, folder + name, 50ll << 20,
//                                      [&](long long done, long long total) { bar->setValue(...); });
//     ShowMessageBox(r.Ok ? "파일저장이 완료 되었습니다." : DownloadFailureText(r, "파일저장에 실패
//     하였습니다."));
#include "library/Lib.WebProtocol.h"

#include <functional>
#include <string>
#include <string_view>

namespace kwo {

// The last part of a server's file name, after the last "/" or "\", with control characters
// dropped and surrounding blanks trimmed; "" when nothing usable is left ("", ".", "..").
std::string SafeFileName(std::string_view serverName);

// (bytes so far, whole length or 0 when the server gave none)
using TDownloadProgress = std::function<void(long long done, long long total)>;

struct TDownloadResult {
    bool Ok = false;
    bool Cancelled = false; // the user chose no file (DownloadAs)
    std::string Path;       // where the file went
    int Status = 0;         // the HTTP status, 0 when none arrived
    std::string Error;      // why it failed, for the log (never shown as it stands)
    // Why the body was cut off, when a bound stopped it; MaxBytes is the ceiling the caller set.
    TWebProtocol::TFileStop Stop = TWebProtocol::TFileStop::None;
    long long MaxBytes = 0;
};

// GETs `url` into `targetPath`, at most `maxBytes` of it, reporting progress while the body
// arrives. On success the target holds the whole body (an earlier file of that name is replaced);
// on failure the target is as it was and no temporary file is left.
TDownloadResult DownloadFile(TWebProtocol& web, const std::string& url, const std::string& targetPath,
                             long long maxBytes, const TDownloadProgress& progress = {});

// Asks the file chooser where to save `serverFileName` (offered as its safe last part) and
// downloads it there. A name with nothing usable left is refused before anything is asked; a
// cancelled choice gives Cancelled and downloads nothing.
TDownloadResult DownloadAs(TWebProtocol& web, const std::string& url, const std::string& serverFileName,
                           const std::string& caption, long long maxBytes,
                           const TDownloadProgress& progress = {});

// What the user is told of a failed download: `failedText`, and on a second line why the body was
// cut off when a bound stopped it.
std::string DownloadFailureText(const TDownloadResult& result, std::string_view failedText);

} // namespace kwo
