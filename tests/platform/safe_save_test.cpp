// The one save routine: the new content replaces the old at once, a failure leaves the old file and
// no temporary one, links are never followed, and leftovers of killed saves are cleared.
#include "platform/SafeSave.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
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
