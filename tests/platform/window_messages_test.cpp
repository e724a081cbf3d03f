// The window-message channel over real local sockets: lines posted by another process arrive in
// order, bad lines and strangers are turned away, and a closed window leaves no socket behind.
#include "platform/WindowMessages.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace kwo {
namespace {

// A line is accepted only with exactly three decimal fields, separated by any run of spaces and
// optionally ending in a carriage return. The first field must be non-negative and fit 32 bits, so
// 4294967296 (2^32) is refused; the other two may be negative. Hex, letters and too few or too
// many fields are refused.
TEST(WindowMessageLine, ParsesOnlyThreeDecimalNumbers) {
    struct Case {
        const char* line;
        bool ok;
        std::uint32_t msg;
        std::int64_t w, l;
    } cases[] = {
        {"5031 0 0", true, 5031, 0, 0},       {"99789 12 -7\r", true, 99789, 12, -7},
        {"  5026   1  2 ", true, 5026, 1, 2}, {"5031 0", false, 0, 0, 0},
        {"5031 0 0 0", false, 0, 0, 0},       {"5031 0x1 0", false, 0, 0, 0},
        {"-5 0 0", false, 0, 0, 0},           {"4294967296 0 0", false, 0, 0, 0},
        {"abc 0 0", false, 0, 0, 0},          {"", false, 0, 0, 0},
    };
    for (const auto& c : cases) {
        TWindowMessage m;
        EXPECT_EQ(ParseWindowMessageLine(c.line, m), c.ok) << c.line;
        if (c.ok) {
            EXPECT_EQ(m.Msg, c.msg) << c.line;
            EXPECT_EQ(m.WParam, c.w) << c.line;
            EXPECT_EQ(m.LParam, c.l) << c.line;
        }
    }
    // Formatting ends the line with a line feed; with that stripped, parsing gives back the same
    // message and negative lParam.
    TWindowMessage m{5032, 1, -2}, back;
    std::string line = FormatWindowMessageLine(m);
    ASSERT_EQ(line.back(), '\n');
    ASSERT_TRUE(ParseWindowMessageLine(line.substr(0, line.size() - 1), back));
    EXPECT_EQ(back.Msg, 5032u);
    EXPECT_EQ(back.LParam, -2);
}

class WindowEndpointTest : public ::testing::Test {
protected:
    // Each test gets its own runtime folder through XDG_RUNTIME_DIR, so socket paths never clash
    // between tests.
    void SetUp() override {
        char tmpl[] = "/tmp/kwo-wm-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        Dir = tmpl;
        ::setenv("XDG_RUNTIME_DIR", Dir.c_str(), 1);
    }
    void TearDown() override {
        SetPeerUidFunction(nullptr);
        std::system(("rm -rf " + Dir).c_str());
        ::unsetenv("XDG_RUNTIME_DIR");
    }

    bool Listen(TWindowEndpoint& endpoint) {
        // The callback runs on the endpoint's own thread, so Received is guarded by Mutex, and
        // each message wakes WaitFor.
        return endpoint.Listen([this](const TWindowMessage& m) {
            std::lock_guard lock(Mutex);
            Received.push_back(m);
            Changed.notify_all();
        });
    }
    bool WaitFor(std::size_t count) {
        std::unique_lock lock(Mutex);
        // The wait gives up after five seconds and returns false, so a lost message fails the test
        // instead of hanging it.
        return Changed.wait_for(lock, std::chrono::seconds(5), [&] { return Received.size() >= count; });
    }
    // Writes raw bytes to a window's socket the way a careless plug-in might.
    static void Raw(const std::string& path, const std::string& bytes) {
        int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        // Copying at most one byte less than sun_path keeps the zeroed address terminated.
        path.copy(addr.sun_path, sizeof(addr.sun_path) - 1);
        ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0);
        // MSG_NOSIGNAL turns a write to an already closed connection into an error return rather
        // than a SIGPIPE that would end the test.
        ASSERT_EQ(::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
        ::close(fd);
    }

