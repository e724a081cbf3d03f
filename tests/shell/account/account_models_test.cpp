// The account screens' rules without windows: the password strength routine and the change's
// checks, the request bodies byte for byte, the reply readings, the identity check's flow and the
// address paging, against a real HTTP server where a reply matters.
#include "shell/account/PasswordStrength.h"
#include "shell/account/uAddressSearch.Model.h"
#include "shell/account/uAuthInfo.Model.h"
#include "shell/account/uDropOut.Model.h"
#include "shell/account/uIDSearch.Model.h"
#include "shell/account/uPwChang.Model.h"
#include "shell/core/ShellState.h"
#include "shell/mainwindow/uLoginPassword.h"

#include "library/Lib.WebProtocol.h"
#include "library/Session.h"
#include "library/TEncJSONObject.h"
#include "tests/shell/core/NullShellHost.h"
#include "tests/support/FakeService.h"
#include "tests/support/RecordingDialogs.h"
#include "tests/support/SessionFixture.h"

#include <gtest/gtest.h>

using namespace kwo;
using kwo::test::FakeService;
using kwo::test::NullHost;
using kwo::test::RecordingDialogs;
using kwo::test::ScopedSession;

namespace {

using Bars = std::array<bool, 3>;

// A service call to the server at `baseUrl` on `web`.
TServiceCaller CallTo(TWebProtocol& web, std::string baseUrl) {
    // Captures `web` by reference and `baseUrl` by copy, so the caller must not outlive `web`;
    // each call just forwards to ServiceCall with that base URL.
    return [&web, baseUrl](const std::string& service, std::string_view body, const ServiceOptions& options) {
        return ServiceCall(web, baseUrl, service, body, options);
    };
}
// The guide text that several cases below expect when letters and digits are not both present.
const std::string kLettersDigits = "영문 및 숫자를 포함해야 합니다.";

} // namespace

// ---- CheckPasswordStrength -----------------------------------------------------------------------

TEST(PasswordStrength, ClassCountsMeterAndRuleCodesFollowTheirOrder) {
    struct Case {
        const char* password;
        const char* id;
        int result;
        const char* level;
        std::string guide;
        Bars bars;
    };
    // The result is the number of character classes unless a rule code from 995 to 999 replaces
    // it: "kDm4x7!" has lower case, upper case, digit and other, gives 4 and lights all three
    // bars, while "kdm4x7" gives 2 with two bars. "kd7" still returns its count of 2 but is
    // refused for its length and lights no bar.
    const Case cases[] = {
        {"kd7", "", 2, "불가", "6자리 이상입력하셔야 합니다.", {}},
        {"kdmxpr", "", 1, "불가", kLettersDigits, {}},
        {"kdm4x7", "", 2, "약함", "안정도가 높은 비밀번호를 권장합니다.", {true, true, false}},
        {"kDm4x7", "", 3, "보통", "안전하게 사용하실수 있는 비밀번호입니다.", {true, true, false}},
        {"kDm4x7!", "", 4, "강함", "예측하기 힘든 비밀번호로 더욱 안전합니다.", {true, true, true}},
        // Korean bytes count as "other": letters, digits and Korean make three classes.
        {"kd7한글", "", 3, "보통", "안전하게 사용하실수 있는 비밀번호입니다.", {true, true, false}},
        // Two classes without a digit (or without a letter) end at the letters-and-digits guide.
        {"kDmXpR", "", 2, "불가", kLettersDigits, {}},
        {"4729!#", "", 2, "불가", kLettersDigits, {}},
        // Each rule alone.
        {"1357913579", "", 999, "불가", PasswordRuleText(999), {}},
        {"kd777m2x", "", 998, "불가", PasswordRuleText(998), {}},
        {"kd4567xm", "", 997, "불가", PasswordRuleText(997), {}},
        {"k7asdm2x", "", 996, "불가", PasswordRuleText(996), {}},
        {"k7shopm2", "myshop1", 995, "불가", PasswordRuleText(995), {}},
        // Later rules overwrite earlier ones: keyboard and id report the id; repeated and sequential
        // report the sequential run.
        {"qwe7k2m9", "xqwez", 995, "불가", PasswordRuleText(995), {}},
        {"k123k123", "", 997, "불가", PasswordRuleText(997), {}},
    };
    // A fresh meter for each case, so no level, guide or bar carries over from the case before;
    // the meter flag is on throughout.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.password);
        TPasswordMeter meter;
        EXPECT_EQ(CheckPasswordStrength(c.password, true, meter, c.id), c.result);
        EXPECT_EQ(meter.Level, c.level);
        EXPECT_EQ(meter.Guide, c.guide);
        EXPECT_EQ(meter.Lit, c.bars);
    }
}

