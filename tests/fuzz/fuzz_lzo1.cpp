// The LZO1 decoder on arbitrary streams and arbitrary room: it must only ever report an error code,
// and whatever it accepts must survive a pack and unpack unchanged.
#include "library/Lib.lzo.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2)
        return 0;
    // The first two bytes choose the room, up to 64 KiB, so output overruns are reached too.
    const std::size_t room = std::size_t(data[0]) | (std::size_t(data[1]) << 8);
    const unsigned char* stream = data + 2;
    const std::size_t streamLen = size - 2;

    std::vector<unsigned char> out(room);
    std::size_t produced = room;
    const int r = kwo::LZO1Decompress(stream, streamLen, out.data(), produced);
    if (produced > room)
        std::abort();
    if (r == kwo::lzoOk) {
        if (produced > kwo::LZO1MaxUnpackedLength(streamLen))
            std::abort();
        const std::string decoded(reinterpret_cast<const char*>(out.data()), produced);
        std::string again;
        if (produced > 0 &&
            (!kwo::LZODecompressBytes(kwo::LZOCompressBytes(decoded), again) || again != decoded))
            std::abort();
    }

    // The same bytes as a whole block: false or ELZOError, nothing else.
    try {
        std::string block(reinterpret_cast<const char*>(data), size);
        std::string result;
        kwo::LZODecompressBytes(block, result);
        if (size >= 4)
            kwo::LZODecompressBytes("LZO1" + block.substr(2), result);
    } catch (const kwo::ELZOError&) {
    }
    return 0;
}
