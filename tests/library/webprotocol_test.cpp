/*
 * Tests the URL parser TWebURI and the HTTP client TWebProtocol against a FakeService listening on
 * loopback. Each fixture test gets a fresh fake and a fresh client. It scripts replies by name,
 * calls Request(url, method, body, file, referrer), and then checks StatusCode, ResponseText and
 * FailureReason together with the requests the fake recorded, including their headers and the
 * client port that shows whether a connection was reused. Status 999 marks a request that was
 * never sent or was broken off, and 512 marks a time-out. The request waiter, the extra CA file
 * and the system CA bundle are process-wide settings, so the tests that change them set them back
 * before they end.
 */
#include "library/Lib.WebProtocol.h"

#include "tests/support/FakeService.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <thread>
#include <utility>

using namespace std::chrono_literals;
using kwo::TWebProtocol;
using kwo::TWebURI;
using kwo::test::FakeService;

namespace {

// Builds a path in the folder "webprotocol" under KWO_TEST_TMP, or under the system temp folder
// when that variable is unset, and creates the folder. The file itself is not created, so
// "download.bin" becomes <temp>/webprotocol/download.bin and is shared by every run.
std::string TempFile(const std::string& name) {
    const char* base = std::getenv("KWO_TEST_TMP");
    std::filesystem::path dir = base ? base : std::filesystem::temp_directory_path().string();
    dir /= "webprotocol";
    std::filesystem::create_directories(dir);
    return (dir / name).string();
}

// Reads in binary mode so zero and high bytes come back unchanged. A file that cannot be opened
// gives an empty string.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Builds an octet-stream reply with an optional fault. Status and headers keep the Response
// defaults, so tests that need 401 or 302 set the status afterwards.
FakeService::Response Body(std::string body, FakeService::Fault fault = FakeService::Fault::None) {
    FakeService::Response r;
    r.body = std::move(body);
    r.contentType = "application/octet-stream";
    r.fault = fault;
    return r;
}

} // namespace

