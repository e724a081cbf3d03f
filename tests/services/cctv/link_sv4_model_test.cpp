// The CCTV screen's rules as tables: request bodies byte for byte, the recorder password's cipher
// against cipher texts made with OpenSSL's SEED, the grade, dates, and the input checks in order.
#include "services/cctv/uLinkSv4.Model.h"

#include "services/cctv/uCCTVSaleList.Model.h"

#include "library/Lib.CP949.h"
#include "library/Session.h"
#include "tests/support/SessionFixture.h"

#include "services/partners/uLinkSv3.Model.h"
#include "services/partners/uTaskSv3.Model.h"
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace kwo {
namespace {

// Checks the CCTV screen's model functions against fixed tables: the JSON bodies sent to the
// TULK_CCTV services, the recorder password cipher, readers that turn reply objects into rows, and
// the mapping from grade code to visible controls. It also covers date and amount texts and the
// ordered input checks for recorders and POS assignments. Each case feeds fixed inputs and
// compares the result exactly, message texts included. The fixture holds a test::ScopedSession for
// the length of each test; the edge test at the end runs without it.
class CctvModelTest : public ::testing::Test {
protected:
    test::ScopedSession session;
};

TEST_F(CctvModelTest, RequestBodies) {
    // START_DATE is the given day two years earlier and END_DATE the day itself, with page size 5
    // and the given page. From 2024-02-29 the start becomes 20220228, since 2022 has no 29
    // February.
    EXPECT_EQ(PurchaseHistoryRequest("shop01", {2026, 2, 28}, 3),
              R"({"USER_ID":"shop01","TRADE_GBN":"0","START_DATE":"20240228","END_DATE":"20260228",)"
              R"("SZ":"5","CURRPAGE":"3"})");
    // Only the first 62 characters are compared, enough to see the quote in the user id escaped as
    // \" and the leap-day start date.
    EXPECT_EQ(PurchaseHistoryRequest("a\"b", {2024, 2, 29}, 0).substr(0, 62),
              R"({"USER_ID":"a\"b","TRADE_GBN":"0","START_DATE":"20220228","END)");
    // The list body carries just the user id, page 0 and 50 rows.
    EXPECT_EQ(RecorderListRequest("shop01"), R"({"USER_ID":"shop01","SZ":"50","CURRPAGE":"0"})");
    // TRecorderFields holds number, serial, address, port, user and password. The password goes
    // out enciphered as in the cipher test below, and only the modify body carries CCTV_NO, placed
    // between the password and the address.
    TRecorderFields f{"7", "SN-1", "10.0.0.5", "8000", "admin", "60817"};
    EXPECT_EQ(
        RecorderRegisterRequest("shop01", f),
        R"({"USER_ID":"shop01","SERIAL_NO":"SN-1","CCTV_ID":"admin","CCTV_PWD":"XgVbgzmx2yMm11F8vG/hMg==",)"
        R"("CCTV_IP":"10.0.0.5","CCTV_PORT":"8000"})");
    EXPECT_EQ(
        RecorderModifyRequest("shop01", f),
        R"({"USER_ID":"shop01","SERIAL_NO":"SN-1","CCTV_ID":"admin","CCTV_PWD":"XgVbgzmx2yMm11F8vG/hMg==",)"
        R"("CCTV_NO":"7","CCTV_IP":"10.0.0.5","CCTV_PORT":"8000"})");
    EXPECT_EQ(RecorderDeleteRequest("shop01", "7"), R"({"USER_ID":"shop01","CCTV_NO":"7"})");
}

TEST_F(CctvModelTest, EveryBodyPlacesItsValuesAsTheyAreInTheAnsiCodePage) {
    // No key of the CCTV services is converted: what the merchant typed (a recorder's user name,
    // its serial number) and what the server handed out go as CP949 bytes, Korean included.
    TRecorderFields f{"카메라7", "시리얼-1", "10.0.0.5", "8000", "관리자", "60817"};
    // Each case holds the service number used to label a failure, the body the model built, and
    // the expected text in UTF-8.
    struct Case {
        const char* service;
        std::string body;
        std::string utf8;
    } cases[] = {
        {"001", RecorderListRequest("가게01"), R"({"USER_ID":"가게01","SZ":"50","CURRPAGE":"0"})"},
        {"003", RecorderRegisterRequest("가게01", f),
         R"({"USER_ID":"가게01","SERIAL_NO":"시리얼-1","CCTV_ID":"관리자","CCTV_PWD":"XgVbgzmx2yMm11F8vG/hMg==",)"
         R"("CCTV_IP":"10.0.0.5","CCTV_PORT":"8000"})"},
        {"004", RecorderModifyRequest("가게01", f),
         R"({"USER_ID":"가게01","SERIAL_NO":"시리얼-1","CCTV_ID":"관리자","CCTV_PWD":"XgVbgzmx2yMm11F8vG/hMg==",)"
         R"("CCTV_NO":"카메라7","CCTV_IP":"10.0.0.5","CCTV_PORT":"8000"})"},
        {"007", PurchaseHistoryRequest("가게01", {2026, 2, 28}, 1),
         R"({"USER_ID":"가게01","TRADE_GBN":"0","START_DATE":"20240228","END_DATE":"20260228",)"
         R"("SZ":"5","CURRPAGE":"1"})"},
        {"008", PosListRequest("가맹1", "첫째"), R"({"COMPNO":"가맹1","COMPIDX":"첫째"})"},
        {"009", SaleListRequest("가맹1", "첫째", "20240131", "포스2", "정상", 0),
         R"({"COMPNO":"가맹1","COMPIDX":"첫째","APPGBN":"0","CLOSE_DATE_FR":"20240131","POS_NO":"포스2",)"
         R"("CANCEL_TYPE":"N","SZ":"5","CURRPAGE":"0"})"},
        {"010", RecorderDeleteRequest("가게01", "카메라7"), R"({"USER_ID":"가게01","CCTV_NO":"카메라7"})"},
    };
    // Each body must equal its expected UTF-8 text turned into CP949, byte for byte. The sale list
    // case also shows the cancel type 정상 sent as N.
    for (const Case& c : cases)
        EXPECT_EQ(c.body, Utf8ToCp949(c.utf8)) << "TULK_CCTV_" << c.service;
    // "관리자" as its CP949 bytes.
    EXPECT_NE(cases[1].body.find("\xB0\xFC\xB8\xAE\xC0\xDA"), std::string::npos);
}

TEST_F(CctvModelTest, RecorderPasswordCipher) {
    // Cipher texts made with `openssl enc -seed-ecb -nopad` over the zero-filled password.
    for (auto [plain, cipher] :
         {std::pair{"60817", "XgVbgzmx2yMm11F8vG/hMg=="}, {"admin1234", "y3xzs+pvPYqRk97DB/93xQ=="}}) {
        // Both passwords fit one 16-byte block once zero-filled, which base64 writes as 24
        // characters ending in ==. The check runs both ways, so the zero fill is removed again on
        // deciphering.
        EXPECT_EQ(EncipherRecorderPassword(plain), cipher);
        EXPECT_EQ(DecipherRecorderPassword(cipher), plain);
    }
    // An empty cipher text deciphers to an empty password rather than failing.
    EXPECT_EQ(DecipherRecorderPassword(""), "");
}

TEST_F(CctvModelTest, RecorderRows) {
    // The reader trims the spaces around CCTV_NO, CCTV_IP and the cipher text before deciphering,
    // and leaves the absent SERIAL_NO and CCTV_PORT empty.
    const TRecorderRow row = RecorderRowOf(TJSONObject(
        R"({"ROWNUM":1,"CCTV_NO":" 2 ","CCTV_IP":"10.0.0.9 ","CCTV_ID":"admin","CCTV_PWD":" y3xzs+pvPYqRk97DB/93xQ== "})"));
    EXPECT_EQ(row.Number, "2");
    EXPECT_EQ(row.Fields.No, "2");
    EXPECT_EQ(row.Fields.Serial, "");
    EXPECT_EQ(row.Fields.Ip, "10.0.0.9");
    EXPECT_EQ(row.Fields.Port, "");
    EXPECT_EQ(row.Fields.Password, "admin1234");
    // Without CCTV_IP and CCTV_PWD the object is refused with JSONException.
    EXPECT_THROW(RecorderRowOf(TJSONObject(R"({"ROWNUM":1,"CCTV_NO":"2","CCTV_ID":"a"})")), JSONException);
}

TEST_F(CctvModelTest, GradeDecidesTheControls) {
    struct Case {
        const char* Gbn;
        int Grade;
        bool Pos, Date, PosPanel, Sale;
    };
    // Codes 01 to 04 give grades 1 to 4, and any other code, empty included, gives 0. Only grade 3
    // turns on the POS setting, POS panel and sale list. Grades 2 and 4 show just the date panel,
    // and grades 0 and 1 show none of these.
    for (const Case& c :
         {Case{"", 0, false, false, false, false}, Case{"01", 1, false, false, false, false},
          Case{"02", 2, false, true, false, false}, Case{"03", 3, true, true, true, true},
          Case{"04", 4, false, true, false, false}, Case{"x", 0, false, false, false, false}}) {
        EXPECT_EQ(CctvGrade(c.Gbn), c.Grade) << c.Gbn;
        const TCctvGradeView v = CctvGradeView(c.Grade);
        EXPECT_EQ(v.PosSetting, c.Pos) << c.Gbn;
        EXPECT_EQ(v.DatePanel, c.Date) << c.Gbn;
        EXPECT_EQ(v.PosPanel, c.PosPanel) << c.Gbn;
        EXPECT_EQ(v.SaleList, c.Sale) << c.Gbn;
    }
}

TEST_F(CctvModelTest, HistoryRowsAndOptions) {
    // Eight digits become year.month.day and six become a two-digit year.month.day; any other
    // length, such as the seven digits here, comes back unchanged.
    for (auto [in, out] :
         {std::pair{"20261210", "2026.12.10"}, {"261015", "26.10.15"}, {"2026121", "2026121"}})
        EXPECT_EQ(PurchaseDateText(in), out);
    const TPurchaseRow row = PurchaseRowOf(TJSONObject(
        R"({"ROWNUM":4,"AUTHDATE":"20261210","SEL_PKGNAM":"옵션 상품","AMT":"102000","PROD_YN":"Y"})"));
    // Number is ROWNUM plus one, so 4 shows as 5, and AMT gains thousands separators and the won
    // sign.
    EXPECT_EQ(row.Number, "5");
    EXPECT_EQ(row.Amount, "102,000원");
    const auto rows =
        OptionDetailRows(TJSONArray(R"([{"PROD_NAME":"추가 HD 카메라","SALE_QTY":2,"SALE_AMT":45000}])"));
    ASSERT_EQ(rows.size(), 1u);
    // The amount column is quantity times unit price, 2 x 45,000 = 90,000, and the quantity is
    // written with set.
    EXPECT_EQ(rows[0], (std::vector<std::string>{"추가 HD 카메라", "2 set", "90,000원"}));
}

TEST_F(CctvModelTest, RecorderChecksInOrder) {
    const std::vector<TRecorderFields> known = {{"1", "SN-1", "", "", "admin", "p"},
                                                {"2", "", "10.0.0.5", "8000", "admin", "p"}};
    struct Case {
        bool Ip;
        TRecorderFields Typed;
        const char* Message;
    };
    for (const Case& c : {
             Case{true, {"", "", "", "8000", "admin", "p"}, "아이피를 입력해 주십시오."},
             Case{true, {"", "", "10.0.0.5", "", "admin", "p"}, "포트번호를 입력해 주십시오."},
             Case{true, {"", "", "10.0.0.5", "8000", "admin", "p"}, "이미 등록된 아이피/포트 번호 입니다."},
             Case{true, {"", "", "10.0.0.5", "8001", "admin", "p"}, ""},
             Case{false, {"", "", "", "", "admin", "p"}, "시리얼번호를 입력해 주십시오."},
             Case{false, {"", "SN-1", "", "", "admin", "p"}, "이미 등록된 시리얼번호입니다."},
             Case{false, {"", "sn-1", "", "", "", "p"}, "아이디를 입력해 주십시오."},
             Case{false, {"", "SN-2", "", "", "admin", ""}, "비밀번호를 입력해 주십시오."},
         })
        EXPECT_EQ(RecorderRegisterCheck(c.Ip, c.Typed, known), c.Message) << c.Message;

    const TRecorderFields row{"1", "SN-1", "10.0.0.1", "80", "admin", "p"};
    // A changed recorder number gives kRecorderNumberFixed. An edit touching only fields the mode
    // ignores, such as the address in serial mode or the serial in address mode, counts as no
    // change. A changed password alone passes, and a change that leaves a required field empty
    // reports that field.
    for (const Case& c : {
             Case{false, {"2", "SN-1", "", "", "admin", "p"}, kRecorderNumberFixed},
             Case{false, {"1", "SN-1", "10.9.9.9", "", "admin", "p"}, "수정된 내역이 없습니다."},
             Case{false, {"1", "SN-1", "", "", "admin", "q"}, ""},
             Case{false, {"1", "", "", "", "admin", "p"}, "시리얼번호를 입력해 주십시오."},
             Case{true, {"1", "SN-1", "10.0.0.1", "80", "admin", "p"}, "수정된 내역이 없습니다."},
             Case{true, {"1", "SN-9", "10.0.0.1", "80", "admin", "p"}, "수정된 내역이 없습니다."},
             Case{true, {"1", "", "10.0.0.1", "81", "", "p"}, "아이디를 입력해 주십시오."},
         })
        EXPECT_EQ(RecorderModifyCheck(c.Ip, c.Typed, row), c.Message) << c.Message;
}

TEST_F(CctvModelTest, PosChecksInOrder) {
    const std::vector<TPosAssignment> known = {{"1", "1", "2", "3"}};
    struct Case {
        TPosAssignment Typed;
        const char* Message;
        TPosField Focus;
    };
    // Checks run VEC, POS, CH, CAM, then the duplicate check against the known assignment, each
    // message paired with the field to focus; the VEC choice and the duplicate focus nothing. Only
    // a match on all four fields is a duplicate, so CAM 4 against 3 passes.
    for (const Case& c :
         {Case{{kChooseVec, "1", "2", "3"}, "VEC 번호를 선택해 주십시오.", TPosField::None},
          Case{{"1", "", "2", "3"}, "POS 번호를 입력해 주십시오.", TPosField::Pos},
          Case{{"1", "1", "", "3"}, "CH 번호를 입력해 주십시오.", TPosField::Channel},
          Case{{"1", "1", "2", ""}, "CAM 번호를 입력해 주십시오.", TPosField::Camera},
          Case{{"1", "1", "2", "3"}, "이미 등록되어 있는 설정입니다.", TPosField::None},
          Case{{"1", "1", "2", "4"}, "", TPosField::None},
          // What the settings file cannot hold as it stands: a recorder number from
          // the server with lines of its own, fields with a bar or a quote.
          Case{{"7\r\n[Common]\r\nScreenType=0", "1", "2", "4"},
               "VEC 번호에 저장할 수 없는 문자(줄바꿈, |, 따옴표 등)가 있어 저장하지 않았습니다.",
               TPosField::None},
          Case{{"1", "1|9", "2", "4"},
               "POS 번호에 저장할 수 없는 문자(줄바꿈, |, 따옴표 등)가 있어 저장하지 않았습니다.",
               TPosField::Pos},
          Case{{"1", "1", "\"2", "4"},
               "CH 번호에 저장할 수 없는 문자(줄바꿈, |, 따옴표 등)가 있어 저장하지 않았습니다.",
               TPosField::Channel},
          Case{{"1", "1", "2", "4\x01"},
               "CAM 번호에 저장할 수 없는 문자(줄바꿈, |, 따옴표 등)가 있어 저장하지 않았습니다.",
               TPosField::Camera}}) {
        // Line breaks, a bar, a quote or a control byte are reported per field, with the same
        // focus as that field's empty-value message.
        const TPosCheck check = PosAssignmentCheck(c.Typed, known);
        EXPECT_EQ(check.Message, c.Message);
        EXPECT_EQ(check.Focus, c.Focus) << c.Message;
    }
}

// Numbers at the edge of what a server may send: row numbers count on without wrapping, and an option
// whose quantity times price no amount can hold is refused with the reader's message.
TEST(CctvModelEdges, RowNumbersAndAmountsAtTheEdgeOfTheirTypes) {
    // ROWNUM at 2147483647, the largest 32-bit signed value, still gives row number 2147483648, so
    // adding one does not wrap.
    const TJSONObject purchase(
        R"({"ROWNUM":2147483647,"AUTHDATE":"20240105","SEL_PKGNAM":"p","AMT":"1000","PROD_YN":"Y"})");
    EXPECT_EQ(PurchaseRowOf(purchase).Number, "2147483648");
    // Each of these readers throws JSONException for an object holding little more than that
    // ROWNUM.
    for (const auto& read : std::vector<std::function<void()>>{
             [] { RecorderRowOf(TJSONObject(R"({"ROWNUM":2147483647})")); },
             [] { ApplicationCells(TJSONObject(R"({"ROWNUM":2147483647})")); },
             [] { MusicHistoryCells(TJSONObject(R"({"TOTPAGE":0,"ROWNUM":2147483647})")); }})
        EXPECT_THROW(read(), JSONException);
    // 2 x 50,000 prints as 100,000. 4294967296 squared is 2^64, one past the largest 64-bit
    // unsigned value, so that product cannot be held and the reader throws.
    const auto amounts = OptionDetailRows(TJSONArray(R"([{"PROD_NAME":"a","SALE_QTY":2,"SALE_AMT":50000}])"));
    ASSERT_EQ(amounts.size(), 1u);
    EXPECT_EQ(amounts[0][2], "100,000원");
    EXPECT_THROW(
        OptionDetailRows(TJSONArray(R"([{"PROD_NAME":"a","SALE_QTY":4294967296,"SALE_AMT":4294967296}])")),
        JSONException);
}

} // namespace
} // namespace kwo
