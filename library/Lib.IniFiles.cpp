/*
 * Keeps Windows-style ini text in two ways over one set of line helpers. TMemIniFile parses the
 * whole decoded file into sections of lines and rebuilds the text on UpdateFile. TIniFile loads
 * the file on every call, answers reads by scanning the text, and makes each change with a static
 * text edit before storing the whole file again. Decoding strips a leading UTF-8 mark and
 * remembers it, or else converts CP949 to UTF-8; encoding reverses whichever was found, so a file
 * keeps its encoding. Every store goes through SafeSave, and TIniFile's list queries reuse
 * TMemIniFile through a throwaway snapshot.
 */
#include "library/Lib.IniFiles.h"

#include "platform/SafeSave.h"

#include "library/Lib.CP949.h"
#include "platform/RegistryStore.h" // SameTextAscii

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace kwo {
namespace {

// A file starting with these three bytes is taken as UTF-8 and is written back with them.
constexpr std::string_view Bom = "\xEF\xBB\xBF";

// Bytes from 0x80 up are never trimmed, so CP949 or UTF-8 text at either end is left whole.
std::string_view Trim(std::string_view s) {
    // The Windows and Delphi trims take every control character and the space.
    while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ')
        s.remove_prefix(1);
    while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ')
        s.remove_suffix(1);
    return s;
}

// Splits at CR LF, LF or a lone CR.
std::vector<std::string_view> SplitLines(std::string_view text) {
    // Example: "a\r\nb\rc\n" gives "a", "b", "c"; a final terminator adds no empty line, but
    // "a\n\n" gives "a" and "". The lines are views into `text` and are valid only while it lives.
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' || text[i] == '\r') {
            lines.push_back(text.substr(start, i - start));
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            start = i + 1;
        }
    }
    if (start < text.size())
        lines.push_back(text.substr(start));
    return lines;
}

// "[name]" after trimming: the trimmed name.
bool SectionHeader(std::string_view line, std::string_view& name) {
    // "[ x ]" gives "x", "[]" gives an empty name, and "[a] ;c" is no header because it does not
    // end in "]".
    std::string_view t = Trim(line);
    if (t.size() < 2 || t.front() != '[' || t.back() != ']')
        return false;
    name = Trim(t.substr(1, t.size() - 2));
    return true;
}

// A "name=value" line: trimmed name and value. Comments and lines without "=" are none.
bool KeyLine(std::string_view line, std::string_view& name, std::string_view& value) {
    // Only ";" marks a comment. The first "=" splits the line, so "a = b=c" gives "a" and "b=c",
    // and "=v" gives an empty name.
    std::string_view t = Trim(line);
    if (t.empty() || t.front() == ';')
        return false;
    std::size_t eq = t.find('=');
    if (eq == std::string_view::npos)
        return false;
    name = Trim(t.substr(0, eq));
    value = Trim(t.substr(eq + 1));
    return true;
}

// False for any text that is not wholly a number, so callers fall back. It accepts an optional
// sign, then "$" or "0x" for hexadecimal; "0x" alone is read as decimal and fails on the "x".
bool StrToIntDef(std::string_view s, int& out) {
    s = Trim(s);
    bool negative = false;
    if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    int base = 10;
    if (!s.empty() && s.front() == '$') {
        base = 16;
        s.remove_prefix(1);
    } else if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        base = 16;
        s.remove_prefix(2);
    }
    if (s.empty())
        return false;
    long long v = 0;
    for (char c : s) {
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            return false;
        v = v * base + d;
        // Checked after every digit, so `v` stays below 16 times 2^32 and cannot overflow.
        if (v > 0xFFFFFFFFLL)
            return false;
    }
    if (negative)
        v = -v;
    // Hexadecimal texts up to 32 bits wrap into the integer as the runtime's conversion did.
    if (base == 16 && v > 0x7FFFFFFF && !negative)
        v -= 0x100000000LL;
    // Example: "$FFFFFFFF" becomes 4294967295 and wraps to -1. "-$FFFFFFFF" is not wrapped and
    // fails here, as does decimal "2147483648".
    if (v < -2147483648LL || v > 2147483647LL)
        return false;
    out = static_cast<int>(v);
    return true;
}

