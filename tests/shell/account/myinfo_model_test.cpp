// My info's and the bank accounts' rules without a window: what the view shows, the edit's checks
// and request, the history requests, cells and two-line breaks, the account host's address rule,
// the account requests, replies and checks.
#include "library/Lib.CP949.h"
#include "library/Lib.JSON.h"
#include "shell/account/UBankCNum.Model.h"
#include "shell/account/uMyInfo.Model.h"

#include "shell/mainwindow/uNewsModel.h"
#include <climits>
#include <gtest/gtest.h>

namespace kwo {
namespace {

// The metadata's area codes, as DATA/metaData.cfg lists them.
const TJSONObject kMeta(R"({"tel1":[{"display":"02","code":"02"},{"display":"031","code":"031"},
                                    {"display":"010","code":"010"}]})");

// The member object as the view reads it: every key the screen needs, with a dotted four-part BOS
// address and SMS and PUSH on, EMAIL off.
TJSONObject Member() {
    return TJSONObject(R"({"USER_ID":"shop01","USER_NAME":"김상점","ID_MOBILE":"010-1234-5678",
        "COMPNO":"1234567890","COMPIDX":"7","ID_DESC":"데모 상점","ID_ADDR1":"서울시 중구","ID_ADDR2":"1층",
        "ID_PHONE":"02-123-4567","ID_EMAIL":"shop@example.com","BOS_IP":"10.0.0.7","BOS_PORT":"8080",
        "ID_ZIPC":"04520","SMS_YN":"Y","EMAIL_YN":"N","PUSH_YN":"Y"})");
}

// An edit that passes every check; each case below breaks one field of it. The company number and
// zip code carry dashes that the request strips, and the password and shop name hold a quote and a
// backslash. BosIp and BosPort stay empty.
TMemberEdit GoodEdit() {
    TMemberEdit e;
    e.CompNo = "123-45-67890";
    e.CompIdx = "7";
    e.UserId = "shop01";
    e.Password = R"(pa"ss\1)";
    e.UserName = "김상점";
    e.Phone = {"010", "1234", "5678"};
    e.ShopName = "데모 \"상점\"";
    e.ShopPhone = {"02", "123", "4567"};
    e.Address1 = "서울시 중구";
    e.Address2 = "1층";
    e.ZipCode = "045-20";
    e.Email = "shop@example.com";
    e.Sms = true;
    e.Push = true;
    return e;
}

// The company number is shown as 3-2-5 digits, the index in brackets, and the two address lines
// joined by two spaces.
TEST(MyInfoModel, ViewReadsTheMemberObject) {
    const TMemberView v = ReadMemberView(Member(), kMeta);
    EXPECT_EQ(v.CompNo, "123-45-67890");
    EXPECT_EQ(v.CompIdx, "[7]");
    EXPECT_EQ(v.Address, "서울시 중구  1층");
    // The mobile number is split at its dashes into three parts.
    EXPECT_EQ(v.MobileParts, (std::array<std::string, 3>{"010", "1234", "5678"}));
    EXPECT_EQ(v.ShopPhoneParts, (std::array<std::string, 3>{"02", "123", "4567"}));
    EXPECT_TRUE(v.HasBosIpParts);
    // A four-part address fills the four IP boxes and sets HasBosIpParts.
    EXPECT_EQ(v.BosIpParts, (std::array<std::string, 4>{"10", "0", "0", "7"}));
    EXPECT_TRUE(v.Sms);
    EXPECT_FALSE(v.EmailYn);
    // All() is false here while EMAIL_YN is "N".
    EXPECT_FALSE(v.All());

    // A key the screen cannot do without raises the reader's error.
    TJSONObject broken = Member();
    // Reading a member without ID_ZIPC raises JSONException instead of showing an empty box.
    broken.Remove("ID_ZIPC");
    EXPECT_THROW(ReadMemberView(broken, kMeta), JSONException);
    // An address of three parts leaves the boxes alone.
    TJSONObject three = Member();
    // A three-part address leaves HasBosIpParts false, so the boxes keep what they had.
    three.Put("BOS_IP", "10.0.7");
    EXPECT_FALSE(ReadMemberView(three, kMeta).HasBosIpParts);
}

