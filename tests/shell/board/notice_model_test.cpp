// The notice board's and the detail forms' rules without a window: request bodies byte for byte,
// reading rows and items, the title cut, Notitoday.ini, download addresses and the post's picture.
#include "library/Lib.CP949.h"
#include "library/Lib.JSON.h"
#include "shell/board/uCommonDetail.Model.h"
#include "shell/board/uNoticeList.Model.h"
#include "shell/mainwindow/uNewsModel.h"
#include "tests/support/TestPictures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace kwo {
namespace {

namespace fs = std::filesystem;

// A directory unique to one object in one process, removed with everything in it when the object
// goes out of scope; the tests write their files into it.
class TempDir {
public:
    TempDir() {
        // The name joins the process id and the object's address, so two of these alive at once,
        // or two test processes run side by side, never share a directory.
        Path = fs::temp_directory_path() / ("notice_model_" + std::to_string(::getpid()) + "_" +
                                            std::to_string(reinterpret_cast<std::uintptr_t>(this)));
        fs::create_directories(Path);
    }
    // remove_all also deletes what the tests wrote into it, such as Notitoday.ini and the picture
    // files.
    ~TempDir() { fs::remove_all(Path); }
    std::string File(const std::string& name, const std::string& bytes) const {
        const std::string path = (Path / name).string();
        // The stream is a temporary, so it is flushed and closed before the path is returned, and
        // a read right after sees every byte.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    fs::path Path;
};

// --- board ------------------------------------------------------------------------------------------

TEST(NoticeBoardModel, RequestsAreByteExact) {
    TNoticeSearch first;
    // A default search sends ALL with empty value and dates on page 0; NOTICE_TYPE, GBN and SZ are
    // fixed in both bodies.
    EXPECT_EQ(
        NoticeListRequest(first, 0),
        R"({"SEARCH_TYPE":"ALL","SEARCH_VALUE":"","START_DATE":"","END_DATE":"","NOTICE_TYPE":"N","GBN":"P","SZ":"10","CURRPAGE":"0"})");

    TNoticeSearch search;
    search.SearchType = "TITLE";
    search.SearchValue = "점검 \"안내\"";
    // Each date is year, month and day joined with no separator: 2024, 02 and 01 give "20240201".
    search.StartYear = "2024", search.StartMonth = "02", search.StartDay = "01";
    search.EndYear = "2024", search.EndMonth = "03", search.EndDay = "05";
    // The keyword travels in the ANSI code page, escaped.
    EXPECT_EQ(
        NoticeListRequest(search, 3),
        Utf8ToCp949(
            R"({"SEARCH_TYPE":"TITLE","SEARCH_VALUE":"점검 \"안내\"","START_DATE":"20240201","END_DATE":"20240305","NOTICE_TYPE":"N","GBN":"P","SZ":"10","CURRPAGE":"3"})"));
    // Clearing empties all six parts, so both joined dates are empty strings.
    search.ClearDates();
    EXPECT_EQ(search.StartDate() + search.EndDate(), "");

    // This body puts a space after each comma and the list body does not; being compared byte for
    // byte, both spacings must stay as they are.
    EXPECT_EQ(AdviceListRequest("shop\"01", 2), R"({"USER_ID":"shop\"01", "SZ":"10", "CURRPAGE":"2"})");
}

TEST(NoticeBoardModel, SearchTypeFollowsThePickersCaption) {
    const struct {
        const char* caption;
        const char* type;
    } cases[] = {{"제목+내용", "ALL"}, {"제목", "TITLE"}, {"내용", "CONTENT"}, {"전체", "ALL"}, {"", "ALL"}};
    for (const auto& c : cases)
        EXPECT_EQ(SearchTypeOfCaption(c.caption), c.type) << c.caption;
}

TEST(NoticeBoardModel, RowsCarryTheirColumnsAndRaiseForAMissingKey) {
    const TJSONObject notice(
        R"({"ID_NUM":"7","ID_TITLE":"제목","ID_NAME":"관리자","ID_DATE":"20261201","ID_HIT":"15","ID_NO":"31","LINK_IMG":"a.png","TOTPAGE":"0"})");
    const TNoticeRow row = NoticeRowOf(notice);
    EXPECT_EQ(row.Number, "7");
    EXPECT_EQ(row.Title, "제목");
    // Any non-empty LINK_IMG gives the mark "Ext".
    EXPECT_EQ(row.FileMark, "Ext");
    EXPECT_EQ(row.Writer, "관리자");
    // The date is split four, two and two and joined with dots: "20261201" gives "2026.12.01".
    EXPECT_EQ(row.Date, "2026.12.01");
    EXPECT_EQ(row.Hits, "15");
    EXPECT_EQ(row.Id, "31");
    // An empty or absent LINK_IMG is no attachment.
    EXPECT_EQ(NoticeRowOf(TJSONObject(R"({"ID_NUM":"1","ID_TITLE":"t","ID_NAME":"n","ID_DATE":"20261201",
                                          "ID_HIT":"0","ID_NO":"1","LINK_IMG":""})"))
                  .FileMark,
              "");
    // try and FAIL are used rather than EXPECT_THROW so that the message, which names the missing
    // key, is checked too.
    try {
        NoticeRowOf(
            TJSONObject(R"({"ID_NUM":"1","ID_TITLE":"t","ID_DATE":"20261201","ID_HIT":"0","ID_NO":"1"})"));
        FAIL() << "a row without ID_NAME must raise";
    } catch (const JSONException& e) {
        EXPECT_STREQ(e.what(), "TJSONObject[ID_NAME] not found.");
    }

    const struct {
        const char* json;
        const char* mark;
    } advice[] = {
        {R"({"SUBJECT":"s","REGIST_DATE":"20261130","SEQ_NO":"9","FILE_NAME":"photo"})", "AttachFile"},
        {R"({"SUBJECT":"s","REGIST_DATE":"20261130","SEQ_NO":"9","FILE_NAME":null})", ""},
        {R"({"SUBJECT":"s","REGIST_DATE":"20261130","SEQ_NO":"9"})", ""},
    };
    // A null FILE_NAME reads the same as an absent one: no mark, where any name gives
    // "AttachFile".
    for (const auto& c : advice) {
        const TAdviceRow a = AdviceRowOf(TJSONObject(c.json));
        EXPECT_EQ(a.FileMark, c.mark) << c.json;
        EXPECT_EQ(a.Date, "2026.11.30");
        EXPECT_EQ(a.SeqNo, "9");
    }
    // Without SEQ_NO the row raises, while FILE_NAME may be left out.
    EXPECT_THROW(AdviceRowOf(TJSONObject(R"({"SUBJECT":"s","REGIST_DATE":"20261130"})")), JSONException);
}

TEST(NoticeBoardModel, TitlesAreCutAtSixtyBytesWithoutSplittingACharacter) {
    const std::string a60(60, 'a');
    const struct {
        std::string title, shown;
    } cases[] = {
        {a60, a60},                                                      // exactly 60: whole
        {a60 + "b", a60 + "..."},                                        // 61: 60 and "..."
        {std::string(59, 'a') + "가나", std::string(59, 'a') + "가..."}, // 60th byte starts 가: 61 shown
        {std::string(59, 'a') + "가", std::string(59, 'a') + "가"},      // 61 bytes, all shown
        {[] {
             // Hangul syllables weigh less than their three UTF-8 bytes in the cut: thirty of
             // them, 90 bytes here, are shown whole.
             std::string s;
             for (int i = 0; i < 30; ++i)
                 s += "가";
             return s;
         }(),
         [] {
             std::string s;
             for (int i = 0; i < 30; ++i)
                 s += "가";
             return s;
         }()},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NoticeTitleShown(c.title), c.shown) << c.title;
    std::string k31;
    for (int i = 0; i < 31; ++i)
        k31 += "가";
    // Thirty-one syllables are cut after thirty, which is 90 bytes of this UTF-8 string, followed
    // by "...".
    EXPECT_EQ(NoticeTitleShown(k31), k31.substr(0, 30 * 3) + "...");
}

TEST(NoticeBoardModel, NoticesSetAsideAreRecordedPerDayInNotitoday) {
    TempDir dir;
    const std::string ini = (dir.Path / "Notitoday.ini").string();
    // One line is kept per id, holding the day it was set aside; a check matches only when both
    // the id and that day agree.
    SetNoticeAsideToday(ini, "31", "20261214");
    SetNoticeAsideToday(ini, "30", "20261213");
    EXPECT_TRUE(NoticeSetAsideToday(ini, "31", "20261214"));
    EXPECT_FALSE(NoticeSetAsideToday(ini, "31", "20261215")); // the next day it pops up again
    EXPECT_FALSE(NoticeSetAsideToday(ini, "30", "20261214"));
    SetNoticeAsideToday(ini, "30", "20261214"); // the next setting aside overwrites the line
    EXPECT_TRUE(NoticeSetAsideToday(ini, "30", "20261214"));

    // A server id that could not stand as one key writes nothing.
    for (const char* id : {"", "1\n[Other]", "a=b", "[x]", "1;2"}) {
        SetNoticeAsideToday(ini, id, "20261214");
    }
    // The file is read whole as bytes so that its raw text can be searched.
    std::ifstream in(ini, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text.find("Other"), std::string::npos);
    EXPECT_EQ(text.find("a=b"), std::string::npos);
    // The file keeps its [Today] section after the refused ids.
    EXPECT_NE(text.find("[Today]"), std::string::npos);
}

// --- detail ----------------------------------------------------------------------------------------

TEST(NoticeDetailModel, RequestsAreByteExact) {
    EXPECT_EQ(NoticeDetailRequest("31"), R"({"ID_NO":"31", "GBN":"P"})");
    EXPECT_EQ(AdviceDetailRequest("9"), R"({"SEQ_NO":"9"})");
    // Both the backslash and the quote in the user id are escaped.
    EXPECT_EQ(AdviceDeleteRequest(R"(sh\op"1)", "9"), R"({"USER_ID":"sh\\op\"1","SEQ_NO":"9"})");

    TAdvicePost post;
    post.UserId = "shop01";
    post.UserName = "홍길동";
    post.Subject = "카드 \"단말기\"";
    post.Contents = "첫째 줄\r\n둘째 줄";
    post.FileName = "사진.jpg";
    post.FileBase64 = "/9j/";
    EXPECT_EQ(
        AdviceRegisterRequest(post),
        R"({"USER_ID":"shop01","USER_NAME":"홍길동","SUBJECT":"카드 \"단말기\"","CONTENTS":"첫째 줄\n둘째 줄","FILE_NAME":"사진.jpg","FILE_INFO":"/9j/"})");
    post.FileName.clear();
    post.FileBase64.clear();
    // Without a picture, both file keys are still sent, each empty.
    EXPECT_NE(AdviceRegisterRequest(post).find(R"("FILE_NAME":"","FILE_INFO":""})"), std::string::npos);

    TAdviceChange change;
    change.UserId = "shop01";
    change.SeqNo = "9";
    change.Subject = "제목";
    change.Contents = "a\nb";
    change.OldFileUrl = "/upload/2026";
    change.OldFileName = "old";
    change.OldFileExt = "jpg";
    change.FileName = "새사진.jpg";
    change.FileBase64 = "QUJD";
    // The new picture's name goes in the ANSI code page; subject and text in UTF-8.
    EXPECT_EQ(
        AdviceModifyRequest(change),
        R"({"USER_ID":"shop01","SEQ_NO":"9","SUBJECT":"제목","CONTENTS":"a\nb","OLD_FILE_DEL":"0","OLD_FILE_URL":"/upload/2026","OLD_PFILE_NAME":"old","OLD_FILE_EXT":"jpg","FILE_NAME":")" +
            Utf8ToCp949("새사진.jpg") + R"(","FILE_INFO":"QUJD"})");
}

