#include "library/Lib.WebProtocol.h"

#include "library/Lib.RequestWait.h"

#include "library/Lib.OpenSsl.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <limits>
#include <optional>
#include <sys/statvfs.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace kwo {
namespace {

std::mutex gSettingsMutex;
std::string gDefaultPassword = "OpTrel";
std::string gExtraCaFile;
std::optional<std::string> gSystemCaBundle; // unset: the system's own

char AsciiUpper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (AsciiUpper(text[i]) != AsciiUpper(prefix[i]))
            return false;
    return true;
}

void EnsureCurl() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

int ClampInt(long long v) {
    return static_cast<int>(std::clamp<long long>(v, 0, std::numeric_limits<int>::max()));
}

} // namespace

void SetWebDefaultPassword(std::string password) {
    std::lock_guard lock(gSettingsMutex);
    gDefaultPassword = std::move(password);
}

std::string WebDefaultPassword() {
    std::lock_guard lock(gSettingsMutex);
    return gDefaultPassword;
}

void SetWebExtraCaFile(std::string path) {
    std::lock_guard lock(gSettingsMutex);
    gExtraCaFile = std::move(path);
}

std::string WebExtraCaFile() {
    std::lock_guard lock(gSettingsMutex);
    return gExtraCaFile;
}

void SetWebSystemCaBundle(std::string path) {
    std::lock_guard lock(gSettingsMutex);
    gSystemCaBundle = std::move(path);
}

std::string WebSystemCaBundle() {
    std::lock_guard lock(gSettingsMutex);
    if (gSystemCaBundle)
        return *gSystemCaBundle;
    // Where the distributions keep the bundle (Debian's first: libcurl's own choice there).
    for (const char* path : {"/etc/ssl/certs/ca-certificates.crt", "/etc/pki/tls/certs/ca-bundle.crt",
                             "/etc/ssl/ca-bundle.pem", "/etc/ssl/cert.pem"})
        if (::access(path, R_OK) == 0)
            return path;
    return {};
}

// ---------------------------------------------------------------------------------------------
// TWebURI

bool TWebURI::Parse(std::string_view url) {
    if (!Host.empty()) {
        // The referrer is the previous URL as the fields still hold it, never with its user information.
        Referrer.assign(Protocol)
            .append("://")
            .append(Host)
            .append(":")
            .append(std::to_string(Port))
            .append(Path);
        PreviousHost = Host;
    }

    Protocol = "HTTP";
    IsHttps = false;
    std::string_view rest = url;
    if (auto p = rest.find("://"); p != std::string_view::npos) {
        Protocol.assign(rest.substr(0, p));
        std::transform(Protocol.begin(), Protocol.end(), Protocol.begin(), AsciiUpper);
        rest.remove_prefix(p + 3);
    }
    IsHttps = Protocol == "HTTPS";

    UserName = "anonymous";
    Password = WebDefaultPassword();
    HasUserInfo = false;
    // User information can only stand in the authority: an at sign in the path or query (an e-mail
    // address in a GET parameter) must not turn the rest of the URL into another host.
    std::string_view authority = rest.substr(0, rest.find('/'));
    if (auto at = authority.find('@'); at != std::string_view::npos) {
        std::string_view user = rest.substr(0, at);
        if (auto colon = user.find(':'); colon != std::string_view::npos) {
            UserName.assign(user.substr(0, colon));
            Password.assign(user.substr(colon + 1));
        } else {
            UserName.assign(user);
        }
        HasUserInfo = true;
        rest.remove_prefix(at + 1);
    }

    Host.clear();
    Port = 0;
    std::string_view hostPort = rest;
    std::string_view path = "/";
    if (auto slash = rest.find('/'); slash != std::string_view::npos) {
        hostPort = rest.substr(0, slash);
        path = rest.substr(slash);
    }
    Path.assign(path.data(), path.size());
    if (auto colon = hostPort.find(':'); colon != std::string_view::npos) {
        Host.assign(hostPort.substr(0, colon));
        std::uint32_t port = 0;
        for (char c : hostPort.substr(colon + 1)) {
            if (c < '0' || c > '9')
                break;
            port = (port * 10 + static_cast<std::uint32_t>(c - '0')) & 0xFFFFFFu;
        }
        Port = static_cast<std::uint16_t>(port);
    } else {
        Host.assign(hostPort);
    }

    if (Port == 0)
        Port = IsHttps ? 443 : 80;
    return !Host.empty();
}

