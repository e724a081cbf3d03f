/*
 * Keeps two maps of settings: texts by resource id, and named values keyed in lower case. The
 * constructor fills both with built-in values, and ini-style text then overwrites them. LoadFile
 * reads the whole file and hands it to Apply. Apply tracks the current section and sends each
 * name=value line to FTexts for numeric ids under [Resources], or to SetNamed under [Settings].
 * Later lines win over earlier ones and over built-in values, and faulty lines are skipped.
 */
#include "library/Session.SettingsTable.h"

#include "library/Lib.lzoUtils.h"

#include <cerrno>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace kwo {
namespace {

// Lowers ASCII letters only; other bytes, including UTF-8 sequences, are left alone, so case-blind
// matching covers only A to Z.
std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// Strips spaces, tabs and carriage returns from both ends; Apply splits only on '\n', so removing
// '\r' makes CRLF files parse like LF ones.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

} // namespace

// Ids that are not listed here, such as 64991, 65035 and 65040 to 65048, are not held: Has is
// false and Text is empty for them unless the file adds them.
TSettingsTable::TSettingsTable() {
    // Folder names keep the separator of this platform at their end, as the originals kept theirs.
    FTexts = {
        {64976, "display"},
        {64977, "type"},
        {64978, "code"},
        {64979, "display"},
        {64980, "part1"},
        {64981, "part2"},
        {64982, "autoinfo"},
        {64983, "weatherinfo"},
        {64984, "Incorrect number of points in tab shape"},
        {64985, "Capacity must be -1 (to cache all regions) or > 0"},
        {64986, "Error saving device context"},
        {64987, "Error restoring device context"},
        {64988, "Error creating region"},
        {64989, "%d is an invalid PageIndex value. PageIndex must be between 0 and %d"},
        {64990, "You cannot change the Visible property of a page"},
        {64992, "ID_TYPE2"},
        {64993, "ID_OWNER"},
        {64994, "ID_PHONE"},
        {64995, "ID_MOBILE"},
        {64996, "ID_EMAIL"},
        {64997, "ID_ZIPC"},
        {64998, "ID_ADDR1"},
        {64999, "ID_ADDR2"},
        {65000, "USER_ID"},
        {65001, "USER_NAME"},
        {65002, "menulist"},
        {65003, "menuID"},
        {65004, "issub"},
        {65005, "submenu"},
        {65006, "tel1"},
        {65007, "code"},
        {65008, "MODULES/"},
        {65009, "SKINS/"},
        {65010, "LOGS/"},
        {65011, "CACHE/"},
        {65012, "Dlls/"},
        {65013, "A%d.plu"},
        {65014, "A%d"},
        {65015, "menuList.cfg"},
        {65016, "metaData.cfg"},
        {65017, "setting.cfg"},
        {65018, "cityList.db"},
        {65019, "weatherIconList.db"},
        {65020, "ID_DESC"},
        {65021, "MANNUM"},
        {65022, "COMPNO"},
        {65023, "COMPIDX"},
        // The configured addresses have no built-in value: KWO.conf supplies them.
        {65024, ""},
        {65025, ""},
        {65026, ""},
        {65027, ""},
        {65028, "bos"},
        {65029, ""},
        {65030, ""},
        {65031, ""},
        {65032, ""},
        {65033, "WEMBRIKOLDAPHUSTRE"},
        {65034, "QORVANDELPIXUM"},
        {65036, ""},
        {65037, ""},
        {65038, "KWO.EXE"},
        {65039, "DATA/"},
        {65049, ""},
        {65050, ""},
        {65051, "T3JiaXRhbEZlcm5AcGxhaW46YjZlMjk0ZjEtNzNhOC00ZDViLWE5YzItZTFmMGI3"},
        {65052, ""},
        {65053, ""},
        {65054, ""},
        {65055, ""},
    };
    // Keys go through Lower so that Named and SetNamed find them in any letter case; the packing
    // key's built-in value is the decimal text of DefaultPackingKey.
    FNamed = {
        {Lower(kSettingHttpDefaultPassword), "OpTrel"},
        {Lower(kSettingDirectRunKey), "Vq8mYd2LwE5tNc0uRh3sJk7bGz1xPf9aTo4eHi6lUr0="},
        {Lower(kSettingCctvFactoryPassword), "60817"},
        {Lower(kSettingPackingKey), std::to_string(DefaultPackingKey)},
    };
}

