/*
 * Computes MD5 digests of a buffer, a string, a seekable stream or a file descriptor, each feeding
 * one MD5Context through Update and ending with a single Final. MD5Context gathers input in
 * 64-byte blocks and transforms each full block into its four state words; Final pads the input
 * and appends its bit length. The stream path measures the size, reads from the start and leaves
 * the stream where it found it. Hex text uses upper-case digits.
 */
#include "library/Lib.MD5.h"

#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>

namespace kwo {

namespace {

// RFC 1321, written out here rather than taken from OpenSSL: the skin's packed file is checked
// on every start, and OpenSSL's loading and provider set-up cost the start more than a
// millisecond for a digest of a few hundred kilobytes.
class MD5Context {
public:
    void Update(const void* data, std::size_t length) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        // Bytes already waiting in FBlock: after 70 bytes, 6 wait and the next Update tops them up
        // with 58.
        std::size_t used = std::size_t(FLength % 64);
        FLength += length;
        if (used > 0) {
            const std::size_t take = std::min(length, 64 - used);
            std::memcpy(FBlock + used, bytes, take);
            bytes += take;
            length -= take;
            // A block that is still short must not be transformed; it waits for the next Update.
            if (used + take < 64)
                return;
            Transform(FBlock);
        }
        // Whole blocks are transformed straight from the caller's memory, without a copy into
        // FBlock.
        for (; length >= 64; bytes += 64, length -= 64)
            Transform(bytes);
        std::memcpy(FBlock, bytes, length);
    }
    TMD5Digest Final() {
        // Taken before padding, because the padding Updates below advance FLength.
        const std::uint64_t bits = FLength * 8;
        static constexpr unsigned char Padding[64] = {0x80};
        const std::size_t used = std::size_t(FLength % 64);
        // Pads with 0x80 then zeros up to 56 bytes into a block, leaving 8 for the length: with 10
        // used, 46 are added; with 60 used, 60 are added and the padding spills into a second
        // block.
        Update(Padding, used < 56 ? 56 - used : 120 - used);
        unsigned char tail[8];
        // The bit count goes in lowest byte first, and this Update ends exactly on a block
        // boundary, so the last block is transformed.
        for (int i = 0; i < 8; ++i)
            tail[i] = static_cast<unsigned char>(bits >> (8 * i));
        Update(tail, sizeof tail);
        TMD5Digest digest{};
        for (int i = 0; i < 16; ++i)
            digest[i] = static_cast<unsigned char>(FState[i / 4] >> (8 * (i % 4)));
        return digest;
    }

private:
    void Transform(const unsigned char* block) {
        static constexpr std::uint32_t K[64] = {
            0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
            0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
            0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
            0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
            0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
            0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
            0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
            0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};
        static constexpr int Shift[16] = {7, 12, 17, 22, 5, 9, 14, 20, 4, 11, 16, 23, 6, 10, 15, 21};
        std::uint32_t m[16];
        // Message words are read lowest byte first, so the result does not depend on the host's
        // byte order.
        for (int i = 0; i < 16; ++i)
            m[i] = std::uint32_t(block[4 * i]) | std::uint32_t(block[4 * i + 1]) << 8 |
                   std::uint32_t(block[4 * i + 2]) << 16 | std::uint32_t(block[4 * i + 3]) << 24;
        std::uint32_t a = FState[0], b = FState[1], c = FState[2], d = FState[3];
        for (int i = 0; i < 64; ++i) {
            std::uint32_t f;
            int g;
            // Each group of 16 steps has its own mixing function and order of message words; step
            // 17 reads word (5*17+1)%16 = 6.
            switch (i / 16) {
            case 0:
                f = (b & c) | (~b & d);
                g = i;
                break;
            case 1:
                f = (d & b) | (~d & c);
                g = (5 * i + 1) % 16;
                break;
            case 2:
                f = b ^ c ^ d;
                g = (3 * i + 5) % 16;
                break;
            default:
                f = c ^ (b | ~d);
                g = (7 * i) % 16;
                break;
            }
            // The rotation comes from the group's four amounts, cycling with i % 4; step 17 uses
            // Shift[5] = 9.
            const std::uint32_t rotated = std::rotl(a + f + K[i] + m[g], Shift[(i / 16) * 4 + i % 4]);
            a = d;
            d = c;
            c = b;
            b += rotated;
        }
        // The block's result is added to the running state, not put in its place.
        FState[0] += a;
        FState[1] += b;
        FState[2] += c;
        FState[3] += d;
    }