// Dashes and spaces both separate the parts. Undivided digits are split by the area code that
// matches from the metadata, then 4+4: "0212345678" → 02/1234/5678. "15880000" matches no area
// code, so its first part stays empty. An empty number gives three empty parts.
TEST(MyInfoModel, ShopPhoneAndNumbersSplitByLength) {
    const struct {
        const char* phone;
        std::array<std::string, 3> parts;
    } cases[] = {
        {"02-123-4567", {"02", "123", "4567"}},   {"0212345678", {"02", "1234", "5678"}},
        {"031 123 4567", {"031", "123", "4567"}}, {"031-1234-5678", {"031", "1234", "5678"}},
        {"15880000", {"", "1588", "0000"}},       {"", {"", "", ""}},
    };
    // The phone is streamed into each failure so a broken case names itself.
    for (const auto& c : cases)
        EXPECT_EQ(SplitMemberShopPhone(c.phone, kMeta), c.parts) << c.phone;
    // Without area codes in the metadata (none is shipped) the mobile number still splits at its
    // prefix, so an edit never sends it shifted.
    const TJSONObject noMeta(R"({"tel1":[]})");
    // An empty tel1 list has no area codes to match, yet the mobile number still splits into
    // 010/1234/5678.
    EXPECT_EQ(ReadMemberView(Member(), noMeta).MobileParts,
              (std::array<std::string, 3>{"010", "1234", "5678"}));
    // Ten digits are formatted 3-2-5.
    EXPECT_EQ(FormatCompNo("1234567890"), "123-45-67890");
}

// The first flag decides whether the affiliated-service rows show at all. When it is "Y", only a
// second "Y" counts as joined; "N" or empty counts as not joined.
TEST(MyInfoModel, AffiliatedServiceRows) {
    EXPECT_EQ(PbizRowsOf("Y", "N"), TPbizRows::NotJoined);
    EXPECT_EQ(PbizRowsOf("Y", ""), TPbizRows::NotJoined);
    EXPECT_EQ(PbizRowsOf("Y", "Y"), TPbizRows::Joined);
    EXPECT_EQ(PbizRowsOf("N", "Y"), TPbizRows::Hidden);
    EXPECT_EQ(PbizRowsOf("", ""), TPbizRows::Hidden);
}

