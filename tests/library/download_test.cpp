// Downloads against a real HTTP server on loopback: the target appears only whole, failures leave
// nothing behind and keep an earlier file, and server file names cannot leave the chosen folder.
#include "library/Lib.Download.h"
#include "library/Lib.WebProtocol.h"
#include "tests/support/FakeService.h"
#include "tests/support/ScriptedFileChooser.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <sys/statvfs.h>

namespace kwo {
namespace {

using test::FakeService;

FakeService::Response File(std::string body, FakeService::Fault fault = FakeService::Fault::None,
                           int status = 200) {
    FakeService::Response r;
    r.status = status;
    r.body = std::move(body);
    r.contentType = "application/octet-stream";
    r.fault = fault;
    return r;
}

constexpr long long kCeiling = 4ll << 20;

// Free bytes where `folder` lies.
long long FreeBytes(const std::string& folder) {
    struct statvfs disk {};
    if (::statvfs(folder.c_str(), &disk) != 0)
        return 0;
    return static_cast<long long>(disk.f_bavail) * static_cast<long long>(disk.f_frsize);
}

class DownloadTest : public ::testing::Test {
protected:
    FakeService fake;
    test::TempFolder folder{"download"};
    TWebProtocol web;
    void SetUp() override { web.SetTimeout(3000); }
};

TEST_F(DownloadTest, WholeBodyBecomesTheTargetWithProgress) {
    const std::string body(200000, 'x');
    fake.Reply("files/a.pdf", File(body));
    folder.Write("a.pdf", "old");
    long long last = 0, total = 0;
    const TDownloadResult r = DownloadFile(web, fake.Url("files/a.pdf"), folder.File("a.pdf"), kCeiling,
                                           [&](long long done, long long whole) {
                                               EXPECT_GE(done, last);
                                               last = done;
                                               total = whole;
                                           });
    ASSERT_TRUE(r.Ok) << r.Error;
    EXPECT_EQ(r.Status, 200);
    EXPECT_EQ(folder.Read("a.pdf"), body);
    EXPECT_EQ(last, 200000);
    EXPECT_EQ(total, 200000);
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"a.pdf"}); // no temporary file left
    EXPECT_FALSE(web.OnProgress);                                   // the client's own handler is back
}

TEST_F(DownloadTest, FailuresLeaveNothingAndKeepTheEarlierFile) {
    struct Case {
        const char* name;
        FakeService::Response reply;
        int status;
    } cases[] = {
        {"cut short", File("0123456789", FakeService::Fault::ShortBody), 200},
        {"dropped", File("0123456789", FakeService::Fault::DropAfterHeaders), 200},
        {"not found", File("no such file", FakeService::Fault::None, 404), 404},
        {"server error", File("", FakeService::Fault::None, 500), 500},
    };
    folder.Write("keep.txt", "earlier");
    for (Case& c : cases) {
        fake.Reply("f", c.reply);
        const TDownloadResult r = DownloadFile(web, fake.Url("f"), folder.File("keep.txt"), kCeiling);
        EXPECT_FALSE(r.Ok) << c.name;
        EXPECT_EQ(r.Status, c.status) << c.name;
        EXPECT_FALSE(r.Error.empty()) << c.name;
        EXPECT_EQ(folder.Read("keep.txt"), "earlier") << c.name;
        EXPECT_EQ(folder.Entries(), std::vector<std::string>{"keep.txt"}) << c.name;
    }
    // A dead server, and a folder that does not exist.
    EXPECT_FALSE(DownloadFile(web, FakeService::DeadUrl(), folder.File("new.txt"), kCeiling).Ok);
    EXPECT_FALSE(DownloadFile(web, fake.Url("f"), folder.File("missing/new.txt"), kCeiling).Ok);
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"keep.txt"});
}

