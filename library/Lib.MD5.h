#pragma once
// MD5 digests (RFC 1321) and their text form: 32 upper-case hexadecimal digits, two per byte in
// digest order. Packed files carry the text of their unpacked bytes and the update list the text of
// each file; texts are always compared as they stand, case-sensitively.
#include <array>
#include <cstddef>
#include <istream>
#include <string>
#include <string_view>

namespace kwo {

using TMD5Digest = std::array<unsigned char, 16>;

TMD5Digest MD5OfBuffer(const void* data, std::size_t length);
// The digest of the text's bytes as they are held (no conversion).
TMD5Digest MD5OfString(std::string_view text);
// The digest of the whole stream, read from its start in blocks of 4096 bytes until its size is read
// or a read gives nothing. The stream's position is put back afterwards, also when a read raises.
TMD5Digest MD5OfStream(std::istream& stream);
// The digest of the whole file open as `fd`, read from its start (its position is left alone).
// False when a read failed.
bool MD5OfDescriptor(int fd, TMD5Digest& digest);

std::string MD5DigestToHex(const TMD5Digest& digest);
// The MD5 text of a byte array.
std::string MD5OfBytes(std::string_view bytes);

} // namespace kwo
