/*
 * Builds and checks the signature file that accompanies a download list. The signed message is a
 * magic line, a channel line and a sequence line, followed by the list's bytes. The signature file
 * repeats those three lines and adds an "ed25519" line with 128 hex digits. Verification parses
 * that file strictly, rebuilds the message around the list in hand and checks it through OpenSSL's
 * EVP interface with a 32-byte Ed25519 public key given in hex. The signing side makes a key pair,
 * signs the same message with a PEM private key and formats the file that ParseUpdateSignature
 * reads back.
 */
#include "updater/UpdateSignature.h"

#include "library/crypto/Lib.Crypt.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <charconv>
#include <memory>

namespace kwo {

namespace {

using PKey = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using MdCtx = std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)>;

// Upper-case, two digits per byte, high nibble first: byte 0xA5 gives "A5".
std::string BytesToHex(std::string_view bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string hex;
    for (unsigned char c : bytes) {
        hex.push_back(digits[c >> 4]);
        hex.push_back(digits[c & 15]);
    }
    return hex;
}

constexpr std::string_view kMagicLine = "KWO-UPDATE-SIGNATURE 1\n";

bool IsChannel(std::string_view channel) {
    return channel == "real" || channel == "pilot";
}

// Takes one line, "<word> <value>\n", off the front of `text`.
bool TakeLine(std::string_view& text, std::string_view word, std::string_view& value) {
    // The line is used up even when it does not match; the value must not be empty, so "sequence
    // \n" fails.
    const auto end = text.find('\n');
    if (end == std::string_view::npos)
        return false;
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(end + 1);
    if (line.size() <= word.size() + 1 || !line.starts_with(word) || line[word.size()] != ' ')
        return false;
    value = line.substr(word.size() + 1);
    return true;
}

} // namespace

std::string SignedUpdateMessage(std::string_view channel, std::uint64_t sequence, std::string_view list) {
    std::string message(kMagicLine);
    message += "channel ";
    message += channel;
    message += "\nsequence ";
    message += std::to_string(sequence);
    message += '\n';
    message += list;
    return message;
}

bool ParseUpdateSignature(std::string_view text, TUpdateSignature& out) {
    if (!text.starts_with(kMagicLine))
        return false;
    text.remove_prefix(kMagicLine.size());
    std::string_view channel, sequence, signature;
    // The three lines must come in this order, and the text must end right after the newline of
    // the ed25519 line.
    if (!TakeLine(text, "channel", channel) || !TakeLine(text, "sequence", sequence) ||
        !TakeLine(text, "ed25519", signature) || !text.empty())
        return false;
    if (!IsChannel(channel))
        return false;
    // One spelling for each number: the signed line is rebuilt from the value.
    if (sequence.size() > 1 && sequence.front() == '0')
        return false;
    std::uint64_t number = 0;
    // For an unsigned number from_chars accepts no sign and reports values above 2^64-1 as out of
    // range, so both are refused here.
    const auto [end, ec] = std::from_chars(sequence.data(), sequence.data() + sequence.size(), number);
    if (ec != std::errc() || end != sequence.data() + sequence.size())
        return false;
    std::string raw;
    // The signature must be exactly 128 characters that HexToBinary turns into 64 bytes, the size
    // of an Ed25519 signature.
    if (signature.size() != 128 || HexToBinary(signature, raw) != 64)
        return false;
    // out is written only after every check has passed.
    out.Channel = std::string(channel);
    out.Sequence = number;
    out.Signature = std::move(raw);
    return true;
}

std::string FormatUpdateSignature(const TUpdateSignature& signature) {
    // An empty list leaves the header ending after "sequence N\n", so appending the ed25519 line
    // gives exactly the text ParseUpdateSignature expects.
    std::string text = SignedUpdateMessage(signature.Channel, signature.Sequence, {});
    text += "ed25519 ";
    text += BytesToHex(signature.Signature);
    text += '\n';
    return text;
}

