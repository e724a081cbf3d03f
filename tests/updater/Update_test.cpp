// The update program against a real HTTP server on loopback serving real/ and pilot/ trees, a
// stand-in KWO on a private session bus, and real files in a temporary install tree.
#include "updater/UpdateSignature.h"
#include "updater/UpdaterRun.h"
#include "updater/uMain.h"

#include "library/Lib.MD5.h"
#include "library/Lib.lzoUtils.h"
#include "platform/Processes.h"
#include "platform/UpdateExitCodes.h"
#include "tests/support/FakeService.h"
#include "tests/support/PrivateBus.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/gui/FormTestApp.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <thread>
#include <utility>

namespace fs = std::filesystem;
using namespace kwo;
using kwo::test::FakeService;

namespace {

// Reads the whole file as bytes; a file that does not exist reads as an empty string, which the
// polls below rely on while they wait for a file to be written.
std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Creates the parent folders first, so a path deep in a fresh tree can be written in one call.
void WriteText(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// One entry of the download list: extract is 1 for the packed file that is unpacked into place and
// 0 for files copied as served; down names the file on the server, file the installed name, and
// path the folder key such as ROOT, DATA or FONT.
struct Entry {
    int extract;
    std::string md5, down, file, path;
};

// Builds the list JSON by hand, with SIZE fixed at 100 whatever the file's size; strings are not
// escaped, so a name holding a quote or backslash would break the text.
std::string ListText(const std::vector<Entry>& entries) {
    std::string s = "{\"downloadlist\":[";
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const Entry& e = entries[i];
        s += (i ? "," : "") + std::string("{\"EXTRACT\":") + std::to_string(e.extract) + ",\"MD5\":\"" +
             e.md5 + "\",\"SIZE\":100,\"DOWNFILENAME\":\"" + e.down + "\",\"FILENAME\":\"" + e.file +
             "\",\"PATH\":\"" + e.path + "\"}";
    }
    return s + "]}";
}

// A reply with the given body, held back by delay before it is sent when delay is non-zero.
FakeService::Response Bytes(std::string body, std::chrono::milliseconds delay = {}) {
    FakeService::Response r;
    r.body = std::move(body);
    r.contentType = "application/octet-stream";
    r.delay = delay;
    return r;
}

// Everything under a folder as path -> content (logs and the updater's scratch folder left out).
std::map<std::string, std::string> Snapshot(const fs::path& root) {
    // A missing root gives an empty map, so a tree that was never made compares equal to an empty
    // one.
    std::map<std::string, std::string> files;
    if (!fs::exists(root))
        return files;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        const std::string rel = fs::relative(e.path(), root).string();
        // rfind(x, 0) == 0 tests for a prefix, so every path beginning with Logs or tmp is
        // skipped, together with the KWO log and anything that is not a regular file.
        if (rel.rfind("Logs", 0) == 0 || rel.rfind("tmp", 0) == 0 || rel == "fakekwo.log" ||
            !e.is_regular_file())
            continue;
        files[rel] = ReadText(e.path());
    }
    return files;
}

// Each test gets its own install tree under Root, its own key pair and its own FakeService; only
// the session bus is shared by the suite.
class UpdateRun : public ::testing::Test, public kwo::test::WithFormApp {
protected:
    static inline kwo::test::PrivateBus* Bus = nullptr;
    // One private session bus for the whole suite, made before the first test and deleted after
    // the last.
    static void SetUpTestSuite() { Bus = new kwo::test::PrivateBus; }
    static void TearDownTestSuite() {
        delete Bus;
        Bus = nullptr;
    }

    // Each tree: Root/KWO holds the install, with the KWO program copied from FAKE_KWO_PATH;
    // Root/update.conf names this test's public key; XDG_DATA_HOME points under Root, so installed
    // fonts land in Root/xdg/fonts.
    void SetUp() override {
        ASSERT_TRUE(Bus->Ok());
        const char* base = std::getenv("KWO_TEST_TMP");
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The test name and the process id keep the trees of different tests, and of test
        // processes run side by side, apart.
        Root = fs::path(base ? base : "/tmp") /
               ("updater_" + std::string(info->name()) + "_" + std::to_string(::getpid()));
        fs::remove_all(Root);
        fs::create_directories(Root / "KWO" / "DATA");
        fs::copy_file(FAKE_KWO_PATH, Root / "KWO" / "KWO");
        ::setenv("XDG_DATA_HOME", (Root / "xdg").c_str(), 1);
        ASSERT_TRUE(GenerateUpdateKeyPair(Pem, Pub));
        WriteText(Root / "update.conf", "[Settings]\nUpdatePublicKey=" + Pub + "\n");
        WriteText(Root / "KWO" / "a.txt", "old a");
        WriteText(Root / "KWO" / "DATA" / "b.cfg", "old b");
        Base = Fake.BaseUrl();
        Base.pop_back(); // the command line names the folder without its final slash
    }

    // The start delay must not reach the next test, and the programs under Root are ended before
    // Root is removed, since a running one may still hold files there open.
    void TearDown() override {
        ::unsetenv("FAKE_KWO_START_DELAY_MS");
        EndStartedPrograms();
        std::error_code ec;
        fs::remove_all(Root, ec);
    }

    // Whatever a run left behind (a stand-in KWO it restarted, the copier) ends with the test. They
    // are found by their program files in the tree: a restarted KWO on a busy machine may not have
    // said it started yet, and one left running would hold the test's output open.
    void EndStartedPrograms() { EXPECT_TRUE(kwo::test::EndProcessesUnder(Root.string())); }