// A server that never stops sending fills nothing: the body stops at the caller's ceiling, at the
// length the server announced, or where the disk would run short; what was written is removed, an
// earlier file stays, and the user is told why.
TEST_F(DownloadTest, ABodyStopsAtItsBoundsAndLeavesNothing) {
    web.SetTimeout(60000); // the bound ends it, not the deadline
    using Stop = TWebProtocol::TFileStop;
    const std::string big(2 << 20, 'b');
    struct Case {
        const char* name;
        FakeService::Response reply;
        long long ceiling;
        Stop stop;
        long long mostWritten;
    } cases[] = {
        {"endless, no length", File("0123456789abcdef", FakeService::Fault::Flood), kCeiling,
         Stop::OverCeiling, kCeiling},
        {"announced beyond the ceiling", File(big), 1 << 20, Stop::OverCeiling, 0},
        // Chunked, so the HTTP library does not stop at the length: the program's own count does.
        {"chunked past the announced length", File(big, FakeService::Fault::ChunkedPastLength), kCeiling,
         Stop::OverAnnounced, static_cast<long long>(big.size())},
    };
    folder.Write("keep.bin", "earlier");
    for (Case& c : cases) {
        fake.Reply("f", c.reply);
        long long written = 0;
        const TDownloadResult r = DownloadFile(web, fake.Url("f"), folder.File("keep.bin"), c.ceiling,
                                               [&](long long done, long long) { written = done; });
        EXPECT_FALSE(r.Ok) << c.name;
        EXPECT_EQ(r.Stop, c.stop) << c.name;
        EXPECT_LE(written, c.mostWritten) << c.name;
        EXPECT_EQ(folder.Read("keep.bin"), "earlier") << c.name;
        EXPECT_EQ(folder.Entries(), std::vector<std::string>{"keep.bin"}) << c.name;
    }
    EXPECT_EQ(DownloadFailureText(DownloadFile(web, fake.Url("f"), folder.File("x.bin"), 1 << 20),
                                  "파일저장에 실패 하였습니다."),
              "파일저장에 실패 하였습니다.\r\n파일이 허용된 크기(1MB)를 넘어 저장을 멈추었습니다.");
    fake.Reply("chunked", File("0123456789", FakeService::Fault::ChunkedPastLength));
    EXPECT_EQ(
        DownloadFailureText(DownloadFile(web, fake.Url("chunked"), folder.File("x.bin"), kCeiling),
                            "파일저장에 실패 하였습니다."),
        "파일저장에 실패 하였습니다.\r\n서버가 알려 준 크기보다 많은 데이터가 와서 저장을 멈추었습니다.");
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"keep.bin"});

    // A server that sends on past the length it announced, in plain (not chunked) encoding: the
    // HTTP library stops at the length, so the file holds what was announced and not a byte more.
    const std::string announced(100000, 'p');
    fake.Reply("past", File(announced, FakeService::Fault::FloodPastLength));
    const TDownloadResult past = DownloadFile(web, fake.Url("past"), folder.File("past.bin"), kCeiling);
    ASSERT_TRUE(past.Ok) << past.Error;
    EXPECT_EQ(folder.Read("past.bin"), announced);
    // What it sent past that is never read as the next reply.
    fake.Reply("next", File("next"));
    const TDownloadResult next = DownloadFile(web, fake.Url("next"), folder.File("next.bin"), kCeiling);
    ASSERT_TRUE(next.Ok) << next.Error;
    EXPECT_EQ(folder.Read("next.bin"), "next");
}

