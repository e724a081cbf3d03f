/*
 * Opens the file in binary mode, raising EFOpenError when that fails, and digests the stream; the
 * text form hex-encodes that digest.
 */
#include "updater/Lib.FileDigest.h"

#include <fstream>

namespace kwo {

TMD5Digest MD5OfFile(const std::string& fileName) {
    std::ifstream in(fileName, std::ios::binary);
    if (!in)
        throw EFOpenError("Cannot open file \"" + fileName + "\".");
    return MD5OfStream(in);
}

std::string MD5TextOfFile(const std::string& fileName) {
    return MD5DigestToHex(MD5OfFile(fileName));
}

} // namespace kwo