    // The lines of KWO/fakekwo.log, which the KWO program writes; a missing log gives none.
    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        std::istringstream in(ReadText(Root / "KWO" / "fakekwo.log"));
        for (std::string l; std::getline(in, l);)
            lines.push_back(l);
        return lines;
    }

    // Polls the log up to 300 times, 20 ms apart (about six seconds), until at least count lines
    // contain prefix anywhere in them; a second start is waited for with count 2.
    bool WaitForLine(const std::string& prefix, int count = 1) {
        for (int i = 0; i < 300; ++i) {
            int n = 0;
            for (const auto& l : Lines())
                n += l.find(prefix) != std::string::npos;
            if (n >= count)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    // Starts KWO from the tree and waits for its first "start " line, so the update run that
    // follows always finds it running.
    void StartKwo() {
        const std::string exe = (Root / "KWO" / "KWO").string();
        ASSERT_GT(SpawnProcess(exe, {exe}, true), 0);
        ASSERT_TRUE(WaitForLine("start "));
    }

    // Serves a list under `tree`, signed with our key for that channel ("real/" or "pilot/").
    void ServeList(const std::string& tree, const std::string& list, std::uint64_t sequence = 1) {
        // The channel is the tree without its slash, "real/" giving "real"; the signature binds
        // the list to that channel and to sequence.
        std::string sig;
        ASSERT_TRUE(SignUpdateListFile(list, tree.substr(0, tree.size() - 1), sequence, Pem, sig));
        ServeSigned(tree, list, sig);
    }
    // Serves the list and the signature exactly as given, so a test can hand out a signature that
    // does not fit the list.
    void ServeSigned(const std::string& tree, const std::string& list, const std::string& signature) {
        Fake.Reply(tree + "update.jsn", Bytes(list));
        Fake.Reply(tree + "update.jsn.sig", Bytes(signature));
    }

    // The usual list: a.txt copied into the root, b.cfg unpacked into DATA, a font.
    std::vector<Entry> ServeFiles(const std::string& tree) {
        // The packed file is made outside KWO, so it never shows in a snapshot of the install, and
        // it stays there for a case that serves a cut copy of it.
        const std::string packed = (Root / "b.pkg").string();
        EXPECT_TRUE(PackBytesToFile("new b", packed, PackingKey()));
        Fake.Reply(tree + "a.new", Bytes("new a"));
        Fake.Reply(tree + "b.pkg", Bytes(ReadText(packed)));
        Fake.Reply(tree + "font.bin", Bytes("font bytes"));
        // The font entry comes last, so tests that want only the copied and the unpacked file pop
        // it off.
        return {{0, MD5OfBytes("new a"), "a.new", "a.txt", "ROOT"},
                {1, MD5OfBytes("new b"), "b.pkg", "b.cfg", "DATA"},
                {0, MD5OfBytes("font bytes"), "font.bin", "update-test.ttf", "FONT"}};
    }

    // Runs the updater inside this process, with "update" as the program name and Root/update as
    // its program file.
    int Run(std::vector<std::string> args) {
        args.insert(args.begin(), "update");
        return UpdaterMain(args, (Root / "update").string());
    }

    // The real program in the tree's place; its exit status.
    int RunBinary(std::vector<std::string> args) {
        // The program is copied from UPDATE_EXE_PATH once per tree and reused by later calls; the
        // call waits for the process to end.
        const fs::path exe = Root / "update";
        if (!fs::exists(exe))
            fs::copy_file(UPDATE_EXE_PATH, exe);
        args.insert(args.begin(), exe.string());
        return WaitProcess(SpawnProcess(exe.string(), args, false));
    }

    // The real program in the tree's place, stopped by the test build's hook just after the
    // install's change numbered `step`: the stopped process, or (Pid 0) the exit status of a run
    // that made no such change.
    struct TStopped {
        // Pid is set only while the process is stopped, and Code is then -1.
        int Pid = 0;
        int Code = -1;
    };
    // The hook is asked for through KWO_TEST_INSTALL_STOP_AT in the child's environment only.
    TStopped RunBinaryUntilStep(int step, std::vector<std::string> args) {
        const fs::path exe = Root / "update";
        if (!fs::exists(exe))
            fs::copy_file(UPDATE_EXE_PATH, exe);
        args.insert(args.begin(), exe.string());
        const int pid =
            SpawnProcess(exe.string(), args,
                         TSpawnOptions{false, -1, -1, {"KWO_TEST_INSTALL_STOP_AT=" + std::to_string(step)}});
        int status = 0;
        // WUNTRACED makes waitpid return when the child is stopped as well as when it ends; EINTR
        // is retried, and a death by signal gives 128 plus the signal number, as a shell reports
        // it.
        while (::waitpid(pid, &status, WUNTRACED) < 0 && errno == EINTR) {
        }
        if (WIFSTOPPED(status))
            return {pid, -1};
        return {0, WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status)};
    }
    // SIGKILL ends even a stopped process, and the wait after it reaps the child, again retrying
    // on EINTR.
    static void Kill(int pid) {
        ::kill(pid, SIGKILL);
        while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    // What a killed run of the updater may leave in the tree and beside it; nothing, once the next
    // run is over.
    std::vector<std::string> Leftovers() const {
        // Old copies ending ".kwo-old", install journals, stage folders and ".~kwo" files are
        // collected wherever they are under Root, as paths relative to Root.
        std::vector<std::string> left;
        for (const auto& e : fs::recursive_directory_iterator(Root)) {
            const std::string name = e.path().filename().string();
            if (name.ends_with(".kwo-old") || name.rfind("install.journal", 0) == 0 ||
                name.rfind("stage-", 0) == 0 || name.rfind(".~kwo", 0) == 0)
                left.push_back(fs::relative(e.path(), Root).string());
        }
        return left;
    }
    // The staged files a stopped run has not put in place yet, each changed by a byte as a power
    // cut might leave them; false when there are none.
    bool DamageStagedFiles() const {
        bool any = false;
        // Appends one byte to every file whose name has no dot inside each stage folder under
        // KWO/tmp, so it no longer holds the bytes that were downloaded.
        for (const auto& stage : fs::directory_iterator(Root / "KWO" / "tmp"))
            if (stage.path().filename().string().rfind("stage-", 0) == 0)
                for (const auto& e : fs::directory_iterator(stage.path()))
                    if (e.path().filename().string().find('.') == std::string::npos) {
                        std::ofstream(e.path(), std::ios::binary | std::ios::app) << 'x';
                        any = true;
                    }
        return any;
    }

    std::string Log() const {
        // All files under KWO/Logs run together in directory order, so tests search the whole text
        // rather than one file.
        std::string all;
        for (const auto& e : fs::directory_iterator(Root / "KWO" / "Logs"))
            all += ReadText(e.path());
        return all;
    }

    // The run's scratch folder holds nothing once the run is over.
    bool StagingEmpty() const {
        // Only stage- folders count; other files left in KWO/tmp, such as a staged new updater, do
        // not.
        for (const auto& e : fs::directory_iterator(Root / "KWO" / "tmp"))
            if (e.path().filename().string().rfind("stage-", 0) == 0)
                return false;
        return true;
    }

    // Serves the paths each test sets up; Base is its URL without the final slash.
    FakeService Fake;
    fs::path Root;
    std::string Base, Pem, Pub;
};

TEST_F(UpdateRun, CheckModeReportsPendingFilesOnlyAndUsesTheChosenTree) {
    auto entries = ServeFiles("real/");
    entries.pop_back(); // a font counts as pending while its family is absent; leave it to update mode
    WriteText(Root / "KWO" / "a.txt", "new a");
    WriteText(Root / "KWO" / "DATA" / "b.cfg", "new b");
    ServeList("real/", ListText(entries));
    // With both files already new, the check finds nothing to do.
    EXPECT_EQ(Run({Base, "1", "1"}), UPDATE_OK);

    WriteText(Root / "KWO" / "a.txt", "old a");
    const auto before = Snapshot(Root / "KWO");
    // Only a.txt differs now: the check reports it pending, yet changes nothing in the tree, keeps
    // no copy of the list and never asks the pilot tree.
    EXPECT_EQ(Run({Base, "1", "1"}), UPDATE_PENDING);
    EXPECT_EQ(Snapshot(Root / "KWO"), before);
    EXPECT_FALSE(fs::exists(Root / "KWO" / "tmp" / "update.jsn"));
    EXPECT_EQ(Fake.Count("pilot/update.jsn"), 0u);

    // "0" selects the pilot tree, where nothing is pending.
    WriteText(Root / "KWO" / "a.txt", "new a");
    // The pilot list holds only a.txt, which is new again.
    ServeList("pilot/", ListText({entries[0]}));
    EXPECT_EQ(Run({Base, "1", "0"}), UPDATE_OK);
    EXPECT_EQ(Fake.Count("pilot/update.jsn"), 1u);
    // The log names the base URL with the tree chosen by the third argument.
    EXPECT_NE(Log().find("gDownLoadURL[" + Base + "/pilot/]"), std::string::npos);

    // A lower-case digest never matches, so that file is always pending.
    auto lower = entries[0];
    for (auto& c : lower.md5)
        c = static_cast<char>(std::tolower(c));
    ServeList("real/", ListText({lower}));
    EXPECT_EQ(Run({Base, "1", "1"}), UPDATE_PENDING);

    // A packed list is signed as it is served, packed.
    const std::string packedList = (Root / "update.pkg").string();
    ASSERT_TRUE(PackBytesToFile(ListText({entries[0]}), packedList, PackingKey()));
    WriteText(Root / "KWO" / "a.txt", "old a");
    ServeList("real/", ReadText(packedList));
    // Read after unpacking, the list still shows a.txt out of date.
    EXPECT_EQ(Run({Base, "1", "1"}), UPDATE_PENDING);

    // A server that does not answer means nothing is pending.
    EXPECT_EQ(Run({FakeService::DeadUrl(), "1", "1"}), UPDATE_OK);
}

TEST_F(UpdateRun, UpdateModeClosesKwoInstallsEverythingAndRestartsIt) {
    // The three usual files, listed and served on the real tree.
    ServeList("real/", ListText(ServeFiles("real/")));
    StartKwo();
    // KWO names itself "KWO.EXE"; the module is our program file, found whatever its letter case.
    EXPECT_EQ(Run({Base, "0", "1", "kwo.exe"}), UPDATE_OK);

    // The close request shows in KWO's log as a SetForceClose line.
    EXPECT_TRUE(WaitForLine("SetForceClose"));
    EXPECT_EQ(ReadText(Root / "KWO" / "a.txt"), "new a");
    EXPECT_EQ(ReadText(Root / "KWO" / "DATA" / "b.cfg"), "new b");
    // The font goes to the fonts folder under XDG_DATA_HOME, not into the install tree.
    EXPECT_EQ(ReadText(Root / "xdg" / "fonts" / "update-test.ttf"), "font bytes");
    ASSERT_TRUE(WaitForLine("start ", 2));
    const auto lines = Lines();
    // The restart is the last start line, and it carries the noupdate argument.
    EXPECT_NE(lines.back().find(" noupdate"), std::string::npos) << lines.back();
    // Exactly one close request, however long the update took.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "SetForceClose"), 1);
    EXPECT_TRUE(StagingEmpty());

    const std::string log = Log();
    // Each text must appear in the log letter for letter as written here.
    for (const char* text :
         {"Start Update", "Parameter Seq[2] value[0]", "gUpdateType[0]", "gReal[1]",
          "gExecuteModule[kwo.exe]", "step decompress complete", "pData.PathName [DATA]",
          "WMSTARTDOWN compelte", "before running Module[", "after update main release running Module",
          "not self updateivReturn : [1]", "End Update"})
        EXPECT_NE(log.find(text), std::string::npos) << text;
    // A rule of 71 '=' characters is written to the log as well.
    EXPECT_NE(log.find(std::string(71, '=')), std::string::npos);
}

TEST_F(UpdateRun, NothingPendingTouchesNothing) {
    auto entries = ServeFiles("real/");
    entries.pop_back();
    WriteText(Root / "KWO" / "a.txt", "new a");
    WriteText(Root / "KWO" / "DATA" / "b.cfg", "new b");
    ServeList("real/", ListText(entries));
    StartKwo();
    // The module is named "KWO", as KWO runs from the tree.
    EXPECT_EQ(Run({Base, "0", "1", "KWO"}), UPDATE_OK);
    // The pause gives a close or restart sent by mistake time to reach the log before the lines
    // are counted.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(Lines().size(), 1u); // not asked to close, not started again
}

// Each of these leaves the installed files exactly as they were.
TEST_F(UpdateRun, AnUntrustworthyOrIncompleteListInstallsNothing) {
    const auto good = ServeFiles("real/");
    const auto before = Snapshot(Root / "KWO");
    const std::string list = ListText(good);
    std::string otherPem, otherPub, foreign, signedForPilot, rawSignature;
    ASSERT_TRUE(GenerateUpdateKeyPair(otherPem, otherPub));
    // A valid signature for the right channel and sequence, made with a key the updater does not
    // know.
    ASSERT_TRUE(SignUpdateListFile(list, "real", 1, otherPem, foreign));
    // Right key and sequence, but bound to the pilot channel while the list is served on real.
    ASSERT_TRUE(SignUpdateListFile(list, "pilot", 1, Pem, signedForPilot));
    ASSERT_TRUE(SignUpdateList(list, Pem, rawSignature)); // the list's bytes alone, bound to nothing

    struct Case {
        const char* name;
        std::function<void()> serve;
        int code;
    };
    // Refused lists end with UPDATE_LIST_REFUSED; among them, the list enlarged by 17u << 20 bytes
    // (17 MiB of spaces) is correctly signed and refused for its size alone. The last four pass
    // the signature check and fail while installing, and must still leave every file as it was.
    const std::vector<Case> cases = {
        {"tampered list",
         [&] {
             std::string sig;
             ASSERT_TRUE(SignUpdateListFile(list, "real", 1, Pem, sig));
             std::string changed = list;
             // The list is changed after it was signed: a.txt becomes c.txt.
             changed.replace(changed.find("a.txt"), 5, "c.txt");
             ServeSigned("real/", changed, sig);
         },
         UPDATE_LIST_REFUSED},
        {"tampered sequence",
         [&] {
             std::string sig;
             ASSERT_TRUE(SignUpdateListFile(list, "real", 1, Pem, sig));
             // Channel and sequence are plain text in the signature, so raising the sequence there
             // must break the check.
             sig.replace(sig.find("sequence 1"), 10, "sequence 7");
             ServeSigned("real/", list, sig);
         },
         UPDATE_LIST_REFUSED},
        {"wrong key", [&] { ServeSigned("real/", list, foreign); }, UPDATE_LIST_REFUSED},
        {"signed for the pilot channel", [&] { ServeSigned("real/", list, signedForPilot); },
         UPDATE_LIST_REFUSED},
        {"bare signature of the list's bytes", [&] { ServeSigned("real/", list, rawSignature); },
         UPDATE_LIST_REFUSED},
        {"no signature",
         [&] {
             // The list itself is served, but its signature answers 404.
             Fake.Reply("real/update.jsn", Bytes(list));
             Fake.ReplyStatus("real/update.jsn.sig", 404);
         },
         UPDATE_LIST_REFUSED},
        {"path-escaping name",
         [&] {
             auto e = good;
             // "../escaped.txt" under ROOT would land in Root itself, which the loop checks stays
             // free of it.
             e.push_back({0, MD5OfBytes("new a"), "a.new", "../escaped.txt", "ROOT"});
             ServeList("real/", ListText(e));
         },
         UPDATE_LIST_REFUSED},
        {"entry without a key",
         [&] {
             // The entry has no FILENAME and no PATH.
             ServeList("real/",
                       R"({"downloadlist":[{"EXTRACT":0,"MD5":"X","SIZE":1,"DOWNFILENAME":"a.new"}]})");
         },
         UPDATE_LIST_REFUSED},
        {"signed list larger than any list of ours",
         [&] { ServeList("real/", list + std::string(17u << 20, ' ')); }, UPDATE_LIST_REFUSED},
        {"digest differs",
         [&] {
             auto e = good;
             // The unpacked b.cfg will not match the digest listed for it.
             e[1].md5 = MD5OfBytes("something else");
             ServeList("real/", ListText(e));
         },
         UPDATE_INSTALL_FAILED},
        {"404 mid-list",
         [&] {
             ServeList("real/", ListText(good));
             Fake.ReplyStatus("real/b.pkg", 404);
         },
         UPDATE_INSTALL_FAILED},
        {"a file named twice",
         [&] {
             auto e = good;
             // A second entry for a.txt, from another download.
             e.push_back({0, MD5OfBytes("new b"), "b.new", "a.txt", "ROOT"});
             Fake.Reply("real/b.new", Bytes("new b"));
             ServeList("real/", ListText(e));
         },
         UPDATE_INSTALL_FAILED},
        {"damaged package",
         [&] {
             ServeList("real/", ListText(good));
             std::string pkg = ReadText(Root / "b.pkg");
             // Three bytes are cut from the end of the packed file.
             pkg.resize(pkg.size() - 3);
             Fake.Reply("real/b.pkg", Bytes(pkg));
         },
         UPDATE_INSTALL_FAILED},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Serving the usual files again undoes any reply an earlier case changed, such as b.pkg's
        // 404.
        ServeFiles("real/");
        c.serve();
        EXPECT_EQ(Run({Base, "0", "1"}), c.code);
        EXPECT_TRUE(StagingEmpty());
        // Whatever the failure, no stage folder is left, the install is as it was, nothing is
        // written beside it and no font is installed.
        EXPECT_EQ(Snapshot(Root / "KWO"), before);
        EXPECT_FALSE(fs::exists(Root / "escaped.txt"));
        EXPECT_FALSE(fs::exists(Root / "xdg" / "fonts" / "update-test.ttf"));
    }
}

TEST_F(UpdateRun, AFailedDownloadStillRestartsKwo) {
    ServeList("real/", ListText(ServeFiles("real/")));
    // Only the font fails to download; the other two files are served.
    Fake.ReplyStatus("real/font.bin", 404);
    const auto before = Snapshot(Root / "KWO");
    StartKwo();
    // The run fails, yet KWO is started again with noupdate, and the tree is as it was.
    EXPECT_EQ(Run({Base, "0", "1", "KWO.EXE"}), UPDATE_INSTALL_FAILED);
    EXPECT_TRUE(WaitForLine("start ", 2));
    EXPECT_NE(Lines().back().find(" noupdate"), std::string::npos);
    EXPECT_EQ(Snapshot(Root / "KWO"), before);
    // The failure is logged with the full URL and the HTTP status.
    EXPECT_NE(Log().find("fail file download url[" + Base + "/real/font.bin] statuscode[404]"),
              std::string::npos);
}

// The list of the fault found: the CCTV package texts, then the program itself. Stopped and killed
// just after each change the install makes, no file is ever missing or half written; the next run
// of the updater (itself killed once while it recovers, and run again) finishes the install when
// every new file is whole, and puts every old file back when one is not.
TEST_F(UpdateRun, AnInstallKilledAtAnyStepIsFinishedOrUndoneByTheNextRun) {
    const std::string oldKwo = ReadText(FAKE_KWO_PATH);
    // The new program is the old one with ten bytes added, a NUL first; the length argument keeps
    // that NUL in the string.
    const std::string newKwo = oldKwo + std::string("\0new build", 10);
    Fake.Reply("real/desc.new", Bytes("new desc"));
    Fake.Reply("real/kwo.new", Bytes(newKwo));
    // The texts' entry comes before the program's.
    ServeList("real/", ListText({{0, MD5OfBytes("new desc"), "desc.new", "CCTVDesc.ini", "INI"},
                                 {0, MD5OfBytes(newKwo), "kwo.new", "KWO", "ROOT"}}));
    const fs::path ini = Root / "KWO" / "INI" / "CCTVDesc.ini";
    const fs::path kwo = Root / "KWO" / "KWO";
    bool sawNewTextsBesideTheOldProgram = false;
    bool finished = false;
    // Each pass stops the install one change later, until a run ends without being stopped; each
    // step is tried once with the staged files intact and once damaged.
    for (int step = 1; !finished; ++step) {
        for (const bool damaged : {false, true}) {
            SCOPED_TRACE("killed after step " + std::to_string(step) +
                         (damaged ? ", staged files damaged" : ""));
            // Every try starts from the old texts and the old program.
            WriteText(ini, "old desc");
            fs::remove(kwo);
            fs::copy_file(FAKE_KWO_PATH, kwo);
            const TStopped run = RunBinaryUntilStep(step, {Base, "0", "1"});
            if (!run.Pid) {
                // No change is left to stop after: the install ran to its end.
                EXPECT_EQ(run.Code, UPDATE_OK) << Log();
                EXPECT_EQ(ReadText(ini), "new desc");
                EXPECT_EQ(MD5OfBytes(ReadText(kwo)), MD5OfBytes(newKwo));
                EXPECT_EQ(Leftovers(), std::vector<std::string>{});
                finished = true;
                break;
            }
            // While stopped, each file must be wholly old or wholly new.
            const std::string iniThen = ReadText(ini), kwoThen = ReadText(kwo);
            EXPECT_TRUE(iniThen == "old desc" || iniThen == "new desc");
            EXPECT_TRUE(kwoThen == oldKwo || kwoThen == newKwo) << kwoThen.size();
            // Some stop must show the new texts beside the old program, which shows the texts are
            // put in place first.
            sawNewTextsBesideTheOldProgram |= iniThen == "new desc" && kwoThen == oldKwo;
            Kill(run.Pid);
            if (damaged && !DamageStagedFiles())
                continue; // every new file was in place already: as above

            // The next run, in check mode, must find a change of its own to stop after, which
            // shows it is recovering the killed install; it is then killed part way through that.
            const TStopped next = RunBinaryUntilStep(1, {Base, "1", "1"});
            ASSERT_NE(next.Pid, 0) << "the next run found nothing to recover";
            Kill(next.Pid);
            // A third run completes the recovery: with whole staged files it finishes the install
            // and finds nothing pending; with damaged ones it puts the old files back, so both are
            // pending again.
            EXPECT_EQ(RunBinary({Base, "1", "1"}), damaged ? UPDATE_PENDING : UPDATE_OK) << Log();
            EXPECT_EQ(ReadText(ini), damaged ? "old desc" : "new desc");
            EXPECT_EQ(MD5OfBytes(ReadText(kwo)), MD5OfBytes(damaged ? oldKwo : newKwo));
            // The program file is executable afterwards in either outcome.
            EXPECT_NE(fs::status(kwo).permissions() & fs::perms::owner_exec, fs::perms::none);
            EXPECT_EQ(Leftovers(), std::vector<std::string>{});
        }
    }
    EXPECT_TRUE(sawNewTextsBesideTheOldProgram);
}

// A file that cannot be put in place (a folder holds its name) turns the install round: the files
// replaced before it are put back. Killed after any change of that, the next run ends it the same.
TEST_F(UpdateRun, AFileThatCannotBePutInPlaceHasEveryFileBackEvenWhenTheRunIsKilled) {
    auto entries = ServeFiles("real/");
    Fake.Reply("real/c.new", Bytes("new c"));
    // The font's entry is replaced by one named "blocked", a name a folder holds in the tree.
    entries.back() = {0, MD5OfBytes("new c"), "c.new", "blocked", "ROOT"};
    ServeList("real/", ListText(entries));
    fs::create_directories(Root / "KWO" / "blocked" / "inside");
    bool sawReplaced = false;
    // Steps go on until a run ends unstopped, which must be the failed and fully undone install.
    for (int step = 1;; ++step) {
        SCOPED_TRACE("killed after step " + std::to_string(step));
        WriteText(Root / "KWO" / "a.txt", "old a");
        WriteText(Root / "KWO" / "DATA" / "b.cfg", "old b");
        const auto before = Snapshot(Root / "KWO");
        const TStopped run = RunBinaryUntilStep(step, {Base, "0", "1"});
        if (!run.Pid) {
            EXPECT_EQ(run.Code, UPDATE_INSTALL_FAILED);
            EXPECT_EQ(Snapshot(Root / "KWO"), before);
            EXPECT_EQ(Leftovers(), std::vector<std::string>{});
            break;
        }
        // Some stop must fall after a.txt was replaced, so that putting it back is really
        // exercised.
        sawReplaced |= ReadText(Root / "KWO" / "a.txt") == "new a";
        Kill(run.Pid);
        // A check run after the kill ends the undoing: a.txt is old again and so pending, and the
        // folder keeps its content.
        EXPECT_EQ(RunBinary({Base, "1", "1"}), UPDATE_PENDING);
        EXPECT_EQ(Snapshot(Root / "KWO"), before);
        EXPECT_TRUE(fs::is_directory(Root / "KWO" / "blocked" / "inside"));
        EXPECT_EQ(Leftovers(), std::vector<std::string>{});
    }
    EXPECT_TRUE(sawReplaced);
}

// A run killed in its download leaves its staging folder; the next run removes it, but not the one
// of a run that still downloads beside them, which then installs as usual.
TEST_F(UpdateRun, EveryRunRemovesTheStagingFoldersOfRunsThatAreGoneAndNoOther) {
    // Shared with the server thread through a shared_ptr, so it lives as long as the handler that
    // uses it.
    struct TGate {
        std::atomic<int> Asked{0};
        std::atomic<bool> Release{false};
    };
    const auto gate = std::make_shared<TGate>();
    auto entries = ServeFiles("real/");
    entries.resize(1);
    ServeList("real/", ListText(entries));
    // Each request for a.new is counted and held until released, at most 3000 times 20 ms (a
    // minute), so a run stays in its download as long as the test needs.
    Fake.ReplyWith("real/a.new", [gate](const FakeService::Request&) {
        ++gate->Asked;
        for (int i = 0; i < 3000 && !gate->Release; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return Bytes("new a");
    });
    const fs::path exe = Root / "update";
    fs::copy_file(UPDATE_EXE_PATH, exe);
    // The names of the stage folders in KWO/tmp.
    const auto stages = [&] {
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator(Root / "KWO" / "tmp"))
            if (e.path().filename().string().rfind("stage-", 0) == 0)
                names.insert(e.path().filename().string());
        return names;
    };
    // Waits up to a minute for the n-th request for a.new.
    const auto waitAsked = [&](int n) {
        for (int i = 0; i < 3000 && gate->Asked < n; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return gate->Asked >= n;
    };

    // Releases the gate however the test is left, even by a failed ASSERT, so the server thread is
    // not held for its full minute.
    struct TRelease {
        std::shared_ptr<TGate> Gate;
        ~TRelease() { Gate->Release = true; }
    } release{gate};

    // The first run is left alive, blocked in its download.
    const int living = SpawnProcess(exe.string(), {exe.string(), Base, "0", "1"}, false);
    ASSERT_TRUE(waitAsked(1));
    const auto livingOnly = stages();
    // By then it has made exactly one stage folder.
    ASSERT_EQ(livingOnly.size(), 1u);
    // A second run reaches its download too and is killed there, leaving its stage folder behind.
    const int killed = SpawnProcess(exe.string(), {exe.string(), Base, "0", "1"}, false);
    ASSERT_TRUE(waitAsked(2));
    Kill(killed);
    ASSERT_EQ(stages().size(), 2u);

    // A check run removes the killed run's folder and leaves the living run's alone.
    EXPECT_EQ(RunBinary({Base, "1", "1"}), UPDATE_PENDING);
    EXPECT_EQ(stages(), livingOnly);
    gate->Release = true;
    // Released, the living run installs as usual and removes its own folder.
    EXPECT_EQ(WaitProcess(living), UPDATE_OK) << Log();
    EXPECT_EQ(ReadText(Root / "KWO" / "a.txt"), "new a");
    EXPECT_TRUE(StagingEmpty());
}

TEST_F(UpdateRun, TheOldKwoSeesNoFileChangeUntilItHasEnded) {
    ServeList("real/", ListText(ServeFiles("real/")));
    // KWO takes its time to end; the files must wait for it.
    ::setenv("FAKE_KWO_LINGER_MS", "1500", 1);
    StartKwo();
    ::unsetenv("FAKE_KWO_LINGER_MS");
    EXPECT_EQ(Run({Base, "0", "1", "KWO.EXE"}), UPDATE_OK);
    // The KWO program logs a.txt's content as it ends; that it read "old a" shows the file was
    // replaced only after it ended.
    EXPECT_TRUE(WaitForLine("end a.txt="));
    EXPECT_TRUE(WaitForLine("start ", 2));
    const auto lines = Lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "end a.txt=old a"), lines.end());
    EXPECT_EQ(ReadText(Root / "KWO" / "a.txt"), "new a");
    // The module was found at its full path in the tree.
    EXPECT_NE(Log().find("before running Module[" + (Root / "KWO" / "KWO").string() + "]"),
              std::string::npos);
}