// Each case starts from GoodEdit and applies one change. The refusal gives the text, the index of
// the IP box to focus (-1 when none) and whether the port is at fault. A name error is reported
// before an IP error, and an IP error before a port error.
TEST(MyInfoModel, EditChecksRunInOrder) {
    const std::string kBadPort = "BOS 서비스 PORT는 1~65535 사이의 숫자로 입력하십시오.";
    const struct {
        const char* name;
        void (*change)(TMemberEdit&);
        std::string text;
        int bosPart;
        // Defaults to false, so only the port cases need to name it.
        bool bosPort = false;
    } cases[] = {
        {"name", [](TMemberEdit& e) { e.UserName.clear(); }, "가입자명를 입력해 주십시오.", -1},
        {"mobile", [](TMemberEdit& e) { e.Phone[2].clear(); }, "휴대폰번호를 입력해 주십시오.", -1},
        {"shop name", [](TMemberEdit& e) { e.ShopName.clear(); }, "가맹점명를 입력해 주십시오.", -1},
        {"address", [](TMemberEdit& e) { e.Address2.clear(); }, "상세주소를 입력해 주십시오.", -1},
        {"shop phone", [](TMemberEdit& e) { e.ShopPhone[0].clear(); }, "가맹점전화를 입력해 주십시오.", -1},
        {"e-mail", [](TMemberEdit& e) { e.Email = "shop@"; },
         "이메일을 형식이 맞지 않거나 입력값이 없습니다.", -1},
        {"one ip part",
         [](TMemberEdit& e) {
             // With a filled part on either side of an empty one, the third box, index 2, is
             // named.
             e.BosIp = {"10", "0", "", "7"};
         },
         "BOS 서비스 IP를 정확히 입력하십시오.!", 2},
        {"name before ip",
         [](TMemberEdit& e) {
             // The comma operator applies both changes. The name check runs first, so no IP box is
             // named although three are empty.
             e.BosIp = {"10", "", "", ""}, e.UserName.clear();
         },
         "가입자명를 입력해 주십시오.", -1},
        {"no ip", [](TMemberEdit&) {}, "", -1},
        {"whole ip",
         [](TMemberEdit& e) {
             // All four parts empty and all four filled are both accepted; only a partly filled
             // address is refused.
             e.BosIp = {"10", "0", "0", "7"};
         },
         "", -1},
        // A port a server can listen on, or none.
        {"port 0", [](TMemberEdit& e) { e.BosPort = "0"; }, kBadPort, -1, true},
        {"port 99999", [](TMemberEdit& e) { e.BosPort = "99999"; }, kBadPort, -1, true},
        {"port 65536", [](TMemberEdit& e) { e.BosPort = "65536"; }, kBadPort, -1, true},
        {"port 1", [](TMemberEdit& e) { e.BosPort = "1"; }, "", -1},
        {"port 65535", [](TMemberEdit& e) { e.BosPort = "65535"; }, "", -1},
        {"ip before port",
         [](TMemberEdit& e) {
             // A partly filled address and a bad port together: only the IP is reported, pointing
             // at the first empty part, index 1.
             e.BosIp = {"10", "", "0", "7"}, e.BosPort = "0";
         },
         "BOS 서비스 IP를 정확히 입력하십시오.!", 1},
    };
    // Each case edits a fresh copy of GoodEdit, so a change never carries into the next case.
    for (const auto& c : cases) {
        TMemberEdit e = GoodEdit();
        c.change(e);
        const TMemberEditRefusal r = CheckMemberEdit(e);
        EXPECT_EQ(r.Text, c.text) << c.name;
        EXPECT_EQ(r.BosPart, c.bosPart) << c.name;
        EXPECT_EQ(r.BosPort, c.bosPort) << c.name;
    }
}

// The request keeps its key order byte for byte. Dashes are stripped from the company number and
// zip code, the phone parts are joined with dashes, and quotes and backslashes are escaped once.
// Email false gives EMAIL_YN "N", and the empty IP and port are sent as they stand.
TEST(MyInfoModel, EditRequestIsByteExactAndWritesBack) {
    TMemberEdit e = GoodEdit();
    EXPECT_EQ(
        BuildMemberEditRequest(e),
        R"({"COMPNO":"1234567890","COMPIDX":"7","USER_ID":"shop01","PASSWORD":"pa\"ss\\1","USER_NAME":"김상점","PHONE_NO":"010-1234-5678","SHOP_NAME":"데모 \"상점\"","SHOP_PHONE_NO":"02-123-4567","ADDRESS_1":"서울시 중구","ADDRESS_2":"1층","ZIP_CODE":"04520","EMAIL":"shop@example.com","SMS_YN":"Y","EMAIL_YN":"N","BOS_IP":"...","BOS_PORT":"","PUSH_YN":"Y"})");
    // An address and port are set only for the write-back, to show they are stored joined.
    e.BosIp = {"10", "0", "0", "9"};
    e.BosPort = "9090";
    TJSONObject member = Member();
    // The edit is written back under the view's keys: the shop name as ID_DESC, the zip code
    // without its dash as ID_ZIPC, and the address joined by dots.
    ApplyMemberEdit(member, e);
    EXPECT_EQ(member.GetString("ID_DESC"), "데모 \"상점\"");
    EXPECT_EQ(member.GetString("ID_ZIPC"), "04520");
    EXPECT_EQ(member.GetString("ID_PHONE"), "02-123-4567");
    EXPECT_EQ(member.GetString("BOS_IP"), "10.0.0.9");
    EXPECT_EQ(member.GetString("BOS_PORT"), "9090");
    EXPECT_EQ(member.GetString("EMAIL_YN"), "N");
    // The phone change body holds only id, name and number, in that order, with the name's quote
    // escaped.
    EXPECT_EQ(BuildPhoneChangeRequest("shop01", "이\"름", "010-9876-5432"),
              R"({"USER_ID":"shop01","USER_NAME":"이\"름","PHONE_NO":"010-9876-5432"})");
}

