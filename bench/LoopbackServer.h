#pragma once
// A cpp-httplib server on a free loopback port, answering every POST through one handler, as the
// service would on a kept connection; the benchmarks' bare and KWO sides both talk to it.
#include <httplib.h>

#include <chrono>
#include <string>
#include <thread>
#include <utility>

namespace kwo::bench {

class LoopbackServer {
public:
    explicit LoopbackServer(httplib::Server::Handler post) {
        server_.set_tcp_nodelay(true);
        server_.set_keep_alive_max_count(1000000);
        server_.Post(".*", std::move(post));
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~LoopbackServer() {
        server_.stop();
        thread_.join();
    }
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    int Port() const { return port_; }
    std::string Origin() const { return "http://127.0.0.1:" + std::to_string(port_); }

private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
};

} // namespace kwo::bench
