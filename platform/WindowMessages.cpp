/*
 * Carries posted messages over local stream sockets, one socket file per window handle in a
 * private folder of the runtime directory. PostWindowMessage connects to the handle's socket and
 * writes one formatted line. TWindowEndpoint::Listen binds a randomly drawn handle and starts a
 * worker thread. That thread's Run loop polls the listener, a wake pipe and every admitted poster
 * together, and Receive splits their bytes into lines that reach the dispatcher on that thread.
 * Close wakes the loop through the pipe, joins it and removes the socket file; the peer-uid seam
 * is a global guarded by a mutex.
 */
#include "platform/WindowMessages.h"

#include "platform/RuntimeDir.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <random>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace kwo {

namespace {

// A poster writes a few bytes at once; a peer that dawdles or floods is dropped so it cannot hold
// the listener up.
constexpr int kConnectionMillis = 2000;
// A pending partial line longer than this ends its connection; complete lines are consumed before
// the check.
constexpr std::size_t kMaxLine = 128;
// Counts every byte a connection has sent, including lines already dispatched.
constexpr std::size_t kMaxBytesPerConnection = 64 * 1024;
// Once this many posters are open, a new one evicts the oldest.
constexpr std::size_t kMaxClients = 64;

std::mutex gPeerMutex;
TPeerUidFunction gPeerUid;

bool RealPeerUid(int fd, uid_t& uid) {
    struct ucred cred {};
    socklen_t len = sizeof(cred);
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || len != sizeof(cred))
        return false;
    uid = cred.uid;
    return true;
}

// Copies the seam under the lock and calls it outside, so a slow check never blocks
// SetPeerUidFunction.
bool PeerUid(int fd, uid_t& uid) {
    TPeerUidFunction f;
    {
        std::lock_guard lock(gPeerMutex);
        f = gPeerUid;
    }
    return f ? f(fd, uid) : RealPeerUid(fd, uid);
}

// The whole text must be one number: "12x" and "" fail, a uint32_t refuses "-1" and "4294967296",
// and a leading "+" is never accepted.
template <typename T> bool ParseNumber(std::string_view text, T& out) {
    if (text.empty())
        return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

bool MakeAddress(const std::string& path, sockaddr_un& addr) {
    std::memset(&addr, 0, sizeof(addr));
    addr.sun_family = AF_UNIX;
    // The zeroed buffer keeps a terminating NUL, so the path must be strictly shorter than
    // sun_path.
    if (path.size() >= sizeof(addr.sun_path))
        return false;
    std::memcpy(addr.sun_path, path.data(), path.size());
    return true;
}

// The mutex guards the shared generator; the range 1..0x7FFFFFFF matches what PostWindowMessage
// accepts.
std::uint32_t DrawHandle() {
    static std::mutex m;
    static std::mt19937 gen{std::random_device{}()};
    std::lock_guard lock(m);
    std::uniform_int_distribution<std::uint32_t> dist(1, 0x7FFFFFFF);
    return dist(gen);
}

// True when something accepts connections on the socket file.
bool Alive(const std::string& path) {
    sockaddr_un addr;
    if (!MakeAddress(path, addr))
        return false;
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return true; // cannot tell; leave it
    // Any failure other than ECONNREFUSED, which means nothing listens on the socket file, counts
    // as alive, so the file is kept.
    bool alive =
        ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0 || errno != ECONNREFUSED;
    ::close(fd);
    return alive;
}

} // namespace

bool ParseWindowMessageLine(std::string_view line, TWindowMessage& out) {
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    std::string_view parts[3];
    int n = 0;
    std::size_t pos = 0;
    // Runs of spaces separate tokens and may lead or trail, and a fourth token fails at once: "  5
    // -1 2 " gives 5, -1 and 2.
    while (pos < line.size()) {
        if (line[pos] == ' ') {
            ++pos;
            continue;
        }
        std::size_t end = line.find(' ', pos);
        if (end == std::string_view::npos)
            end = line.size();
        if (n == 3)
            return false;
        parts[n++] = line.substr(pos, end - pos);
        pos = end;
    }
    TWindowMessage m;
    if (n != 3 || !ParseNumber(parts[0], m.Msg) || !ParseNumber(parts[1], m.WParam) ||
        !ParseNumber(parts[2], m.LParam))
        return false;
    // Parsed into a local first, so out is untouched on failure.
    out = m;
    return true;
}

// {5, -1, 2} gives "5 -1 2\n", which the parser reads back.
std::string FormatWindowMessageLine(const TWindowMessage& message) {
    return std::to_string(message.Msg) + " " + std::to_string(message.WParam) + " " +
           std::to_string(message.LParam) + "\n";
}

// Checked on every call, so a folder removed since then is created again and one taken over is
// refused.
std::string WindowSocketDir() {
    std::string runtime = UserRuntimeDir();
    if (runtime.empty())
        return {};
    std::string dir = runtime + "/kwo";
    return EnsurePrivateDir(dir) ? dir : std::string();
}