TEST_F(DownloadTest, ABodyStopsWhereTheDiskWouldRunShort) {
    web.SetTimeout(60000);
    // A disk of the test's own with 8 MiB above the margin before the download, less what the file
    // holds: the machine's disk is shared with every other writer, and one that frees a gigabyte
    // meanwhile would let the download run on to its ceiling.
    const long long margin = web.MinFreeDiskBytes;
    web.FreeDiskBytes = [margin](int fd) {
        struct stat file {};
        return ::fstat(fd, &file) == 0 ? margin + (8ll << 20) - file.st_size : 0;
    };
    fake.Reply("endless", File("0123456789abcdef", FakeService::Fault::Flood));
    long long written = 0;
    const TDownloadResult r = DownloadFile(web, fake.Url("endless"), folder.File("big.bin"), 1ll << 30,
                                           [&](long long done, long long) { written = done; });
    EXPECT_FALSE(r.Ok);
    EXPECT_EQ(r.Stop, TWebProtocol::TFileStop::DiskFull);
    // Up to the margin, give or take what the file's write buffer still holds off the disk.
    EXPECT_GT(written, 7ll << 20);
    EXPECT_LE(written, (8ll << 20) + (64 << 10));
    EXPECT_TRUE(folder.Entries().empty());
    EXPECT_EQ(DownloadFailureText(r, "파일저장에 실패 하였습니다."),
              "파일저장에 실패 하였습니다.\r\n디스크의 남은 공간이 부족하여 저장을 멈추었습니다.");

    // The machine's disk, already below the margin: a download is refused before a byte is written.
    web.FreeDiskBytes = nullptr;
    web.MinFreeDiskBytes = FreeBytes(folder.Path()) + (1ll << 40);
    fake.Reply("small", File(std::string(2 << 20, 'b')));
    written = 0;
    const TDownloadResult refused = DownloadFile(web, fake.Url("small"), folder.File("small.bin"), kCeiling,
                                                 [&](long long done, long long) { written = done; });
    EXPECT_EQ(refused.Stop, TWebProtocol::TFileStop::DiskFull);
    EXPECT_EQ(written, 0);
    EXPECT_TRUE(folder.Entries().empty());
}

// A name as long as the file system takes is saved: the temporary file beside it has a short name
// of its own.
TEST_F(DownloadTest, ANameAsLongAsTheFileSystemTakesIsSaved) {
    fake.Reply("att", File("attachment"));
    for (std::size_t length : {249u, 255u}) {
        const std::string name = std::string(length - 4, 'a') + ".hwp";
        const TDownloadResult r = DownloadFile(web, fake.Url("att"), folder.File(name), kCeiling);
        ASSERT_TRUE(r.Ok) << length << ": " << r.Error;
        EXPECT_EQ(folder.Read(name), "attachment");
        EXPECT_EQ(folder.Entries(), std::vector<std::string>{name});
        std::filesystem::remove(folder.File(name));
    }
}

TEST_F(DownloadTest, ServerFileNamesAreReducedToASafeLastPart) {
    struct Case {
        const char* server;
        const char* safe;
    } cases[] = {
        {"report.pdf", "report.pdf"},
        {"../../etc/passwd", "passwd"},
        {"..\\..\\Windows\\win.ini", "win.ini"},
        {"/abs/path/공지 첨부.hwp", "공지 첨부.hwp"},
        {"  spaced.txt  ", "spaced.txt"},
        {"bad\x01\x1f\x7fname.txt", "badname.txt"},
        {"..", ""},
        {".", ""},
        {"dir/", ""},
        {"", ""},
        {"a/..", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SafeFileName(c.server), c.safe) << c.server;
}

TEST_F(DownloadTest, DownloadAsAsksTheChooserWithTheSafeName) {
    fake.Reply("att", File("attachment"));
    test::ScriptedFileChooser files;
    files.ExpectSave(folder.File("saved.hwp")).ExpectSave("");
    const TDownloadResult saved =
        DownloadAs(web, fake.Url("att"), "../../x/공지.hwp", "첨부파일 저장", kCeiling);
    ASSERT_TRUE(saved.Ok) << saved.Error;
    EXPECT_EQ(saved.Path, folder.File("saved.hwp"));
    EXPECT_EQ(folder.Read("saved.hwp"), "attachment");
    ASSERT_EQ(files.Asked().size(), 1u);
    EXPECT_EQ(files.Asked()[0].SuggestedName, "공지.hwp");
    EXPECT_EQ(files.Asked()[0].Caption, "첨부파일 저장");

    // Cancelled: nothing is fetched.
    const std::size_t before = fake.Count("att");
    const TDownloadResult cancelled = DownloadAs(web, fake.Url("att"), "b.hwp", "첨부파일 저장", kCeiling);
    EXPECT_TRUE(cancelled.Cancelled);
    EXPECT_FALSE(cancelled.Ok);
    EXPECT_EQ(fake.Count("att"), before);

    // A name with nothing usable left is refused before anything is asked.
    EXPECT_FALSE(DownloadAs(web, fake.Url("att"), "..", "첨부파일 저장", kCeiling).Ok);
    EXPECT_TRUE(files.Done());
}

} // namespace
} // namespace kwo
