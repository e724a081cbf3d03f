#include "Lib.WebProtocol.h"

#include <curl/curl.h>
#include <openssl/ssl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <limits>
#include <thread>
#include <vector>

namespace kwo {
namespace {

std::mutex gSettingsMutex;
std::string gDefaultPassword = "OpTrel";
std::string gExtraCaFile;

char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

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

// Bytes the worker may hold ahead of the reader before it waits; a slow file write must not let a
// large download pile up in memory.
constexpr std::size_t kMaxPending = 8u << 20;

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

// ---------------------------------------------------------------------------------------------
// TWebURI

bool TWebURI::Parse(std::string_view url) {
    if (!Host.empty()) {
        // The referrer is the previous URL as the fields still hold it, never with its user information.
        Referrer = Protocol + "://" + Host + ":" + std::to_string(Port) + Path;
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
    Path = "/";
    if (auto slash = rest.find('/'); slash != std::string_view::npos) {
        hostPort = rest.substr(0, slash);
        Path.assign(rest.substr(slash));
    }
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
// The connection and the block the caller shares with its worker

struct TWebProtocol::Connection {
    CURL* easy = nullptr;
    Connection() : easy(curl_easy_init()) {}
    ~Connection() {
        if (easy)
            curl_easy_cleanup(easy);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
};

// Everything the worker touches. The caller and the worker each hold a reference; a worker left
// behind after a time-out therefore never reaches into memory the caller has released, and
// whichever side finishes last frees it. The worker's reference to the connection keeps the curl
// handle alive while the caller has already moved on to a fresh one.
struct TWebProtocol::Transfer {
    std::shared_ptr<Connection> connection;
    std::string url, body, referrer, userAgent, acceptType, proxy, userName, password, caFile;
    std::vector<std::string> headers;
    bool get = false;
    bool credentials = false;
    bool https = false;

    std::atomic<bool> cancelled{false};

    std::mutex m;
    std::condition_variable cv;
    // Guarded by m.
    bool headersDone = false;
    long status = 0;
    long long contentLength = -1;
    std::string pending;         // body bytes not yet taken by the caller, from pendingPos on
    std::size_t pendingPos = 0;
    bool finished = false;
    CURLcode result = CURLE_OK;

    // Header parsing state of the response being read (the worker alone touches these).
    long lineStatus = 0;
    long long lineLength = -1;
    bool lineLocation = false;
    bool lineChallenge = false;
    int challenges = 0;

    void Cancel() {
        cancelled = true;
        std::lock_guard lock(m);
        cv.notify_all();
    }

    static std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user);
    static std::size_t OnWrite(char* data, std::size_t size, std::size_t count, void* user);
    static int OnXferInfo(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t);
    static CURLcode OnSslContext(CURL*, void* sslContext, void* user);
    static void Work(std::shared_ptr<Transfer> t);
};

std::size_t TWebProtocol::Transfer::OnHeader(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    std::size_t n = size * count;
    if (t->cancelled)
        return 0;
    std::string_view line(data, n);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.remove_suffix(1);
    if (StartsWithNoCase(line, "HTTP/")) {
        t->lineStatus = 0;
        t->lineLength = -1;
        t->lineLocation = false;
        t->lineChallenge = false;
        if (auto sp = line.find(' '); sp != std::string_view::npos) {
            long code = 0;
            for (char c : line.substr(sp + 1, 3))
                if (c >= '0' && c <= '9')
                    code = code * 10 + (c - '0');
            t->lineStatus = code;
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
        t->lineLength = any ? v : -1;
    } else if (StartsWithNoCase(line, "Location:")) {
        t->lineLocation = true;
    } else if (StartsWithNoCase(line, "WWW-Authenticate:")) {
        t->lineChallenge = true;
    } else if (line.empty()) {
        // End of one response's headers. Interim (1xx) answers, redirects curl follows and the first
        // challenge it answers with the URL's credentials are not the reply the caller waits for.
        bool redirect = t->lineStatus >= 300 && t->lineStatus < 400 && t->lineStatus != 304 && t->lineLocation;
        bool challenge = t->lineStatus == 401 && t->lineChallenge && t->credentials && t->challenges++ == 0;
        if (t->lineStatus >= 200 && !redirect && !challenge) {
            std::lock_guard lock(t->m);
            t->headersDone = true;
            t->status = t->lineStatus;
            t->contentLength = t->lineLength;
            t->cv.notify_all();
        }
    }
    return n;
}

std::size_t TWebProtocol::Transfer::OnWrite(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    std::size_t n = size * count;
    std::unique_lock lock(t->m);
    if (!t->headersDone)
        return n; // a body of a response that is not the final one
    t->cv.wait(lock, [&] { return t->cancelled || t->pending.size() - t->pendingPos < kMaxPending; });
    if (t->cancelled)
        return 0;
    t->pending.append(data, n);
    t->cv.notify_all();
    return n;
}

int TWebProtocol::Transfer::OnXferInfo(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<Transfer*>(user)->cancelled ? 1 : 0;
}

CURLcode TWebProtocol::Transfer::OnSslContext(CURL*, void* sslContext, void* user) {
    auto* t = static_cast<Transfer*>(user);
    // Added to the system's trust store, not in place of it.
    if (SSL_CTX_load_verify_locations(static_cast<SSL_CTX*>(sslContext), t->caFile.c_str(), nullptr) != 1)
        return CURLE_SSL_CACERT_BADFILE;
    return CURLE_OK;
}

void TWebProtocol::Transfer::Work(std::shared_ptr<Transfer> t) {
    CURL* h = t->connection->easy;
    curl_easy_reset(h); // keeps the live connection, drops the previous request's options
    curl_slist* list = nullptr;
    for (const auto& line : t->headers)
        list = curl_slist_append(list, line.c_str());

    curl_easy_setopt(h, CURLOPT_URL, t->url.c_str());
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects are followed as the platform's client did, but never from HTTPS down to HTTP.
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, t->https ? "https" : "http,https");
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(h, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(h, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
    curl_easy_setopt(h, CURLOPT_USERAGENT, t->userAgent.c_str());
    if (!t->referrer.empty())
        curl_easy_setopt(h, CURLOPT_REFERER, t->referrer.c_str());
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, list);
    if (!t->proxy.empty())
        curl_easy_setopt(h, CURLOPT_PROXY, t->proxy.c_str());
    curl_easy_setopt(h, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
    if (t->get) {
        curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
        if (!t->body.empty()) {
            curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t->body.size()));
            curl_easy_setopt(h, CURLOPT_POSTFIELDS, t->body.data());
            curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, "GET");
        }
    } else {
        curl_easy_setopt(h, CURLOPT_POST, 1L);
        curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t->body.size()));
        curl_easy_setopt(h, CURLOPT_POSTFIELDS, t->body.data());
    }
    if (t->credentials) {
        // Offered only when the server asks, as the platform's client did.
        curl_easy_setopt(h, CURLOPT_USERNAME, t->userName.c_str());
        curl_easy_setopt(h, CURLOPT_PASSWORD, t->password.c_str());
        curl_easy_setopt(h, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC | CURLAUTH_DIGEST));
    }
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!t->caFile.empty()) {
        curl_easy_setopt(h, CURLOPT_SSL_CTX_FUNCTION, &Transfer::OnSslContext);
        curl_easy_setopt(h, CURLOPT_SSL_CTX_DATA, t.get());
    }
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &Transfer::OnHeader);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, t.get());
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &Transfer::OnWrite);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &Transfer::OnXferInfo);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, t.get());

    CURLcode rc = curl_easy_perform(h);
    long code = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &code);
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, nullptr);
    curl_slist_free_all(list);
    {
        std::lock_guard lock(t->m);
        if (!t->headersDone && rc == CURLE_OK && code > 0) {
            t->headersDone = true;
            t->status = code;
        }
        t->result = rc;
        t->finished = true;
        t->cv.notify_all();
    }
    // From here on the caller may reuse the connection; only our reference is dropped.
    t->connection.reset();
}

