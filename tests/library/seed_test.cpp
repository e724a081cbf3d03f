/*
 * Checks the SEED block cipher in two ways: against fixed key, plaintext and ciphertext triples,
 * and against OpenSSL's SEED-ECB on random keys and blocks when a provider offers it. Each case
 * expands the key once with SeedRoundKey and encrypts the block in place. It compares the result,
 * then decrypts in place with the same round keys and expects the plaintext back.
 */
#include "library/crypto/Lib.Seed.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/provider.h>

#include <random>
#include <string>
#include <vector>

using namespace kwo;

namespace {

// Reads two hex digits per byte, so "0A0B" gives {0x0A, 0x0B}; an odd trailing digit is dropped by
// the i + 1 < size test, and std::stoul throws on a pair that is not hex.
std::vector<std::uint8_t> Hex(const std::string& hex) {
    std::vector<std::uint8_t> out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<std::uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
    return out;
}

// OpenSSL keeps SEED in its legacy provider; when that is missing the RFC vectors stand alone.
EVP_CIPHER* OpenSslSeedEcb() {
    // The static locals load the providers once per process. Once any provider is loaded
    // explicitly, OpenSSL no longer loads the default one on its own, so default is loaded beside
    // legacy.
    static OSSL_PROVIDER* legacy = OSSL_PROVIDER_load(nullptr, "legacy");
    static OSSL_PROVIDER* base = OSSL_PROVIDER_load(nullptr, "default");
    (void)legacy;
    (void)base;
    // Gives null when no loaded provider offers SEED-ECB; a non-null cipher belongs to the caller,
    // who frees it with EVP_CIPHER_free.
    return EVP_CIPHER_fetch(nullptr, "SEED-ECB", nullptr);
}

std::vector<std::uint8_t> OpenSslEncrypt(EVP_CIPHER* cipher, const std::uint8_t* key,
                                         const std::uint8_t* block) {
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    // 32 bytes leave room should the final call write another block; with padding off only the 16
    // bytes from the update are expected, and the resize trims to n + m.
    std::vector<std::uint8_t> out(32);
    int n = 0, m = 0;
    // ECB takes no IV. The return codes are not checked, so a failed call shows up only as an
    // output size other than 16 in the caller's assertion.
    EVP_EncryptInit_ex(ctx, cipher, nullptr, key, nullptr);
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    EVP_EncryptUpdate(ctx, out.data(), &n, block, 16);
    EVP_EncryptFinal_ex(ctx, out.data() + n, &m);
    EVP_CIPHER_CTX_free(ctx);
    out.resize(n + m);
    return out;
}

} // namespace

TEST(Seed, PublishedVectors) {
    struct Vector {
        const char* key;
        const char* plain;
        const char* cipher;
    };
    const Vector vectors[] = {
        {"00000000000000000000000000000000", "000102030405060708090A0B0C0D0E0F",
         "5EBAC6E0054E166819AFF1CC6D346CDB"},
        {"000102030405060708090A0B0C0D0E0F", "00000000000000000000000000000000",
         "C11F22F20140505084483597E4370F43"},
        {"4706480851E61BE85D74BFB3FD956185", "83A2F8A288641FB9A4E9A5CC2F131C7D",
         "EE54D13EBCAE706D226BC3142CD40D4A"},
    };
    for (const Vector& v : vectors) {
        SCOPED_TRACE(v.key);
        auto key = Hex(v.key), block = Hex(v.plain), expected = Hex(v.cipher);
        // The round keys are computed once and serve both directions.
        SeedRoundKeys rk = SeedRoundKey(key.data());
        SeedEncryptBlock(block.data(), rk);
        EXPECT_EQ(block, expected);
        SeedDecryptBlock(block.data(), rk);
        EXPECT_EQ(block, Hex(v.plain));
    }
}

TEST(Seed, AgreesWithOpenSslLegacySeed) {
    EVP_CIPHER* cipher = OpenSslSeedEcb();
    if (!cipher)
        GTEST_SKIP() << "OpenSSL's legacy provider offers no SEED here; the published vectors stand alone";
    // A fixed seed makes the 300 cases repeat exactly, so a "case n" failure can be rerun; each
    // cast keeps the low 8 bits of a 32-bit draw.
    std::mt19937 rng(4269);
    for (int n = 0; n < 300; ++n) {
        std::uint8_t key[16], block[16];
        for (auto& b : key)
            b = static_cast<std::uint8_t>(rng());
        for (auto& b : block)
            b = static_cast<std::uint8_t>(rng());
        auto expected = OpenSslEncrypt(cipher, key, block);
        ASSERT_EQ(expected.size(), 16u);
        std::vector<std::uint8_t> ours(block, block + 16);
        SeedRoundKeys rk = SeedRoundKey(key);
        SeedEncryptBlock(ours.data(), rk);
        ASSERT_EQ(ours, expected) << "case " << n;
        SeedDecryptBlock(ours.data(), rk);
        ASSERT_EQ(ours, std::vector<std::uint8_t>(block, block + 16));
    }
    EVP_CIPHER_free(cipher);
}
