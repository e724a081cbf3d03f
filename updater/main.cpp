// The update program: checks the update server's list, installs what changed, restarts KWO.
#include "updater/UpdaterRun.h"

#include "platform/UpdateExitCodes.h"

#include <QApplication>
#include <QCoreApplication>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// The check (1) and plug-in (2) modes show nothing: they run without a connection to the display,
// so KWO's check at every start costs no X round trips. Every other mode may show the window.
bool ShowsNothing(const std::vector<std::string>& args) {
    return args.size() > 2 && (args[2] == "1" || args[2] == "2");
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv, argv + argc);
    std::unique_ptr<QCoreApplication> app;
    if (ShowsNothing(args))
        app = std::make_unique<QCoreApplication>(argc, argv);
    else
        app = std::make_unique<QApplication>(argc, argv);
    std::error_code ec;
    std::string self = std::filesystem::read_symlink("/proc/self/exe", ec).string();
    if (ec)
        self = std::filesystem::absolute(argv[0]).string();
    return kwo::UpdateExitStatus(kwo::UpdaterMain(args, self));
}