// ---------------------------------------------------------------------------------------------
// TWebProtocol

TWebProtocol::TWebProtocol() { EnsureCurl(); }

TWebProtocol::~TWebProtocol() { CloseHandles(); }

void TWebProtocol::CloseHandles() {
    std::shared_ptr<Transfer> t;
    std::shared_ptr<Connection> c;
    {
        std::lock_guard lock(mutex_);
        t = std::move(transfer_);
        c = std::move(connection_);
    }
    if (t)
        t->Cancel();
}

bool TWebProtocol::IsConnected() const {
    std::lock_guard lock(mutex_);
    return connection_ != nullptr;
}

bool TWebProtocol::Request(const std::string& url, const std::string& method, const std::string& postData,
                           const std::string& fileName, const std::string& referrer) {
    ResponseText.clear();
    StatusCode = 999;
    if (!URI.Parse(url))
        return false;
    if (!referrer.empty())
        URI.SetReferrer(referrer);

    if (URI.Host != URI.PreviousHost)
        CloseHandles();
    {
        std::lock_guard lock(mutex_);
        if (!connection_) {
            auto c = std::make_shared<Connection>();
            if (!c->easy)
                return false;
            connection_ = std::move(c);
        }
    }
    return Run(method, postData, fileName);
}

bool TWebProtocol::Run(const std::string& method, const std::string& postData, const std::string& fileName) {
    auto t = std::make_shared<Transfer>();
    t->url = (URI.IsHttps ? "https://" : "http://") + URI.Host + ":" + std::to_string(URI.Port) + URI.Path;
    t->body = postData;
    t->referrer = URI.Referrer;
    t->userAgent = UserAgent;
    t->acceptType = AcceptType;
    t->proxy = Proxy;
    t->https = URI.IsHttps;
    t->get = method.size() == 3 && StartsWithNoCase(method, "GET");
    t->credentials = URI.HasUserInfo;
    t->userName = URI.UserName;
    t->password = URI.Password;
    t->caFile = WebExtraCaFile();
    t->headers.push_back("Accept: " + AcceptType);
    t->headers.push_back("Expect:"); // no 100-continue round trip before a large body
    std::string_view extra = ExtraHeaders;
    while (!extra.empty()) {
        auto eol = extra.find_first_of("\r\n");
        std::string_view line = extra.substr(0, eol);
        if (!line.empty())
            t->headers.emplace_back(line);
        if (eol == std::string_view::npos)
            break;
        extra.remove_prefix(eol + 1);
    }

    {
        std::lock_guard lock(mutex_);
        if (!connection_)
            return false;
        t->connection = connection_;
        transfer_ = t;
    }

    // Leaves the request: the worker keeps the connection only if it is still busy with it.
    auto finish = [&](bool result) {
        bool busy;
        {
            std::lock_guard lock(t->m);
            busy = !t->finished;
        }
        if (busy)
            t->Cancel();
        std::lock_guard lock(mutex_);
        if (transfer_ == t)
            transfer_.reset();
        if (busy && connection_ == t->connection)
            connection_.reset();
        return result;
    };

    try {
        std::thread(&Transfer::Work, t).detach();
    } catch (const std::system_error&) {
        std::lock_guard lock(mutex_);
        transfer_.reset();
        return false;
    }

    const auto timeout = std::chrono::milliseconds(std::max(Timeout, 0));
    std::unique_lock lock(t->m);
    if (!t->cv.wait_for(lock, timeout, [&] { return t->headersDone || t->finished || t->cancelled.load(); })) {
        lock.unlock();
        StatusCode = 512;
        return finish(false);
    }
    if (!t->headersDone) {
        lock.unlock();
        return finish(false); // the send failed (or was broken off): the status stays 999
    }
    StatusCode = static_cast<int>(t->status);
    const long long contentLength = t->contentLength > 0 ? t->contentLength : 0;
    lock.unlock();
    if (StatusCode < 200 || StatusCode > 299)
        return finish(false);

    const std::size_t chunkSize = contentLength >= 65535 ? 4096 : 1024;
    std::FILE* file = nullptr;
    if (!fileName.empty()) {
        file = std::fopen(fileName.c_str(), "wbe");
        if (!file)
            return finish(false);
    }

    long long total = 0;
    bool endOfData = false;
    std::string chunk;
    for (;;) {
        lock.lock();
        // A server that sends its headers and then stalls must not hold the caller forever: the
        // read phase gives up after the same time-out without a byte.
        bool ready = t->cv.wait_for(lock, timeout, [&] {
            return t->pending.size() > t->pendingPos || t->finished || t->cancelled.load();
        });
        if (!ready || t->cancelled) {
            lock.unlock();
            break;
        }
        if (t->pending.size() == t->pendingPos) {
            endOfData = t->result == CURLE_OK;
            lock.unlock();
            break;
        }
        std::size_t n = std::min(chunkSize, t->pending.size() - t->pendingPos);
        chunk.assign(t->pending, t->pendingPos, n);
        t->pendingPos += n;
        if (t->pendingPos == t->pending.size()) {
            t->pending.clear();
            t->pendingPos = 0;
        } else if (t->pendingPos >= (1u << 20)) {
            t->pending.erase(0, t->pendingPos);
            t->pendingPos = 0;
        }
        t->cv.notify_all();
        lock.unlock();

        ResponseText.append(chunk.data(), ::strnlen(chunk.data(), chunk.size()));
        if (file) {
            std::size_t written = std::fwrite(chunk.data(), 1, chunk.size(), file);
            total += static_cast<long long>(written);
            if (OnProgress)
                OnProgress(ClampInt(static_cast<long long>(written)), ClampInt(total), ClampInt(contentLength));
            if (written != chunk.size())
                break;
        }
    }
    bool closed = true;
    if (file)
        closed = std::fclose(file) == 0;

    bool ok;
    if (contentLength > 0)
        ok = (file ? total : static_cast<long long>(ResponseText.size())) == contentLength;
    else
        ok = endOfData;
    return finish(ok && closed);
}

// ---------------------------------------------------------------------------------------------
// Percent-encoding

namespace {

bool MustEncode(unsigned char c) {
    if (c >= 0x80)
        return true;
    switch (c) {
    case 0x0A: case 0x0D: case 0x20: case 0x22: case 0x23: case 0x24: case 0x25: case 0x26:
    case 0x28: case 0x29: case 0x2B: case 0x2C: case 0x2F: case 0x3A: case 0x3B: case 0x3C:
    case 0x3E: case 0x3F: case 0x5B: case 0x5D: case 0x5E: case 0x60: case 0x7B: case 0x7C:
    case 0x7D: case 0x7E:
        return true;
    default:
        return false;
    }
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

std::string TWebProtocol::URLEncode(std::string_view text) { return Encode(text, false); }

std::string TWebProtocol::URLEncodeKeepAmpersand(std::string_view text) { return Encode(text, true); }

} // namespace kwo
