// The update check of a start runs beside the event loop: a pending update (100) starts the updater
// again in update mode for the program; other answers start nothing; a check that hangs is ended
// at its limit and the program goes on. The updater here is a script that records each run.
#include "library/Session.h"
#include "shell/core/UpdateCheck.h"
#include "tests/support/SessionFixture.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace kwo {
namespace {

namespace fs = std::filesystem;

// How long an updater script is given to run and note its run: a failure detector only, so a busy
// machine's slow start of a shell is never taken for a fault.
constexpr int kPatienceMs = 60000;

QCoreApplication& App() {
    static int argc = 1;
    static char name[] = "update_check_test";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = new QCoreApplication(argc, argv);
    return *app;
}

class UpdateCheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        App();
        gSession.NoUpdate = false;
        gSession.UpdateStarted = false;
        gSession.ProgramName = "KWO";
    }
    void TearDown() override {
        gSession.UpdateStarted = false;
        gSession.ProgramName.clear();
    }

    // The updater: appends its arguments as one line to runs.txt, then, in check mode, waits
    // `checkSeconds` and ends with `checkCode`. It waits in short sleeps, so a check that is stopped
    // leaves no sleep of its own running on.
    void WriteUpdater(int checkCode, int checkSeconds = 0) const {
        const std::string path = session.Root() + "/update";
        std::ofstream f(path);
        f << "#!/bin/sh\n"
             "echo \"$*\" >> \"$(dirname \"$0\")/runs.txt\"\n"
             "if [ \"$2\" = 1 ]; then i=0; while [ $i -lt "
          << checkSeconds * 10 << " ]; do sleep 0.1; i=$((i+1)); done; exit " << checkCode
          << "; fi\n"
             "exit 0\n";
        f.close();
        fs::permissions(path, fs::perms::owner_all);
    }
    std::vector<std::string> Runs() const {
        std::ifstream f(session.Root() + "/runs.txt");
        std::vector<std::string> lines;
        for (std::string line; std::getline(f, line);)
            lines.push_back(line);
        return lines;
    }

    test::ScopedSession session{{"[Resources]\n65027=http://127.0.0.1:9/TULK\n"}};
};

TEST_F(UpdateCheckTest, APendingUpdateStartsTheUpdaterInUpdateModeWithoutHoldingTheEventLoop) {
    WriteUpdater(100, 1);
    TUpdateCheck check;
    QSignalSpy finished(&check, &TUpdateCheck::Finished);
    ASSERT_TRUE(StartUpdateCheck(check));
    // The start goes on while the updater checks.
    EXPECT_TRUE(check.Running());
    EXPECT_FALSE(gSession.UpdateStarted);
    ASSERT_TRUE(finished.wait(kPatienceMs));
    EXPECT_EQ(finished.at(0).at(0).toInt(), 100);
    EXPECT_TRUE(gSession.UpdateStarted);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Runs().size() == 2; }, kPatienceMs));
    EXPECT_EQ(Runs(),
              (std::vector<std::string>{"http://127.0.0.1:9/TULK 1 1", "http://127.0.0.1:9/TULK 0 1 KWO"}));
}

TEST_F(UpdateCheckTest, OtherAnswersAHungCheckAndNoUpdateStartNothing) {
    for (int code : {0, 1, 101}) {
        SCOPED_TRACE(code);
        fs::remove(session.Root() + "/runs.txt");
        WriteUpdater(code);
        TUpdateCheck check;
        QSignalSpy finished(&check, &TUpdateCheck::Finished);
        ASSERT_TRUE(StartUpdateCheck(check));
        ASSERT_TRUE(finished.wait(kPatienceMs));
        EXPECT_EQ(finished.at(0).at(0).toInt(), code);
        EXPECT_FALSE(gSession.UpdateStarted);
        EXPECT_EQ(Runs().size(), 1u);
    }

    // A check that never ends is stopped at its limit; the program goes on without an update.
    fs::remove(session.Root() + "/runs.txt");
    WriteUpdater(100, 60);
    {
        TUpdateCheck check;
        QSignalSpy finished(&check, &TUpdateCheck::Finished);
        ASSERT_TRUE(check.Start([] { gSession.UpdateStarted = true; }, 300));
        ASSERT_TRUE(finished.wait(kPatienceMs));
        EXPECT_EQ(finished.at(0).at(0).toInt(), -1);
        EXPECT_FALSE(check.Running());
        EXPECT_FALSE(gSession.UpdateStarted);
    }

    // A check still running when the program ends is ended with it. On a busy machine the stopped
    // check above may not have come as far as noting its run: only this one's line is waited for.
    fs::remove(session.Root() + "/runs.txt");
    {
        TUpdateCheck check;
        ASSERT_TRUE(StartUpdateCheck(check));
        ASSERT_TRUE(QTest::qWaitFor([&] { return Runs().size() == 1; }, kPatienceMs));
    }
    EXPECT_FALSE(gSession.UpdateStarted);

    // "noupdate" and a missing updater start no check at all.
    fs::remove(session.Root() + "/runs.txt");
    gSession.NoUpdate = true;
    TUpdateCheck check;
    EXPECT_FALSE(StartUpdateCheck(check));
    gSession.NoUpdate = false;
    fs::remove(session.Root() + "/update");
    EXPECT_FALSE(StartUpdateCheck(check));
    EXPECT_FALSE(check.Running());
    EXPECT_TRUE(Runs().empty());
}

} // namespace
} // namespace kwo
