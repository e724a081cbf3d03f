#include "library/Lib.Debug.h"

#include "library/Lib.CP949.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>

namespace kwo {
namespace {

std::string LocalTime(std::chrono::system_clock::time_point when, const char* format) {
    std::time_t t = std::chrono::system_clock::to_time_t(when);
    std::tm tm{};
    localtime_r(&t, &tm);
    char buffer[64];
    std::size_t n = std::strftime(buffer, sizeof buffer, format, &tm);
    return std::string(buffer, n);
}

void AppendEscaped(std::string& out, unsigned char c) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    switch (c) {
    case '\n':
        out += "\\n";
        break;
    case '\r':
        out += "\\r";
        break;
    case '\t':
        out += "\\t";
        break;
    default:
        out += "\\x";
        out.push_back(kHex[c >> 4]);
        out.push_back(kHex[c & 0x0F]);
    }
}

bool IsControl(unsigned char c) {
    return c < 0x20 || c == 0x7F;
}

std::string EscapeControls(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        auto c = static_cast<unsigned char>(ch);
        if (IsControl(c))
            AppendEscaped(out, c);
        else
            out.push_back(ch);
    }
    return out;
}

} // namespace

std::string LogSafeText(std::string_view outside, std::size_t maxBytes) {
    std::size_t cut = std::min(outside.size(), maxBytes);
    // Back off to the start of a UTF-8 character, so the cut never leaves half of one.
    if (cut < outside.size())
        while (cut > 0 && (static_cast<unsigned char>(outside[cut]) & 0xC0) == 0x80)
            --cut;
    std::string out = EscapeControls(outside.substr(0, cut));
    if (cut < outside.size())
        out += "... (" + std::to_string(outside.size()) + " bytes)";
    return out;
}

std::string FormatLogLine(std::string_view text, std::chrono::system_clock::time_point when) {
    return "[" + LocalTime(when, "%Y-%m-%d %H:%M:%S") + "] " + std::string(text);
}

void WriteLogLine(std::string_view text, const std::string& fileName) {
    // The whole line goes out in one append, so lines of two writers never interleave. A log grows
    // a line at a time, so it is appended to rather than saved whole; a link planted at its name is
    // not written through (the line is lost instead).
    const std::string line = Utf8ToCp949(FormatLogLine(EscapeControls(text), Now())) + "\r\n";
    int fd = ::open(fileName.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0)
        return;
    std::size_t done = 0;
    int error = 0;
    while (done < line.size()) {
        ssize_t n = ::write(fd, line.data() + done, line.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            error = n < 0 ? errno : EIO;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error != 0)
        throw EInOutError(std::string("I/O error writing ") + fileName + ": " + std::strerror(error));
}

std::string LogFileName(const std::string& folder, std::string_view prefix,
                        std::chrono::system_clock::time_point when) {
    std::string name = folder;
    if (!name.empty() && name.back() != '/')
        name += '/';
    return name + std::string(prefix) + LocalTime(when, "%Y-%m-%d") + ".log";
}

} // namespace kwo
