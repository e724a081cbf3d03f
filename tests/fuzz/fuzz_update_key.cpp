// The updater's public-key setting and the signature file beside the download list: any text is
// read without harm, and in a signature file that is accepted the signed lines rebuilt from its
// values are exactly the lines it holds, so one file has one meaning.
#include "updater/UpdateSignature.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // The first line is taken as the key's text, the rest as the signature file.
    const auto cut = text.find('\n');
    const std::string_view key = text.substr(0, cut);
    const std::string_view rest = cut == std::string_view::npos ? std::string_view() : text.substr(cut + 1);

    kwo::TUpdateSignature parsed;
    if (kwo::ParseUpdateSignature(rest, parsed)) {
        if (!rest.starts_with(kwo::SignedUpdateMessage(parsed.Channel, parsed.Sequence, {})))
            __builtin_trap();
        kwo::TUpdateSignature again;
        if (!kwo::ParseUpdateSignature(kwo::FormatUpdateSignature(parsed), again) ||
            again.Signature != parsed.Signature || again.Sequence != parsed.Sequence)
            __builtin_trap();
    }
    kwo::TUpdateSignature verified;
    kwo::VerifyUpdateList("list", rest, key, verified);
    kwo::VerifyUpdateSignature(rest, std::string(64, '\0'), key);
    return 0;
}
