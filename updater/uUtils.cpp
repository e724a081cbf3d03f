#include "updater/uUtils.h"

#include "updater/Lib.FileDigest.h"
#include "updater/UpdateSignature.h"

#include "library/Lib.Debug.h"
#include "library/Lib.IniFiles.h"
#include "library/Lib.lzo.h"
#include "library/Lib.lzoUtils.h"
#include "library/Session.h"
#include "library/TEncJSONObject.h"
#include "platform/Processes.h"

#include <fontconfig/fontconfig.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace kwo {

std::string gSelfPath;
std::string gRootPath;
std::string gTempPath;
std::string gSelfTempPath;
std::string gLogPath;
std::string gLogFile;
std::string gCopierName;
std::string gDownLoadURL;
int gUpdateType = 0;
bool gReal = true;
std::string gExecuteModule;
std::string gModuleCode;
std::vector<TDownLoadList> gDownLoadList;
std::int64_t gTotalSize = 0;
std::unique_ptr<TWebProtocol> gWebProtocol;
bool gSelfUpdate = false;
std::string gUpdatePublicKey;
std::string gDefaultUrlReal;
std::string gDefaultUrlPilot;
std::string gFontPath;

namespace {

std::string Format(const char* format, const std::string& a) {
    std::string out = format;
    const auto at = out.find("%s");
    if (at != std::string::npos)
        out.replace(at, 2, a);
    return out;
}

std::string Format(const char* format, const std::string& a, int b) {
    std::string out = Format(format, a);
    const auto at = out.find("%d");
    if (at != std::string::npos)
        out.replace(at, 2, std::to_string(b));
    return out;
}

// Creates the folder when missing; its parent must exist, as it had to for the original.
void CreateLastLevel(const std::string& folder) {
    std::error_code ec;
    fs::create_directory(folder, ec);
}

std::string FolderOf(const std::string& path) {
    return path.substr(0, path.find_last_of('/') + 1);
}

std::string FontFolder() {
    const char* data = std::getenv("XDG_DATA_HOME");
    std::string base;
    if (data && *data == '/')
        base = data;
    else if (const char* home = std::getenv("HOME"))
        base = std::string(home) + "/.local/share";
    else
        base = "/tmp";
    return base + "/fonts/";
}

bool ReadFile(const std::string& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), {});
    return true;
}

bool SameText(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

void RefreshFontCache() {
    // fontconfig picks a new font up on its next scan; fc-cache makes that immediate for every program.
    const std::string tool = "/usr/bin/fc-cache";
    std::error_code ec;
    if (!fs::exists(tool, ec))
        return;
    const int pid = SpawnProcess(tool, {tool, "-f", gFontPath}, false);
    if (pid > 0)
        WaitProcess(pid);
}

} // namespace

void ResetUpdaterGlobals() {
    gSelfPath.clear();
    gRootPath.clear();
    gTempPath.clear();
    gSelfTempPath.clear();
    gLogPath.clear();
    gLogFile.clear();
    gCopierName = "cp.exe";
    gDownLoadURL.clear();
    gUpdateType = 0;
    gReal = true;
    gExecuteModule.clear();
    gModuleCode.clear();
    gDownLoadList.clear();
    gTotalSize = 0;
    gWebProtocol = std::make_unique<TWebProtocol>();
    gWebProtocol->SetTimeout(60000);
    gSelfUpdate = false;
    gUpdatePublicKey.clear();
    gDefaultUrlReal = "https://update.example.invalid/TULK/real/";
    gDefaultUrlPilot = "https://update.example.invalid/TULK/pilot/";
    gFontPath = FontFolder();
}

void InitUpdaterPaths(const std::string& selfPath) {
    gSelfPath = selfPath;
    const std::string folder = FolderOf(selfPath);
    gRootPath = folder + "KWO/";
    gTempPath = gRootPath + "tmp/";
    gSelfTempPath = gTempPath + selfPath.substr(folder.size());
    gLogPath = folder + "KWO/Logs/";
    gLogFile = LogFileName(gLogPath.substr(0, gLogPath.size() - 1), "update");
    CreateLastLevel(gRootPath);
    CreateLastLevel(gTempPath);
    CreateLastLevel(gLogPath);
}

