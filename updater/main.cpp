// The update program: checks the update server's list, installs what changed, restarts KWO.
#include "updater/UpdaterRun.h"

#include "platform/UpdateExitCodes.h"

#include <QApplication>

#include <filesystem>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    std::vector<std::string> args(argv, argv + argc);
    std::error_code ec;
    std::string self = std::filesystem::read_symlink("/proc/self/exe", ec).string();
    if (ec)
        self = std::filesystem::absolute(argv[0]).string();
    return kwo::UpdateExitStatus(kwo::UpdaterMain(args, self));
}
