/*
 * Tests the in-memory table. The first test loads CP949 CSV text with quoted fields and blank
 * lines, walks it with a filter, and locates a record. It then round-trips the table through CSV.
 * The second test covers the binary format and refuses truncated or altered bytes. The third
 * checks that sorting, deleting and record numbers follow the filtered view.
 */
#include "library/Lib.CP949.h"
#include "library/Lib.MemTable.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace kwo;

TEST(MemTable, ReadsCp949CsvWithQuotesAndFiltersTheWalk) {
    TMemTable t;
    // The blank line is skipped, so three records load. The last row has only two fields, and its
    // region_key reads as empty.
    ASSERT_TRUE(t.LoadFromCsvText(Utf8ToCp949("city,parent,region_key\r\n"
                                              "서울특별시,NA,1100000000\r\n"
                                              "\r\n"
                                              "\"종로구\",서울특별시,1111000000\r\n"
                                              "\"a,\"\"b\"\"\",서울특별시\r\n")));
    EXPECT_EQ(t.RecordCount(), 3);
    // Field lookup ignores case: "REGION_KEY" finds the header "region_key" at index 2.
    EXPECT_EQ(t.FieldIndex("REGION_KEY"), 2);
    // Column 1 is parent, so the first record, whose parent is "NA", drops out and two records
    // remain visible.
    t.SetFilter([](const TMemTable::Row& r) { return r[1] == "서울특별시"; });
    ASSERT_EQ(t.RecordCount(), 2);
    std::vector<std::string> seen;
    for (t.First(); !t.Eof(); t.Next())
        seen.push_back(t.Value("city") + "|" + t.Value("region_key"));
    EXPECT_EQ(seen, (std::vector<std::string>{"종로구|1111000000", "a,\"b\"|"}));
    t.RemoveFilter();
    EXPECT_EQ(t.RecordCount(), 3);
    EXPECT_TRUE(t.Locate("region_key", "1111000000"));
    // Record numbers start at 1, so the second record, the one holding 1111000000, reports 2.
    EXPECT_EQ(t.RecNo(), 2);

    TMemTable again;
    ASSERT_TRUE(again.LoadFromCsvText(t.SaveToCsvText()));
    EXPECT_EQ(again.ValueAt(3, "city"), "a,\"b\"");
    // Empty text has no header row, so loading fails.
    EXPECT_FALSE(TMemTable().LoadFromCsvText(""));
}

TEST(MemTable, BinaryFileRoundTripsAndRefusesDamage) {
    TMemTable t({"tblMemDate", "tblMemMemo"});
    t.Append({"2026-12-01 10:00:00", "첫 메모\r\n둘째 줄"});
    t.Append({"2026-12-02 10:00:00", std::string("nul\0inside", 10)});
    const std::string bytes = t.SaveToBinary();
    TMemTable back;
    ASSERT_TRUE(back.LoadFromBinary(bytes));
    EXPECT_EQ(back.Fields(), t.Fields());
    EXPECT_EQ(back.ValueAt(1, "tblMemMemo"), "첫 메모\r\n둘째 줄");
    EXPECT_EQ(back.ValueAt(2, "tblMemMemo"), std::string("nul\0inside", 10));

    // Every cut and a few flipped bytes must be refused without touching the loaded table.
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        // Each refused load leaves the two previously loaded records in place.
        EXPECT_FALSE(back.LoadFromBinary(bytes.substr(0, cut))) << cut;
        EXPECT_EQ(back.RecordCount(), 2);
    }
    std::string huge = bytes;
    huge[bytes.find("tblMemMemo") + 10] = '\x7f'; // row count byte becomes enormous
    EXPECT_FALSE(back.LoadFromBinary(huge));
    // One extra trailing byte is refused as well.
    EXPECT_FALSE(back.LoadFromBinary(bytes + "x"));

    const auto path =
        std::filesystem::temp_directory_path() / ("memtable_" + std::to_string(::getpid()) + ".db");
    ASSERT_TRUE(t.SaveToBinaryFile(path.string()));
    TMemTable fromFile;
    EXPECT_TRUE(fromFile.LoadFromBinaryFile(path.string()));
    EXPECT_EQ(fromFile.RecordCount(), 2);
    std::filesystem::remove(path);
    // The file was removed, so loading it now fails.
    EXPECT_FALSE(fromFile.LoadFromBinaryFile(path.string()));
}

TEST(MemTable, DeleteAndSortKeepTheCursorOnVisibleRecords) {
    TMemTable t({"d", "v"});
    for (const char* d : {"2", "5", "1", "4", "3"})
        t.Append({d, std::string("v") + d});
    // Sorting is descending, giving 5, 4, 3, 2, 1.
    t.SortBy("d", true);
    EXPECT_EQ(t.ValueAt(1, "d"), "5");
    t.SetFilter([](const TMemTable::Row& r) { return r[0] != "4"; });
    // With "4" hidden, the visible order is 5, 3, 2, 1, so record 2 is "3".
    ASSERT_TRUE(t.SetRecNo(2)); // "3": "4" is filtered away
    EXPECT_EQ(t.Value("v"), "v3");
    EXPECT_TRUE(t.DeleteCurrent());
    t.RemoveFilter();
    EXPECT_EQ(t.RecordCount(), 4);
    // Deleting "3" left four records, so 5 is past the end and 0 is below the 1-based range.
    EXPECT_FALSE(t.Locate("d", "3"));
    EXPECT_FALSE(t.SetRecNo(5));
    EXPECT_FALSE(t.SetRecNo(0));
}
