#pragma once
// One pair of calls for the digest, Base64 and SEED in electronic-codebook mode, selected by a
// mode number. Values the servers decipher (USER_ENC, the CCTV recorder password, the direct-run
// address) go through here, so the bytes must match theirs exactly. Texts are byte strings: the
// caller decides the code page of what it enciphers.
#include <string>
#include <string_view>

namespace kwo {

// Modes of EncryptData / DecryptData.
enum CryptMode : int {
    cmMD5 = 0,       // MD5 text (32 upper-case hex digits); cannot be deciphered
    cmBase64 = 1,    // Base64, standard alphabet, "=" padding, no line breaks
    cmSeedZero = 2,  // SEED-ECB, partial last block filled with zero bytes, then Base64
    cmSeedCount = 3, // SEED-ECB, partial last block ends in a count byte, then Base64
};

// Result codes.
enum CryptResult : int {
    crOk = 0,
    crCannotDecipher = 1, // deciphering asked for mode 0
    crEmptyInput = 2,     // nothing to Base64-decode
    crEmptyKey = 3,       // modes 2 and 3 need a key
    crUnknownMode = 9,
};

// On any result but crOk, `result` is left as it was. Only the first 16 bytes of `key` count;
// a shorter key is filled up with zero bytes.
int EncryptData(int mode, const std::string& text, std::string& result, const std::string& key);
// Mode 2 removes the trailing zero bytes after deciphering; mode 3 hands back the deciphered
// blocks with their count padding, since a text of whole blocks carries none and the two cannot
// be told apart.
int DecryptData(int mode, const std::string& text, std::string& result, const std::string& key);

// All blocks, enciphered or deciphered, zero bytes included.
std::string SeedEcbZeroPad(bool decipher, const std::string& key, const std::string& data);
std::string SeedEcbCountPad(bool decipher, const std::string& key, const std::string& data);

std::string TrimTrailingNuls(std::string text);
// Number of bytes, or -1 (bytes untouched) for an odd length or a non-hex character.
int HexToBinary(std::string_view hex, std::string& bytes);

std::string Base64Encode(std::string_view bytes);
// Lenient, as the servers' texts require: characters outside the alphabet are skipped and
// decoding ends at the first "=".
std::string Base64Decode(std::string_view text);

// The 16-byte key of the resource-string hook: the MD5 digest of a fixed prefix, the text and a
// fixed suffix. Prefix and suffix are build settings (KWO_DERIVE_KEY_PREFIX/SUFFIX) and must be
// those the marked resource texts were enciphered with.
std::string DeriveKey(const std::string& text);

} // namespace kwo
