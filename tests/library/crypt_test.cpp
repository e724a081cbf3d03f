/*
 * Checks the cipher entry points EncryptData and DecryptData in each mode (Base64, upper-case hex
 * MD5, and SEED in ECB with zero padding or count padding) against blocks enciphered directly by
 * SeedBlock and against standard vectors. Every call writes into a string that already holds a
 * value, so the tests can tell a replaced result from one left alone on failure. The later tests
 * cover the result codes for bad mode, input and key, and the helpers HexToBinary,
 * TrimTrailingNuls and DeriveKey.
 */
#include "library/crypto/Lib.Crypt.h"
#include "library/crypto/Lib.Seed.h"

#include <gtest/gtest.h>

#include <string>

using namespace kwo;
using namespace std::string_literals;

namespace {

// One SEED block enciphered directly, to check what the modes build around it.
std::string SeedBlock(const std::string& key16, std::string block) {
    // The round keys come from the first 16 bytes of key16, so callers pass a key already filled
    // out to 16 bytes, as the modes fill it.
    SeedRoundKeys rk = SeedRoundKey(reinterpret_cast<const std::uint8_t*>(key16.data()));
    SeedEncryptBlock(reinterpret_cast<std::uint8_t*>(block.data()), rk);
    return block;
}

// Fourteen characters, two short of a SEED key, so every test using it also exercises the zero
// filling of short keys.
const std::string UserEncKey = "QORVANDELPIXUM";

} // namespace

TEST(Crypt, Base64MatchesTheStandardVectors) {
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {"\xFF\x00\xFE"s, "/wD+"},
    };
    for (const auto& [plain, coded] : cases) {
        std::string out = "untouched";
        // out starts non-empty, so the empty case proves an empty result is written rather than
        // the old text kept.
        EXPECT_EQ(EncryptData(cmBase64, plain, out, ""), crOk);
        EXPECT_EQ(out, coded);
        // Deciphering empty text is refused with crEmptyInput, so that case is only enciphered.
        if (!coded.empty()) {
            EXPECT_EQ(DecryptData(cmBase64, coded, out, ""), crOk);
            EXPECT_EQ(out, plain);
        }
    }
    // Line breaks and stray characters in a server's text are skipped, not fatal.
    EXPECT_EQ(Base64Decode("Zm9v\r\nYm Fy"), "foobar");
    // Nothing after the '=' is decoded: "Zm9v" gives "foo" and "YmFy" is dropped.
    EXPECT_EQ(Base64Decode("Zm9v=YmFy"), "foo");
}

TEST(Crypt, Md5TextIsUpperCaseHex) {
    std::string out;
    EXPECT_EQ(EncryptData(cmMD5, "abc", out, ""), crOk);
    EXPECT_EQ(out, "900150983CD24FB0D6963F7D28E17F72");
    // MD5 ignores the key.
    EXPECT_EQ(EncryptData(cmMD5, "", out, "ignored"), crOk);
    EXPECT_EQ(out, "D41D8CD98F00B204E9800998ECF8427E");
}

TEST(Crypt, ZeroPaddedSeedIsEcbOverZeroFilledBlocks) {
    const std::string key16 = UserEncKey + "\0\0"s;
    // 22 bytes split as 16 plus 6; the second block is filled with 10 zero bytes, so the cipher
    // text is 32 bytes before Base64.
    const std::string text = "user01||Pass!word#2024"; // 22 bytes: one whole block, one partial
    std::string out;
    ASSERT_EQ(EncryptData(cmSeedZero, text, out, UserEncKey), crOk);
    std::string expected =
        SeedBlock(key16, text.substr(0, 16)) + SeedBlock(key16, text.substr(16) + std::string(10, '\0'));
    EXPECT_EQ(Base64Decode(out), expected);
    EXPECT_EQ(out, Base64Encode(expected));

    std::string back;
    ASSERT_EQ(DecryptData(cmSeedZero, out, back, UserEncKey), crOk);
    EXPECT_EQ(back, text);
}

TEST(Crypt, BlockCountsAndKeyFilling) {
    std::string out;
    // Empty text enciphers to empty text, though deciphering it fails.
    EXPECT_EQ(EncryptData(cmSeedZero, "", out, UserEncKey), crOk);
    EXPECT_EQ(out, "");
    EXPECT_EQ(EncryptData(cmSeedZero, std::string(16, 'a'), out, UserEncKey), crOk);
    // 16 bytes is one block with no padding: 16 bytes become 6 Base64 groups of 4, 24 characters;
    // 17 bytes need two blocks, 32 bytes, 11 groups, 44 characters.
    EXPECT_EQ(out.size(), 24u);
    EXPECT_EQ(EncryptData(cmSeedZero, std::string(17, 'a'), out, UserEncKey), crOk);
    EXPECT_EQ(out.size(), 44u);

    // A short key is filled with zero bytes; bytes past the 16th are ignored.
    std::string withZeros, longer, fourteen;
    EncryptData(cmSeedZero, "secret", fourteen, UserEncKey);
    EncryptData(cmSeedZero, "secret", withZeros, UserEncKey + "\0\0"s);
    EncryptData(cmSeedZero, "secret", longer, "0123456789ABCDEFxyz");
    // The 14-character key gives the same cipher text as the same key with two explicit zero
    // bytes.
    EXPECT_EQ(fourteen, withZeros);
    std::string sixteen;
    EncryptData(cmSeedZero, "secret", sixteen, "0123456789ABCDEF");
    EXPECT_EQ(longer, sixteen);
}

