// The saved password comes back from setting.cfg, which anyone with the user's files can edit: a
// sealed text of any shape must open to the password or to nothing, never fault, and what we seal
// must open again.
#include "shell/mainwindow/uLoginPassword.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string keyFile = [] {
        static std::string dir = "/tmp/fuzz_sealed_password-" + std::to_string(::getpid());
        std::atexit([] { std::filesystem::remove_all(dir); });
        return dir + "/login.key";
    }();
    const std::string text(reinterpret_cast<const char*>(data), size);
    (void)kwo::UnsealPassword(text, keyFile);
    (void)kwo::UnsealPassword(kwo::kSealedPrefix + text, keyFile);
    const std::string sealed = kwo::SealPassword(text, keyFile);
    if (!sealed.empty() && kwo::UnsealPassword(sealed, keyFile) != text)
        __builtin_trap();
    return 0;
}