void LoadUpdaterSettings() {
    TMemIniFile conf(FolderOf(gSelfPath) + "update.conf");
    gUpdatePublicKey = conf.ReadString("Settings", "UpdatePublicKey", "");
    gDefaultUrlReal = conf.ReadString("Settings", "UpdateUrlReal", gDefaultUrlReal);
    gDefaultUrlPilot = conf.ReadString("Settings", "UpdateUrlPilot", gDefaultUrlPilot);
}

void UpdaterLog(std::string_view text) {
    try {
        WriteLogLine(text, gLogFile);
    } catch (const std::exception&) {
        // a full disk must not stop the update itself
    }
}

bool IsSafeListName(std::string_view name) {
    if (name.empty() || name == "." || name.find("..") != std::string_view::npos)
        return false;
    if (name.find('/') != std::string_view::npos || name.find('\\') != std::string_view::npos)
        return false;
    if (name.find(':') != std::string_view::npos || name.find('\0') != std::string_view::npos)
        return false;
    return true;
}

std::string TargetFolderOf(const std::string& pathName) {
    if (pathName == "ROOT")
        return gRootPath;
    if (pathName == "FONT")
        return gFontPath;
    if (pathName == "UPDATE")
        return FolderOf(gSelfPath);
    return ResolveInFolder(gRootPath, pathName) + "/";
}

bool FontFamilyInstalled(const std::string& family) {
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config)
        return false;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
    FcFontSet* fonts = FcFontList(config, pattern, objects);
    const bool found = fonts && fonts->nfont > 0;
    if (fonts)
        FcFontSetDestroy(fonts);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    FcConfigDestroy(config);
    return found;
}

bool BuildDownLoadList() {
    gDownLoadList.clear();
    gTotalSize = 0;
    CreateLastLevel(gTempPath);
    const std::string url = gDownLoadURL + kUpdateListName;
    const std::string listFile = gTempPath + kUpdateListName;
    if (!gWebProtocol->Request(url, "GET", {}, listFile)) {
        UpdaterLog(Format("fail file download url[%s] statuscode[%d]", url, gWebProtocol->StatusCode));
        std::error_code ec;
        fs::remove(listFile, ec);
        return false;
    }
    struct Remove {
        std::string path;
        ~Remove() {
            std::error_code ec;
            fs::remove(path, ec);
        }
    } removeList{listFile};

    // The list decides what replaces the program, so it counts only when our key signed its bytes.
    const std::string sigUrl = url + std::string(UpdateListSignatureSuffix);
    const std::string sigFile = listFile + std::string(UpdateListSignatureSuffix);
    Remove removeSig{sigFile};
    std::string listBytes, signature;
    bool verified = false;
    if (gWebProtocol->Request(sigUrl, "GET", {}, sigFile) && ReadFile(sigFile, signature) &&
        ReadFile(listFile, listBytes))
        verified = VerifyUpdateSignature(listBytes, signature, gUpdatePublicKey);
    else
        UpdaterLog(Format("fail file download url[%s] statuscode[%d]", sigUrl, gWebProtocol->StatusCode));
    if (!verified) {
        UpdaterLog(Format("download list not verified url[%s]", url));
        return false;
    }

    TEncJSONObject json(listFile);
    TJSONArray entries = json.GetJSONArray("downloadlist");
    std::vector<TDownLoadList> list;
    std::int64_t total = 0;
    for (int i = 0; i < entries.Length(); ++i) {
        TJSONObject entry = entries.GetJSONObject(i);
        TDownLoadList r;
        r.Extract = entry.GetInt("EXTRACT") != 0;
        r.MD5 = entry.GetString("MD5");
        r.Size = entry.GetInt("SIZE");
        r.DownFileName = entry.GetString("DOWNFILENAME");
        r.FileName = entry.GetString("FILENAME");
        r.PathName = entry.GetString("PATH");
        // One entry that points outside its folder makes the whole list suspect.
        if (!IsSafeListName(r.DownFileName) || !IsSafeListName(r.FileName) || !IsSafeListName(r.PathName)) {
            UpdaterLog(Format("unsafe name in download list[%s]",
                              r.PathName + "|" + r.DownFileName + "|" + r.FileName));
            return false;
        }
        r.TargetPath = TargetFolderOf(r.PathName);
        r.TempPath = gTempPath;
        const std::string target = r.TargetPath + r.FileName;
        std::error_code ec;
        bool pending = !fs::exists(target, ec);
        if (!pending) {
            if (r.PathName == "FONT")
                pending = !FontFamilyInstalled(kFontFamily);
            else
                pending = MD5TextOfFile(target) != r.MD5;
        }
        if (pending) {
            total += r.Size;
            list.push_back(std::move(r));
        }
    }
    gDownLoadList = std::move(list);
    gTotalSize = total;
    return !gDownLoadList.empty();
}

