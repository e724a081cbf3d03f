/*
 * Keeps an ini file as an ordered list of sections, each an ordered list of lines held as
 * "name=value" with both sides trimmed, or as written when a line has no "=". The constructor
 * works out whether the file is packed, reads its bytes, converts them from CP949 to UTF-8 and
 * parses them with SetText. The read, write and delete methods then work only on the sections in
 * memory, locating a section through Find. UpdateFile renders them with GetText, converts them
 * back to CP949 and writes them packed or plain, as the file was read. Section and key names match
 * exactly, letter case included.
 */
#include "updater/Lib.IniFile.h"

#include "library/Lib.CP949.h"
#include "library/Lib.IniFiles.h"
#include "library/Lib.lzoUtils.h"

#include <filesystem>
#include <sstream>

namespace kwo {

namespace {

// Blanks are space, tab, CR and LF; the view is narrowed in place, so nothing is copied.
std::string_view Trim(std::string_view s) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!s.empty() && blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && blank(s.back()))
        s.remove_suffix(1);
    return s;
}

// The text before the first "=", untrimmed; a line without "=" gives an empty name, which is why
// every caller tests for "=" first, so an empty ident cannot match such a line.
std::string_view NameOf(std::string_view line) {
    const auto eq = line.find('=');
    return eq == std::string_view::npos ? std::string_view{} : line.substr(0, eq);
}

} // namespace

TEncryptIni::TEncryptIni(std::string fileName) : FFileName(std::move(fileName)) {
    std::error_code ec;
    if (FFileName.empty() || !std::filesystem::is_regular_file(FFileName, ec))
        return;
    const int kind = GetFilePackKind(FFileName);
    std::string bytes;
    // FPacked is set before unpacking, so even when ConvertFileToStream fails, the ini that stays
    // empty is written back packed.
    if (kind == pkLZOBlock || kind == pkPacked) {
        FPacked = true;
        std::stringstream stream;
        if (!ConvertFileToStream(FFileName, stream, PackingKey()))
            return;
        bytes = stream.str();
    } else if (!ReadWholeFile(FFileName, bytes)) {
        return;
    }
    SetText(Cp949ToUtf8(bytes));
}

TEncryptIni::Section* TEncryptIni::Find(std::string_view section) {
    for (auto& s : FSections)
        if (s.Name == section)
            return &s;
    return nullptr;
}

const TEncryptIni::Section* TEncryptIni::Find(std::string_view section) const {
    return const_cast<TEncryptIni*>(this)->Find(section);
}

std::string TEncryptIni::ReadString(std::string_view section, std::string_view ident,
                                    std::string_view fallback) const {
    // The first line whose name equals ident wins; the value is everything after the first "=", so
    // "a=b=c" read for "a" gives "b=c".
    if (const Section* s = Find(section))
        for (const auto& line : s->Lines)
            if (line.find('=') != std::string::npos && NameOf(line) == ident)
                return line.substr(line.find('=') + 1);
    return std::string(fallback);
}

void TEncryptIni::WriteString(std::string_view section, std::string_view ident, std::string_view value) {
    // A missing section is appended at the end; a line with the same name is replaced where it
    // stands, otherwise the new line goes last.
    Section* s = Find(section);
    if (!s) {
        FSections.push_back({std::string(section), {}});
        s = &FSections.back();
    }
    std::string line = std::string(ident) + "=" + std::string(value);
    for (auto& l : s->Lines)
        if (l.find('=') != std::string::npos && NameOf(l) == ident) {
            l = std::move(line);
            return;
        }
    s->Lines.push_back(std::move(line));
}

void TEncryptIni::ReadSection(std::string_view section, std::vector<std::string>& list) const {
    list.clear();
    if (const Section* s = Find(section))
        for (const auto& line : s->Lines)
            list.emplace_back(line.find('=') != std::string::npos ? std::string(NameOf(line)) : line);
}

void TEncryptIni::ReadSections(std::vector<std::string>& list) const {
    list.clear();
    for (const auto& s : FSections)
        list.push_back(s.Name);
}

void TEncryptIni::ReadSectionValues(std::string_view section, std::vector<std::string>& list) const {
    list.clear();
    if (const Section* s = Find(section))
        list = s->Lines;
}

void TEncryptIni::EraseSection(std::string_view section) {
    std::erase_if(FSections, [&](const Section& s) { return s.Name == section; });
}

void TEncryptIni::DeleteKey(std::string_view section, std::string_view ident) {
    if (Section* s = Find(section))
        std::erase_if(s->Lines, [&](const std::string& l) {
            return l.find('=') != std::string::npos && NameOf(l) == ident;
        });
}

void TEncryptIni::SetText(std::string_view text) {
    FSections.clear();
    Section* current = nullptr;
    std::size_t pos = 0;
    // Runs while pos <= size so that a last line without a newline is still read; text ending in
    // "\n" yields one final empty line, which is skipped.
    while (pos <= text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view raw = text.substr(pos, end - pos);
        pos = end + 1;
        if (!raw.empty() && raw.back() == '\r')
            raw.remove_suffix(1);
        const std::string_view line = Trim(raw);
        if (line.empty() || line.front() == ';')
            continue;
        // A header whose name is already held reopens that section, so repeated headers merge
        // their lines into the first one.
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            std::string name(Trim(line.substr(1, line.size() - 2)));
            current = Find(name);
            if (!current) {
                // current is taken again after each push_back, because growing FSections
                // invalidates pointers taken earlier.
                FSections.push_back({std::move(name), {}});
                current = &FSections.back();
            }
            continue;
        }
        if (!current)
            continue; // a line before the first section belongs nowhere
        // Example: "  Key = a b \r" is kept as "Key=a b"; a line without "=" keeps its leading and
        // trailing blanks. Lines starting with ";" were dropped above and are not written back.
        const auto eq = raw.find('=');
        if (eq == std::string_view::npos)
            current->Lines.emplace_back(raw);
        else
            current->Lines.push_back(std::string(Trim(raw.substr(0, eq))) + "=" +
                                     std::string(Trim(raw.substr(eq + 1))));
    }
}

std::string TEncryptIni::GetText() const {
    std::string text;
    for (const auto& s : FSections) {
        // Lines end in CRLF and each section is followed by a blank line, e.g.
        // "[A]\r\nx=1\r\n\r\n"; sections keep the order in which they first appeared.
        text += "[" + s.Name + "]\r\n";
        for (const auto& l : s.Lines)
            text += l + "\r\n";
        text += "\r\n";
    }
    return text;
}

bool TEncryptIni::UpdateFile() const {
    const std::string bytes = Utf8ToCp949(GetText());
    if (FPacked) {
        std::stringstream stream(bytes);
        return ConvertStreamToFile(stream, FFileName, PackingKey());
    }
    // A plain file goes through WriteFileAtomic; a packed one goes through ConvertStreamToFile,
    // with the same PackingKey used to read it.
    return WriteFileAtomic(FFileName, bytes);
}

} // namespace kwo
