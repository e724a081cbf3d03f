/*
 * Gives the text-level crypto helpers: a Base64 codec, the SEED block cipher in ECB mode with two
 * padding styles, hex-to-byte parsing, and a derived 16-byte key. EncryptData and DecryptData
 * choose a method by mode and return a cr status code, writing `result` only on success. SEED
 * output is always carried as Base64 text, so ciphering encodes after the cipher and deciphering
 * decodes before it. DeriveKey hashes the seed text between the build's fixed prefix and suffix
 * with MD5 and turns the hex digest into raw bytes.
 */
#include "library/crypto/Lib.Crypt.h"

#include "library/Lib.MD5.h"
#include "library/crypto/Lib.Seed.h"

#include <cstdint>

// The fixed pieces around the resource-key seed. A build may set its own; they must be the ones
// the marked resource texts were enciphered with.
#ifndef KWO_DERIVE_KEY_PREFIX
#define KWO_DERIVE_KEY_PREFIX "TULKS"
#endif
#ifndef KWO_DERIVE_KEY_SUFFIX
#define KWO_DERIVE_KEY_SUFFIX "RSC"
#endif

namespace kwo {
namespace {

constexpr char Base64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int Base64Value(unsigned char c) {
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

enum class Padding { Zero, Count };

std::string SeedEcb(bool decipher, const std::string& keyText, std::string data, Padding padding) {
    // Only the first 16 bytes of keyText are used; a shorter key is zero-filled to 16.
    std::uint8_t key[16] = {};
    for (std::size_t i = 0; i < 16 && i < keyText.size(); ++i)
        key[i] = static_cast<std::uint8_t>(keyText[i]);
    const SeedRoundKeys roundKeys = SeedRoundKey(key);

    // Deciphering pads too, which changes nothing for whole blocks.
    if (std::size_t r = data.size() % 16; r != 0) {
        // Zero padding fills to the next block with NULs. Count padding ends the block with the
        // number of bytes added, so 5 bytes get 10 NULs and then the byte 11 to make 16. Whole
        // blocks get no padding in either style.
        if (padding == Padding::Zero) {
            data.append(16 - r, '\0');
        } else {
            data.append(16 - r - 1, '\0');
            data.push_back(static_cast<char>(16 - r));
        }
    }
    // ECB: each 16-byte block is ciphered in place on its own, with no chaining.
    for (std::size_t at = 0; at < data.size(); at += 16) {
        auto* block = reinterpret_cast<std::uint8_t*>(data.data() + at);
        if (decipher)
            SeedDecryptBlock(block, roundKeys);
        else
            SeedEncryptBlock(block, roundKeys);
    }
    return data;
}

} // namespace

std::string Base64Encode(std::string_view bytes) {
    std::string out;
    // Four output characters for every started group of three bytes, padding included.
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        std::uint32_t v = std::uint32_t(std::uint8_t(bytes[i])) << 16 |
                          std::uint32_t(std::uint8_t(bytes[i + 1])) << 8 | std::uint8_t(bytes[i + 2]);
        out += Base64Alphabet[v >> 18];
        out += Base64Alphabet[(v >> 12) & 0x3F];
        out += Base64Alphabet[(v >> 6) & 0x3F];
        out += Base64Alphabet[v & 0x3F];
    }
    // Example: "ab" leaves rest == 2, v == 0x616200, and gives "YWI=". A single byte gives two
    // characters and "==".
    if (std::size_t rest = bytes.size() - i; rest > 0) {
        std::uint32_t v = std::uint32_t(std::uint8_t(bytes[i])) << 16;
        if (rest == 2)
            v |= std::uint32_t(std::uint8_t(bytes[i + 1])) << 8;
        out += Base64Alphabet[v >> 18];
        out += Base64Alphabet[(v >> 12) & 0x3F];
        out += rest == 2 ? Base64Alphabet[(v >> 6) & 0x3F] : '=';
        out += '=';
    }
    return out;
}

std::string Base64Decode(std::string_view text) {
    std::string out;
    out.reserve(text.size() / 4 * 3);
    std::uint32_t acc = 0;
    int bits = 0;
    // Decoding stops at the first '=', and any character outside the alphabet, such as a line
    // break, is skipped. A byte is emitted whenever eight bits have gathered, so "YWI" gives 18
    // bits, the bytes "ab" and 2 leftover bits that are dropped.
    for (unsigned char c : text) {
        if (c == '=')
            break;
        int v = Base64Value(c);
        if (v < 0)
            continue;
        acc = (acc << 6) | std::uint32_t(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>((acc >> bits) & 0xFF);
        }
    }
    return out;
}

std::string SeedEcbZeroPad(bool decipher, const std::string& key, const std::string& data) {
    return SeedEcb(decipher, key, data, Padding::Zero);
}

std::string SeedEcbCountPad(bool decipher, const std::string& key, const std::string& data) {
    return SeedEcb(decipher, key, data, Padding::Count);
}

// Strips every trailing NUL, which may include ones that belonged to the data; an all-NUL text
// becomes empty.
std::string TrimTrailingNuls(std::string text) {
    std::size_t end = text.find_last_not_of('\0');
    text.resize(end == std::string::npos ? 0 : end + 1);
    return text;
}

int HexToBinary(std::string_view hex, std::string& bytes) {
    // On any failure `bytes` is left untouched and -1 is returned; "0aFF" gives the two bytes 0x0A
    // and 0xFF and returns 2.
    if (hex.size() % 2 != 0)
        return -1;
    auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    };
    std::string out;
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        int hi = nibble(hex[i]), lo = nibble(hex[i + 1]);
        if (hi < 0 || lo < 0)
            return -1;
        out += static_cast<char>(hi << 4 | lo);
    }
    bytes = std::move(out);
    return static_cast<int>(bytes.size());
}

