/*
 * Reads resources out of a PE image and writes resource-only images. FromFile loads the bytes and
 * passes them to FromBytes, which walks the DOS, COFF and optional headers and the section table
 * to find the resource directory, keeping its file offset and the size of it that lies in the
 * file. Find and Entries walk the three directory levels (type, name, language) through ReadU16
 * and ReadU32, which bound every offset by that size. DataAt maps a data entry's image address
 * back to file bytes through the saved sections. BuildResourceModule goes the other way, laying
 * out one .rsrc section with minimal headers around it.
 */
#include "platform/ResourceModule.h"

#include <atomic>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

namespace kwo {

namespace {

// 512 MiB; larger files are refused before anything is allocated for them.
constexpr size_t kMaxModuleBytes = size_t(512) << 20;
constexpr uint32_t kHighBit = 0x80000000u;

// Little-endian read. Comparing off to the size before subtracting keeps the test from wrapping:
// with 10 bytes, off 9 fails because only 1 byte remains.
bool Get16(const std::string& b, size_t off, uint16_t& v) {
    if (off > b.size() || b.size() - off < 2)
        return false;
    v = uint16_t(uint8_t(b[off]) | (uint8_t(b[off + 1]) << 8));
    return true;
}

bool Get32(const std::string& b, size_t off, uint32_t& v) {
    if (off > b.size() || b.size() - off < 4)
        return false;
    v = uint32_t(uint8_t(b[off])) | (uint32_t(uint8_t(b[off + 1])) << 8) |
        (uint32_t(uint8_t(b[off + 2])) << 16) | (uint32_t(uint8_t(b[off + 3])) << 24);
    return true;
}

// Only a-z change. A byte above 0x7F keeps its value and so never equals an ASCII unit.
char UpperAscii(char16_t c) {
    return c >= 'a' && c <= 'z' ? char(c - 32) : char(c);
}

// "#123" -> 123; anything else is no id.
std::optional<uint32_t> IdOf(std::string_view s) {
    // At most five digits, so the value cannot overflow before the range test: "#65535" is an id,
    // while "#65536", "#1x" and a lone "#" are not.
    if (s.size() < 2 || s.size() > 6 || s[0] != '#')
        return std::nullopt;
    uint32_t v = 0;
    for (char c : s.substr(1)) {
        if (c < '0' || c > '9')
            return std::nullopt;
        v = v * 10 + uint32_t(c - '0');
    }
    return v <= 0xFFFF ? std::optional<uint32_t>(v) : std::nullopt;
}

// Each branch gets a valid code point, since callers have already replaced lone surrogates; for
// example, 0x20AC yields E2 82 AC.
void AppendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80)
        out += char(cp);
    else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

} // namespace

std::shared_ptr<TResourceModule> TResourceModule::FromFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return nullptr;
    in.seekg(0, std::ios::end);
    // tellg gives -1 on failure, so that case and an empty file are both caught by size <= 0.
    const std::streamoff size = in.tellg();
    if (size <= 0 || size_t(size) > kMaxModuleBytes)
        return nullptr;
    in.seekg(0);
    std::string bytes(size_t(size), '\0');
    if (!in.read(bytes.data(), size))
        return nullptr;
    return FromBytes(std::move(bytes));
}

TResourceModule::TResourceModule() {
    // Serials start at 1 and only grow, so no two modules in the process share one, even when they
    // are made on different threads.
    static std::atomic<uint64_t> next{0};
    FSerial = ++next;
}

