#include "library/Lib.CP949.h"

#include <algorithm>
#include <cerrno>
#include <iconv.h>
#include <stdexcept>

namespace kwo {
namespace {

class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {
        if (cd_ == reinterpret_cast<iconv_t>(-1))
            throw std::runtime_error("iconv cannot convert CP949 on this system");
    }
    ~Converter() { iconv_close(cd_); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts what it can; a character that cannot be converted (or a broken sequence) is
    // skipped by `badLength(in)` bytes and replaced by `replacement`. `unitLength(in)` is how many
    // bytes the character at the start of `in` (not ASCII) takes at least.
    //
    // ASCII is the same in both encodings and most of what crosses here (keys, digits, markup): it
    // is copied as it is, and only the runs between go through iconv, which takes each byte
    // through two conversions.
    template <typename BadLength, typename UnitLength>
    std::string Run(std::string_view input, std::string_view replacement, BadLength badLength,
                    UnitLength unitLength) {
        std::string out;
        out.reserve(input.size() + input.size() / 2 + 4);
        std::size_t pos = 0;
        while (pos < input.size()) {
            std::size_t end = pos;
            while (end < input.size() && static_cast<unsigned char>(input[end]) < 0x80)
                ++end;
            out.append(input.data() + pos, end - pos);
            if (end == input.size())
                break;
            std::size_t stop = end;
            while (stop < input.size() && static_cast<unsigned char>(input[stop]) >= 0x80)
                stop += std::max<std::size_t>(1, unitLength(input.substr(stop)));
            stop = std::min(stop, input.size());
            Convert(input.substr(end, stop - end), replacement, badLength, out);
            pos = stop;
        }
        return out;
    }

private:
    template <typename BadLength>
    void Convert(std::string_view input, std::string_view replacement, BadLength badLength,
                 std::string& out) {
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        char* in = const_cast<char*>(input.data());
        std::size_t inLeft = input.size();
        char buffer[4096];
        while (inLeft > 0) {
            char* dst = buffer;
            std::size_t dstLeft = sizeof buffer;
            std::size_t rc = iconv(cd_, &in, &inLeft, &dst, &dstLeft);
            out.append(buffer, dst - buffer);
            if (rc != static_cast<std::size_t>(-1))
                continue;
            if (errno == E2BIG)
                continue;
            // EILSEQ or EINVAL: replace and step over the offending bytes. glibc's CP949 decoder
            // can report an illegal pair it has already consumed, leaving nothing to step over.
            if (inLeft == 0) {
                out.append(replacement);
                break;
            }
            std::size_t skip = badLength(std::string_view(in, inLeft));
            if (skip == 0 || skip > inLeft)
                skip = inLeft;
            out.append(replacement);
            in += skip;
            inLeft -= skip;
            iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        }
        char* dst = buffer;
        std::size_t dstLeft = sizeof buffer;
        iconv(cd_, nullptr, nullptr, &dst, &dstLeft);
        out.append(buffer, dst - buffer);
    }

    iconv_t cd_;
};

std::size_t Utf8SequenceLength(std::string_view s) {
    auto c = static_cast<unsigned char>(s[0]);
    std::size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
    // A truncated or malformed sequence is consumed one byte at a time.
    if (n > s.size())
        return 1;
    for (std::size_t i = 1; i < n; ++i)
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80)
            return 1;
    return n;
}

} // namespace

std::string Utf8ToCp949(std::string_view utf8) {
    thread_local Converter conv("CP949", "UTF-8");
    // Every byte of a UTF-8 character past ASCII is 0x80 or above: a run of them is whole.
    return conv.Run(utf8, "?", Utf8SequenceLength, [](std::string_view) -> std::size_t { return 1; });
}

std::string Cp949ToUtf8(std::string_view cp949) {
    thread_local Converter conv("UTF-8", "CP949");
    // A lead byte takes its trail byte with it, which may be an ASCII letter.
    const auto pairLength = [](std::string_view s) -> std::size_t {
        return IsCp949LeadByte(static_cast<unsigned char>(s[0])) && s.size() >= 2 ? 2 : 1;
    };
    return conv.Run(cp949, "\xEF\xBF\xBD", pairLength, pairLength);
}

std::string DropNonCp949(std::string_view utf8) {
    const auto marks = [](std::string_view text) { return std::count(text.begin(), text.end(), '?'); };
    // Every question mark of the converted text was one already: nothing to drop.
    if (marks(Utf8ToCp949(utf8)) == marks(utf8))
        return std::string(utf8);
    std::string kept;
    kept.reserve(utf8.size());
    for (std::size_t pos = 0; pos < utf8.size();) {
        const std::string_view character = utf8.substr(pos, Utf8SequenceLength(utf8.substr(pos)));
        if (character == "?" || Utf8ToCp949(character) != "?")
            kept.append(character);
        pos += character.size();
    }
    return kept;
}

std::size_t Cp949Length(std::string_view utf8) {
    return Utf8ToCp949(utf8).size();
}

std::string Cp949CutBytes(std::string_view cp949, std::size_t maxBytes) {
    std::size_t i = 0;
    while (i < cp949.size()) {
        std::size_t w = IsCp949LeadByte(static_cast<unsigned char>(cp949[i])) ? 2 : 1;
        if (i + w > maxBytes || i + w > cp949.size())
            break;
        i += w;
    }
    return std::string(cp949.substr(0, i));
}

std::string Cp949Cut(std::string_view utf8, std::size_t maxBytes) {
    // Walk the UTF-8 text a character at a time so the result is a prefix of the input itself.
    std::size_t used = 0, pos = 0;
    while (pos < utf8.size()) {
        std::size_t n = Utf8SequenceLength(utf8.substr(pos));
        std::size_t w = Cp949Length(utf8.substr(pos, n));
        if (used + w > maxBytes)
            break;
        used += w;
        pos += n;
    }
    return std::string(utf8.substr(0, pos));
}

} // namespace kwo