// Payments send CANCEL_GBN "A", cancellations send "C", and applications send no CANCEL_GBN key at
// all. SZ is "5" in each, and the page goes out as text, "0" included.
TEST(MyInfoModel, HistoryRequestsAndServiceCodes) {
    EXPECT_EQ(
        BuildHistoryRequest(THistory::Payments, "shop01", "2", "20261114", "20261214", 3),
        R"({"USER_ID":"shop01","SERVICE_GBN":"2","START_DATE":"20261114","END_DATE":"20261214","CANCEL_GBN":"A","SZ":"5","CURRPAGE":"3"})");
    EXPECT_EQ(
        BuildHistoryRequest(THistory::Cancellations, "shop01", "", "20261114", "20261214", 0),
        R"({"USER_ID":"shop01","SERVICE_GBN":"","START_DATE":"20261114","END_DATE":"20261214","CANCEL_GBN":"C","SZ":"5","CURRPAGE":"0"})");
    EXPECT_EQ(
        BuildHistoryRequest(THistory::Applications, "shop01", "7", "20261114", "20261214", 1),
        R"({"USER_ID":"shop01","SERVICE_GBN":"7","START_DATE":"20261114","END_DATE":"20261214","SZ":"5","CURRPAGE":"1"})");
    EXPECT_EQ(HistoryService(THistory::Applications), std::string("TULK_COMM_011.jt"));
    EXPECT_EQ(HistoryService(THistory::Cancellations), std::string("TULK_COMM_012.jt"));
    // The first item means every service and maps to an empty SERVICE_GBN. A name not in a
    // history's own list, such as CCTV for applications, also gives an empty code.
    EXPECT_EQ(HistoryServiceItems(THistory::Payments),
              (std::vector<std::string>{"전체", "KT엠하우스", "CCTV", "SMS알림", "LMS", "KT뮤직"}));
    EXPECT_EQ(HistoryServiceCode(THistory::Payments, "KT뮤직"), "5");
    EXPECT_EQ(HistoryServiceCode(THistory::Payments, "전체"), "");
    EXPECT_EQ(HistoryServiceCode(THistory::Applications, "소상공인"), "6");
    EXPECT_EQ(HistoryServiceCode(THistory::Applications, "CCTV"), "");
}

