#pragma once
// Window handles and posted messages between the program and its plug-in processes. A handle is a
// random non-zero 31-bit token; the window behind it listens on the local socket
// <runtime folder>/kwo/wnd-<handle>. A poster connects and writes one line "msg wParam lParam" per
// message (decimal numbers). Only peers of our own user are heard; the check goes through a seam so
// tests can present a stranger without a second account.
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <thread>

namespace kwo {

struct TWindowMessage {
    std::uint32_t Msg = 0;
    std::int64_t WParam = 0;
    std::int64_t LParam = 0;
};

// Parses one line "msg wParam lParam" (a trailing CR is accepted). False for anything else.
bool ParseWindowMessageLine(std::string_view line, TWindowMessage& out);
std::string FormatWindowMessageLine(const TWindowMessage& message);

// <runtime folder>/kwo; created private. Empty when no private folder can be had.
std::string WindowSocketDir();
std::string WindowSocketPath(std::uint32_t handle);

// Posts one message to the window behind `handle`; returns once the line is written (the receiver
// runs it later). False when no such window listens.
bool PostWindowMessage(std::uint32_t handle, const TWindowMessage& message, std::string* error = nullptr);

// The peer check seam: gives the user id of the process at the other end of a connected socket.
using TPeerUidFunction = std::function<bool(int fd, uid_t& uid)>;
// nullptr restores the real check (SO_PEERCRED).
void SetPeerUidFunction(TPeerUidFunction function);

// One listening window handle. Messages are read on a private thread and handed to the dispatcher
// there; the owner queues them to its main thread (the shell does so with a queued call).
class TWindowEndpoint {
public:
    using TDispatcher = std::function<void(const TWindowMessage&)>;
    using TLogger = std::function<void(const std::string&)>;

    TWindowEndpoint() = default;
    ~TWindowEndpoint();
    TWindowEndpoint(const TWindowEndpoint&) = delete;
    TWindowEndpoint& operator=(const TWindowEndpoint&) = delete;

    // Draws a handle, binds its socket and starts listening. False (with a reason) when no socket
    // could be made.
    bool Listen(TDispatcher dispatcher, TLogger logger = {}, std::string* error = nullptr);
    // Stops listening and removes the socket. Safe to call twice and from a process about to end.
    void Close();

    std::uint32_t Handle() const { return HandleValue; }
    const std::string& SocketPath() const { return Path; }
    // Connections refused because the peer was another user (for the log and for tests).
    int RefusedCount() const { return Refused.load(); }

private:
    void Run();
    // False (after logging) when the poster is not of our user.
    bool Admit(int client);
    // Reads what a poster sent and dispatches its whole lines; false when its connection is done.
    bool Receive(int client, std::string& pending, std::size_t& total);
    void Log(const std::string& text);

    TDispatcher Dispatcher;
    TLogger Logger;
    std::uint32_t HandleValue = 0;
    std::string Path;
    int ListenFd = -1;
    int WakeFd[2] = {-1, -1};
    std::thread Worker;
    std::atomic<int> Refused{0};
};

// Removes sockets left behind by windows whose program has ended (nobody accepts on them).
void RemoveStaleWindowSockets();

} // namespace kwo