TEST(PasswordStrength, WithoutTheMeterFlagOnlyAFailingRuleTouchesTheMeter) {
    TPasswordMeter meter;
    // No rule fails for this password, so the meter's level and guide do not follow its count of
    // 4; the same values are expected again after the one-class password below.
    EXPECT_EQ(CheckPasswordStrength("kDm4x7!", false, meter, ""), 4);
    EXPECT_EQ(meter.Level, "낮음");
    EXPECT_EQ(meter.Guide, "7자리 이상입력하셔야 합니다.");
    EXPECT_EQ(CheckPasswordStrength("kdmxprw", false, meter, ""), 1);
    EXPECT_EQ(meter.Level, "낮음");
    // A failing rule does write the meter, setting its level to the refusal and its guide to that
    // rule's text.
    EXPECT_EQ(CheckPasswordStrength("kd777m2x", false, meter, ""), 998);
    EXPECT_EQ(meter.Level, "불가");
    EXPECT_EQ(meter.Guide, PasswordRuleText(998));
}

// ---- password change -----------------------------------------------------------------------------

TEST(PasswordChange, ChecksRunInTheirOrder) {
    struct Case {
        TPwChangeInput input;
        const char* loginPassword;
        std::string expected;
    };
    // The message given when the new password equals the password used to log in.
    const std::string same =
        "기존 비밀번호와 변경 비밀번호가 같습니다.\r\n다른 비밀번호를 입력하여 주십시오.";
    // Each case gets past the checks before it and fails the next one, fixing their order: current
    // password, new password, length of seven, character classes, the rules, the confirmation,
    // then sameness with the login password.
    const Case cases[] = {
        {{"", "", ""}, "old", "기존 비밀번호를 입력해 주십시오."},
        {{"old", "", "x"}, "old", "변경 비밀번호를 입력해 주십시오."},
        {{"old", "kdm4x7", "kdm4x7"}, "old", "비밀번호는 7자리 이상입니다."},
        {{"old", "kdmxprw", "kdmxprw"}, "old", "변경 비밀번호는 영문과 숫자를 포함해야 합니다."},
        // A one-class password that also fails a rule reports the rule.
        {{"old", "1357913579", "1357913579"}, "old", PasswordRuleText(999)},
        {{"old", "qwe7k2m9", "qwe7k2m9"}, "old", PasswordRuleText(995)},
        {{"old", "kdm4x7p", "kdm4x7q"}, "old", "변경 비밀번호와 변경 비밀번호 확인이 일치하지 않습니다."},
        // Refused whatever was typed as the current password.
        {{"anything", "kdm4x7p", "kdm4x7p"}, "kdm4x7p", same},
        // Letters of both cases without a digit pass the class check.
        {{"old", "kDmXpRw", "kDmXpRw"}, "old", ""},
        {{"old", "kdm4x7p", "kdm4x7p"}, "old", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input.New);
        TPasswordMeter meter;
        // "xqwez" serves as the member's id in every case, which is why "qwe7k2m9" trips the id
        // rule 995, as it does in the strength test.
        EXPECT_EQ(CheckPasswordChange(c.input, "xqwez", c.loginPassword, meter), c.expected);
    }
}

