// The group and customer requests, reply rows, list formats and the pickers' choice without a
// window; and the import's reading of the fixture workbooks and its one request.
#include "messaging/lms/uLMSCustomers.Model.h"
#include "messaging/lms/uLMSExcelAdd.Model.h"

#include "library/Lib.CP949.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace kwo {
namespace {

// Builds a workbook fixture's path from the KWO_WORKBOOK_FIXTURES environment variable when it is
// set; otherwise it uses tests/messaging/fixtures, which is resolved against the directory the
// tests run in.
std::string Fixture(const std::string& name) {
    const char* dir = std::getenv("KWO_WORKBOOK_FIXTURES");
    return std::string(dir ? dir : "tests/messaging/fixtures") + "/" + name;
}

TEST(CustomersModel, RequestBodiesHaveTheirKeysInOrder) {
    const std::pair<std::string, std::string> cases[] = {
        {GroupListRequest("shop01"), R"({"USER_ID":"shop01"})"},
        {GroupCustomersRequest("shop01", "12"), R"({"USER_ID":"shop01","GROUP_NO":"12"})"},
        {GroupAddRequest("shop01", "단골 \"VIP\""), R"({"USER_ID":"shop01","GROUP_NAME":"단골 \"VIP\""})"},
        {GroupRenameRequest("shop01", "12", "주말\\손님"),
         R"({"USER_ID":"shop01","GROUP_NO":"12","GROUP_NAME":"주말\\손님"})"},
        {GroupDeleteRequest("shop01", "12"), R"({"USER_ID":"shop01","GROUP_NO":"12"})"},
        {CustomerAddRequest("shop01", "01012345678", "생일 3/1", "12"),
         R"({"USER_ID":"shop01","USER_LIST":[{"USER_NAME":"","HP_NO":"01012345678","MEMO":"생일 3/1","GROUP_NO":"12"}]})"},
        {CustomerModifyRequest("shop01", "12", "01012345678", "메모\t탭", "907"),
         R"({"USER_ID":"shop01","GROUP_NO":"12","HP_NO":"01012345678","MEMO":"메모\u0009탭","SEQ_NO":"907"})"},
        {CustomerDeleteRequest("shop01", "907"), R"({"USER_ID":"shop01","SEQ_NO":"907"})"},
    };
    // The bodies are compared as whole strings, so a key moved or a space added by any builder
    // fails its case.
    for (const auto& [body, expected] : cases)
        EXPECT_EQ(body, expected);
}

// ReadGroupRow needs all four keys. A reply without TOT_USER_CNT throws JSONException instead of
// leaving that field empty.
TEST(CustomersModel, ReplyRowsAreReadWithTheRaisingGetters) {
    const TLmsGroup group =
        ReadGroupRow(TJSONObject(R"({"GROUP_NAME":"단골","CNT":"3","GROUP_NO":"12","TOT_USER_CNT":"41"})"));
    EXPECT_EQ(group.Name, "단골");
    EXPECT_EQ(group.Count, "3");
    EXPECT_EQ(group.No, "12");
    EXPECT_EQ(group.TotalUsers, "41");
    // By default "\n\r" separates the name from the bracketed count. A second argument of "\r"
    // replaces it, giving "단골\r [3명]".
    EXPECT_EQ(GroupCellText(group), "단골\n\r [3명]");
    EXPECT_EQ(GroupCellText(group, "\r"), "단골\r [3명]");
    EXPECT_THROW(ReadGroupRow(TJSONObject(R"({"GROUP_NAME":"단골","CNT":"3","GROUP_NO":"12"})")),
                 JSONException);

    const TLmsCustomer customer =
        ReadCustomerRow(TJSONObject(R"({"HP_NO":"010 1234 5678","MEMO":"","SEQ_NO":"9"})"));
    EXPECT_EQ(customer.Phone, "010 1234 5678");
    EXPECT_EQ(customer.SeqNo, "9");
    // SEQ_NO is required by default. Passing false as the second argument lets a row without it be
    // read.
    EXPECT_THROW(ReadCustomerRow(TJSONObject(R"({"HP_NO":"0101","MEMO":""})")), JSONException);
    EXPECT_NO_THROW(ReadCustomerRow(TJSONObject(R"({"HP_NO":"0101","MEMO":""})"), false));
}

