// The lines other processes write to a window handle's socket.
#include "platform/WindowMessages.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    kwo::TWindowMessage m;
    if (kwo::ParseWindowMessageLine(bytes, m)) {
        // A line that parses writes back to one that parses to the same message.
        std::string line = kwo::FormatWindowMessageLine(m);
        kwo::TWindowMessage again;
        if (!kwo::ParseWindowMessageLine(std::string_view(line).substr(0, line.size() - 1), again) ||
            again.Msg != m.Msg || again.WParam != m.WParam || again.LParam != m.LParam)
            __builtin_trap();
    }
    return 0;
}