TEST(AccountRequests, BodiesAreByteExactAndEscapeTypedTextOnce) {
    const std::string pw = R"(a"b\c)";
    // Building twice must give the same bytes, so quotes and backslashes are escaped once on each
    // build and not again on a later call.
    for (int attempt = 0; attempt < 2; ++attempt)
        EXPECT_EQ(BuildPasswordChangeRequest("kim01", pw, "n7x"),
                  R"({"USER_ID":"kim01","CURR_PW":"a\"b\\c","NEW_PW":"n7x"})");
    // The three phone parts are joined with dashes.
    EXPECT_EQ(BuildIdSearchRequest("홍길동", {"011", "1234", "5678"}),
              R"({"USER_NAME":"홍길동","PHONE_NO":"011-1234-5678"})");
    // The flag picks RCV_GBN: true sends "2" and false sends "1"; an empty id is still sent as an
    // empty string.
    EXPECT_EQ(BuildPwResetRequest(R"(a"b)", "홍길동", true),
              R"({"USER_ID":"a\"b","USER_NAME":"홍길동","RCV_GBN":"2"})");
    EXPECT_EQ(BuildPwResetRequest("", "홍", false), R"({"USER_ID":"","USER_NAME":"홍","RCV_GBN":"1"})");

    TAuthInput in;
    in.Name = R"(홍"길)";
    in.Phone = {"010", "1234", "5678"};
    in.Carrier = 2;
    in.BirthDay = "19701122";
    in.Sex = 1;
    in.Foreigner = true;
    // certNum is the date string with the number passed appended (here "20261214180102" followed
    // by 7); the phone goes out without dashes, carrier 2 becomes "LGT", Sex 1 becomes gender "1",
    // Foreigner becomes nation "1", and the quote in the name is escaped.
    EXPECT_EQ(
        BuildCertRequest(in, "20261214180102", 7),
        R"({"certNum":"202612141801027","date":"20261214180102","phoneNo":"01012345678","phoneCorp":"LGT",)"
        R"("birthDay":"19701122","gender":"1","nation":"1","name":"홍\"길"})");
    // A kept record keeps its fields under OBJ with an "r_" prefix; the resend and confirm bodies
    // below send them without the prefix.
    const TJSONObject kept(R"({"OBJ":{"r_certNum":"C1","r_check_1":"a","r_check_2":"b","r_check_3":"c"}})");
    EXPECT_EQ(BuildCertResendRequest(kept), R"({"certNum":"C1","check_1":"a","check_2":"b","check_3":"c"})");
    EXPECT_EQ(BuildCertConfirmRequest(kept, ""),
              R"({"certNum":"C1","smsNum":"","check_1":"a","check_2":"b","check_3":"c"})");
    // A record without the check fields throws JSONException rather than producing a shorter body.
    EXPECT_THROW(BuildCertResendRequest(TJSONObject(R"({"OBJ":{"r_certNum":"C1"}})")), JSONException);

    // The old search sends its key as typed, leading space included; the flag picks POST_TYPE "1"
    // or "2".
    EXPECT_EQ(BuildAddressSearchRequest(" 소공로 70", true),
              R"({"SEARCH_KEY":" 소공로 70","POST_TYPE":"1"})");
    EXPECT_EQ(BuildAddressSearchRequest("인사동", false), R"({"SEARCH_KEY":"인사동","POST_TYPE":"2"})");
    // The newer search trims every field, so a key of spaces goes out empty; POST_TYPE stays "1"
    // in both calls while the flag picks SEARCH_TYPE.
    EXPECT_EQ(BuildAddressSearchNewRequest("  ", "", "", true),
              R"({"SEARCH_KEY":"","SIDO":"","SIDOGUGUN":"","POST_TYPE":"1","SEARCH_TYPE":"1"})");
    EXPECT_EQ(
        BuildAddressSearchNewRequest(" 중앙우체국 ", "서울특별시 ", " 중구", false),
        R"({"SEARCH_KEY":"중앙우체국","SIDO":"서울특별시","SIDOGUGUN":"중구","POST_TYPE":"1","SEARCH_TYPE":"2"})");
    EXPECT_EQ(BuildDistrictRequest(" 세종특별자치시"), R"({"SIDO":"세종특별자치시"})");

    // The id's backslash is escaped; the reason loses its spaces and line breaks, and its quotes
    // are escaped.
    EXPECT_EQ(BuildDropOutRequest(R"(k\1)", "너무 비싸요\r\n 감사 \"합\"니다"),
              R"({"USER_ID":"k\\1","BREAK_MEMO":"너무비싸요감사\"합\"니다"})");
}

// ---- find ID -------------------------------------------------------------------------------------

