// The single-instance lock: a second holder is refused, a release frees it at once, and a child
// started while it is held does not keep it after the holder is gone.
#include "platform/RuntimeDir.h"
#include "platform/SingleInstance.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace kwo {
namespace {

class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/kwo-si-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        Dir = tmpl;
        ::setenv("XDG_RUNTIME_DIR", Dir.c_str(), 1);
    }
    void TearDown() override {
        std::system(("rm -rf " + Dir).c_str());
        ::unsetenv("XDG_RUNTIME_DIR");
    }
    std::string Dir;
};

TEST_F(SingleInstanceTest, SecondHolderIsRefusedUntilTheFirstReleases) {
    TSingleInstance first("KWO.EXE");
    ASSERT_EQ(first.Acquire(), TSingleInstance::TResult::Acquired);
    EXPECT_EQ(first.LockPath(), Dir + "/KWO.EXE.lock");

    TSingleInstance second("KWO.EXE");
    EXPECT_EQ(second.Acquire(), TSingleInstance::TResult::AlreadyRunning);
    EXPECT_FALSE(second.Held());

    // Another name is another lock.
    TSingleInstance other("update.exe");
    EXPECT_EQ(other.Acquire(), TSingleInstance::TResult::Acquired);

    first.Release();
    EXPECT_EQ(second.Acquire(), TSingleInstance::TResult::Acquired);
}

TEST_F(SingleInstanceTest, NothingPlantedAtTheLockPathLetsASecondRunIn) {
    const std::string target = Dir + "/target";
    std::ofstream(target) << "someone's file";
    TSingleInstance first("KWO.EXE");
    ASSERT_EQ(first.Acquire(), TSingleInstance::TResult::Acquired);
    const std::string path = first.LockPath();

    // Removed, replaced by a link, replaced by a folder: the run that holds the lock keeps it.
    auto plant = [&](const char* what) {
        std::filesystem::remove_all(path);
        if (std::string(what) == "link") {
            ASSERT_EQ(::symlink(target.c_str(), path.c_str()), 0);
        } else if (std::string(what) == "folder") {
            ASSERT_EQ(::mkdir(path.c_str(), 0700), 0);
        }
    };
    for (const char* what : {"nothing", "link", "folder"}) {
        SCOPED_TRACE(what);
        plant(what);
        TSingleInstance second("KWO.EXE");
        EXPECT_EQ(second.Acquire(), TSingleInstance::TResult::AlreadyRunning);
        EXPECT_FALSE(second.Held());
    }

    // Once the holder is gone, the next run takes the lock and puts its own file in place of a link,
    // leaving the link's target alone.
    first.Release();
    plant("link");
    TSingleInstance next("KWO.EXE");
    EXPECT_EQ(next.Acquire(), TSingleInstance::TResult::Acquired);
    struct stat st {};
    ASSERT_EQ(::lstat(path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    std::ifstream in(target);
    std::string text;
    std::getline(in, text);
    EXPECT_EQ(text, "someone's file");
}

TEST_F(SingleInstanceTest, ChildStartedWhileHeldDoesNotInheritTheLock) {
    auto holder = std::make_unique<TSingleInstance>("KWO.EXE");
    ASSERT_EQ(holder->Acquire(), TSingleInstance::TResult::Acquired);

    pid_t child = 0;
    char* args[] = {const_cast<char*>("sleep"), const_cast<char*>("30"), nullptr};
    ASSERT_EQ(::posix_spawnp(&child, "sleep", nullptr, nullptr, args, environ), 0);

    holder.reset(); // the holder ends; its plug-in lives on
    TSingleInstance restarted("KWO.EXE");
    EXPECT_EQ(restarted.Acquire(), TSingleInstance::TResult::Acquired);

    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
}

TEST_F(SingleInstanceTest, FallsBackToAPrivateFolderAndRefusesAForeignOne) {
    ::unsetenv("XDG_RUNTIME_DIR");
    std::string expected = "/tmp/kwo-" + std::to_string(::geteuid());
    EXPECT_EQ(UserRuntimeDir(), expected);
    struct stat st {};
    ASSERT_EQ(::lstat(expected.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    // A folder open to others is tightened; a link or a file is refused.
    std::string open = Dir + "/open";
    ASSERT_EQ(::mkdir(open.c_str(), 0777), 0);
    ::chmod(open.c_str(), 0777);
    EXPECT_TRUE(EnsurePrivateDir(open));
    ASSERT_EQ(::stat(open.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    std::string link = Dir + "/link";
    ASSERT_EQ(::symlink(open.c_str(), link.c_str()), 0);
    EXPECT_FALSE(EnsurePrivateDir(link));

    if (::geteuid() == 0) {
        std::string foreign = Dir + "/foreign";
        ASSERT_EQ(::mkdir(foreign.c_str(), 0700), 0);
        ASSERT_EQ(::chown(foreign.c_str(), 65534, 65534), 0);
        EXPECT_FALSE(EnsurePrivateDir(foreign));
    }
}

} // namespace
} // namespace kwo