TEST(WebURI, ParsesTheUrlForms) {
    struct Case {
        const char* url;
        bool ok;
        const char* protocol;
        const char* host;
        int port;
        const char* user;
        const char* password;
        const char* path;
    };
    const Case cases[] = {
        {"https://svc.example.com/a/b.jt", true, "HTTPS", "svc.example.com", 443, "anonymous", "OpTrel",
         "/a/b.jt"},
        {"svc.example.com", true, "HTTP", "svc.example.com", 80, "anonymous", "OpTrel", "/"},
        {"http://u:p@host:8080/x?y=1", true, "HTTP", "host", 8080, "u", "p", "/x?y=1"},
        {"http://u@host/", true, "HTTP", "host", 80, "u", "OpTrel", "/"},
        {"hTTpS://host:0/p", true, "HTTPS", "host", 443, "anonymous", "OpTrel", "/p"},
        {"ftp://host:21", true, "FTP", "host", 21, "anonymous", "OpTrel", "/"},
        // An at sign after the host belongs to the path; it never names a user or another host.
        {"http://host/q?mail=a@b.com", true, "HTTP", "host", 80, "anonymous", "OpTrel", "/q?mail=a@b.com"},
        {"", false, "HTTP", "", 80, "anonymous", "OpTrel", "/"},
        {"http:///path", false, "HTTP", "", 80, "anonymous", "OpTrel", "/path"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        // A fresh parser per case, because Parse moves the previous URL into Referrer and an
        // earlier case would change the state.
        TWebURI uri;
        EXPECT_EQ(uri.Parse(c.url), c.ok);
        EXPECT_EQ(uri.Protocol, c.protocol);
        EXPECT_EQ(uri.Host, c.host);
        EXPECT_EQ(uri.Port, c.port);
        EXPECT_EQ(uri.UserName, c.user);
        EXPECT_EQ(uri.Password, c.password);
        EXPECT_EQ(uri.Path, c.path);
        // IsHttps must follow the parsed Protocol, and is not a separate flag.
        EXPECT_EQ(uri.IsHttps, std::string(c.protocol) == "HTTPS");
    }
}

TEST(WebURI, ReferrerIsThePreviousUrlRebuiltWithoutUserInformation) {
    TWebURI uri;
    ASSERT_TRUE(uri.Parse("https://u:p@first.example/a.jt"));
    EXPECT_EQ(uri.Referrer, "");
    EXPECT_EQ(uri.PreviousHost, "");
    ASSERT_TRUE(uri.Parse("http://second.example:81/b"));
    EXPECT_EQ(uri.Referrer, "HTTPS://first.example:443/a.jt");
    EXPECT_EQ(uri.PreviousHost, "first.example");
    // A URL without a host keeps nothing usable but still moves the referrer on.
    EXPECT_FALSE(uri.Parse(""));
    EXPECT_EQ(uri.Referrer, "HTTP://second.example:81/b");
}

// The encoders write each listed punctuation byte and every byte from 0x80 to 0xFF as % with two
// upper-case hex digits. Letters, digits and the kept set pass through. The only difference
// between the two encoders is '&': "a b&c=d" becomes "a%20b%26c=d" in one and "a%20b&c=d" in the
// other.
TEST(WebProtocol, UrlEncodersFollowTheirByteTable) {
    EXPECT_EQ(TWebProtocol::URLEncode("a b&c=d"), "a%20b%26c=d");
    EXPECT_EQ(TWebProtocol::URLEncodeKeepAmpersand("a b&c=d"), "a%20b&c=d");
    EXPECT_EQ(TWebProtocol::URLEncode("\xB0"), "%B0");

    const std::string encoded = "\n\r \"#$%&()+,/:;<>?[]^`{|}~";
    const std::string kept = "!'*-.=@\\_\x7F\x01\t";
    std::string expected;
    // The expected text is built byte by byte. unsigned char keeps each byte non-negative for
    // %02X, and the 4-byte buffer holds '%', two digits and the terminator.
    for (unsigned char c : encoded) {
        char buf[4];
        std::snprintf(buf, sizeof buf, "%%%02X", c);
        expected += buf;
    }
    EXPECT_EQ(TWebProtocol::URLEncode(encoded), expected);
    EXPECT_EQ(TWebProtocol::URLEncode(kept), kept);
    EXPECT_EQ(TWebProtocol::URLEncode("AZaz09"), "AZaz09");
    // Checks each high byte alone, so no byte in the upper half can be kept by mistake.
    for (int c = 0x80; c <= 0xFF; ++c) {
        char buf[4];
        std::snprintf(buf, sizeof buf, "%%%02X", c);
        EXPECT_EQ(TWebProtocol::URLEncode(std::string(1, static_cast<char>(c))), buf);
    }
    // Korean in CP949 ("가" is B0 A1): every byte is encoded, never a plus for a space.
    EXPECT_EQ(TWebProtocol::URLEncode("\xB0\xA1 +"), "%B0%A1%20%2B");
}

// fake is declared before web, so the client is destroyed before the server it may still be
// connected to.
class WebProtocolTest : public ::testing::Test {
protected:
    FakeService fake;
    TWebProtocol web;
};

// Lower-case "get" goes out as GET and "PUT" goes out as POST, while the fixed headers, including
// the form Content-Type, are sent with every verb. No Authorization header is sent when the URL
// has no credentials.
TEST_F(WebProtocolTest, SendsTheFixedHeadersAndChoosesTheVerbByMethod) {
    fake.Reply("a.jt", "{}");
    ASSERT_TRUE(web.Request(fake.Url("a.jt"), "get", ""));
    ASSERT_TRUE(web.Request(fake.Url("a.jt"), "PUT", "x=1"));
    ASSERT_TRUE(web.Request(fake.Url("a.jt"), "POST", "reqdata=%7B%7D"));
    auto sent = fake.Requests("a.jt");
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].method, "GET");
    EXPECT_EQ(sent[1].method, "POST");
    EXPECT_EQ(sent[1].body, "x=1");
    EXPECT_EQ(sent[2].body, "reqdata=%7B%7D");
    for (const auto& r : sent) {
        EXPECT_EQ(r.Header("Content-Type"), "application/x-www-form-urlencoded");
        EXPECT_EQ(r.Header("User-Agent"), "Mozilla/4.0 (compatible; MSIE 5.01; Windows NT 5.0)");
        EXPECT_EQ(r.Header("Accept"), "*/*");
        EXPECT_FALSE(r.HasHeader("Authorization"));
    }
    // ResponseText and StatusCode hold only the last request's outcome.
    EXPECT_EQ(web.ResponseText, "{}");
    EXPECT_EQ(web.StatusCode, 200);
}

