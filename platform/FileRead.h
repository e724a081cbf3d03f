#pragma once
// Reading a whole small file (a registry key's values, a /proc entry) in one place, with the
// descriptor closed on exec so a plug-in started meanwhile never inherits it.
#include <optional>
#include <string>

namespace kwo {

// The file's bytes, or nothing when it cannot be opened.
std::optional<std::string> ReadFileBytes(const std::string& path);

} // namespace kwo
