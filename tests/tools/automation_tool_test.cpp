// The POS side's tool, kwo-automation, when no KWO runs: it says the bus's error once on standard
// error and nothing else, whether it may start KWO or not.
#include "tests/support/PrivateBus.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace kwo {
namespace {

TEST(AutomationTool, WithoutKwoItSaysOnlyTheBusError) {
    // No service file to start KWO by: the bus's folders are the test's own.
    test::TempFolder home;
    ::setenv("XDG_DATA_HOME", home.Path().c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", home.Path().c_str(), 1);
    test::PrivateBus bus;
    ASSERT_TRUE(bus.Ok());

    const std::string noOwner =
        R"(kwo-automation: org.freedesktop.DBus.Error.NameHasNoOwner: Name "com.vorna.KWO" does not exist)"
        "\n";
    const std::string noService = "kwo-automation: org.freedesktop.DBus.Error.ServiceUnknown: The name "
                                  "com.vorna.KWO was not provided by any .service files\n";
    const struct {
        std::vector<std::string> args;
        std::string said;
    } cases[] = {
        {{"--no-start", "GetVersion"}, noOwner},
        {{"--no-start", "GetInitData"}, noOwner},
        {{"SetTerminate", "5"}, noService},
    };
    for (const auto& c : cases) {
        // What was said beside the error came in about one run in three: each call is made a
        // number of times.
        for (int run = 0; run < 15; ++run) {
            std::vector<std::string> argv = {"/bin/sh", "-c", R"(exec "$0" "$@" 2>&1 >/dev/null)",
                                             KWO_BINARY_DIR "/tools/kwo-automation"};
            argv.insert(argv.end(), c.args.begin(), c.args.end());
            const test::TProgramRun said = test::RunProgram(argv);
            EXPECT_EQ(said.code, 1) << c.args.back();
            ASSERT_EQ(said.out, c.said) << c.args.back() << ", run " << run;
        }
    }
}

} // namespace
} // namespace kwo
