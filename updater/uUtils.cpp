#include "updater/uUtils.h"

#include "updater/Lib.FileDigest.h"
#include "updater/UpdateSignature.h"

#include "library/Lib.Debug.h"
#include "library/Lib.IniFiles.h"
#include "library/Lib.InstallJournal.h"
#include "library/Lib.lzo.h"
#include "library/Lib.lzoUtils.h"
#include "library/Session.h"
#include "library/TEncJSONObject.h"
#include "platform/OwnedFd.h"
#include "platform/Processes.h"

#include <fontconfig/fontconfig.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <utility>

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
int gCloseWaitMs = 10000;
int gRequestTimeoutMs = 60000;
int gStartWaitMs = 30000;
std::string gStagePath;
std::vector<std::string> gMainPrograms;
bool gListAccepted = false;
std::uint64_t gListSequence = 0;

namespace {

// This run's staging folder. Made after the values above, it goes before them, also when the
// process ends through exit() in the middle of a download (its X server gone).
std::unique_ptr<TStagingFolder> gStage;

constexpr const char* kStateFile = "update.state";
// A list or a signature file larger than this is no list of ours; it is refused unread.
constexpr std::uintmax_t kMaxListBytes = 16u << 20;
constexpr std::uintmax_t kMaxSignatureBytes = 4096;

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

// The whole file, when it holds at most `limit` bytes.
bool ReadFile(const std::string& path, std::string& bytes, std::uintmax_t limit = UINTMAX_MAX) {
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(path, ec);
    if (ec || size > limit)
        return false;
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
    gCloseWaitMs = 10000;
    gRequestTimeoutMs = 60000;
    gStartWaitMs = 30000;
    CleanStaging();
    gMainPrograms.clear();
    gListAccepted = false;
    gListSequence = 0;
}

void InitUpdaterPaths(const std::string& selfPath) {
    gSelfPath = selfPath;
    const std::string folder = FolderOf(selfPath);
    gRootPath = folder + "KWO/";
    gTempPath = InstallTempFolder(gRootPath);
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
    gCloseWaitMs = std::max(0, conf.ReadInteger("Settings", "CloseWaitMs", gCloseWaitMs));
    gRequestTimeoutMs = std::max(1, conf.ReadInteger("Settings", "RequestTimeoutMs", gRequestTimeoutMs));
    gStartWaitMs = std::max(0, conf.ReadInteger("Settings", "StartWaitMs", gStartWaitMs));
}

std::string UpdateChannel() {
    return gReal ? "real" : "pilot";
}

std::uint64_t InstalledSequence(const std::string& channel) {
    TMemIniFile state(FolderOf(gSelfPath) + kStateFile);
    const std::string text = state.ReadString("Installed", channel, "0");
    std::uint64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // A damaged value counts as nothing installed rather than stopping every update.
    return ec == std::errc() && end == text.data() + text.size() ? value : 0;
}

void RecordInstalledSequence() {
    if (!gListAccepted || gListSequence <= InstalledSequence(UpdateChannel()))
        return;
    try {
        TMemIniFile state(FolderOf(gSelfPath) + kStateFile);
        state.WriteString("Installed", UpdateChannel(), std::to_string(gListSequence));
        state.UpdateFile();
    } catch (const std::exception& e) {
        UpdaterLog(Format("update state not saved[%s]", std::string(e.what())));
    }
}

void UpdaterLog(std::string_view text) {
    try {
        WriteLogLine(text, gLogFile);
    } catch (const std::exception&) {
        // a full disk must not stop the update itself
    }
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

bool OpenStaging() {
    if (!gStage) {
        gStage = TStagingFolder::Make(gTempPath, UpdaterLog);
        gStagePath = gStage ? gStage->Path() : std::string();
    }
    return gStage != nullptr;
}

void CleanStaging() {
    gStage.reset();
    gStagePath.clear();
}

namespace {

// Makes the file the HTTP client is to write, so that it is a new file of ours and no link.
bool CreateFresh(const std::string& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

// Fetches `url` into a new file of the staging folder. The request ends within its time-out as a
// whole, however slowly the server sends: the base time-out, and for a file of the list one second
// more for every 64 KiB it is listed with, so a large file on a slow line still arrives.
bool Fetch(const std::string& url, const std::string& file, std::int64_t listedSize = 0) {
    if (!CreateFresh(file)) {
        UpdaterLog(Format("staging file refused[%s]", file));
        return false;
    }
    const std::int64_t allowance = std::max<std::int64_t>(0, listedSize) / 65536 * 1000;
    gWebProtocol->SetTimeout(
        static_cast<int>(std::min<std::int64_t>(gRequestTimeoutMs + allowance, 0x7FFFFFFF)));
    if (gWebProtocol->Request(url, "GET", {}, file))
        return true;
    if (!gWebProtocol->FailureReason.empty())
        UpdaterLog(
            Format(Format("request failed url[%s] reason[%s]", url).c_str(), gWebProtocol->FailureReason));
    return false;
}

} // namespace

bool BuildDownLoadList() {
    gDownLoadList.clear();
    gTotalSize = 0;
    gListAccepted = false;
    gListSequence = 0;
    if (!OpenStaging())
        return false;
    const std::string url = gDownLoadURL + kUpdateListName;
    const std::string listFile = gStagePath + kUpdateListName;
    struct Remove {
        std::string path;
        ~Remove() {
            std::error_code ec;
            fs::remove(path, ec);
        }
    } removeList{listFile};
    if (!Fetch(url, listFile)) {
        UpdaterLog(Format("fail file download url[%s] statuscode[%d]", url, gWebProtocol->StatusCode));
        return false;
    }

    // The list decides what replaces the program, so it counts only when our key signed its bytes
    // for this channel, and only when it is not older than the list installed last.
    const std::string sigUrl = url + std::string(UpdateListSignatureSuffix);
    const std::string sigFile = listFile + std::string(UpdateListSignatureSuffix);
    Remove removeSig{sigFile};
    std::string listBytes, signatureText;
    TUpdateSignature signature;
    bool verified = false;
    if (Fetch(sigUrl, sigFile) && ReadFile(sigFile, signatureText, kMaxSignatureBytes) &&
        ReadFile(listFile, listBytes, kMaxListBytes))
        verified = VerifyUpdateList(listBytes, signatureText, gUpdatePublicKey, signature);
    else
        UpdaterLog(Format("fail file download url[%s] statuscode[%d]", sigUrl, gWebProtocol->StatusCode));
    if (!verified) {
        UpdaterLog(Format("download list not verified url[%s]", url));
        return false;
    }
    if (signature.Channel != UpdateChannel()) {
        UpdaterLog(Format("download list signed for another channel[%s]", signature.Channel));
        return false;
    }
    const std::uint64_t installed = InstalledSequence(signature.Channel);
    if (signature.Sequence < installed) {
        UpdaterLog(Format("download list older than the installed one[%s]",
                          std::to_string(signature.Sequence) + " < " + std::to_string(installed)));
        return false;
    }

    TEncJSONObject json(listFile);
    std::vector<TDownLoadList> entries;
    std::string refused;
    if (!ReadDownLoadEntries(json, entries, refused)) {
        // One entry that points outside its folder makes the whole list suspect.
        UpdaterLog(Format("unsafe name in download list[%s]", refused));
        return false;
    }
    gListAccepted = true;
    gListSequence = signature.Sequence;
    std::vector<TDownLoadList> list;
    std::int64_t total = 0;
    for (auto& r : entries) {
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
    return gStagePath + std::to_string(index);
}

std::string FinalFileOf(const TDownLoadList& record) {
    if (record.PathName == "UPDATE")
        return gTempPath + record.FileName;
    return record.TargetPath + record.FileName;
}

bool DownloadRecord(const TDownLoadList& record, std::size_t index, const std::atomic<bool>& cancelled) {
    if (!OpenStaging())
        return false;
    const std::string url = gDownLoadURL + record.DownFileName;
    const std::string tempFile = StagedFileOf(index) + ".down";
    const std::string stagedFile = StagedFileOf(index);
    UpdaterLog(Format(Format("file download url[%s] TempfileName[%s]", url).c_str(), tempFile));
    if (!Fetch(url, tempFile, record.Size) || cancelled) {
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
        fs::remove(tempFile, ec);
    } else {
        fs::rename(tempFile, stagedFile, ec);
        if (ec)
            return false;
    }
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

namespace {

// Only the copy of this install counts: another install's copy may run on beside it. A process of
// ours whose program the system does not show is taken for it, and waited for.
bool RunsFile(const ProcessInfo& process, const std::string& path) {
    std::error_code ec;
    return process.ExePath.empty() || process.ExePath == fs::weakly_canonical(path, ec).string();
}

bool AnyRuns(const std::vector<std::string>& programs) {
    const unsigned uid = ProcessSystem().CurrentUid();
    auto list = ProcessSystem().ListProcesses();
    if (!list)
        return true; // cannot tell: nothing may be replaced
    for (const auto& p : *list)
        for (const auto& program : programs)
            if (p.RealUid == uid && p.ExeName == program.substr(program.find_last_of('/') + 1) &&
                RunsFile(p, program))
                return true;
    return false;
}

// A folder of the install, opened without following a link in its last part.
using TDir = TOwnedFd;

TDir OpenFolder(const std::string& path) {
    return TDir(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

// `name` inside `parent`, made when missing; refused when it is a link or no folder.
TDir OpenSubFolder(const TDir& parent, const std::string& name) {
    if (parent.Get() < 0)
        return {};
    ::mkdirat(parent.Get(), name.c_str(), 0755);
    return TDir(::openat(parent.Get(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

// The mode the installed file gets: that of the file it replaces, else the usual mode of a new
// file, executable when the file is a program.
mode_t ModeFor(const TDir& dir, const std::string& name, const std::string& staged) {
    struct stat st {};
    if (::fstatat(dir.Get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
        return st.st_mode & 0777;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    char head[4] = {};
    std::ifstream in(staged, std::ios::binary);
    in.read(head, sizeof head);
    const bool program = LooksLikeProgram(std::string_view(head, static_cast<std::size_t>(in.gcount())));
    return (program ? 0777 : 0666) & ~mask;
}

} // namespace

bool RunsOneOf(int pid, const std::vector<std::string>& programs) {
    const auto process = ProcessSystem().QueryProcess(pid);
    if (!process || process->RealUid != ProcessSystem().CurrentUid() || process->ExePath.empty())
        return false;
    std::error_code ec;
    for (const auto& program : programs)
        if (process->ExePath == fs::weakly_canonical(program, ec).string())
            return true;
    return false;
}

bool WaitForProgramsEnd(const std::vector<std::string>& programs, int timeoutMs) {
    if (programs.empty())
        return true;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (AnyRuns(programs)) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

TInstallResult InstallStaged(const std::vector<TDownLoadList>& list) {
    // Taken before the programs are looked for: a KWO starting meanwhile waits for the lock in its
    // own recovery, before it reads a file, and one that got past it runs now and is seen.
    const TInstallLock lock(gTempPath, kInstallLockWaitMs);
    if (!lock.Held()) {
        UpdaterLog("another run is installing, nothing installed");
        return TInstallResult::Failed;
    }
    // The old program may never see its files change under it.
    if (!WaitForProgramsEnd(gMainPrograms, 0)) {
        UpdaterLog("main program still running, nothing installed");
        return TInstallResult::MainRunning;
    }
    // Every target folder first, so that a refused one leaves everything as it was.
    const TDir root = OpenFolder(gRootPath);
    std::vector<TInstallFile> files;
    bool fonts = false;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const TDownLoadList& r = list[i];
        TDir dir;
        if (r.PathName == "ROOT") {
            dir = OpenFolder(gRootPath);
        } else if (r.PathName == "UPDATE") {
            dir = OpenSubFolder(root,
                                gTempPath.substr(gRootPath.size(), gTempPath.size() - gRootPath.size() - 1));
        } else if (r.PathName == "FONT") {
            std::error_code ec;
            fs::create_directories(gFontPath, ec); // the per-user font folder may not exist yet
            dir = OpenFolder(gFontPath);
            fonts = true;
        } else {
            const std::string folder =
                r.TargetPath.substr(gRootPath.size(), r.TargetPath.size() - gRootPath.size() - 1);
            dir = OpenSubFolder(root, folder);
        }
        if (dir.Get() < 0) {
            UpdaterLog(Format("target folder refused[%s]", r.PathName));
            return TInstallResult::Failed;
        }
        const std::string staged = StagedFileOf(i);
        if (::chmod(staged.c_str(), ModeFor(dir, r.FileName, staged)) != 0)
            return TInstallResult::Failed;
        struct stat st {};
        files.push_back({FolderOf(FinalFileOf(r)), r.FileName, staged, r.MD5,
                         ::fstatat(dir.Get(), r.FileName.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0});
    }

    // The list counts as taken once its install begins: should it be undone, the same list may come
    // again, an older one still may not.
    RecordInstalledSequence();
    if (InstallFiles(lock, gTempPath, files, UpdaterLog) != TInstallOutcome::Installed)
        return TInstallResult::Failed;
    if (fonts)
        RefreshFontCache();
    return TInstallResult::Installed;
}

} // namespace kwo
