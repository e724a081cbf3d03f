/*
 * Builds workbook files byte by byte from a TBookSpec, which gives a string count, a generator for
 * each shared string, and cells that name strings by index. XlsBytes lays out BIFF records through
 * TRecords, then CompoundFile wraps that stream in a compound file. XlsxParts renders the XML
 * parts, and WriteXlsx zips them with libzip. CustomerBook fills a spec for a customer sheet of
 * any row count. Both writers call String(i) once for each index below StringCount and write each
 * cell's index as given.
 */
#pragma once
// Writes workbooks for the tests and benchmarks of the workbook readers: an .xls (a compound file
// holding a BIFF8 workbook) and an .xlsx (a zip package of XML parts), both of text cells through
// a shared string table. The same few lines make an ordinary customer sheet of any size and the
// hostile shapes (one long string in every cell, millions of empty strings, a lying dimension).
#include <zip.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace kwo::testing {

struct TBookCell {
    std::uint32_t Row;    // 0-based
    std::uint16_t Column; // 0-based
    std::uint32_t String; // index into the shared strings
};

// Strings are produced on demand, so a million-string spec holds only its generator. Both writers
// call String only with indices below StringCount.
struct TBookSpec {
    std::size_t StringCount = 0;
    std::function<std::string(std::size_t)> String; // UTF-8
    // XlsxParts opens a new row element whenever Row differs from the previous cell's, so one row
    // split across the vector becomes two row elements with the same r.
    std::vector<TBookCell> Cells;                   // in row order
    // The .xlsx sheet's dimension ("A1:F10"); empty for none.
    std::string Dimension;
    // An .xls saved with a password to open (its records enciphered; here only announced).
    bool Obfuscated = false;
};

// A heading row and `rows` customers below it: unique numbers, names, resident numbers and memos,
// a coupon and a sex word shared by many.
inline TBookSpec CustomerBook(std::uint32_t rows) {
    // Indices 0–5 are the headings, 6 and 7 the sex words, and 8 the coupon; per-row strings start
    // at 9.
    static const std::vector<std::string> fixed = {"휴대폰번호", "이름", "주민번호", "쿠폰",   "성별",
                                                   "메모",       "남자", "여자",     "WELCOME"};
    TBookSpec spec;
    // Each row adds four unique strings, so rows = 2 gives 9 + 8 = 17 strings.
    spec.StringCount = fixed.size() + std::size_t(rows) * 4;
    spec.String = [](std::size_t i) -> std::string {
        if (i < fixed.size())
            return fixed[i];
        // Traced: i = 13 gives row (13 - 9) / 4 + 1 = 2 and case 0, the number "01000000002".
        const std::size_t row = (i - fixed.size()) / 4 + 1;
        char text[64];
        switch ((i - fixed.size()) % 4) {
        case 0:
            std::snprintf(text, sizeof text, "010%08zu", row);
            return text;
        case 1:
            return "고객" + std::to_string(row);
        case 2:
            std::snprintf(text, sizeof text, "80%011zu", row);
            return text;
        default:
            return "메모 " + std::to_string(row) + "번째 손님";
        }
    };
    // The heading row maps columns 0–5 to the strings 0–5.
    for (std::uint16_t c = 0; c < 6; ++c)
        spec.Cells.push_back({0, c, c});
    for (std::uint32_t r = 1; r <= rows; ++r) {
        // Row r's four strings start at 9 + (r - 1) * 4, so row 1 uses indices 9 to 12.
        const auto base = static_cast<std::uint32_t>(fixed.size() + (r - 1) * 4);
        spec.Cells.push_back({r, 0, base});
        spec.Cells.push_back({r, 1, base + 1});
        spec.Cells.push_back({r, 2, base + 2});
        // Only rows 3, 6, 9 and so on get a coupon cell; the other rows simply have no column-3
        // cell.
        if (r % 3 == 0)
            spec.Cells.push_back({r, 3, 8});
        // Odd rows name string 6 and even rows string 7.
        spec.Cells.push_back({r, 4, r % 2 ? 6u : 7u});
        spec.Cells.push_back({r, 5, base + 3});
    }
    // The heading plus rows, e.g. rows = 20 gives "A1:F21".
    spec.Dimension = "A1:F" + std::to_string(rows + 1);
    return spec;
}