// The second request's Referer is the first URL rebuilt with an upper-case scheme and an explicit
// port. A referrer passed as the fifth argument replaces it. An equal remotePort seen by the fake
// means the same TCP connection carried the requests.
TEST_F(WebProtocolTest, SecondRequestCarriesTheFirstUrlAsReferrerAndReusesTheConnection) {
    fake.Reply("first.jt", "1");
    fake.Reply("second.jt", "2");
    fake.Reply("third.jt", "3");
    ASSERT_TRUE(web.Request(fake.Url("first.jt"), "POST"));
    ASSERT_TRUE(web.Request(fake.Url("second.jt"), "POST"));
    ASSERT_TRUE(web.Request(fake.Url("third.jt"), "POST", "", "", "http://given/referrer"));
    auto sent = fake.Requests();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_FALSE(sent[0].HasHeader("Referer"));
    EXPECT_EQ(sent[1].Header("Referer"), "HTTP://127.0.0.1:" + std::to_string(fake.Port()) + "/first.jt");
    EXPECT_EQ(sent[2].Header("Referer"), "http://given/referrer");
    EXPECT_EQ(sent[0].remotePort, sent[1].remotePort);
    EXPECT_EQ(sent[1].remotePort, sent[2].remotePort);
    EXPECT_TRUE(web.IsConnected());

    // Another host name (same server) means a new connection; so does CloseHandles.
    ASSERT_TRUE(web.Request("http://localhost:" + std::to_string(fake.Port()) + "/first.jt", "POST"));
    // Dropping the connection here makes request 5 use a new one, which shows up as another client
    // port.
    web.CloseHandles();
    EXPECT_FALSE(web.IsConnected());
    ASSERT_TRUE(web.Request("http://localhost:" + std::to_string(fake.Port()) + "/first.jt", "POST"));
    sent = fake.Requests();
    ASSERT_EQ(sent.size(), 5u);
    EXPECT_NE(sent[3].remotePort, sent[2].remotePort);
    EXPECT_NE(sent[4].remotePort, sent[3].remotePort);
}

// CR or LF placed in the URL path or in a given referrer must not split into an extra header line.
// The first two requests may fail, so only the third is required to succeed.
TEST_F(WebProtocolTest, ReferrerNeverCarriesHeaderLines) {
    fake.Reply("a.jt", "1");
    web.Request(fake.Url("a.jt\r\nX-Injected: 1"), "POST");
    web.Request(fake.Url("a.jt"), "POST", "", "", "http://x/\r\nX-Injected: 2");
    ASSERT_TRUE(web.Request(fake.Url("a.jt"), "POST"));
    for (const auto& r : fake.Requests()) {
        EXPECT_FALSE(r.HasHeader("X-Injected"));
        EXPECT_EQ(r.Header("Referer").find_first_of("\r\n"), std::string::npos);
    }
    // Makes sure the loop above checked at least one recorded request.
    EXPECT_FALSE(fake.Requests().empty());
}

// URLs without a usable host fail before any connection is made: status 999, the earlier "old"
// text cleared, and nothing reaching the fake.
TEST_F(WebProtocolTest, UnusableUrlSendsNothing) {
    for (const char* url : {"", "http://", "http:///a.jt", "https://:443/x"}) {
        SCOPED_TRACE(url);
        web.ResponseText = "old";
        EXPECT_FALSE(web.Request(url, "POST", "x"));
        EXPECT_EQ(web.StatusCode, 999);
        EXPECT_EQ(web.ResponseText, "");
    }
    EXPECT_EQ(fake.Count(), 0u);
}

// An error status makes Request fail but keeps the server's code in StatusCode, and the error page
// body is discarded.
TEST_F(WebProtocolTest, ErrorStatusFailsWithEmptyText) {
    fake.ReplyStatus("missing.jt", 404, "<html>not here</html>");
    fake.ReplyStatus("broken.jt", 500, "oops");
    EXPECT_FALSE(web.Request(fake.Url("missing.jt"), "POST"));
    EXPECT_EQ(web.StatusCode, 404);
    EXPECT_EQ(web.ResponseText, "");
    EXPECT_FALSE(web.Request(fake.Url("broken.jt"), "POST"));
    EXPECT_EQ(web.StatusCode, 500);
    EXPECT_EQ(web.ResponseText, "");
}

