// The service stand-in and the start command that runs it: a loopback port someone else holds is
// refused with a message, never shared, and KWO is not started against the other server; the update
// check's request for a download list is answered as "none" without an unknown-request line.
#include "tests/support/ProgramRun.h"

#include <gtest/gtest.h>

#include <httplib.h>

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <netinet/in.h>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace kwo {
namespace {

namespace fs = std::filesystem;
using test::EndProcessesUnder;
using test::FreePort;
using test::ProcessesUnder;
using test::RunProgram;

const std::string kStandIn = KWO_BINARY_DIR "/stage/tools/kwo-standin";
const std::string kFixtures = KWO_BINARY_DIR "/stage/tools/standin";

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A client that waits as long as a busy machine may need.
std::unique_ptr<httplib::Client> ClientOf(int port) {
    auto client = std::make_unique<httplib::Client>("127.0.0.1", port);
    client->set_connection_timeout(30);
    client->set_read_timeout(60);
    return client;
}

bool Answers(int port) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(port));
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    ::close(fd);
    return ok;
}

// Another server on the port: one that lets others share it (as the stand-in's HTTP library does by
// default), or one that does not.
class Holder {
public:
    Holder(int port, bool sharesPort) {
        Fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        int yes = 1;
        ::setsockopt(Fd, SOL_SOCKET, sharesPort ? SO_REUSEPORT : SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = htons(static_cast<uint16_t>(port));
        Ok = ::bind(Fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 && ::listen(Fd, 16) == 0;
    }
    ~Holder() { ::close(Fd); }
    Holder(const Holder&) = delete;
    Holder& operator=(const Holder&) = delete;

    int Fd = -1;
    bool Ok = false;
};

// A stand-in running in the background, its standard error kept in a file; ended with the object.
class StandIn {
public:
    StandIn(int port, const std::string& log) {
        std::string portText = std::to_string(port);
        std::vector<std::string> args = {kStandIn, "--port", portText, "--fixtures", kFixtures};
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (::posix_spawn(&Pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
            Pid = 0;
        posix_spawn_file_actions_destroy(&actions);
        // A sanitized build starts slowly on a busy machine.
        for (int i = 0; i < 1200 && Pid > 0 && !Answers(port); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    ~StandIn() {
        if (Pid > 0) {
            ::kill(Pid, SIGTERM);
            ::waitpid(Pid, nullptr, 0);
        }
    }
    StandIn(const StandIn&) = delete;
    StandIn& operator=(const StandIn&) = delete;

    pid_t Pid = 0;
};

class StandInPort : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/kwo-standin-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        Dir = tmpl;
    }
    void TearDown() override {
        // Whatever still runs from this test's folder was started by this test.
        EXPECT_TRUE(EndProcessesUnder(Dir));
        fs::remove_all(Dir);
    }

    // Runs `command` under bash with standard error joined to standard output. A run that does not
    // end (a stand-in that took a shared port listens on) is killed after its time limit.
    static test::TProgramRun Bash(const std::string& command, const std::vector<std::string>& args) {
        std::vector<std::string> argv = {"/bin/bash", "-c", command + " 2>&1", "bash"};
        argv.insert(argv.end(), args.begin(), args.end());
        return RunProgram(argv, 30000);
    }

    std::string Dir;
};

TEST_F(StandInPort, ASecondServerOnTheSamePortIsRefusedWithAMessage) {
    enum class THeld { ByStandIn, BySharingServer, ByPlainServer };
    const struct {
        const char* name;
        THeld held;
    } cases[] = {
        {"another stand-in", THeld::ByStandIn},
        {"a server that lets others share its port", THeld::BySharingServer},
        {"a server that does not", THeld::ByPlainServer},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int port = FreePort();
        ASSERT_NE(port, 0);
        std::unique_ptr<StandIn> first;
        std::unique_ptr<Holder> other;
        if (c.held == THeld::ByStandIn) {
            first = std::make_unique<StandIn>(port, Dir + "/first.log");
            ASSERT_TRUE(Answers(port));
        } else {
            other = std::make_unique<Holder>(port, c.held == THeld::BySharingServer);
            ASSERT_TRUE(other->Ok);
        }

        const test::TProgramRun second =
            Bash(R"(exec "$1" --port "$2" --fixtures "$3")", {kStandIn, std::to_string(port), kFixtures});

        EXPECT_EQ(second.code, 1) << second.out;
        EXPECT_NE(second.out.find("port " + std::to_string(port) + " on 127.0.0.1 is already in use"),
                  std::string::npos)
            << second.out;
        EXPECT_EQ(second.out.find("listening"), std::string::npos) << second.out;
        if (first) {
            // The first one still has every connection.
            auto res = ClientOf(port)->Post("/TULK_COMM_999.jt", "reqdata=%7B%7D",
                                            "application/x-www-form-urlencoded");
            ASSERT_TRUE(res);
            EXPECT_EQ(res->status, 200);
        }
    }
}

TEST_F(StandInPort, ThePortArgumentMustBeAPortNumber) {
    for (const char* port : {"", "abc", "0", "65536", "80x"}) {
        SCOPED_TRACE(port);
        const test::TProgramRun run =
            Bash(R"(exec "$1" --port "$2" --fixtures "$3")", {kStandIn, port, kFixtures});
        EXPECT_EQ(run.code, 2) << run.out;
        EXPECT_NE(run.out.find("no port number"), std::string::npos) << run.out;
    }
}

TEST_F(StandInPort, TheUpdateCheckFindsNoListAndNoUnknownRequestIsLogged) {
    const int port = FreePort();
    const std::string log = Dir + "/standin.log";
    {
        StandIn standIn(port, log);
        ASSERT_TRUE(Answers(port));
        auto client = ClientOf(port);
        for (const char* path :
             {"/TULK/real/update.jsn", "/TULK/real/update.jsn.sig", "/TULK/pilot/update.jsn"}) {
            SCOPED_TRACE(path);
            auto res = client->Get(path);
            ASSERT_TRUE(res);
            EXPECT_EQ(res->status, 404);
        }
        // Something the stand-in truly does not serve is still named as such.
        auto res = client->Get("/nothing/here.xyz");
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 404);
    }
    const std::string text = ReadAll(log);
    EXPECT_EQ(text.find("no answer for GET /TULK"), std::string::npos) << text;
    EXPECT_NE(text.find("/TULK/real/update.jsn: no update list here"), std::string::npos) << text;
    EXPECT_NE(text.find("no answer for GET /nothing/here.xyz"), std::string::npos) << text;
}

// scripts/start.sh on an install tree whose KWO.conf points the service at a loopback port, with a
// KWO that notes what the service answered it and ends.
class StartCommand : public StandInPort {
protected:
    void SetUp() override {
        StandInPort::SetUp();
        Port = FreePort();
        ASSERT_NE(Port, 0);
        const std::string stage = Dir + "/stage";
        fs::create_directories(stage + "/KWO");
        fs::create_directories(stage + "/tools");
        std::ofstream(stage + "/KWO/KWO.conf") << "[Resources]\n65053=http://127.0.0.1:" << Port
                                               << "/\n65027=http://127.0.0.1:" << Port << "/TULK\n";
        std::ofstream(stage + "/KWO/KWO") << "#!/bin/bash\n"
                                             "exec 3<>/dev/tcp/127.0.0.1/"
                                          << Port
                                          << " || exit 9\n"
                                             "printf 'GET /TULK/real/update.jsn HTTP/1.0\\r\\n\\r\\n' >&3\n"
                                             "head -n1 <&3 > \"$(dirname \"$0\")/answer\"\n"
                                             "echo \"$*\" > \"$(dirname \"$0\")/args\"\n"
                                             "exit 7\n";
        fs::permissions(stage + "/KWO/KWO", fs::perms::owner_all);
        // A copy, not a link, so that a stand-in left running is found by its program's folder.
        fs::copy_file(kStandIn, stage + "/tools/kwo-standin");
        fs::create_directory_symlink(kFixtures, stage + "/tools/standin");
    }

    test::TProgramRun Start() {
        return Bash(R"(KWO_STAGE_DIR="$1" DISPLAY=:none DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent )"
                    R"(exec bash "$2" noupdate)",
                    {Dir + "/stage", KWO_SOURCE_DIR "/scripts/start.sh"});
    }

    int Port = 0;
};

TEST_F(StartCommand, APortInUseStopsTheStartWithAMessage) {
    for (bool shares : {true, false}) {
        SCOPED_TRACE(shares ? "the other server shares its port" : "the other server does not share it");
        Holder other(Port, shares);
        ASSERT_TRUE(other.Ok);

        const test::TProgramRun run = Start();

        EXPECT_EQ(run.code, 1) << run.out;
        EXPECT_NE(run.out.find("port " + std::to_string(Port) + " on 127.0.0.1 is already in use"),
                  std::string::npos)
            << run.out;
        EXPECT_NE(run.out.find("KWO was not started"), std::string::npos) << run.out;
        EXPECT_FALSE(fs::exists(Dir + "/stage/KWO/args"));
        EXPECT_TRUE(ProcessesUnder(Dir).empty());
    }
}

TEST_F(StartCommand, AFreePortRunsKwoAgainstItsOwnStandInAndEndsIt) {
    const test::TProgramRun run = Start();

    EXPECT_EQ(run.code, 7) << run.out; // KWO's own status
    EXPECT_EQ(ReadAll(Dir + "/stage/KWO/args"), "noupdate\n");
    EXPECT_EQ(ReadAll(Dir + "/stage/KWO/answer").rfind("HTTP/1.1 404", 0), 0u);
    EXPECT_NE(run.out.find("no update list here"), std::string::npos) << run.out;
    EXPECT_TRUE(ProcessesUnder(Dir).empty());
    EXPECT_FALSE(Answers(Port));
}

} // namespace
} // namespace kwo
