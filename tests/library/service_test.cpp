/*
 * Exercises the service request path end to end: JsonEscape and FormatRequest build the reqdata
 * JSON, and ServiceCall posts it to a FakeService that records every request and answers by
 * service name. The tests then check how the reply envelope (RESULT, ERRCODE, MSG, OBJ) is read.
 * RecordingDialogs captures every message that would be shown, so each test asserts both the reply
 * fields and what the user sees. Further tests cover the session-bound forms (CallService,
 * SendUsageLog, CheckPasswordCycle), which take their client, base URL and timeouts from gSession
 * and fail without sending once the session has ended.
 */
#include "library/Lib.CP949.h"
#include "library/Lib.Service.h"
#include "library/Lib.WebProtocol.h"
#include "library/Session.Requests.h"
#include "library/crypto/Lib.Crypt.h"

#include "library/Session.Service.h"
#include "library/Session.h"
#include "tests/support/FakeService.h"
#include "tests/support/RecordingDialogs.h"
#include "tests/support/SessionFixture.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace std::chrono_literals;
using namespace kwo;
using kwo::test::FakeService;
using kwo::test::RecordingDialogs;
using Strings = std::vector<std::string>;

TEST(ServiceRequest, EscapesEveryTextValue) {
    struct Case {
        std::string in;
        std::string line;
        std::string multiLine;
    };
    const Case cases[] = {
        {"plain", "plain", "plain"},
        {R"(a"b\c)", R"(a\"b\\c)", R"(a\"b\\c)"},
        {"1\r\n2\n3\r4", "1\\u000d\\u000a2\\u000a3\\u000d4", "1\\n2\\n3\\u000d4"},
        {"tab\there\x01\x1f", "tab\\u0009here\\u0001\\u001f", "tab\\u0009here\\u0001\\u001f"},
        {"한글 /\x7f", "한글 /\x7f", "한글 /\x7f"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(JsonEscape(c.in), c.line);
        EXPECT_EQ(JsonEscape(c.in, JsonTextKind::MultiLine), c.multiLine);
        // Whatever the text, the request stays valid JSON and carries the text back unchanged.
        auto json = FormatRequest(R"({"A":"%s"})", {c.in});
        EXPECT_EQ(nlohmann::json::parse(json)["A"], c.in);
    }
}

// Each %s or %d takes the next argument in order, integers print as decimal whether signed or
// unsigned, and %% gives one %. A count mismatch in either direction, an unknown directive such as
// %x, or a lone % at the end throws invalid_argument.
TEST(ServiceRequest, FormatFillsPlacesInOrder) {
    EXPECT_EQ(FormatRequest(R"({"SZ":"%s","CURRPAGE":"%d","T":"%s","P":"100%%"})", {10, 0u, "x\"y"}),
              R"({"SZ":"10","CURRPAGE":"0","T":"x\"y","P":"100%"})");
    // ReqArg::Json goes in as it stands, with no quotes or escaping; ReqArg::MultiLine uses the
    // multi-line escape, so CRLF becomes \n.
    EXPECT_EQ(FormatRequest(R"({"LIST":%s})", {ReqArg::Json(R"([{"N":"1"}])")}), R"({"LIST":[{"N":"1"}]})");
    EXPECT_EQ(FormatRequest(R"({"M":"%s"})", {ReqArg::MultiLine("a\r\nb")}), R"({"M":"a\nb"})");
    // A text the service takes as it stands goes out in CP949.
    EXPECT_EQ(FormatRequest(R"({"N":"%s"})", {ReqArg::Ansi("가\"")}), "{\"N\":\"\xB0\xA1\\\"\"}");
    EXPECT_THROW(FormatRequest(R"({"A":"%s","B":"%s"})", {"1"}), std::invalid_argument);
    EXPECT_THROW(FormatRequest(R"({"A":"%s"})", {"1", "2"}), std::invalid_argument);
    EXPECT_THROW(FormatRequest(R"({"A":"%x"})", {"1"}), std::invalid_argument);
    EXPECT_THROW(FormatRequest("50%", {}), std::invalid_argument);
}

