/*
 * Opens libcrypto, then libssl, binds every function TOpenSslApi holds and initialises libssl
 * without its error texts. OpenSsl builds this once, on its first call, as a function-local
 * static, which C++ initialises only once even when threads race.
 */
#include "library/Lib.OpenSsl.h"

#include "library/Lib.LazyLibrary.h"

namespace kwo {

namespace {

TOpenSslApi LoadOpenSsl() {
    TOpenSslApi api;
    void* crypto = OpenLazyLibrary(KWO_CRYPTO_SONAME);
    // libssl is tried only once libcrypto has opened.
    void* ssl = crypto ? OpenLazyLibrary(KWO_SSL_SONAME) : nullptr;
    decltype(&::OPENSSL_init_ssl) init = nullptr;
    // The && chain stops at the first missing symbol, so Loaded then stays false even though
    // earlier pointers may already be set.
    const bool found =
        ssl && ResolveLazySymbol(ssl, "OPENSSL_init_ssl", init) &&
        ResolveLazySymbol(ssl, "SSL_CTX_load_verify_locations", api.SslCtxLoadVerifyLocations) &&
        ResolveLazySymbol(crypto, "RAND_bytes", api.RandBytes) &&
        ResolveLazySymbol(crypto, "EVP_aes_256_gcm", api.Aes256Gcm) &&
        ResolveLazySymbol(crypto, "EVP_CIPHER_CTX_new", api.CipherCtxNew) &&
        ResolveLazySymbol(crypto, "EVP_CIPHER_CTX_free", api.CipherCtxFree) &&
        ResolveLazySymbol(crypto, "EVP_CIPHER_CTX_ctrl", api.CipherCtxCtrl) &&
        ResolveLazySymbol(crypto, "EVP_EncryptInit_ex", api.EncryptInit) &&
        ResolveLazySymbol(crypto, "EVP_EncryptUpdate", api.EncryptUpdate) &&
        ResolveLazySymbol(crypto, "EVP_EncryptFinal_ex", api.EncryptFinal) &&
        ResolveLazySymbol(crypto, "EVP_DecryptInit_ex", api.DecryptInit) &&
        ResolveLazySymbol(crypto, "EVP_DecryptUpdate", api.DecryptUpdate) &&
        ResolveLazySymbol(crypto, "EVP_DecryptFinal_ex", api.DecryptFinal);
    // OPENSSL_init_ssl returns 1 on success; any other result leaves Loaded false.
    api.Loaded =
        found && init(OPENSSL_INIT_NO_LOAD_SSL_STRINGS | OPENSSL_INIT_NO_LOAD_CRYPTO_STRINGS, nullptr) == 1;
    return api;
}

} // namespace

const TOpenSslApi& OpenSsl() {
    static const TOpenSslApi api = LoadOpenSsl();
    return api;
}

} // namespace kwo
