// Posts one window message to a running program: kwo-post <handle> <msg> [wParam [lParam]].
// Plug-in stand-ins and tests use it the way a plug-in process posts to the handles on its command
// line.
#include "platform/WindowMessages.h"

#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>

namespace {

template <typename T> bool Parse(const char* text, T& out) {
    std::string_view s(text);
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size();
}

} // namespace

int main(int argc, char** argv) {
    kwo::TWindowMessage m;
    std::uint32_t handle = 0;
    if (argc < 3 || argc > 5 || !Parse(argv[1], handle) || !Parse(argv[2], m.Msg) ||
        (argc > 3 && !Parse(argv[3], m.WParam)) || (argc > 4 && !Parse(argv[4], m.LParam))) {
        std::fprintf(stderr, "usage: kwo-post <handle> <msg> [wParam [lParam]]\n");
        return 2;
    }
    std::string error;
    if (!kwo::PostWindowMessage(handle, m, &error)) {
        std::fprintf(stderr, "kwo-post: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
