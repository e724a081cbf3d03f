#pragma once
// The update program's main routine, apart from the process so tests can run it in-process.
#include <string>
#include <vector>

namespace kwo {

// `args` as the command line gives them (args[0] the program), `selfPath` the updater's full path.
// Needs a QApplication for update mode. Returns the program's own exit code (100, 1004, ...);
// the process ends with UpdateExitStatus of it.
int UpdaterMain(const std::vector<std::string>& args, const std::string& selfPath);

class TBusNameHold;

// Asks the running KWO of this installation to close through its automation object, holding its bus
// name in `busName` from the moment it lets go. The name's owner is closed only when its process runs
// one of gMainPrograms; another installation's KWO is left running. KWO is not started for it.
void RequestMainClose(TBusNameHold& busName);

} // namespace kwo