    std::uint32_t FState[4] = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
    std::uint64_t FLength = 0; // bytes so far
    unsigned char FBlock[64] = {};
};

// Puts a stream back where it was, whatever happens while it is read.
class StreamPositionGuard {
public:
    explicit StreamPositionGuard(std::istream& stream)
        : FStream(stream), FState(stream.rdstate()), FPosition(stream.tellg()) {}
    ~StreamPositionGuard() {
        try {
            // Errors are cleared first, since a seek on a stream in a failed state does nothing.
            FStream.clear();
            // A stream that gave no position (tellg of -1) only gets its state back.
            if (FPosition != std::streampos(-1))
                FStream.seekg(FPosition);
            FStream.clear(FState);
        } catch (...) {
            // A stream that raises while being put back has nothing more to give.
        }
    }
    StreamPositionGuard(const StreamPositionGuard&) = delete;
    StreamPositionGuard& operator=(const StreamPositionGuard&) = delete;

private:
    std::istream& FStream;
    std::ios_base::iostate FState;
    std::streampos FPosition;
};

} // namespace

TMD5Digest MD5OfBuffer(const void* data, std::size_t length) {
    MD5Context context;
    context.Update(data, length);
    return context.Final();
}

TMD5Digest MD5OfString(std::string_view text) {
    return MD5OfBuffer(text.data(), text.size());
}

TMD5Digest MD5OfStream(std::istream& stream) {
    MD5Context context;
    StreamPositionGuard guard(stream);
    // Earlier errors are cleared so the seeks below are not ignored.
    stream.clear();
    stream.seekg(0, std::ios::end);
    // -1 when the end cannot be reached; the loop then reads until a read yields nothing.
    const std::streamoff size = stream.fail() ? -1 : std::streamoff(stream.tellg());
    stream.clear();
    stream.seekg(0, std::ios::beg);

    char block[4096];
    std::streamoff done = 0;
    while (size < 0 || done < size) {
        stream.read(block, sizeof block);
        const std::streamsize got = stream.gcount();
        // A short or empty read ends the loop even when the measured size was not reached.
        if (got <= 0)
            break;
        context.Update(block, std::size_t(got));
        done += got;
    }
    return context.Final();
}

bool MD5OfDescriptor(int fd, TMD5Digest& digest) {
    MD5Context context;
    char block[65536];
    // pread reads at an explicit offset, so the descriptor's own file position is left as it was.
    for (off_t at = 0;;) {
        const ssize_t got = ::pread(fd, block, sizeof block, at);
        // An interrupted read is retried at the same offset.
        if (got < 0 && errno == EINTR)
            continue;
        // Any other error leaves digest untouched.
        if (got < 0)
            return false;
        if (got == 0)
            break;
        context.Update(block, std::size_t(got));
        at += got;
    }
    digest = context.Final();
    return true;
}

std::string MD5DigestToHex(const TMD5Digest& digest) {
    // High nibble first: a byte 0x3A becomes "3A".
    static constexpr char Digits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(digest.size() * 2);
    for (unsigned char b : digest) {
        text += Digits[b >> 4];
        text += Digits[b & 0x0F];
    }
    return text;
}

std::string MD5OfBytes(std::string_view bytes) {
    return MD5DigestToHex(MD5OfString(bytes));
}

} // namespace kwo
