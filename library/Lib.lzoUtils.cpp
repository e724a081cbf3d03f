/*
 * Builds and reads packed files: a 1024-byte header, then an LZO1 block scrambled with a one-byte
 * key. Packing goes from read bytes through BuildPackage (a header naming the file with the MD5 of
 * the unpacked bytes, LZOCompressBytes, ScrambleBytes) to a whole-file replace or a stream write.
 * Unpacking goes from GetPackKind through UnpackBytes (unscramble, LZODecompressBytes, optional
 * digest check) to a write. The Convert routines choose the direction from the source's kind:
 * plain input is packed, kind 1 or 2 is unpacked. The only shared state is the atomic packing key
 * behind PackingKey and SetPackingKey; each routine here takes its key as an argument instead.
 */
#include "library/Lib.lzoUtils.h"

#include "library/Lib.CP949.h"
#include "library/Lib.MD5.h"
#include "library/Lib.lzo.h"
#include "platform/SafeSave.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kwo {

namespace {

// Atomic so that SetPackingKey and PackingKey may run on different threads without a data race.
std::atomic<std::uint8_t> gPackingKey{DefaultPackingKey};

// Text of a fixed header field up to its first zero byte.
std::string_view FieldText(std::string_view packed, std::size_t offset, std::size_t size) {
    // An offset past the end gives empty text; an offset equal to the size gives an empty view,
    // and a field running past the end is cut to the bytes that are there.
    if (packed.size() < offset)
        return {};
    std::string_view field = packed.substr(offset, size);
    const auto zero = field.find('\0');
    return zero == std::string_view::npos ? field : field.substr(0, zero);
}

// Readers see the old file or the new one, never half of it. An existing target keeps its permissions.
bool ReplaceFile(const std::string& fileName, std::string_view first, std::string_view second) {
    // A path ending in a separator, such as "dir/", has an empty filename and is refused before
    // SafeSave sees it.
    if (fileName.empty() || std::filesystem::path(fileName).filename().empty())
        return false;
    return SafeSave(fileName, {first, second});
}

std::string FileNameOnly(const std::string& path) {
    return std::filesystem::path(path).filename().string();
}

// Header and scrambled payload of `data`, the header naming `nameInHeader`.
void BuildPackage(std::string_view data, const std::string& nameInHeader, std::uint8_t key,
                  std::string& header, std::string& payload) {
    // The digest is taken over the unpacked bytes, so a reader can check it only after
    // unscrambling and decompressing.
    header = MakePackageHeader(nameInHeader, MD5OfBytes(data));
    payload = LZOCompressBytes(data);
    ScrambleBytes(payload, key);
}

bool PackDataToFile(std::string_view data, const std::string& nameInHeader, const std::string& targetFile,
                    std::uint8_t key) {
    // Empty data is refused before any header is built, so no file is written for it.
    if (data.empty())
        return false;
    std::string header, payload;
    BuildPackage(data, nameInHeader, key, header, payload);
    return WritePackageToFile(targetFile, header, payload);
}

} // namespace

std::uint8_t PackingKey() {
    return gPackingKey.load();
}
void SetPackingKey(std::uint8_t key) {
    gPackingKey.store(key);
}

int GetPackKind(std::string_view bytes) {
    if (FieldText(bytes, 0, PackSignatureField) == PackSignature)
        return pkPacked;
    if (bytes.substr(0, LZOMagic.size()) == LZOMagic)
        return pkLZOBlock;
    return pkPlain;
}

int GetFilePackKind(const std::string& fileName) {
    std::ifstream file(fileName, std::ios::binary);
    if (!file)
        return pkUnreadable;
    char head[PackSignatureField];
    file.read(head, sizeof head);
    const std::streamsize got = file.gcount();
    if (got <= 0)
        return pkUnreadable;
    return GetPackKind(std::string_view(head, std::size_t(got)));
}

