/*
 * Loads and saves a table of text rows, either as CP949 CSV or as a length-prefixed binary form,
 * and keeps a list of visible row indexes with a cursor over it. Record numbers and cursor
 * positions index FVisible, which in turn indexes FRows. Every change to the rows or the filter
 * ends in Refresh, which rebuilds FVisible through the filter and puts the cursor back on the
 * first visible record. Methods that want the cursor elsewhere, such as Append, DeleteCurrent and
 * the loaders, set it after Refresh returns.
 */
#include "library/Lib.MemTable.h"

#include "platform/SafeSave.h"

#include "library/Lib.CP949.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

namespace kwo {
namespace {

// Lowers only ASCII A to Z, byte by byte, so every other byte (UTF-8 sequences included) stays as
// it is; field names therefore match without case only in their Latin letters.
std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// One CSV line into values; quotes may enclose a value and double themselves inside it.
std::vector<std::string> SplitCsvLine(const std::string& line) {
    std::vector<std::string> out;
    std::string cur;
    bool quoted = false, wasQuoted = false;
    // Traced on a,"b,""c""",,d the values are a, then b,"c", then an empty one, then d. A quote
    // opens a value only as its first character; after the closing quote later characters, quotes
    // included, are kept literally, so "x"y" reads as xy".
    for (size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        if (quoted) {
            if (c == '"') {
                if (i + 1 < line.size() && line[i + 1] == '"') {
                    cur += '"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                cur += c;
            }
        } else if (c == '"' && cur.empty() && !wasQuoted) {
            quoted = wasQuoted = true;
        } else if (c == ',') {
            out.push_back(cur);
            cur.clear();
            // wasQuoted is reset for each value, so the next value may again open with a quote.
            wasQuoted = false;
        } else {
            cur += c;
        }
    }
    // The last value is pushed even when empty, so an empty line gives one empty value and a,b,
    // gives three.
    out.push_back(cur);
    return out;
}

// Quotes only values holding a comma, quote, CR or LF, doubling each quote inside: say "hi"
// becomes "say ""hi""" with outer quotes; any other value is written as it stands.
std::string CsvQuote(const std::string& v) {
    if (v.find_first_of(",\"\r\n") == std::string::npos)
        return v;
    std::string out = "\"";
    for (char c : v) {
        if (c == '"')
            out += '"';
        out += c;
    }
    return out + "\"";
}

// Little-endian, lowest byte first: 258 is written as the bytes 02 01 00 00.
void PutU32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

void PutText(std::string& out, const std::string& s) {
    PutU32(out, static_cast<std::uint32_t>(s.size()));
    out += s;
}

// Reads the binary form from the front; Pos advances only after a length check, so it never passes
// Bytes.size() and the subtractions cannot wrap.
struct Reader {
    const std::string& Bytes;
    size_t Pos = 0;
    bool U32(std::uint32_t& v) {
        if (Bytes.size() - Pos < 4)
            return false;
        v = 0;
        for (int i = 0; i < 4; ++i)
            v |= static_cast<std::uint32_t>(static_cast<unsigned char>(Bytes[Pos + i])) << (8 * i);
        Pos += 4;
        return true;
    }
    // A text is a 4-byte length followed by that many bytes; a length beyond the remaining bytes
    // fails before anything is copied.
    bool Text(std::string& s) {
        std::uint32_t n = 0;
        if (!U32(n) || Bytes.size() - Pos < n)
            return false;
        s.assign(Bytes, Pos, n);
        Pos += n;
        return true;
    }
};

// Written and compared without its terminating zero, since std::string(kMagic) stops there.
constexpr char kMagic[] = "KWOMEMTBL";

} // namespace

// A linear scan; when two names differ only in letter case, the first one wins.
int TMemTable::FieldIndex(const std::string& name) const {
    const std::string want = Lower(name);
    for (size_t i = 0; i < FFields.size(); ++i)
        if (Lower(FFields[i]) == want)
            return static_cast<int>(i);
    return -1;
}

bool TMemTable::LoadFromCsvFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // An unopenable file still empties the fields and rows and re-runs the filter, so the table is
    // left empty rather than as it was.
    if (!in) {
        FFields.clear();
        Clear();
        Refresh();
        return false;
    }
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return LoadFromCsvText(bytes);
}

bool TMemTable::LoadFromCsvText(const std::string& cp949Text) {
    FFields.clear();
    FRows.clear();
    FCursor = 0;
    // The whole text becomes UTF-8 before splitting, so stored values are UTF-8 and SaveToCsvText
    // converts them back.
    std::istringstream in(Cp949ToUtf8(cp949Text));
    std::string line;
    bool header = true;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // The byte-order mark is removed only while the header is still awaited, that is from
        // lines up to the first non-blank one.
        if (header && line.rfind("\xEF\xBB\xBF", 0) == 0)
            line.erase(0, 3);
        // Lines of only spaces and tabs are skipped both before and after the header.
        if (line.find_first_not_of(" \t") == std::string::npos)
            continue;
        auto values = SplitCsvLine(line);
        if (header) {
            FFields = values;
            header = false;
            continue;
        }
        // Short records gain empty values and long ones lose the extras, so every row holds
        // exactly as many values as there are fields, which the binary form and SortBy rely on.
        values.resize(FFields.size());
        FRows.push_back(std::move(values));
    }
    Refresh();
    // A header line always splits into at least one value, so this is false only when no non-blank
    // line was found.
    return !FFields.empty();
}

