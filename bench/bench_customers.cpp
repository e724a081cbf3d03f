// The group picker and the customer tab with a large group, each beside a program doing the same
// work with the bare libraries, in the same run and against the same loopback server and reply.
//
// Picker: fetch one group's customers and collect every number into the choice (KWO: the session's
// HTTP client on the road a screen's request takes, its transfer on a worker thread while the window's
// thread waits in its event loop, then the reply reader and the picker's own code; bare: cpp-httplib,
// nlohmann::json and a reserved vector, on the calling thread). "kept_MiB" is the heap still held
// once the pick is done and the reply gone (the client and the choice alive, as in the screen).
// Customer tab: the customer grid filled from a parsed reply (KWO's grid against a bare
// QTableWidget), and one click on a customer row when the grid holds them all.
//
// bench_customers --benchmark_repetitions=15 --benchmark_enable_random_interleaving=true
//   --benchmark_report_aggregates_only=true   (compare the medians of each pair)
#include "bench/LoopbackServer.h"
#include "library/Lib.Service.h"
#include "library/Lib.WebProtocol.h"
#include "messaging/lms/LMSParts.h"
#include "messaging/lms/uLMSCustomers.Model.h"
#include "shell/core/RequestWait.h"

#include <QApplication>
#include <QTableWidget>
#include <QWidget>

#include <benchmark/benchmark.h>
#include <httplib.h>
#include <malloc.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <thread>
#include <vector>

namespace {

// A group's customer list reply as the service sends it.
std::string CustomerReply(int customers) {
    std::string text = R"({"RESULT":"SUCCESS","ERRCODE":"","MSG":"","MOVEPAGE":"","OBJ":[)";
    for (int i = 0; i < customers; ++i) {
        char phone[16];
        std::snprintf(phone, sizeof phone, "010%08d", i);
        if (i > 0)
            text += ',';
        text += R"({"SEQ_NO":")" + std::to_string(100000 + i) + R"(","USER_NAME":"","HP_NO":")" + phone +
                R"(","MEMO":"단골 고객 )" + std::to_string(i % 97) +
                R"(","GROUP_NO":"7","REG_DT":"20240101"})";
    }
    return text + "]}";
}

const std::string& ReplyOf(int customers) {
    static std::map<int, std::string> replies;
    static std::mutex lock;
    std::lock_guard guard(lock);
    auto it = replies.find(customers);
    if (it == replies.end())
        it = replies.emplace(customers, CustomerReply(customers)).first;
    return it->second;
}

kwo::bench::LoopbackServer& Server() {
    static kwo::bench::LoopbackServer server([](const httplib::Request& req, httplib::Response& res) {
        const int customers = std::atoi(req.path.c_str() + 1); // "/<customers>/<service>"
        res.set_content(ReplyOf(customers), "application/json; charset=utf-8");
    });
    return server;
}

// The service path names the group's size, so one server answers every size.
std::string Base(int customers) {
    return Server().Origin() + "/" + std::to_string(customers) + "/";
}

// The heap held through operator new by this thread and by the threads that have ended: a request's
// worker thread takes the reply and the window's thread frees it. The loopback server's threads live
// on, so its own allocations stay out of the figures.
std::atomic<long long> gHeldByEndedThreads{0};

struct TThreadHeap {
    long long Held = 0;
    ~TThreadHeap() { gHeldByEndedThreads += Held; }
};
thread_local TThreadHeap tHeap;

long long HeapInUse() {
    return tHeap.Held + gHeldByEndedThreads.load();
}

double MiB(long long bytes) {
    return static_cast<double>(bytes) / (1024.0 * 1024.0);
}

// --- the group picker ------------------------------------------------------------------------------

struct TBarePick {
    std::string Phone;
    std::string GroupNo;
};

void BarePick(httplib::Client& client, const std::string& path, std::vector<TBarePick>& chosen) {
    const auto res = client.Post(path, "reqdata=%7B%7D", "application/x-www-form-urlencoded");
    if (!res || res->status != 200)
        throw std::runtime_error("bare request failed");
    const nlohmann::json reply = nlohmann::json::parse(res->body);
    const auto& rows = reply.at("OBJ");
    if (rows.empty())
        throw std::runtime_error("short reply");
    chosen.reserve(chosen.size() + rows.size());
    for (const auto& row : rows) {
        std::string phone = row.at("HP_NO").get<std::string>();
        std::erase(phone, ' ');
        chosen.push_back({std::move(phone), "7"});
    }
}

void BM_PickerBare(benchmark::State& state) {
    const int customers = static_cast<int>(state.range(0));
    httplib::Client client("127.0.0.1", Server().Port());
    client.set_keep_alive(true);
    client.set_tcp_nodelay(true);
    const std::string path = "/" + std::to_string(customers) + "/" + kwo::kGroupCustomersService;
    for (auto _ : state) {
        std::vector<TBarePick> chosen;
        BarePick(client, path, chosen);
        benchmark::DoNotOptimize(chosen.data());
    }
    // The heap left held by one pick, measured apart from the timed runs.
    const long long before = HeapInUse();
    auto chosen = std::make_unique<std::vector<TBarePick>>();
    BarePick(client, path, *chosen);
    state.counters["kept_MiB"] = MiB(HeapInUse() - before);
}
BENCHMARK(BM_PickerBare)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The picker's own code for one chosen group.
void KwoPick(kwo::TWebProtocol& web, const std::string& base, int customers,
             kwo::TGroupSelection& selection) {
    kwo::ServiceOptions options;
    options.msg = kwo::ServiceOptions::Msg::ShowUnlessE000;
    const kwo::TServiceReply reply = kwo::ServiceCall(web, base, kwo::kGroupCustomersService,
                                                      kwo::GroupCustomersRequest("bench", "7"), options);
    if (!reply.Success() || !reply.HasObj())
        throw std::runtime_error("request failed");
    if (reply.Json.GetJSONArray("OBJ").Length() != customers)
        throw std::runtime_error("short reply");
    selection.AddGroupRows("7", reply.Json.GetJSONArray("OBJ"));
}