// Sets `utf8` for the caller to hand back to EncodeFile; the mark itself is not part of the
// returned text.
std::string DecodeFile(const std::string& bytes, bool& utf8) {
    if (std::string_view(bytes).substr(0, 3) == Bom) {
        utf8 = true;
        return bytes.substr(3);
    }
    utf8 = false;
    return Cp949ToUtf8(bytes);
}

std::string EncodeFile(const std::string& text, bool utf8) {
    return utf8 ? std::string(Bom) + text : Utf8ToCp949(text);
}

// Only a matching pair is removed: "'x'" gives x, while "\"x'" and a lone quote stay as they are.
std::string UnquoteProfileValue(std::string_view v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return std::string(v.substr(1, v.size() - 2));
    return std::string(v);
}

} // namespace

// --- files ---------------------------------------------------------------------------------------

bool ReadWholeFile(const std::string& path, std::string& bytes) {
    // Binary mode keeps the CR bytes and the UTF-8 mark for the decoders.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // Reading to the end sets eof and fail, which is normal, so only badbit counts as an error. An
    // empty file gives true and no bytes.
    return !in.bad();
}

bool WriteFileAtomic(const std::string& path, std::string_view bytes) {
    return SafeSave(path, bytes);
}

// --- TMemIniFile ---------------------------------------------------------------------------------

TMemIniFile::TMemIniFile(std::string fileName) : FName(std::move(fileName)) {
    std::string bytes;
    // An empty name reads nothing. Utf8OnDisk stays false when nothing is read, so such an ini is
    // later written as CP949.
    if (!FName.empty() && ReadWholeFile(FName, bytes))
        SetText(DecodeFile(bytes, Utf8OnDisk));
}

IniSection* TMemIniFile::Find(std::string_view section) {
    // Returns the first section whose name matches regardless of ASCII case; SetText and
    // WriteString never add a second section of the same name.
    for (auto& s : Sections)
        if (SameTextAscii(s.Name, section))
            return &s;
    return nullptr;
}

const IniSection* TMemIniFile::Find(std::string_view section) const {
    // The non-const Find changes nothing, so casting away const here only shares the search.
    return const_cast<TMemIniFile*>(this)->Find(section);
}

void TMemIniFile::SetText(std::string_view text) {
    Sections.clear();
    IniSection* current = nullptr;
    for (std::string_view raw : SplitLines(text)) {
        std::string_view line = Trim(raw);
        // Lines are trimmed before they are stored, so a kept line without "=" also loses its
        // surrounding blanks.
        if (line.empty() || line.front() == ';')
            continue;
        std::string_view name;
        if (SectionHeader(line, name)) {
            // A repeated header reopens the existing section, so its lines join the first one's.
            current = Find(name);
            if (!current) {
                Sections.push_back(IniSection{std::string(name), {}});
                // `current` is retaken from back() right after each push_back, so a pointer made
                // stale by the vector growing is never used.
                current = &Sections.back();
            }
            continue;
        }
        // Lines before any section have nowhere to go and are dropped.
        if (!current)
            continue;
        std::string_view value;
        if (KeyLine(line, name, value))
            current->Lines.push_back(IniLine{std::string(name), std::string(value), true});
        else
            current->Lines.push_back(IniLine{std::string(line), {}, false});
    }
}

std::string TMemIniFile::GetText() const {
    // Each section ends with a blank line and every line with CR LF; comments dropped by SetText
    // do not come back. An empty ini gives an empty text.
    std::string out;
    for (const auto& s : Sections) {
        out += "[" + s.Name + "]\r\n";
        for (const auto& l : s.Lines)
            out += l.Text() + "\r\n";
        out += "\r\n";
    }
    return out;
}

