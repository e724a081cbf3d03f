#pragma once
// A small in-memory table: the city and weather-icon lists the program ships as CSV files, and the
// memo book kept in a binary file of ours.
//
// Records are rows of texts addressed by field name or position. A filter (a predicate the screen
// sets and removes) hides records from the walk, the count and the record numbers; the cursor
// walks the visible records only, as the screens expect from a filtered table.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kwo {

class TMemTable {
public:
    using Row = std::vector<std::string>;
    using Filter = std::function<bool(const Row&)>;

    TMemTable() = default;
    explicit TMemTable(std::vector<std::string> fields) : FFields(std::move(fields)) {}

    const std::vector<std::string>& Fields() const { return FFields; }
    // -1 when the table has no such field (names compared without letter case).
    int FieldIndex(const std::string& name) const;

    // CSV in the ANSI code page (949): the first line names the fields, each further line is a
    // record; values may be double-quoted (a doubled quote inside stands for one). Blank lines are
    // skipped; a short line is padded with empty values, extra values are dropped. False (and an
    // empty table) when the file cannot be read or has no header.
    bool LoadFromCsvFile(const std::string& path);
    bool LoadFromCsvText(const std::string& cp949Text);
    std::string SaveToCsvText() const;

    // The memo book's file: our binary stream, version "3.00", the field names and every record
    // (filter ignored). Loading checks every length; a damaged or truncated file loads nothing and
    // returns false, leaving the table as it was.
    bool SaveToBinaryFile(const std::string& path) const;
    bool LoadFromBinaryFile(const std::string& path);
    std::string SaveToBinary() const;
    bool LoadFromBinary(const std::string& bytes);
    static constexpr const char* kBinaryVersion = "3.00";

    void Clear() {
        FRows.clear();
        FCursor = 0;
    }
    // Appends a record (padded or cut to the field count) and moves the cursor to it.
    void Append(Row row);
    // Deletes the current visible record; the cursor stays at the same position (or the last).
    bool DeleteCurrent();
    // Sorts all records by a field; newest-first memo lists sort descending.
    void SortBy(const std::string& field, bool descending);

    void SetFilter(Filter filter);
    void RemoveFilter() { SetFilter(nullptr); }
    bool Filtered() const { return static_cast<bool>(FFilter); }

    // Visible records.
    int RecordCount() const { return static_cast<int>(FVisible.size()); }
    bool IsEmpty() const { return FVisible.empty(); }
    // 1-based record number of the cursor, as the screens count; 0 when the table is empty.
    int RecNo() const { return FVisible.empty() ? 0 : FCursor + 1; }
    // Moves to a 1-based visible record; false (cursor unchanged) outside 1..RecordCount().
    bool SetRecNo(int recNo);
    void First() { FCursor = 0; }
    void Next() {
        if (FCursor < RecordCount())
            ++FCursor;
    }
    bool Eof() const { return FCursor >= RecordCount(); }

    // A value of the current record; "" on an empty table or an unknown field.
    std::string Value(const std::string& field) const;
    std::string Value(int fieldIndex) const;
    // The value of the field in visible record `recNo` (1-based).
    std::string ValueAt(int recNo, const std::string& field) const;
    bool SetValue(const std::string& field, const std::string& value);

    // The first visible record whose field equals `value`; moves the cursor there.
    bool Locate(const std::string& field, const std::string& value);

private:
    void Refresh();
    const Row* Current() const;

    std::vector<std::string> FFields;
    std::vector<Row> FRows;
    std::vector<int> FVisible; // indexes into FRows of the records the filter lets through
    Filter FFilter;
    int FCursor = 0;
};

} // namespace kwo
