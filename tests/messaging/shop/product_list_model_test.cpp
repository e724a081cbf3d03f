// The product list and the shop's rules without a window: the request bodies byte for byte, the
// reply reading, the CCTV option grid's counting and total, the description file, the package grid's
// name lines and memo pieces, the merchant mobile number and the checks before a payment.
#include "messaging/shop/uProductList.h"

#include "library/Lib.StringUtils.h"
#include "tests/support/SessionFixture.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace kwo {
namespace {

TEST(ProductListModel, RequestsAreByteExact) {
    EXPECT_EQ(ProductListRequest("", std::string("P")), R"({"TR_CODE":"","SEL_PKGGBN":"P"})");
    EXPECT_EQ(ProductListRequest("315", std::string("O")), R"({"TR_CODE":"315","SEL_PKGGBN":"O"})");
    // The messaging, music and SMS-alert screens send no group.
    EXPECT_EQ(ProductListRequest("314", std::nullopt), R"({"TR_CODE":"314"})");
    EXPECT_EQ(SmsUseTypeRequest("shop\"01"), R"({"USER_ID":"shop\"01"})");
    EXPECT_EQ(SalesAlertCheckRequest("shop01", "02"), R"({"USER_ID":"shop01","SMS_GBN":"02"})");
}

// The match is case-sensitive. Only "KTS" gives "309", while "kts" and the empty string both fall
// back to "308".
TEST(ProductListModel, MusicCodeFollowsTheConfiguredChannel) {
    test::ScopedSession session{{"[Settings]\nMusicChannelCode=KTS\n"}};
    EXPECT_EQ(MusicProductCode("KTS"), "309");
    EXPECT_EQ(MusicProductCode("kts"), "308");
    EXPECT_EQ(MusicProductCode(""), "308");
}

