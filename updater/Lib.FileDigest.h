#pragma once
// The MD5 digest of a file's whole content, with which the updater compares installed files with
// the download list.
#include "library/Lib.MD5.h"

#include <stdexcept>
#include <string>

namespace kwo {

class EFOpenError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Raises EFOpenError when the file cannot be opened. A file another program holds open for writing
// is read all the same.
TMD5Digest MD5OfFile(const std::string& fileName);
// MD5DigestToHex(MD5OfFile(fileName)): 32 upper-case hexadecimal digits.
std::string MD5TextOfFile(const std::string& fileName);

} // namespace kwo
