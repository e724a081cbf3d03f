// Ini files come from outside (supplied package texts, files edited by hand, the updater's plug-in
// lists). Whatever the bytes: parsing must not fail, what the in-memory ini writes must read back
// the same, and a value written line by line must be the value read back.
#include "library/Lib.CP949.h"
#include "library/Lib.IniFiles.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text = kwo::Cp949ToUtf8(std::string_view(reinterpret_cast<const char*>(data), size));

    kwo::TMemIniFile ini;
    ini.SetText(text);
    const std::string written = ini.GetText();
    kwo::TMemIniFile again;
    again.SetText(written);
    if (again.GetText() != written)
        std::abort();
    for (const auto& section : ini.ReadSections())
        for (const auto& name : ini.ReadSection(section))
            (void)ini.ReadInteger(section, name, 0);

    const std::string edited = kwo::TIniFile::SetValueInText(text, "Today", "ID_NO", "20260105");
    std::string value;
    if (!kwo::TIniFile::FindValueInText(edited, "today", "id_no", value) || value != "20260105")
        std::abort();
    const std::string removed = kwo::TIniFile::DeleteKeyInText(edited, "TODAY", "ID_NO");
    (void)kwo::TIniFile::EraseSectionInText(removed, "today");
    return 0;
}