TEST(FindId, ReadsOneSeveralOrNoIdsAndStaysOnFailure) {
    RecordingDialogs dialogs;
    struct Case {
        const char* reply;
        std::optional<std::vector<std::string>> ids;
    };
    // An empty OBJ array gives an empty list, while a null or missing OBJ, or a FAIL result, gives
    // no list at all; several ids keep the order the reply lists them in, unsorted.
    const Case cases[] = {
        {R"({"RESULT":"SUCCESS","OBJ":[{"USER_ID":"shop1"}]})", std::vector<std::string>{"shop1"}},
        {R"({"RESULT":"SUCCESS","OBJ":[{"USER_ID":"b2"},{"USER_ID":"a1"},{"USER_ID":"c3"}]})",
         std::vector<std::string>{"b2", "a1", "c3"}},
        {R"({"RESULT":"SUCCESS","OBJ":[]})", std::vector<std::string>{}},
        {R"({"RESULT":"SUCCESS","OBJ":null})", std::nullopt},
        {R"({"RESULT":"SUCCESS"})", std::nullopt},
        {R"({"RESULT":"FAIL","MSG":"일치하는 회원이 없습니다.","OBJ":[]})", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        EXPECT_EQ(ReadFoundIds(ReadServiceReply(c.reply)), c.ids);
    }
    // One entry without USER_ID makes the whole reading throw instead of being skipped.
    EXPECT_THROW(ReadFoundIds(ReadServiceReply(R"({"RESULT":"SUCCESS","OBJ":[{"USER_ID":"a"},{}]})")),
                 JSONException);
    // The name is checked before the phone, and an empty middle part or an empty last part alone
    // is enough to ask for the phone.
    EXPECT_EQ(CheckIdSearch("", {}), "성명을 입력하여 주십시오.");
    EXPECT_EQ(CheckIdSearch("홍", {"010", "1234", ""}), "휴대폰번호를 입력하여 주십시오.");
    EXPECT_EQ(CheckIdSearch("홍", {"010", "", "5678"}), "휴대폰번호를 입력하여 주십시오.");
    EXPECT_EQ(CheckIdSearch("홍", {"010", "1234", "5678"}), "");
    EXPECT_EQ(CheckPwReset(""), "성명을 입력하여 주십시오.");
}

// ---- identity check ------------------------------------------------------------------------------

TEST(IdentityCheck, InputChecksRunInTheirOrder) {
    TAuthInput in;
    // The steps build on one shared input: each lambda fixes one more field, and the text is the
    // next check that must then fail, ending at "" once everything is filled.
    const std::pair<std::function<void()>, std::string> steps[] = {
        {[] {}, "개인정보 이용에 동의하여 주십시오."},
        {[&] { in.Consents[0] = true; }, "고유식별정보 처리에 동의하여 주십시오."},
        {[&] { in.Consents[1] = true; }, "통신사 이용약관에 동의하여 주십시오."},
        {[&] { in.Consents[2] = true; }, "서비스 이용약관에 동의하여 주십시오."},
        {[&] { in.Consents[3] = true; }, "성명을 입력하여 주십시오."},
        {[&] { in.Name = "홍길동"; }, "휴대폰번호를 입력하여 주십시오."},
        {[&] { in.Phone.Middle = "1234"; }, "휴대폰번호를 입력하여 주십시오."},
        {[&] { in.Phone.Last = "5678"; }, "이동통신사를 선택하여 주십시오."},
        {[&] { in.Carrier = 0; }, "생년월일을 입력하여 주십시오."},
        {[&] { in.BirthDay = "1970112"; },
         "생년월일은 8자리 입니다. (예 : 1970년 11월 22일 - > \"19701122\")"},
        {[&] { in.BirthDay = "19701122"; }, "성별을 선택하여 주십시오."},
        {[&] { in.Sex = 0; }, ""},
    };
    // The lambdas change `in` by reference, so the steps must run in this order for each expected
    // text to hold.
    for (const auto& [change, text] : steps) {
        change();
        EXPECT_EQ(CheckAuthInput(in), text);
    }
}

TEST(IdentityCheck, FixedNumberSplitsByItsLength) {
    // Eleven digits split 3-4-4 and ten digits split 3-3-4.
    EXPECT_EQ(SplitFixedPhone("01012345678")->Dashed(), "010-1234-5678");
    EXPECT_EQ(SplitFixedPhone("0111234567")->Dashed(), "011-123-4567");
    // Nine digits, or none, yield no value.
    EXPECT_FALSE(SplitFixedPhone("010123456"));
    EXPECT_FALSE(SplitFixedPhone(""));
}

class IdentityFlow : public ::testing::Test {
protected:
    // With the clock fixed and Random counting up from 41, the first request's certNum is the date
    // followed by 41; the input is the one the input-check steps end on, so every check passes.
    IdentityFlow() {
        web.SetTimeout(5000);
        flow.Now = [] { return std::string("20261214180102"); };
        flow.Random = [this] { return nextRandom++; };
        input.Consents = {true, true, true, true};
        input.Name = "홍길동";
        input.Phone = {"010", "1234", "5678"};
        input.Carrier = 0;
        input.BirthDay = "19701122";
        input.Sex = 0;
    }
    static std::string Record(const char* certNum) {
        return std::string(R"({"RESULT":"SUCCESS","MSG":"","OBJ":{"r_certNum":")") + certNum +
               R"(","r_check_1":"x1","r_check_2":"x2","r_check_3":"x3"}})";
    }
    // A new caller on every use, aimed at this test's fake server.
    TServiceCaller Call() { return CallTo(web, fake.BaseUrl()); }
    ScopedSession session;
    RecordingDialogs dialogs;
    FakeService fake;
    TWebProtocol web;
    TAuthFlow flow;
    TAuthInput input;
    unsigned nextRandom = 41;
};