std::shared_ptr<TResourceModule> TResourceModule::FromBytes(std::string bytes) {
    // The constructor is private, so the object is made with new here rather than with
    // make_shared.
    std::shared_ptr<TResourceModule> m(new TResourceModule());
    m->FBytes = std::move(bytes);
    const std::string& b = m->FBytes;
    uint16_t magic = 0;
    uint32_t peOff = 0, sig = 0;
    // Requires "MZ" at offset 0, the PE header offset at 0x3C, and the "PE\0\0" signature there;
    // any failed read or mismatch means this is no image.
    if (!Get16(b, 0, magic) || magic != 0x5A4D || !Get32(b, 0x3C, peOff) || !Get32(b, peOff, sig) ||
        sig != 0x00004550)
        return nullptr;
    // The COFF header follows the 4-byte signature, with the section count at +2 and the optional
    // header size at +16. The optional header begins after the COFF header's 20 bytes.
    const size_t coff = size_t(peOff) + 4;
    uint16_t nSections = 0, optSize = 0, optMagic = 0;
    if (!Get16(b, coff + 2, nSections) || !Get16(b, coff + 16, optSize))
        return nullptr;
    const size_t opt = coff + 20;
    if (!Get16(b, opt, optMagic))
        return nullptr;
    size_t countOff, dirsOff;
    // PE32 and PE32+ place the data-directory count and the directory array at different offsets;
    // any other magic is refused.
    if (optMagic == 0x10B) {
        countOff = 92;
        dirsOff = 96;
    } else if (optMagic == 0x20B) {
        countOff = 108;
        dirsOff = 112;
    } else
        return nullptr;
    uint32_t nDirs = 0, rsrcRva = 0, rsrcSize = 0;
    // The resource directory is the third 8-byte (address, size) data directory. It must be within
    // the count, lie inside the declared optional header, and have a nonzero address.
    if (!Get32(b, opt + countOff, nDirs) || nDirs < 3 || dirsOff + 3 * 8 > optSize ||
        !Get32(b, opt + dirsOff + 2 * 8, rsrcRva) || !Get32(b, opt + dirsOff + 2 * 8 + 4, rsrcSize) ||
        rsrcRva == 0)
        return nullptr;
    const size_t secTable = opt + optSize;
    // Each 40-byte section header is read at +8, +12, +16 and +20. A table that runs past the file
    // rejects the whole image.
    for (uint16_t i = 0; i < nSections; ++i) {
        const size_t s = secTable + size_t(i) * 40;
        Section sec{};
        if (!Get32(b, s + 8, sec.VirtualSize) || !Get32(b, s + 12, sec.Va) ||
            !Get32(b, s + 16, sec.RawSize) || !Get32(b, s + 20, sec.RawOffset))
            return nullptr;
        // Only the part of a section that is really in the file can be read.
        if (sec.RawOffset >= b.size())
            sec.RawSize = 0;
        else
            sec.RawSize = uint32_t(std::min<uint64_t>(sec.RawSize, b.size() - sec.RawOffset));
        m->FSections.push_back(sec);
    }
    for (const Section& sec : m->FSections) {
        // Takes the first section whose file-backed bytes cover the address. Example: Va 0x1000,
        // 0x400 raw bytes, rsrcRva 0x1100, rsrcSize 0x1000 give offset RawOffset + 0x100 and size
        // min(0x300, 0x1000) = 0x300. A declared size of 0 takes the rest of the section.
        if (rsrcRva >= sec.Va && uint64_t(rsrcRva) < uint64_t(sec.Va) + sec.RawSize) {
            m->FSectionRva = rsrcRva;
            m->FSectionOffset = size_t(sec.RawOffset) + (rsrcRva - sec.Va);
            const uint64_t inSection = uint64_t(sec.Va) + sec.RawSize - rsrcRva;
            m->FSectionSize = size_t(std::min<uint64_t>(inSection, rsrcSize ? rsrcSize : inSection));
            return m;
        }
    }
    return nullptr;
}

bool TResourceModule::ReadU16(size_t off, uint16_t& v) const {
    // The offset is relative to the resource directory and must fit in FSectionSize; Get16 then
    // also checks it against the whole file.
    return off <= FSectionSize && FSectionSize - off >= 2 && Get16(FBytes, FSectionOffset + off, v);
}

bool TResourceModule::ReadU32(size_t off, uint32_t& v) const {
    return off <= FSectionSize && FSectionSize - off >= 4 && Get32(FBytes, FSectionOffset + off, v);
}

