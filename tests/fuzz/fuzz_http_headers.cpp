// Every response header line a server sends passes through TResponseHeaderReader: whatever the
// lines hold (huge or signed lengths, broken status lines, endless interim answers), it must keep
// a status and length the request can act on.
#include "library/Lib.WebProtocol.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    kwo::TResponseHeaderReader reader;
    reader.Credentials = (data[0] & 1) != 0;
    std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    while (!text.empty()) {
        auto end = text.find('\n');
        std::string_view line = text.substr(0, end == std::string_view::npos ? text.size() : end + 1);
        reader.Line(line);
        text.remove_prefix(line.size());
        if (reader.Done && (reader.Status < 200 || reader.Status > 999 || reader.ContentLength < -1))
            __builtin_trap();
    }
    return 0;
}
