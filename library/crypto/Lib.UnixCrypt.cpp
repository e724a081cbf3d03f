/*
 * Computes the traditional DES-based crypt(3) of a 32-bit number. UnixCryptKey spreads the number
 * over eight key bytes, DesKeySchedule turns them into sixteen 48-bit round keys, DesCryptBody
 * enciphers a zero block 25 times with a Feistel function whose expansion the salt perturbs, and
 * UnixCrypt puts the two salt characters in front of the 64-bit result written in crypt's
 * alphabet. Every table is indexed from 1 and read through Permute. FP is derived from IP at
 * compile time.
 */
#include "library/crypto/Lib.UnixCrypt.h"

#include <iterator>

namespace kwo {
namespace {

// The tables of the Data Encryption Standard; bit 1 is the most significant bit of the input.
constexpr std::uint8_t IP[64] = {58, 50, 42, 34, 26, 18, 10, 2, 60, 52, 44, 36, 28, 20, 12, 4,
                                 62, 54, 46, 38, 30, 22, 14, 6, 64, 56, 48, 40, 32, 24, 16, 8,
                                 57, 49, 41, 33, 25, 17, 9,  1, 59, 51, 43, 35, 27, 19, 11, 3,
                                 61, 53, 45, 37, 29, 21, 13, 5, 63, 55, 47, 39, 31, 23, 15, 7};

constexpr std::uint8_t E[48] = {32, 1,  2,  3,  4,  5,  4,  5,  6,  7,  8,  9,  8,  9,  10, 11,
                                12, 13, 12, 13, 14, 15, 16, 17, 16, 17, 18, 19, 20, 21, 20, 21,
                                22, 23, 24, 25, 24, 25, 26, 27, 28, 29, 28, 29, 30, 31, 32, 1};

constexpr std::uint8_t P[32] = {16, 7, 20, 21, 29, 12, 28, 17, 1,  15, 23, 26, 5,  18, 31, 10,
                                2,  8, 24, 14, 32, 27, 3,  9,  19, 13, 30, 6,  22, 11, 4,  25};

constexpr std::uint8_t PC1[56] = {57, 49, 41, 33, 25, 17, 9,  1,  58, 50, 42, 34, 26, 18, 10, 2,  59, 51, 43,
                                  35, 27, 19, 11, 3,  60, 52, 44, 36, 63, 55, 47, 39, 31, 23, 15, 7,  62, 54,
                                  46, 38, 30, 22, 14, 6,  61, 53, 45, 37, 29, 21, 13, 5,  28, 20, 12, 4};

constexpr std::uint8_t PC2[48] = {14, 17, 11, 24, 1,  5,  3,  28, 15, 6,  21, 10, 23, 19, 12, 4,
                                  26, 8,  16, 7,  27, 20, 13, 2,  41, 52, 31, 37, 47, 55, 30, 40,
                                  51, 45, 33, 48, 44, 49, 39, 56, 34, 53, 46, 42, 50, 36, 29, 32};

constexpr std::uint8_t Shifts[16] = {1, 1, 2, 2, 2, 2, 2, 2, 1, 2, 2, 2, 2, 2, 2, 1};

constexpr std::uint8_t S[8][64] = {
    {14, 4,  13, 1, 2,  15, 11, 8, 3, 10, 6, 12, 5,  9,  0,  7,  0,  15, 7,  4,  14, 2,
     13, 1,  10, 6, 12, 11, 9,  5, 3, 8,  4, 1,  14, 8,  13, 6,  2,  11, 15, 12, 9,  7,
     3,  10, 5,  0, 15, 12, 8,  2, 4, 9,  1, 7,  5,  11, 3,  14, 10, 0,  6,  13},
    {15, 1,  8,  14, 6,  11, 3,  4, 9,  7,  2, 13, 12, 0,  5,  10, 3,  13, 4,  7, 15, 2,
     8,  14, 12, 0,  1,  10, 6,  9, 11, 5,  0, 14, 7,  11, 10, 4,  13, 1,  5,  8, 12, 6,
     9,  3,  2,  15, 13, 8,  10, 1, 3,  15, 4, 2,  11, 6,  7,  12, 0,  5,  14, 9},
    {10, 0,  9,  14, 6, 3,  15, 5,  1,  13, 12, 7, 11, 4,  2,  8,  13, 7, 0,  9, 3, 4,
     6,  10, 2,  8,  5, 14, 12, 11, 15, 1,  13, 6, 4,  9,  8,  15, 3,  0, 11, 1, 2, 12,
     5,  10, 14, 7,  1, 10, 13, 0,  6,  9,  8,  7, 4,  15, 14, 3,  11, 5, 2,  12},
    {7, 13, 14, 3, 0, 6,  9, 10, 1,  2, 8,  5, 11, 12, 4,  15, 13, 8,  11, 5, 6, 15,
     0, 3,  4,  7, 2, 12, 1, 10, 14, 9, 10, 6, 9,  0,  12, 11, 7,  13, 15, 1, 3, 14,
     5, 2,  8,  4, 3, 15, 0, 6,  10, 1, 13, 8, 9,  4,  5,  11, 12, 7,  2,  14},
    {2,  12, 4, 1,  7,  10, 11, 6, 8, 5,  3, 15, 13, 0,  14, 9,  14, 11, 2,  12, 4,  7,
     13, 1,  5, 0,  15, 10, 3,  9, 8, 6,  4, 2,  1,  11, 10, 13, 7,  8,  15, 9,  12, 5,
     6,  3,  0, 14, 11, 8,  12, 7, 1, 14, 2, 13, 6,  15, 0,  9,  10, 4,  5,  3},
    {12, 1,  10, 15, 9,  2,  6, 8,  0, 13, 3,  4,  14, 7,  5, 11, 10, 15, 4, 2, 7, 12,
     9,  5,  6,  1,  13, 14, 0, 11, 3, 8,  9,  14, 15, 5,  2, 8,  12, 3,  7, 0, 4, 10,
     1,  13, 11, 6,  4,  3,  2, 12, 9, 5,  15, 10, 11, 14, 1, 7,  6,  0,  8, 13},
    {4, 11, 2,  14, 15, 0,  8,  13, 3, 12, 9,  7, 5,  10, 6,  1,  13, 0,  11, 7,  4, 9,
     1, 10, 14, 3,  5,  12, 2,  15, 8, 6,  1,  4, 11, 13, 12, 3,  7,  14, 10, 15, 6, 8,
     0, 5,  9,  2,  6,  11, 13, 8,  1, 4,  10, 7, 9,  5,  0,  15, 14, 2,  3,  12},
    {13, 2, 8,  4, 6, 15, 11, 1,  10, 9,  3, 14, 5,  0,  12, 7,  1,  15, 13, 8, 10, 3,
     7,  4, 12, 5, 6, 11, 0,  14, 9,  2,  7, 11, 4,  1,  9,  12, 14, 2,  0,  6, 10, 13,
     15, 3, 5,  8, 2, 1,  14, 7,  4,  10, 8, 13, 15, 12, 9,  0,  3,  5,  6,  11}};

// Picks bits of `in` (inBits wide, bit 1 most significant) in the order of `table`.
std::uint64_t Permute(std::uint64_t in, int inBits, const std::uint8_t* table, std::size_t n) {
    std::uint64_t out = 0;
    for (std::size_t i = 0; i < n; ++i)
        out = (out << 1) | ((in >> (inBits - table[i])) & 1);
    return out;
}

std::uint32_t Feistel(std::uint32_t r, std::uint64_t roundKey, std::uint32_t salt) {
    std::uint64_t e = Permute(r, 32, E, std::size(E));
    // crypt(3)'s salt: for each set bit i, E-box outputs i and i + 24 trade places.
    for (int i = 0; i < 12; ++i) {
        if (!(salt >> i & 1))
            continue;
        // e is 48 bits wide, so position 47 is E output 1. For i = 0 this pairs bit 47 (output 1)
        // with bit 23 (output 25).
        int a = 47 - i, b = 47 - (i + 24); // positions counted from the most significant bit
        std::uint64_t ba = e >> a & 1, bb = e >> b & 1;
        // Trading two bits is a single XOR of both, and it is needed only when they differ.
        if (ba != bb)
            e ^= (std::uint64_t(1) << a) | (std::uint64_t(1) << b);
    }
    // The round key is mixed in after the salt swap, so the salt changes only the expansion and
    // not the key.
    e ^= roundKey;
    std::uint32_t s = 0;
    for (int box = 0; box < 8; ++box) {
        // Box 0 takes bits 47..42 and box 7 takes bits 5..0.
        unsigned six = unsigned(e >> (42 - 6 * box)) & 0x3F;
        // The row is the outer two bits of the group and the column the middle four. For 0b100001
        // that gives row 3, column 0.
        unsigned row = ((six >> 4) & 2) | (six & 1);
        unsigned col = (six >> 1) & 0xF;
        s = (s << 4) | S[box][row * 16 + col];
    }
    return std::uint32_t(Permute(s, 32, P, std::size(P)));
}

// Inverse of IP, so one table serves both directions.
constexpr std::array<std::uint8_t, 64> MakeFP() {
    std::array<std::uint8_t, 64> fp{};
    for (int i = 0; i < 64; ++i)
        fp[IP[i] - 1] = std::uint8_t(i + 1);
    return fp;
}
constexpr std::array<std::uint8_t, 64> FP = MakeFP();

// Value of one character of crypt's alphabet; characters outside it are reduced as the
// traditional implementation did, so any seed gives a result.
std::uint32_t SaltValue(unsigned char c) {
    int v = c;
    // These steps map '.' to 0, '/' to 1, '0'..'9' to 2..11, 'A'..'Z' to 12..37 and 'a'..'z' to
    // 38..63. For example, 'a' goes 97 → 91 → 84 → 38. Any other byte is cut to its low six bits
    // at the end.
    if (v > 'Z')
        v -= 6;
    if (v > '9')
        v -= 7;
    v -= '.';
    return std::uint32_t(v) & 0x3F;
}

char AlphabetChar(unsigned v) {
    static constexpr char alphabet[] = "./0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    // Masking keeps the index within the 64 characters, whatever bits of the shifted value lie
    // above them.
    return alphabet[v & 0x3F];
}

} // namespace

DesSchedule DesKeySchedule(const std::array<std::uint8_t, 8>& key) {
    std::uint64_t k = 0;
    for (std::uint8_t b : key)
        k = (k << 8) | std::uint8_t(b << 1);
    std::uint64_t cd = Permute(k, 64, PC1, std::size(PC1));
    // PC1 gives 56 bits: C is the upper 28 and D is the lower 28.
    std::uint32_t c = std::uint32_t(cd >> 28) & 0x0FFFFFFF, d = std::uint32_t(cd) & 0x0FFFFFFF;
    DesSchedule schedule{};
    for (int i = 0; i < 16; ++i) {
        for (int s = 0; s < Shifts[i]; ++s) {
            // Rotates each 28-bit half left by one. The mask drops the bit pushed past bit 27.
            c = ((c << 1) | (c >> 27)) & 0x0FFFFFFF;
            d = ((d << 1) | (d >> 27)) & 0x0FFFFFFF;
        }
        // PC2 picks 48 of the 56 bits, so each round key fits in the low bits of its word.
        schedule[i] = Permute((std::uint64_t(c) << 28) | d, 56, PC2, std::size(PC2));
    }
    return schedule;
}

std::uint64_t DesCryptBody(const DesSchedule& schedule, std::uint32_t salt) {
    std::uint64_t block = 0;
    // Each pass enciphers the previous pass's result, and the first pass starts from zero.
    for (int n = 0; n < 25; ++n) {
        std::uint64_t x = Permute(block, 64, IP, std::size(IP));
        std::uint32_t l = std::uint32_t(x >> 32), r = std::uint32_t(x);
        for (int i = 0; i < 16; ++i) {
            std::uint32_t next = l ^ Feistel(r, schedule[i], salt);
            l = r;
            r = next;
        }
        // The halves go in as R then L. This undoes the swap made after the sixteenth round before
        // FP is applied.
        block = Permute((std::uint64_t(r) << 32) | l, 64, FP.data(), FP.size());
    }
    return block;
}

std::array<std::uint8_t, 8> UnixCryptKey(std::uint32_t number) {
    std::uint8_t b0 = std::uint8_t(number), b1 = std::uint8_t(number >> 8), b2 = std::uint8_t(number >> 16),
                 b3 = std::uint8_t(number >> 24);
    // For 0x01020304, b0..b3 are 04 03 02 01, so the key is 04 03 02 01 05 03 07 03.
    return {b0,
            b1,
            b2,
            b3,
            std::uint8_t(b0 | b3),
            std::uint8_t(b1 | b2),
            std::uint8_t(b0 | b1),
            std::uint8_t(b2 | b3)};
}

std::string UnixCrypt(std::string_view seed, std::uint32_t number) {
    std::string result(seed.substr(0, 2));
    // An empty seed becomes "AA" and "x" becomes "xA". result[0] and result[1] therefore always
    // exist for the salt below.
    result.resize(2, 'A');
    // The first character gives the salt's low six bits and the second gives the high six.
    std::uint32_t salt = SaltValue(result[0]) | SaltValue(result[1]) << 6;
    std::uint64_t body = DesCryptBody(DesKeySchedule(UnixCryptKey(number)), salt);
    // 64 bits and two zero bits make eleven 6-bit characters, most significant first.
    for (int i = 0; i < 11; ++i) {
        int shift = 58 - 6 * i;
        // For i = 0 the shift of 58 yields the top six bits. For i = 10 the shift is -2, so the
        // low four bits are followed by two zero bits.
        unsigned v = shift >= 0 ? unsigned(body >> shift) : unsigned(body << -shift);
        result += AlphabetChar(v);
    }
    return result;
}

} // namespace kwo