// The row number is ROWNUM plus one (0 → "1", 4 → "5"). Date and time are dotted and run together
// into one cell, the amount gets thousands separators and 원, and the service period shows as
// dotted dates.
TEST(MyInfoModel, HistoryCellsAndTheirBreaks) {
    const TJSONObject pay(R"({"ROWNUM":"0","AUTHDATE":"20261201","AUTHTIME":"093015","OID":"OID20261201001",
        "SERVICE_NAME":"CCTV","SEL_PKGNAM":"실시간 영상 패키지","SALE_QRY":"1","AMT":"33000",
        "TULK_PAYMETHOD":"카드","USER_ST_DATE":"20261201","USER_END_DATE":"20271130","TOTPAGE":"0"})");
    EXPECT_EQ(
        HistoryCells(THistory::Payments, pay),
        (std::vector<std::string>{"1", "2026.12.0109:30:15", "OID20261201001", "CCTV", "실시간 영상 패키지",
                                  "1", "33,000원", "카드", "2026.12.01", "2027.11.30"}));
    TJSONObject cancel = pay;
    // Cancellations show CANCEL_DATE and CANCEL_TIME in column 2, not the payment's auth date.
    cancel.Put("CANCEL_DATE", "20261202").Put("CANCEL_TIME", "101010").Put("ROWNUM", 4);
    EXPECT_EQ(HistoryCells(THistory::Cancellations, cancel)[2], "2026.12.0210:10:10");
    EXPECT_EQ(HistoryCells(THistory::Cancellations, cancel)[0], "5");
    // A row without a key the grid reads raises.
    EXPECT_THROW(HistoryCells(THistory::Applications, pay), JSONException);

    // The date and time break after the date; a package name of more than 14 bytes wraps without
    // splitting a Korean character (one byte later when the 14th byte starts one).
    EXPECT_EQ(BreakCellText("2026.12.0109:30:15", 10),
              (std::array<std::string, 2>{"2026.12.01", "09:30:15"}));
    // Lengths are counted in CP949 bytes, where each Korean character takes two. "실시간 영상 패" is
    // 6+1+4+1+2 = 14 bytes, so the first line holds exactly 14.
    EXPECT_EQ(BreakCellText("실시간 영상 패키지", 14),
              (std::array<std::string, 2>{"실시간 영상 패", "키지"}));
    // With a leading "A", the 14th byte starts "패", so the whole character stays on the first
    // line, which grows to 15 bytes.
    EXPECT_EQ(BreakCellText("A실시간 영상 패키지", 14),
              (std::array<std::string, 2>{"A실시간 영상 패", "키지"}));
    EXPECT_EQ(Cp949Length("A실시간 영상 패"), 15u);
    // "짧은 이름" is 9 bytes, within 14, so the second line is empty.
    EXPECT_EQ(BreakCellText("짧은 이름", 14), (std::array<std::string, 2>{"짧은 이름", ""}));
    // Column 4 of payments is the package column, broken after 14 bytes. Column 0 breaks nowhere
    // (0).
    EXPECT_EQ(HistoryCellLayout(THistory::Payments, 4).FirstLineBytes, 14);
    EXPECT_TRUE(HistoryCellLayout(THistory::Cancellations, 5).Package);
    EXPECT_EQ(HistoryCellLayout(THistory::Applications, 1).Left1, 24);
    EXPECT_EQ(HistoryCellLayout(THistory::Payments, 0).FirstLineBytes, 0);
    // The order number is one piece: one line, never broken.
    for (const auto& [history, column] :
         {std::pair{THistory::Payments, 2}, std::pair{THistory::Cancellations, 3}}) {
        // The order-number columns are marked Whole with no break length, so a long order number
        // is never split.
        EXPECT_TRUE(HistoryCellLayout(history, column).Whole);
        EXPECT_EQ(HistoryCellLayout(history, column).FirstLineBytes, 0);
    }
    // The date-and-time column is not Whole, since it breaks after the date.
    EXPECT_FALSE(HistoryCellLayout(THistory::Payments, 1).Whole);
}

// ---- bank accounts ---------------------------------------------------------------------------------

TEST(BankAccountsModel, AccountHostMustBeHttpsUnlessNamedForPlainHttp) {
    const struct {
        const char* base;
        const char* plainHost;
        bool ok;
    } cases[] = {
        {"https://acc.example/", "", true},
        {"https://acc.example:8443/scraping/", "", true},
        {"http://acc.example/", "", false},
        {"http://127.0.0.1:18080/scraping/", "", false},
        {"http://127.0.0.1:18080/scraping/", "127.0.0.1", true},
        {"http://127.0.0.1.evil.example/", "127.0.0.1", false},
        {"http://127.0.0.1@evil.example/", "127.0.0.1", false},
        {"https:///nohost", "", false},
        {"ftp://acc.example/", "acc.example", false},
        {"", "", false},
    };
    // An empty string means accepted; any other string is the message to show.
    for (const auto& c : cases)
        EXPECT_EQ(CheckAccountHostBase(c.base, c.plainHost).empty(), c.ok) << c.base;
    EXPECT_EQ(CheckAccountHostBase("", ""), "계좌 등록 서버 주소가 설정되지 않았습니다.");
    EXPECT_EQ(CheckAccountHostBase("http://acc.example/", ""),
              "계좌 등록 서버 주소는 https만 사용할 수 있습니다.");
}

