#pragma once
// Authenticity of the download list: an Ed25519 signature (64 raw bytes, served beside the list as
// "update.jsn.sig") over the exact bytes of update.jsn. The updater holds the public key as a
// setting, 64 hexadecimal digits; the operators of the update server sign with kwo-sign.
#include <string>
#include <string_view>

namespace kwo {

inline constexpr std::string_view UpdateListSignatureSuffix = ".sig";

// True only when `publicKeyHex` is a well-formed Ed25519 key and `signature` verifies `message`.
bool VerifyUpdateSignature(std::string_view message, std::string_view signature,
                           std::string_view publicKeyHex);

// For the signing tool and tests: a new key pair (private key as PKCS#8 PEM, public key as hex),
// and a signature with a PEM private key. False when OpenSSL refuses.
bool GenerateUpdateKeyPair(std::string& privatePem, std::string& publicKeyHex);
bool SignUpdateList(std::string_view message, std::string_view privatePem, std::string& signature);

} // namespace kwo
