/*
 * Decides whether an address may be handed to a browser window.
 */
#include "shell/web/BrowserWindows.h"

#include <algorithm>
#include <cctype>

namespace kwo {

bool IsOpenableWebAddress(const std::string& url) {
    std::string lower(url.substr(0, 8));
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    std::size_t hostStart = lower.rfind("http://", 0) == 0 ? 7 : lower.rfind("https://", 0) == 0 ? 8 : 0;
    if (hostStart == 0 || url.size() <= hostStart)
        return false;
    // Refuses an empty host that starts with '/' or '-'.
    if (url[hostStart] == '/' || url[hostStart] == '-')
        return false;
    // Refuses any space or control character anywhere in the address.
    return std::none_of(url.begin(), url.end(), [](unsigned char c) { return c <= 0x20 || c == 0x7F; });
}

} // namespace kwo