TEST(BankAccountsModel, RequestsAreByteExact) {
    // The password's quote and backslash are escaped once, and the other two fields are fixed
    // values.
    EXPECT_EQ(BuildAccountAuthRequest("shop01", R"(p"w\)"),
              R"({"USER_ID":"shop01","PASSWD":"p\"w\\","POS_PROGRAM":"8001","MMEM_TYPE":"1"})");
    // Each bank has a code, a name and a type; each merchant has an index, a name and a company
    // number.
    const std::vector<TBank> banks{{"004", "국민은행", "B"}, {"088", "신한은행", "C"}};
    const std::vector<TMerchant> merchants{{"7", "데모 상점", "1234567890"},
                                           {"8", "둘째 상점", "2234567890"}};
    TAccountInput in;
    in.MerchantCaption = "둘째 상점";
    in.BankCaption = "신한은행";
    in.AccNo = "11022233344";
    in.AccPwd = "1234";
    in.Corporate = true;
    in.HolderNumber = "2234567890";
    in.Mgt1 = "운영 \"계좌\"";
    in.Mgt2 = "";
    // The bank caption is looked up to its code (신한은행 → 088) and the merchant caption to its index
    // and number. Corporate gives ACC_GBN "1" with the holder number, and the whole body is
    // converted to CP949.
    EXPECT_EQ(
        BuildAccountSaveRequest(TSaveKind::Insert, "shop01", in, banks, merchants),
        Utf8ToCp949(
            R"({"REQTYPE":"I","USER_ID":"shop01","BANK_CODE":"088","ACCNO":"11022233344","ACCNOPWD":"1234","COMPNO":"2234567890","COMPIDX":"8","MGT_INFO1":"운영 \"계좌\"","MGT_INFO2":"","ACC_GBN":"1","ACC_GBN_DATA":"2234567890","ACC_INFO_TYPE":"0","BANK_ID":"","BANK_PWD":""})"));
    // With neither Corporate nor Individual set, ACC_GBN goes out empty; a Delete is marked
    // REQTYPE "D".
    in.Corporate = false;
    EXPECT_NE(
        BuildAccountSaveRequest(TSaveKind::Delete, "shop01", in, banks, merchants).find(R"("REQTYPE":"D")"),
        std::string::npos);
    EXPECT_NE(
        BuildAccountSaveRequest(TSaveKind::Update, "shop01", in, banks, merchants).find(R"("ACC_GBN":"")"),
        std::string::npos);
    // A caption that is none of the items: the reader's element error, nothing built.
    in.BankCaption = "없는은행";
    // A caption found in neither list raises JSONException, so no body with empty codes is built.
    EXPECT_THROW(BuildAccountSaveRequest(TSaveKind::Insert, "shop01", in, banks, merchants), JSONException);
}

