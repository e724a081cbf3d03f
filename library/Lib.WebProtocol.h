#pragma once
// The one HTTP(S) client of the system. Every server call, the usage log and every download of the
// updater go through TWebProtocol: it keeps its connection to one host between requests, ends every
// request within its time-out as a whole (connect, send, status and body together, however slowly a
// server trickles its bytes), and collects the reply as text, optionally also into a file.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace kwo {

// Process-wide settings of the HTTP client. The session sets them from its settings table at start.
// The password WinINet would offer for URLs without one; only sent when the URL names a user.
void SetWebDefaultPassword(std::string password);
std::string WebDefaultPassword();
// A PEM file of extra certificate authorities trusted beside the system's own (tests, private CAs).
// Empty means none. Certificates are always verified.
void SetWebExtraCaFile(std::string path);
std::string WebExtraCaFile();
// The system's CA bundle: where the distribution keeps it, empty when it has none. Where it is
// missing (a machine without the system's CA certificates) the extra CA file alone is trusted.
// Tests set a missing file to see that.
void SetWebSystemCaBundle(std::string path);
std::string WebSystemCaBundle();

class TWebURI {
public:
    std::string Protocol;   // upper case; "HTTP" when the URL has no "://"
    std::string Host;       // empty means the URL is unusable
    std::uint16_t Port = 0; // 80, or 443 for HTTPS, when the URL gives none
    std::string UserName;   // "anonymous" unless the URL carries user information
    std::string Password;   // the default password unless the URL carries one
    std::string Path;       // from the first "/" after the host, query included; "/" when none
    std::string PreviousHost;
    std::string Referrer; // sent with the next request
    bool IsHttps = false;
    // Our addition: whether the URL itself carried user information, so credentials never go out
    // for URLs that did not ask for them.
    bool HasUserInfo = false;

    // True when a host was found. Remembers the previous URL (without user information) as the
    // referrer of the next request.
    bool Parse(std::string_view url);
    void SetReferrer(std::string referrer) { Referrer = std::move(referrer); }
};

// Reads the header lines of the responses to one request as they arrive, one line a call (line
// ends allowed), and tells the status and Content-Length of the reply the caller waits for: interim
// answers, redirects that are followed and the one challenge answered with the URL's credentials
// are passed over.
class TResponseHeaderReader {
public:
    bool Credentials = false;     // the URL carries user information: one challenge is answered
    bool Done = false;            // the awaited reply's headers are complete
    long Status = 0;              // its status
    long long ContentLength = -1; // its Content-Length; -1 when none or unreadable
    void Line(std::string_view line);

private:
    long LineStatus = 0;
    long long LineLength = -1;
    bool LineLocation = false;
    bool LineChallenge = false;
    int Challenges = 0;
};

// How a request waits when it is made on the thread that set the waiter (the window's): Wait gets
// the transfer to run on a thread of its own and returns once it has ended, keeping its own thread
// going meanwhile (painting, the automation object's callers) and calling `progress` there now and
// then so progress reports reach widgets on their own thread. When it has to give up early (the
// application ends), it calls `cancel`, which breaks the transfer off even if it has not begun,
// and still returns only once the transfer has ended.
class IRequestWaiter {
public:
    virtual ~IRequestWaiter() = default;
    virtual void Wait(const std::function<void()>& transfer, const std::function<void()>& progress,
                      const std::function<void()>& cancel) = 0;
};
// Sets the waiter for requests made on the calling thread (null: they block it as they run, as
// every other thread's do).
void SetRequestWaiter(IRequestWaiter* waiter);

class TWebProtocol {
public:
    // (bytes of this chunk, bytes so far, content length or 0)
    using TProgressEvent = std::function<void(int, int, int)>;

    TWebProtocol();
    ~TWebProtocol();
    TWebProtocol(const TWebProtocol&) = delete;
    TWebProtocol& operator=(const TWebProtocol&) = delete;

    std::string Proxy; // empty: the system's preconfigured settings
    TWebURI URI;
    std::string AcceptType = "*/*";
    std::string UserAgent = "Mozilla/4.0 (compatible; MSIE 5.01; Windows NT 5.0)";
    std::string HttpVersion = "HTTP/1.1";
    std::string ExtraHeaders = "Content-Type: application/x-www-form-urlencoded";
    std::string ResponseText;
    bool CacheWrite = false;
    int StatusCode = 999;
    TProgressEvent OnProgress;
    int Timeout = 30000; // milliseconds for the whole request, body included
    // The most reply bytes held in memory. A longer reply read into memory fails (its status kept,
    // FailureReason saying so); with a target file the download goes on and ResponseText keeps only
    // its first MaxResponseBytes.
    std::size_t MaxResponseBytes = 16u << 20;
    // Why the last request failed, in words for the log; empty after a success.
    std::string FailureReason;
    // Bounds on a body written to a file, so that a server that never stops sending cannot fill the
    // disk: the request fails, FileStop says why and the file is cut back to nothing when the body
    // would pass MaxFileBytes (0: no ceiling) or the Content-Length the server announced, or would
    // leave less than MinFreeDiskBytes free where the file lies. A length announced beyond a bound
    // is refused before a byte is written.
    enum class TFileStop { None, OverCeiling, OverAnnounced, DiskFull };
    long long MaxFileBytes = 0;
    long long MinFreeDiskBytes = 64ll << 20;
    // The free bytes of the disk an open file lies on: the system's figure unless set. A test sets
    // a disk of its own, as the machine's is shared with every other writer.
    std::function<long long(int fd)> FreeDiskBytes;
    TFileStop FileStop = TFileStop::None;

    void SetTimeout(int milliseconds) { Timeout = milliseconds; }

    // Drops the connection and breaks off a transfer under way (also from within OnProgress or from
    // another thread); the next request connects anew.
    void CloseHandles();
    // Breaks off the request under way and refuses every later one: for a client being let go
    // while another thread may still be starting its request.
    void Abort();

    // True only for a 2xx status whose whole body arrived. "GET" in any letter case sends a GET,
    // anything else a POST. PostData goes out unchanged; FileName, when set, receives the body (a
    // link planted at that name is not written through). On the request waiter's thread the
    // transfer runs beside that thread's events; a second request made meanwhile on the same
    // instance (from an event served during the wait) fails at once and leaves the first alone.
    bool Request(const std::string& url, const std::string& method, const std::string& postData = {},
                 const std::string& fileName = {}, const std::string& referrer = {});

    static std::string URLEncode(std::string_view text);
    static std::string URLEncodeKeepAmpersand(std::string_view text);

    // True while a connection to the current host is kept for the next request.
    bool IsConnected() const;

    struct Connection;
    struct Transfer;

private:
    bool RequestInPlace(const std::string& url, const std::string& method, const std::string& postData,
                        const std::string& fileName, const std::string& referrer);
    bool Run(Transfer& t, const std::string& method, const std::string& postData,
             const std::string& fileName);

    mutable std::mutex mutex_;               // guards the two pointers below against CloseHandles
    bool aborted_ = false;                   // under mutex_: set by Abort
    std::shared_ptr<Connection> connection_; // the "internet handle and connection"
    std::shared_ptr<Transfer> transfer_;     // the request under way
    bool waiting_ = false;                   // a request waits through the request waiter
    TWebProtocol* twin_ = nullptr;           // where that request runs (guarded by mutex_)
};

} // namespace kwo