// SetTimeout takes milliseconds, so 300 ms against a 5 s delay gives 512 well under 3 s. The next
// request must answer within 1 s, so the stalled exchange does not hold up the client.
TEST_F(WebProtocolTest, TimeOutGives512AndTheNextRequestWorksAtOnce) {
    fake.ReplyDelayed("slow.jt", 5s, "{}");
    fake.Reply("fast.jt", "ok");
    web.SetTimeout(300);
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(web.Request(fake.Url("slow.jt"), "POST"));
    EXPECT_EQ(web.StatusCode, 512);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);

    start = std::chrono::steady_clock::now();
    EXPECT_TRUE(web.Request(fake.Url("fast.jt"), "POST"));
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
    EXPECT_EQ(web.ResponseText, "ok");
    EXPECT_EQ(web.StatusCode, 200);
}

// A reply counts only when the whole body arrived, either up to its Content-Length or to the
// chunked end, and the status stays 200 because the headers did arrive. A zero byte ends the text
// at "ab" and fails, and a cut body keeps "01234" but also fails.
TEST_F(WebProtocolTest, SuccessNeedsTheWholeBody) {
    struct Case {
        const char* name;
        FakeService::Response reply;
        bool ok;
        std::string text;
    };
    const std::string big(70000, 'x');
    const Case cases[] = {
        {"exact.jt", Body("0123456789"), true, "0123456789"},
        // Text stops at a zero byte, so it is shorter than the Content-Length.
        {"zero.jt", Body(std::string("ab\0cd", 5)), false, "ab"},
        {"chunked.jt", Body(big, FakeService::Fault::NoContentLength), true, big},
        {"empty.jt", Body(""), true, ""},
        {"short.jt", Body("0123456789", FakeService::Fault::ShortBody), false, "01234"},
        {"dropped.jt", Body("0123456789", FakeService::Fault::DropAfterHeaders), false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fake.Reply(c.name, c.reply);
        EXPECT_EQ(web.Request(fake.Url(c.name), "POST"), c.ok);
        EXPECT_EQ(web.StatusCode, 200);
        EXPECT_EQ(web.ResponseText, c.text);
    }
}

// Headers arrive and then the body stops. The time-out still ends the request with 512, and the
// client serves the next one.
TEST_F(WebProtocolTest, StalledBodyEndsAfterTheTimeOut) {
    fake.Reply("stall.jt", Body("0123456789", FakeService::Fault::StallBody));
    fake.Reply("fast.jt", "ok");
    web.SetTimeout(400);
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(web.Request(fake.Url("stall.jt"), "POST"));
    EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
    EXPECT_EQ(web.StatusCode, 512);
    EXPECT_TRUE(web.Request(fake.Url("fast.jt"), "POST"));
}

TEST_F(WebProtocolTest, TricklingServerIsCutOffAtTheTimeOutOfTheWholeRequest) {
    // A byte every 100 ms never leaves a gap as long as the time-out, so only a bound on the whole
    // request ends it: into memory and into a file (the updater's downloads) alike.
    FakeService::Response trickle = Body("{\"RESULT\":", FakeService::Fault::Trickle);
    // 100 ms between bytes is far below the 1500 ms time-out, so a gap-based time-out alone would
    // never fire.
    trickle.trickleGap = 100ms;
    fake.Reply("trickle.jt", trickle);
    fake.Reply("fast.jt", "ok");
    for (const std::string file : {"", "trickle.bin"}) {
        SCOPED_TRACE(file.empty() ? "into memory" : "into a file");
        web.SetTimeout(1500);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(web.Request(fake.Url("trickle.jt"), "GET", "", file.empty() ? "" : TempFile(file)));
        // Allows 2500 ms beyond the time-out for the client to notice and give up.
        EXPECT_LT(std::chrono::steady_clock::now() - start, 1500ms + 2500ms);
        EXPECT_EQ(web.StatusCode, 512);
        // FailureReason states the time-out in milliseconds, and the next successful request
        // clears it to "".
        EXPECT_EQ(web.FailureReason, "no complete reply within 1500 ms");
        EXPECT_EQ(web.ResponseText.substr(0, 3), "{\"R") << "the trickle did arrive";
        EXPECT_TRUE(web.Request(fake.Url("fast.jt"), "POST"));
        EXPECT_EQ(web.ResponseText, "ok");
        EXPECT_EQ(web.FailureReason, "");
    }
}

// MaxResponseBytes caps a reply read into memory whether its length was announced or chunked. 5000
// bytes against 4999 fails with status 200 and at most 4999 bytes kept.
TEST_F(WebProtocolTest, ReplyHeldInMemoryHasASizeLimit) {
    const std::string big(5000, 'x');
    fake.Reply("sized.jt", Body(big));
    fake.Reply("chunked.jt", Body(big, FakeService::Fault::NoContentLength));
    web.MaxResponseBytes = 4999;
    for (const char* name : {"sized.jt", "chunked.jt"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(web.Request(fake.Url(name), "GET"));
        EXPECT_EQ(web.StatusCode, 200);
        EXPECT_EQ(web.FailureReason,
                  "the reply is larger than the 4999 bytes a reply read into memory may hold");
        EXPECT_LE(web.ResponseText.size(), 4999u);
    }
    // At the limit a reply is whole; a download keeps going and holds only the head of its text.
    web.MaxResponseBytes = 5000;
    // The limit is inclusive: exactly 5000 bytes against a limit of 5000 succeeds.
    EXPECT_TRUE(web.Request(fake.Url("chunked.jt"), "GET"));
    EXPECT_EQ(web.ResponseText, big);
    web.MaxResponseBytes = 1000;
    const auto path = TempFile("limited.bin");
    // With a target file the limit caps only ResponseText: the file gets all 5000 bytes and the
    // text keeps the first 1000.
    EXPECT_TRUE(web.Request(fake.Url("sized.jt"), "GET", "", path));
    EXPECT_EQ(ReadFile(path), big);
    EXPECT_EQ(web.ResponseText, big.substr(0, 1000));
}

TEST_F(WebProtocolTest, DownloadReportsProgressUpToTheContentLength) {
    // Non-uniform bytes, each i*7+3 wrapped into a char, so a misplaced or dropped chunk changes
    // the file.
    std::string data(200000, '\0');
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<char>(i * 7 + 3);
    fake.Reply("file.bin", Body(data));
    std::vector<std::array<int, 3>> events;
    web.OnProgress = [&](int chunk, int total, int length) { events.push_back({chunk, total, length}); };
    const auto path = TempFile("download.bin");
    // The file holds older content, so an exact match after the download shows it was replaced and
    // not appended to.
    std::ofstream(path) << "old content that must be replaced, and longer than nothing";

    ASSERT_TRUE(web.Request(fake.Url("file.bin"), "GET", "", path));
    EXPECT_EQ(ReadFile(path), data);
    ASSERT_FALSE(events.empty());
    int previous = 0;
    for (const auto& e : events) {
        EXPECT_LE(e[0], 4096); // content length of 65535 or more reads 4 KiB chunks
        // Each event reports the chunk size, the running total, which is the previous total plus
        // the chunk, and the Content-Length.
        EXPECT_EQ(e[1], previous + e[0]);
        EXPECT_EQ(e[2], 200000);
        previous = e[1];
    }
    EXPECT_EQ(events.back()[1], 200000);

    // Small downloads read 1 KiB chunks.
    fake.Reply("small.bin", Body(std::string(5000, 'a')));
    events.clear();
    ASSERT_TRUE(web.Request(fake.Url("small.bin"), "GET", "", path));
    for (const auto& e : events)
        EXPECT_LE(e[0], 1024);
    EXPECT_EQ(events.back()[1], 5000);
}

TEST_F(WebProtocolTest, CloseHandlesFromProgressBreaksOffTheDownload) {
    // 3 << 20 is 3145728 bytes, enough for well over three progress calls.
    fake.Reply("file.bin", Body(std::string(3 << 20, 'z')));
    int calls = 0;
    web.OnProgress = [&](int, int, int) {
        // CloseHandles on the third call must end the download at once: no fourth call, a failed
        // Request, and no connection left.
        if (++calls == 3)
            web.CloseHandles();
    };
    EXPECT_FALSE(web.Request(fake.Url("file.bin"), "GET", "", TempFile("cancelled.bin")));
    EXPECT_EQ(calls, 3);
    EXPECT_FALSE(web.IsConnected());
    web.OnProgress = nullptr;
    // After the break-off, a fresh request into memory works on a new connection.
    EXPECT_TRUE(web.Request(fake.Url("file.bin"), "GET"));
}

TEST_F(WebProtocolTest, CloseHandlesFromAnotherThreadBreaksOffAWaitingRequest) {
    fake.ReplyDelayed("slow.jt", 10s, "{}");
    fake.Reply("fast.jt", "ok");
    web.SetTimeout(20000);
    std::thread closer([&] {
        // WaitFor blocks until the fake has received the slow request, so the close comes only
        // after it has been sent.
        fake.WaitFor("slow.jt", 1);
        web.CloseHandles();
    });
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(web.Request(fake.Url("slow.jt"), "POST"));
    closer.join();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
    // The time-out is 20 s, so ending within 3 s with 999 rather than 512 shows a break-off.
    EXPECT_EQ(web.StatusCode, 999) << "broken off, not timed out";
    EXPECT_TRUE(web.Request(fake.Url("fast.jt"), "POST"));
}

TEST_F(WebProtocolTest, AnAbortedClientBreaksOffItsRequestAndStartsNoOther) {
    fake.ReplyDelayed("slow.jt", 10s, "{}");
    fake.Reply("fast.jt", "ok");
    web.SetTimeout(20000);
    std::thread aborter([&] {
        fake.WaitFor("slow.jt", 1);
        // Unlike CloseHandles, Abort leaves the client refusing every later request.
        web.Abort();
    });
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(web.Request(fake.Url("slow.jt"), "POST"));
    aborter.join();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
    // Refused before it is sent: a request that had not begun when the client was let go.
    EXPECT_FALSE(web.Request(fake.Url("fast.jt"), "POST"));
    // The refused request never reached the server.
    EXPECT_EQ(fake.Count("fast.jt"), 0u);
}

// A waiter as the window's: the transfer on a thread of its own, this thread pumping progress and
// serving its own events (here: `During`, once) until the transfer has ended.
struct PumpingWaiter : kwo::IRequestWaiter {
    // Runs at most once: std::exchange clears it before the call, so a nested Request that reaches
    // Wait again does not rerun it.
    std::function<void()> During;
    // Counts every request that went through this waiter, including nested ones.
    int Waits = 0;
    void Wait(const std::function<void()>& transfer, const std::function<void()>& progress,
              const std::function<void()>&) override {
        ++Waits;
        // Atomic, because the worker thread sets it while this thread polls it.
        std::atomic<bool> done{false};
        std::thread worker([&] {
            transfer();
            done = true;
        });
        // Polls every 2 ms and calls progress() here, so OnProgress runs on the waiting thread and
        // not on the worker. The join before returning keeps the captured references valid.
        for (; !done; std::this_thread::sleep_for(2ms)) {
            progress();
            if (auto during = std::exchange(During, nullptr))
                during();
        }
        worker.join();
    }
};

TEST_F(WebProtocolTest, OnTheWaitersThreadARequestRunsBesideItsEvents) {
    PumpingWaiter waiter;
    // SetRequestWaiter is process-wide; the Unset guard below clears it on every exit, including a
    // failed ASSERT.
    kwo::SetRequestWaiter(&waiter);
    struct Unset {
        ~Unset() { kwo::SetRequestWaiter(nullptr); }
    } unset;
    fake.Reply("a.jt", "first");
    fake.Reply("b.jt", "second");
    FakeService::Response held = Body(std::string(300000, 'q'));
    // The 400 ms delay keeps the file transfer pending long enough for During to run inside the
    // wait.
    held.delay = 400ms;
    fake.Reply("file.bin", held);

    // Progress reaches the handler on the waiting thread; an event served during the wait that asks
    // the same client for another request is refused without touching the one under way, and
    // another client serves it.
    std::set<std::thread::id> progressThreads;
    int soFar = 0;
    web.OnProgress = [&](int, int total, int) {
        progressThreads.insert(std::this_thread::get_id());
        soFar = total;
    };
    TWebProtocol other;
    bool nestedOk = true, otherOk = false;
    std::string nestedReason, otherText;
    waiter.During = [&] {
        nestedOk = web.Request(fake.Url("a.jt"), "POST");
        nestedReason = web.FailureReason;
        otherOk = other.Request(fake.Url("a.jt"), "POST");
        otherText = other.ResponseText;
    };
    const auto path = TempFile("waited.bin");
    ASSERT_TRUE(web.Request(fake.Url("file.bin"), "GET", "", path));
    EXPECT_EQ(waiter.Waits, 2); // the file, and the other client's request made during it
    EXPECT_EQ(web.StatusCode, 200);
    EXPECT_EQ(ReadFile(path).size(), 300000u);
    // Every progress call came from this test's thread, the one pumping in Wait.
    EXPECT_EQ(progressThreads, std::set<std::thread::id>{std::this_thread::get_id()});
    EXPECT_EQ(soFar, 300000);
    EXPECT_FALSE(nestedOk);
    EXPECT_EQ(nestedReason, "the client is still waiting on an earlier request");
    EXPECT_TRUE(otherOk);
    EXPECT_EQ(otherText, "first");
    // Only the other client's request reached a.jt; the refused nested one was never sent.
    EXPECT_EQ(fake.Count("a.jt"), 1u);

    // The client keeps its connection and referrer between waited requests as between any.
    web.OnProgress = nullptr;
    // Waited requests keep the connection and the referrer between them, just as unwaited ones do.
    ASSERT_TRUE(web.Request(fake.Url("a.jt"), "POST"));
    EXPECT_TRUE(web.IsConnected());
    ASSERT_TRUE(web.Request(fake.Url("b.jt"), "POST"));
    EXPECT_EQ(web.ResponseText, "second");
    EXPECT_EQ(fake.Last("b.jt").Header("Referer"),
              "HTTP://127.0.0.1:" + std::to_string(fake.Port()) + "/a.jt");
    EXPECT_EQ(fake.Last("b.jt").remotePort, fake.Last("a.jt").remotePort);

    // Breaking it off from this thread reaches the transfer.
    fake.ReplyDelayed("slow.jt", 10s, "{}");
    web.SetTimeout(20000);
    // The close is issued from the pumping thread while the worker waits on the 10 s reply, and it
    // yields 999.
    waiter.During = [&] {
        fake.WaitFor("slow.jt", 1);
        web.CloseHandles();
    };
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(web.Request(fake.Url("slow.jt"), "POST"));
    EXPECT_LT(std::chrono::steady_clock::now() - start, 8s);
    EXPECT_EQ(web.StatusCode, 999);
}

TEST_F(WebProtocolTest, TargetFileThatCannotBeCreatedFails) {
    fake.Reply("file.bin", Body("abc"));
    // The parent folder does not exist, so the file cannot be created.
    EXPECT_FALSE(web.Request(fake.Url("file.bin"), "GET", "", "/nonexistent-folder/x/y.bin"));
    // The reply did arrive, so the status is 200 even though the request fails.
    EXPECT_EQ(web.StatusCode, 200);
}

// A 401 challenge without credentials in the URL fails after exactly one request and sends no
// Authorization. With u:p in the URL, the queued replies answer the challenge first, and the
// client resends the same body with Basic credentials.
TEST_F(WebProtocolTest, CredentialsGoOutOnlyWhenTheUrlCarriesThem) {
    FakeService::Response challenge = Body("login first");
    challenge.status = 401;
    challenge.headers.emplace("WWW-Authenticate", "Basic realm=\"kwo\"");
    fake.Reply("secret.jt", challenge);
    EXPECT_FALSE(web.Request(fake.Url("secret.jt"), "POST"));
    EXPECT_EQ(web.StatusCode, 401);
    auto sent = fake.Requests("secret.jt");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_FALSE(sent[0].HasHeader("Authorization"));

    // Clears the recorded requests so the counts below see only the credential exchange.
    fake.ClearRequests();
    fake.ReplyOnce("secret.jt", challenge);
    fake.ReplyOnce("secret.jt", Body("welcome"));
    EXPECT_TRUE(
        web.Request("http://u:p@127.0.0.1:" + std::to_string(fake.Port()) + "/secret.jt", "POST", "a=1"));
    EXPECT_EQ(web.ResponseText, "welcome");
    sent = fake.Requests("secret.jt");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].Header("Authorization"), "Basic dTpw"); // u:p
    EXPECT_EQ(sent[1].body, "a=1");
}

