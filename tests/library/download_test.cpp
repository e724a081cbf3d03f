// Downloads against a real HTTP server on loopback: the target appears only whole, failures leave
// nothing behind and keep an earlier file, and server file names cannot leave the chosen folder.
#include "library/Lib.Download.h"
#include "library/Lib.WebProtocol.h"
#include "tests/support/FakeService.h"
#include "tests/support/ScriptedFileChooser.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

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
    const TDownloadResult r = DownloadFile(web, fake.Url("files/a.pdf"), folder.File("a.pdf"),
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
        const TDownloadResult r = DownloadFile(web, fake.Url("f"), folder.File("keep.txt"));
        EXPECT_FALSE(r.Ok) << c.name;
        EXPECT_EQ(r.Status, c.status) << c.name;
        EXPECT_FALSE(r.Error.empty()) << c.name;
        EXPECT_EQ(folder.Read("keep.txt"), "earlier") << c.name;
        EXPECT_EQ(folder.Entries(), std::vector<std::string>{"keep.txt"}) << c.name;
    }
    // A dead server, and a folder that does not exist.
    EXPECT_FALSE(DownloadFile(web, FakeService::DeadUrl(), folder.File("new.txt")).Ok);
    EXPECT_FALSE(DownloadFile(web, fake.Url("f"), folder.File("missing/new.txt")).Ok);
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"keep.txt"});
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
    const TDownloadResult saved = DownloadAs(web, fake.Url("att"), "../../x/공지.hwp", "첨부파일 저장");
    ASSERT_TRUE(saved.Ok) << saved.Error;
    EXPECT_EQ(saved.Path, folder.File("saved.hwp"));
    EXPECT_EQ(folder.Read("saved.hwp"), "attachment");
    ASSERT_EQ(files.Asked().size(), 1u);
    EXPECT_EQ(files.Asked()[0].SuggestedName, "공지.hwp");
    EXPECT_EQ(files.Asked()[0].Caption, "첨부파일 저장");

    // Cancelled: nothing is fetched.
    const std::size_t before = fake.Count("att");
    const TDownloadResult cancelled = DownloadAs(web, fake.Url("att"), "b.hwp", "첨부파일 저장");
    EXPECT_TRUE(cancelled.Cancelled);
    EXPECT_FALSE(cancelled.Ok);
    EXPECT_EQ(fake.Count("att"), before);

    // A name with nothing usable left is refused before anything is asked.
    EXPECT_FALSE(DownloadAs(web, fake.Url("att"), "..", "첨부파일 저장").Ok);
    EXPECT_TRUE(files.Done());
}

} // namespace
} // namespace kwo
