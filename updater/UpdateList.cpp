/*
 * Checks the file and folder names from the download list and turns module names into program file
 * names, working only on strings in memory. ReadDownLoadEntries runs each entry's three names
 * through IsSafeListName and rejects the whole list at the first bad one.
 */
#include "updater/UpdateList.h"

#include <cctype>

namespace kwo {

bool IsSafeListName(std::string_view name) {
    // Any "..", even inside a name such as "a..b", is refused, as are ".", the empty name, both
    // separators, ":" and NUL.
    if (name.empty() || name == "." || name.find("..") != std::string_view::npos)
        return false;
    if (name.find('/') != std::string_view::npos || name.find('\\') != std::string_view::npos)
        return false;
    if (name.find(':') != std::string_view::npos || name.find('\0') != std::string_view::npos)
        return false;
    return true;
}

bool ReadDownLoadEntries(const TJSONObject& list, std::vector<TDownLoadList>& entries, std::string& refused) {
    entries.clear();
    refused.clear();
    TJSONArray array = list.GetJSONArray("downloadlist");
    for (int i = 0; i < array.Length(); ++i) {
        TJSONObject entry = array.GetJSONObject(i);
        TDownLoadList r;
        r.Extract = entry.GetInt("EXTRACT") != 0;
        r.MD5 = entry.GetString("MD5");
        r.Size = entry.GetInt("SIZE");
        r.DownFileName = entry.GetString("DOWNFILENAME");
        r.FileName = entry.GetString("FILENAME");
        r.PathName = entry.GetString("PATH");
        if (!IsSafeListName(r.DownFileName) || !IsSafeListName(r.FileName) || !IsSafeListName(r.PathName)) {
            // refused reads "PATH|DOWNFILENAME|FILENAME", and entries is emptied so no part of a
            // rejected list is used.
            refused = r.PathName + "|" + r.DownFileName + "|" + r.FileName;
            entries.clear();
            return false;
        }
        entries.push_back(std::move(r));
    }
    return true;
}

std::string ProgramFileOfModule(std::string_view module) {
    constexpr std::string_view windowsSuffix = ".exe";
    // Example: "KWO.EXE" ends in ".EXE", which lowers to ".exe", giving "KWO"; a name that is only
    // ".exe" is left whole.
    if (module.size() > windowsSuffix.size()) {
        const std::string_view tail = module.substr(module.size() - windowsSuffix.size());
        bool same = true;
        for (std::size_t i = 0; i < tail.size(); ++i)
            same = same && std::tolower(static_cast<unsigned char>(tail[i])) == windowsSuffix[i];
        if (same)
            module.remove_suffix(windowsSuffix.size());
    }
    if (!IsSafeListName(module))
        return {};
    return std::string(module);
}

bool LooksLikeProgram(std::string_view head) {
    // The literal is split so that "\x7f" does not take the hex digit "E" into its escape.
    return head.starts_with("\x7f"
                            "ELF") ||
           head.starts_with("#!");
}

} // namespace kwo
