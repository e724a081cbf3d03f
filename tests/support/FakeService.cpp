#include "tests/support/FakeService.h"

#include "library/Lib.CP949.h"

#include <httplib.h>
#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace kwo::test {
namespace {

// Header names match regardless of case; characters go through unsigned char because tolower is
// undefined for negative values.
bool SameNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Form decoding: "a%20b+c" gives "a b c". An escape without two hex digits after it, such as "%zz"
// or a trailing "%4", is kept as it stands.
std::string PercentDecode(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '%' && i + 2 < s.size() && HexValue(s[i + 1]) >= 0 && HexValue(s[i + 2]) >= 0) {
            out.push_back(static_cast<char>(HexValue(s[i + 1]) * 16 + HexValue(s[i + 2])));
            i += 2;
        } else if (s[i] == '+') {
            out.push_back(' ');
        } else {
            out.push_back(s[i]);
        }
    }
    return out;
}

// ---- a test CA and a server certificate for 127.0.0.1 / localhost, made fresh for each service

struct Pki {
    // The OpenSSL free calls accept null, so a Pki left half built by a throwing Check is still
    // released.
    EVP_PKEY* caKey = nullptr;
    X509* caCert = nullptr;
    EVP_PKEY* key = nullptr;
    X509* cert = nullptr;
    ~Pki() {
        X509_free(cert);
        EVP_PKEY_free(key);
        X509_free(caCert);
        EVP_PKEY_free(caKey);
    }
};

// Any failed step throws, so the FakeService constructor fails rather than serving with broken
// TLS.
void Check(bool ok, const char* what) {
    if (!ok)
        throw std::runtime_error(std::string("FakeService TLS setup failed: ") + what);
}

// The context names issuer and subject so that values such as "hash" and "keyid" can be worked out
// from their keys. The extension is freed once added.
void AddExtension(X509* cert, X509* issuer, int nid, const char* value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    Check(ext != nullptr, "extension");
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
}

// Version 2 is X.509 v3, since the field counts from 0. Validity runs from an hour back to a week
// ahead, so a client clock a little behind still accepts it. With no issuer, the certificate names
// itself as issuer and is its own signer, signed with the key the caller passes.
X509* MakeCert(EVP_PKEY* key, const char* cn, X509* issuer, EVP_PKEY* issuerKey, long serial, bool ca) {
    X509* cert = X509_new();
    Check(cert != nullptr, "X509_new");
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), serial);
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 7 * 24 * 3600);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(cn), -1, -1,
                               0);
    X509_set_issuer_name(cert, issuer ? X509_get_subject_name(issuer) : name);
    X509* signer = issuer ? issuer : cert;
    if (ca) {
        AddExtension(cert, signer, NID_basic_constraints, "critical,CA:TRUE");
        AddExtension(cert, signer, NID_key_usage, "critical,keyCertSign,cRLSign");
        AddExtension(cert, signer, NID_subject_key_identifier, "hash");
    } else {
        AddExtension(cert, signer, NID_basic_constraints, "critical,CA:FALSE");
        AddExtension(cert, signer, NID_key_usage, "critical,digitalSignature,keyEncipherment");
        AddExtension(cert, signer, NID_ext_key_usage, "serverAuth");
        // The server certificate covers both localhost and 127.0.0.1.
        AddExtension(cert, signer, NID_subject_alt_name, "DNS:localhost,IP:127.0.0.1");
        AddExtension(cert, signer, NID_authority_key_identifier, "keyid");
    }
    Check(X509_sign(cert, issuerKey, EVP_sha256()) > 0, "sign");
    return cert;
}

// Two P-256 keys. The CA is self-signed with serial 1; the server certificate, serial 2, is signed
// by the CA key.
void MakePki(Pki& pki) {
    pki.caKey = EVP_EC_gen("P-256");
    pki.key = EVP_EC_gen("P-256");
    Check(pki.caKey && pki.key, "key generation");
    pki.caCert = MakeCert(pki.caKey, "KWO Test CA", nullptr, pki.caKey, 1, true);
    pki.cert = MakeCert(pki.key, "localhost", pki.caCert, pki.caKey, 2, false);
}

// Written under KWO_TEST_TMP, or the system temp directory, with a unique mkstemp name. The path
// is kept in caFile_ and removed by the destructor.
std::string WriteCaFile(X509* caCert) {
    std::filesystem::path dir = std::getenv("KWO_TEST_TMP") ? std::getenv("KWO_TEST_TMP")
                                                            : std::filesystem::temp_directory_path().string();
    std::filesystem::create_directories(dir);
    std::string pattern = (dir / "fake-ca-XXXXXX").string();
    int fd = ::mkstemp(pattern.data());
    Check(fd >= 0, "CA file");
    FILE* f = ::fdopen(fd, "w");
    Check(f != nullptr, "CA file");
    PEM_write_X509(f, caCert);
    std::fclose(f);
    return pattern;
}

} // namespace