// A count of -1 stands for no list at all. An empty array reads as a list of zero products. A null
// OBJ, a missing OBJ or a FAIL result gives no list, even when a FAIL reply carries an array.
TEST(ProductListModel, ReadsProductsOnlyFromASuccessfulList) {
    struct Case {
        const char* reply;
        int count; // -1: no list
    } cases[] = {
        {R"({"RESULT":"SUCCESS","OBJ":[{"PROD_GBN":"01"},{"PROD_GBN":"02"}]})", 2},
        {R"({"RESULT":"SUCCESS","OBJ":[]})", 0},
        {R"({"RESULT":"SUCCESS","OBJ":null})", -1},
        {R"({"RESULT":"SUCCESS"})", -1},
        {R"({"RESULT":"FAIL","OBJ":[{"PROD_GBN":"01"}]})", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        // Every reply here is read with the same options, the failing one included.
        ServiceOptions quiet;
        quiet.msg = ServiceOptions::Msg::Hide;
        const auto products = ReadProducts(ReadServiceReply(c.reply, quiet));
        // A missing list maps to -1, so one number checks both whether a list came back and how
        // long it is.
        EXPECT_EQ(products ? int(products->size()) : -1, c.count);
    }
}

// The result is the index of the first product whose PROD_GBN equals the group. A row without the
// key is skipped. The duplicate "02" at 2 and 3 gives 2. An unknown group, an empty group or an
// empty vector gives -1.
TEST(ProductListModel, FindsTheProductOfAGroupWhereverItStands) {
    const std::vector<TJSONObject> shuffled = {TJSONObject(R"({"PROD_GBN":"04"})"), TJSONObject(R"({"X":1})"),
                                               TJSONObject(R"({"PROD_GBN":"02"})"),
                                               TJSONObject(R"({"PROD_GBN":"02"})")};
    EXPECT_EQ(FindProductOfGroup(shuffled, "04"), 0);
    EXPECT_EQ(FindProductOfGroup(shuffled, "02"), 2);
    EXPECT_EQ(FindProductOfGroup(shuffled, "01"), -1);
    EXPECT_EQ(FindProductOfGroup(shuffled, ""), -1);
    EXPECT_EQ(FindProductOfGroup({}, "01"), -1);
}

TEST(ProductListModel, SalesAlertRules) {
    // Only an affiliated-channel merchant who has not joined the sales-management service is refused.
    EXPECT_FALSE(MaySubscribeSalesAlerts("N", "Y"));
    EXPECT_FALSE(MaySubscribeSalesAlerts("", "Y"));
    EXPECT_TRUE(MaySubscribeSalesAlerts("Y", "Y"));
    EXPECT_TRUE(MaySubscribeSalesAlerts("N", "N"));
    EXPECT_TRUE(MaySubscribeSalesAlerts("", ""));

    ServiceOptions quiet;
    quiet.msg = ServiceOptions::Msg::Hide;
    // Applicability needs a SUCCESS reply whose OBJ holds RESULT_YN "Y". A missing key, a null OBJ
    // or a FAIL result all read as not applicable.
    EXPECT_TRUE(
        SalesAlertApplicable(ReadServiceReply(R"({"RESULT":"SUCCESS","OBJ":{"RESULT_YN":"Y"}})", quiet)));
    EXPECT_FALSE(
        SalesAlertApplicable(ReadServiceReply(R"({"RESULT":"SUCCESS","OBJ":{"RESULT_YN":"N"}})", quiet)));
    EXPECT_FALSE(SalesAlertApplicable(ReadServiceReply(R"({"RESULT":"SUCCESS","OBJ":{}})", quiet)));
    EXPECT_FALSE(SalesAlertApplicable(ReadServiceReply(R"({"RESULT":"SUCCESS","OBJ":null})", quiet)));
    EXPECT_FALSE(
        SalesAlertApplicable(ReadServiceReply(R"({"RESULT":"FAIL","OBJ":{"RESULT_YN":"Y"}})", quiet)));
}

// The worked case is 2×45000 + 1×65000 + 3×12000 = 90000 + 65000 + 36000 = 191,000. The total
// keeps fractions (3×0.5 = 1.5) and reads a price written with a comma. The last case,
// 999999999×1000, shows the sum goes past 32 bits without wrapping.
TEST(ProductListModel, OptionTotalIsTheSumOfCountsTimesUnitPrices) {
    struct Case {
        std::vector<std::pair<std::string, int>> rows; // unit price, count
        std::string total;
    } cases[] = {
        {{}, "0"},
        {{{"45000", 0}, {"65000", 0}}, "0"},
        {{{"45000", 2}, {"65000", 0}}, "90,000"},
        {{{"45000", 2}, {"65000", 1}, {"12000", 3}}, "191,000"},
        {{{"0.5", 3}}, "1.5"},
        {{{"1,200", 10}}, "12,000"},
        {{{"999999999", 1000}}, "999,999,999,000"},
    };
    for (const Case& c : cases) {
        std::vector<TOptionRow> rows;
        for (const auto& [price, count] : c.rows)
            rows.push_back({"x", price, "c", count});
        EXPECT_EQ(FormatAmount(CurrencyText(OptionTotal(rows))), c.total) << c.total;
    }
    // 3×45000 = 135,000, and this line text puts a space before the currency word, unlike the paid
    // text below.
    EXPECT_EQ(OptionAmountText(OptionLineAmount({"x", "45000", "c", 3})), "135,000 원");
    EXPECT_EQ(OptionCountText(3), "3 set");
}

// Only rows with a count above zero are listed, in their grid order, with the count as text. The
// paid text is the same total: (2+1)×45000 = 135,000 and 12×45000 = 540,000. It has no space
// before the currency word, and an empty grid still reads "0원".
TEST(ProductListModel, TheOrderListsOnlyTheCountedOptionsAndTheirTotalAsPaid) {
    struct Case {
        std::vector<std::pair<std::string, int>> rows; // code, count (unit price 45,000)
        std::vector<std::pair<std::string, std::string>> listed;
        std::string paid;
    } cases[] = {
        {{}, {}, "0원 (VAT 별도)"},
        {{{"OPT01", 0}, {"OPT02", 0}}, {}, "0원 (VAT 별도)"},
        {{{"OPT01", 2}, {"OPT02", 0}, {"OPT03", 0}, {"OPT04", 1}},
         {{"OPT01", "2"}, {"OPT04", "1"}},
         "135,000원 (VAT 별도)"},
        {{{"OPT01", 0}, {"OPT02", 12}}, {{"OPT02", "12"}}, "540,000원 (VAT 별도)"},
    };
    for (const Case& c : cases) {
        std::vector<TOptionRow> rows;
        for (const auto& [code, count] : c.rows)
            rows.push_back({"x", "45000", code, count});
        std::vector<std::pair<std::string, std::string>> listed;
        for (const TProdOption& o : CountedOptions(rows))
            listed.emplace_back(o.ProdCode, o.Count);
        EXPECT_EQ(listed, c.listed) << c.paid;
        EXPECT_EQ(OptionsPaidText(rows), c.paid);
    }
}

// A step of -1 from zero stays at zero rather than going negative.
TEST(ProductListModel, ArrowsCountUpAndNeverBelowZero) {
    EXPECT_EQ(StepOptionCount(0, 1), 1);
    EXPECT_EQ(StepOptionCount(4, 1), 5);
    EXPECT_EQ(StepOptionCount(4, -1), 3);
    EXPECT_EQ(StepOptionCount(0, -1), 0);
}

// Amounts are fixed-point with four decimals, so "12000" becomes 12000×10000. Spaces around the
// text are trimmed and thousands commas dropped, so " 1,200.25 " becomes 12002500. CurrencyText
// drops trailing zero decimals on the way back. Empty text, letters, a unit suffix, two points, a
// lone minus and a value too large for the type all throw.
TEST(ProductListModel, CurrencyReadsFourDecimalsAndRefusesOtherText) {
    EXPECT_EQ(ParseCurrency("12000"), 120000000);
    EXPECT_EQ(ParseCurrency(" 1,200.25 "), 12002500);
    EXPECT_EQ(ParseCurrency("-3.5"), -35000);
    EXPECT_EQ(CurrencyText(12002500), "1200.25");
    EXPECT_EQ(CurrencyText(-35000), "-3.5");
    for (const char* bad : {"", "abc", "12원", "1.2.3", "-", "99999999999999999999"})
        EXPECT_THROW(ParseCurrency(bad), std::invalid_argument) << bad;
}

// A price given as a JSON number is read back as the same digits in text. Every row starts with a
// count of zero. A missing PROD_LIST, or a row without PROD_NAME, throws instead of yielding a
// partial grid.
TEST(ProductListModel, OptionRowsNeedTheirPartsKeys) {
    const auto rows = OptionRowsOf(
        TJSONObject(R"({"PROD_LIST":[{"PROD_NAME":"카메라","SEL_PROD_PRICE":"45000","PROD_CODE":"OPT01"},)"
                    R"({"PROD_NAME":"케이블","SEL_PROD_PRICE":12000,"PROD_CODE":"OPT04"}]})"));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].Name, "케이블");
    EXPECT_EQ(rows[1].UnitPrice, "12000");
    EXPECT_EQ(rows[1].Code, "OPT04");
    EXPECT_EQ(rows[1].Count, 0);
    EXPECT_THROW(OptionRowsOf(TJSONObject(R"({"PROD_GBN":"04"})")), JSONException);
    EXPECT_THROW(OptionRowsOf(TJSONObject(R"({"PROD_LIST":[{"SEL_PROD_PRICE":"1","PROD_CODE":"x"}]})")),
                 JSONException);
}

