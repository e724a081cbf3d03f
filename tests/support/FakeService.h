#pragma once
// A real HTTP(S) server on 127.0.0.1 standing in for the company's service servers. Tests script a
// reply per service name, read back every request as it arrived on the wire, and ask for the faults
// a real server produces (slow replies, error statuses, broken bodies, dropped connections).
//
//   FakeService fake;                                   // or FakeService fake(FakeService::Https);
//   fake.Reply("TULK_NOTI_001.jt", R"({"RESULT":"SUCCESS","OBJ":[]})");
//   ... code under test posts to fake.BaseUrl() + "TULK_NOTI_001.jt" ...
//   auto sent = fake.Requests("TULK_NOTI_001.jt");
//   EXPECT_EQ(sent.at(0).Json()["CURRPAGE"], "0");
#include "tests/support/Patience.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kwo::test {

class FakeService {
public:
    enum Scheme { Http, Https };

    // How a scripted reply misbehaves.
    enum class Fault {
        None,
        DropAfterHeaders,  // status and a Content-Length, then the connection closes
        ShortBody,         // Content-Length of the whole body, only the first half sent
        StallBody,         // status and headers, then nothing until the test ends
        NoContentLength,   // the body in chunked encoding, without a Content-Length
        Trickle,           // status and a Content-Length, then one body byte every `trickleGap`
                           // (the body over and over) until the test ends
        Flood,             // no Content-Length; the body over and over, as fast as the connection
                           // takes it, until the client goes or the test ends
        FloodPastLength,   // a Content-Length of the body, then the body over and over past it
        ChunkedPastLength, // a Content-Length of the body beside chunked encoding, then the body
                           // over and over in chunks: the client's HTTP library reads the chunks
                           // and leaves the length to the client
    };

    struct Response {
        int status = 200;
        std::string body;
        std::string contentType = "application/json; charset=utf-8";
        std::chrono::milliseconds delay{0};        // before anything is sent
        std::chrono::milliseconds trickleGap{200}; // between the bytes of Fault::Trickle
        Fault fault = Fault::None;
        std::multimap<std::string, std::string> headers;
    };

    struct Request {
        std::string method;
        std::string path;                                // as requested, query excluded
        std::string service;                             // path after the base path ("TULK_NOTI_001.jt")
        std::string query;                               // raw query text without "?"
        std::string body;                                // raw bytes as they came over the wire
        std::multimap<std::string, std::string> headers; // names as sent
        int remotePort = 0;                              // equal for requests that reused one connection

        std::string Header(const std::string& name) const; // case-insensitive; "" when absent
        bool HasHeader(const std::string& name) const;
        // The body's "reqdata" field, percent-decoded to its raw bytes ("" when there is none).
        std::string ReqData() const;
        // ReqData() parsed; throws when it is not JSON.
        nlohmann::ordered_json Json() const;
        // The same for a request whose texts went in the ANSI code page (CP949).
        nlohmann::ordered_json AnsiJson() const;
    };

    explicit FakeService(Scheme scheme = Http, std::string basePath = "/");
    ~FakeService();
    FakeService(const FakeService&) = delete;
    FakeService& operator=(const FakeService&) = delete;

    // "http://127.0.0.1:<port>/" (or https://localhost:<port>/ with the test CA), ending in the base path.
    std::string BaseUrl() const;
    std::string Url(const std::string& service) const { return BaseUrl() + service; }
    int Port() const { return port_; }
    // PEM file of the CA that signed the HTTPS server's certificate; "" for plain HTTP.
    const std::string& CaFile() const { return caFile_; }

    // The reply a service gives from now on (replaces everything scripted for it).
    void Reply(const std::string& service, std::string json);
    void Reply(const std::string& service, Response reply);
    // A reply given once, before the standing one; several queue up in order.
    void ReplyOnce(const std::string& service, Response reply);
    // A reply made from each request as it arrives (a paged list answering the page it was asked
    // for); it runs on the server's thread.
    void ReplyWith(const std::string& service, std::function<Response(const Request&)> responder);
    // Shorthands for the common faults.
    void ReplyStatus(const std::string& service, int status, std::string body = {});
    void ReplyDelayed(const std::string& service, std::chrono::milliseconds delay, std::string json);
    void ReplyCp949(const std::string& service, const std::string& utf8Json); // body sent as CP949

    // Requests received so far (for one service, or all when `service` is empty), oldest first.
    std::vector<Request> Requests(const std::string& service = {}) const;
    std::size_t Count(const std::string& service = {}) const;
    // The latest request for `service`; throws std::out_of_range when none arrived.
    Request Last(const std::string& service) const;
    // Waits until `count` requests for `service` arrived; false after `timeout`.
    bool WaitFor(const std::string& service, std::size_t count,
                 std::chrono::milliseconds timeout = kPatience) const;
    void ClearRequests();

    // A URL on this machine where nothing listens: every request to it fails at once.
    static std::string DeadUrl();

private:
    struct Impl;
    void Handle(const void* request, void* response);
    bool Sleep(std::chrono::milliseconds delay); // false when the service is stopping

    Scheme scheme_;
    std::string basePath_;
    std::string caFile_;
    int port_ = 0;
    std::unique_ptr<Impl> impl_;
    std::thread thread_;

    mutable std::mutex mutex_;
    mutable std::condition_variable cv_;
    bool stopping_ = false;
    std::map<std::string, std::deque<Response>> once_;
    std::map<std::string, Response> standing_;
    std::map<std::string, std::function<Response(const Request&)>> responders_;
    std::vector<Request> requests_;
};

} // namespace kwo::test