namespace detail {

// Little-endian, low byte first; only the low 16 bits of v are kept.
inline void Put16(std::string& out, std::uint32_t v) {
    out.push_back(char(v & 0xFF));
    out.push_back(char((v >> 8) & 0xFF));
}
inline void Put32(std::string& out, std::uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}
// Overwrites four bytes in place, so at + 3 must already lie inside out.
inline void Set32(std::string& out, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out[at + std::size_t(i)] = char((v >> (8 * i)) & 0xFF);
}

// Decodes each lead byte by its high bits. Traced for "이" (EC 9D B4): 0xEC & 0x0F = 0xC, then (0xC
// << 6) | 0x1D = 0x31D, then (0x31D << 6) | 0x34 = 0xC774. Continuation bytes are not checked, and
// a sequence cut off at the end simply stops.
inline std::u16string Utf16(const std::string& utf8) {
    std::u16string out;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        char32_t cp = c;
        int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        if (extra)
            cp = c & (0x3F >> extra);
        ++i;
        for (; extra > 0 && i < utf8.size(); --extra, ++i)
            cp = (cp << 6) | (static_cast<unsigned char>(utf8[i]) & 0x3F);
        // Above the BMP a surrogate pair is emitted: U+1F600 becomes 0xD83D, 0xDC00 + 0x200.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(char16_t(0xD800 + (cp >> 10)));
            out.push_back(char16_t(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(char16_t(cp));
        }
    }
    return out;
}

// BIFF records no longer than 8224 bytes each; what does not fit goes on in CONTINUE records.
class TRecords {
public:
    // Records sit back to back, each a 16-bit type and a 16-bit body size. Record itself never
    // splits a body; only Sst keeps bodies under kMax.
    std::string Out;
    void Record(std::uint16_t type, const std::string& body) {
        Put16(Out, type);
        Put16(Out, std::uint32_t(body.size()));
        Out += body;
    }
    // The shared string table, its strings split over CONTINUE records as BIFF8 splits them.
    void Sst(const TBookSpec& spec) {
        static constexpr std::size_t kMax = 8224;
        std::string body;
        // The first count is the number of cell references, the second the number of unique
        // strings.
        Put32(body, std::uint32_t(spec.Cells.size()));
        Put32(body, std::uint32_t(spec.StringCount));
        // Only the first record carries this type; flush switches to 0x003C for every later one.
        std::uint16_t type = 0x00FC;
        const auto flush = [&] {
            Record(type, body);
            body.clear();
            type = 0x003C;
        };
        for (std::size_t i = 0; i < spec.StringCount; ++i) {
            const std::u16string text = Utf16(spec.String(i));
            bool wide = false;
            for (char16_t c : text)
                wide = wide || c > 0xFF;
            // A string's 3-byte header must share a record with its first character, otherwise the
            // whole string starts in a new record.
            if (body.size() + 3 + (wide ? 2 : 1) > kMax)
                flush();
            Put16(body, std::uint32_t(text.size()));
            body.push_back(wide ? 1 : 0);
            for (std::size_t k = 0; k < text.size(); ++k) {
                // A string broken mid-way goes on in a new record that opens with its flag byte
                // again. Example: after an 8,000-character narrow string (8 + 3 + 8000 = 8011
                // bytes), a second one fits 210 characters and continues with 7,790.
                if (body.size() + (wide ? 2 : 1) > kMax) {
                    flush();
                    body.push_back(wide ? 1 : 0);
                }
                if (wide)
                    Put16(body, text[k]);
                else
                    body.push_back(char(text[k]));
            }
        }
        // Writes the last record; body is never empty here, since it holds at least the counts or
        // a flag byte.
        flush();
    }
};

inline std::string CompoundFile(std::string stream) {
    static constexpr std::size_t kSector = 4096;
    static constexpr std::uint32_t kEnd = 0xFFFFFFFE, kFree = 0xFFFFFFFF, kFat = 0xFFFFFFFD;
    const std::size_t size = stream.size();
    // Pads to whole sectors, while size keeps the true length for the directory entry.
    stream.resize((size + kSector - 1) / kSector * kSector, '\0');
    const std::uint32_t streamSectors = std::uint32_t(stream.size() / kSector);
    std::uint32_t fatSectors = 1;
    // A FAT sector holds 1024 entries, which must cover the stream sectors, the one directory
    // sector and the FAT sectors themselves; 2,000 stream sectors need 2.
    while (fatSectors * 1024 < streamSectors + 1 + fatSectors)
        ++fatSectors;
    // The header lists at most 109 FAT sectors (see the loop below).
    if (fatSectors > 109)
        throw std::runtime_error("compound file too large for the header's table");
    // Sectors are numbered from after the header: the stream first, then the directory, then the
    // FAT. This is the order of the return value.
    const std::uint32_t dirSector = streamSectors;

    std::string header("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    header.append(16, '\0');
    Put16(header, 0x003E);
    Put16(header, 0x0004);
    Put16(header, 0xFFFE);
    Put16(header, 0x000C);
    Put16(header, 0x0006);
    header.append(6, '\0');
    Put32(header, 1);
    Put32(header, fatSectors);
    Put32(header, dirSector);
    Put32(header, 0);
    Put32(header, 0x1000);
    Put32(header, kEnd);
    Put32(header, 0);
    Put32(header, kEnd);
    Put32(header, 0);
    for (std::uint32_t i = 0; i < 109; ++i)
        Put32(header, i < fatSectors ? dirSector + 1 + i : kFree);
    header.resize(kSector, '\0');

    std::string dir;
    // Builds one 128-byte entry: a 64-byte UTF-16 name, its byte length, type, a 1 byte, two
    // absent siblings, the child, zeroed fields, the start sector and a 64-bit size.
    const auto entry = [&](const std::u16string& name, int type, std::uint32_t child, std::uint32_t start,
                           std::uint64_t bytes) {
        std::string e;
        for (char16_t c : name)
            Put16(e, c);
        e.resize(64, '\0');
        // The length counts the terminating zero, so "Workbook" gives 18.
        Put16(e, name.empty() ? 0 : std::uint32_t((name.size() + 1) * 2));
        e.push_back(char(type));
        e.push_back(char(1));
        Put32(e, kFree);
        Put32(e, kFree);
        Put32(e, child);
        e.append(16 + 4 + 16, '\0');
        Put32(e, start);
        Put32(e, std::uint32_t(bytes));
        Put32(e, std::uint32_t(bytes >> 32));
        dir += e;
    };
    // The root's child is entry 1, the stream, which starts at sector 0.
    entry(u"Root Entry", 5, 1, kEnd, 0);
    entry(u"Workbook", 2, kFree, 0, size);
    // Fills the directory sector: 32 entries, 30 of them empty.
    while (dir.size() < kSector)
        entry(u"", 0, kFree, 0, 0);

    std::string fat;
    for (std::uint32_t i = 0; i < streamSectors; ++i)
        Put32(fat, i + 1 < streamSectors ? i + 1 : kEnd);
    // The directory's single-sector chain.
    Put32(fat, kEnd);
    for (std::uint32_t i = 0; i < fatSectors; ++i)
        Put32(fat, kFat);
    while (fat.size() < std::size_t(fatSectors) * kSector)
        Put32(fat, kFree);
    return header + stream + dir + fat;
}

} // namespace detail

// The workbook as BIFF8 in a compound file, its one sheet named "고객".
inline std::string XlsBytes(const TBookSpec& spec) {
    using namespace detail;
    std::string bof;
    // The globals take kind 0x0005 and the sheet 0x0010.
    const auto makeBof = [](std::uint16_t kind) {
        std::string b;
        Put16(b, 0x0600);
        Put16(b, kind);
        Put16(b, 0x0DBB);
        Put16(b, 0x07CC);
        Put32(b, 0);
        Put32(b, 6);
        return b;
    };
    TRecords globals;
    globals.Record(0x0809, makeBof(0x0005));
    if (spec.Obfuscated) {
        // FILEPASS with RC4 encryption: version, salt and verifier.
        std::string pass;
        Put16(pass, 1);
        Put16(pass, 1);
        Put16(pass, 1);
        pass.append(48, '\x5A');
        globals.Record(0x002F, pass);
    }
    std::string codepage;
    Put16(codepage, 1200);
    globals.Record(0x0042, codepage);
    // The sheet's stream position is known once the globals are written.
    const std::size_t sheetPosAt = globals.Out.size() + 4;
    std::string sheetEntry;
    Put32(sheetEntry, 0);
    sheetEntry.push_back(0);
    sheetEntry.push_back(0);
    const std::u16string name = u"고객";
    // The name's length in characters (2), then a flag of 1 before its 16-bit characters.
    sheetEntry.push_back(char(name.size()));
    sheetEntry.push_back(1);
    for (char16_t c : name)
        Put16(sheetEntry, c);
    globals.Record(0x0085, sheetEntry);
    globals.Sst(spec);
    // A compound file keeps streams under 4096 bytes elsewhere; a filler record the readers skip
    // keeps this one in ordinary sectors.
    if (globals.Out.size() < 4096)
        globals.Record(0x0862, std::string(4096 - globals.Out.size(), '\0'));
    globals.Record(0x000A, {});
    // The sheet records are appended straight after the globals, so the globals' final size is the
    // sheet's offset.
    Set32(globals.Out, sheetPosAt, std::uint32_t(globals.Out.size()));

    // The largest row and column among the cells set the dimensions. spec.Dimension is used only
    // by the .xlsx.
    std::uint32_t lastRow = 0;
    std::uint16_t lastColumn = 0;
    for (const auto& cell : spec.Cells) {
        lastRow = std::max(lastRow, cell.Row);
        lastColumn = std::max(lastColumn, cell.Column);
    }
    TRecords sheet;
    sheet.Record(0x0809, makeBof(0x0010));
    std::string dimensions;
    Put32(dimensions, 0);
    // One past the last row, so CustomerBook(3) gives 4 rows and 6 columns; a spec without cells
    // gives zeros.
    Put32(dimensions, spec.Cells.empty() ? 0 : lastRow + 1);
    Put16(dimensions, 0);
    Put16(dimensions, spec.Cells.empty() ? 0 : lastColumn + 1u);
    Put16(dimensions, 0);
    sheet.Record(0x0200, dimensions);
    std::string cell;
    for (const auto& c : spec.Cells) {
        cell.clear();
        // Row and column go into 16-bit fields, followed by a fixed 0x0F field and the string's
        // index.
        Put16(cell, c.Row);
        Put16(cell, c.Column);
        Put16(cell, 0x0F);
        Put32(cell, c.String);
        sheet.Record(0x00FD, cell);
    }
    sheet.Record(0x000A, {});
    return CompoundFile(globals.Out + sheet.Out);
}

// "A1"-style reference of a 0-based cell.
inline std::string CellRef(std::uint32_t row, std::uint16_t column) {
    std::string letters;
    // Bijective base 26: column 0 gives "A", and column 26 gives c = 27, producing "AA".
    for (unsigned c = column + 1u; c > 0; c = (c - 1) / 26)
        letters.insert(letters.begin(), char('A' + (c - 1) % 26));
    return letters + std::to_string(row + 1);
}

// Only <, & and > are replaced, since the text is placed in element content only.
inline std::string XmlEscaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '<')
            out += "&lt;";
        else if (c == '&')
            out += "&amp;";
        else if (c == '>')
            out += "&gt;";
        else
            out.push_back(c);
    }
    return out;
}