TEST_F(IdentityFlow, RequestWrongCodeResendAndConfirmHandTheRecordOver) {
    fake.Reply(kCertRequestService, Record("C-1"));
    ASSERT_TRUE(flow.RequestCode(Call(), input));
    EXPECT_EQ(flow.Page, TAuthFlow::CodePage);
    EXPECT_EQ(flow.UserName, "홍길동");
    EXPECT_EQ(flow.PhoneNo, "010-1234-5678");
    // The date string "20261214180102" with the first random value, 41, appended.
    EXPECT_EQ(fake.Last(kCertRequestService).Json()["certNum"], "2026121418010241");

    // A refused code shows the reply's MSG and leaves the flow on the code page.
    fake.Reply(kCertConfirmService, R"({"RESULT":"FAIL","MSG":"인증번호가 일치하지 않습니다.","OBJ":null})");
    EXPECT_FALSE(flow.Confirm(Call(), "000000"));
    EXPECT_EQ(dialogs.Messages().back(), "인증번호가 일치하지 않습니다.");
    EXPECT_EQ(flow.Page, TAuthFlow::CodePage);

    fake.Reply(kCertResendService, Record("C-2"));
    EXPECT_TRUE(flow.Resend(Call()));
    // The resend's body is built from the record the request kept (C-1), and its reply's record
    // (C-2) then takes that place.
    EXPECT_EQ(fake.Last(kCertResendService).ReqData(),
              R"({"certNum":"C-1","check_1":"x1","check_2":"x2","check_3":"x3"})");

    // The confirm reads the resend's record, and its own reply does not replace it.
    fake.Reply(kCertConfirmService,
               R"({"RESULT":"SUCCESS","MSG":"","OBJ":{"r_CI":"CI==","r_certNum":"C-2"}})");
    ASSERT_TRUE(flow.Confirm(Call(), "123456"));
    EXPECT_EQ(fake.Last(kCertConfirmService).ReqData(),
              R"({"certNum":"C-2","smsNum":"123456","check_1":"x1","check_2":"x2","check_3":"x3"})");
    EXPECT_EQ(flow.Page, TAuthFlow::Confirmed);
    EXPECT_EQ(flow.CertResult.GetString("r_CI"), "CI==");
    // Kept still holds the resend's record even after a successful confirm, while the confirm's
    // own OBJ goes to CertResult.
    EXPECT_EQ(flow.Kept()->GetJSONObject("OBJ").GetString("r_certNum"), "C-2");
}

TEST_F(IdentityFlow, FailuresKeepThePageAndAFailedResendLeavesNothingToSend) {
    // Two requests in one second differ by the random suffix.
    fake.Reply(kCertRequestService, R"({"RESULT":"FAIL","MSG":"이름이 일치하지 않습니다.","OBJ":null})");
    EXPECT_FALSE(flow.RequestCode(Call(), input));
    EXPECT_EQ(flow.Page, TAuthFlow::InputPage);
    fake.Reply(kCertRequestService, Record("C-1"));
    ASSERT_TRUE(flow.RequestCode(Call(), input));
    const auto sent = fake.Requests(kCertRequestService);
    // The first request used 41 and the second 42, so the two cert numbers differ though the clock
    // stood still.
    EXPECT_NE(sent.at(0).Json()["certNum"], sent.at(1).Json()["certNum"]);

    // A reply that is no JSON keeps the record; a failed resend replaces it.
    fake.Reply(kCertResendService, "<html>busy</html>");
    EXPECT_FALSE(flow.Resend(Call()));
    fake.Reply(kCertResendService, R"({"RESULT":"FAIL","MSG":"잠시 후 다시 시도하여 주십시오."})");
    EXPECT_FALSE(flow.Resend(Call()));
    // Both resends reached the server.
    EXPECT_EQ(fake.Count(kCertResendService), 2u);
    // After the failed resend, the kept record has no check fields, so both calls throw while
    // building their bodies and nothing more is sent, as the unchanged counts show.
    EXPECT_THROW(flow.Resend(Call()), JSONException);
    EXPECT_THROW(flow.Confirm(Call(), "1"), JSONException);
    EXPECT_EQ(fake.Count(kCertResendService), 2u);
    EXPECT_EQ(fake.Count(kCertConfirmService), 0u);

    TAuthFlow dead;
    dead.Now = flow.Now;
    // A separate flow, sharing only the clock, shows that a call that never reaches a server fails
    // and shows the communication failure message.
    EXPECT_FALSE(dead.RequestCode(CallTo(web, FakeService::DeadUrl()), input));
    EXPECT_EQ(dialogs.Messages().back(), "통신에 실패하였습니다.");
}

