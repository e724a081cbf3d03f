// Server texts reach DecryptData (the CCTV recorder password); whatever they hold must decode
// without a fault, and what we encipher must come back.
#include "library/crypto/Lib.Crypt.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::string out;
    for (int mode = -1; mode <= 4; ++mode)
        kwo::DecryptData(mode, text, out, "WEMBRIKOLDAPHUSTRE");
    std::string trimmed = kwo::TrimTrailingNuls(text), coded, back;
    kwo::EncryptData(kwo::cmSeedZero, trimmed, coded, "QORVANDELPIXUM");
    if (!coded.empty() &&
        (kwo::DecryptData(kwo::cmSeedZero, coded, back, "QORVANDELPIXUM") != 0 || back != trimmed))
        __builtin_trap();
    kwo::HexToBinary(text, out);
    return 0;
}