// The client gets a 5 second timeout. Because dialogs is declared first, it is built before the
// fake and the client and destroyed after them.
class ServiceCallTest : public ::testing::Test {
protected:
    ServiceCallTest() { web.SetTimeout(5000); }
    // Each call replaces the fake's reply for the one test service and always sends {"A":"1"}, so
    // a loop can vary only the reply.
    TServiceReply Call(const std::string& reply, const ServiceOptions& options = {}) {
        fake.Reply("TULK_TEST_001.jt", reply);
        return ServiceCall(web, fake.BaseUrl(), "TULK_TEST_001.jt", R"({"A":"1"})", options);
    }
    RecordingDialogs dialogs;
    FakeService fake;
    TWebProtocol web;
};

// The body is reqdata= followed by the URL-encoded JSON. Quotes, braces, colons, commas and UTF-8
// bytes are percent-encoded, while the backslashes of the JSON escapes go out bare; in the memo,
// CRLF becomes \n.
TEST_F(ServiceCallTest, WireBytesFollowTheConvention) {
    fake.Reply("TULK_ADVC_002.jt", R"({"RESULT":"SUCCESS"})");
    const std::string memo = "a\"b\\c\r\nd가";
    auto reply =
        ServiceCall(web, fake.BaseUrl(), "TULK_ADVC_002.jt",
                    FormatRequest(R"({"USER_ID":"%s","MEMO":"%s"})", {"id", ReqArg::MultiLine(memo)}));
    EXPECT_TRUE(reply.Success());
    auto sent = fake.Requests("TULK_ADVC_002.jt");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "POST");
    EXPECT_EQ(sent[0].path, "/TULK_ADVC_002.jt");
    EXPECT_EQ(sent[0].Header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(sent[0].body,
              "reqdata=%7B%22USER_ID%22%3A%22id%22%2C%22MEMO%22%3A%22a\\%22b\\\\c\\nd%EA%B0%80%22%7D");
    // Decoded back through the fake, the memo keeps its quote and backslash, and the CRLF reads as
    // a single LF.
    EXPECT_EQ(sent[0].Json()["MEMO"], "a\"b\\c\nd가");
    EXPECT_TRUE(dialogs.prompts.empty());
}

TEST_F(ServiceCallTest, RepliesCanFollowTheRequest) {
    // A paged list: the fake answers the page it was asked for.
    fake.ReplyWith("TULK_NOTI_001.jt", [](const FakeService::Request& r) {
        FakeService::Response res;
        std::string page = r.Json()["CURRPAGE"];
        res.body = R"({"RESULT":"SUCCESS","OBJ":[{"PAGE":")" + page + R"(","TOTPAGE":"2"}]})";
        return res;
    });
    for (int page : {0, 2}) {
        auto reply = ServiceCall(web, fake.BaseUrl(), "TULK_NOTI_001.jt",
                                 FormatRequest(R"({"SZ":"%s","CURRPAGE":"%s"})", {10, page}));
        ASSERT_TRUE(reply.Success());
        // PAGE arrives as a JSON string, and GetInt still reads it as the number.
        EXPECT_EQ(reply.Json.GetJSONArray("OBJ").GetJSONObject(0).GetInt("PAGE"), page);
    }
    EXPECT_EQ(fake.Last("TULK_NOTI_001.jt").Json()["CURRPAGE"], "2");
    // Last throws out_of_range for a service that was never requested.
    EXPECT_THROW(fake.Last("TULK_NONE_001.jt"), std::out_of_range);
}

