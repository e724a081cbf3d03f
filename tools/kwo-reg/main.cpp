// kwo-reg: reads, writes and deletes a value of the file-backed registry, so the POS program (which
// writes PRO_CODE) and tests can reach the store without linking it.
//
//   kwo-reg [--root DIR] [--hkcu] read   KEY NAME
//   kwo-reg [--root DIR] [--hkcu] write  KEY NAME VALUE
//   kwo-reg [--root DIR] [--hkcu] delete KEY NAME
//
// KEY as in the registry, "\SOFTWARE\VORNA\KWO" or "SOFTWARE/VORNA/KWO"; HKEY_LOCAL_MACHINE unless
// --hkcu. Exit code 0 on success, 1 when the value is missing or cannot be written, 2 on bad usage.
#include "platform/RegistryStore.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

int Usage() {
    std::fputs("usage: kwo-reg [--root DIR] [--hkcu] read KEY NAME\n"
               "       kwo-reg [--root DIR] [--hkcu] write KEY NAME VALUE\n"
               "       kwo-reg [--root DIR] [--hkcu] delete KEY NAME\n",
               stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    std::string root;
    kwo::RegistryHive hive = kwo::RegistryHive::LocalMachine;
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--root" && i + 1 < argc)
            root = argv[++i];
        else if (a == "--hkcu")
            hive = kwo::RegistryHive::CurrentUser;
        else if (a == "--hklm")
            hive = kwo::RegistryHive::LocalMachine;
        else
            args.push_back(std::move(a));
    }
    if (args.size() < 3)
        return Usage();
    kwo::RegistryStore store(root);
    const std::string& cmd = args[0];
    if (cmd == "read" && args.size() == 3) {
        auto v = store.ReadValue(hive, args[1], args[2]);
        if (!v)
            return 1;
        std::fwrite(v->data(), 1, v->size(), stdout);
        std::fputc('\n', stdout);
        return 0;
    }
    if (cmd == "write" && args.size() == 4)
        return store.WriteValue(hive, args[1], args[2], args[3]) ? 0 : 1;
    if (cmd == "delete" && args.size() == 3)
        return store.DeleteValue(hive, args[1], args[2]) ? 0 : 1;
    return Usage();
}