TEST_F(UpdateRun, AKwoThatDoesNotEndStopsTheUpdateWithNothingReplaced) {
    ServeList("real/", ListText(ServeFiles("real/")));
    // The updater waits only 300 ms for KWO to close, while KWO lingers for 4 s.
    WriteText(Root / "update.conf", "[Settings]\nUpdatePublicKey=" + Pub + "\nCloseWaitMs=300\n");
    ::setenv("FAKE_KWO_LINGER_MS", "4000", 1);
    StartKwo();
    ::unsetenv("FAKE_KWO_LINGER_MS");
    const auto before = Snapshot(Root / "KWO");
    // No module named: the install tree's own program is still the one that must be gone.
    EXPECT_EQ(Run({Base, "0", "1"}), UPDATE_MAIN_RUNNING);
    EXPECT_EQ(Snapshot(Root / "KWO"), before);
    // Nothing was downloaded: the run stopped waiting for KWO before any file was asked for.
    EXPECT_EQ(Fake.Count("real/a.new"), 0u);
    EXPECT_TRUE(StagingEmpty());
    // KWO still ends later on its own, with a.txt untouched.
    EXPECT_TRUE(WaitForLine("end a.txt=old a"));
    EXPECT_EQ(Lines().size(), 3u); // started once, asked to close, ended: not started again
}