// Keeps httplib out of the header.
struct FakeService::Impl {
    std::unique_ptr<httplib::Server> server;
};

// ---- Request accessors

std::string FakeService::Request::Header(const std::string& name) const {
    // The first header with that name, in any case. An empty result cannot tell an empty value
    // from a missing header; HasHeader can.
    for (const auto& [k, v] : headers)
        if (SameNoCase(k, name))
            return v;
    return {};
}

bool FakeService::Request::HasHeader(const std::string& name) const {
    for (const auto& [k, v] : headers)
        if (SameNoCase(k, name))
            return true;
    return false;
}

// Splits the body on '&' and decodes the first field that starts with "reqdata=":
// "a=1&reqdata=x%2By" gives "x+y". Empty when there is no such field.
std::string FakeService::Request::ReqData() const {
    std::string_view b = body;
    std::size_t pos = 0;
    while (pos <= b.size()) {
        std::size_t end = b.find('&', pos);
        std::string_view field =
            b.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
        if (field.substr(0, 8) == "reqdata=")
            return PercentDecode(field.substr(8));
        if (end == std::string_view::npos)
            break;
        pos = end + 1;
    }
    return {};
}

// nlohmann's parse throws on empty or invalid text, so this throws when there is no reqdata.
nlohmann::ordered_json FakeService::Request::Json() const {
    return nlohmann::ordered_json::parse(ReqData());
}

// The reqdata is converted from CP949 to UTF-8 before parsing.
nlohmann::ordered_json FakeService::Request::AnsiJson() const {
    return nlohmann::ordered_json::parse(Cp949ToUtf8(ReqData()));
}

// ---- the service