// A 302 from HTTP to HTTP is followed and the second reply becomes ResponseText. From HTTPS, a
// redirect to the plain fake must fail, and new.jt keeps the single hit from the first part.
TEST_F(WebProtocolTest, FollowsRedirectsButNeverFromHttpsDownToHttp) {
    FakeService::Response moved = Body("");
    moved.status = 302;
    moved.headers.emplace("Location", fake.Url("new.jt"));
    fake.Reply("old.jt", moved);
    fake.Reply("new.jt", "here");
    EXPECT_TRUE(web.Request(fake.Url("old.jt"), "POST", "a=1"));
    EXPECT_EQ(web.StatusCode, 200);
    EXPECT_EQ(web.ResponseText, "here");

    FakeService secure(FakeService::Https);
    // The process-wide extra CA lets the client trust the HTTPS fake; it is cleared at the end.
    kwo::SetWebExtraCaFile(secure.CaFile());
    secure.Reply("old.jt", moved); // points at the plain-HTTP fake
    TWebProtocol tls;
    tls.SetTimeout(5000);
    EXPECT_FALSE(tls.Request(secure.Url("old.jt"), "GET"));
    EXPECT_EQ(fake.Count("new.jt"), 1u);
    kwo::SetWebExtraCaFile({});
}

TEST(WebProtocolFailures, DeadServerFailsWithStatus999) {
    TWebProtocol web;
    web.SetTimeout(5000);
    // No server listens at DeadUrl, so the connection fails with 999 and empty text.
    EXPECT_FALSE(web.Request(FakeService::DeadUrl() + "x.jt", "POST", "a"));
    EXPECT_EQ(web.StatusCode, 999);
    EXPECT_EQ(web.ResponseText, "");
}