void BM_PickerKwo(benchmark::State& state) {
    const int customers = static_cast<int>(state.range(0));
    const std::string base = Base(customers);
    // The picker's window, its requests waited for as the program waits for every screen's.
    QWidget window;
    window.show();
    kwo::TWindowRequestWaiter waiter;
    kwo::TWebProtocol web;
    for (auto _ : state) {
        kwo::TGroupSelection selection;
        KwoPick(web, base, customers, selection);
        benchmark::DoNotOptimize(selection.Count());
    }
    kwo::TWebProtocol fresh;
    fresh.Request(base + "warm", "POST", "reqdata=%7B%7D"); // connected, as the session's client is
    fresh.ResponseText.clear();
    fresh.ResponseText.shrink_to_fit();
    const long long before = HeapInUse();
    auto selection = std::make_unique<kwo::TGroupSelection>();
    KwoPick(fresh, base, customers, *selection);
    state.counters["kept_MiB"] = MiB(HeapInUse() - before);
}
BENCHMARK(BM_PickerKwo)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

// --- the customer tab ------------------------------------------------------------------------------

// The customer grid's columns: NO, group, number, memo, delete, SEQ_NO, flag, GROUP_NO.
const std::vector<int> kCustomerWidths{50, 140, 150, 182, 70, 0, 0, 0};

void BareFill(QTableWidget& grid, const nlohmann::json& rows) {
    grid.setRowCount(0);
    grid.setRowCount(static_cast<int>(rows.size()));
    int r = 0;
    for (const auto& row : rows) {
        const std::string cells[] = {std::to_string(r + 1),
                                     "단골",
                                     row.at("HP_NO").get<std::string>(),
                                     row.at("MEMO").get<std::string>(),
                                     "delete",
                                     row.at("SEQ_NO").get<std::string>(),
                                     "0",
                                     "7"};
        for (int c = 0; c < 8; ++c)
            grid.setItem(r, c, new QTableWidgetItem(QString::fromStdString(cells[c])));
        ++r;
    }
}

void BM_CustomerFillBare(benchmark::State& state) {
    const nlohmann::json reply = nlohmann::json::parse(ReplyOf(static_cast<int>(state.range(0))));
    QWidget page;
    QTableWidget grid(0, 8, &page);
    for (auto _ : state)
        BareFill(grid, reply.at("OBJ"));
}
BENCHMARK(BM_CustomerFillBare)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

void KwoFill(kwo::TLmsGrid& grid, const kwo::TJSONArray& rows) {
    grid.Clear();
    for (int i = 0; i < rows.Length(); ++i) {
        const kwo::TLmsCustomer customer = kwo::ReadCustomerRow(rows.GetJSONObject(i));
        grid.AppendRow({std::to_string(i + 1), "단골", kwo::FormatListPhone(customer.Phone), customer.Memo,
                        "delete", customer.SeqNo, "0", "7"});
    }
}

void BM_CustomerFillKwo(benchmark::State& state) {
    const kwo::TJSONObject reply(ReplyOf(static_cast<int>(state.range(0))));
    const kwo::TJSONArray rows = reply.GetJSONArray("OBJ");
    QWidget page;
    kwo::TLmsGrid grid(&page, QStringLiteral("sgCustomList2"), QRect(0, 0, 592, 344), kCustomerWidths, 6, 4);
    for (auto _ : state)
        KwoFill(grid, rows);
}
BENCHMARK(BM_CustomerFillKwo)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

// A click moves the chosen mark from one row to another: the bare program changes those two cells.
void BM_CustomerClickBare(benchmark::State& state) {
    const nlohmann::json reply = nlohmann::json::parse(ReplyOf(static_cast<int>(state.range(0))));
    QWidget page;
    QTableWidget grid(0, 8, &page);
    BareFill(grid, reply.at("OBJ"));
    int chosen = 0;
    for (auto _ : state) {
        const int next = (chosen + 37) % grid.rowCount();
        grid.item(chosen, 6)->setText(QStringLiteral("0"));
        grid.item(next, 6)->setText(QStringLiteral("1"));
        grid.viewport()->update();
        chosen = next;
    }
}
BENCHMARK(BM_CustomerClickBare)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_CustomerClickKwo(benchmark::State& state) {
    const kwo::TJSONObject reply(ReplyOf(static_cast<int>(state.range(0))));
    QWidget page;
    kwo::TLmsGrid grid(&page, QStringLiteral("sgCustomList2"), QRect(0, 0, 592, 344), kCustomerWidths, 6, 4);
    KwoFill(grid, reply.GetJSONArray("OBJ"));
    int chosen = 0;
    for (auto _ : state) {
        chosen = (chosen + 37) % grid.RowCount();
        grid.ChooseOnly(chosen);
    }
}
BENCHMARK(BM_CustomerClickKwo)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

void* operator new(std::size_t size) {
    void* p = std::malloc(size ? size : 1);
    if (!p)
        throw std::bad_alloc();
    tHeap.Held += static_cast<long long>(malloc_usable_size(p));
    return p;
}
void operator delete(void* p) noexcept {
    if (p)
        tHeap.Held -= static_cast<long long>(malloc_usable_size(p));
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    operator delete(p);
}

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