std::string TMemIniFile::ReadString(std::string_view section, std::string_view ident,
                                    const std::string& fallback) const {
    // Returns the first matching line's value as it is held, without removing quotes the way
    // TIniFile does.
    if (const IniSection* s = Find(section))
        for (const auto& l : s->Lines)
            if (l.HasEquals && SameTextAscii(l.Name, ident))
                return l.Value;
    return fallback;
}

int TMemIniFile::ReadInteger(std::string_view section, std::string_view ident, int fallback) const {
    int v = 0;
    // A missing key reads as "", which StrToIntDef refuses, so `fallback` is returned.
    return StrToIntDef(ReadString(section, ident), v) ? v : fallback;
}

bool TMemIniFile::ReadBool(std::string_view section, std::string_view ident, bool fallback) const {
    // Any nonzero number is true; a word such as "true" is no number and gives `fallback`.
    return ReadInteger(section, ident, fallback ? 1 : 0) != 0;
}

void TMemIniFile::WriteString(std::string_view section, std::string_view ident, std::string_view value) {
    // A missing section is added at the end under the name as given; an existing section keeps the
    // case it already has.
    IniSection* s = Find(section);
    if (!s) {
        Sections.push_back(IniSection{std::string(section), {}});
        s = &Sections.back();
    }
    // Only the first line of that name changes; a later duplicate keeps its old value.
    for (auto& l : s->Lines) {
        if (l.HasEquals && SameTextAscii(l.Name, ident)) {
            l.Value = std::string(value);
            return;
        }
    }
    // A new key goes to the end of its section.
    s->Lines.push_back(IniLine{std::string(ident), std::string(value), true});
}

void TMemIniFile::WriteInteger(std::string_view section, std::string_view ident, int value) {
    WriteString(section, ident, std::to_string(value));
}

void TMemIniFile::WriteBool(std::string_view section, std::string_view ident, bool value) {
    // Written as "1" or "0", which ReadBool reads back.
    WriteString(section, ident, value ? "1" : "0");
}

bool TMemIniFile::SectionExists(std::string_view section) const {
    return Find(section) != nullptr;
}

bool TMemIniFile::ValueExists(std::string_view section, std::string_view ident) const {
    if (const IniSection* s = Find(section))
        for (const auto& l : s->Lines)
            if (l.HasEquals && SameTextAscii(l.Name, ident))
                return true;
    return false;
}

std::vector<std::string> TMemIniFile::ReadSection(std::string_view section) const {
    // A name held twice is listed twice.
    std::vector<std::string> names;
    if (const IniSection* s = Find(section))
        for (const auto& l : s->Lines)
            if (l.HasEquals)
                names.push_back(l.Name);
    return names;
}

std::vector<std::string> TMemIniFile::ReadSections() const {
    std::vector<std::string> names;
    for (const auto& s : Sections)
        names.push_back(s.Name);
    return names;
}

std::vector<std::string> TMemIniFile::ReadSectionValues(std::string_view section) const {
    std::vector<std::string> lines;
    if (const IniSection* s = Find(section))
        for (const auto& l : s->Lines)
            lines.push_back(l.Text());
    return lines;
}

void TMemIniFile::EraseSection(std::string_view section) {
    // Returns right after erase, so the invalidated iterator is never advanced; only the first
    // matching section is removed.
    for (auto it = Sections.begin(); it != Sections.end(); ++it) {
        if (SameTextAscii(it->Name, section)) {
            Sections.erase(it);
            return;
        }
    }
}

void TMemIniFile::DeleteKey(std::string_view section, std::string_view ident) {
    if (IniSection* s = Find(section)) {
        // Only the first matching key goes, and the return right after erase keeps the invalidated
        // iterator from being used.
        for (auto it = s->Lines.begin(); it != s->Lines.end(); ++it) {
            if (it->HasEquals && SameTextAscii(it->Name, ident)) {
                s->Lines.erase(it);
                return;
            }
        }
    }
}