std::string MakePackageHeader(const std::string& fileName, const std::string& md5Text) {
    std::string header(PackHeaderSize, '\0');
    header.replace(0, PackSignature.size(), PackSignature);
    // Bytes 32 to 36 lie between the 32-byte signature field and the name at offset 37, and every
    // header gets these same fixed values.
    header[32] = '\x01';
    header[33] = '\x00';
    header[34] = '\x00';
    header[35] = '\x01';
    header[36] = '\x01';
    // The name is cut to 255 CP949 bytes, so it ends at most at 37 + 255 = 292, the digest's
    // offset, and never overlaps it; a shorter name leaves zero bytes, where FieldText stops.
    const std::string name = Cp949CutBytes(Utf8ToCp949(FileNameOnly(fileName)), PackNameField);
    header.replace(PackNameOffset, name.size(), name);
    // Only the first 32 characters of the MD5 text are kept, filling offsets 292 to 323.
    const std::string digest = md5Text.substr(0, PackDigestField);
    header.replace(PackDigestOffset, digest.size(), digest);
    return header;
}

std::string PackageStoredName(std::string_view packed) {
    if (packed.size() < PackHeaderSize)
        return {};
    return Cp949ToUtf8(FieldText(packed, PackNameOffset, PackNameField));
}

std::string PackageStoredDigest(std::string_view packed) {
    if (packed.size() < PackHeaderSize)
        return {};
    return std::string(FieldText(packed, PackDigestOffset, PackDigestField));
}

void ScrambleBytes(std::string& bytes, std::uint8_t key) {
    // The mask starts at key mod 255, counts up and wraps from 254 to 0, so it never equals 255.
    // With key 250, bytes 0 to 4 take masks 250 to 254 and byte 5 takes 0. Keys 0 and 255
    // therefore scramble alike.
    unsigned mask = key % 255u;
    for (char& c : bytes) {
        c = char(static_cast<unsigned char>(c) ^ mask);
        if (++mask == 255u)
            mask = 0;
    }
}

bool IsSafeStoredName(std::string_view name) {
    if (name.empty() || name == ".")
        return false;
    return name.find('/') == std::string_view::npos && name.find('\\') == std::string_view::npos &&
           name.find("..") == std::string_view::npos;
}

bool UnpackBytes(std::string_view packed, std::string& data, std::uint8_t key, bool checkDigest) {
    switch (GetPackKind(packed)) {
    case pkLZOBlock:
        return LZODecompressBytes(packed, data);
    case pkPacked: {
        if (packed.size() <= PackHeaderSize)
            return false;
        // A copy is needed because ScrambleBytes works in place and the input is only a view.
        std::string block(packed.substr(PackHeaderSize));
        // The whole block is scrambled, its "LZO1" magic included. A key that differs mod 255
        // changes byte 0, so the magic check in LZODecompressBytes fails and false comes back
        // instead of ELZOError.
        ScrambleBytes(block, key);
        std::string result;
        // Decoding into a local leaves `data` as it was when the block or the digest check fails.
        if (!LZODecompressBytes(block, result))
            return false;
        // The size check above guarantees the buffer is longer than the header, so
        // PackageStoredDigest reads the real field here and not its empty fallback.
        if (checkDigest && MD5OfBytes(result) != PackageStoredDigest(packed))
            return false;
        data = std::move(result);
        return true;
    }
    default:
        return false;
    }
}

bool ReadFileBytes(const std::string& fileName, std::string& bytes) {
    std::ifstream file(fileName, std::ios::binary);
    if (!file)
        return false;
    std::string content;
    char buffer[65536];
    // The loop also takes the last partial chunk: read fails at end of file, but gcount still
    // holds the bytes that were read.
    while (file.read(buffer, sizeof buffer) || file.gcount() > 0)
        content.append(buffer, std::size_t(file.gcount()));
    if (content.empty())
        return false;
    bytes = std::move(content);
    return true;
}

bool ReadStreamBytes(std::istream& stream, std::string& bytes) {
    // Flags left by an earlier read to the end are cleared first, or seekg would fail; they are
    // cleared again afterwards so the caller's stream stays usable.
    stream.clear();
    stream.seekg(0, std::ios::beg);
    if (!stream)
        return false;
    std::string content;
    char buffer[65536];
    while (stream.read(buffer, sizeof buffer) || stream.gcount() > 0)
        content.append(buffer, std::size_t(stream.gcount()));
    stream.clear();
    if (content.empty())
        return false;
    bytes = std::move(content);
    return true;
}

