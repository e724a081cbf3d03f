#pragma once
// OpenSSL, opened the first time a cipher, random bytes or a TLS context is needed rather than
// linked: loading and binding libcrypto and libssl cost every start about a millisecond, and the
// start needs neither. Only the headers are used at build time; the functions are taken from the
// libraries when first asked for.
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/ssl.h>

namespace kwo {

struct TOpenSslApi {
    bool Loaded = false; // false: OpenSSL is missing here; every caller then fails its own way
    decltype(&::RAND_bytes) RandBytes = nullptr;
    decltype(&::EVP_aes_256_gcm) Aes256Gcm = nullptr;
    decltype(&::EVP_CIPHER_CTX_new) CipherCtxNew = nullptr;
    decltype(&::EVP_CIPHER_CTX_free) CipherCtxFree = nullptr;
    decltype(&::EVP_CIPHER_CTX_ctrl) CipherCtxCtrl = nullptr;
    decltype(&::EVP_EncryptInit_ex) EncryptInit = nullptr;
    decltype(&::EVP_EncryptUpdate) EncryptUpdate = nullptr;
    decltype(&::EVP_EncryptFinal_ex) EncryptFinal = nullptr;
    decltype(&::EVP_DecryptInit_ex) DecryptInit = nullptr;
    decltype(&::EVP_DecryptUpdate) DecryptUpdate = nullptr;
    decltype(&::EVP_DecryptFinal_ex) DecryptFinal = nullptr;
    decltype(&::SSL_CTX_load_verify_locations) SslCtxLoadVerifyLocations = nullptr;
};

// Loaded and initialised once, by whichever thread asks first. The initialisation leaves out
// OpenSSL's error texts (nothing here shows them; half a megabyte otherwise); it has to come before
// libcurl's, which is why the first request asks for this before libcurl is opened.
const TOpenSslApi& OpenSsl();

} // namespace kwo
