// Packs a data file into the packed-file format the program reads (".cfg"):
//   kwo-pack [--cp949] <source> <target>
// --cp949 writes a UTF-8 source in code page 949 first, as the program's own JSON data files are
// kept. The build uses it for DATA/menuList.cfg; operators use it for data files they ship.
#include "library/Lib.CP949.h"
#include "library/Lib.lzoUtils.h"

#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
    bool cp949 = argc == 4 && std::strcmp(argv[1], "--cp949") == 0;
    if (argc != 3 && !cp949) {
        std::fprintf(stderr, "usage: kwo-pack [--cp949] <source> <target>\n");
        return 2;
    }
    const char* source = argv[argc - 2];
    const char* target = argv[argc - 1];
    std::string bytes;
    if (!kwo::ReadFileBytes(source, bytes)) {
        std::fprintf(stderr, "kwo-pack: cannot read %s\n", source);
        return 1;
    }
    if (cp949)
        bytes = kwo::Utf8ToCp949(bytes);
    if (!kwo::PackBytesToFile(bytes, target, kwo::PackingKey())) {
        std::fprintf(stderr, "kwo-pack: cannot write %s\n", target);
        return 1;
    }
    return 0;
}
