#pragma once
// Runs a program to its end (argument list, no shell) and collects its standard output, for the
// tests that drive the real programs and tools.
#include <string>
#include <vector>

namespace kwo::test {

struct TProgramRun {
    int code = -1; // exit code, 128 + signal when killed, -1 when it could not start
    std::string out;
};

// A program still running after `timeoutMs` is killed.
TProgramRun RunProgram(const std::vector<std::string>& argv, int timeoutMs = 30000);

// Process ids (zombies left out) whose program file, or an argument of whose command line, lies
// under the folder `dir`: a program of the test's tree, a script of it run by its interpreter, a
// tool handed a file of it.
std::vector<int> ProcessesUnder(const std::string& dir);

// Kills every process ProcessesUnder(`dir`) names and waits until none is left, collecting those
// that are our children: what a test started from its own tree, and whatever those started in
// turn, ends with the test even when it never said where it was. False when one still runs after
// `ms`.
bool EndProcessesUnder(const std::string& dir, int ms = 30000);

// Ends `root` and every process it started, and theirs in turn (a bus daemon and the services it
// started for its callers), and waits until none of them can write anything more. Each is stopped
// before any is killed, so none starts another meanwhile; `root`, when it is our child, is
// collected. False when one still runs after `ms`.
bool EndProcessTree(int root, int ms = 30000);

// Exit code (128 + signal when killed) of our child `pid`, or -1 when it still runs after `ms`.
int WaitExit(int pid, int ms);

// A server the test starts (`program`, its argument list `argv`, no shell), which writes one line
// to its descriptor 3 once it is ready (its address, its display). It ends with the test program
// however that ends (a crash included): a server left behind would hold the test's output open.
// `quiet` sends its own output nowhere.
struct TServerStart {
    int Pid = 0;      // 0 when it could not start
    std::string Line; // empty when it said nothing within a minute
};
TServerStart StartServer(const std::string& program, const std::vector<std::string>& argv, bool quiet);

// A program the test starts beside it (a window manager, an input method, ...), which ends with the
// test program however that ends, as a server does, without a line to wait for. Its output goes to
// the file `output` (made anew; "/dev/null" for nowhere), or with the test's own when that is empty.
// Its process id; 0 when it could not start.
int StartProgram(const std::string& program, const std::vector<std::string>& argv, const std::string& output);

// A loopback port nothing listens on right now (0 when none could be had).
int FreePort();

} // namespace kwo::test