TEST(NoticeDetailModel, DownloadAddressesEncodeEachValue) {
    TAttachment file{"/upload/notice 12", "안내&공지", "pdf"};
    // Each value is encoded on its own. The name is encoded from its ANSI code page bytes and sent
    // twice, and the parameters go in the order fileUrl, fileExt, pFileName, lFileName, whatever
    // the order of the fields.
    EXPECT_EQ(AttachmentUrl("https://svc.example/TULK_COMM_027.jt", file),
              "https://svc.example/TULK_COMM_027.jt?fileUrl=%2Fupload%2Fnotice%2012&fileExt=pdf"
              "&pFileName=%BE%C8%B3%BB%26%B0%F8%C1%F6&lFileName=%BE%C8%B3%BB%26%B0%F8%C1%F6");
    TAttachment hostile{"a#b", "x?y=z", "j\"pg"};
    // '#', '?', '=' and '"' are all encoded, so no value can end the query or add a parameter.
    EXPECT_EQ(AttachmentUrl("p", hostile),
              "p?fileUrl=a%23b&fileExt=j%22pg&pFileName=x%3Fy%3Dz&lFileName=x%3Fy%3Dz");
    // The caption joins name and extension with a dot, unencoded.
    EXPECT_EQ(file.Caption(), "안내&공지.pdf");
}