// The parts of the .xlsx package, by name.
inline std::vector<std::pair<std::string, std::string>> XlsxParts(const TBookSpec& spec) {
    static const char* kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
    static const char* kRel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    std::vector<std::pair<std::string, std::string>> parts;
    parts.emplace_back(
        "[Content_Types].xml",
        R"(<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
        R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
        R"(<Default Extension="xml" ContentType="application/xml"/></Types>)");
    parts.emplace_back(
        "_rels/.rels",
        std::string(
            R"(<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)") +
            R"(<Relationship Id="rId1" Type=")" + kRel +
            R"(/officeDocument" Target="xl/workbook.xml"/></Relationships>)");
    parts.emplace_back("xl/workbook.xml",
                       std::string(R"(<?xml version="1.0" encoding="UTF-8"?><workbook xmlns=")") + kMain +
                           R"(" xmlns:r=")" + kRel +
                           R"("><sheets><sheet name="고객" sheetId="1" r:id="rId1"/></sheets></workbook>)");
    parts.emplace_back(
        "xl/_rels/workbook.xml.rels",
        std::string(
            R"(<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)") +
            R"(<Relationship Id="rId1" Type=")" + kRel + R"(/worksheet" Target="worksheets/sheet1.xml"/>)" +
            R"(<Relationship Id="rId2" Type=")" + kRel +
            R"(/sharedStrings" Target="sharedStrings.xml"/></Relationships>)");
    // count is the number of cells and uniqueCount is StringCount, matching the .xls counts.
    std::string strings = std::string(R"(<?xml version="1.0" encoding="UTF-8"?><sst xmlns=")") + kMain +
                          R"(" count=")" + std::to_string(spec.Cells.size()) + R"(" uniqueCount=")" +
                          std::to_string(spec.StringCount) + R"(">)";
    for (std::size_t i = 0; i < spec.StringCount; ++i) {
        const std::string text = spec.String(i);
        if (text.empty())
            strings += "<si/>";
        else
            strings += "<si><t>" + XmlEscaped(text) + "</t></si>";
    }
    strings += "</sst>";
    parts.emplace_back("xl/sharedStrings.xml", std::move(strings));
    std::string sheet =
        std::string(R"(<?xml version="1.0" encoding="UTF-8"?><worksheet xmlns=")") + kMain + R"(">)";
    // Written as given, so it may disagree with the cells.
    if (!spec.Dimension.empty())
        sheet += R"(<dimension ref=")" + spec.Dimension + R"("/>)";
    sheet += "<sheetData>";
    // -1 means no row is open; the 64-bit type keeps every uint32 row distinct from it.
    std::int64_t open = -1;
    for (const auto& c : spec.Cells) {
        if (std::int64_t(c.Row) != open) {
            if (open >= 0)
                sheet += "</row>";
            open = c.Row;
            sheet += R"(<row r=")" + std::to_string(c.Row + 1) + R"(">)";
        }
        sheet +=
            R"(<c r=")" + CellRef(c.Row, c.Column) + R"(" t="s"><v>)" + std::to_string(c.String) + "</v></c>";
    }
    // Closes the last row; with no cells, sheetData stays empty.
    if (open >= 0)
        sheet += "</row>";
    sheet += "</sheetData></worksheet>";
    parts.emplace_back("xl/worksheets/sheet1.xml", std::move(sheet));
    return parts;
}