// Each row states what Success, HasObj and the shown messages should be for one reply under one
// Msg mode. Show displays any non-empty MSG, ShowUnlessE000 hides it only when ERRCODE is E000,
// and Hide shows nothing. OBJ counts as present when it is an empty array or an object, and as
// absent when null or missing. The last row shows that single quotes and an unquoted key still
// parse.
TEST_F(ServiceCallTest, ReadsTheEnvelopeAndShowsMsgByTheRules) {
    struct Case {
        const char* reply;
        ServiceOptions::Msg msg;
        bool success;
        bool hasObj;
        Strings shown;
    };
    const Case cases[] = {
        {R"({"RESULT":"FAIL","MSG":"x"})", ServiceOptions::Msg::Show, false, false, {"x"}},
        {R"({"RESULT":"SUCCESS","OBJ":[]})", ServiceOptions::Msg::Show, true, true, {}},
        {R"({"RESULT":"SUCCESS","OBJ":null,"MSG":""})", ServiceOptions::Msg::Show, true, false, {}},
        {R"({"MSG":null})", ServiceOptions::Msg::Show, false, false, {}},
        {R"({"RESULT":"FAIL","ERRCODE":"E000","MSG":"없음"})",
         ServiceOptions::Msg::Show,
         false,
         false,
         {"없음"}},
        {R"({"RESULT":"FAIL","ERRCODE":"E000","MSG":"없음"})",
         ServiceOptions::Msg::ShowUnlessE000,
         false,
         false,
         {}},
        {R"({"RESULT":"FAIL","ERRCODE":"E01","MSG":"오류"})",
         ServiceOptions::Msg::ShowUnlessE000,
         false,
         false,
         {"오류"}},
        {R"({"RESULT":"FAIL","MSG":"x"})", ServiceOptions::Msg::Hide, false, false, {}},
        {R"({'RESULT':'SUCCESS',OBJ:{'A':1}})", ServiceOptions::Msg::Show, true, true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        dialogs.prompts.clear();
        ServiceOptions options;
        options.msg = c.msg;
        auto reply = Call(c.reply, options);
        EXPECT_TRUE(reply.Transferred);
        EXPECT_TRUE(reply.Parsed);
        EXPECT_EQ(reply.Success(), c.success);
        EXPECT_EQ(reply.HasObj(), c.hasObj);
        EXPECT_EQ(dialogs.Messages(), c.shown);
    }
    // Under the default options, a FAIL with ERRCODE E000 reads as an empty list.
    auto empty = Call(R"({"RESULT":"FAIL","ERRCODE":"E000","MSG":"없음"})");
    EXPECT_TRUE(empty.IsEmptyList());
}

// A body that is not a JSON object, whether HTML or an array, leaves Parsed false, and by default
// one message carries the parse error, which names TJSONObject.
TEST_F(ServiceCallTest, UnusableRepliesGiveAClearMessageAndNoCrash) {
    // Not JSON: the parse error is what the user sees, and the screen goes no further.
    auto reply = Call("<html>Service Unavailable</html>");
    EXPECT_TRUE(reply.Transferred);
    EXPECT_FALSE(reply.Parsed);
    EXPECT_FALSE(reply.Success());
    ASSERT_EQ(dialogs.Messages().size(), 1u);
    EXPECT_NE(dialogs.Messages()[0].find("TJSONObject"), std::string::npos) << dialogs.Messages()[0];

    // A JSON array is not a reply object either.
    dialogs.prompts.clear();
    EXPECT_FALSE(Call(R"([{"RESULT":"SUCCESS"}])").Parsed);
    EXPECT_EQ(dialogs.Messages().size(), 1u);

    // A caller that runs quietly hears nothing of an unreadable reply; it still learns it failed.
    dialogs.prompts.clear();
    // Both options are set so that neither MSG nor the parse error is shown; an empty body also
    // counts as transferred but not parsed.
    ServiceOptions quiet;
    quiet.msg = ServiceOptions::Msg::Hide;
    quiet.showParseError = false;
    for (const char* text : {"<html>Service Unavailable</html>", R"([{"RESULT":"SUCCESS"}])", ""}) {
        reply = Call(text, quiet);
        EXPECT_TRUE(reply.Transferred) << text;
        EXPECT_FALSE(reply.Parsed) << text;
    }
    EXPECT_TRUE(dialogs.prompts.empty());

    // No RESULT: nothing further happens and nothing is shown.
    dialogs.prompts.clear();
    // An object without RESULT parses, but it is neither a result nor a success, and even the
    // default options show nothing.
    reply = Call(R"({"OBJ":[1,2]})");
    EXPECT_TRUE(reply.Parsed);
    EXPECT_FALSE(reply.HasResult());
    EXPECT_FALSE(reply.Success());
    EXPECT_TRUE(dialogs.prompts.empty());

    // Characters the ANSI program could not hold arrive as question marks.
    reply = Call(R"({"RESULT":"SUCCESS","OBJ":"가😀"})");
    EXPECT_EQ(reply.Json.GetString("OBJ"), "가?");
}

// A large reply is read once: the client does not hold its text until the next request.
TEST_F(ServiceCallTest, TheClientLetsGoOfTheReplyTextOnceRead) {
    // 2000 rows make the reply text large, so a copy kept by the client would show in its
    // capacity. Checking capacity as well as empty() proves the buffer was released, not just
    // cleared, for both parsed and unparsed replies.
    std::string rows;
    for (int i = 0; i < 2000; ++i)
        rows += std::string(i ? "," : "") + R"({"HP_NO":"010)" + std::to_string(10000000 + i) + R"("})";
    for (const bool read : {true, false}) {
        const std::string text = read ? R"({"RESULT":"SUCCESS","OBJ":[)" + rows + "]}" : "not json";
        // The lambda, called at once, builds quiet options inline so the "not json" pass shows no
        // parse dialog.
        const TServiceReply reply = Call(text, [] {
            ServiceOptions quiet;
            quiet.showParseError = false;
            return quiet;
        }());
        EXPECT_EQ(reply.Parsed, read);
        if (read) {
            EXPECT_EQ(reply.Json.GetJSONArray("OBJ").Length(), 2000);
        }
        EXPECT_TRUE(web.ResponseText.empty()) << text.substr(0, 20);
        EXPECT_LT(web.ResponseText.capacity(), 1024u) << text.substr(0, 20);
    }
}

TEST_F(ServiceCallTest, Cp949RepliesAreReadAsTheyArriveWhenAsked) {
    // ReplyCp949 sends the body in CP949. With utf8Reply false, ServiceCall converts from CP949,
    // so both Msg and the dialog hold the original text.
    fake.ReplyCp949("regist.do", R"({"RESULT":"FAIL","MSG":"계좌 오류"})");
    ServiceOptions ansi;
    ansi.utf8Reply = false;
    auto reply = ServiceCall(web, fake.BaseUrl(), "regist.do", "{}", ansi);
    EXPECT_EQ(reply.Msg, "계좌 오류");
    EXPECT_EQ(dialogs.Messages(), Strings{"계좌 오류"});

    // The same bytes read as UTF-8 still parse; the broken text shows as question marks.
    dialogs.prompts.clear();
    // Read as UTF-8 by default, the CP949 bytes are not valid, so the Korean text is lost, but the
    // ASCII structure still parses.
    reply = ServiceCall(web, fake.BaseUrl(), "regist.do", "{}");
    EXPECT_TRUE(reply.Parsed);
    EXPECT_EQ(reply.Result, "FAIL");
    EXPECT_EQ(reply.Msg.find("계좌"), std::string::npos);
}

// There are four failures: a 404, a reply delayed past the 300 ms timeout, a body trickled with 50
// ms gaps, and a dead URL. Each gives Transferred false and the standard failure text. The trickle
// case passes only if the timeout bounds the whole transfer rather than each gap.
TEST_F(ServiceCallTest, FailedTransferShowsTheFailureText) {
    fake.ReplyStatus("missing.jt", 404);
    fake.ReplyDelayed("slow.jt", 5s, R"({"RESULT":"SUCCESS"})");
    FakeService::Response trickle;
    trickle.body = R"({"RESULT":"SUCCESS"})";
    trickle.fault = FakeService::Fault::Trickle;
    trickle.trickleGap = 50ms;
    fake.Reply("trickle.jt", trickle);
    web.SetTimeout(300);
    for (const std::string& url : {fake.BaseUrl() + "missing.jt", fake.BaseUrl() + "slow.jt",
                                   fake.BaseUrl() + "trickle.jt", FakeService::DeadUrl() + "dead.jt"}) {
        SCOPED_TRACE(url);
        dialogs.prompts.clear();
        // Splits after the last slash into base URL and service, so ".../slow.jt" gives a base
        // ending in "/" and "slow.jt".
        auto slash = url.rfind('/') + 1;
        auto reply = ServiceCall(web, url.substr(0, slash), url.substr(slash), "{}");
        EXPECT_FALSE(reply.Transferred);
        EXPECT_FALSE(reply.Success());
        EXPECT_EQ(dialogs.Messages(), Strings{"통신에 실패하였습니다."});
    }
    dialogs.prompts.clear();
    // failureText replaces the standard failure message.
    ServiceOptions mall;
    mall.failureText = "POSMALL 고객정보 조회 통신에 실패하였습니다.";
    ServiceCall(web, fake.BaseUrl(), "missing.jt", "{}", mall);
    EXPECT_EQ(dialogs.Messages(), Strings{mall.failureText});
}

// The session-bound call goes to the session's client under the base URL setting; before the session
// has a client it is a failed transfer that says so, never a null dereference.
TEST(SessionServiceCall, UsesTheSessionsClientAndBaseUrlOrFailsClearlyWithoutOne) {
    FakeService fake;
    fake.Reply("TULK_NEWS_001.jt", R"({"RESULT":"SUCCESS","OBJ":[]})");
    {
        test::ScopedSession session({"[Resources]\n65053=" + fake.BaseUrl() + "\n"});
        RecordingDialogs dialogs;
        const TServiceReply reply = CallService("TULK_NEWS_001.jt", R"({"SZ":"4"})");
        EXPECT_TRUE(reply.Success());
        EXPECT_EQ(fake.Last("TULK_NEWS_001.jt").ReqData(), R"({"SZ":"4"})");
        EXPECT_EQ(ServiceBaseUrl(), fake.BaseUrl());
    }
    ASSERT_EQ(gSession.WebProtocol, nullptr);
    RecordingDialogs dialogs;
    const TServiceReply none = CallService("TULK_NEWS_001.jt", "{}");
    EXPECT_FALSE(none.Transferred);
    EXPECT_EQ(dialogs.Messages(), std::vector<std::string>{kTransferFailedText});
    ServiceOptions quiet;
    quiet.failureText.clear();
    CallService("TULK_NEWS_001.jt", "{}", quiet);
    EXPECT_EQ(dialogs.Messages().size(), 1u);
    EXPECT_EQ(fake.Count("TULK_NEWS_001.jt"), 1u);
}

TEST(UsageLog, PostsTheCodeAndNeverWaitsLong) {
    RecordingDialogs dialogs;
    FakeService fake;
    TWebProtocol log;
    log.SetTimeout(1000);
    fake.Reply(kUsageLogService, R"({"RESULT":"SUCCESS"})");

    // An empty code sends nothing at all.
    SendUsageLog(log, fake.BaseUrl(), "");
    EXPECT_EQ(fake.Count(), 0u);

    SendUsageLog(log, fake.BaseUrl(), "10001");
    auto sent = fake.Requests(kUsageLogService);
    ASSERT_EQ(sent.size(), 1u);
    // The body carries TR_CODE and a fixed USE_MASS of "2".
    EXPECT_EQ(sent[0].body, "reqdata=%7B%22TR_CODE%22%3A%2210001%22%2C%22USE_MASS%22%3A%222%22%7D");
    EXPECT_EQ(sent[0].ReqData(), R"({"TR_CODE":"10001","USE_MASS":"2"})");

    // With a 1 second timeout, a 10 second reply still returns well under 2.5 seconds.
    fake.ReplyDelayed(kUsageLogService, 10s, "{}");
    auto start = std::chrono::steady_clock::now();
    SendUsageLog(log, fake.BaseUrl(), "10002");
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2500ms);
    SendUsageLog(log, FakeService::DeadUrl(), "10003");
    EXPECT_TRUE(dialogs.prompts.empty()) << "the usage log never shows anything";
}