// ---- address search -----------------------------------------------------------------------------

namespace {
// A success reply with `count` rows: row i has zip "0" followed by 4500 + i and an address ending
// in i + 1, so row 10 has "04510" and address number 11.
std::string Addresses(int count) {
    std::string obj = "[";
    for (int i = 0; i < count; ++i)
        obj += (i ? "," : "") + std::string(R"({"ZIPNO":"0)") + std::to_string(4500 + i) +
               R"(","ADDRESS1":"서울특별시 중구 소공로 )" + std::to_string(i + 1) + "\"}";
    return R"({"RESULT":"SUCCESS","MSG":"","OBJ":)" + obj + "]}";
}
} // namespace

TEST(AddressSearch, PagesFiveRowsAtATime) {
    struct Case {
        int count, pages, lastPageRows;
    };
    // Five rows to a page: 11 rows make 3 pages with 1 on the last, 10 make 2 full pages, and 0
    // make no page.
    for (const Case c : {Case{0, 0, 0}, Case{5, 1, 5}, Case{11, 3, 1}, Case{10, 2, 5}}) {
        SCOPED_TRACE(c.count);
        TAddressPages pages;
        EXPECT_TRUE(pages.Take(ReadServiceReply(Addresses(c.count))));
        EXPECT_EQ(pages.TotalPages(), c.pages);
        if (c.pages) {
            EXPECT_EQ(pages.Page(c.pages - 1).size(), static_cast<std::size_t>(c.lastPageRows));
        }
        // Asking for the page just past the last gives an empty page, not an error.
        EXPECT_TRUE(pages.Page(c.pages).empty());
    }
    TAddressPages pages;
    pages.Take(ReadServiceReply(Addresses(11)));
    const auto rows = pages.Page(2);
    // Page 2 starts at row index 10, the eleventh row.
    EXPECT_EQ(rows.at(0).ZipCode, "04510");
    EXPECT_EQ(rows.at(0).Address, "서울특별시 중구 소공로 11");
    // The fifth row of page 1 is row index 9, whose address ends in 10.
    EXPECT_EQ(pages.Page(1).at(4).Address, "서울특별시 중구 소공로 10");
    // A failed search holds nothing to page.
    RecordingDialogs dialogs;
    EXPECT_FALSE(pages.Take(ReadServiceReply(R"({"RESULT":"FAIL","MSG":"검색 결과가 없습니다."})")));
    // A failed search clears what an earlier search held.
    EXPECT_EQ(pages.TotalPages(), 0);
    EXPECT_FALSE(pages.Take(ReadServiceReply("not json")));
    // A row without ADDRESS1 is still taken, and the error surfaces only when a page holding it is
    // read.
    EXPECT_TRUE(pages.Take(ReadServiceReply(R"({"RESULT":"SUCCESS","OBJ":[{"ZIPNO":"1"}]})")));
    EXPECT_THROW(pages.Page(0), JSONException);
}

TEST(AddressSearch, DistrictsAndProvinces) {
    RecordingDialogs dialogs;
    EXPECT_EQ(AddressProvinces().size(), 17u);
    EXPECT_EQ(AddressProvinces().front(), "강원도");
    EXPECT_EQ(AddressProvinces().back(), "충청북도");
    EXPECT_EQ(ReadDistricts(ReadServiceReply(
                  R"({"RESULT":"SUCCESS","OBJ":[{"SIDOGUGUN":"중구"},{"SIDOGUGUN":"종로구"}]})")),
              (std::vector<std::string>{"중구", "종로구"}));
    EXPECT_TRUE(ReadDistricts(ReadServiceReply(R"({"RESULT":"SUCCESS","OBJ":[]})")).empty());
    // A FAIL result gives no districts even when its OBJ lists some.
    EXPECT_TRUE(ReadDistricts(ReadServiceReply(R"({"RESULT":"FAIL","OBJ":[{"SIDOGUGUN":"중구"}]})")).empty());
    EXPECT_THROW(ReadDistricts(ReadServiceReply(R"({"RESULT":"SUCCESS","OBJ":[{"X":"중구"}]})")),
                 JSONException);
}