TEST_F(UpdateRun, AnInstalledFileKeepsTheModeOfTheFileItReplaces) {
    // The program file is replaced by a new program that notes its start as the stand-in does.
    const std::string program = "#!/bin/sh\necho \"start $$ $*\" >> \"$(dirname \"$0\")/fakekwo.log\"\n";
    // a.txt is readable and writable by its owner only before the update.
    fs::permissions(Root / "KWO" / "a.txt", fs::perms::owner_read | fs::perms::owner_write);
    Fake.Reply("real/kwo.new", Bytes(program));
    Fake.Reply("real/a.new", Bytes("new a"));
    Fake.Reply("real/tool.new", Bytes("#!/bin/sh\nexit 0\n"));
    Fake.Reply("real/c.new", Bytes("new c"));
    // KWO and a.txt replace files already in the tree; tool and c.cfg are new.
    ServeList("real/", ListText({{0, MD5OfBytes(program), "kwo.new", "KWO", "ROOT"},
                                 {0, MD5OfBytes("new a"), "a.new", "a.txt", "ROOT"},
                                 {0, MD5OfBytes("#!/bin/sh\nexit 0\n"), "tool.new", "tool", "MODULES"},
                                 {0, MD5OfBytes("new c"), "c.new", "c.cfg", "DATA"}}));
    // The program's mode before the update, which must include the owner's execute bit.
    const auto kwoMode = fs::status(Root / "KWO" / "KWO").permissions();
    ASSERT_NE(kwoMode & fs::perms::owner_exec, fs::perms::none);
    StartKwo();
    EXPECT_EQ(Run({Base, "0", "1", "KWO.EXE"}), UPDATE_OK);
    EXPECT_EQ(ReadText(Root / "KWO" / "KWO"), program);
    // The replaced program keeps the mode of the file it replaced, and a.txt stays owner read and
    // write only.
    EXPECT_EQ(fs::status(Root / "KWO" / "KWO").permissions(), kwoMode);
    EXPECT_EQ(fs::status(Root / "KWO" / "a.txt").permissions(),
              fs::perms::owner_read | fs::perms::owner_write);
    // New files: a program may run, a data file may not.
    EXPECT_NE(fs::status(Root / "KWO" / "MODULES" / "tool").permissions() & fs::perms::owner_exec,
              fs::perms::none);
    // No execute bit at all, for owner, group or others.
    constexpr auto anyExec = fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
    EXPECT_EQ(fs::status(Root / "KWO" / "DATA" / "c.cfg").permissions() & anyExec, fs::perms::none);
    ASSERT_TRUE(WaitForLine("start ", 2));
    // The restart runs the new script, which logs its start with noupdate.
    EXPECT_NE(Lines().back().find(" noupdate"), std::string::npos) << Lines().back();
}