std::string WindowSocketPath(std::uint32_t handle) {
    std::string dir = WindowSocketDir();
    return dir.empty() ? std::string() : dir + "/wnd-" + std::to_string(handle);
}

void SetPeerUidFunction(TPeerUidFunction function) {
    std::lock_guard lock(gPeerMutex);
    gPeerUid = std::move(function);
}

bool PostWindowMessage(std::uint32_t handle, const TWindowMessage& message, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error)
            *error = why;
        return false;
    };
    // The same range DrawHandle draws from, so 0 or a handle above 31 bits never reaches the file
    // system.
    if (handle == 0 || handle > 0x7FFFFFFF)
        return fail("invalid window handle");
    std::string path = WindowSocketPath(handle);
    sockaddr_un addr;
    if (path.empty() || !MakeAddress(path, addr))
        return fail("no runtime folder");
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return fail(std::strerror(errno));
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0) {
        std::string why = std::string("no window ") + std::to_string(handle) + ": " + std::strerror(errno);
        ::close(fd);
        return fail(why);
    }
    std::string line = FormatWindowMessageLine(message);
    std::size_t done = 0;
    while (done < line.size()) {
        // MSG_NOSIGNAL turns a receiver that closed early into an EPIPE error instead of a SIGPIPE
        // that would end the poster.
        ssize_t w = ::send(fd, line.data() + done, line.size() - done, MSG_NOSIGNAL);
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0) {
            std::string why = std::strerror(errno);
            ::close(fd);
            return fail(why);
        }
        done += static_cast<std::size_t>(w);
    }
    ::close(fd);
    return true;
}

void RemoveStaleWindowSockets() {
    std::string dir = WindowSocketDir();
    if (dir.empty())
        return;
    DIR* d = ::opendir(dir.c_str());
    if (!d)
        return;
    while (dirent* e = ::readdir(d)) {
        if (std::strncmp(e->d_name, "wnd-", 4) != 0)
            continue;
        std::string path = dir + "/" + e->d_name;
        struct stat st {};
        // Uses lstat, so only socket files themselves are tested and removed, never links.
        if (::lstat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode) && !Alive(path))
            ::unlink(path.c_str());
    }
    ::closedir(d);
}

TWindowEndpoint::~TWindowEndpoint() {
    Close();
}

bool TWindowEndpoint::Listen(TDispatcher dispatcher, TLogger logger, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error)
            *error = why;
        return false;
    };
    if (ListenFd >= 0)
        return fail("already listening");
    Dispatcher = std::move(dispatcher);
    Logger = std::move(logger);
    if (WindowSocketDir().empty())
        return fail("no private runtime folder");
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return fail(std::strerror(errno));
    // Up to 16 draws. EADDRINUSE means a socket file for that handle already exists, live or
    // stale, so another handle is tried; if every draw is taken, Path stays empty and listening
    // fails.
    for (int attempt = 0; attempt < 16; ++attempt) {
        std::uint32_t handle = DrawHandle();
        std::string path = WindowSocketPath(handle);
        sockaddr_un addr;
        if (!MakeAddress(path, addr)) {
            ::close(fd);
            return fail("socket path too long: " + path);
        }
        if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0) {
            HandleValue = handle;
            Path = path;
            break;
        }
        if (errno != EADDRINUSE) {
            std::string why = std::strerror(errno);
            ::close(fd);
            return fail(why);
        }
    }
    if (Path.empty() || ::listen(fd, 16) != 0) {
        ::close(fd);
        return fail("cannot listen");
    }
    // The wake pipe lets Close interrupt the worker's poll.
    if (::pipe2(WakeFd, O_CLOEXEC | O_NONBLOCK) != 0) {
        ::close(fd);
        ::unlink(Path.c_str());
        return fail(std::strerror(errno));
    }
    ListenFd = fd;
    // Started last, once ListenFd and WakeFd are set, since Run reads both.
    Worker = std::thread([this] { Run(); });
    return true;
}

void TWindowEndpoint::Close() {
    if (ListenFd < 0)
        return;
    // The byte wakes poll and Run returns; joining before closing keeps the worker from polling
    // closed descriptors.
    if (Worker.joinable()) {
        char c = 1;
        [[maybe_unused]] ssize_t w = ::write(WakeFd[1], &c, 1);
        Worker.join();
    }
    ::close(ListenFd);
    ListenFd = -1;
    ::close(WakeFd[0]);
    ::close(WakeFd[1]);
    WakeFd[0] = WakeFd[1] = -1;
    ::unlink(Path.c_str());
}

void TWindowEndpoint::Log(const std::string& text) {
    if (Logger)
        Logger(text);
}

