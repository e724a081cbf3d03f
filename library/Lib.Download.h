#pragma once
// Downloads to a file, the one way the screens save what a server hands out (attachments, forms,
// images): the body goes to a temporary file beside the target and becomes the target only when the
// whole reply arrived, so a cut-short or failed download never leaves a partial file or replaces a
// good one. A file name the server suggests is reduced to a safe last path part first.
//
//     std::string name = SafeFileName(row.GetString("FILE_NAME"));   // "" -> refuse
//     TDownloadResult r = DownloadFile(*gSession.WebProtocol, url, folder + name,
//                                      [&](long long done, long long total) { bar->setValue(...); });
#include <functional>
#include <string>
#include <string_view>

namespace kwo {

class TWebProtocol;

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
};

// GETs `url` into `targetPath`, reporting progress while the body arrives. On success the target
// holds the whole body (an earlier file of that name is replaced); on failure the target is as it
// was and no temporary file is left.
TDownloadResult DownloadFile(TWebProtocol& web, const std::string& url, const std::string& targetPath,
                             const TDownloadProgress& progress = {});

// Asks the file chooser where to save `serverFileName` (offered as its safe last part) and
// downloads it there. A name with nothing usable left is refused before anything is asked; a
// cancelled choice gives Cancelled and downloads nothing.
TDownloadResult DownloadAs(TWebProtocol& web, const std::string& url, const std::string& serverFileName,
                           const std::string& caption, const TDownloadProgress& progress = {});

} // namespace kwo