TEST_F(UpdateRun, LinksInTheStagingPathOrTheTreeChangeNothingOutsideIt) {
    const fs::path outside = Root / "outside";
    struct Case {
        const char* name;
        std::function<void()> plant;
        int code;
    };
    // Links at KWO/tmp/update.jsn and KWO/tmp/a.new point at outside/victim; the run still
    // succeeds and victim keeps its text. A linked DATA folder fails the install, and a linked
    // scratch folder refuses the list.
    const std::vector<Case> cases = {
        {"list's old name linked outside",
         [&] { fs::create_symlink(outside / "victim", Root / "KWO" / "tmp" / "update.jsn"); }, UPDATE_OK},
        {"download's old name linked outside",
         [&] { fs::create_symlink(outside / "victim", Root / "KWO" / "tmp" / "a.new"); }, UPDATE_OK},
        {"target folder linked outside",
         [&] {
             fs::remove_all(Root / "KWO" / "DATA");
             fs::create_directory_symlink(outside, Root / "KWO" / "DATA");
         },
         UPDATE_INSTALL_FAILED},
        {"scratch folder linked outside",
         [&] {
             fs::remove_all(Root / "KWO" / "tmp");
             fs::create_directory_symlink(outside, Root / "KWO" / "tmp");
         },
         UPDATE_LIST_REFUSED},
    };
    // Each case rebuilds the tree and the outside folder, since cases replace folders with links.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(Root / "KWO");
        fs::create_directories(Root / "KWO" / "DATA");
        fs::create_directories(Root / "KWO" / "tmp");
        WriteText(Root / "KWO" / "a.txt", "old a");
        WriteText(Root / "KWO" / "DATA" / "b.cfg", "old b");
        fs::remove_all(outside);
        WriteText(outside / "victim", "victim");
        // outside/b.cfg would change if the install wrote through the DATA link.
        WriteText(outside / "b.cfg", "outside b");
        auto entries = ServeFiles("real/");
        entries.pop_back();
        ServeList("real/", ListText(entries));
        c.plant();
        const auto outsideBefore = Snapshot(outside);
        EXPECT_EQ(RunBinary({Base, "0", "1"}), c.code);
        EXPECT_EQ(Snapshot(outside), outsideBefore);
        // a.txt is new only where the run succeeded.
        EXPECT_EQ(ReadText(Root / "KWO" / "a.txt"), c.code == UPDATE_OK ? "new a" : "old a");
    }
}

