#pragma once
// Ini files as the program has always kept them: Windows profile text in the ANSI code page (949)
// on disk, sections and names matched without regard to letter case.
//
// TMemIniFile reads the whole file once and keeps it in memory; UpdateFile writes it all back
// (CCTV settings, the CCTV package texts, the updater's plug-in list). TIniFile reads the file on
// every call and changes it in place line by line, keeping comments and layout, as the Windows
// profile functions did (Notitoday.ini through IniReadValue/IniWriteValue). Every write goes to a
// temporary file that is renamed over the old one, so a crash never leaves half a file.
//
// Text in and out of these classes is UTF-8; only the bytes on disk are CP949. A file that starts
// with a UTF-8 byte-order mark is read as UTF-8 and written back the same way.
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kwo {

// Writes `bytes` beside `path` and renames the copy over it; the old content stays whole until the
// new one is complete. An existing file keeps its permissions. False on any failure.
bool WriteFileAtomic(const std::string& path, std::string_view bytes);
// Whole file; false when it cannot be read.
bool ReadWholeFile(const std::string& path, std::string& bytes);

// Raised when a file cannot be written: "Cannot create file "<name>". <reason>".
class EFCreateError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
// Raised by TIniFile's writes: "Unable to write to <name>".
class EIniFileException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One section line: "name=value", or a line without "=" kept as it stands (HasEquals false, the
// whole line in Name).
struct IniLine {
    std::string Name;
    std::string Value;
    bool HasEquals = true;
    std::string Text() const { return HasEquals ? Name + "=" + Value : Name; }
};

struct IniSection {
    std::string Name;
    std::vector<IniLine> Lines;
};

class TMemIniFile {
public:
    // Reads `fileName` when it exists; a missing or unreadable file gives an empty ini.
    explicit TMemIniFile(std::string fileName = {});

    const std::string& FileName() const { return FName; }

    std::string ReadString(std::string_view section, std::string_view ident,
                           const std::string& fallback = {}) const;
    // Decimal, or hexadecimal after "$" or "0x"; `fallback` for anything else.
    int ReadInteger(std::string_view section, std::string_view ident, int fallback = 0) const;
    bool ReadBool(std::string_view section, std::string_view ident, bool fallback = false) const;
    void WriteString(std::string_view section, std::string_view ident, std::string_view value);
    void WriteInteger(std::string_view section, std::string_view ident, int value);
    void WriteBool(std::string_view section, std::string_view ident, bool value);

    bool SectionExists(std::string_view section) const;
    bool ValueExists(std::string_view section, std::string_view ident) const;
    // Names of the section's "name=value" lines in file order; empty for an absent section.
    std::vector<std::string> ReadSection(std::string_view section) const;
    std::vector<std::string> ReadSections() const;
    // Every line of the section as it is held ("name=value" and lines without "=").
    std::vector<std::string> ReadSectionValues(std::string_view section) const;
    void EraseSection(std::string_view section);
    void DeleteKey(std::string_view section, std::string_view ident);
    void Clear() { Sections.clear(); }

    // Writes the whole ini to FileName(); raises EFCreateError when it cannot, and the change
    // stays in memory for the next try.
    void UpdateFile() const;

    // The ini as text (UTF-8), and parsing a text in place of what is held: blank lines and
    // ";" comments are dropped, "[name]" opens a section, lines before the first section are
    // dropped, "name = value" is held trimmed as "name=value", other lines stay as they are.
    // A later section of the same name adds its lines to the first.
    void SetText(std::string_view text);
    std::string GetText() const;

    const std::vector<IniSection>& Data() const { return Sections; }

private:
    IniSection* Find(std::string_view section);
    const IniSection* Find(std::string_view section) const;

    std::string FName;
    std::vector<IniSection> Sections;
    bool Utf8OnDisk = false;
};

class TIniFile {
public:
    explicit TIniFile(std::string fileName) : FName(std::move(fileName)) {}

    const std::string& FileName() const { return FName; }

    // Reads go to the file each time: a value written by another program is seen at once. As
    // with the Windows profile functions, a value in matching quotes loses them.
    std::string ReadString(std::string_view section, std::string_view ident,
                           const std::string& fallback = {}) const;
    int ReadInteger(std::string_view section, std::string_view ident, int fallback = 0) const;
    bool ReadBool(std::string_view section, std::string_view ident, bool fallback = false) const;
    // Writes change the one line (or add it at the end of its section, or add the section at the
    // end of the file) and leave every other line alone. EIniFileException when the file cannot
    // be written.
    void WriteString(std::string_view section, std::string_view ident, std::string_view value);
    void WriteInteger(std::string_view section, std::string_view ident, int value);
    void WriteBool(std::string_view section, std::string_view ident, bool value);

    bool SectionExists(std::string_view section) const;
    bool ValueExists(std::string_view section, std::string_view ident) const;
    std::vector<std::string> ReadSection(std::string_view section) const;
    std::vector<std::string> ReadSections() const;
    std::vector<std::string> ReadSectionValues(std::string_view section) const;
    void EraseSection(std::string_view section);
    void DeleteKey(std::string_view section, std::string_view ident);

    // The line edits on a text (UTF-8, CR LF or LF lines), public for the fuzz target and tests.
    static bool FindValueInText(std::string_view text, std::string_view section, std::string_view ident,
                                std::string& value);
    static std::string SetValueInText(std::string_view text, std::string_view section, std::string_view ident,
                                      std::string_view value);
    static std::string DeleteKeyInText(std::string_view text, std::string_view section,
                                       std::string_view ident);
    static std::string EraseSectionInText(std::string_view text, std::string_view section);

private:
    bool Load(std::string& text, bool& utf8) const;
    void Store(const std::string& text, bool utf8) const;
    TMemIniFile Snapshot() const;

    std::string FName;
};

} // namespace kwo