// Spaces are removed first, then dashes go in by length: ten digits split 3-3-4 and eleven split
// 3-4-4. So "0212345678" gives "021-234-5678", and "010 1234 5678" becomes eleven digits, giving
// "010-1234-5678". Nine or twelve digits, and the empty string, come back unchanged.
TEST(CustomersModel, ListPhonesAreGroupedByLength) {
    const std::pair<const char*, const char*> cases[] = {
        {"0212345678", "021-234-5678"},
        {"01012345678", "010-1234-5678"},
        {"010 1234 5678", "010-1234-5678"},
        {"0101234567", "010-123-4567"},
        {"123456789", "123456789"},
        {"010123456789", "010123456789"},
        {"", ""},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(FormatListPhone(in), out) << in;
    // WithoutDashes undoes the formatting, so a number shown in the list turns back into the
    // digits the requests send.
    EXPECT_EQ(WithoutDashes(FormatListPhone("01012345678")), "01012345678");
}

// Entries stay in the order they were added, each tagged with its group and stripped of spaces.
// Duplicates across groups are kept: groups 7, 9 and 7 again give five entries, with 01033334444
// once for each group.
TEST(CustomersModel, GroupSelectionAddsAndRemovesByGroup) {
    TGroupSelection selection;
    selection.AddGroup("7", {"010 1111 2222", "01033334444"});
    selection.AddGroup("9", {"01055556666", "01033334444"});
    selection.AddGroup("7", {"01077778888"});
    EXPECT_EQ(selection.Count(), 5);
    EXPECT_EQ(selection.AsJson().ToString(),
              R"([{"phone":"01011112222","index":"7"},{"phone":"01033334444","index":"7"},)"
              R"({"phone":"01055556666","index":"9"},{"phone":"01033334444","index":"9"},)"
              R"({"phone":"01077778888","index":"7"}])");
    // Unflagging group 7 removes exactly its numbers, wherever they stand; the shared number
    // that came with group 9 stays.
    selection.RemoveGroup("7");
    EXPECT_EQ(selection.AsJson().ToString(),
              R"([{"phone":"01055556666","index":"9"},{"phone":"01033334444","index":"9"}])");
    // Removing a group that was never added changes nothing.
    selection.RemoveGroup("404");
    EXPECT_EQ(selection.Count(), 2);

    // A group's reply rows: blanks dropped; a row without its number stops there, the ones before stay.
    selection.AddGroupRows(
        "3", TJSONObject(R"({"OBJ":[{"HP_NO":"010 2222 3333","MEMO":""},{"HP_NO":"01044445555"}]})")
                 .GetJSONArray("OBJ"));
    // Rows are added one at a time. Group 4's first row stays in the selection even though its
    // second row, which has no HP_NO, throws.
    EXPECT_THROW(selection.AddGroupRows("4", TJSONArray(R"([{"HP_NO":"01066667777"},{"MEMO":"x"}])")),
                 JSONException);
    EXPECT_EQ(selection.AsJson().ToString(),
              R"([{"phone":"01055556666","index":"9"},{"phone":"01033334444","index":"9"},)"
              R"({"phone":"01022223333","index":"3"},{"phone":"01044445555","index":"3"},)"
              R"({"phone":"01066667777","index":"4"}])");
}

// HandOverGroupSelection returns numbers in selection order and group numbers in row order, so 7
// comes before 9 although 9 was chosen first. Only rows whose flag is set count, and only when
// there are numbers to hand over.
TEST(CustomersModel, GroupHandOverAndChoosingAgainGoByGroupNumber) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::vector<std::string>>> chosen; // group, its numbers
        // Each picker row pairs a group number with its chosen flag.
        std::vector<TPickedGroupRow> rows;
        std::vector<std::string> numbers, groupNos;
    };
    const Case cases[] = {
        {"nothing chosen", {}, {{"7", false}, {"9", false}}, {}, {}},
        {"two groups",
         {{"9", {"01055556666"}}, {"7", {"01011112222", "01033334444"}}},
         {{"7", true}, {"9", true}, {"11", false}},
         {"01055556666", "01011112222", "01033334444"},
         {"7", "9"}},
        // A group added in the picker clears the flags; the numbers chosen before stay.
        {"flags cleared", {{"7", {"01011112222"}}}, {{"7", false}, {"13", false}}, {"01011112222"}, {}},
        // A chosen group without customers: no numbers, so nothing at all is handed over.
        {"empty group", {{"7", {}}}, {{"7", true}}, {}, {}},
    };
    for (const auto& c : cases) {
        TGroupSelection selection;
        for (const auto& [group, phones] : c.chosen)
            selection.AddGroup(group, phones);
        std::vector<std::string> numbers, groupNos;
        // numbers and groupNos are out-parameters, filled here from empty vectors.
        HandOverGroupSelection(selection, c.rows, numbers, groupNos);
        EXPECT_EQ(numbers, c.numbers) << c.name;
        EXPECT_EQ(groupNos, c.groupNos) << c.name;
    }

    // The list changed since: group 8 (once the second row) was deleted and 5 was added on top.
    const std::vector<TPickedGroupRow> now = {{"5", false}, {"7", false}, {"9", false}, {"11", false}};
    // The earlier group numbers are mapped to their rows in the current list, and numbers no
    // longer present are skipped. Here 7 maps to row 1, 8 is gone, and 9 maps to row 2.
    EXPECT_EQ(RowsToChooseAgain(now, {"7", "8", "9"}), (std::vector<int>{1, 2}));
    EXPECT_TRUE(RowsToChooseAgain(now, {}).empty());
}