bool WriteBytesToFile(const std::string& fileName, std::string_view bytes) {
    if (bytes.empty())
        return false;
    return ReplaceFile(fileName, bytes, {});
}

bool WriteBytesToStream(std::ostream& stream, std::string_view bytes) {
    stream.clear();
    stream.seekp(0, std::ios::beg);
    stream.write(bytes.data(), std::streamsize(bytes.size()));
    stream.flush();
    if (!stream)
        return false;
    // The size is taken at the stream's end, so a stream already longer than `bytes` reports false
    // even though every byte was written.
    stream.seekp(0, std::ios::end);
    const std::streampos size = stream.tellp();
    return !stream.fail() && size == std::streampos(std::streamoff(bytes.size()));
}

bool WritePackageToFile(const std::string& fileName, std::string_view header, std::string_view payload) {
    // One of the two parts may be empty, but not both.
    if (header.empty() && payload.empty())
        return false;
    return ReplaceFile(fileName, header, payload);
}

bool WritePackageToStream(std::ostream& stream, std::string_view header, std::string_view payload) {
    std::string package;
    package.reserve(header.size() + payload.size());
    package.append(header).append(payload);
    return WriteBytesToStream(stream, package);
}

bool PackFileToFile(const std::string& sourceFile, const std::string& targetFile, std::uint8_t key) {
    std::string data;
    if (!ReadFileBytes(sourceFile, data))
        return false;
    return PackDataToFile(data, sourceFile, targetFile, key);
}

bool PackBytesToFile(std::string_view bytes, const std::string& targetFile, std::uint8_t key) {
    // The header names the target file, since there is no source file to name.
    return PackDataToFile(bytes, targetFile, targetFile, key);
}

bool PackFileToStream(const std::string& sourceFile, std::ostream& stream, std::uint8_t key) {
    std::string data;
    if (!ReadFileBytes(sourceFile, data))
        return false;
    std::string header, payload;
    BuildPackage(data, sourceFile, key, header, payload);
    return WritePackageToStream(stream, header, payload);
}

bool ConvertFileToFile(const std::string& sourceFile, const std::string& targetFile, std::uint8_t key) {
    const int kind = GetFilePackKind(sourceFile);
    if (kind == pkPlain)
        return PackFileToFile(sourceFile, targetFile, key);
    // pkUnreadable ends here with false.
    if (kind != pkLZOBlock && kind != pkPacked)
        return false;
    std::string packed;
    if (!ReadFileBytes(sourceFile, packed))
        return false;

    // For a kind-1 source an empty target stays empty and ReplaceFile refuses it, so the call
    // returns false.
    std::string target = targetFile;
    if (target.empty() && kind == pkPacked) {
        // The stored name comes from the file itself: it may only name a file beside the source.
        const std::string stored = PackageStoredName(packed);
        if (!IsSafeStoredName(stored))
            return false;
        target = (std::filesystem::path(sourceFile).parent_path() / stored).string();
    }
    std::string data;
    if (!UnpackBytes(packed, data, key, true))
        return false;
    return WriteBytesToFile(target, data);
}

bool ConvertFileToStream(const std::string& sourceFile, std::ostream& stream, std::uint8_t key) {
    const int kind = GetFilePackKind(sourceFile);
    if (kind == pkPlain)
        return PackFileToStream(sourceFile, stream, key);
    if (kind != pkLZOBlock && kind != pkPacked)
        return false;
    std::string packed, data;
    // No digest check is made here, unlike the file and stream-to-file paths.
    if (!ReadFileBytes(sourceFile, packed) || !UnpackBytes(packed, data, key, false))
        return false;
    return WriteBytesToStream(stream, data);
}

bool ConvertStreamToFile(std::istream& stream, const std::string& targetFile, std::uint8_t key) {
    std::string bytes;
    if (!ReadStreamBytes(stream, bytes))
        return false;
    // Plain bytes are packed with the target file's name in the header.
    if (GetPackKind(bytes) == pkPlain)
        return PackBytesToFile(bytes, targetFile, key);
    std::string data;
    if (!UnpackBytes(bytes, data, key, true))
        return false;
    return WriteBytesToFile(targetFile, data);
}

} // namespace kwo
