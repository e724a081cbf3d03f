// KWO started against the service stand-in with a saved automatic login: it logs in by itself,
// and a POS program then reads the merchant data over the bus.
#include "library/Lib.JSON.h"
#include "shell/mainwindow/uLoginModel.h"
#include "tests/support/FakeService.h"
#include "tests/support/PrivateBus.h"
#include "tests/support/ProgramRun.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace kwo {
namespace {

namespace fs = std::filesystem;

std::string Output(const std::vector<std::string>& argv) {
    return test::RunProgram(argv, 20000).out;
}

// The test's folder, removed once nothing the test started is left to write into it: the program
// and whatever it started are ended first, and the bus (which keeps its own folder in the runtime
// folder, and makes it again when it goes) is ended before this.
class TestRoot {
public:
    TestRoot() {
        char tmpl[] = "/tmp/kwo-login-e2e-XXXXXX";
        if (::mkdtemp(tmpl))
            Path = tmpl;
    }
    ~TestRoot() {
        if (Path.empty())
            return;
        EXPECT_TRUE(test::EndProcessesUnder(Path));
        std::error_code ec;
        fs::remove_all(Path, ec);
        EXPECT_FALSE(ec) << ec.message();
    }
    std::string Path;
};

TEST(KwoLogin, LogsInAutomaticallyAndHandsTheMerchantDataToAPosProgram) {
    TestRoot tree;
    ASSERT_FALSE(tree.Path.empty());
    const std::string root = tree.Path, app = root + "/KWO/";
    fs::create_directories(root + "/run");
    ::chmod((root + "/run").c_str(), 0700);
    fs::create_directories(root + "/data/dbus-1/services");
    ::setenv("XDG_RUNTIME_DIR", (root + "/run").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
    ::setenv("KWO_REGISTRY_DIR", (root + "/reg").c_str(), 1);
    ::setenv("KWO_LOGIN_KEY_FILE", (root + "/login.key").c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    test::PrivateBus bus;
    ASSERT_TRUE(bus.Ok());

    test::FakeService fake;
    const std::string userInfo =
        R"({"USER_ID":"shop1","USER_NAME":"가게","COMPNO":"1234567890","MEMBID":"M9","HXP_YN":"N"})";
    fake.Reply(kLoginService, R"({"RESULT":"SUCCESS","OBJ":{"USER_INFO":)" + userInfo + "}}");

    fs::create_directories(app + "DATA");
    fs::copy_file(KWO_BINARY_DIR "/stage/KWO/KWO", app + "KWO");
    fs::copy_file(KWO_BINARY_DIR "/stage/KWO/DATA/menuList.cfg", app + "DATA/menuList.cfg");
    std::ofstream(app + "KWO.conf") << "[Resources]\n65053=" << fake.BaseUrl() << "\n";
    // A plain password, as an older version saved it, still logs in.
    std::ofstream(app + "DATA/setting.cfg")
        << R"({"autoinfo":{"saveID":1,"id":"shop1","passwd":"p\"w","autoLogin":1}})";

    std::vector<std::string> argv = {app + "KWO", "noupdate"};
    std::vector<char*> raw;
    for (auto& a : argv)
        raw.push_back(a.data());
    raw.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, (root + "/kwo.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    pid_t pid = 0;
    ASSERT_EQ(::posix_spawn(&pid, raw[0], &actions, nullptr, raw.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);

    EXPECT_TRUE(fake.WaitFor(kLoginService, 1, std::chrono::seconds(60)));
    const std::string tool = KWO_BINARY_DIR "/tools/kwo-automation";
    std::string out;
    for (int i = 0; i < 200 && out.rfind("0 OK", 0) != 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        out = Output({tool, "--no-start", "GetInitData"});
    }
    EXPECT_EQ(out, "0 OK\n" + BuildPosData(TJSONObject(userInfo), "") + "\n");
    if (fake.Count(kLoginService) > 0) {
        auto sent = fake.Last(kLoginService).Json();
        EXPECT_EQ(sent["USER_ID"], "");
        EXPECT_FALSE(sent["USER_ENC"].get<std::string>().empty());
    }

    Output({tool, "--no-start", "SetForceClose"});
    EXPECT_EQ(test::WaitExit(pid, 30000), 0);
}

} // namespace
} // namespace kwo
