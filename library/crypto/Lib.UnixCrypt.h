#pragma once
// The traditional DES-based crypt(3). The plug-in launch token is crypt(3) of our own process id,
// so a plug-in that knows its parent's id can recompute and check it.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace kwo {

// Sixteen 48-bit round keys, each in the low bits of a word.
using DesSchedule = std::array<std::uint64_t, 16>;

// Round keys of an 8-byte key. Every byte counts, zero bytes included; as crypt(3) does, each
// byte is shifted left by one bit first, so its top bit is lost.
DesSchedule DesKeySchedule(const std::array<std::uint8_t, 8>& key);
// 25 encryptions of the zero block, the E expansion perturbed by the 12-bit salt; the 64-bit result.
std::uint64_t DesCryptBody(const DesSchedule& schedule, std::uint32_t salt);

// The 8 key bytes made from a 32-bit number (b0 least significant):
// b0, b1, b2, b3, b0|b3, b1|b2, b0|b1, b2|b3.
std::array<std::uint8_t, 8> UnixCryptKey(std::uint32_t number);

// 13 characters: the two seed characters, then the 64-bit result in crypt's alphabet. A seed
// shorter than two characters is filled up with "A".
std::string UnixCrypt(std::string_view seed, std::uint32_t number);

} // namespace kwo