TEST(BankAccountsModel, RepliesReadIntoListsAndRows) {
    std::vector<TBank> banks;
    std::vector<TMerchant> merchants;
    // The auth reply fills the bank list from BANK_CODE and the merchant list from MEMINFO.
    ReadAccountAuth(TJSONObject(R"({"BANK_CODE":[{"BANKCODE":"004","BANKNAME":"국민은행","TYPE":"B"}],
                                    "MEMINFO":[{"COMP_IDX":"7","MEMBNAM":"데모 상점","COMP_NO":"1234567890"}]})"),
                    banks, merchants);
    ASSERT_EQ(banks.size(), 1u);
    EXPECT_EQ(banks[0].Type, "B");
    ASSERT_EQ(merchants.size(), 1u);
    EXPECT_EQ(merchants[0].CompNo, "1234567890");
    // An element without its key raises; what was read before it stays.
    EXPECT_THROW(
        ReadAccountAuth(TJSONObject(R"({"BANK_CODE":[{"BANKCODE":"088","BANKNAME":"신한은행","TYPE":"C"},
                                                              {"BANKCODE":"020","BANKNAME":"우리은행"}]})"),
                        banks, merchants),
        JSONException);
    // The list now holds two banks: the one read earlier and the first one from the failed reply.
    EXPECT_EQ(banks.size(), 2u);
    // Null lists are no lists.
    ReadAccountAuth(TJSONObject(R"({"BANK_CODE":null,"MEMINFO":null})"), banks, merchants);
    EXPECT_EQ(banks.size(), 2u);

    const TJSONObject row(
        R"({"BANK_CODE":"088","ACCNO":"11022233344","ACC_STATUS_CODE":"E","TULK_USERID":"shop01",
        "ACCNOPWD":"1234","COMPNO":"1234567890","COMPIDX":"7","MGT_INFO1":"운영","MGT_INFO2":"","ACC_GBN":"0",
        "ACC_GBN_DATA":"19800101","ACC_INFO_TYPE":"0","BANK_ID":"","BANK_PWD":"","ACC_STATUS_MSG":"비밀번호 오류"})");
    // The bank name is looked up from the bank list by BANK_CODE. Status "E" gives its failure
    // text, and a row read from the server counts as saved.
    const TBankAccount a = ReadAccount(row, banks, merchants);
    EXPECT_EQ(a.BankName, "신한은행");
    EXPECT_EQ(a.MerchantName, "데모 상점");
    EXPECT_EQ(a.StatusText, "등록실퍠");
    EXPECT_TRUE(a.Saved);
    TJSONObject unknown = row;
    // An unknown bank code or status code gives empty text rather than an error.
    unknown.Put("BANK_CODE", "999").Put("ACC_STATUS_CODE", "X");
    EXPECT_EQ(ReadAccount(unknown, banks, merchants).BankName, "");
    EXPECT_EQ(ReadAccount(unknown, banks, merchants).StatusText, "");
    // A missing key, even an empty-valued one like BANK_PWD, raises JSONException.
    unknown.Remove("BANK_PWD");
    EXPECT_THROW(ReadAccount(unknown, banks, merchants), JSONException);

    EXPECT_EQ(AccountStatusText("W"), "등록중");
    EXPECT_EQ(AccountStatusText("S"), "정상등록");
    // A new account is unsaved, takes the first merchant's index, and starts with AccGbn "0" and
    // the simple-inquiry type.
    const TBankAccount fresh = NewAccount(merchants);
    EXPECT_FALSE(fresh.Saved);
    EXPECT_EQ(fresh.CompIdx, "7");
    EXPECT_EQ(fresh.AccGbn, "0");
    EXPECT_EQ(InquiryText(fresh.InfoType), "간편조회");
}