void TMemIniFile::UpdateFile() const {
    // errno still holds the reason the save failed when the message is built.
    if (!WriteFileAtomic(FName, EncodeFile(GetText(), Utf8OnDisk)))
        throw EFCreateError("Cannot create file \"" + FName + "\". " + std::strerror(errno));
}

// --- TIniFile ------------------------------------------------------------------------------------

bool TIniFile::Load(std::string& text, bool& utf8) const {
    std::string bytes;
    // Cleared first so that a missing file, once written as new, is CP949.
    utf8 = false;
    if (!ReadWholeFile(FName, bytes))
        return false;
    text = DecodeFile(bytes, utf8);
    return true;
}

void TIniFile::Store(const std::string& text, bool utf8) const {
    if (!WriteFileAtomic(FName, EncodeFile(text, utf8)))
        throw EIniFileException("Unable to write to " + FName);
}

TMemIniFile TIniFile::Snapshot() const {
    // Parsed with SetText, so these list answers merge same-named sections and drop comments,
    // unlike ReadString, which sees only the first section of a name.
    TMemIniFile ini;
    std::string text;
    bool utf8 = false;
    if (Load(text, utf8))
        ini.SetText(text);
    return ini;
}

bool TIniFile::FindValueInText(std::string_view text, std::string_view section, std::string_view ident,
                               std::string& value) {
    // Scans line by line without parsing the whole text; the value comes back as written, quotes
    // included, for ReadString to strip.
    bool inSection = false;
    for (std::string_view line : SplitLines(text)) {
        std::string_view name, v;
        if (SectionHeader(line, name)) {
            // The first section of the name is the one the profile functions read.
            if (inSection)
                return false;
            inSection = SameTextAscii(name, section);
            continue;
        }
        if (inSection && KeyLine(line, name, v) && SameTextAscii(name, ident)) {
            value = std::string(v);
            return true;
        }
    }
    return false;
}

std::string TIniFile::SetValueInText(std::string_view text, std::string_view section, std::string_view ident,
                                     std::string_view value) {
    // Example: "[a]\nx=1\n\n[b]\n" with a, y, 2 finds the header at 0, last content at 1 and no
    // key, and stops at "[b]". The output is "[a]\r\nx=1\r\ny=2\r\n\r\n[b]\r\n", so the new line
    // goes before the section's trailing blank lines.
    std::vector<std::string_view> lines = SplitLines(text);
    const std::string newLine = std::string(ident) + "=" + std::string(value);
    // An index equal to lines.size() means not found. lastContent starts at the header, so an
    // empty section gets the key right after it.
    std::size_t sectionAt = lines.size(), lastContent = 0, replaceAt = lines.size();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string_view name, v;
        if (SectionHeader(lines[i], name)) {
            // Only a header after the found section stops the scan, so later sections of the same
            // name are never searched or changed.
            if (sectionAt != lines.size())
                break;
            if (SameTextAscii(name, section))
                sectionAt = lastContent = i;
            continue;
        }
        if (sectionAt == lines.size())
            continue;
        if (!Trim(lines[i]).empty())
            lastContent = i;
        // A matched line is replaced whole, so its old spacing around "=" is lost.
        if (KeyLine(lines[i], name, v) && SameTextAscii(name, ident)) {
            replaceAt = i;
            break;
        }
    }
    std::string out;
    auto add = [&](std::string_view l) {
        out.append(l);
        out += "\r\n";
    };
    // Every line is written back with CR LF, so a file with LF lines comes back CR LF throughout,
    // and a last line without a terminator gains one.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i == replaceAt) {
            add(newLine);
            continue;
        }
        add(lines[i]);
        if (replaceAt == lines.size() && sectionAt != lines.size() && i == lastContent)
            add(newLine);
    }
    // This also covers an empty or missing file: the text becomes just the header and the new
    // line.
    if (sectionAt == lines.size()) {
        add("[" + std::string(section) + "]");
        add(newLine);
    }
    return out;
}

