#pragma once
// LZO1 blocks: the four bytes "LZO1", the unpacked length (unsigned 32-bit, little-endian), then
// LZO's LZO1 stream of the data. Every packed data file, plug-in package and update download
// carries one. Packing goes through liblzo2's compressor; unpacking goes through our own decoder,
// because the library's LZO1 decoder trusts its input and the blocks come from files and servers.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace kwo {

// Result codes of the LZO1 coder, numbered as liblzo numbers them.
enum LZOResult : int {
    lzoOk = 0,
    lzoError = -1,
    lzoOutOfMemory = -2,
    lzoNotCompressible = -3,
    lzoInputOverrun = -4,
    lzoOutputOverrun = -5,
    lzoLookbehindOverrun = -6,
    lzoEofNotFound = -7,
    lzoInputNotConsumed = -8,
};

// Raised for a negative coder result; the message is the one RaiseLZOError gives for the code.
class ELZOError : public std::runtime_error {
public:
    ELZOError(int code, const std::string& message) : std::runtime_error(message), FCode(code) {}
    int Code() const noexcept { return FCode; }

private:
    int FCode;
};

inline constexpr std::string_view LZOMagic = "LZO1";
inline constexpr std::size_t LZOBlockHeadSize = 8;

// The LZO1 block of `data` (bytes). Raises ELZOError when the compressor fails.
std::string LZOCompressBytes(std::string_view data);

// False, without raising, when `block` is 8 bytes or shorter or does not start with "LZO1".
// Otherwise `data` receives exactly the stored unpacked length and the result is true; a stream
// that is damaged, or does not produce exactly that length, raises ELZOError and leaves `data`
// empty.
bool LZODecompressBytes(std::string_view block, std::string& data);

// Nothing for codes 0 and above; ELZOError with the code's message for negative ones.
void RaiseLZOError(int code);

// The bounds-checked LZO1 decoder. `outLen` holds the room in `out` on entry and the number of
// bytes produced on return. Returns lzoOk when the whole input was decoded within the room,
// lzoInputOverrun when a marker asks for more input than is left, lzoOutputOverrun when the data
// would not fit, lzoLookbehindOverrun when a match points before the start of the output.
// Never reads or writes outside the two buffers.
int LZO1Decompress(const unsigned char* in, std::size_t inLen, unsigned char* out, std::size_t& outLen);

// The most bytes an LZO1 stream of `streamLen` bytes can unpack to; a stored length above it is a
// lie, refused before anything is allocated.
std::size_t LZO1MaxUnpackedLength(std::size_t streamLen);

} // namespace kwo
