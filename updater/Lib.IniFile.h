#pragma once
// The updater's ini file held in memory: the plug-in list of the plug-in update is kept plain or
// packed on the server, and is written back the way it came. Text in and out is UTF-8; the bytes on
// disk are CP949, as every other ini file of the system.
#include <string>
#include <string_view>
#include <vector>

namespace kwo {

class TEncryptIni {
public:
    // Remembers the name and loads the file; a missing file or an empty name gives an empty ini.
    // A damaged packed file raises ELZOError.
    explicit TEncryptIni(std::string fileName);

    const std::string& FileName() const { return FFileName; }
    bool Packed() const { return FPacked; }

    std::string ReadString(std::string_view section, std::string_view ident, std::string_view fallback) const;
    void WriteString(std::string_view section, std::string_view ident, std::string_view value);
    // The names of the section's lines; the list is emptied first.
    void ReadSection(std::string_view section, std::vector<std::string>& list) const;
    void ReadSections(std::vector<std::string>& list) const;
    // The section's lines as they are held ("name=value", or a line without "=").
    void ReadSectionValues(std::string_view section, std::vector<std::string>& list) const;
    void EraseSection(std::string_view section);
    void DeleteKey(std::string_view section, std::string_view ident);
    // Writes the ini back, packed when it was read packed. False when the file was not written.
    bool UpdateFile() const;

    // Parses `text` in place of every section held; GetText gives the text UpdateFile writes.
    void SetText(std::string_view text);
    std::string GetText() const;

private:
    struct Section {
        std::string Name;
        std::vector<std::string> Lines;
    };
    Section* Find(std::string_view section);
    const Section* Find(std::string_view section) const;

    std::string FFileName;
    std::vector<Section> FSections;
    bool FPacked = false;
};

} // namespace kwo