TEST(Crypt, CountPaddingEndsInTheCount) {
    const std::string keyText = "Vq8mYd2LwE5tNc0uRh3sJk7bGz1xPf9aTo4eHi6lUr0=";
    std::string out;
    // "abc" is 13 bytes short of a block: 12 zero bytes and then a last byte holding 13 (0x0D).
    ASSERT_EQ(EncryptData(cmSeedCount, "abc", out, keyText), crOk);
    EXPECT_EQ(Base64Decode(out), SeedBlock(keyText.substr(0, 16), "abc" + std::string(12, '\0') + "\x0D"));
    // Deciphering keeps the padding: a text of whole blocks carries none and could end the same way.
    std::string back;
    ASSERT_EQ(DecryptData(cmSeedCount, out, back, keyText), crOk);
    EXPECT_EQ(back, "abc" + std::string(12, '\0') + "\x0D");
    // Whole blocks get no padding.
    EXPECT_EQ(SeedEcbCountPad(false, keyText, std::string(32, 'z')).size(), 32u);
    // 15 bytes need one byte of padding, which holds 1; only the last cipher byte is compared.
    EXPECT_EQ(SeedEcbCountPad(false, keyText, std::string(15, 'z')).back(),
              SeedBlock(keyText.substr(0, 16), std::string(15, 'z') + "\x01").back());
}

TEST(Crypt, RoundTripsBinaryAndKoreanBytes) {
    const std::string texts[] = {"a", "\xB0\xA1\xB3\xAA\xB4\xD9"s /* CP949 */, std::string(100, '\x7F'),
                                 "\x01\x00\x02"s, "0123456789abcdef0123456789abcdef"};
    for (const std::string& text : texts) {
        // Count padding is left out because its deciphering keeps the padding bytes.
        for (int mode : {cmBase64, cmSeedZero}) {
            std::string coded, back;
            ASSERT_EQ(EncryptData(mode, text, coded, UserEncKey), crOk);
            ASSERT_EQ(DecryptData(mode, coded, back, UserEncKey), crOk);
            EXPECT_EQ(back, text) << "mode " << mode;
        }
    }
    // Zero padding cannot keep trailing zero bytes: they go with the padding.
    std::string coded, back;
    EncryptData(cmSeedZero, "abc\0\0"s, coded, UserEncKey);
    DecryptData(cmSeedZero, coded, back, UserEncKey);
    EXPECT_EQ(back, "abc");
}

TEST(Crypt, ResultCodesForBadInput) {
    struct Case {
        bool decipher;
        int mode;
        std::string text, key;
        int code;
    };
    // Every failing call must leave result at "before"; an empty text is reported as crEmptyInput
    // even when the key is empty too.
    const Case cases[] = {
        {true, cmMD5, "abc", "k", crCannotDecipher}, {true, 7, "abc", "k", crUnknownMode},
        {true, -1, "abc", "k", crUnknownMode},       {false, 4, "abc", "k", crUnknownMode},
        {true, cmBase64, "", "", crEmptyInput},      {true, cmSeedZero, "", "k", crEmptyInput},
        {true, cmSeedCount, "", "k", crEmptyInput},  {true, cmSeedZero, "AAAA", "", crEmptyKey},
        {false, cmSeedZero, "abc", "", crEmptyKey},  {false, cmSeedCount, "abc", "", crEmptyKey},
    };
    for (const Case& c : cases) {
        std::string result = "before";
        int code = c.decipher ? DecryptData(c.mode, c.text, result, c.key)
                              : EncryptData(c.mode, c.text, result, c.key);
        EXPECT_EQ(code, c.code) << (c.decipher ? "decipher" : "encipher") << " mode " << c.mode;
        EXPECT_EQ(result, "before");
    }
    // Malformed Base64 deciphers to whatever it decodes to, without failing.
    std::string result;
    // Stray characters are skipped by the Base64 decoder, so whatever bytes remain are deciphered
    // and crOk comes back.
    EXPECT_EQ(DecryptData(cmSeedZero, "!!not base64 at all!!", result, UserEncKey), crOk);
}

TEST(Crypt, HexToBinary) {
    std::string bytes = "kept";
    // Upper- and lower-case digits are both accepted, and the return value is the byte count, 2.
    EXPECT_EQ(HexToBinary("0A1b", bytes), 2);
    EXPECT_EQ(bytes, "\x0A\x1B");
    // An odd length, a non-hex digit or a leading space gives -1 and leaves the output untouched.
    for (const char* bad : {"0A1", "0G", "zz", " 0"}) {
        bytes = "kept";
        EXPECT_EQ(HexToBinary(bad, bytes), -1) << bad;
        EXPECT_EQ(bytes, "kept");
    }
    EXPECT_EQ(HexToBinary("", bytes), 0);
    // Only trailing zero bytes go; the zero inside the text stays.
    EXPECT_EQ(TrimTrailingNuls("ab\0c\0\0"s), "ab\0c"s);
    EXPECT_EQ(TrimTrailingNuls("\0\0"s), "");
}

TEST(Crypt, DeriveKeyGivesSixteenDigestBytes) {
    std::string a = DeriveKey("seed-one"), b = DeriveKey("seed-two");
    EXPECT_EQ(a.size(), 16u);
    EXPECT_EQ(b.size(), 16u);
    EXPECT_NE(a, b);
    // The same seed always derives the same 16 bytes.
    EXPECT_EQ(a, DeriveKey("seed-one"));
    // The key is usable for mode 2 even when it holds zero bytes.
    std::string coded, back;
    ASSERT_EQ(EncryptData(cmSeedZero, "text", coded, a), crOk);
    ASSERT_EQ(DecryptData(cmSeedZero, coded, back, a), crOk);
    EXPECT_EQ(back, "text");
}