// Each field comes from a section named by its prefix plus the suffix. A line holding "=" comes
// back with the spaces around it removed. The state text is trimmed, so "  Y  " means on sale and
// "N" means sold out. Any other text, or a missing section as for "09", leaves the state
// unchanged.
TEST(ProductListModel, DescriptionSectionsAndSaleState) {
    TMemIniFile ini;
    ini.SetText("[Item_List01]\n카메라\n녹화기 = 1대\n[Item_Set01]\n2대\n[Item_Desc01]\n기본 구성\n"
                "[Item_State01]\n  Y  \n[Item_State02]\nN\n[Item_State03]\nmaybe\n");
    const TCctvDescription one = ReadCctvDescription(ini, "01");
    EXPECT_EQ(one.Items, (std::vector<std::string>{"카메라", "녹화기=1대"}));
    EXPECT_EQ(one.ItemsSet, (std::vector<std::string>{"2대"}));
    EXPECT_EQ(one.Detail, (std::vector<std::string>{"기본 구성"}));
    EXPECT_EQ(one.State, TCctvDescription::TState::OnSale);
    const TCctvDescription two = ReadCctvDescription(ini, "02");
    EXPECT_TRUE(two.Items.empty());
    EXPECT_EQ(two.State, TCctvDescription::TState::SoldOut);
    EXPECT_EQ(ReadCctvDescription(ini, "03").State, TCctvDescription::TState::Unchanged);
    EXPECT_EQ(ReadCctvDescription(ini, "09").State, TCctvDescription::TState::Unchanged);
}

// The file is read from the source tree. Each package must list at least one item and exactly one
// set line per item.
TEST(ProductListModel, TheShippedDescriptionFileReads) {
    const TMemIniFile ini(KWO_SOURCE_DIR "/messaging/data/CCTVDesc.ini");
    for (const char* suffix : {"01", "02", "03"}) {
        const TCctvDescription d = ReadCctvDescription(ini, suffix);
        EXPECT_FALSE(d.Items.empty()) << suffix;
        EXPECT_EQ(d.Items.size(), d.ItemsSet.size()) << suffix;
        // Every package is on sale, so each purchase path can be walked from the run command.
        EXPECT_EQ(d.State, TCctvDescription::TState::OnSale) << suffix;
    }
}