TEST(CustomersModel, TheStandInAnswersReadAsTheScreensReadThem) {
    const auto fixture = [](const char* name) {
        std::ifstream in(std::string(KWO_SOURCE_DIR) + "/tools/kwo-standin/fixtures/" + name);
        return TJSONObject(std::string(std::istreambuf_iterator<char>(in), {}));
    };
    // The rows read with ReadGroupRow each need a group number, and those read with
    // ReadCustomerRow each need a sequence number, since the screens act on these numbers.
    const TJSONArray groups = fixture("TULK_LMSS_005.json").GetJSONArray("OBJ");
    ASSERT_GT(groups.Length(), 0);
    for (int i = 0; i < groups.Length(); ++i)
        EXPECT_FALSE(ReadGroupRow(groups.GetJSONObject(i)).No.empty());
    const TJSONArray customers = fixture("TULK_LMSS_002.json").GetJSONArray("OBJ");
    ASSERT_GT(customers.Length(), 0);
    for (int i = 0; i < customers.Length(); ++i)
        EXPECT_FALSE(ReadCustomerRow(customers.GetJSONObject(i)).SeqNo.empty());
    // The write requests' answers only have to carry RESULT equal to SUCCESS.
    for (const char* write : {"TULK_LMSS_001.json", "TULK_LMSS_003.json", "TULK_LMSS_004.json",
                              "TULK_LMSS_006.json", "TULK_LMSS_007.json"})
        EXPECT_EQ(fixture(write).GetString("RESULT"), "SUCCESS") << write;
    const TWorksheet sample = ReadFirstWorksheet(
        std::string(KWO_SOURCE_DIR) + "/tools/kwo-standin/fixtures/attachments/SMS_SAMPLE.xls", 6);
    EXPECT_TRUE(ReadExcelCustomers(sample).Complete);
}

