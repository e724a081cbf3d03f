// The download list's entries as the update server sends them: any bytes either raise as the JSON
// reader does or give entries whose every name stays inside its folder.
#include "updater/UpdateList.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<kwo::TDownLoadList> entries;
    std::string refused;
    try {
        const kwo::TJSONObject list(text);
        if (!kwo::ReadDownLoadEntries(list, entries, refused) && !entries.empty())
            __builtin_trap();
    } catch (const std::exception&) {
        return 0;
    }
    for (const auto& e : entries)
        if (!kwo::IsSafeListName(e.FileName) || !kwo::IsSafeListName(e.DownFileName) ||
            !kwo::IsSafeListName(e.PathName))
            __builtin_trap();
    // The command line's module name goes through the same rule.
    const std::string module = kwo::ProgramFileOfModule(text);
    if (!module.empty() && !kwo::IsSafeListName(module))
        __builtin_trap();
    return 0;
}
