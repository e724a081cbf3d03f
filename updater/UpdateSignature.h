#pragma once
// Authenticity of the download list. The update server serves beside update.jsn a signature file
// "update.jsn.sig" of four text lines, each ending in a line feed:
//   KWO-UPDATE-SIGNATURE 1
//   channel <real|pilot>
//   sequence <decimal number, no leading zeros>
//   ed25519 <128 hexadecimal digits>
// The Ed25519 signature covers the first three lines exactly as written, followed by the exact
// bytes of update.jsn (plain or packed, as served). The channel binds a list to the real or the
// pilot folder; the sequence lets the updater refuse a list older than the one it installed last.
// The updater holds the public key as a setting (64 hexadecimal digits); operators sign with
// kwo-sign.
#include <cstdint>
#include <string>
#include <string_view>

namespace kwo {

inline constexpr std::string_view UpdateListSignatureSuffix = ".sig";

struct TUpdateSignature {
    std::string Channel; // "real" or "pilot"
    std::uint64_t Sequence = 0;
    std::string Signature; // 64 raw bytes
};

// Reads a signature file; false for anything but the exact four-line form.
bool ParseUpdateSignature(std::string_view text, TUpdateSignature& out);
// The signature file's text for a signature made over SignedUpdateMessage.
std::string FormatUpdateSignature(const TUpdateSignature& signature);
// The bytes the signature covers.
std::string SignedUpdateMessage(std::string_view channel, std::uint64_t sequence, std::string_view list);

// True only when `publicKeyHex` is a well-formed Ed25519 key, `signatureFile` is a well-formed
// signature file and its signature verifies `list` with its channel and sequence; `out` then holds them.
bool VerifyUpdateList(std::string_view list, std::string_view signatureFile, std::string_view publicKeyHex,
                      TUpdateSignature& out);

// The raw Ed25519 check underneath: `signature` (64 bytes) over `message`.
bool VerifyUpdateSignature(std::string_view message, std::string_view signature,
                           std::string_view publicKeyHex);

// For the signing tool and tests: a new key pair (private key as PKCS#8 PEM, public key as hex),
// and a signature with a PEM private key. False when OpenSSL refuses.
bool GenerateUpdateKeyPair(std::string& privatePem, std::string& publicKeyHex);
bool SignUpdateList(std::string_view message, std::string_view privatePem, std::string& signature);
// The whole signature file for `list` on `channel` with `sequence`; false when OpenSSL refuses or
// the channel is neither "real" nor "pilot".
bool SignUpdateListFile(std::string_view list, std::string_view channel, std::uint64_t sequence,
                        std::string_view privatePem, std::string& signatureFile);

} // namespace kwo