std::string TMemTable::SaveToCsvText() const {
    std::string out;
    auto line = [&](const Row& r) {
        std::string text;
        for (size_t i = 0; i < r.size(); ++i)
            text += (i ? "," : "") + CsvQuote(r[i]);
        // A line of blanks reads as no record at all; quoting keeps the one-field record.
        if (text.find_first_not_of(" \t") == std::string::npos)
            text = "\"" + text + "\"";
        // Lines end in CR LF; the header comes first, then every stored row in order, whatever the
        // filter hides.
        out += text + "\r\n";
    };
    line(FFields);
    for (const auto& r : FRows)
        line(r);
    return Utf8ToCp949(out);
}

std::string TMemTable::SaveToBinary() const {
    // Layout: magic, version text, field count, each field name, row count, then every row's
    // values one after another with no per-row count; the loader reads field-count values for each
    // row.
    std::string out(kMagic);
    PutText(out, kBinaryVersion);
    PutU32(out, static_cast<std::uint32_t>(FFields.size()));
    for (const auto& f : FFields)
        PutText(out, f);
    PutU32(out, static_cast<std::uint32_t>(FRows.size()));
    for (const auto& r : FRows)
        for (const auto& v : r)
            PutText(out, v);
    return out;
}

bool TMemTable::LoadFromBinary(const std::string& bytes) {
    const std::string magic(kMagic);
    // An input shorter than the magic compares unequal too, since compare stops at the input's
    // end.
    if (bytes.compare(0, magic.size(), magic) != 0)
        return false;
    Reader rd{bytes, magic.size()};
    std::string version;
    std::uint32_t fieldCount = 0, rowCount = 0;
    if (!rd.Text(version) || version != kBinaryVersion || !rd.U32(fieldCount) || fieldCount == 0 ||
        fieldCount > 256)
        return false;
    std::vector<std::string> fields(fieldCount);
    for (auto& f : fields)
        if (!rd.Text(f))
            return false;
    // Each value takes at least its 4-byte length, so a count larger than the rest is damage.
    if (!rd.U32(rowCount) || static_cast<std::uint64_t>(rowCount) * fieldCount * 4 > bytes.size() - rd.Pos)
        return false;
    // Rows are allocated only after the count passed the check above: 3 fields by 1000 rows need
    // at least 12000 bytes left, and the product is taken in 64 bits so it cannot wrap.
    std::vector<Row> rows(rowCount, Row(fieldCount));
    for (auto& r : rows)
        for (auto& v : r)
            if (!rd.Text(v))
                return false;
    // Trailing bytes after the last value are treated as damage as well.
    if (rd.Pos != bytes.size())
        return false;
    // The table changes only here, after every check, so any failure above leaves fields, rows and
    // cursor as they were; the filter is kept and applied again.
    FFields = std::move(fields);
    FRows = std::move(rows);
    FCursor = 0;
    Refresh();
    return true;
}

