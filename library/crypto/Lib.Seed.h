#pragma once
// The SEED block cipher (128-bit block, 128-bit key, 16 rounds). The servers decipher what we
// encipher, so this follows the published cipher to the byte: words are read most significant
// byte first.
#include <array>
#include <cstdint>

namespace kwo {

using SeedRoundKeys = std::array<std::uint32_t, 32>;

// The 32 round keys (two per round) of a 16-byte key.
SeedRoundKeys SeedRoundKey(const std::uint8_t key[16]);
// One 16-byte block, in place.
void SeedEncryptBlock(std::uint8_t block[16], const SeedRoundKeys& roundKeys);
void SeedDecryptBlock(std::uint8_t block[16], const SeedRoundKeys& roundKeys);

} // namespace kwo