// Writes the parts as a deflated zip package.
inline void WriteXlsx(const std::string& path,
                      const std::vector<std::pair<std::string, std::string>>& parts) {
    int error = 0;
    zip_t* zip = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!zip)
        throw std::runtime_error("cannot write " + path);
    for (const auto& [name, bytes] : parts) {
        // With freep 0, libzip does not free the buffer and reads it only at zip_close, so parts
        // must stay alive until then, as this reference does.
        zip_source_t* source = zip_source_buffer(zip, bytes.data(), bytes.size(), 0);
        if (!source || zip_file_add(zip, name.c_str(), source, ZIP_FL_OVERWRITE) < 0) {
            // The source is freed here because a failed add does not take it.
            zip_source_free(source);
            zip_discard(zip);
            throw std::runtime_error("cannot add " + name);
        }
    }
    // On a failed close the handle stays open, so zip_discard releases it.
    if (zip_close(zip) != 0) {
        zip_discard(zip);
        throw std::runtime_error("cannot close " + path);
    }
}

inline void WriteXlsx(const std::string& path, const TBookSpec& spec) {
    WriteXlsx(path, XlsxParts(spec));
}

inline void WriteXls(const std::string& path, const TBookSpec& spec) {
    // The bytes are written in one insertion, and the file is closed when the temporary stream
    // ends.
    std::ofstream(path, std::ios::binary) << XlsBytes(spec);
}

} // namespace kwo::testing
