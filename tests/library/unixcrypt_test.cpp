#include "library/crypto/Lib.UnixCrypt.h"

#define OPENSSL_SUPPRESS_DEPRECATED // the single-DES calls serve only as a reference here
#include <crypt.h>
#include <gtest/gtest.h>
#include <openssl/des.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>

using namespace kwo;

namespace {

const std::string Alphabet = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789./";

// libxcrypt's traditional DES crypt over a C string key.
std::string LibxcryptDes(const std::string& key, const std::string& salt) {
    auto data = std::make_unique<crypt_data>();
    const char* out = crypt_r(key.c_str(), salt.c_str(), data.get());
    return out ? out : "";
}

// crypt(3) shifts each key byte left by one bit, so 0x80 and 0 make the same DES key byte. A C
// string cannot hold 0, but it can hold 0x80: that makes libxcrypt an oracle for keys whose zero
// bytes do not end the key.
std::string OracleKey(std::uint32_t number) {
    std::string key;
    for (std::uint8_t b : UnixCryptKey(number))
        key += static_cast<char>(b == 0 ? 0x80 : b);
    return key;
}

} // namespace

TEST(UnixCrypt, KeyBytesFromTheNumber) {
    auto key = UnixCryptKey(0x04030201);
    std::array<std::uint8_t, 8> expected = {0x01,        0x02,        0x03,        0x04,
                                            0x01 | 0x04, 0x02 | 0x03, 0x01 | 0x02, 0x03 | 0x04};
    EXPECT_EQ(key, expected);
}

TEST(UnixCrypt, AgreesWithLibxcryptOnKeysWithoutZeroBytes) {
    std::mt19937 rng(3);
    int checked = 0;
    while (checked < 40) {
        std::uint32_t n = rng();
        auto key = UnixCryptKey(n);
        if (std::find(key.begin(), key.end(), 0) != key.end())
            continue;
        std::string seed = {Alphabet[rng() % 64], Alphabet[rng() % 64]};
        std::string plainKey(key.begin(), key.end());
        ASSERT_EQ(UnixCrypt(seed, n), LibxcryptDes(plainKey, seed)) << "number " << n << " seed " << seed;
        ++checked;
    }
}

TEST(UnixCrypt, ZeroBytesDoNotEndTheKey) {
    // Process ids are small numbers: their high bytes are zero, followed by non-zero OR bytes.
    const std::uint32_t numbers[] = {1, 0x41, 0x100, 4242, 65535, 0x10000, 0x7FFF0000, 0x00FF00FF, 0};
    for (std::uint32_t n : numbers) {
        SCOPED_TRACE(n);
        const std::string seed = "x/";
        std::string ours = UnixCrypt(seed, n);
        EXPECT_EQ(ours, LibxcryptDes(OracleKey(n), seed));
        auto key = UnixCryptKey(n);
        std::string asCString(reinterpret_cast<const char*>(key.data()), 8);
        bool zeroThenMore = asCString.find('\0') != std::string::npos &&
                            asCString.find_first_not_of('\0', asCString.find('\0')) != std::string::npos;
        if (zeroThenMore) { // a text key would stop at the first zero byte and give another result
            EXPECT_NE(ours, LibxcryptDes(asCString.c_str(), seed));
        }
    }
}

TEST(UnixCrypt, SeedAndShape) {
    std::string r = UnixCrypt("ab", 1234);
    ASSERT_EQ(r.size(), 13u);
    EXPECT_EQ(r.substr(0, 2), "ab");
    EXPECT_EQ(r.find_first_not_of(Alphabet), std::string::npos);
    EXPECT_EQ(UnixCrypt("", 1234), UnixCrypt("AA", 1234));
    EXPECT_EQ(UnixCrypt("", 1234).substr(0, 2), "AA");
    EXPECT_EQ(UnixCrypt("q", 77), UnixCrypt("qA", 77));
    EXPECT_EQ(UnixCrypt("abcdef", 77), UnixCrypt("ab", 77)); // only two seed characters count
    EXPECT_NE(UnixCrypt("ab", 1234), UnixCrypt("ba", 1234));
}

// With the seed "..", crypt(3) leaves the E expansion alone: its body is then 25 plain DES
// encryptions of the zero block under the shifted key bytes, which OpenSSL's DES computes with no
// notion of text keys at all.
TEST(UnixCrypt, BodyMatchesOpenSslDesForKeysHoldingZeroBytes) {
    const std::uint32_t numbers[] = {1, 0x41, 0x100, 31337, 0x10000, 0x00FF00FF, 0xFF000000u, 0x80808080u};
    for (std::uint32_t n : numbers) {
        SCOPED_TRACE(n);
        auto key = UnixCryptKey(n);
        DES_cblock desKey;
        for (int i = 0; i < 8; ++i)
            desKey[i] = static_cast<unsigned char>(key[i] << 1);
        DES_key_schedule schedule;
        DES_set_key_unchecked(&desKey, &schedule);
        DES_cblock block = {0, 0, 0, 0, 0, 0, 0, 0};
        for (int i = 0; i < 25; ++i)
            DES_ecb_encrypt(&block, &block, &schedule, DES_ENCRYPT);
        std::uint64_t expected = 0;
        for (unsigned char b : block)
            expected = (expected << 8) | b;
        EXPECT_EQ(DesCryptBody(DesKeySchedule(key), 0), expected);
    }
}
