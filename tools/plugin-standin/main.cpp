// A stand-in plug-in program for tests and for running without the real plug-ins. Copied to
// MODULES/A<menu id>.plu it records the argument vector it was started with, one value a line, in
// $KWO_PLUGIN_RECORD (default: its own path followed by ".args"), then stays alive until it is
// killed, as a plug-in window would. $KWO_PLUGIN_LIFETIME_MS, when set, ends it after that time.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <unistd.h>

int main(int argc, char** argv) {
    std::string record;
    if (const char* r = std::getenv("KWO_PLUGIN_RECORD"); r && *r) {
        record = r;
    } else {
        char self[4096];
        ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
        if (n <= 0)
            return 1;
        record.assign(self, static_cast<size_t>(n));
        record += ".args";
    }
    // Written beside the record and renamed, so a reader never sees half a list.
    const std::string tmp = record + ".tmp." + std::to_string(::getpid());
    if (FILE* f = std::fopen(tmp.c_str(), "wbe")) {
        for (int i = 0; i < argc; ++i) {
            std::fputs(argv[i], f);
            std::fputc('\n', f);
        }
        bool ok = std::fclose(f) == 0;
        if (!ok || std::rename(tmp.c_str(), record.c_str()) != 0)
            return 1;
    } else {
        return 1;
    }
    if (const char* life = std::getenv("KWO_PLUGIN_LIFETIME_MS"); life && *life) {
        std::this_thread::sleep_for(std::chrono::milliseconds(std::atol(life)));
        return 0;
    }
    for (;;)
        ::pause();
}
