// URLs reach TWebURI from settings and from server replies (attachment and page addresses), and
// every request body goes through URLEncode: any bytes must parse without harm, and the encoder's
// output must be plain ASCII that decodes back to the input.
#include "library/Lib.WebProtocol.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

int Hex(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

void CheckEncoding(std::string_view text, const std::string& encoded, bool keepAmpersand) {
    std::string decoded;
    for (std::size_t i = 0; i < encoded.size(); ++i) {
        char c = encoded[i];
        if (c == '%') {
            if (i + 2 >= encoded.size())
                std::abort();
            int hi = Hex(encoded[i + 1]), lo = Hex(encoded[i + 2]);
            if (hi < 0 || lo < 0)
                std::abort();
            decoded.push_back(static_cast<char>(hi * 16 + lo));
            i += 2;
        } else {
            if (static_cast<unsigned char>(c) >= 0x80 || c == ' ' || c == '\n' || c == '\r' ||
                (c == '&' && !keepAmpersand))
                std::abort();
            decoded.push_back(c);
        }
    }
    if (decoded != text)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);

    kwo::TWebURI uri;
    bool ok = uri.Parse(text);
    if (ok == uri.Host.empty() || uri.Path.empty() || uri.Path.front() != '/' || uri.Port == 0)
        std::abort();
    // The referrer of the next URL is this one rebuilt, without its user information.
    const std::string expected = uri.Protocol + "://" + uri.Host + ":" + std::to_string(uri.Port) + uri.Path;
    uri.Parse("http://next.example/");
    if (ok && uri.Referrer != expected)
        std::abort();

    CheckEncoding(text, kwo::TWebProtocol::URLEncode(text), false);
    CheckEncoding(text, kwo::TWebProtocol::URLEncodeKeepAmpersand(text), true);
    return 0;
}