FakeService::FakeService(Scheme scheme, std::string basePath)
    : scheme_(scheme), basePath_(std::move(basePath)), impl_(std::make_unique<Impl>()) {
    // Normalised to start and end with '/': "" gives "/" and "api" gives "/api/", so the service
    // cut in Handle leaves no leading slash.
    if (basePath_.empty() || basePath_.front() != '/')
        basePath_.insert(basePath_.begin(), '/');
    if (basePath_.back() != '/')
        basePath_.push_back('/');

    if (scheme_ == Https) {
        Pki pki;
        MakePki(pki);
        caFile_ = WriteCaFile(pki.caCert);
        impl_->server = std::make_unique<httplib::SSLServer>(pki.cert, pki.key);
    } else {
        impl_->server = std::make_unique<httplib::Server>();
    }
    auto& server = *impl_->server;
    Check(server.is_valid(), "server");
    // Connection reuse is part of what the tests watch, so the server never ends a kept connection first.
    server.set_keep_alive_max_count(100000);
    // Idle kept connections are closed after 30 seconds.
    server.set_keep_alive_timeout(30);
    server.set_tcp_nodelay(true);
    // The ".*" pattern matches every path, so every request of these five methods reaches Handle,
    // scripted or not.
    auto handler = [this](const httplib::Request& req, httplib::Response& res) { Handle(&req, &res); };
    server.Get(".*", handler);
    server.Post(".*", handler);
    server.Put(".*", handler);
    server.Delete(".*", handler);
    server.Patch(".*", handler);
    // The kernel picks a free port on loopback only; the failure of the bind shows as a port of 0
    // or less.
    port_ = server.bind_to_any_port("127.0.0.1");
    Check(port_ > 0, "bind");
    // The thread holds a reference to the server owned by impl_; the destructor joins the thread
    // before resetting it.
    thread_ = std::thread([&server] { server.listen_after_bind(); });
    // Waiting here means a request sent right after construction is accepted.
    while (!server.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

FakeService::~FakeService() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    cv_.notify_all();
    impl_->server->stop();
    if (thread_.joinable())
        thread_.join();
    impl_->server.reset();
    if (!caFile_.empty())
        std::remove(caFile_.c_str());
}

std::string FakeService::BaseUrl() const {
    // HTTPS uses the name localhost, which the certificate covers.
    if (scheme_ == Https)
        return "https://localhost:" + std::to_string(port_) + basePath_;
    return "http://127.0.0.1:" + std::to_string(port_) + basePath_;
}

void FakeService::Reply(const std::string& service, std::string json) {
    // Only the body is set; the other fields keep Response's defaults.
    Response r;
    r.body = std::move(json);
    Reply(service, std::move(r));
}

// Replaces any responder and drops queued one-shot replies, so this reply answers from the next
// request on.
void FakeService::Reply(const std::string& service, Response reply) {
    std::lock_guard lock(mutex_);
    once_.erase(service);
    responders_.erase(service);
    standing_[service] = std::move(reply);
}

void FakeService::ReplyWith(const std::string& service, std::function<Response(const Request&)> responder) {
    std::lock_guard lock(mutex_);
    once_.erase(service);
    standing_.erase(service);
    responders_[service] = std::move(responder);
}

// Appended behind earlier ones. The queue is used up in order before any standing reply or
// responder; the other stores are left alone, so once the queue is empty they answer again.
void FakeService::ReplyOnce(const std::string& service, Response reply) {
    std::lock_guard lock(mutex_);
    once_[service].push_back(std::move(reply));
}

// Status replies are labelled text/html, whatever the body.
void FakeService::ReplyStatus(const std::string& service, int status, std::string body) {
    Response r;
    r.status = status;
    r.body = std::move(body);
    r.contentType = "text/html";
    Reply(service, std::move(r));
}

void FakeService::ReplyDelayed(const std::string& service, std::chrono::milliseconds delay,
                               std::string json) {
    Response r;
    r.body = std::move(json);
    r.delay = delay;
    Reply(service, std::move(r));
}

// The body is sent in CP949, labelled euc-kr.
void FakeService::ReplyCp949(const std::string& service, const std::string& utf8Json) {
    Response r;
    r.body = Utf8ToCp949(utf8Json);
    r.contentType = "application/json; charset=euc-kr";
    Reply(service, std::move(r));
}

// Returns copies taken under the lock; an empty service returns every request.
std::vector<FakeService::Request> FakeService::Requests(const std::string& service) const {
    std::lock_guard lock(mutex_);
    if (service.empty())
        return requests_;
    std::vector<Request> out;
    for (const auto& r : requests_)
        if (r.service == service)
            out.push_back(r);
    return out;
}

std::size_t FakeService::Count(const std::string& service) const {
    return Requests(service).size();
}

// Throws out_of_range when the service has no recorded request.
FakeService::Request FakeService::Last(const std::string& service) const {
    auto all = Requests(service);
    if (all.empty())
        throw std::out_of_range("FakeService: no request for " + service);
    return all.back();
}

// Counts the requests recorded since the last ClearRequests; an empty service counts all of them.
// Each Handle notifies, so the wait ends as soon as enough have arrived.
bool FakeService::WaitFor(const std::string& service, std::size_t count,
                          std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    return cv_.wait_for(lock, timeout, [&] {
        std::size_t n = 0;
        for (const auto& r : requests_)
            if (service.empty() || r.service == service)
                ++n;
        return n >= count;
    });
}

void FakeService::ClearRequests() {
    std::lock_guard lock(mutex_);
    requests_.clear();
}

// True when the whole delay passed, false once the service is stopping. A zero delay returns at
// once and serves as a quick stop check.
bool FakeService::Sleep(std::chrono::milliseconds delay) {
    std::unique_lock lock(mutex_);
    return !cv_.wait_for(lock, delay, [&] { return stopping_; });
}

// The httplib types are passed as void pointers so the header needs no httplib.
void FakeService::Handle(const void* request, void* response) {
    const auto& req = *static_cast<const httplib::Request*>(request);
    auto& res = *static_cast<httplib::Response*>(response);

    Request rec;
    rec.method = req.method;
    rec.path = req.path;
    // With base path "/api/", the path "/api/mall.html" gives the service "mall.html". A path
    // outside the base is kept whole.
    rec.service =
        req.path.compare(0, basePath_.size(), basePath_) == 0 ? req.path.substr(basePath_.size()) : req.path;
    if (auto q = req.target.find('?'); q != std::string::npos)
        rec.query = req.target.substr(q + 1);
    rec.body = req.body;
    for (const auto& [k, v] : req.headers)
        rec.headers.emplace(k, v);
    rec.remotePort = req.remote_port;

    Response reply;
    bool scripted = true;
    std::function<Response(const Request&)> responder;
    {
        std::lock_guard lock(mutex_);
        // Recorded before a reply is chosen, so WaitFor and Count also see requests with no reply
        // scripted.
        requests_.push_back(rec);
        // The order is queued one-shot reply, then standing reply, then responder.
        if (auto q = once_.find(rec.service); q != once_.end() && !q->second.empty()) {
            reply = std::move(q->second.front());
            q->second.pop_front();
        } else if (auto s = standing_.find(rec.service); s != standing_.end()) {
            reply = s->second;
        } else if (auto f = responders_.find(rec.service); f != responders_.end()) {
            responder = f->second;
        } else {
            scripted = false;
        }
    }
    cv_.notify_all();
    // The responder runs outside the lock, so it may call the service's locking methods itself.
    if (responder)
        reply = responder(rec);
    // An unscripted service gets a 404 naming it.
    if (!scripted) {
        res.status = 404;
        res.set_content("no reply scripted for " + rec.service, "text/plain");
        return;
    }

    // A delay cut short by the destructor ends in a bare 503.
    if (reply.delay.count() > 0 && !Sleep(reply.delay)) {
        res.status = 503;
        return;
    }
    res.status = reply.status;
    for (const auto& [k, v] : reply.headers)
        res.set_header(k, v);

    switch (reply.fault) {
    case Fault::None:
        res.set_content(reply.body, reply.contentType);
        break;
    case Fault::DropAfterHeaders:
        // One byte more is declared than the body holds, and the provider fails at once, so the
        // client gets headers and then a dropped connection.
        res.set_content_provider(reply.body.size() + 1, reply.contentType,
                                 [](std::size_t, std::size_t, httplib::DataSink&) { return false; });
        break;
    case Fault::ShortBody: {
        auto body = reply.body;
        // With a 10-byte body, 5 bytes go out of the 10 declared before the provider fails.
        res.set_content_provider(body.size(), reply.contentType,
                                 [body](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                     if (offset == 0) {
                                         sink.write(body.data(), body.size() / 2);
                                         return true;
                                     }
                                     return false;
                                 });
        break;
    }
    case Fault::StallBody: {
        // Nothing is sent for up to five minutes, or until the destructor wakes the sleep; then
        // the connection drops.
        auto size = reply.body.size() + 1;
        res.set_content_provider(size, reply.contentType,
                                 [this](std::size_t, std::size_t, httplib::DataSink&) {
                                     Sleep(std::chrono::minutes(5));
                                     return false;
                                 });
        break;
    }
    case Fault::Trickle: {
        // A server that never stops sending, just slowly: each byte comes well within any gap a
        // client might allow between bytes, so only a bound on the whole request ends it.
        auto body = reply.body.empty() ? std::string(" ") : reply.body;
        auto gap = reply.trickleGap;
        // One MiB is declared, and each call writes one byte of the body in turn: "ab" gives
        // "abab…". An empty body becomes a blank.
        res.set_content_provider(std::size_t{1} << 20, reply.contentType,
                                 [this, body, gap](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                     if (!Sleep(gap))
                                         return false;
                                     return sink.write(&body[offset % body.size()], 1);
                                 });
        break;
    }
    case Fault::Flood:
    case Fault::FloodPastLength:
    case Fault::ChunkedPastLength: {
        // A server that never stops sending, at the network's speed: only a bound on what the
        // client takes ends it.
        std::string block = reply.body.empty() ? std::string(" ") : reply.body;
        // Doubled until it is at least 64 KiB: a 10-byte body grows to 81920 bytes.
        while (block.size() < 65536)
            block += block;
        auto send = [this, block](httplib::DataSink& sink) {
            // Sleep(0) turns false once the service stops, and a failed write ends the loop too.
            while (Sleep(std::chrono::milliseconds(0)))
                if (!sink.write(block.data(), block.size()))
                    return false;
            return false;
        };
        // ChunkedPastLength declares a Content-Length beside chunked sending; FloodPastLength
        // declares the body's length and then writes past it.
        if (reply.fault == Fault::ChunkedPastLength)
            res.set_header("Content-Length", std::to_string(reply.body.size()));
        if (reply.fault == Fault::Flood || reply.fault == Fault::ChunkedPastLength)
            res.set_chunked_content_provider(
                reply.contentType, [send](std::size_t, httplib::DataSink& sink) { return send(sink); });
        else
            res.set_content_provider(
                reply.body.size(), reply.contentType,
                [send](std::size_t, std::size_t, httplib::DataSink& sink) { return send(sink); });
        break;
    }
    // Chunked without a length, in pieces of at most 700 bytes: a 1500-byte body goes as 700, 700
    // and 100, then done().
    case Fault::NoContentLength: {
        auto body = reply.body;
        res.set_chunked_content_provider(
            reply.contentType, [body](std::size_t offset, httplib::DataSink& sink) {
                if (offset < body.size()) {
                    std::size_t n = std::min<std::size_t>(body.size() - offset, 700);
                    sink.write(body.data() + offset, n);
                } else {
                    sink.done();
                }
                return true;
            });
        break;
    }
    }
}

std::string FakeService::DeadUrl() {
    // Bind a port and release it: nothing listens there afterwards, so a connect is refused.
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // Port 0 lets the kernel choose a free loopback port, which getsockname then reads back.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    // Port 1 is used when no socket, bind or name could be had.
    int port = 1;
    if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
        port = ntohs(addr.sin_port);
    if (fd >= 0)
        ::close(fd);
    return "http://127.0.0.1:" + std::to_string(port) + "/";
}

} // namespace kwo::test