// Checks run merchant, bank, account number, password, bank id, bank password, then holder number,
// and the first failure names its field. Whitespace-only values count as empty. An update skips
// the account number, and a delete checks nothing, even for an all-empty input.
TEST(BankAccountsModel, SaveChecksAndBankTypes) {
    TAccountInput good;
    good.MerchantCaption = "데모 상점";
    good.BankCaption = "국민은행";
    good.AccNo = "11022233344";
    good.AccPwd = "1234";
    good.Individual = true;
    good.HolderNumber = "19800101";
    good.BankId = "webid";
    good.BankPwd = "webpw";
    const struct {
        const char* name;
        TSaveKind kind;
        void (*change)(TAccountInput&);
        std::string text;
        TAccountField field;
    } cases[] = {
        {"good", TSaveKind::Insert, [](TAccountInput&) {}, "", TAccountField::None},
        {"merchant", TSaveKind::Insert, [](TAccountInput& i) { i.MerchantCaption.clear(); },
         "가맹점정보가 없습니다. 가맹점정보를 등록해 주십시오.", TAccountField::Merchant},
        {"bank", TSaveKind::Insert, [](TAccountInput& i) { i.BankCaption.clear(); },
         "은행정보가 없습니다. 은행정보를 등록해 주십시오.", TAccountField::Bank},
        {"account", TSaveKind::Insert, [](TAccountInput& i) { i.AccNo = "  "; },
         "계좌정보가 없습니다. 계좌정보를 등록해 주십시오.", TAccountField::AccNo},
        {"account on update", TSaveKind::Update, [](TAccountInput& i) { i.AccNo.clear(); }, "",
         TAccountField::None},
        {"password", TSaveKind::Update, [](TAccountInput& i) { i.AccPwd = " "; },
         "계좌비밀번호가 없습니다. 계좌정보를 등록해 주십시오.", TAccountField::AccPwd},
        {"bank id", TSaveKind::Insert, [](TAccountInput& i) { i.BankId.clear(); },
         "은행ID 정보가 없습니다. 은행ID정보를 등록해 주십시오.", TAccountField::BankId},
        {"bank id locked", TSaveKind::Insert,
         [](TAccountInput& i) {
             // The bank id and bank password are required only while their boxes are enabled, so
             // clearing both boxes and disabling them passes.
             i.BankId.clear(), i.BankPwd.clear(), i.BankIdEnabled = i.BankPwdEnabled = false;
         },
         "", TAccountField::None},
        {"bank password", TSaveKind::Update, [](TAccountInput& i) { i.BankPwd.clear(); },
         "은행비밀번호정보가 없습니다. 은행비밀번호정보를 등록해 주십시오.", TAccountField::BankPwd},
        {"corporate 9 digits", TSaveKind::Insert,
         [](TAccountInput& i) { i.Individual = false, i.Corporate = true, i.HolderNumber = "123456789"; },
         "사업자번호 10자리를 확인하십시오!", TAccountField::HolderNumber},
        {"individual 7", TSaveKind::Update, [](TAccountInput& i) { i.HolderNumber = "1980010"; },
         "법정생년월일 8자리를 확인하십시오!", TAccountField::HolderNumber},
        {"neither", TSaveKind::Insert, [](TAccountInput& i) { i.Individual = false, i.HolderNumber.clear(); },
         "", TAccountField::None},
        {"delete checks nothing", TSaveKind::Delete, [](TAccountInput& i) { i = {}; }, "",
         TAccountField::None},
    };
    // Each case checks a changed copy of the good input, so the cases stay independent.
    for (const auto& c : cases) {
        TAccountInput in = good;
        c.change(in);
        const TAccountRefusal r = CheckAccountSave(c.kind, in);
        EXPECT_EQ(r.Text, c.text) << c.name;
        EXPECT_EQ(r.Field, c.field) << c.name;
    }
    // Bank type "C" disables both fields, "A" enables only the id, and "B" enables the password.
    // An unknown type such as "Z" is not applied at all.
    EXPECT_FALSE(BankFieldsOf("C").IdEnabled);
    EXPECT_FALSE(BankFieldsOf("C").PasswordEnabled);
    EXPECT_TRUE(BankFieldsOf("A").IdEnabled);
    EXPECT_FALSE(BankFieldsOf("A").PasswordEnabled);
    EXPECT_TRUE(BankFieldsOf("B").PasswordEnabled);
    EXPECT_FALSE(BankFieldsOf("Z").Apply);
}

// Numbers at the edge of their types from a server: a history's row number counts on and the news
// list's page total stays within an int, instead of wrapping round.
TEST(MyInfoModel, RowNumbersAndPageTotalsAtTheEdgeOfTheirTypes) {
    // ROWNUM sits at the largest 64-bit value, read as a JSON number rather than a string.
    const TJSONObject row(R"({"ROWNUM":9223372036854775807,"RECEIVE_DATE":"20240105","RECEIVE_TIME":"0930",)"
                          R"("SERVICE_NAME":"s","SEL_PKGNAM":"p","SALE_QRY":"1","RESULT_GBN":"Y"})");
    // Adding one still gives 9223372036854775808, so the row number counts on past the 64-bit
    // limit instead of wrapping round.
    EXPECT_EQ(HistoryCells(THistory::Applications, row).at(0), "9223372036854775808");
    // A negative ROWNUM is counted on the same way: -4 → "-3".
    EXPECT_EQ(HistoryCells(THistory::Applications, TJSONObject(row).Put("ROWNUM", -4)).at(0), "-3");
    // A page total at INT_MAX is kept as INT_MAX, and a negative total gives 1.
    EXPECT_EQ(NewsPageTotal(TJSONArray(R"([{"TOTPAGE":2147483647}])")), INT_MAX);
    EXPECT_EQ(NewsPageTotal(TJSONArray(R"([{"TOTPAGE":-3}])")), 1);
}

} // namespace
} // namespace kwo