TEST_F(UpdateRun, AnOlderSignedListIsRefusedOnItsChannel) {
    // Version 2 of the files, list sequence 5, installed.
    auto v2 = ServeFiles("real/");
    v2.pop_back();
    // The list is signed with sequence 5 and installed.
    ServeList("real/", ListText(v2), 5);
    EXPECT_EQ(Run({Base, "0", "1"}), UPDATE_OK);
    ASSERT_EQ(ReadText(Root / "KWO" / "a.txt"), "new a");

    // The old list (sequence 4) with its old files served again: refused, in either mode.
    Fake.Reply("real/a.old", Bytes("old a"));
    const std::string v1 = ListText({{0, MD5OfBytes("old a"), "a.old", "a.txt", "ROOT"}});
    ServeList("real/", v1, 4);
    // Check mode reports nothing pending for the older list rather than failing, while update mode
    // refuses it; a.old is never fetched.
    EXPECT_EQ(Run({Base, "1", "1"}), UPDATE_OK);
    EXPECT_EQ(RunBinary({Base, "0", "1"}), UPDATE_LIST_REFUSED);
    EXPECT_EQ(ReadText(Root / "KWO" / "a.txt"), "new a");
    EXPECT_EQ(Fake.Count("real/a.old"), 0u);
    EXPECT_NE(Log().find("download list older than the installed one[4 < 5]"), std::string::npos);

    // The same list again is no replay, and the pilot channel counts on its own.
    ServeList("real/", ListText(v2), 5);
    // The installed sequence served again is accepted.
    EXPECT_EQ(Run({Base, "0", "1"}), UPDATE_OK);
    Fake.Reply("pilot/a.old", Bytes("old a"));
    // Pilot sequence 1 is accepted though real is at 5, and it installs the old a.txt.
    ServeList("pilot/", v1, 1);
    EXPECT_EQ(Run({Base, "0", "0"}), UPDATE_OK);
    EXPECT_EQ(ReadText(Root / "KWO" / "a.txt"), "old a");
}

