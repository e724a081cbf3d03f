// Text crosses the CP949 boundary both ways with outside bytes on either side (invalid UTF-8 from a
// server, broken CP949 from a file): the conversions must not fault, must give valid UTF-8, and the
// cuts must never exceed their limit.
#include "library/Lib.CP949.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

bool ValidUtf8(const std::string& s) {
    std::size_t i = 0;
    while (i < s.size()) {
        auto c = static_cast<unsigned char>(s[i]);
        std::size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        if (n == 0 || i + n > s.size())
            return false;
        for (std::size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80)
                return false;
        i += n;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::string fromCp949 = kwo::Cp949ToUtf8(bytes);
    if (!ValidUtf8(fromCp949))
        __builtin_trap();
    const std::string toCp949 = kwo::Utf8ToCp949(bytes);
    if (!ValidUtf8(kwo::Cp949ToUtf8(toCp949)))
        __builtin_trap();
    const std::size_t limit = size == 0 ? 0 : data[0] % 64;
    if (kwo::Utf8ToCp949(kwo::Cp949Cut(bytes, limit)).size() > limit)
        __builtin_trap();
    if (kwo::Cp949CutBytes(toCp949, limit).size() > limit)
        __builtin_trap();
    (void)kwo::Cp949Length(bytes);
    return 0;
}