std::string TIniFile::DeleteKeyInText(std::string_view text, std::string_view section,
                                      std::string_view ident) {
    std::string out;
    // `seen` limits the edit to the first section of the name, and `done` to the first matching
    // key in it.
    bool inSection = false, seen = false, done = false;
    for (std::string_view line : SplitLines(text)) {
        std::string_view name, v;
        // Leaving the section ends the search, so a later section of the same name keeps its key.
        if (SectionHeader(line, name)) {
            if (inSection)
                done = true;
            inSection = !done && !seen && SameTextAscii(name, section);
            seen = seen || inSection;
        } else if (inSection && !done && KeyLine(line, name, v) && SameTextAscii(name, ident)) {
            done = true;
            continue;
        }
        out.append(line);
        out += "\r\n";
    }
    return out;
}

std::string TIniFile::EraseSectionInText(std::string_view text, std::string_view section) {
    // Removes the first section of that name, from its header through the line before the next
    // header. Comments above its header stay, and later sections of the same name are kept.
    std::string out;
    bool inSection = false, seen = false;
    for (std::string_view line : SplitLines(text)) {
        std::string_view name;
        if (SectionHeader(line, name)) {
            inSection = !seen && SameTextAscii(name, section);
            seen = seen || inSection;
        }
        if (inSection)
            continue;
        out.append(line);
        out += "\r\n";
    }
    return out;
}

std::string TIniFile::ReadString(std::string_view section, std::string_view ident,
                                 const std::string& fallback) const {
    std::string text, value;
    bool utf8 = false;
    if (Load(text, utf8) && FindValueInText(text, section, ident, value))
        return UnquoteProfileValue(value);
    return fallback;
}

int TIniFile::ReadInteger(std::string_view section, std::string_view ident, int fallback) const {
    int v = 0;
    return StrToIntDef(ReadString(section, ident), v) ? v : fallback;
}

bool TIniFile::ReadBool(std::string_view section, std::string_view ident, bool fallback) const {
    return ReadInteger(section, ident, fallback ? 1 : 0) != 0;
}

void TIniFile::WriteString(std::string_view section, std::string_view ident, std::string_view value) {
    std::string text;
    bool utf8 = false;
    // A missing file loads as empty text, so the write creates the file holding only this section
    // and line.
    Load(text, utf8);
    Store(SetValueInText(text, section, ident, value), utf8);
}

void TIniFile::WriteInteger(std::string_view section, std::string_view ident, int value) {
    WriteString(section, ident, std::to_string(value));
}

void TIniFile::WriteBool(std::string_view section, std::string_view ident, bool value) {
    WriteString(section, ident, value ? "1" : "0");
}

bool TIniFile::SectionExists(std::string_view section) const {
    // A section with no keys counts too, since the snapshot keeps empty sections.
    return Snapshot().SectionExists(section);
}

bool TIniFile::ValueExists(std::string_view section, std::string_view ident) const {
    std::string text, value;
    bool utf8 = false;
    // Answers from the first section of the name only, as ReadString does.
    return Load(text, utf8) && FindValueInText(text, section, ident, value);
}

std::vector<std::string> TIniFile::ReadSection(std::string_view section) const {
    return Snapshot().ReadSection(section);
}

std::vector<std::string> TIniFile::ReadSections() const {
    return Snapshot().ReadSections();
}

std::vector<std::string> TIniFile::ReadSectionValues(std::string_view section) const {
    return Snapshot().ReadSectionValues(section);
}

void TIniFile::EraseSection(std::string_view section) {
    std::string text;
    bool utf8 = false;
    // Nothing is written when the file cannot be read, so erasing never creates a file.
    if (Load(text, utf8))
        Store(EraseSectionInText(text, section), utf8);
}

void TIniFile::DeleteKey(std::string_view section, std::string_view ident) {
    std::string text;
    bool utf8 = false;
    // As with EraseSection, a file that cannot be read is left alone rather than created.
    if (Load(text, utf8))
        Store(DeleteKeyInText(text, section, ident), utf8);
}

} // namespace kwo
