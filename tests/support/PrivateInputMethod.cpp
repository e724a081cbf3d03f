#include "tests/support/PrivateInputMethod.h"

#include "tests/support/ProgramRun.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace kwo::test {

namespace {

const char* const kDaemon = "/usr/bin/ibus-daemon";
const char* const kTool = "/usr/bin/ibus";

std::string Tail(const std::string& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    const std::string all = text.str();
    return all.size() > 2000 ? all.substr(all.size() - 2000) : all;
}

} // namespace

PrivateInputMethod::PrivateInputMethod(const std::string& engine) {
    if (::access(kDaemon, X_OK) != 0 || ::access(kTool, X_OK) != 0) {
        Failure = "ibus is not installed (scripts/install-deps.sh installs it)";
        return;
    }
    if (!std::getenv("DBUS_SESSION_BUS_ADDRESS")) {
        Failure = "no session bus for the input method";
        return;
    }
    // Short: the daemon's socket lives in it, and a socket's path is at most 107 bytes.
    char folder[] = "/tmp/kwo-ibus-XXXXXX";
    if (!::mkdtemp(folder)) {
        Failure = "no folder for the input method";
        return;
    }
    Folder = folder;
    BusAddress = "unix:path=" + Folder + "/bus";
    const std::string log = Folder + "/daemon.log";

    // The daemon and its engine keep their settings and caches in the folder, at their defaults
    // (without its settings program the daemon never takes an engine); no panel or emoji picker is
    // started.
    Pid = StartProgram("/usr/bin/env",
                       {"env", "XDG_CONFIG_HOME=" + Folder + "/config", "XDG_CACHE_HOME=" + Folder + "/cache",
                        "GSETTINGS_BACKEND=memory", kDaemon, "--panel=disable", "--emoji-extension=disable",
                        "--cache=none", "--address=" + BusAddress},
                       log);
    if (Pid == 0) {
        Failure = "ibus-daemon could not be started";
        return;
    }
    // The ibus tools read the address from the environment, Qt's plugin from an address file as
    // the daemon writes one.
    ::setenv("IBUS_ADDRESS", BusAddress.c_str(), 1);
    const std::string addressFile = Folder + "/address";
    std::ofstream(addressFile) << "IBUS_ADDRESS=" << BusAddress << "\nIBUS_DAEMON_PID=" << Pid << "\n";
    ::setenv("IBUS_ADDRESS_FILE", addressFile.c_str(), 1);

    // Ready once it listens and takes the engine for every field; the engine's program starts
    // meanwhile.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    const auto running = [&] {
        if (WaitExit(Pid, 0) < 0)
            return true;
        Pid = 0;
        return false;
    };
    while (running() && !std::filesystem::exists(Folder + "/bus") &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    bool chosen = false;
    while (!chosen && running() && std::chrono::steady_clock::now() < deadline) {
        chosen = RunProgram({kTool, "engine", engine}, 30000).code == 0;
        if (!chosen)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    const std::string now = chosen ? RunProgram({kTool, "engine"}, 30000).out : std::string();
    if (now != engine + "\n") {
        Failure = "ibus-daemon did not take the engine \"" + engine + "\"" + (Pid == 0 ? " (it ended)" : "") +
                  ": " + Tail(log);
        return;
    }
    ::setenv("QT_IM_MODULE", "ibus", 1);
}

PrivateInputMethod::~PrivateInputMethod() {
    if (Pid > 0) {
        // Asked to quit, the daemon ends its engine first.
        RunProgram({kTool, "exit"}, 10000);
        if (WaitExit(Pid, 10000) < 0) {
            ::kill(Pid, SIGKILL);
            ::waitpid(Pid, nullptr, 0);
        }
    }
    ::unsetenv("QT_IM_MODULE");
    ::unsetenv("IBUS_ADDRESS");
    ::unsetenv("IBUS_ADDRESS_FILE");
    if (!Folder.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(Folder, ec);
    }
}

} // namespace kwo::test
