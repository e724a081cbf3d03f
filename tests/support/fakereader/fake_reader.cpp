// A reader program that plays a part, started in place of kwo-workbook-reader or kwo-picture-reader
// (through KWO_WORKBOOK_READER, KWO_PICTURE_READER) by the tests of the program's side of a
// reading. Like the real ones it takes the request from its standard input (written to the file
// KWO_FAKE_READER_REQUEST when that is named); then it writes the bytes of the file
// KWO_FAKE_READER_ANSWER to its standard output as they are, and ends as KWO_FAKE_READER_THEN
// says:
//   exit           closes its output and exits
//   linger         closes its output and lives on
//   close-and-stay closes its input and output and lives on
//   stall          keeps its output open and lives on
//   spin           keeps its output open and keeps a processor busy
//   killed         ends by SIGKILL, as the system ends a process for the memory it took
//   crash          ends by SIGSEGV
// Its process id goes to the file KWO_FAKE_READER_PID when that is named.
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace {

bool ReadAll(int fd, void* data, std::size_t size) {
    char* bytes = static_cast<char*>(data);
    while (size > 0) {
        const ssize_t n = ::read(fd, bytes, size);
        if (n <= 0)
            return false;
        bytes += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

void WriteAll(int fd, const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + sent, bytes.size() - sent);
        if (n <= 0)
            return;
        sent += static_cast<std::size_t>(n);
    }
}

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

[[noreturn]] void LiveOn() {
    for (;;)
        ::pause();
}

} // namespace

int main() {
    // Whatever a test leaves behind ends with the test program.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // Written aside and renamed, so a test that waits for it never reads half of it.
    if (const std::string pidFile = Env("KWO_FAKE_READER_PID"); !pidFile.empty()) {
        std::ofstream(pidFile + ".part") << ::getpid() << '\n';
        std::rename((pidFile + ".part").c_str(), pidFile.c_str());
    }
    std::uint32_t length = 0;
    if (!ReadAll(STDIN_FILENO, &length, sizeof length) || length > (64u << 20))
        return 1;
    std::string request(length, '\0');
    if (!ReadAll(STDIN_FILENO, request.data(), request.size()))
        return 1;
    if (const std::string requestFile = Env("KWO_FAKE_READER_REQUEST"); !requestFile.empty()) {
        std::ofstream(requestFile + ".part", std::ios::binary) << request;
        std::rename((requestFile + ".part").c_str(), requestFile.c_str());
    }
    std::ifstream in(Env("KWO_FAKE_READER_ANSWER"), std::ios::binary);
    WriteAll(STDOUT_FILENO, std::string(std::istreambuf_iterator<char>(in), {}));

    const std::string then = Env("KWO_FAKE_READER_THEN");
    if (then == "stall")
        LiveOn();
    if (then == "spin")
        for (unsigned long turns = 0;; ++turns)
            asm volatile("" : : "r"(turns)); // a loop the compiler keeps
    if (then == "killed")
        ::raise(SIGKILL);
    if (then == "crash") {
        std::signal(SIGSEGV, SIG_DFL);
        ::raise(SIGSEGV);
    }
    ::shutdown(STDOUT_FILENO, SHUT_WR);
    if (then == "linger")
        LiveOn();
    if (then == "close-and-stay") {
        ::close(STDIN_FILENO);
        ::close(STDOUT_FILENO);
        LiveOn();
    }
    return 0;
}
