#include "library/Lib.MD5.h"

#include <openssl/evp.h>

#include <memory>
#include <stdexcept>

namespace kwo {

namespace {

// One running digest; OpenSSL's context is released on every path.
class MD5Context {
public:
    MD5Context() : FContext(EVP_MD_CTX_new(), &EVP_MD_CTX_free) {
        if (!FContext || EVP_DigestInit_ex(FContext.get(), EVP_md5(), nullptr) != 1)
            throw std::runtime_error("MD5 is not available");
    }
    void Update(const void* data, std::size_t length) {
        if (length > 0 && EVP_DigestUpdate(FContext.get(), data, length) != 1)
            throw std::runtime_error("MD5 update failed");
    }
    TMD5Digest Final() {
        TMD5Digest digest{};
        unsigned int size = 0;
        if (EVP_DigestFinal_ex(FContext.get(), digest.data(), &size) != 1 || size != digest.size())
            throw std::runtime_error("MD5 final failed");
        return digest;
    }

private:
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> FContext;
};

// Puts a stream back where it was, whatever happens while it is read.
class StreamPositionGuard {
public:
    explicit StreamPositionGuard(std::istream& stream)
        : FStream(stream), FState(stream.rdstate()), FPosition(stream.tellg()) {}
    ~StreamPositionGuard() {
        try {
            FStream.clear();
            if (FPosition != std::streampos(-1))
                FStream.seekg(FPosition);
            FStream.clear(FState);
        } catch (...) {
            // A stream that raises while being put back has nothing more to give.
        }
    }
    StreamPositionGuard(const StreamPositionGuard&) = delete;
    StreamPositionGuard& operator=(const StreamPositionGuard&) = delete;

private:
    std::istream& FStream;
    std::ios_base::iostate FState;
    std::streampos FPosition;
};

} // namespace

TMD5Digest MD5OfBuffer(const void* data, std::size_t length) {
    MD5Context context;
    context.Update(data, length);
    return context.Final();
}

TMD5Digest MD5OfString(std::string_view text) {
    return MD5OfBuffer(text.data(), text.size());
}

TMD5Digest MD5OfStream(std::istream& stream) {
    MD5Context context;
    StreamPositionGuard guard(stream);
    stream.clear();
    stream.seekg(0, std::ios::end);
    const std::streamoff size = stream.fail() ? -1 : std::streamoff(stream.tellg());
    stream.clear();
    stream.seekg(0, std::ios::beg);

    char block[4096];
    std::streamoff done = 0;
    while (size < 0 || done < size) {
        stream.read(block, sizeof block);
        const std::streamsize got = stream.gcount();
        if (got <= 0)
            break;
        context.Update(block, std::size_t(got));
        done += got;
    }
    return context.Final();
}

std::string MD5DigestToHex(const TMD5Digest& digest) {
    static constexpr char Digits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(digest.size() * 2);
    for (unsigned char b : digest) {
        text += Digits[b >> 4];
        text += Digits[b & 0x0F];
    }
    return text;
}

std::string MD5OfBytes(std::string_view bytes) {
    return MD5DigestToHex(MD5OfString(bytes));
}

} // namespace kwo
