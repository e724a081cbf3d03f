// A whole data file read as the program reads DATA's files (setting.cfg, menuList.cfg, metaData.cfg):
// packed or plain, CP949 or UTF-8, JSON or not. Whatever the file holds, the read either gives an
// object or raises; it never faults.
#include "library/TEncJSONObject.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string path = [] {
        static std::string p = "/tmp/fuzz_data_file-" + std::to_string(::getpid()) + ".cfg";
        std::atexit([] { ::unlink(p.c_str()); });
        return p;
    }();
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    try {
        kwo::TEncJSONObject object(path);
        (void)object.ToString();
        (void)object.Opt("menulist");
    } catch (const std::exception&) {
    }
    return 0;
}