    std::string Dir;
    std::mutex Mutex;
    std::condition_variable Changed;
    std::vector<TWindowMessage> Received;
};

TEST_F(WindowEndpointTest, PostedMessagesArriveInOrderFromAnotherProcess) {
    TWindowEndpoint window;
    ASSERT_TRUE(Listen(window));
    EXPECT_GT(window.Handle(), 0u);
    EXPECT_LE(window.Handle(), 0x7FFFFFFFu);
    // The socket's path is built from the runtime folder and the handle.
    EXPECT_EQ(window.SocketPath(), Dir + "/kwo/wnd-" + std::to_string(window.Handle()));
    struct stat st {};
    ASSERT_EQ(::stat((Dir + "/kwo").c_str(), &st), 0);
    // The folder holding window sockets is open to its owner only.
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    std::string tool = std::string(KWO_BINARY_DIR) + "/tools/kwo-post";
    std::string h = std::to_string(window.Handle());
    ASSERT_EQ(std::system((tool + " " + h + " 5031").c_str()), 0);
    // Waiting for the first post before sending the next fixes their order, since each post comes
    // over its own connection.
    ASSERT_TRUE(WaitFor(1));
    ASSERT_EQ(std::system((tool + " " + h + " 5026 3 -4").c_str()), 0);
    ASSERT_TRUE(PostWindowMessage(window.Handle(), {99789, 0, 0}));
    ASSERT_TRUE(WaitFor(3));
    std::lock_guard lock(Mutex);
    EXPECT_EQ(Received[0].Msg, 5031u);
    EXPECT_EQ(Received[1].Msg, 5026u);
    EXPECT_EQ(Received[1].WParam, 3);
    EXPECT_EQ(Received[1].LParam, -4);
    EXPECT_EQ(Received[2].Msg, 99789u);
}

TEST_F(WindowEndpointTest, BadLinesAreSkippedAndGoodOnesInTheSameWriteStillRun) {
    TWindowEndpoint window;
    ASSERT_TRUE(Listen(window));
    // In one write the garbage line and the 4000-byte line are dropped, while the valid line
    // between them is still delivered.
    Raw(window.SocketPath(), "garbage\n5025 0 0\n" + std::string(4000, 'x') + "\n");
    // A last line without a line feed still counts once the connection closes.
    Raw(window.SocketPath(), "5029 1 1"); // no final line feed
    ASSERT_TRUE(WaitFor(2));
    // The short pause gives any extra, wrongly accepted message time to arrive before the count is
    // checked.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::lock_guard lock(Mutex);
    ASSERT_EQ(Received.size(), 2u);
    EXPECT_EQ(Received[0].Msg, 5025u);
    EXPECT_EQ(Received[1].Msg, 5029u);
}

TEST_F(WindowEndpointTest, PosterOfAnotherUserIsRefused) {
    SetPeerUidFunction([](int, uid_t& uid) {
        uid = ::geteuid() + 1;
        return true;
    });
    TWindowEndpoint window;
    ASSERT_TRUE(Listen(window));
    // The endpoint may drop the connection before the line is written, so the post's own result
    // says nothing here; what counts is that the message is refused.
    PostWindowMessage(window.Handle(), {5031, 0, 0});
    // Polls for up to two seconds (200 steps of 10 ms) until the refusal is counted.
    for (int i = 0; i < 200 && window.RefusedCount() == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(window.RefusedCount(), 1);

    // A peer whose credentials cannot be read is a stranger too.
    SetPeerUidFunction([](int, uid_t&) { return false; });
    PostWindowMessage(window.Handle(), {5031, 0, 0});
    for (int i = 0; i < 200 && window.RefusedCount() < 2; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(window.RefusedCount(), 2);

    SetPeerUidFunction(nullptr);
    // With the default check restored the post is accepted, and Received holds only this message,
    // so neither refused post was delivered.
    ASSERT_TRUE(PostWindowMessage(window.Handle(), {5032, 0, 0}));
    ASSERT_TRUE(WaitFor(1));
    std::lock_guard lock(Mutex);
    ASSERT_EQ(Received.size(), 1u);
    EXPECT_EQ(Received[0].Msg, 5032u);
}

TEST_F(WindowEndpointTest, SilentOrSlowPostersNeverDelayARealPost) {
    TWindowEndpoint window;
    ASSERT_TRUE(Listen(window));
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    window.SocketPath().copy(addr.sun_path, sizeof(addr.sun_path) - 1);
    // Ten posters that connect and say nothing, and one that stops half-way through its line: each
    // may hold its own connection for two seconds, one after another they would hold the window 22.
    std::vector<int> idle;
    for (int i = 0; i < 11; ++i) {
        int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0);
        idle.push_back(fd);
    }
    ASSERT_EQ(::send(idle.back(), "50", 2, MSG_NOSIGNAL), 2);
    // The real post must arrive within WaitFor's five seconds while all eleven connections are
    // still open.
    ASSERT_TRUE(PostWindowMessage(window.Handle(), {5031, 0, 0}));
    EXPECT_TRUE(WaitFor(1));
    // The slow one's line still counts when it is finished in time.
    ASSERT_EQ(::send(idle.back(), "26 1 2\n", 7, MSG_NOSIGNAL), 7);
    EXPECT_TRUE(WaitFor(2));
    for (int fd : idle)
        ::close(fd);
    std::lock_guard lock(Mutex);
    ASSERT_EQ(Received.size(), 2u);
    EXPECT_EQ(Received[0].Msg, 5031u);
    EXPECT_EQ(Received[1].Msg, 5026u);
}

TEST_F(WindowEndpointTest, ClosedAndDeadWindowsLeaveNoSocket) {
    std::string path;
    std::uint32_t handle = 0;
    {
        TWindowEndpoint window;
        ASSERT_TRUE(Listen(window));
        path = window.SocketPath();
        handle = window.Handle();
    }
    // Destroying the endpoint removes its socket file.
    EXPECT_NE(::access(path.c_str(), F_OK), 0);
    std::string error;
    EXPECT_FALSE(PostWindowMessage(handle, {5031, 0, 0}, &error));
    EXPECT_FALSE(error.empty());
    // Handle 0 is refused outright.
    EXPECT_FALSE(PostWindowMessage(0, {5031, 0, 0}));

    // A socket whose program died without closing it is swept; a live one stays.
    std::string stale = Dir + "/kwo/wnd-12345";
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    stale.copy(addr.sun_path, sizeof(addr.sun_path) - 1);
    // Binding creates a socket file; closing it without removing the file leaves a path with no
    // listener behind it.
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0);
    ::close(fd);
    TWindowEndpoint live;
    ASSERT_TRUE(Listen(live));
    // Only the socket with no listener is removed; the live endpoint's socket stays.
    RemoveStaleWindowSockets();
    EXPECT_NE(::access(stale.c_str(), F_OK), 0);
    EXPECT_EQ(::access(live.SocketPath().c_str(), F_OK), 0);
}

} // namespace
} // namespace kwo