// A line takes up to 10 bytes, with each Hangul character counted as two as in the case notes.
// When byte 10 begins a character, that character is kept whole, so the line grows to 11 bytes.
// Text of 10 bytes or fewer stays on one line.
TEST(ProductListModel, PackageNamesBreakOnCharacterBoundaries) {
    struct Case {
        std::string name;
        std::vector<std::string> lines;
    } cases[] = {
        {"가나다라마바사", {"가나다라마", "바사"}}, // 14 bytes: byte 10 ends a character
        {"a가나다라마바", {"a가나다라마", "바"}},   // byte 10 begins one: break after 11
        {"ab가나다라마바", {"ab가나다라", "마바"}}, // 10 bytes on a boundary
        {"패키지", {"패키지"}},                     // no break needed
        {"abcdefghij", {"abcdefghij"}},             // exactly 10 bytes
        {"a가나다라마", {"a가나다라마"}},           // 11 bytes, its last character whole
        {"abcdefghijklm", {"abcdefghij", "klm"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PackageNameLines(c.name), c.lines) << c.name;
}

// '|' separates pieces. Empty pieces are dropped, and CR LF also splits, so "a||b\r\nc|" gives a,
// b, c. Double quotes keep a '|' inside one piece and are then removed. The two characters
// backslash and n stay literal in the pieces until MemoText turns them into a newline.
TEST(ProductListModel, MemoPieces) {
    EXPECT_EQ(MemoPieces("소개\\n둘째 줄|첫 항목|둘째 항목"),
              (std::vector<std::string>{"소개\\n둘째 줄", "첫 항목", "둘째 항목"}));
    EXPECT_EQ(MemoPieces("a||b\r\nc|"), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(MemoPieces("\"a|b\"|c"), (std::vector<std::string>{"a|b", "c"}));
    EXPECT_TRUE(MemoPieces("").empty());
    EXPECT_EQ(MemoText("소개\\n둘째 줄"), "소개\n둘째 줄");
}

// Dashes or spaces may separate the parts, and the ends are trimmed. The middle may have three or
// four digits, and the last part must have exactly four. Otherwise the result is empty.
TEST(ProductListModel, MobileNumberSplits) {
    using Parts = std::array<std::string, 3>;
    EXPECT_EQ(SplitMobile("010-1234-5678"), (Parts{"010", "1234", "5678"}));
    EXPECT_EQ(SplitMobile(" 010 1234-5678 "), (Parts{"010", "1234", "5678"}));
    EXPECT_EQ(SplitMobile("011-123-4567"), (Parts{"011", "123", "4567"}));
    EXPECT_FALSE(SplitMobile("010-123-456"));
    EXPECT_FALSE(SplitMobile(""));
    EXPECT_FALSE(SplitMobile("010-1234-56789"));
}

// The message is that of the first failing check, and an empty message means the payment may go
// on. Cases that break two things show the order. The phone wins over the payment means, and the
// means wins over the e-mail. On the charge page a product chosen with an empty SMS use type is
// refused before anything else. The music page passes with no product chosen.
TEST(ProductListModel, PayChecksRunInOrder) {
    const TPayCheck ok{TShopPage::Package, "", -1, "1234", "5678", true, "a@b.kr"};
    struct Case {
        TPayCheck check;
        std::string message;
    };
    // Each case copies the passing check and applies one change, so a case differs from it only in
    // the fields it names.
    auto with = [&](auto change) {
        TPayCheck c = ok;
        change(c);
        return c;
    };
    const Case cases[] = {
        {ok, ""},
        {with([](TPayCheck& c) {
             c.Page = TShopPage::MessageCharge;
             c.ChosenProduct = 0;
         }),
         "해당 고객님께서는 충전이 불가능합니다."},
        {with([](TPayCheck& c) {
             c.Page = TShopPage::MessageCharge;
             c.SmsUseType = "1";
         }),
         "상품을 선택하여 주십시오."},
        {with([](TPayCheck& c) { c.Page = TShopPage::SmsAlert; }), "상품을 선택하여 주십시오."},
        {with([](TPayCheck& c) { c.Page = TShopPage::Music; }), ""},
        {with([](TPayCheck& c) {
             c.Phone2.clear();
             c.MeansChosen = false;
         }),
         "휴대폰번호를 입력하여 주십시오."},
        {with([](TPayCheck& c) { c.Phone3.clear(); }), "휴대폰번호를 입력하여 주십시오."},
        {with([](TPayCheck& c) {
             c.MeansChosen = false;
             c.Email.clear();
         }),
         "결제수단을 선택하여 주십시오."},
        {with([](TPayCheck& c) { c.Email.clear(); }), "이메일을 입력하여 주십시오."},
        {with([](TPayCheck& c) { c.Email = "no address"; }),
         "이메일을 형식이 맞지 않거나 입력값이 없습니다."},
        // The SMS-alert page takes the merchant's e-mail and checks none.
        {with([](TPayCheck& c) {
             c.Page = TShopPage::SmsAlert;
             c.ChosenProduct = 0;
             c.Email.clear();
         }),
         ""},
    };
    // The index is streamed so that a failing case can be found by its position in the table.
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(PayCheckMessage(cases[i].check), cases[i].message) << i;
}

} // namespace
} // namespace kwo