bool TMemTable::SaveToBinaryFile(const std::string& path) const {
    // A crash mid-write never leaves half a memo book, and a full disk leaves the old one.
    return SafeSave(path, SaveToBinary());
}

bool TMemTable::LoadFromBinaryFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // An unreadable file returns false and leaves the table untouched, unlike LoadFromCsvFile.
    if (!in)
        return false;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return LoadFromBinary(bytes);
}

void TMemTable::Append(Row row) {
    row.resize(FFields.size());
    FRows.push_back(std::move(row));
    // Refresh puts the cursor on the first visible record, so the new row's place in FVisible is
    // looked up afterwards; when the filter hides the row the cursor stays on the first record.
    const int added = static_cast<int>(FRows.size()) - 1;
    Refresh();
    auto it = std::find(FVisible.begin(), FVisible.end(), added);
    if (it != FVisible.end())
        FCursor = static_cast<int>(it - FVisible.begin());
}

bool TMemTable::DeleteCurrent() {
    if (FCursor < 0 || FCursor >= RecordCount())
        return false;
    // FVisible maps the cursor to the stored row; erasing shifts every later index, so Refresh
    // must rebuild FVisible before anything reads it again.
    FRows.erase(FRows.begin() + FVisible[FCursor]);
    const int keep = FCursor;
    Refresh();
    // The cursor keeps its position, clamped to the last record: deleting the 5th of 5 (cursor 4)
    // leaves cursor 3, and deleting the only record leaves 0.
    FCursor = std::min(keep, std::max(0, RecordCount() - 1));
    return true;
}

void TMemTable::SortBy(const std::string& field, bool descending) {
    const int idx = FieldIndex(field);
    // An unknown field changes nothing, the cursor included.
    if (idx < 0)
        return;
    // Stable, so rows with equal values keep their earlier order; values compare bytewise, so "10"
    // sorts before "9".
    std::stable_sort(FRows.begin(), FRows.end(), [&](const Row& a, const Row& b) {
        return descending ? b[idx] < a[idx] : a[idx] < b[idx];
    });
    Refresh();
}

void TMemTable::SetFilter(Filter filter) {
    FFilter = std::move(filter);
    Refresh();
}

void TMemTable::Refresh() {
    FVisible.clear();
    for (size_t i = 0; i < FRows.size(); ++i)
        if (!FFilter || FFilter(FRows[i]))
            FVisible.push_back(static_cast<int>(i));
    // Every change to rows or filter ends here, so the cursor always returns to the first visible
    // record.
    FCursor = 0;
}

bool TMemTable::SetRecNo(int recNo) {
    if (recNo < 1 || recNo > RecordCount())
        return false;
    FCursor = recNo - 1;
    return true;
}

const TMemTable::Row* TMemTable::Current() const {
    if (FCursor < 0 || FCursor >= RecordCount())
        return nullptr;
    return &FRows[FVisible[FCursor]];
}

std::string TMemTable::Value(int fieldIndex) const {
    const Row* r = Current();
    if (!r || fieldIndex < 0 || fieldIndex >= static_cast<int>(r->size()))
        return {};
    return (*r)[fieldIndex];
}

std::string TMemTable::Value(const std::string& field) const {
    return Value(FieldIndex(field));
}

std::string TMemTable::ValueAt(int recNo, const std::string& field) const {
    const int idx = FieldIndex(field);
    if (recNo < 1 || recNo > RecordCount() || idx < 0)
        return {};
    // Reads by visible record number without moving the cursor.
    return FRows[FVisible[recNo - 1]][idx];
}

bool TMemTable::SetValue(const std::string& field, const std::string& value) {
    const int idx = FieldIndex(field);
    // No Refresh follows an edit, so a record stays visible under a filter it no longer passes
    // until the next Refresh.
    if (idx < 0 || FCursor >= RecordCount())
        return false;
    FRows[FVisible[FCursor]][idx] = value;
    return true;
}

bool TMemTable::Locate(const std::string& field, const std::string& value) {
    const int idx = FieldIndex(field);
    if (idx < 0)
        return false;
    // Exact, case-sensitive comparison; on a miss the cursor does not move.
    for (int i = 0; i < RecordCount(); ++i)
        if (FRows[FVisible[i]][idx] == value) {
            FCursor = i;
            return true;
        }
    return false;
}

} // namespace kwo