std::string StagedFileOf(std::size_t index) {
    return gTempPath + ".stage/" + std::to_string(index);
}

std::string FinalFileOf(const TDownLoadList& record) {
    if (record.PathName == "UPDATE")
        return gTempPath + record.FileName;
    return record.TargetPath + record.FileName;
}

bool DownloadRecord(const TDownLoadList& record, const std::string& stagedFile,
                    const std::atomic<bool>& cancelled) {
    const std::string url = gDownLoadURL + record.DownFileName;
    const std::string tempFile = gTempPath + record.DownFileName;
    CreateLastLevel(gTempPath);
    CreateLastLevel(FolderOf(stagedFile));
    UpdaterLog(Format(Format("file download url[%s] TempfileName[%s]", url).c_str(), tempFile));
    if (!gWebProtocol->Request(url, "GET", {}, tempFile) || cancelled) {
        UpdaterLog(Format("fail file download url[%s] statuscode[%d]", url, gWebProtocol->StatusCode));
        return false;
    }
    UpdaterLog(Format("==>file download url complete[%s]", url));
    std::error_code ec;
    if (record.Extract) {
        UpdaterLog("step decompress");
        bool ok = false;
        try {
            ok = ConvertFileToFile(tempFile, stagedFile, PackingKey());
        } catch (const std::exception& e) {
            UpdaterLog(Format("damaged package[%s]", std::string(e.what())));
            ok = false;
        }
        if (!ok)
            return false;
        UpdaterLog("step decompress complete");
        UpdaterLog(Format("pData.PathName [%s]", record.PathName));
        UpdaterLog("step before delete temp file");
    } else {
        fs::copy_file(tempFile, stagedFile, fs::copy_options::overwrite_existing, ec);
        if (ec)
            return false;
    }
    fs::remove(tempFile, ec);
    // The list's digest vouches for the file; anything else is not installed.
    std::string digest;
    try {
        digest = MD5TextOfFile(stagedFile);
    } catch (const std::exception&) {
        return false;
    }
    if (!SameText(digest, record.MD5)) {
        UpdaterLog(Format("md5 mismatch file[%s]", record.DownFileName));
        return false;
    }
    return true;
}

bool InstallStaged(const std::vector<TDownLoadList>& list) {
    struct Done {
        std::string final, backup;
        bool hadOld;
    };
    std::vector<Done> done;
    bool ok = true;
    bool fonts = false;
    for (std::size_t i = 0; i < list.size() && ok; ++i) {
        const std::string final = FinalFileOf(list[i]);
        const std::string staged = StagedFileOf(i);
        std::error_code ec;
        if (list[i].PathName == "FONT")
            fs::create_directories(FolderOf(final), ec); // the per-user font folder may not exist yet
        else
            CreateLastLevel(FolderOf(final));
        Done d{final, final + ".kwo-old", fs::exists(final, ec)};
        if (d.hadOld) {
            fs::rename(final, d.backup, ec);
            if (ec) {
                ok = false;
                break;
            }
        }
        done.push_back(d);
        // A rename keeps the install atomic per file; another file system takes a copy first.
        fs::rename(staged, final, ec);
        if (ec) {
            const std::string part = final + ".kwo-new";
            ec.clear();
            fs::copy_file(staged, part, fs::copy_options::overwrite_existing, ec);
            if (!ec)
                fs::rename(part, final, ec);
            if (ec) {
                fs::remove(part, ec);
                ok = false;
            }
        }
        if (ok && list[i].PathName == "FONT")
            fonts = true;
    }
    std::error_code ec;
    if (!ok) {
        UpdaterLog("install failed, restoring the previous files");
        for (auto it = done.rbegin(); it != done.rend(); ++it) {
            fs::remove(it->final, ec);
            if (it->hadOld)
                fs::rename(it->backup, it->final, ec);
        }
        return false;
    }
    for (const auto& d : done)
        if (d.hadOld)
            fs::remove(d.backup, ec);
    if (fonts)
        RefreshFontCache();
    return true;
}

void CleanStaging() {
    std::error_code ec;
    fs::remove_all(gTempPath + ".stage", ec);
    for (const auto& r : gDownLoadList)
        fs::remove(gTempPath + r.DownFileName, ec);
}

} // namespace kwo