std::optional<std::string> TResourceModule::EntryName(uint32_t nameField) const {
    // With the high bit clear, the field is a numeric id, and only its low 16 bits are kept.
    if (!(nameField & kHighBit))
        return "#" + std::to_string(nameField & 0xFFFF);
    const size_t off = nameField & ~kHighBit;
    uint16_t len = 0;
    // With the high bit set, the field is an offset to a 16-bit length followed by that many
    // UTF-16 units. The length check keeps the loop's unchecked reads in range.
    if (!ReadU16(off, len) || size_t(len) * 2 > FSectionSize - off - 2)
        return std::nullopt;
    std::string out;
    for (size_t i = 0; i < len; ++i) {
        uint16_t c = 0;
        ReadU16(off + 2 + i * 2, c);
        uint32_t cp = c;
        // A high surrogate followed by a low one joins into one code point, and the second unit is
        // skipped: D83D DE00 gives 0x1F600. Any surrogate left unpaired becomes U+FFFD.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < len) {
            uint16_t d = 0;
            ReadU16(off + 4 + i * 2, d);
            if (d >= 0xDC00 && d <= 0xDFFF) {
                cp = 0x10000 + ((uint32_t(c) - 0xD800) << 10) + (d - 0xDC00);
                ++i;
            }
        }
        if (cp >= 0xD800 && cp <= 0xDFFF)
            cp = 0xFFFD;
        AppendUtf8(out, cp);
    }
    return out;
}

bool TResourceModule::NameMatches(uint32_t nameField, std::string_view wanted) const {
    // An id entry matches only a "#<id>" string with the same number; a string name never matches
    // an id entry.
    if (!(nameField & kHighBit)) {
        auto id = IdOf(wanted);
        return id && *id == (nameField & 0xFFFF);
    }
    const size_t off = nameField & ~kHighBit;
    uint16_t len = 0;
    // The stored UTF-16 length must equal wanted's byte count, because each unit is compared
    // against one byte.
    if (!ReadU16(off, len) || len != wanted.size())
        return false;
    // Resource names are matched without regard to ASCII case; the codes are ASCII.
    for (size_t i = 0; i < len; ++i) {
        uint16_t c = 0;
        if (!ReadU16(off + 2 + i * 2, c) || c > 0x7F)
            return false;
        if (UpperAscii(c) != UpperAscii(char16_t(uint8_t(wanted[i]))))
            return false;
    }
    return true;
}

std::optional<std::string_view> TResourceModule::DataAt(uint32_t entryOffset) const {
    // A data entry holds the image address at +0 and the size at +4.
    uint32_t rva = 0, size = 0;
    if (!ReadU32(entryOffset, rva) || !ReadU32(size_t(entryOffset) + 4, size))
        return std::nullopt;
    // The data entry gives an image address: find the file bytes behind it.
    for (const Section& sec : FSections) {
        // Every section is searched, not only the resource one. The whole size must lie in that
        // section's file bytes.
        if (rva >= sec.Va && uint64_t(rva) < uint64_t(sec.Va) + sec.RawSize) {
            const uint64_t avail = uint64_t(sec.Va) + sec.RawSize - rva;
            if (size > avail)
                return std::nullopt;
            return std::string_view(FBytes).substr(size_t(sec.RawOffset) + (rva - sec.Va), size);
        }
    }
    // A zero-size entry at an unmapped address still yields empty data.
    if (size == 0)
        return std::string_view();
    return std::nullopt;
}

