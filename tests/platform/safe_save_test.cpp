// The one save routine: the new content replaces the old at once, a failure leaves the old file and
// no temporary one, links are never followed, and leftovers of killed saves are cleared.
#include "platform/SafeSave.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace kwo {
namespace {

namespace fs = std::filesystem;

std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> Names(const std::string& dir) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir))
        out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

// A process id nobody has any more.
pid_t DeadPid() {
    pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

class SafeSaveTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/kwo-save-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        Dir = std::string(tmpl) + "/";
    }
    void TearDown() override { fs::remove_all(Dir); }
    std::string Dir;
};

TEST_F(SafeSaveTest, ReplacesTheContentKeepingPermissionsAndLeavesNothingBeside) {
    const std::string path = Dir + "setting.cfg";
    ASSERT_TRUE(SafeSave(path, "first"));
    ::chmod(path.c_str(), 0640);
    ASSERT_TRUE(SafeSave(path, {"sec", "ond"}));
    EXPECT_EQ(Read(path), "second");
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(Names(Dir), std::vector<std::string>{"setting.cfg"});

    // A new file of a private kind gets the mode asked for.
    ASSERT_TRUE(SafeSave(Dir + "values", "x", 0600));
    ASSERT_EQ(::stat((Dir + "values").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(SafeSaveTest, AFailedSaveKeepsTheOldFileAndRemovesItsTemporary) {
    const std::string path = Dir + "memoData.db";
    ASSERT_TRUE(SafeSave(path, "old"));
    // The disk fills up part-way (a file size limit stands in for it): the old file stays whole.
    ::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    small.rlim_cur = 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    EXPECT_FALSE(SafeSave(path, std::string(4096, 'n')));
    ::setrlimit(RLIMIT_FSIZE, &saved);
    EXPECT_EQ(Read(path), "old");
    // A folder at the path is left alone.
    fs::create_directories(Dir + "busy/inner");
    EXPECT_FALSE(SafeSave(Dir + "busy", "new"));
    EXPECT_EQ(Names(Dir), (std::vector<std::string>{"busy", "memoData.db"}));
    // A device is never replaced, not even by root.
    if (fs::is_character_file("/dev/full")) {
        EXPECT_FALSE(SafeSave("/dev/full", "x"));
        EXPECT_TRUE(fs::is_character_file("/dev/full"));
    }
    EXPECT_FALSE(SafeSave(Dir + "missing/x", "new"));
    EXPECT_EQ(Read(path), "old");
}

TEST_F(SafeSaveTest, ATargetLinkIsReplacedNotFollowed) {
    const std::string outside = Dir + "outside";
    std::ofstream(outside) << "someone's";
    ASSERT_EQ(::symlink(outside.c_str(), (Dir + "memoData.db").c_str()), 0);
    ASSERT_TRUE(SafeSave(Dir + "memoData.db", "memo"));
    EXPECT_EQ(Read(outside), "someone's");
    EXPECT_FALSE(fs::is_symlink(Dir + "memoData.db"));
    EXPECT_EQ(Read(Dir + "memoData.db"), "memo");
}

TEST_F(SafeSaveTest, ANameAsLongAsTheFileSystemTakesIsSaved) {
    const std::string name(255, 'n');
    ASSERT_TRUE(SafeSave(Dir + name, "long")) << std::strerror(errno);
    EXPECT_EQ(Read(Dir + name), "long");
    EXPECT_EQ(Names(Dir), std::vector<std::string>{name});
}

// Bytes that arrive piece by piece (a download written through the temporary file's name) become
// the target only on Commit, and only when the temporary file is still the one that was made.
TEST_F(SafeSaveTest, AFileSavedPieceByPiece) {
    const std::string path = Dir + "attachment.pdf";
    ASSERT_TRUE(SafeSave(path, "old"));
    {
        TSafeSaveFile file(path);
        ASSERT_TRUE(file.IsOpen());
        std::ofstream(file.TemporaryPath(), std::ios::binary | std::ios::trunc) << "written by name";
        EXPECT_EQ(Read(path), "old");
        ASSERT_TRUE(file.Commit());
    }
    EXPECT_EQ(Read(path), "written by name");
    EXPECT_EQ(Names(Dir), std::vector<std::string>{"attachment.pdf"});
    {
        TSafeSaveFile file(Dir + "memo");
        ASSERT_TRUE(file.Write("piece ") && file.Write("by piece"));
        ASSERT_TRUE(file.Commit());
    }
    EXPECT_EQ(Read(Dir + "memo"), "piece by piece");
    fs::remove(Dir + "memo");

    // Abandoned: the target stays, nothing is left beside it.
    {
        TSafeSaveFile file(path);
        ASSERT_TRUE(file.Write("half"));
    }
    EXPECT_EQ(Read(path), "written by name");
    EXPECT_EQ(Names(Dir), std::vector<std::string>{"attachment.pdf"});

    // Something else put at the temporary file's name is never put in place.
    {
        TSafeSaveFile file(path);
        std::ofstream(Dir + "planted") << "planted";
        fs::rename(Dir + "planted", file.TemporaryPath());
        EXPECT_FALSE(file.Commit());
    }
    EXPECT_EQ(Read(path), "written by name");
    EXPECT_EQ(Names(Dir), std::vector<std::string>{"attachment.pdf"});
}

TEST_F(SafeSaveTest, ABackupCopyReplacesALinkAtItsName) {
    const std::string outside = Dir + "outside";
    std::ofstream(outside) << "someone's";
    std::ofstream(Dir + "CCTV.ini", std::ios::binary) << std::string("dam\0aged", 8);
    ASSERT_EQ(::symlink(outside.c_str(), (Dir + "CCTV.ini.damaged").c_str()), 0);
    ASSERT_TRUE(SafeSaveCopy(Dir + "CCTV.ini", Dir + "CCTV.ini.damaged"));
    EXPECT_EQ(Read(outside), "someone's");
    EXPECT_FALSE(fs::is_symlink(Dir + "CCTV.ini.damaged"));
    EXPECT_EQ(Read(Dir + "CCTV.ini.damaged"), std::string("dam\0aged", 8));
    // A source that cannot be read leaves the copy as it was.
    EXPECT_FALSE(SafeSaveCopy(Dir + "missing", Dir + "CCTV.ini.damaged"));
    EXPECT_EQ(Read(Dir + "CCTV.ini.damaged"), std::string("dam\0aged", 8));
}

TEST_F(SafeSaveTest, LeftoversOfKilledSavesAreRemovedAndLiveOnesKept) {
    const std::string dead = std::to_string(DeadPid());
    const std::string mine = std::to_string(::getpid());
    const std::vector<std::string> planted = {".~kwo" + dead + "-0.tmp",
                                              ".~kwo" + dead + "-17.tmp",
                                              "memoData.db.tmp",
                                              ".~kwo" + mine + "-3.tmp",
                                              ".~kwoX-1.tmp",
                                              "keep.tmp",
                                              "setting.cfg"};
    for (const std::string& name : planted)
        std::ofstream(Dir + name) << "half";
    // A link with a leftover's name is not ours to remove.
    ASSERT_EQ(::symlink((Dir + "setting.cfg").c_str(), (Dir + ".~kwo" + dead + "-9.tmp").c_str()), 0);

    EXPECT_EQ(RemoveSaveLeftovers(Dir, {"memoData.db.tmp"}), 3);
    std::vector<std::string> kept = {".~kwo" + dead + "-9.tmp", ".~kwo" + mine + "-3.tmp", ".~kwoX-1.tmp",
                                     "keep.tmp", "setting.cfg"};
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(Names(Dir), kept);
    EXPECT_EQ(RemoveSaveLeftovers(Dir + "missing"), 0);
}

} // namespace
} // namespace kwo