TEST_F(UpdateRun, ATricklingServerIsCutOffAtTheTimeOutWithNothingChanged) {
    // Each request may take one second before it is given up.
    WriteText(Root / "update.conf", "[Settings]\nUpdatePublicKey=" + Pub + "\nRequestTimeoutMs=1000\n");
    // The empty list served with FakeService's Trickle fault.
    FakeService::Response trickle = Bytes("{\"downloadlist\":[]}");
    trickle.fault = FakeService::Fault::Trickle;
    struct Case {
        const char* name;
        std::string service;
        std::vector<std::string> args;
        int code;
    };
    // In check mode a list that never arrives means nothing pending, as with a dead server; in
    // update mode a list or signature that times out refuses the list, and a download that times
    // out fails the install.
    const std::vector<Case> cases = {
        {"list, check mode", "real/update.jsn", {Base, "1", "1"}, UPDATE_OK},
        {"list, update mode", "real/update.jsn", {Base, "0", "1", "KWO.EXE"}, UPDATE_LIST_REFUSED},
        {"signature", "real/update.jsn.sig", {Base, "0", "1", "KWO.EXE"}, UPDATE_LIST_REFUSED},
        {"download", "real/b.pkg", {Base, "0", "1", "KWO.EXE"}, UPDATE_INSTALL_FAILED},
    };
    const auto before = Snapshot(Root / "KWO");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto entries = ServeFiles("real/");
        entries.pop_back();
        ServeList("real/", ListText(entries));
        Fake.Reply(c.service, trickle);
        const auto started = std::chrono::steady_clock::now();
        EXPECT_EQ(RunBinary(c.args), c.code);
        // Bounded by the time-outs (one second each), not by the server.
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(30));
        EXPECT_EQ(Snapshot(Root / "KWO"), before);
    }
    // The download's time-out is logged with its URL.
    EXPECT_NE(Log().find("request failed url[" + Base + "/real/b.pkg]"), std::string::npos);
}

TEST_F(UpdateRun, AKwoRestartedByAFailedRunEndsWithTheTestEvenBeforeItSaysItStarted) {
    // The restarted stand-in takes its time to start, as any program may on a busy machine.
    ::setenv("FAKE_KWO_START_DELAY_MS", "60000", 1);
    // The updater waits for it to take KWO's bus name over no longer than this.
    WriteText(Root / "update.conf", "[Settings]\nUpdatePublicKey=" + Pub + "\nStartWaitMs=500\n");
    // Only b.cfg is listed and its package answers 404, so the run fails and restarts KWO.
    const auto entries = ServeFiles("real/");
    Fake.ReplyStatus("real/b.pkg", 404);
    ServeList("real/", ListText({entries[1]}));
    EXPECT_EQ(RunBinary({Base, "0", "1", "KWO"}), UPDATE_INSTALL_FAILED);
    const std::string kwo = (Root / "KWO").string();
    // Polls up to 10 s for a process whose program lies in the tree.
    for (int i = 0; i < 500 && kwo::test::ProcessesUnder(kwo).empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_FALSE(kwo::test::ProcessesUnder(kwo).empty()) << "the failed run restarts KWO";
    // The restarted KWO, delayed by 60 s, has not yet logged its start.
    EXPECT_TRUE(Lines().empty());
    // It is found by its program file, not by a log line.
    EndStartedPrograms();
    EXPECT_TRUE(kwo::test::ProcessesUnder(Root.string()).empty());
}

TEST_F(UpdateRun, FewerThanTwoArgumentsOnlyLogTheirCount) {
    ServeList("real/", ListText(ServeFiles("real/")));
    StartKwo();
    const auto before = Snapshot(Root / "KWO");
    // With one argument or none the run ends OK after logging the count; no list is fetched,
    // nothing changes and KWO is not asked to close.
    EXPECT_EQ(RunBinary({Base}), UPDATE_OK);
    EXPECT_EQ(RunBinary({}), UPDATE_OK);
    const std::string log = Log();
    EXPECT_NE(log.find("Error Parameter Count Not Enough[1]"), std::string::npos);
    EXPECT_NE(log.find("Error Parameter Count Not Enough[0]"), std::string::npos);
    EXPECT_EQ(Fake.Count("real/update.jsn"), 0u);
    EXPECT_EQ(Snapshot(Root / "KWO"), before);
    EXPECT_EQ(Lines().size(), 1u); // KWO was not asked to close
}

// The cancel button, Escape and the window manager's close (what its keys and task list send the
// window) each cancel: the run ends with the cancel's code at once, and nothing is installed.
TEST_F(UpdateRun, CancelDuringADownloadInstallsNothing) {
    auto entries = ServeFiles("real/");
    // The font's reply is held back 20 s, so the run is still downloading when it is cancelled.
    Fake.Reply("real/font.bin", Bytes("font bytes", std::chrono::seconds(20)));
    ServeList("real/", ListText(entries));
    const auto before = Snapshot(Root / "KWO");
    const std::pair<const char*, std::function<void(TfMain&)>> ways[] = {
        {"the cancel button", [](TfMain& form) { form.bsSkinButton1->click(); }},
        {"Escape", [](TfMain& form) { QTest::keyClick(&form, Qt::Key_Escape); }},
        {"the window manager's close", [](TfMain& form) { form.close(); }},
    };
    for (const auto& [way, cancel] : ways) {
        SCOPED_TRACE(way);
        // The request count before this pass: the poll waits for a new request for font.bin, so
        // the cancel comes during this run's download.
        const std::size_t asked = Fake.Count("real/font.bin");
        QTimer poll;
        // The timer fires only while Run spins the Qt event loop on this thread; it then cancels
        // through the first visible TfMain it finds.
        QObject::connect(&poll, &QTimer::timeout, &poll, [&, cancel = cancel] {
            if (Fake.Count("real/font.bin") == asked)
                return;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* form = dynamic_cast<TfMain*>(w); form && form->isVisible()) {
                    poll.stop();
                    cancel(*form);
                    return;
                }
        });
        poll.start(20);
        const auto started = std::chrono::steady_clock::now();
        EXPECT_EQ(Run({Base, "0", "1"}), UPDATE_CANCELLED);
        // Under 10 s though the font's reply takes 20 s: the cancel does not wait for the
        // download.
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
        EXPECT_EQ(Snapshot(Root / "KWO"), before);
    }
}

