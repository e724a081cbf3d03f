#pragma once
// Code page 949 at the system's boundaries. Inside the program text is UTF-8; files and wire
// formats the original wrote in the ANSI code page, and every byte count or cut the screens make,
// go through these functions so a double-byte character is never split.
#include <cstddef>
#include <string>
#include <string_view>

namespace kwo {

// Characters CP949 cannot hold become '?', as the ANSI conversion of the original did.
std::string Utf8ToCp949(std::string_view utf8);
// Invalid or truncated sequences become U+FFFD rather than failing the whole text.
std::string Cp949ToUtf8(std::string_view cp949);

// The text without the characters CP949 has no form for (an emoji, for one), which the ANSI
// conversion would turn into '?'; everything else stays as it is.
std::string DropNonCp949(std::string_view utf8);

// Length of a UTF-8 text once written in CP949 (a Korean syllable counts 2, ASCII 1).
std::size_t Cp949Length(std::string_view utf8);
// Longest prefix of a UTF-8 text whose CP949 form fits in maxBytes.
std::string Cp949Cut(std::string_view utf8, std::size_t maxBytes);
// The same cut on text already in CP949: never ends on a lead byte.
std::string Cp949CutBytes(std::string_view cp949, std::size_t maxBytes);

// True for a byte that starts a double-byte CP949 character.
constexpr bool IsCp949LeadByte(unsigned char c) {
    return c >= 0x81 && c <= 0xFE;
}

} // namespace kwo