// ---- withdrawal ----------------------------------------------------------------------------------

TEST(Withdrawal, ReasonCounterAndLimitCountWhatIsSent) {
    // A hundred Korean characters.
    const std::string hundred = [] {
        std::string s;
        for (int i = 0; i < 100; ++i)
            s += "가";
        return s;
    }();
    struct Case {
        std::string memo;
        int left;
        std::string check;
    };
    // Left is 200 minus the counted length, with spaces and line breaks not counted: "a\nb c"
    // counts 3 and leaves 197, and one letter past the hundred characters gives -1, which also
    // sets Over.
    const Case cases[] = {
        {"", 200, "탈퇴사유를 입력 하여 주십시오."},
        {"  \r\n \r\n", 200, "탈퇴사유를 입력 하여 주십시오."},
        {"abc", 197, ""},
        {"a\nb c", 197, ""},
        // 100 Korean characters are 200 bytes and pass; spaces do not count.
        {hundred, 0, ""},
        {" " + hundred + " \r\n", 0, ""},
        {hundred + "a", -1, "입력 할수 있는 최대 글자수는 200자 입니다."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.left);
        EXPECT_EQ(CountDropOutReason(c.memo).Left, c.left);
        EXPECT_EQ(CountDropOutReason(c.memo).Over, c.left < 0);
        EXPECT_EQ(CheckDropOutReason(c.memo), c.check);
    }
    // Text shows what is left followed by a unit, so "ab" gives 198 and the unit.
    EXPECT_EQ(CountDropOutReason("ab").Text(), "198자");
}

TEST(Withdrawal, LeavesNoMemberDataInMemoryRegistryOrSavedLogin) {
    ScopedSession session;
    NullHost host;
    TShellState shell(host, {});
    shell.PosData = R"({"USER_ID":"shop1"})";
    shell.IsLogin = true;
    shell.PendingAction = paMyInfo;
    gSession.LoginId = "shop1";
    gSession.LoginPassword = "pw7x9k2";
    gSession.UserName = "홍길동";
    gSession.MembId = "M01";
    gSession.HxpYN = gSession.HxpYNStored = true;
    RegWriteString("SOFTWARE", "KWO", "HXP_YN", "Y");
    RegWriteString("SOFTWARE", "KWO", "BOS_IP", "10.0.0.5");
    RegWriteString("SOFTWARE", "KWO", "BOS_PORT", "8080");
    const std::string settingsPath = gSession.AppDir + "DATA/setting.cfg";
    gSession.Settings = std::make_unique<TEncJSONObject>();
    gSession.Settings->FileName = settingsPath;
    gSession.Settings->Put("autoinfo",
                           TJSONObject(R"({"saveID":1,"autoLogin":1,"id":"shop1","passwd":"gcm1:xx"})"));

    // Everything set up above describes a logged-in member, with registry values and a saved
    // login, and the checks below show what this call clears.
    ForgetWithdrawnMember(&shell, gSession);

    EXPECT_TRUE(shell.PosData.empty());
    EXPECT_FALSE(shell.IsLogin);
    EXPECT_NE(shell.CheckInit(), 0);
    EXPECT_EQ(shell.PendingAction, paNone);
    EXPECT_TRUE(gSession.LoginId.empty());
    EXPECT_TRUE(gSession.LoginPassword.empty());
    EXPECT_TRUE(gSession.MembId.empty());
    EXPECT_FALSE(gSession.HxpYN);
    // HXP_YN is written back as "N", whereas BOS_IP and BOS_PORT are removed, so reading them
    // falls back to the default.
    EXPECT_EQ(RegReadString("SOFTWARE", "KWO", "HXP_YN", ""), "N");
    EXPECT_EQ(RegReadString("SOFTWARE", "KWO", "BOS_IP", "none"), "none");
    EXPECT_EQ(RegReadString("SOFTWARE", "KWO", "BOS_PORT", "none"), "none");
    // What the next start reads from the file.
    const TEncJSONObject saved(settingsPath);
    // The saved login keeps saveID and autoLogin, with autoLogin turned off, and loses the id and
    // password.
    EXPECT_EQ(saved.GetJSONObject("autoinfo").ToString(), R"({"saveID":1,"autoLogin":0})");
}

