// KWO runs the updater's check at every start: the check (and the plug-in mode) must not need the
// display. Run where no X server can be reached, they still end with their own codes, while the
// update mode, which shows its window, cannot even start there.
#include "tests/support/ProgramRun.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

class UpdaterWithoutDisplay : public ::testing::Test {
protected:
    void SetUp() override {
        const char* base = std::getenv("KWO_TEST_TMP");
        Root = fs::path(base ? base : "/tmp") / ("updater-nodisplay-" + std::to_string(::getpid()));
        fs::create_directories(Root);
        fs::copy_file(UPDATE_EXE_PATH, Root / "update", fs::copy_options::overwrite_existing);
    }
    void TearDown() override { fs::remove_all(Root); }

    // The updater under the X platform with a display that does not exist.
    kwo::test::TProgramRun Run(const std::string& mode) const {
        return kwo::test::RunProgram({"/usr/bin/env", "-u", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM=xcb",
                                      "DISPLAY=unix:/nonexistent/X0", (Root / "update").string(),
                                      "http://127.0.0.1:9/TULK", mode, "1"},
                                     60000);
    }

    fs::path Root;
};

TEST_F(UpdaterWithoutDisplay, CheckAndPluginModesRunWithoutAConnectionToTheDisplay) {
    EXPECT_EQ(Run("1").code, 0);   // the dead update server: nothing pending
    EXPECT_EQ(Run("2").code, 101); // no plug-in code given
    // The update mode needs its window: there it fails, which shows the display was unreachable.
    EXPECT_NE(Run("0").code, 0);
}

} // namespace