TEST(WebProtocolHttps, VerifiesTheServerAgainstTheConfiguredCa) {
    FakeService fake(FakeService::Https);
    fake.Reply("TULK_NOTI_001.jt", R"({"RESULT":"SUCCESS"})");
    TWebProtocol web;
    web.SetTimeout(5000);

    // Without the fake's CA the handshake fails, so no request reaches it.
    kwo::SetWebExtraCaFile({});
    EXPECT_FALSE(web.Request(fake.Url("TULK_NOTI_001.jt"), "POST", "reqdata=%7B%7D"));
    EXPECT_EQ(fake.Count(), 0u) << "nothing may reach a server whose certificate is not trusted";

    kwo::SetWebExtraCaFile(fake.CaFile());
    EXPECT_TRUE(web.Request(fake.Url("TULK_NOTI_001.jt"), "POST", "reqdata=%7B%7D"));
    EXPECT_EQ(web.ResponseText, R"({"RESULT":"SUCCESS"})");
    ASSERT_EQ(fake.Count(), 1u);
    EXPECT_EQ(fake.Requests()[0].body, "reqdata=%7B%7D");
    ASSERT_TRUE(web.Request(fake.Url("TULK_NOTI_001.jt"), "POST", "reqdata=%7B%7D"));
    auto sent = fake.Requests();
    EXPECT_EQ(sent[0].remotePort, sent[1].remotePort);
    // The HTTPS fake is addressed as localhost, so the referrer carries that name and port 443's
    // scheme label.
    EXPECT_EQ(sent[1].Header("Referer"),
              "HTTPS://localhost:" + std::to_string(fake.Port()) + "/TULK_NOTI_001.jt");

    // A machine without the system's CA bundle still trusts the configured CA, and only it.
    const std::string systemBundle = kwo::WebSystemCaBundle();
    // Points the system bundle at a missing file, so only the configured CA can make the next
    // request succeed.
    kwo::SetWebSystemCaBundle("/nonexistent/ca-certificates.crt");
    TWebProtocol bare;
    bare.SetTimeout(5000);
    EXPECT_TRUE(bare.Request(fake.Url("TULK_NOTI_001.jt"), "POST", "reqdata=%7B%7D")) << bare.FailureReason;
    kwo::SetWebExtraCaFile({});
    // Drops the verified connection so the next request needs a new handshake, which now has no
    // trusted CA.
    bare.CloseHandles();
    EXPECT_FALSE(bare.Request(fake.Url("TULK_NOTI_001.jt"), "POST", "reqdata=%7B%7D"));
    // Three successful requests reached the fake; the one after the CA was cleared did not.
    EXPECT_EQ(fake.Count(), 3u);
    kwo::SetWebSystemCaBundle(systemBundle);
}