std::optional<std::string_view> TResourceModule::Find(std::string_view type, std::string_view name) const {
    // Level by level: type, name, language; each directory is 16 bytes followed by its entries.
    auto findIn = [&](size_t dirOff, std::string_view wanted, uint32_t& target) -> bool {
        // The named and id counts sit at +12 and +14, and 8-byte entries start at +16. The scan is
        // linear and stops at the first match or the first unreadable entry.
        uint16_t named = 0, ids = 0;
        if (!ReadU16(dirOff + 12, named) || !ReadU16(dirOff + 14, ids))
            return false;
        const size_t count = size_t(named) + ids;
        for (size_t i = 0; i < count; ++i) {
            uint32_t nameField = 0, offField = 0;
            if (!ReadU32(dirOff + 16 + i * 8, nameField) || !ReadU32(dirOff + 20 + i * 8, offField))
                return false;
            if (NameMatches(nameField, wanted)) {
                target = offField;
                return true;
            }
        }
        return false;
    };
    uint32_t typeTarget = 0, nameTarget = 0, langTarget = 0;
    // The type entry must lead to a subdirectory (high bit set); a data entry at type level gives
    // not found.
    if (!findIn(0, type, typeTarget) || !(typeTarget & kHighBit))
        return std::nullopt;
    if (!findIn(typeTarget & ~kHighBit, name, nameTarget))
        return std::nullopt;
    if (!(nameTarget & kHighBit))
        return DataAt(nameTarget); // a data entry straight under the name
    // The first language present.
    const size_t langDir = nameTarget & ~kHighBit;
    uint16_t named = 0, ids = 0;
    // The first language entry is taken whatever its id. It must point to a data entry, not to a
    // further directory.
    if (!ReadU16(langDir + 12, named) || !ReadU16(langDir + 14, ids) || named + ids == 0 ||
        !ReadU32(langDir + 20, langTarget) || (langTarget & kHighBit))
        return std::nullopt;
    return DataAt(langTarget);
}

std::vector<TResourceModule::Entry> TResourceModule::Entries() const {
    std::vector<Entry> out;
    // A hostile file can point many entries at the same large directory; the work is capped so
    // the walk stays proportional to what an honest module of this size could hold.
    size_t budget = 4 * (FSectionSize / 8 + 16);
    auto entriesOf = [&](size_t dirOff) {
        std::vector<std::pair<uint32_t, uint32_t>> list;
        uint16_t named = 0, ids = 0;
        if (!ReadU16(dirOff + 12, named) || !ReadU16(dirOff + 14, ids))
            return list;
        // The loop stops when the directory's own counts run out, when the budget reaches zero, or
        // at an entry outside the data.
        for (size_t i = 0; i < size_t(named) + ids && budget > 0; ++i, --budget) {
            uint32_t n = 0, o = 0;
            if (!ReadU32(dirOff + 16 + i * 8, n) || !ReadU32(dirOff + 20 + i * 8, o))
                break;
            list.emplace_back(n, o);
        }
        return list;
    };
    // Bounded by the data: each level's entries are read from the file, and only three levels.
    for (auto [tn, to] : entriesOf(0)) {
        auto type = EntryName(tn);
        // An unreadable name, or an entry leading to data rather than a subdirectory, is skipped,
        // and the walk goes on with the next sibling.
        if (!type || !(to & kHighBit))
            continue;
        for (auto [nn, no] : entriesOf(to & ~kHighBit)) {
            auto name = EntryName(nn);
            if (!name || !(no & kHighBit))
                continue;
            for (auto [ln, lo] : entriesOf(no & ~kHighBit)) {
                // Only data entries count at the language level; the whole 32-bit name field is
                // kept as the language.
                if (lo & kHighBit)
                    continue;
                if (auto data = DataAt(lo))
                    out.push_back(Entry{*type, *name, ln, *data});
            }
        }
    }
    return out;
}

// ---- writer

namespace {

// Decodes one- to three-byte UTF-8 sequences. Any other lead byte, or a sequence cut short at the
// end, gives U+FFFD and consumes one byte.
std::u16string ToUtf16Upper(std::string_view s) {
    std::u16string out;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        uint32_t cp;
        size_t n;
        if (c < 0x80) {
            cp = c;
            n = 1;
        } else if ((c >> 5) == 6 && i + 1 < s.size()) {
            cp = ((c & 0x1Fu) << 6) | (uint8_t(s[i + 1]) & 0x3Fu);
            n = 2;
        } else if ((c >> 4) == 14 && i + 2 < s.size()) {
            cp = ((c & 0x0Fu) << 12) | ((uint8_t(s[i + 1]) & 0x3Fu) << 6) | (uint8_t(s[i + 2]) & 0x3Fu);
            n = 3;
        } else {
            cp = 0xFFFD;
            n = 1;
        }
        if (cp >= 'a' && cp <= 'z')
            cp -= 32;
        out.push_back(char16_t(cp));
        i += n;
    }
    return out;
}

