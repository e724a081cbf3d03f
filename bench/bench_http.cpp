// What one service request costs through TWebProtocol (deadline-driven transfer, chunked read)
// over a bare libcurl request on a kept connection, both against the same loopback server.
// Compare the medians: run a Release build with --benchmark_repetitions=30
// --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true.
#include "bench/LoopbackServer.h"
#include "library/Lib.Service.h"
#include "library/Lib.WebProtocol.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <string>

namespace {

// The exact reply the server sends; both benchmarks compare the received text with it byte for
// byte, so a request that returns anything else is reported as an error instead of a time.
const std::string kReply = R"({"RESULT":"SUCCESS","ERRCODE":"","MSG":"","OBJ":[{"SEQ":"1","TITLE":"공지"}]})";

// A function-local static, so the server starts once on first use and both benchmarks send their
// requests to the same origin.
kwo::bench::LoopbackServer& Server() {
    static kwo::bench::LoopbackServer server([](const httplib::Request&, httplib::Response& res) {
        res.set_content(kReply, "application/json; charset=utf-8");
    });
    return server;
}

std::string ServiceUrl() {
    return Server().Origin() + "/TULK_NOTI_001.jt";
}

const std::string& Body() {
    static const std::string body = kwo::ServiceBody(R"({"SZ":"10","CURRPAGE":"0"})");
    return body;
}

// libcurl write callback: appends each delivered piece to the std::string given through
// CURLOPT_WRITEDATA and returns the full byte count, because returning less makes libcurl abort
// the transfer.
std::size_t Collect(char* data, std::size_t size, std::size_t count, void* user) {
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}

void BM_BareCurl(benchmark::State& state) {
    const std::string url = ServiceUrl();
    curl_global_init(CURL_GLOBAL_DEFAULT);
    // One handle is made before the timed loop and reused by every iteration, so its connection to
    // the loopback server can stay open between requests.
    CURL* h = curl_easy_init();
    curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/x-www-form-urlencoded");
    std::string text;
    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(h, CURLOPT_POSTFIELDS, Body().c_str());
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &Collect);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &text);
    for (auto _ : state) {
        // Cleared each iteration because Collect only appends; without this the second reply would
        // be compared as two replies joined together.
        text.clear();
        if (curl_easy_perform(h) != CURLE_OK || text != kReply)
            state.SkipWithError("bare request failed");
    }
    curl_slist_free_all(headers);
    curl_easy_cleanup(h);
}
// Timed by wall clock, so time spent waiting on the server counts, and not only this thread's
// processor time.
BENCHMARK(BM_BareCurl)->UseRealTime();

void BM_WebProtocol(benchmark::State& state) {
    const std::string url = ServiceUrl();
    // One TWebProtocol is built before the loop and reused; its ResponseText is checked after each
    // request.
    kwo::TWebProtocol web;
    for (auto _ : state) {
        if (!web.Request(url, "POST", Body()) || web.ResponseText != kReply)
            state.SkipWithError("request failed");
    }
}
BENCHMARK(BM_WebProtocol)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