// ---------------------------------------------------------------------------------------------
// TResponseHeaderReader

void TResponseHeaderReader::Line(std::string_view line) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.remove_suffix(1);
    if (StartsWithNoCase(line, "HTTP/")) {
        LineStatus = 0;
        LineLength = -1;
        LineLocation = false;
        LineChallenge = false;
        if (auto sp = line.find(' '); sp != std::string_view::npos) {
            long code = 0;
            for (char c : line.substr(sp + 1, 3))
                if (c >= '0' && c <= '9')
                    code = code * 10 + (c - '0');
            LineStatus = code;
        }
    } else if (StartsWithNoCase(line, "Content-Length:")) {
        long long v = 0;
        bool any = false;
        for (char c : line.substr(15)) {
            if (c == ' ' || c == '\t') {
                if (any)
                    break;
                continue;
            }
            if (c < '0' || c > '9' || v > (std::numeric_limits<long long>::max() - 9) / 10) {
                any = false;
                break;
            }
            v = v * 10 + (c - '0');
            any = true;
        }
        LineLength = any ? v : -1;
    } else if (StartsWithNoCase(line, "Location:")) {
        LineLocation = true;
    } else if (StartsWithNoCase(line, "WWW-Authenticate:")) {
        LineChallenge = true;
    } else if (line.empty()) {
        // End of one response's headers. Interim (1xx) answers, redirects curl follows and the first
        // challenge it answers with the URL's credentials are not the reply the caller waits for.
        bool redirect = LineStatus >= 300 && LineStatus < 400 && LineStatus != 304 && LineLocation;
        bool challenge = LineStatus == 401 && LineChallenge && Credentials && Challenges++ == 0;
        if (LineStatus >= 200 && !redirect && !challenge) {
            Done = true;
            Status = LineStatus;
            ContentLength = LineLength;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// The connection and the state of one request
//
// The caller drives the transfer itself through curl's multi interface and never waits past one
// deadline, the time-out counted from the start of the request: a request that has not ended by
// then, whether it still waits for its status or a server trickles the body a byte at a time, is
// broken off on the spot (its connection is dropped), so the instance is usable again at once and
// nothing is left running in the background. CloseHandles, from OnProgress or from another thread,
// breaks off the transfer under way the same way.

struct TWebProtocol::Connection {
    CURLM* multi = nullptr; // keeps the connection to the host between requests
    CURL* easy = nullptr;
    Connection() : multi(curl_multi_init()), easy(curl_easy_init()) {}
    ~Connection() {
        if (multi && easy)
            curl_multi_remove_handle(multi, easy);
        if (multi)
            curl_multi_cleanup(multi);
        if (easy)
            curl_easy_cleanup(easy);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    bool Valid() const { return multi && easy; }
};

struct TWebProtocol::Transfer {
    explicit Transfer(std::shared_ptr<Connection> c) : connection(std::move(c)) {}

    std::shared_ptr<Connection> connection; // alive as long as the request runs, whatever CloseHandles does
    std::atomic<bool> cancelled{false};
    std::string caFile;

    // Filled by curl's callbacks while the caller runs the transfer.
    TResponseHeaderReader headers;
    std::string pending; // body bytes not yet taken by the read loop, from pendingPos on
    std::size_t pendingPos = 0;
    // A body read into memory stops at this many bytes instead of growing with whatever a server sends.
    std::size_t bodyLimit = std::numeric_limits<std::size_t>::max();
    std::size_t received = 0;
    bool tooLarge = false;

    void Cancel() {
        cancelled = true;
        curl_multi_wakeup(connection->multi);
    }

    std::size_t Available() const { return pending.size() - pendingPos; }
    std::string_view Take(std::size_t n) {
        n = std::min(n, Available());
        std::string_view piece(pending.data() + pendingPos, n);
        pendingPos += n;
        return piece;
    }
    void Compact() {
        if (pendingPos == pending.size()) {
            pending.clear();
            pendingPos = 0;
        } else if (pendingPos >= (1u << 20)) {
            pending.erase(0, pendingPos);
            pendingPos = 0;
        }
    }

    static std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user);
    static std::size_t OnWrite(char* data, std::size_t size, std::size_t count, void* user);
    static CURLcode OnSslContext(CURL*, void* sslContext, void* user);
};

std::size_t TWebProtocol::Transfer::OnHeader(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    std::size_t n = size * count;
    if (t->cancelled)
        return 0;
    t->headers.Line(std::string_view(data, n));
    return n;
}

std::size_t TWebProtocol::Transfer::OnWrite(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    std::size_t n = size * count;
    if (t->cancelled)
        return 0;
    if (!t->headers.Done) // not the body of a response curl skips (a redirect, a challenge)
        return n;
    if (n > t->bodyLimit - t->received) {
        t->tooLarge = true;
        return 0; // ends the transfer with a write error
    }
    t->received += n;
    t->pending.append(data, n);
    return n;
}

CURLcode TWebProtocol::Transfer::OnSslContext(CURL*, void* sslContext, void* user) {
    auto* t = static_cast<Transfer*>(user);
    // Added to the system's trust store, not in place of it.
    const TOpenSslApi& ssl = OpenSsl();
    if (!ssl.Loaded ||
        ssl.SslCtxLoadVerifyLocations(static_cast<SSL_CTX*>(sslContext), t->caFile.c_str(), nullptr) != 1)
        return CURLE_SSL_CACERT_BADFILE;
    return CURLE_OK;
}

// ---------------------------------------------------------------------------------------------
// TWebProtocol

TWebProtocol::TWebProtocol() {
    EnsureCurl();
}

TWebProtocol::~TWebProtocol() {
    CloseHandles();
}

void TWebProtocol::CloseHandles() {
    std::shared_ptr<Transfer> t;
    std::shared_ptr<Connection> c;
    {
        std::lock_guard lock(mutex_);
        if (twin_)
            twin_->CloseHandles(); // the request under way runs there
        t = std::move(transfer_);
        c = std::move(connection_);
    }
    if (t)
        t->Cancel();
}

void TWebProtocol::Abort() {
    {
        std::lock_guard lock(mutex_);
        aborted_ = true;
        if (twin_)
            twin_->Abort();
    }
    CloseHandles();
}

bool TWebProtocol::IsConnected() const {
    std::lock_guard lock(mutex_);
    return connection_ != nullptr;
}

namespace {

std::mutex gWaiterMutex;
IRequestWaiter* gWaiter = nullptr;
std::thread::id gWaiterThread;

IRequestWaiter* WaiterOfThisThread() {
    std::lock_guard lock(gWaiterMutex);
    return gWaiter && gWaiterThread == std::this_thread::get_id() ? gWaiter : nullptr;
}

} // namespace

void SetRequestWaiter(IRequestWaiter* waiter) {
    std::lock_guard lock(gWaiterMutex);
    gWaiter = waiter;
    gWaiterThread = std::this_thread::get_id();
}

void RunAsRequest(const std::function<void()>& work, const std::function<void()>& cancel) {
    if (IRequestWaiter* waiter = WaiterOfThisThread())
        waiter->Wait(
            work, [] {}, cancel);
    else
        work();
}

bool TWebProtocol::Request(const std::string& url, const std::string& method, const std::string& postData,
                           const std::string& fileName, const std::string& referrer) {
    IRequestWaiter* waiter = WaiterOfThisThread();
    if (!waiter)
        return RequestInPlace(url, method, postData, fileName, referrer);
    if (waiting_) {
        // Reached from an event served while this instance waits: its transfer, reply and
        // settings belong to the request under way.
        ResponseText.clear();
        StatusCode = 999;
        FileStop = TFileStop::None;
        FailureReason = "the client is still waiting on an earlier request";
        return false;
    }
    waiting_ = true;

    // The transfer runs on a twin holding this client's settings and kept connection, so that what
    // this thread does meanwhile (a refused request, reading the fields) never meets it; its
    // results come back here at the end. Every setting of the class is copied.
    TWebProtocol twin;
    twin.Proxy = Proxy;
    twin.URI = URI;
    twin.AcceptType = AcceptType;
    twin.UserAgent = UserAgent;
    twin.HttpVersion = HttpVersion;
    twin.ExtraHeaders = ExtraHeaders;
    twin.CacheWrite = CacheWrite;
    twin.Timeout = Timeout;
    twin.MaxResponseBytes = MaxResponseBytes;
    twin.MaxFileBytes = MaxFileBytes;
    twin.MinFreeDiskBytes = MinFreeDiskBytes;
    twin.FreeDiskBytes = FreeDiskBytes;
    {
        std::lock_guard lock(mutex_);
        twin.connection_ = connection_;
        twin_ = &twin;
    }

    // Progress arrives on the transfer's thread; the caller's handler sees it on its own.
    struct TRelay {
        std::mutex m;
        bool fresh = false;
        int chunk = 0, soFar = 0, total = 0;
    };
    // The transfer's thread is joined before this returns, so the relay lives here.
    const TProgressEvent handler = OnProgress;
    TRelay relay;
    if (handler)
        twin.OnProgress = [&relay](int chunk, int soFar, int total) {
            std::lock_guard lock(relay.m);
            relay.fresh = true;
            relay.chunk += chunk;
            relay.soFar = soFar;
            relay.total = total;
        };
    auto pump = [&handler, &relay] {
        int chunk = 0, soFar = 0, total = 0;
        {
            std::lock_guard lock(relay.m);
            if (!relay.fresh)
                return;
            relay.fresh = false;
            std::swap(chunk, relay.chunk);
            soFar = relay.soFar;
            total = relay.total;
        }
        handler(chunk, soFar, total);
    };

    bool ok = false;
    std::exception_ptr failure;
    try {
        waiter->Wait(
            [&] {
                try {
                    ok = twin.RequestInPlace(url, method, postData, fileName, referrer);
                } catch (...) {
                    failure = std::current_exception();
                }
            },
            [&] {
                if (handler)
                    pump();
            },
            [&twin] { twin.Abort(); });
    } catch (...) {
        failure = std::current_exception();
    }
    {
        std::lock_guard lock(mutex_);
        twin_ = nullptr;
        std::lock_guard twinLock(twin.mutex_);
        connection_ = std::move(twin.connection_);
    }
    waiting_ = false;
    URI = twin.URI;
    ResponseText = std::move(twin.ResponseText);
    StatusCode = twin.StatusCode;
    FailureReason = std::move(twin.FailureReason);
    FileStop = twin.FileStop;
    if (failure)
        std::rethrow_exception(failure);
    if (handler)
        pump();
    return ok;
}

bool TWebProtocol::RequestInPlace(const std::string& url, const std::string& method,
                                  const std::string& postData, const std::string& fileName,
                                  const std::string& referrer) {
    ResponseText.clear();
    StatusCode = 999;
    FailureReason.clear();
    FileStop = TFileStop::None;
    if (!URI.Parse(url)) {
        FailureReason = "the URL names no host";
        return false;
    }
    if (!referrer.empty())
        URI.SetReferrer(referrer);

    if (URI.Host != URI.PreviousHost)
        CloseHandles();
    std::shared_ptr<Transfer> t;
    {
        std::lock_guard lock(mutex_);
        if (aborted_) {
            FailureReason = "the request was broken off";
            return false;
        }
        if (!connection_) {
            auto c = std::make_shared<Connection>();
            if (!c->Valid()) {
                FailureReason = "the HTTP client could not be started";
                return false;
            }
            connection_ = std::move(c);
        }
        t = std::make_shared<Transfer>(connection_);
        transfer_ = t;
    }
    bool ok = Run(*t, method, postData, fileName);
    std::lock_guard lock(mutex_);
    if (transfer_ == t)
        transfer_.reset();
    return ok;
}

bool TWebProtocol::Run(Transfer& t, const std::string& method, const std::string& postData,
                       const std::string& fileName) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(Timeout, 0));
    CURLM* multi = t.connection->multi;
    CURL* h = t.connection->easy;

    const std::string url =
        (URI.IsHttps ? "https://" : "http://") + URI.Host + ":" + std::to_string(URI.Port) + URI.Path;
    curl_slist* headers = curl_slist_append(nullptr, ("Accept: " + AcceptType).c_str());
    headers = curl_slist_append(headers, "Expect:"); // no 100-continue round trip before a large body
    std::string_view extra = ExtraHeaders;
    while (!extra.empty()) {
        auto eol = extra.find_first_of("\r\n");
        std::string line(extra.substr(0, eol));
        if (!line.empty())
            headers = curl_slist_append(headers, line.c_str());
        if (eol == std::string_view::npos)
            break;
        extra.remove_prefix(eol + 1);
    }
    struct SlistFree {
        void operator()(curl_slist* l) const { curl_slist_free_all(l); }
    };
    std::unique_ptr<curl_slist, SlistFree> headerList(headers);

    curl_easy_reset(h); // drops the previous request's options; the multi handle keeps the connection
    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects are followed as the platform's client did, but never from HTTPS down to HTTP.
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, URI.IsHttps ? "https" : "http,https");
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(h, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(h, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
    curl_easy_setopt(h, CURLOPT_USERAGENT, UserAgent.c_str());
    // The referrer comes from an earlier URL, which may have come from a server: one holding a line
    // break would smuggle header lines into this request, so such a referrer is not sent.
    const bool plainReferrer = std::none_of(URI.Referrer.begin(), URI.Referrer.end(), [](char c) {
        return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
    });
    if (!URI.Referrer.empty() && plainReferrer)
        curl_easy_setopt(h, CURLOPT_REFERER, URI.Referrer.c_str());
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headerList.get());
    if (!Proxy.empty())
        curl_easy_setopt(h, CURLOPT_PROXY, Proxy.c_str());
    curl_easy_setopt(h, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
    const bool get = method.size() == 3 && StartsWithNoCase(method, "GET");
    if (!get)
        curl_easy_setopt(h, CURLOPT_POST, 1L);
    if (!get || !postData.empty()) {
        curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(postData.size()));
        curl_easy_setopt(h, CURLOPT_POSTFIELDS, postData.data());
        if (get)
            curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, "GET");
    }
    t.headers.Credentials = URI.HasUserInfo;
    if (t.headers.Credentials) {
        // Offered only when the server asks, as the platform's client did.
        curl_easy_setopt(h, CURLOPT_USERNAME, URI.UserName.c_str());
        curl_easy_setopt(h, CURLOPT_PASSWORD, URI.Password.c_str());
        curl_easy_setopt(h, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC | CURLAUTH_DIGEST));
    }
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    t.caFile = WebExtraCaFile();
    const std::string systemBundle = WebSystemCaBundle();
    const bool haveSystemBundle = !systemBundle.empty() && ::access(systemBundle.c_str(), R_OK) == 0;
    if (haveSystemBundle)
        curl_easy_setopt(h, CURLOPT_CAINFO, systemBundle.c_str());
    if (!t.caFile.empty() && haveSystemBundle) {
        curl_easy_setopt(h, CURLOPT_SSL_CTX_FUNCTION, &Transfer::OnSslContext);
        curl_easy_setopt(h, CURLOPT_SSL_CTX_DATA, &t);
    } else if (!t.caFile.empty()) {
        // Without the system's bundle libcurl refuses every HTTPS request, even one whose server the
        // extra CA vouches for: the extra CA file then stands in for the bundle.
        curl_easy_setopt(h, CURLOPT_CAINFO, t.caFile.c_str());
        curl_easy_setopt(h, CURLOPT_CAPATH, nullptr);
    }
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &Transfer::OnHeader);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, &t);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &Transfer::OnWrite);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &t);

    if (fileName.empty())
        t.bodyLimit = MaxResponseBytes;
    else
        // A download does not leave its connection for the next request: bytes a server sends on
        // past the length it announced would be read as the next reply.
        curl_easy_setopt(h, CURLOPT_FORBID_REUSE, 1L);
    if (curl_multi_add_handle(multi, h) != CURLM_OK) {
        FailureReason = "the HTTP client could not be started";
        return false;
    }
    struct Detach {
        CURLM* multi;
        CURL* easy;
        ~Detach() {
            // A transfer still under way is broken off here, which closes its connection.
            curl_multi_remove_handle(multi, easy);
        }
    } detach{multi, h};

    bool done = false;
    CURLcode result = CURLE_OK;
    // Runs curl until `ready` holds, the transfer ends or the deadline passes; false on the deadline
    // or when the transfer was broken off.
    auto pump = [&](auto ready) {
        for (;;) {
            int running = 0;
            if (curl_multi_perform(multi, &running) != CURLM_OK) {
                done = true;
                result = CURLE_FAILED_INIT;
            }
            int left = 0;
            while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
                if (msg->msg == CURLMSG_DONE && msg->easy_handle == h) {
                    done = true;
                    result = msg->data.result;
                }
            }
            if (t.cancelled)
                return false;
            if (ready() || done)
                return true;
            auto now = Clock::now();
            if (now >= deadline)
                return false;
            auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count() + 1;
            curl_multi_poll(multi, nullptr, 0, static_cast<int>(std::min<long long>(wait, 1000)), nullptr);
        }
    };

    const auto timedOut = [&] {
        StatusCode = 512;
        FailureReason = "no complete reply within " + std::to_string(std::max(Timeout, 0)) + " ms";
        return false;
    };
    const auto brokenOff = [&] {
        FailureReason = "the request was broken off";
        return false;
    };
    if (!pump([&] { return t.headers.Done; }))
        return t.cancelled ? brokenOff() : timedOut();
    if (!t.headers.Done) {
        long code = 0;
        curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &code);
        if (result != CURLE_OK || code <= 0) {
            // The send failed: the status stays 999.
            FailureReason = std::string("the request failed: ") + curl_easy_strerror(result);
            return false;
        }
        t.headers.Done = true;
        t.headers.Status = code;
    }
    StatusCode = static_cast<int>(t.headers.Status);
    if (StatusCode < 200 || StatusCode > 299) {
        FailureReason = "the server answered with status " + std::to_string(StatusCode);
        return false;
    }

    const long long contentLength = t.headers.ContentLength > 0 ? t.headers.ContentLength : 0;
    const auto tooLarge = [&] {
        FailureReason = "the reply is larger than the " + std::to_string(MaxResponseBytes) +
                        " bytes a reply read into memory may hold";
        return false;
    };
    if (fileName.empty() && static_cast<unsigned long long>(contentLength) > MaxResponseBytes)
        return tooLarge();
    const std::size_t chunkSize = contentLength >= 65535 ? 4096 : 1024;
    // A reply read into memory is held once at its announced length (within the bound checked
    // above), not grown and copied as it arrives.
    if (fileName.empty() && contentLength > 0)
        ResponseText.reserve(static_cast<std::size_t>(contentLength));
    std::FILE* file = nullptr;
    if (!fileName.empty()) {
        const int fd = ::open(fileName.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
        file = fd < 0 ? nullptr : ::fdopen(fd, "wb");
        if (!file) {
            if (fd >= 0)
                ::close(fd);
            FailureReason = "the target file could not be created";
            return false;
        }
    }

    // Room left where the file lies before the free-space margin is reached; measured again at
    // least every MiB written, so that other writers on the disk are seen too.
    const auto diskRoom = [&]() -> long long {
        unsigned long long free = 0;
        if (FreeDiskBytes) {
            free = static_cast<unsigned long long>(std::max(FreeDiskBytes(::fileno(file)), 0ll));
        } else {
            struct statvfs disk {};
            if (::fstatvfs(::fileno(file), &disk) != 0)
                return std::numeric_limits<long long>::max();
            free = static_cast<unsigned long long>(disk.f_bavail) * disk.f_frsize;
        }
        return static_cast<long long>(
                   std::min<unsigned long long>(free, std::numeric_limits<long long>::max() / 2)) -
               std::max(MinFreeDiskBytes, 0ll);
    };
    constexpr long long kRoomCheckStep = 1 << 20;
    long long room = file ? diskRoom() : 0;
    long long roomMeasuredAt = 0;
    if (file && MaxFileBytes > 0 && contentLength > MaxFileBytes)
        FileStop = TFileStop::OverCeiling;
    else if (file && contentLength > room)
        FileStop = TFileStop::DiskFull;

    long long total = 0;
    bool endOfData = false;
    bool stopped = FileStop != TFileStop::None;
    bool expired = false;
    bool writeFailed = false;
    while (!stopped) {
        if (t.Available() == 0) {
            if (done) {
                endOfData = result == CURLE_OK;
                break;
            }
            if (!pump([&] { return t.Available() > 0; })) {
                expired = !t.cancelled;
                break;
            }
            continue;
        }
        while (t.Available() > 0) {
            std::string_view chunk = t.Take(chunkSize);
            if (file) {
                const long long next = total + static_cast<long long>(chunk.size());
                if (next - roomMeasuredAt > std::min(room, kRoomCheckStep)) {
                    room = diskRoom();
                    roomMeasuredAt = total;
                }
                if (contentLength > 0 && next > contentLength)
                    FileStop = TFileStop::OverAnnounced;
                else if (MaxFileBytes > 0 && next > MaxFileBytes)
                    FileStop = TFileStop::OverCeiling;
                else if (next - roomMeasuredAt > room)
                    FileStop = TFileStop::DiskFull;
                if (FileStop != TFileStop::None) {
                    stopped = true;
                    break;
                }
            }
            // A download keeps only the head of its text in memory; the file holds the whole body.
            std::size_t text = ::strnlen(chunk.data(), chunk.size());
            if (file)
                text = std::min(text, MaxResponseBytes - std::min(MaxResponseBytes, ResponseText.size()));
            ResponseText.append(chunk.data(), text);
            if (file) {
                std::size_t written = std::fwrite(chunk.data(), 1, chunk.size(), file);
                total += static_cast<long long>(written);
                if (OnProgress)
                    OnProgress(ClampInt(static_cast<long long>(written)), ClampInt(total),
                               ClampInt(contentLength));
                if (written != chunk.size() || t.cancelled) {
                    writeFailed = written != chunk.size();
                    stopped = true;
                    break;
                }
            }
        }
        t.Compact();
    }
    bool closed = true;
    if (file) {
        // A body stopped at a bound gives its disk space back at once.
        if (FileStop != TFileStop::None)
            closed = std::fflush(file) == 0 && ::ftruncate(::fileno(file), 0) == 0;
        closed = std::fclose(file) == 0 && closed;
    }

    switch (FileStop) {
    case TFileStop::None:
        break;
    case TFileStop::OverCeiling:
        FailureReason = "the file would pass the " + std::to_string(MaxFileBytes) + " bytes it may hold";
        return false;
    case TFileStop::OverAnnounced:
        FailureReason =
            "the server sent more than the " + std::to_string(contentLength) + " bytes it announced";
        return false;
    case TFileStop::DiskFull:
        FailureReason =
            "the file would leave less than " + std::to_string(MinFreeDiskBytes) + " bytes free on its disk";
        return false;
    }
    if (expired)
        return timedOut();
    if (t.tooLarge)
        return tooLarge();
    if (t.cancelled)
        return brokenOff();
    if (writeFailed || !closed) {
        FailureReason = "the target file could not be written";
        return false;
    }
    bool ok;
    if (contentLength > 0)
        ok = (file ? total : static_cast<long long>(ResponseText.size())) == contentLength;
    else
        ok = endOfData;
    if (!ok)
        FailureReason = "the reply did not arrive whole";
    return ok;
}

// ---------------------------------------------------------------------------------------------
// Percent-encoding

namespace {

bool MustEncode(unsigned char c) {
    // Every byte of a code-page-949 character, and these ASCII bytes; everything else is copied.
    static constexpr std::string_view kEncodedAscii = "\n\r \"#$%&()+,/:;<>?[]^`{|}~";
    return c >= 0x80 || (c != 0 && kEncodedAscii.find(static_cast<char>(c)) != std::string_view::npos);
}

std::string Encode(std::string_view text, bool keepAmpersand) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3);
    for (char ch : text) {
        auto c = static_cast<unsigned char>(ch);
        if (MustEncode(c) && !(keepAmpersand && c == '&')) {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 0x0F]);
        } else {
            out.push_back(ch);
        }
    }
    return out;
}

} // namespace

std::string TWebProtocol::URLEncode(std::string_view text) {
    return Encode(text, false);
}

std::string TWebProtocol::URLEncodeKeepAmpersand(std::string_view text) {
    return Encode(text, true);
}

} // namespace kwo
