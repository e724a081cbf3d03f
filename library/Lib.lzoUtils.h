#pragma once
// The packed-file format of the data files (".cfg"), the plug-in packages (".epu") and the updater's
// downloads: a 1024-byte header (signature, format word, the packed file's name, MD5 text of the
// unpacked bytes) followed by an LZO1 block whose bytes are scrambled by position with the packing
// key K. Readers also take a bare LZO1 block (kind 1) and plain data (kind 0).
//
// Bytes travel in std::string. Streams are the standard ones: the routines that read a stream take it
// from its start, those that write it write from its start. Files are replaced atomically (a
// temporary file in the same folder, then a rename), so a failed or interrupted write leaves the old
// file as it was.
#include <cstddef>
#include <cstdint>
#include <istream>
#include <ostream>
#include <string>
#include <string_view>

namespace kwo {

inline constexpr std::string_view PackSignature = "VORTIQALEMUS";
inline constexpr std::size_t PackHeaderSize = 1024;
inline constexpr std::size_t PackSignatureField = 32;
inline constexpr std::size_t PackNameOffset = 37;
inline constexpr std::size_t PackNameField = 255;
inline constexpr std::size_t PackDigestOffset = 292;
inline constexpr std::size_t PackDigestField = 32;

// Results of GetPackKind and GetFilePackKind.
enum TPackKind : int { pkUnreadable = -1, pkPlain = 0, pkLZOBlock = 1, pkPacked = 2 };

// The packing key byte K, shared by every writer and reader of packed files (both programs and the
// tool that prepares the update server's files). It is a setting: the session's settings table sets
// it at start; until then it holds the built-in value. It is never logged.
inline constexpr std::uint8_t DefaultPackingKey = 0xB7;
std::uint8_t PackingKey();
void SetPackingKey(std::uint8_t key);

// Kind of a buffer, decided on its first 32 bytes: 2 packed file, 1 bare LZO1 block, 0 plain.
int GetPackKind(std::string_view bytes);
// The same for a file; -1 when it cannot be opened or read, or has no bytes.
int GetFilePackKind(const std::string& fileName);

// Build a packed file. The header names the source file (PackBytesToFile: the target file). An
// unreadable or empty source, or a failed write, gives false and leaves the target untouched.
bool PackFileToFile(const std::string& sourceFile, const std::string& targetFile, std::uint8_t key);
bool PackBytesToFile(std::string_view bytes, const std::string& targetFile, std::uint8_t key);
bool PackFileToStream(const std::string& sourceFile, std::ostream& stream, std::uint8_t key);

// A packed source (kind 1 or 2) is unpacked into the target, a kind-2 one only when its MD5 text
// matches; a plain source is packed into the target. For a kind-2 source an empty target name means
// the name stored in the header, in the source's folder; a stored name holding a path separator or
// ".." is refused. A damaged LZO1 block raises ELZOError.
bool ConvertFileToFile(const std::string& sourceFile, const std::string& targetFile, std::uint8_t key);
// Unpacks kind 1 or 2 into the stream without the MD5 check; packs a plain file into it.
bool ConvertFileToStream(const std::string& sourceFile, std::ostream& stream, std::uint8_t key);
// Unpacks the stream's bytes into the file (MD5 check for kind 2); packs plain bytes into it.
bool ConvertStreamToFile(std::istream& stream, const std::string& targetFile, std::uint8_t key);

// Whole-file and whole-stream helpers.
// False when the file cannot be opened, is empty or nothing was read.
bool ReadFileBytes(const std::string& fileName, std::string& bytes);
// The stream's bytes from its start; false when it holds none.
bool ReadStreamBytes(std::istream& stream, std::string& bytes);
// True when anything was written; empty bytes write nothing.
bool WriteBytesToFile(const std::string& fileName, std::string_view bytes);
// True when the stream's size afterwards equals the byte count.
bool WriteBytesToStream(std::ostream& stream, std::string_view bytes);
// The header, then the payload.
bool WritePackageToFile(const std::string& fileName, std::string_view header, std::string_view payload);
bool WritePackageToStream(std::ostream& stream, std::string_view header, std::string_view payload);

// The pieces the routines above are made of.
// The 1024-byte header for data whose MD5 text is `md5Text`, naming `fileName` without its folder
// (written in CP949, cut to the field without splitting a character).
std::string MakePackageHeader(const std::string& fileName, const std::string& md5Text);
// The name and the MD5 text a kind-2 buffer's header holds (each up to its first zero byte); the
// name is given back as UTF-8. Empty when the buffer is shorter than the header.
std::string PackageStoredName(std::string_view packed);
std::string PackageStoredDigest(std::string_view packed);
// XOR of byte i with (i + key) mod 255; applying it twice gives the bytes back.
void ScrambleBytes(std::string& bytes, std::uint8_t key);
// Unpacks a kind-1 or kind-2 buffer into `data`. False for plain data, a kind-2 buffer without a
// payload, a block that is not LZO1, or (with checkDigest) an MD5 mismatch; `data` is then
// untouched. A damaged block raises ELZOError.
bool UnpackBytes(std::string_view packed, std::string& data, std::uint8_t key, bool checkDigest);
// True when a name taken from a header can be used as a file name in a folder: not empty, no path
// separator, no "..".
bool IsSafeStoredName(std::string_view name);

} // namespace kwo