// An absent id and an id set to "" both give an empty text; Has tells them apart.
std::string TSettingsTable::Text(int id) const {
    auto it = FTexts.find(id);
    return it == FTexts.end() ? std::string() : it->second;
}

// The fallback is used only when the name is absent; a present but empty value returns empty.
std::string TSettingsTable::Named(std::string_view name, std::string_view fallback) const {
    auto it = FNamed.find(Lower(name));
    return it == FNamed.end() ? std::string(fallback) : it->second;
}

void TSettingsTable::SetNamed(std::string_view name, std::string value) {
    FNamed[Lower(name)] = std::move(value);
}

void TSettingsTable::Apply(std::string_view text, std::vector<std::string>* problems) {
    enum class Section { None, Resources, Settings } section = Section::None;
    size_t pos = 0;
    int lineNo = 0;
    // A report holds only the line number and the reason. lineNo counts every line, blank and
    // comment lines included, so the numbers match an editor's.
    auto problem = [&](const char* what) {
        if (problems)
            problems->push_back("line " + std::to_string(lineNo) + ": " + what);
    };
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        pos = 3; // a byte-order mark from an editor
    // The test uses <= so that a last line without '\n' is read: for "a=1" (size 3), eol becomes
    // 3, the line is used, and pos becomes 4, which ends the loop.
    while (pos <= text.size()) {
        size_t eol = text.find('\n', pos);
        if (eol == std::string_view::npos)
            eol = text.size();
        std::string_view line = Trim(text.substr(pos, eol - pos));
        pos = eol + 1;
        ++lineNo;
        if (line.empty() || line[0] == ';' || line[0] == '#')
            continue;
        if (line.front() == '[') {
            // Resetting the section keeps the lines that follow from landing in the previous
            // section; they are reported instead.
            if (line.back() != ']') {
                problem("unclosed section header");
                section = Section::None;
                continue;
            }
            // Section names match in any ASCII case and with blanks inside the brackets, e.g. "[
            // Settings ]".
            std::string name = Lower(Trim(line.substr(1, line.size() - 2)));
            section = name == "resources"  ? Section::Resources
                      : name == "settings" ? Section::Settings
                                           : Section::None;
            if (section == Section::None)
                problem("unknown section");
            continue;
        }
        // The split is at the first '=', so a value may itself contain '=', such as Base64
        // padding.
        auto eq = line.find('=');
        if (eq == std::string_view::npos) {
            problem("no '=' in the line");
            continue;
        }
        std::string_view key = Trim(line.substr(0, eq));
        std::string value(Trim(line.substr(eq + 1)));
        if (key.empty()) {
            problem("empty name");
            continue;
        }
        if (section == Section::Resources) {
            int id = 0;
            // At most six digits keeps the id at or below 999999, so the sum below cannot
            // overflow; "65053" builds as 6, 65, 650, 6505, 65053.
            bool digits = key.size() <= 6;
            for (char c : key)
                digits = digits && c >= '0' && c <= '9';
            if (!digits) {
                problem("resource id is not a number");
                continue;
            }
            for (char c : key)
                id = id * 10 + (c - '0');
            // An empty value sets the id to "" rather than removing it.
            FTexts[id] = std::move(value);
        } else if (section == Section::Settings) {
            SetNamed(key, std::move(value));
        } else {
            problem("value outside [Resources] or [Settings]");
        }
    }
}

bool TSettingsTable::LoadFile(const std::string& path, std::vector<std::string>* problems) {
    struct stat st {};
    // A missing file counts as success with nothing applied; any other stat failure, such as a
    // permission error, returns false.
    if (::stat(path.c_str(), &st) != 0)
        return errno == ENOENT;
    if (!S_ISREG(st.st_mode))
        return false;
    std::ifstream f(path, std::ios::binary);
    if (!f)
        return false;
    std::ostringstream s;
    s << f.rdbuf();
    // Only a hard read error rejects the file; Apply itself cannot fail and only reports lines.
    if (f.bad())
        return false;
    Apply(s.str(), problems);
    return true;
}

} // namespace kwo