bool VerifyUpdateList(std::string_view list, std::string_view signatureFile, std::string_view publicKeyHex,
                      TUpdateSignature& out) {
    TUpdateSignature parsed;
    if (!ParseUpdateSignature(signatureFile, parsed))
        return false;
    // Channel and sequence are part of the signed message, so a signature made for one channel or
    // sequence does not verify with another.
    if (!VerifyUpdateSignature(SignedUpdateMessage(parsed.Channel, parsed.Sequence, list), parsed.Signature,
                               publicKeyHex))
        return false;
    out = std::move(parsed);
    return true;
}

bool VerifyUpdateSignature(std::string_view message, std::string_view signature,
                           std::string_view publicKeyHex) {
    std::string raw;
    // The key must decode to 32 bytes and the signature must be 64 raw bytes before OpenSSL is
    // called.
    if (signature.size() != 64 || HexToBinary(publicKeyHex, raw) < 0 || raw.size() != 32)
        return false;
    PKey key(EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr,
                                         reinterpret_cast<const unsigned char*>(raw.data()), raw.size()),
             EVP_PKEY_free);
    MdCtx ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    // Ed25519 takes no separate digest, so the digest is null and verification is a single call
    // over the whole message.
    if (!key || !ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return false;
    // Only a return of 1 means the signature is valid; 0 and negative error codes both give false.
    return EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char*>(signature.data()),
                            signature.size(), reinterpret_cast<const unsigned char*>(message.data()),
                            message.size()) == 1;
}

bool GenerateUpdateKeyPair(std::string& privatePem, std::string& publicKeyHex) {
    PKey key(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"), EVP_PKEY_free);
    if (!key)
        return false;
    unsigned char pub[32];
    std::size_t pubLen = sizeof pub;
    if (EVP_PKEY_get_raw_public_key(key.get(), pub, &pubLen) != 1 || pubLen != 32)
        return false;
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), BIO_free);
    // The private key is written as unencrypted PEM, since no cipher or passphrase is given.
    if (!bio || PEM_write_bio_PrivateKey(bio.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1)
        return false;
    char* data = nullptr;
    const long len = BIO_get_mem_data(bio.get(), &data);
    // data points into the BIO's own buffer, so it is copied before the BIO is freed.
    privatePem.assign(data, static_cast<std::size_t>(len));
    publicKeyHex = BytesToHex(std::string_view(reinterpret_cast<const char*>(pub), pubLen));
    return true;
}

bool SignUpdateList(std::string_view message, std::string_view privatePem, std::string& signature) {
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(
        BIO_new_mem_buf(privatePem.data(), static_cast<int>(privatePem.size())), BIO_free);
    if (!bio)
        return false;
    PKey key(PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr), EVP_PKEY_free);
    MdCtx ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    // A PEM key of any other type is refused, so only Ed25519 signatures come out of here.
    if (!key || !ctx || EVP_PKEY_get_id(key.get()) != EVP_PKEY_ED25519 ||
        EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return false;
    unsigned char sig[64];
    std::size_t sigLen = sizeof sig;
    if (EVP_DigestSign(ctx.get(), sig, &sigLen, reinterpret_cast<const unsigned char*>(message.data()),
                       message.size()) != 1)
        return false;
    signature.assign(reinterpret_cast<const char*>(sig), sigLen);
    return true;
}

bool SignUpdateListFile(std::string_view list, std::string_view channel, std::uint64_t sequence,
                        std::string_view privatePem, std::string& signatureFile) {
    // Applies the same channel check as parsing, so the channel of a file signed here is always
    // accepted by ParseUpdateSignature.
    if (!IsChannel(channel))
        return false;
    TUpdateSignature signature;
    signature.Channel = std::string(channel);
    signature.Sequence = sequence;
    if (!SignUpdateList(SignedUpdateMessage(channel, sequence, list), privatePem, signature.Signature))
        return false;
    signatureFile = FormatUpdateSignature(signature);
    return true;
}

} // namespace kwo
