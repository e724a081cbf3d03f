// The updater's ini text as the update server sends it: any bytes parse, and what is written back
// reads back to the same text.
#include "updater/Lib.IniFile.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kwo::TEncryptIni ini("");
    ini.SetText(std::string_view(reinterpret_cast<const char*>(data), size));
    const std::string text = ini.GetText();
    kwo::TEncryptIni again("");
    again.SetText(text);
    if (again.GetText() != text)
        __builtin_trap();
    std::vector<std::string> sections, lines;
    ini.ReadSections(sections);
    for (const auto& s : sections) {
        ini.ReadSectionValues(s, lines);
        ini.ReadString(s, "MD5", "");
    }
    return 0;
}