// Does no bounds check; callers size the buffer before writing.
void Put16(std::string& b, size_t off, uint32_t v) {
    b[off] = char(v & 0xFF);
    b[off + 1] = char((v >> 8) & 0xFF);
}
void Put32(std::string& b, size_t off, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[off + size_t(i)] = char((v >> (8 * i)) & 0xFF);
}
// Rounds up to a multiple of a: Align(13, 8) = 16 and Align(16, 8) = 16.
size_t Align(size_t v, size_t a) {
    return (v + a - 1) / a * a;
}

} // namespace

std::string BuildResourceModule(const std::vector<TResourceItem>& resources) {
    // type -> name -> item; upper-case UTF-16 keys in the order the loader's binary search wants.
    std::map<std::u16string, std::map<std::u16string, const TResourceItem*>> tree;
    // A later item with the same type and name after upper-casing replaces the earlier one.
    for (const TResourceItem& r : resources)
        tree[ToUtf16Upper(r.Type)][ToUtf16Upper(r.Name)] = &r;

    // Sizes first: directories, then data entries, then strings, then the data itself.
    size_t nNames = 0;
    for (auto& [t, names] : tree)
        nNames += names.size();
    // Counts the root header with one entry per type, a header per type with one entry per name,
    // and per name a 24-byte language directory. One type with one name gives 16 + 8 + 16 + 8 + 24
    // = 72.
    const size_t dirBytes = 16 + tree.size() * 8 + tree.size() * 16 + nNames * 8 + nNames * (16 + 8);
    const size_t dataEntryStart = dirBytes;
    // Data entries take 16 bytes each and are followed by the strings. Data starts 8-aligned after
    // the strings, and each item is padded to 8.
    size_t stringStart = dataEntryStart + nNames * 16;
    size_t stringBytes = 0;
    for (auto& [t, names] : tree) {
        stringBytes += 2 + t.size() * 2;
        for (auto& [n, item] : names)
            stringBytes += 2 + n.size() * 2;
    }
    size_t dataStart = Align(stringStart + stringBytes, 8);
    size_t total = dataStart;
    for (auto& [t, names] : tree)
        for (auto& [n, item] : names)
            total = Align(total + item->Data.size(), 8);

    constexpr uint32_t kSectionRva = 0x1000;
    std::string rsrc(total, '\0');
    size_t dirPos = 0, entryPos = dataEntryStart, strPos = stringStart, dataPos = dataStart;
    // Returns the string's offset with the high bit set, which is the form a name field takes.
    auto writeString = [&](const std::u16string& s) {
        const size_t at = strPos;
        Put16(rsrc, strPos, uint32_t(s.size()));
        for (size_t i = 0; i < s.size(); ++i)
            Put16(rsrc, strPos + 2 + i * 2, s[i]);
        strPos += 2 + s.size() * 2;
        return uint32_t(at) | kHighBit;
    };
    // Only the named-entry count is filled and the other header fields stay zero. dirPos moves
    // past the entry array, so the next directory follows it.
    auto writeDir = [&](size_t namedCount) {
        const size_t at = dirPos;
        Put16(rsrc, at + 12, uint32_t(namedCount));
        dirPos += 16 + namedCount * 8;
        return at;
    };
    // Directories are laid out in walk order: the root, then each type's directory followed by its
    // names' language directories.
    const size_t root = writeDir(tree.size());
    size_t ti = 0;
    for (auto& [t, names] : tree) {
        const size_t typeDir = writeDir(names.size());
        Put32(rsrc, root + 16 + ti * 8, writeString(t));
        Put32(rsrc, root + 20 + ti * 8, uint32_t(typeDir) | kHighBit);
        size_t ni = 0;
        for (auto& [n, item] : names) {
            // The language level: one id entry.
            const size_t langDir = dirPos;
            Put16(rsrc, langDir + 14, 1);
            dirPos += 16 + 8;
            Put32(rsrc, langDir + 16, item->Language);
            // With the high bit clear, the offset is read as a data entry rather than a directory.
            Put32(rsrc, langDir + 20, uint32_t(entryPos));
            Put32(rsrc, typeDir + 16 + ni * 8, writeString(n));
            Put32(rsrc, typeDir + 20 + ni * 8, uint32_t(langDir) | kHighBit);
            // The section is placed at image address 0x1000, so the data's address is its offset
            // in the section plus 0x1000.
            Put32(rsrc, entryPos, uint32_t(kSectionRva + dataPos));
            Put32(rsrc, entryPos + 4, uint32_t(item->Data.size()));
            Put32(rsrc, entryPos + 8, 0); // code page
            entryPos += 16;
            std::memcpy(rsrc.data() + dataPos, item->Data.data(), item->Data.size());
            dataPos = Align(dataPos + item->Data.size(), 8);
            ++ni;
        }
        ++ti;
    }

    // Headers: DOS header, PE signature, COFF header, PE32 optional header, one section.
    constexpr size_t kFileAlign = 0x200, kSectionAlign = 0x1000;
    // 224 bytes is the PE32 optional header with 16 data directories (96 + 16 * 8). The section
    // header then sits at 0x120, and the headers round up to 0x200.
    constexpr size_t peOff = 0x40, coff = peOff + 4, opt = coff + 20, optSize = 224, sec = opt + optSize;
    const size_t headers = Align(sec + 40, kFileAlign);
    const size_t rawSize = Align(rsrc.size(), kFileAlign);
    std::string b(headers + rawSize, '\0');
    b[0] = 'M';
    b[1] = 'Z';
    Put32(b, 0x3C, peOff);
    std::memcpy(b.data() + peOff, "PE\0\0", 4);
    Put16(b, coff + 0, 0x14C); // i386
    Put16(b, coff + 2, 1);     // one section
    Put16(b, coff + 16, optSize);
    Put16(b, coff + 18, 0x2102);    // executable image, 32-bit, DLL
    Put16(b, opt + 0, 0x10B);       // PE32
    Put32(b, opt + 28, 0x10000000); // image base
    Put32(b, opt + 32, kSectionAlign);
    Put32(b, opt + 36, kFileAlign);
    Put16(b, opt + 40, 4);                                                         // OS version
    Put16(b, opt + 48, 4);                                                         // subsystem version
    // The image size is the 0x1000 start plus the section rounded up to section alignment.
    Put32(b, opt + 56, uint32_t(kSectionRva + Align(rsrc.size(), kSectionAlign))); // size of image
    Put32(b, opt + 60, uint32_t(headers));
    Put16(b, opt + 68, 2);        // GUI subsystem
    Put32(b, opt + 72, 0x100000); // stack reserve
    Put32(b, opt + 76, 0x1000);
    Put32(b, opt + 80, 0x100000); // heap reserve
    Put32(b, opt + 84, 0x1000);
    Put32(b, opt + 92, 16); // data directories
    // The resource directory covers the whole section, so FromBytes finds it at the section's
    // first byte.
    Put32(b, opt + 96 + 2 * 8, kSectionRva);
    Put32(b, opt + 96 + 2 * 8 + 4, uint32_t(rsrc.size()));
    std::memcpy(b.data() + sec, ".rsrc\0\0\0", 8);
    Put32(b, sec + 8, uint32_t(rsrc.size()));
    Put32(b, sec + 12, kSectionRva);
    Put32(b, sec + 16, uint32_t(rawSize));
    Put32(b, sec + 20, uint32_t(headers));
    Put32(b, sec + 36, 0x40000040); // initialised data, readable
    std::memcpy(b.data() + headers, rsrc.data(), rsrc.size());
    return b;
}

} // namespace kwo