TEST(NoticeDetailModel, NoticesAreReadWhole) {
    const TNoticeView text = ReadNoticeView(TJSONObject(R"({
        "DTL":{"ID_TITLE":"점검 안내","ID_NAME":"관리자","ID_DATE":"20261201","ID_HIT":"15","ID_TEXT":"첫째\n둘째"},
        "FILE":[{"FILE_URL":"/upload","PFILE_NAME":"guide","FILE_EXT":" pdf "}],
        "SUB":[{"GBN":"PREV","ID_TITLE":"이전 글","ID_NO":"30"},{"GBN":"NEXT","ID_TITLE":"다음 글","ID_NO":"32"},{"ID_NO":"99"}]})"));
    EXPECT_TRUE(text.HasDetail);
    EXPECT_EQ(text.Title, "점검 안내");
    // Writer, " | ", then the dotted date.
    EXPECT_EQ(text.NameLine, "관리자 | 2026.12.01");
    EXPECT_EQ(text.CountLine, "조회수 : 15");
    EXPECT_TRUE(text.HasText);
    EXPECT_EQ(text.Text, "첫째\n둘째");
    EXPECT_FALSE(text.HasContentUrl);
    EXPECT_EQ(text.File.Caption(), "guide.pdf");
    EXPECT_EQ(text.File.Url, "/upload");
    EXPECT_TRUE(text.Prev.Shown);
    EXPECT_EQ(text.Prev.Title, "이전 글");
    EXPECT_EQ(text.Prev.Tag, 30);
    EXPECT_TRUE(text.Next.Shown);
    EXPECT_EQ(text.Next.Tag, 32);

    // A content page without a text of its own; an empty FILE list and no SUB are simply none.
    const TNoticeView page = ReadNoticeView(TJSONObject(
        R"({"DTL":{"ID_TITLE":"t","ID_NAME":"n","ID_DATE":"20261201","ID_HIT":"1","CONTENT_URL":"  https://svc.example/n/31  "},"FILE":[],"SUB":null})"));
    EXPECT_TRUE(page.HasContentUrl);
    EXPECT_EQ(page.ContentUrl, "https://svc.example/n/31");
    EXPECT_FALSE(page.HasText);
    EXPECT_FALSE(page.File.Present());
    EXPECT_FALSE(page.Prev.Shown || page.Next.Shown);

    // A file entry without PFILE_NAME is no attachment.
    EXPECT_FALSE(ReadNoticeView(TJSONObject(R"({"FILE":[{"FILE_URL":"/u"}]})")).File.Present());
    try {
        ReadNoticeView(TJSONObject(R"({"DTL":{"ID_NAME":"n","ID_DATE":"20261201","ID_HIT":"1"}})"));
        FAIL() << "a notice without ID_TITLE must raise";
    } catch (const JSONException& e) {
        EXPECT_STREQ(e.what(), "TJSONObject[ID_TITLE] not found.");
    }
}

TEST(NoticeDetailModel, PostsAreReadWithTheirAnswer) {
    const TAdviceView post = ReadAdviceView(TJSONObject(R"({
        "BBS_VIEW":{"SUBJECT":"단말기 문의","REPLY_GBN":"답변완료","CONTENTS":"a\r\nb","SEQ_NO":"9","REGIST_ID":"shop01",
                    "FILE_NAME":"photo","FILE_URL":"/bbs/9","FILE_EXT":"jpg"},
        "REPLY_LIST":[{"FILE_URL":"/reply/9","FILE_NAME":"manual","FILE_EXT":"pdf","REPLY_NAME":"답변드립니다","REPLY_CONTENTS":"확인했습니다."}],
        "SUB_LIST":[{"GBN":"NEXT","SUBJECT":"다음 상담","SEQ_NO":"10"}]})"));
    EXPECT_EQ(post.Title, "단말기 문의");
    // REPLY_GBN is shown in brackets.
    EXPECT_EQ(post.StateLine, "[답변완료]");
    EXPECT_EQ(post.Contents, "a\nb");
    EXPECT_EQ(post.SeqNo, "9");
    EXPECT_EQ(post.RegistId, "shop01");
    EXPECT_EQ(post.File.Caption(), "photo.jpg");
    EXPECT_TRUE(post.Answer.Present);
    EXPECT_EQ(post.Answer.Name, "답변드립니다");
    // The answer's path is FILE_URL, "/", FILE_NAME, "." and FILE_EXT.
    EXPECT_EQ(post.Answer.FilePath, "/reply/9/manual.pdf");
    EXPECT_EQ(post.Answer.File.Caption(), "manual.pdf");
    // With no PREV entry in SUB_LIST, the previous link stays hidden.
    EXPECT_FALSE(post.Prev.Shown);
    EXPECT_EQ(post.Next.Title, "다음 상담");
    EXPECT_EQ(post.Next.Tag, 10);

    // An answer without a file: null keys read as empty, so the answer form shows no download.
    const TAdviceView plain = ReadAdviceView(TJSONObject(R"({
        "BBS_VIEW":{"SUBJECT":"s","REPLY_GBN":"답변대기","CONTENTS":"c","SEQ_NO":"8","REGIST_ID":"other","FILE_NAME":null},
        "REPLY_LIST":[{"FILE_URL":null,"FILE_NAME":null,"FILE_EXT":null,"REPLY_NAME":"r","REPLY_CONTENTS":"c"}]})"));
    EXPECT_FALSE(plain.File.Present());
    EXPECT_TRUE(plain.Answer.Present);
    EXPECT_FALSE(plain.Answer.File.Present());
    // An empty REPLY_LIST gives no answer, and a missing BBS_VIEW raises nothing.
    EXPECT_FALSE(ReadAdviceView(TJSONObject(R"({"REPLY_LIST":[]})")).Answer.Present);
    EXPECT_THROW(ReadAdviceView(TJSONObject(
                     R"({"BBS_VIEW":{"SUBJECT":"s","REPLY_GBN":"x","CONTENTS":"c","SEQ_NO":"8"}})")),
                 JSONException); // REGIST_ID
}

TEST(NoticeDetailModel, OnlyWebAddressesAreShown) {
    const struct {
        const char* url;
        bool shown;
    } cases[] = {{"https://svc.example/a", true},
                 {"HTTP://svc.example/a", true},
                 {"file:///etc/passwd", false},
                 {"javascript:alert(1)", false},
                 {"ftp://x/y", false},
                 {"", false},
                 {"httpsx://a", false}};
    for (const auto& c : cases)
        EXPECT_EQ(IsWebAddress(c.url), c.shown) << c.url;
}

TEST(NoticeDetailModel, OnlyAWholeJpegWithinTheLimitIsSent) {
    TempDir dir;
    TCheckedPicture picture;
    const std::string jpeg = test::JpegBytes();
    // An accepted picture keeps the file's bytes unchanged.
    EXPECT_EQ(ReadAdvicePicture(dir.File("photo.jpg", jpeg), picture), TPictureRead::Ok);
    EXPECT_EQ(picture.Bytes, jpeg);
    // The editor draws nothing of it.
    EXPECT_TRUE(picture.Shown.Empty());

    // An empty file, a PNG and a bare two-byte start are the wrong format; a cut or altered JPEG
    // is damaged; the crafted one is too complex.
    const struct {
        const char* name;
        std::string bytes;
        TPictureRead check;
    } cases[] = {
        {"empty.jpg", "", TPictureRead::WrongFormat},
        {"png.jpg", test::PngBytes(), TPictureRead::WrongFormat},
        {"short.jpg", "\xFF\xD8", TPictureRead::WrongFormat},
        {"cut.jpg", jpeg.substr(0, jpeg.size() / 3), TPictureRead::Damaged},
        {"changed.jpg", test::WithChangedBytes(jpeg, jpeg.size() / 2, 200), TPictureRead::Damaged},
        // Within 5 MB, but seconds of the window's time and hundreds of MiB to decode.
        {"crafted.jpg", test::CraftedJpegBytes({.Components = 4}), TPictureRead::TooComplex},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReadAdvicePicture(dir.File(c.name, c.bytes), picture), c.check) << c.name;
        // Every refusal empties Bytes, including after an earlier read that was accepted.
        EXPECT_TRUE(picture.Bytes.empty());
    }
    EXPECT_EQ(ReadAdvicePicture((dir.Path / "missing.jpg").string(), picture), TPictureRead::Unreadable);
    // A missing path and a directory both read as unreadable.
    EXPECT_EQ(ReadAdvicePicture(dir.Path.string(), picture), TPictureRead::Unreadable);

    // At the limit it goes; one byte over it is refused before it is read.
    const std::string atLimit = dir.File("limit.jpg", jpeg);
    // The file is padded with zero bytes to exactly the limit; it is still accepted, and Bytes
    // holds all of it, padding included.
    fs::resize_file(atLimit, kAdvicePictureLimit);
    EXPECT_EQ(ReadAdvicePicture(atLimit, picture), TPictureRead::Ok);
    EXPECT_EQ(picture.Bytes.size(), std::size_t(kAdvicePictureLimit));
    fs::resize_file(atLimit, kAdvicePictureLimit + 1);
    // Going one byte over is refused from the file's size alone.
    EXPECT_EQ(ReadAdvicePicture(atLimit, picture), TPictureRead::TooLarge);

    const struct {
        TPictureRead check;
        std::string text;
    } texts[] = {
        {TPictureRead::Ok, ""},
        {TPictureRead::TooLarge, kPictureTooLargeText},
        {TPictureRead::WrongFormat, "JPEG 형식의 사진 파일만 첨부할 수 있습니다.\n(cut.jpg)"},
        {TPictureRead::Unreadable, kPictureUnreadableText},
        {TPictureRead::Damaged, "사진 파일이 손상되어 첨부할 수 없습니다.\n(cut.jpg)"},
        {TPictureRead::NoJpegDecoder,
         "사진을 확인하는 데 필요한 libjpeg 라이브러리를 불러올 수 없어 첨부할 수 없습니다.\n(cut.jpg)"},
    };
    for (const auto& t : texts)
        EXPECT_EQ(PictureCheckText(t.check, "/home/shop/cut.jpg"), t.text);
}

} // namespace
} // namespace kwo