TEST_F(UpdateRun, ANewUpdaterIsHandedToTheCopier) {
    // Root/update is the updater's own program file, here plain text.
    WriteText(Root / "update", "old updater");
    const fs::path copier = Root / "KWO" / "cp.exe";
    // KWO/cp.exe is a script that writes its arguments to copier.args beside it.
    WriteText(copier, "#!/bin/sh\necho \"$@\" > \"$(dirname \"$0\")/copier.args\"\n");
    fs::permissions(copier, fs::perms::owner_all);
    Fake.Reply("real/update.new", Bytes("new updater"));
    // The UPDATE folder key stages the new updater in KWO/tmp rather than replacing the running
    // one.
    ServeList("real/", ListText({{0, MD5OfBytes("new updater"), "update.new", "update", "UPDATE"}}));
    EXPECT_EQ(Run({Base, "0", "1"}), UPDATE_OK);
    EXPECT_EQ(ReadText(Root / "KWO" / "tmp" / "update"), "new updater");
    EXPECT_EQ(ReadText(Root / "update"), "old updater"); // the copier replaces it once we have ended
    const fs::path args = Root / "KWO" / "copier.args";
    // Polls up to 4 s for the copier to write its arguments.
    for (int i = 0; i < 200 && ReadText(args).empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // The copier gets 0, the staged file and the updater's own path, in that order.
    EXPECT_EQ(ReadText(args),
              "0 " + (Root / "KWO" / "tmp" / "update").string() + " " + (Root / "update").string() + "\n");
    EXPECT_NE(Log().find("self update ivReturn : [1][" + (Root / "KWO" / "cp.exe").string()),
              std::string::npos);
}

TEST_F(UpdateRun, TheProgramEndsWithTheMappedCodes) {
    auto entries = ServeFiles("real/");
    ServeList("real/", ListText({entries[0]}));
    // Pending ends with 100, a missing plug-in code in mode 2 with 101, and an unknown mode "x"
    // with 0.
    EXPECT_EQ(RunBinary({Base, "1", "1"}), 100);
    EXPECT_EQ(RunBinary({Base, "2", "1"}), 101);
    EXPECT_EQ(RunBinary({Base, "x", "1"}), 0);
    Fake.ReplyStatus("real/b.pkg", 404);
    ServeList("real/", ListText({entries[1]}));
    EXPECT_EQ(RunBinary({Base, "0", "1"}), UPDATE_INSTALL_FAILED);
    // A dead server in update mode refuses the list, where check mode reports nothing pending.
    EXPECT_EQ(RunBinary({FakeService::DeadUrl(), "0", "1"}), UPDATE_LIST_REFUSED);
}

TEST_F(UpdateRun, TheSigningToolSignsWhatTheUpdaterAccepts) {
    const std::string key = (Root / "key.pem").string();
    const std::string pubFile = (Root / "pub.txt").string();
    // keygen writes the private key to the named file and prints the public key, which lands in
    // pub.txt.
    const int pid = SpawnProcess(
        "/bin/sh", {"/bin/sh", "-c", std::string(KWO_SIGN_PATH) + " keygen " + key + " > " + pubFile}, false);
    ASSERT_EQ(WaitProcess(pid), 0);
    std::string pub = ReadText(pubFile);
    // The trailing newline is cut, so the key fits on its line in update.conf.
    pub.erase(pub.find_last_not_of("\n") + 1);
    // The private key is readable and writable by its owner only.
    EXPECT_EQ(fs::status(key).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    auto entries = ServeFiles("real/");
    const std::string list = ListText({entries[0]});
    WriteText(Root / "served" / "update.jsn", list);
    // sign writes update.jsn.sig beside the list, for channel real and sequence 12.
    ASSERT_EQ(
        WaitProcess(SpawnProcess(
            KWO_SIGN_PATH,
            {KWO_SIGN_PATH, "sign", key, "real", "12", (Root / "served" / "update.jsn").string()}, false)),
        0);
    const std::string sig = ReadText(Root / "served" / "update.jsn.sig");
    TUpdateSignature read;
    ASSERT_TRUE(VerifyUpdateList(list, sig, pub, read));
    EXPECT_EQ(read.Channel, "real");
    EXPECT_EQ(read.Sequence, 12u);
    // The signature opens with a plain header of format line, channel and sequence, before its
    // ed25519 part.
    EXPECT_EQ(sig.substr(0, sig.find("ed25519")), "KWO-UPDATE-SIGNATURE 1\nchannel real\nsequence 12\n");
    WriteText(Root / "update.conf", "[Settings]\nUpdatePublicKey=" + pub + "\n");
    Fake.Reply("real/update.jsn", Bytes(list));
    Fake.Reply("real/update.jsn.sig", Bytes(sig));
    // The updater accepts the tool's signature: the check reaches the list and finds a.txt
    // pending.
    EXPECT_EQ(Run({Base, "1", "1"}), UPDATE_PENDING);
}

} // namespace
