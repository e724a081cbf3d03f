#include "library/Lib.lzo.h"

#include <lzo/lzo1.h>
#include <lzo/lzoconf.h>

#include <cstring>
#include <memory>
#include <mutex>
#include <new>

namespace kwo {

namespace {

// Shape of the LZO1 stream. A marker byte below R0Min starts a run of literals (0 announces a
// longer run in the next byte); any other marker is a match whose low OBits bits, with the next
// byte above them, give the distance back minus one and whose top bits give the length.
constexpr std::size_t RBits = 5;
constexpr std::size_t R0Min = std::size_t(1) << RBits;  // 32
constexpr std::size_t R0Max = R0Min + 255;              // 287
constexpr std::size_t R0Fast = R0Max & ~std::size_t(7); // 280
constexpr std::size_t OBits = RBits;
constexpr std::size_t OMask = (std::size_t(1) << OBits) - 1;
constexpr std::size_t MBits = 8 - OBits;
constexpr std::size_t MSize = std::size_t(1) << MBits;
constexpr std::size_t MinMatch = 3;
constexpr std::size_t Threshold = MinMatch - 1;
constexpr std::size_t MinMatchLong = Threshold + MSize - 1;   // 9, right after the longest short match
constexpr std::size_t MaxMatchLong = MinMatchLong + 255;      // 264
constexpr std::size_t LongMatchMarker = (MSize - 1) << OBits; // 224

void EnsureLzoInitialised() {
    static std::once_flag once;
    static int result = LZO_E_OK;
    std::call_once(once, [] { result = lzo_init(); });
    if (result != LZO_E_OK)
        RaiseLZOError(lzoError);
}

std::uint32_t ReadLE32(const unsigned char* p) {
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
           (std::uint32_t(p[3]) << 24);
}

} // namespace

void RaiseLZOError(int code) {
    if (code >= 0)
        return;
    const char* message = "";
    switch (code) {
    case lzoError:
        message = "LZO Error";
        break;
    case lzoOutOfMemory:
        message = "LZO Error: Out of memory";
        break;
    case lzoNotCompressible:
        message = "LZO Error: Not compressible";
        break;
    case lzoInputOverrun:
        message = "LZO Error: Input overrun";
        break;
    case lzoOutputOverrun:
        message = "LZO Error: Output overrun";
        break;
    case lzoLookbehindOverrun:
        message = "LZO Error: Lookbehind overrun";
        break;
    case lzoEofNotFound:
        message = "LZO Error: Eof not found";
        break;
    case lzoInputNotConsumed:
        message = "LZO Error: Input not consumed";
        break;
    default:
        break;
    }
    throw ELZOError(code, message);
}

std::size_t LZO1MaxUnpackedLength(std::size_t streamLen) {
    // The densest code is a long match: three bytes for MaxMatchLong bytes of output.
    return (streamLen / 3 + 1) * MaxMatchLong;
}

int LZO1Decompress(const unsigned char* in, std::size_t inLen, unsigned char* out, std::size_t& outLen) {
    const unsigned char* ip = in;
    const unsigned char* const ipEnd = in + inLen;
    unsigned char* op = out;
    unsigned char* const opEnd = out + outLen;
    int result = lzoOk;

    while (ip < ipEnd) {
        std::size_t t = *ip++;
        if (t < R0Min) {
            if (t == 0) {
                if (ip == ipEnd) {
                    result = lzoInputOverrun;
                    break;
                }
                t = *ip++;
                if (t >= R0Fast - R0Min) {
                    t -= R0Fast - R0Min;
                    t = t == 0 ? R0Fast : (std::size_t(256) << t);
                } else {
                    t += R0Min;
                }
            }
            if (std::size_t(ipEnd - ip) < t) {
                result = lzoInputOverrun;
                break;
            }
            if (std::size_t(opEnd - op) < t) {
                result = lzoOutputOverrun;
                break;
            }
            if (t <= 16 && ipEnd - ip >= 16 && opEnd - op >= 16) {
                // Short runs are the common case: one fixed-size copy, the spare bytes are
                // overwritten by what follows.
                std::memcpy(op, ip, 16);
            } else {
                std::memcpy(op, ip, t);
            }
            op += t;
            ip += t;
            continue;
        }

        if (ip == ipEnd) {
            result = lzoInputOverrun;
            break;
        }
        const std::size_t distance = ((t & OMask) | (std::size_t(*ip++) << OBits)) + 1;
        std::size_t length;
        if (t >= LongMatchMarker) {
            if (ip == ipEnd) {
                result = lzoInputOverrun;
                break;
            }
            length = MinMatchLong + *ip++;
        } else {
            length = (t >> OBits) + Threshold;
        }
        if (distance > std::size_t(op - out)) {
            result = lzoLookbehindOverrun;
            break;
        }
        if (std::size_t(opEnd - op) < length) {
            result = lzoOutputOverrun;
            break;
        }
        const unsigned char* m = op - distance;
        if (distance >= 8 && std::size_t(opEnd - op) >= length + 8) {
            // Eight bytes at a time: each chunk's source lies wholly behind its destination, so an
            // overlapping match still repeats what was just written; the spare bytes past the end
            // are overwritten by what follows.
            unsigned char* const end = op + length;
            do {
                std::memcpy(op, m, 8);
                op += 8;
                m += 8;
            } while (op < end);
            op = end;
        } else if (distance >= length) {
            std::memcpy(op, m, length);
            op += length;
        } else {
            // Overlapping copy: a short distance repeats the bytes just written.
            for (std::size_t i = 0; i < length; ++i)
                *op++ = *m++;
        }
    }

    outLen = std::size_t(op - out);
    return result;
}

std::string LZOCompressBytes(std::string_view data) {
    EnsureLzoInitialised();
    // The stored length is 32 bits wide.
    if (data.size() > 0xFFFFFFFFu)
        RaiseLZOError(lzoError);
    const std::size_t n = data.size();
    // Room for the worst case LZO documents for its coders, which is more than LZO1 ever needs.
    const std::size_t room = n + n / 16 + 64 + 3;
    std::string block;
    std::unique_ptr<unsigned char[]> work;
    try {
        block.resize(LZOBlockHeadSize + room);
        work.reset(new unsigned char[LZO1_MEM_COMPRESS]);
    } catch (const std::bad_alloc&) {
        RaiseLZOError(lzoOutOfMemory);
    }
    std::memcpy(block.data(), LZOMagic.data(), LZOMagic.size());
    for (int i = 0; i < 4; ++i)
        block[4 + i] = char((n >> (8 * i)) & 0xFF);

    lzo_uint streamLen = room;
    const int r =
        lzo1_compress(reinterpret_cast<const lzo_bytep>(data.data()), lzo_uint(n),
                      reinterpret_cast<lzo_bytep>(block.data() + LZOBlockHeadSize), &streamLen, work.get());
    RaiseLZOError(r);
    block.resize(LZOBlockHeadSize + streamLen);
    return block;
}

bool LZODecompressBytes(std::string_view block, std::string& data) {
    if (block.size() <= LZOBlockHeadSize || block.substr(0, LZOMagic.size()) != LZOMagic)
        return false;
    const auto* bytes = reinterpret_cast<const unsigned char*>(block.data());
    const std::size_t stored = ReadLE32(bytes + 4);
    const std::size_t streamLen = block.size() - LZOBlockHeadSize;
    // A length the stream cannot reach is refused before a buffer of that size is made.
    if (stored > LZO1MaxUnpackedLength(streamLen)) {
        data.clear();
        RaiseLZOError(lzoInputOverrun);
    }

    // The output goes straight into the caller's string, so a buffer kept between calls is reused;
    // on any failure it is emptied rather than left half written.
    try {
        data.resize(stored);
    } catch (const std::bad_alloc&) {
        data.clear();
        RaiseLZOError(lzoOutOfMemory);
    }
    std::size_t produced = stored;
    const int r = LZO1Decompress(bytes + LZOBlockHeadSize, streamLen,
                                 reinterpret_cast<unsigned char*>(data.data()), produced);
    // A stream that ends short of the stored length would leave zeros in place of data.
    if (r < 0 || produced != stored) {
        data.clear();
        RaiseLZOError(r < 0 ? r : int(lzoInputOverrun));
    }
    return true;
}

} // namespace kwo
