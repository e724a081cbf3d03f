/*
 * Keeps the saved login password out of the settings in readable form. A 32-byte key is read from
 * a per-user file, or made there on first use, and the password is sealed with AES-256-GCM through
 * the loaded OpenSSL functions. SealPassword makes the key when it is missing and returns the
 * prefix plus Base64 of nonce, cipher text and tag. UnsealPassword only reads an existing key, and
 * returns any value without the prefix unchanged. DefaultLoginKeyFile picks the key file's path
 * from the environment or the user database.
 */
#include "shell/mainwindow/uLoginPassword.h"

#include "library/Lib.OpenSsl.h"
#include "library/crypto/Lib.Crypt.h"
#include "platform/RuntimeDir.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kwo {
namespace {

// A password of n bytes seals to 12 + n + 16 bytes before Base64, so a 5-byte password gives 33.
constexpr size_t kKeySize = 32, kNonceSize = 12, kTagSize = 16;

// O_NOFOLLOW makes the open fail on a symbolic link. The checks below run fstat on that same
// descriptor, so the file that is checked is the file that is read.
bool ReadKey(const std::string& path, std::string& key) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;
    // Only a key nobody else could have read or planted is used.
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid() ||
        (st.st_mode & 077) != 0) {
        ::close(fd);
        return false;
    }
    // One byte more than the key is asked for. A file longer than 32 bytes therefore reads 33 and
    // is refused, and so is a shorter one.
    char buf[kKeySize + 1];
    ssize_t n = ::read(fd, buf, sizeof buf);
    ::close(fd);
    if (n != static_cast<ssize_t>(kKeySize))
        return false;
    key.assign(buf, kKeySize);
    return true;
}

// The key of this user; made (0600, exclusive create) when the file does not exist yet.
bool LoadOrMakeKey(const std::string& path, std::string& key) {
    // An empty path (the user has no home) yields no key, so nothing gets sealed.
    if (path.empty())
        return false;
    // The key's folder must be the user's own and closed to others, or the password is not saved.
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    std::error_code ec;
    // Only the folder's parent is created here. The key folder itself is left to EnsurePrivateDir,
    // which must succeed before any key is read or made in it.
    if (!folder.empty())
        std::filesystem::create_directories(folder.parent_path(), ec);
    if (!folder.empty() && !EnsurePrivateDir(folder.string()))
        return false;
    if (ReadKey(path, key))
        return true;
    unsigned char fresh[kKeySize];
    if (!OpenSsl().Loaded || OpenSsl().RandBytes(fresh, sizeof fresh) != 1)
        return false;
    // O_EXCL lets exactly one of two racing starts create the file. The other gets EEXIST and
    // reads the key the first one wrote.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return errno == EEXIST && ReadKey(path, key); // another start made it first
    bool ok = ::write(fd, fresh, sizeof fresh) == static_cast<ssize_t>(sizeof fresh);
    ok = ::close(fd) == 0 && ok;
    // A short write or a failed close removes the file rather than leaving a partial key behind.
    if (!ok) {
        ::unlink(path.c_str());
        return false;
    }
    key.assign(reinterpret_cast<char*>(fresh), kKeySize);
    return true;
}

using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, decltype(TOpenSslApi::CipherCtxFree)>;

} // namespace

// The environment variable overrides everything. XDG_CONFIG_HOME and HOME count only when they
// begin with '/'. For example, HOME=/home/u with no XDG value gives /home/u/.config/kwo/login.key.
std::string DefaultLoginKeyFile() {
    if (const char* p = std::getenv("KWO_LOGIN_KEY_FILE"); p && *p)
        return p;
    std::string base;
    if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x == '/')
        base = x;
    else if (const char* h = std::getenv("HOME"); h && *h == '/')
        base = std::string(h) + "/.config";
    else if (const passwd* pw = ::getpwuid(::geteuid()); pw && pw->pw_dir && *pw->pw_dir == '/')
        base = std::string(pw->pw_dir) + "/.config";
    else
        return {}; // no home of our own: the password is not saved
    return base + "/kwo/login.key";
}

std::string SealPassword(const std::string& plain, const std::string& keyFile) {
    std::string key;
    if (!LoadOrMakeKey(keyFile, key))
        return {};
    const TOpenSslApi& ssl = OpenSsl();
    unsigned char nonce[kNonceSize];
    if (!ssl.Loaded || ssl.RandBytes(nonce, sizeof nonce) != 1)
        return {};
    CipherCtx ctx(ssl.CipherCtxNew(), ssl.CipherCtxFree);
    std::string out(reinterpret_cast<char*>(nonce), kNonceSize);
    // GCM cipher text is as long as the plain text, so the whole output is sized up front. The tag
    // is then written at dst + len + fin, directly after the cipher text.
    out.resize(kNonceSize + plain.size() + kTagSize);
    auto* dst = reinterpret_cast<unsigned char*>(out.data()) + kNonceSize;
    int len = 0, fin = 0;
    if (!ctx ||
        ssl.EncryptInit(ctx.get(), ssl.Aes256Gcm(), nullptr,
                        reinterpret_cast<const unsigned char*>(key.data()), nonce) != 1 ||
        ssl.EncryptUpdate(ctx.get(), dst, &len, reinterpret_cast<const unsigned char*>(plain.data()),
                          static_cast<int>(plain.size())) != 1 ||
        ssl.EncryptFinal(ctx.get(), dst + len, &fin) != 1 ||
        ssl.CipherCtxCtrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagSize, dst + len + fin) != 1)
        return {};
    return kSealedPrefix + Base64Encode(out);
}

std::string UnsealPassword(const std::string& stored, const std::string& keyFile) {
    const std::string prefix(kSealedPrefix);
    // A value without the prefix is returned as stored, and no key is read for it.
    if (stored.compare(0, prefix.size(), prefix) != 0)
        return stored;
    const std::string raw = Base64Decode(stored.substr(prefix.size()));
    std::string key;
    const TOpenSslApi& ssl = OpenSsl();
    // Fewer than 28 raw bytes cannot hold a nonce and a tag. The key is only read here and never
    // made, so a missing key also gives "".
    if (raw.size() < kNonceSize + kTagSize || !ReadKey(keyFile, key) || !ssl.Loaded)
        return {};
    const size_t n = raw.size() - kNonceSize - kTagSize;
    const auto* bytes = reinterpret_cast<const unsigned char*>(raw.data());
    std::string plain(n, '\0');
    CipherCtx ctx(ssl.CipherCtxNew(), ssl.CipherCtxFree);
    int len = 0, fin = 0;
    // The raw layout is the nonce (first 12 bytes), then n cipher bytes, then the tag (last 16
    // bytes).
    std::string tag = raw.substr(kNonceSize + n);
    if (!ctx ||
        ssl.DecryptInit(ctx.get(), ssl.Aes256Gcm(), nullptr,
                        reinterpret_cast<const unsigned char*>(key.data()), bytes) != 1 ||
        ssl.DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(plain.data()), &len, bytes + kNonceSize,
                          static_cast<int>(n)) != 1 ||
        ssl.CipherCtxCtrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagSize, tag.data()) != 1 ||
        ssl.DecryptFinal(ctx.get(), reinterpret_cast<unsigned char*>(plain.data()) + len, &fin) != 1)
        return {};
    return plain;
}

} // namespace kwo