// SexCode accepts only the exact words. A leading space gives an empty code, like any other word.
TEST(ExcelImportModel, SexWordsAndTheRowsOfEachFixture) {
    EXPECT_EQ(SexCode("남자"), "M");
    EXPECT_EQ(SexCode("여자"), "F");
    EXPECT_EQ(SexCode("기타"), "");
    EXPECT_EQ(SexCode(" 남자"), "");

    struct Case {
        const char* file;
        bool complete;
        int count, customers, faultyRow;
        std::string message;
    };
    // FaultyRow 0 means no faulty row. When a reading fails, Count and Customers are both zero, so
    // a partial reading never reaches the upload.
    const Case cases[] = {
        {"customers", true, 4, 4, 0, ""},
        {"heading_only", true, 0, 0, 0, ""},
        // Row 7 of 10 has no number: the five rows before it do not stay uploadable.
        {"faulty_row7", false, 0, 0, 7, "필수값이 누락되었습니다. (엑셀 7행)"},
        {"dashes", false, 0, 0, 2, "휴대폰번호에는 숫자만 입력 가능합니다. (엑셀 2행)"},
    };
    // Every case runs against the .xls and the .xlsx form of the same fixture, and both must read
    // the same.
    for (const char* ext : {".xls", ".xlsx"})
        for (const auto& c : cases) {
            const TExcelReading reading =
                ReadExcelCustomers(ReadFirstWorksheet(Fixture(c.file + std::string(ext)), 6));
            EXPECT_EQ(reading.Complete, c.complete) << c.file << ext;
            EXPECT_EQ(reading.Count, c.count) << c.file << ext;
            EXPECT_EQ(int(reading.Customers.size()), c.customers) << c.file << ext;
            EXPECT_EQ(reading.FaultyRow, c.faultyRow) << c.file << ext;
            EXPECT_EQ(reading.Message, c.message) << c.file << ext;
        }
}

// The upload keeps the workbook's row order, stamps the given group number on every row, and sends
// blank cells as empty strings. Phone numbers go out as read, such as the ten-digit 1012345678.
TEST(ExcelImportModel, TheUploadCarriesEveryRowInWorkbookOrder) {
    const std::string expected =
        R"({"USER_ID":"shop01","USER_LIST":[)"
        R"({"HP_NO":"1012345678","USER_NAME":"김철수","JUMIN_NO":"8001011234567","COUPON":"","SEX":"M","MEMO":"단골 손님","GROUP_NO":"12"},)"
        R"({"HP_NO":"01098765432","USER_NAME":"이영희","JUMIN_NO":"","COUPON":"5000","SEX":"F","MEMO":"주말 방문","GROUP_NO":"12"},)"
        R"({"HP_NO":"01055556666","USER_NAME":"박민수","JUMIN_NO":"9203032345678","COUPON":"WELCOME","SEX":"","MEMO":"","GROUP_NO":"12"},)"
        R"({"HP_NO":"1077778888","USER_NAME":"최지우","JUMIN_NO":"","COUPON":"","SEX":"F","MEMO":"메모 \"따옴표\" \\ 역슬래시","GROUP_NO":"12"}]})";
    for (const char* file : {"customers.xls", "customers.xlsx"}) {
        const TExcelReading reading = ReadExcelCustomers(ReadFirstWorksheet(Fixture(file), 6));
        EXPECT_EQ(ExcelUploadRequest("shop01", "12", reading.Customers), expected) << file;
    }
    // A coupon word in Korean goes in the ANSI code page, the name and memo in UTF-8.
    TExcelCustomer korean{"01012345678", "홍", "", "할인", "메모", ""};
    // The initializer fills phone, name, resident number, coupon, memo and sex, in that order.
    // Only the coupon is converted with Utf8ToCp949, so the expected body mixes the two encodings.
    EXPECT_EQ(
        ExcelUploadRequest("u", "1", {korean}),
        R"({"USER_ID":"u","USER_LIST":[{"HP_NO":"01012345678","USER_NAME":"홍","JUMIN_NO":"","COUPON":")" +
            Utf8ToCp949("할인") + R"(","SEX":"","MEMO":"메모","GROUP_NO":"1"}]})");
    // An empty customer list still produces the USER_LIST key, holding an empty array.
    EXPECT_EQ(ExcelUploadRequest("u", "1", std::vector<TExcelCustomer>{}),
              R"({"USER_ID":"u","USER_LIST":[]})");
}

} // namespace
} // namespace kwo