// Each row maps one reply to a result and its messages. SUCCESS gives pcCurrent, and ERRCODE E03
// gives pcNotPartner silently. MOVEPAGE IMSI_CHAGE_PWD without MSG gives pcChangeRequired with a
// fixed prompt, but with a MSG gives pcFailed and shows it. A null MOVEPAGE fails silently, and a
// reply without RESULT fails with its own message.
TEST(PasswordCycle, AnswersByTheReply) {
    const std::string key = "QORVANDELPIXUM";
    struct Case {
        const char* reply;
        int result;
        Strings shown;
    };
    const Case cases[] = {
        {R"({"RESULT":"SUCCESS"})", pcCurrent, {}},
        {R"({"RESULT":"FAIL","ERRCODE":"E03","MSG":"가입 필요"})", pcNotPartner, {}},
        {R"({"RESULT":"FAIL","MOVEPAGE":"IMSI_CHAGE_PWD"})",
         pcChangeRequired,
         {"비밀번호 변경주기가 지났습니다. 비밀번호를 변경해 주십시오!"}},
        {R"({"RESULT":"FAIL","MSG":"잠긴 계정","MOVEPAGE":"IMSI_CHAGE_PWD"})", pcFailed, {"잠긴 계정"}},
        {R"({"RESULT":"FAIL","MOVEPAGE":null})", pcFailed, {}},
        {R"({"OBJ":{}})", pcFailed, {"PBIZ 패스워드 변경여부체크 데이터를 받지 못하였습니다."}},
    };
    FakeService fake;
    TWebProtocol web;
    web.SetTimeout(5000);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        RecordingDialogs dialogs;
        fake.Reply(kPasswordCycleService, c.reply);
        // The quote in the password checks that the text is escaped inside the encrypted field.
        EXPECT_EQ(CheckPasswordCycle(web, fake.BaseUrl(), key, "shop01", "pa\"ss"), c.result);
        EXPECT_EQ(dialogs.Messages(), c.shown);
    }
    // USER_ENC deciphers to "<id>||<password>" under the key.
    auto sent = fake.Requests(kPasswordCycleService);
    ASSERT_FALSE(sent.empty());
    std::string userEnc = sent[0].Json()["USER_ENC"];
    EXPECT_EQ(userEnc, UserEncText("shop01", "pa\"ss", key));
    std::string plain;
    // Deciphering with cmSeedZero and the same key returns crOk and the joined plain text.
    ASSERT_EQ(DecryptData(cmSeedZero, userEnc, plain, key), crOk);
    EXPECT_EQ(plain, "shop01||pa\"ss");

    RecordingDialogs dialogs;
    EXPECT_EQ(CheckPasswordCycle(web, FakeService::DeadUrl(), key, "shop01", "pw"), pcFailed);
    EXPECT_EQ(dialogs.Messages(), Strings{"통신에 실패하였습니다."});
}

