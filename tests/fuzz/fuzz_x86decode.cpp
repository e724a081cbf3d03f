// The hook engine decodes whatever a function begins with; no byte sequence may make it read past
// what it was given or report offsets outside the instruction.
#include "library/Hook.Api.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::size_t at = 0;
    while (at < size) {
        kwo::X86Instruction d = kwo::DecodeX86(data + at, size - at);
        if (d.Length == 0)
            return 0;
        if (d.Length > 15 || static_cast<std::size_t>(d.Length) > size - at)
            __builtin_trap();
        if (d.DispOffset >= 0 && d.DispOffset + 4 > d.Length)
            __builtin_trap();
        if (d.RelSize != 0 && d.RelOffset + d.RelSize != d.Length)
            __builtin_trap();
        at += static_cast<std::size_t>(d.Length);
    }
    return 0;
}