int EncryptData(int mode, const std::string& text, std::string& result, const std::string& key) {
    switch (mode) {
    // MD5 ignores the key; the digest is stored in `result` as MD5OfBytes returns it.
    case cmMD5:
        result = MD5OfBytes(text);
        return crOk;
    case cmBase64:
        result = Base64Encode(text);
        return crOk;
    case cmSeedZero:
    case cmSeedCount:
        if (key.empty())
            return crEmptyKey;
        result = Base64Encode(mode == cmSeedZero ? SeedEcbZeroPad(false, key, text)
                                                 : SeedEcbCountPad(false, key, text));
        return crOk;
    default:
        return crUnknownMode;
    }
}

int DecryptData(int mode, const std::string& text, std::string& result, const std::string& key) {
    switch (mode) {
    // A digest cannot be reversed, so `result` is left as it was.
    case cmMD5:
        return crCannotDecipher;
    case cmBase64:
        if (text.empty())
            return crEmptyInput;
        result = Base64Decode(text);
        return crOk;
    case cmSeedZero:
    case cmSeedCount:
        if (key.empty())
            return crEmptyKey;
        if (text.empty())
            return crEmptyInput;
        // Zero padding is stripped by trimming NULs; the count-pad branch returns the deciphered
        // blocks whole.
        if (mode == cmSeedZero)
            result = TrimTrailingNuls(SeedEcbZeroPad(true, key, Base64Decode(text)));
        else
            result = SeedEcbCountPad(true, key, Base64Decode(text));
        return crOk;
    default:
        return crUnknownMode;
    }
}

std::string DeriveKey(const std::string& text) {
    std::string key;
    // The HexToBinary result is not checked: a digest that is not valid hex leaves the key empty.
    HexToBinary(MD5OfBytes(KWO_DERIVE_KEY_PREFIX + text + KWO_DERIVE_KEY_SUFFIX), key);
    return key;
}

} // namespace kwo
