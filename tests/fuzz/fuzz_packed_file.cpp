// The packed-file reader on arbitrary file contents: kind detection, the header fields and the
// unpacking with and without the digest check give a result or ELZOError, never a crash.
#include "library/Lib.MD5.h"
#include "library/Lib.lzo.h"
#include "library/Lib.lzoUtils.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// Fuzzed bytes rarely hit the packing key's scramble by chance, so half the inputs are given a valid
// header and a correctly scrambled payload and only the block inside is arbitrary.
std::string Wrap(const std::uint8_t* data, std::size_t size, std::uint8_t key) {
    std::string block = "LZO1";
    block.append(reinterpret_cast<const char*>(data), size);
    kwo::ScrambleBytes(block, key);
    return kwo::MakePackageHeader("fuzz.cfg", kwo::MD5OfBytes("")) + block;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const std::uint8_t key = kwo::DefaultPackingKey;
    const std::string file = (data[0] & 1) ? Wrap(data + 1, size - 1, key)
                                           : std::string(reinterpret_cast<const char*>(data + 1), size - 1);

    const int kind = kwo::GetPackKind(file);
    if (kind < kwo::pkPlain || kind > kwo::pkPacked)
        std::abort();
    const std::string name = kwo::PackageStoredName(file);
    if (kwo::IsSafeStoredName(name) &&
        (name.find('/') != std::string::npos || name.find("..") != std::string::npos))
        std::abort();
    (void)kwo::PackageStoredDigest(file);

    for (bool check : {true, false}) {
        try {
            std::string out = "untouched";
            const bool ok = kwo::UnpackBytes(file, out, key, check);
            if (!ok && out != "untouched")
                std::abort();
            if (ok && check && kind == kwo::pkPacked &&
                kwo::MD5OfBytes(out) != kwo::PackageStoredDigest(file))
                std::abort();
        } catch (const kwo::ELZOError&) {
        }
    }
    return 0;
}