// All posters are served together from one poll loop: a silent or slow one only ever holds its
// own connection (for at most kConnectionMillis), never another poster's message.
void TWindowEndpoint::Run() {
    using Clock = std::chrono::steady_clock;
    struct Client {
        int Fd;
        Clock::time_point Deadline;
        std::string Pending;
        std::size_t Total = 0;
    };
    std::vector<Client> clients;
    auto drop = [&](std::size_t i) {
        ::close(clients[i].Fd);
        clients.erase(clients.begin() + static_cast<std::ptrdiff_t>(i));
    };
    // Closes whatever posters remain, whichever way Run returns.
    struct CloseAll {
        std::vector<Client>& Clients;
        ~CloseAll() {
            for (const Client& c : Clients)
                ::close(c.Fd);
        }
    } closeAll{clients};

    for (;;) {
        // Rebuilt each round: slot 0 is the listener, slot 1 the wake pipe, and slot 2 + i client
        // i.
        std::vector<pollfd> fds = {{ListenFd, POLLIN, 0}, {WakeFd[0], POLLIN, 0}};
        auto next = Clock::time_point::max();
        for (const Client& c : clients) {
            fds.push_back({c.Fd, POLLIN, 0});
            next = std::min(next, c.Deadline);
        }
        int timeout = -1;
        if (!clients.empty()) {
            // Waits until just after the earliest deadline: 350.4 ms left truncates to 350, and
            // the +1 makes 351, so that client is already due when poll returns; the wait is
            // clamped to 0..2000.
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(next - Clock::now()).count();
            timeout = static_cast<int>(std::clamp<long long>(left + 1, 0, kConnectionMillis));
        }
        // Any poll error other than EINTR ends the loop.
        if (::poll(fds.data(), fds.size(), timeout) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        // Any event on the pipe, a byte or an error, stops the thread.
        if (fds[1].revents)
            return;

        // Newest connections last, so indexes of the polled ones stay valid while they are served.
        const std::size_t polled = clients.size();
        for (std::size_t i = polled; i-- > 0;) {
            const short events = fds[2 + i].revents;
            if (events == 0) {
                if (Clock::now() >= clients[i].Deadline)
                    drop(i);
                continue;
            }
            // The deadline is fixed at accept, so even a poster that keeps sending is cut off
            // after kConnectionMillis.
            if (!Receive(clients[i].Fd, clients[i].Pending, clients[i].Total) ||
                Clock::now() >= clients[i].Deadline)
                drop(i);
        }
        // One connection is accepted per round; others stay queued for the next poll.
        if (fds[0].revents & POLLIN) {
            int client = ::accept4(ListenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
            if (client >= 0 && !Admit(client)) {
                ::close(client);
            } else if (client >= 0) {
                if (clients.size() >= kMaxClients)
                    drop(0); // the oldest poster has had the longest to speak
                clients.push_back(
                    {client, Clock::now() + std::chrono::milliseconds(kConnectionMillis), {}, 0});
            }
        }
    }
}

bool TWindowEndpoint::Admit(int client) {
    // Starts at -1 so that a failed lookup logs "?" as the user.
    uid_t uid = static_cast<uid_t>(-1);
    if (PeerUid(client, uid) && uid == ::geteuid())
        return true;
    // Atomic because RefusedCount reads it from other threads.
    ++Refused;
    Log("window " + std::to_string(HandleValue) + ": refused a poster of user " +
        (uid == static_cast<uid_t>(-1) ? std::string("?") : std::to_string(uid)));
    return false;
}

bool TWindowEndpoint::Receive(int client, std::string& pending, std::size_t& total) {
    char buf[512];
    ssize_t n = ::recv(client, buf, sizeof(buf), 0);
    // EAGAIN can follow a readiness report on a nonblocking socket; the connection stays open.
    if (n < 0 && (errno == EINTR || errno == EAGAIN))
        return true;
    if (n <= 0) {
        // A last line without its line feed still counts once the poster has closed.
        TWindowMessage m;
        // Only an orderly close (n == 0) dispatches the leftover; a read error drops it.
        if (n == 0 && !pending.empty() && ParseWindowMessageLine(pending, m) && Dispatcher)
            Dispatcher(m);
        return false;
    }
    total += static_cast<std::size_t>(n);
    // The limit is checked before appending, so the chunk that crosses it is discarded along with
    // its lines.
    if (total > kMaxBytesPerConnection)
        return false;
    pending.append(buf, static_cast<std::size_t>(n));
    std::size_t nl;
    // Dispatches each complete line in order: "1 2 3\n4 5" dispatches {1, 2, 3} and leaves "4 5"
    // pending.
    while ((nl = pending.find('\n')) != std::string::npos) {
        TWindowMessage m;
        if (ParseWindowMessageLine(std::string_view(pending).substr(0, nl), m)) {
            if (Dispatcher)
                Dispatcher(m);
        } else {
            Log("window " + std::to_string(HandleValue) + ": ignored a malformed message line");
        }
        pending.erase(0, nl + 1);
    }
    return pending.size() <= kMaxLine;
}

} // namespace kwo