// The short forms read everything from the session. TrCode supplies the usage log's code, the main
// client has a 100000 timeout, and the separate log client keeps its one second.
TEST(SessionRequests, ShortFormsUseTheSessionsClientsAndSettings) {
    RecordingDialogs dialogs;
    FakeService fake;
    fake.Reply(kUsageLogService, "{}");
    fake.Reply(kPasswordCycleService, R"({"RESULT":"SUCCESS"})");
    {
        kwo::test::ScopedSession session({"[Resources]\n65053=" + fake.BaseUrl() + "\n"});
        gSession.TrCode = "31423";
        SendUsageLog(gSession.TrCode);
        EXPECT_EQ(CheckPasswordCycle("shop01", "pw"), pcCurrent);
        EXPECT_EQ(gSession.WebProtocol->Timeout, 100000);

        // The usage log's one second bounds the whole post, however slowly a server trickles.
        FakeService::Response trickle;
        trickle.body = "{}";
        trickle.fault = FakeService::Fault::Trickle;
        trickle.trickleGap = 100ms;
        fake.Reply(kUsageLogService, trickle);
        const auto start = std::chrono::steady_clock::now();
        SendUsageLog("10004");
        // One second for the timeout plus 2.5 seconds of slack.
        EXPECT_LT(std::chrono::steady_clock::now() - start, 1000ms + 2500ms);
        // After the timed-out post, the log client's StatusCode reads 512.
        EXPECT_EQ(gSession.LogProtocol->StatusCode, 512);
        // Restores a prompt reply before the session ends.
        fake.Reply(kUsageLogService, "{}");
    }
    // Two posts are counted: 31423 and the trickled 10004, which the fake recorded even though the
    // client gave up on it.
    ASSERT_EQ(fake.Count(kUsageLogService), 2u);
    EXPECT_EQ(fake.Requests(kUsageLogService)[0].Json()["TR_CODE"], "31423");
    auto sent = fake.Requests(kPasswordCycleService);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].Json()["USER_ENC"], UserEncText("shop01", "pw", "QORVANDELPIXUM"));

    // After the session has ended nothing is sent and nothing blocks.
    SendUsageLog("10001");
    EXPECT_EQ(fake.Count(kUsageLogService), 2u);
    // Without a session, the password check fails without sending anything.
    EXPECT_EQ(CheckPasswordCycle("shop01", "pw"), pcFailed);
}