// ---- the change taken over -----------------------------------------------------------------------

TEST(PasswordChangeReply, SuccessSealsTheNewPasswordAndCreatesAMissingEntry) {
    ScopedSession session;
    RecordingDialogs dialogs;
    FakeService fake;
    TWebProtocol web;
    web.SetTimeout(5000);
    const std::string keyFile = session.Root() + "/key/login.key";
    const std::string settingsPath = gSession.AppDir + "DATA/setting.cfg";
    gSession.Settings = std::make_unique<TEncJSONObject>();
    gSession.Settings->FileName = settingsPath;
    gSession.Settings->Put("part1", 1);
    gSession.LoginPassword = "old7x9k";
    // The new password holds a quote and a backslash, to check its escaping in the body and its
    // round trip through sealing.
    const TPwChangeInput input{"old7x9k", R"(n"e\w7x9k)", R"(n"e\w7x9k)"};

    // Refused and unreadable replies take nothing over.
    fake.Reply(kPasswordChangeService,
               R"({"RESULT":"FAIL","ERRCODE":"E01","MSG":"기존 비밀번호가 다릅니다."})");
    // A FAIL reply and an unreadable reply both end as Refused, and a server that cannot be
    // reached ends as NotSent.
    EXPECT_EQ(RunPasswordChange(CallTo(web, fake.BaseUrl()), "shop1", input, gSession, keyFile),
              TPwChangeOutcome::Refused);
    fake.Reply(kPasswordChangeService, "garbage");
    EXPECT_EQ(RunPasswordChange(CallTo(web, fake.BaseUrl()), "shop1", input, gSession, keyFile),
              TPwChangeOutcome::Refused);
    EXPECT_EQ(RunPasswordChange(CallTo(web, FakeService::DeadUrl()), "shop1", input, gSession, keyFile),
              TPwChangeOutcome::NotSent);
    EXPECT_EQ(dialogs.Messages().front(), "기존 비밀번호가 다릅니다.");
    EXPECT_EQ(dialogs.Messages().back(), "통신에 실패하였습니다.");
    // None of these outcomes wrote a saved login or changed the session's password.
    EXPECT_FALSE(gSession.Settings->Has("autoinfo"));
    EXPECT_EQ(gSession.LoginPassword, "old7x9k");

    fake.Reply(kPasswordChangeService, R"({"RESULT":"SUCCESS","MSG":""})");
    EXPECT_EQ(RunPasswordChange(CallTo(web, fake.BaseUrl()), "shop1", input, gSession, keyFile),
              TPwChangeOutcome::Changed);
    // Every try sent the same bytes.
    for (const auto& sent : fake.Requests(kPasswordChangeService))
        EXPECT_EQ(sent.ReqData(), R"({"USER_ID":"shop1","CURR_PW":"old7x9k","NEW_PW":"n\"e\\w7x9k"})");
    EXPECT_EQ(gSession.LoginPassword, R"(n"e\w7x9k)");
    const TEncJSONObject saved(settingsPath);
    const TJSONObject info = saved.GetJSONObject("autoinfo");
    // With no saved login before, the entry is created holding only the sealed password.
    EXPECT_EQ(info.Keys(), std::vector<std::string>{"passwd"});
    EXPECT_EQ(info.GetString("passwd").rfind(kSealedPrefix, 0), 0u);
    // Unsealing with the same key file gives back the typed password.
    EXPECT_EQ(UnsealPassword(info.GetString("passwd"), keyFile), R"(n"e\w7x9k)");

    // An entry the login page wrote keeps its other values.
    gSession.Settings->Put("autoinfo",
                           TJSONObject(R"({"saveID":1,"id":"shop1","passwd":"gcm1:old","autoLogin":1})"));
    StoreChangedPassword(*gSession.Settings, "z9k7x2m", keyFile);
    const TJSONObject kept = gSession.Settings->GetJSONObject("autoinfo");
    // The other values stay in their places and the replaced password comes last.
    EXPECT_EQ(kept.Keys(), (std::vector<std::string>{"saveID", "id", "autoLogin", "passwd"}));
    EXPECT_EQ(UnsealPassword(kept.GetString("passwd"), keyFile), "z9k7x2m");
}
