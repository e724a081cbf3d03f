// The compose rules without a window: CP949 byte counting and the SMS/LMS/MMS switch, the send
// body byte for byte, the reservation's start hour, the checks before a send, the picture checks,
// the editor's limit and the past-message list's request and period.
#include "messaging/lms/uLMSSend.Model.h"

#include "messaging/lms/uLMSCharge.Model.h"

#include "library/Lib.CP949.h"
#include "library/crypto/Lib.Crypt.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestPictures.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include <nlohmann/json.hpp>

namespace kwo {
namespace {

// Drives the LMS compose model's free functions directly, with no window. Byte counting and the
// type choice feed the send body builder, whose JSON is compared byte for byte, or parsed with
// ordered_json so that key order is checked too. The reservation start, the send checks, the
// balance and sender replies, picture reading and the editor's trimming are each tested through
// tables of cases. Repeat builds the long inputs, and BaseInput gives one filled send that later
// tests change a field at a time. The last tests read the shipped fixture files under
// KWO_SOURCE_DIR, so the readers and those replies stay in step.
std::string Repeat(const std::string& piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

// Each case counts CP949 bytes: ASCII counts 1, each Hangul syllable 2, and a line break 2 whether
// it is LF or CR LF, so 78 a's plus an LF make 80. The type is SMS up to 80 bytes and LMS from 81,
// unless a picture makes it MMS at any size.
TEST(LmsMessageBytes, CountsCp949BytesAndLineBreaksAndPicksTheType) {
    struct Case {
        const char* name;
        std::string subject, body, tail;
        bool picture;
        std::size_t bytes;
        const char* type;
    };
    // The title's 15 bytes: the mark is 1 + 2 + 2 + 1 = 6, the four syllables 8 and the blank 1.
    // In the title cases 15 + 60 + 5 = 80 stays SMS, and one more a gives 81 and LMS.
    const std::string title = EditorTitle("행복마트"); // "(광고)" 6 + 8 + blank = 15
    const Case cases[] = {
        {"empty", "", "", "", false, 0, "SMS"},
        {"80 ASCII", "", Repeat("a", 80), "", false, 80, "SMS"},
        {"81 ASCII", "", Repeat("a", 81), "", false, 81, "LMS"},
        {"40 syllables", "", Repeat("가", 40), "", false, 80, "SMS"},
        {"40 syllables and a blank", "", Repeat("가", 40) + " ", "", false, 81, "LMS"},
        {"bare LF counts 2", "", Repeat("a", 78) + "\n", "", false, 80, "SMS"},
        {"CR LF counts 2", "", Repeat("a", 79) + "\r\n", "", false, 81, "LMS"},
        {"title and tail count", title, Repeat("a", 60), Repeat("b", 5), false, 80, "SMS"},
        {"title and tail over", title, Repeat("a", 61), Repeat("b", 5), false, 81, "LMS"},
        {"picture makes MMS", "", "a", "", true, 1, "MMS"},
        {"long with picture", "", Repeat("a", 200), "", true, 200, "MMS"},
    };
    EXPECT_EQ(MessageBytes(title), 15u);
    for (const Case& c : cases) {
        // Subject, body and tail are counted together, because they go out as one message.
        const std::size_t bytes = MessageBytes(c.subject, c.body, c.tail);
        EXPECT_EQ(bytes, c.bytes) << c.name;
        EXPECT_EQ(MessageType(bytes, c.picture), c.type) << c.name;
    }
}

// CrLfLines turns each bare LF into CR LF without doubling existing pairs, and LfLines goes the
// other way. MessageShown puts an LF between the title, the body and the tail, and adds no
// separator when the title and tail are empty.
TEST(LmsMessageBytes, LineBreakFormsConvertBothWays) {
    EXPECT_EQ(CrLfLines("a\nb\r\nc\n"), "a\r\nb\r\nc\r\n");
    EXPECT_EQ(LfLines("a\r\nb\nc"), "a\nb\nc");
    EXPECT_EQ(MessageShown("(광고)가게 ", "a\r\nb", " 무료수신거부"), "(광고)가게 \na\nb\n 무료수신거부");
    EXPECT_EQ(MessageShown("", "본문", ""), "본문");
}

// One immediate send to two recipients, short enough to go as SMS; Now fixes the clock so
// SEND_DATE and SEND_TIME are predictable.
TLmsSendInput BaseInput() {
    TLmsSendInput in;
    in.UserId = "shop01";
    in.ManNum = "M7";
    in.CompNo = "1234567890";
    in.CompIdx = "11";
    in.SmsUseType = "1";
    in.Subject = "(광고)행복마트 ";
    in.Body = "주말 할인\r\n\"전 품목\" 10%";
    in.Tail = " 무료수신거부 080-000-0000";
    in.Count = "2";
    in.SenderPhone = "0212345678";
    in.Now = {2026, 12, 14, 9, 5, 7};
    in.Recipients = {"010-1234-5678", "01098765432"};
    return in;
}

TEST(LmsSendRequest, ImmediateAndReservedBodiesAreByteExact) {
    TLmsSendInput in = BaseInput();
    // An immediate send takes SEND_DATE and SEND_TIME from Now. SND_MSG is the title, body and
    // tail with CR LF turned into LF and the quotes escaped, and SUBJECT repeats the title alone.
    EXPECT_EQ(SendRequest(in),
              R"({"USER_ID":"shop01","TYPE":"SMS","SUBJECT":"(광고)행복마트 ",)"
              R"("SND_MSG":"(광고)행복마트 주말 할인\n\"전 품목\" 10% 무료수신거부 080-000-0000",)"
              R"("IMG_FILE":"","IMG_FILE_NAME":"","IMG_FILE_EXT":"","TXT_FILE":"","TXT_FILE_NAME":"",)"
              R"("TXT_FILE_EXT":"","COUNT":"2","SEND_PHONE":"0212345678","SEND_DATE":"20261214",)"
              R"("SEND_TIME":"090507","MANNUM":"M7","COMPNO":"1234567890","COMPIDX":"11","SMS_USE_TYPE":"1",)"
              R"("USER_LIST":[{"PHONE_NO":"010-1234-5678"},{"PHONE_NO":"01098765432"}]})");

    in.Reserved = true;
    in.ResYear = "2026";
    in.ResMonth = "12";
    in.ResDay = "15";
    // The hour and minute items carry their unit suffixes, and only their digits reach the body,
    // so 00시 and 30분 become SEND_TIME 003000 with zero seconds.
    in.ResHour = "00시";
    in.ResMinute = "30분";
    in.Body += Repeat("가", 20); // 81 bytes in all
    in.Recipients = {"01011112222"};
    in.Count = "1";
    // The body is parsed with ordered_json so single fields can be checked without restating the
    // whole body.
    const auto body = nlohmann::ordered_json::parse(SendRequest(in));
    // The added syllables push the message past 80 bytes, so a reserved send is typed by its size
    // too.
    EXPECT_EQ(body["TYPE"], "LMS");
    EXPECT_EQ(body["SEND_DATE"], "20261215");
    EXPECT_EQ(body["SEND_TIME"], "003000");
    EXPECT_EQ(body["USER_LIST"].dump(), R"([{"PHONE_NO":"01011112222"}])");
}

TEST(LmsSendRequest, APictureMakesAnMmsWithItsFileAndTheBodyAsText) {
    TLmsSendInput in = BaseInput();
    // The doubled extension shows that the name loses every .png, not only the last one, while the
    // extension is taken once.
    in.AttachPath = "/home/shop/photo.png.png";
    // AttachData is already Base64 and goes into IMG_FILE as it is.
    in.AttachData = "QUJD";
    in.Body = "첫 줄\n둘째 줄";
    const auto body = nlohmann::ordered_json::parse(SendRequest(in));
    EXPECT_EQ(body["TYPE"], "MMS");
    EXPECT_EQ(body["IMG_FILE"], "QUJD");
    EXPECT_EQ(body["IMG_FILE_NAME"], "photo"); // every ".png" goes
    EXPECT_EQ(body["IMG_FILE_EXT"], "png");
    EXPECT_EQ(body["TXT_FILE_NAME"], "");
    EXPECT_EQ(body["TXT_FILE_EXT"], "txt");
    // With a picture, the body also travels as a text file: a %P1% line comes first and every line
    // ends in CR LF, the last one included. The file is converted to CP949 and then to Base64; its
    // name stays empty and only the extension is set.
    EXPECT_EQ(Base64Decode(body["TXT_FILE"].get<std::string>()), Utf8ToCp949("%P1%\r\n첫 줄\r\n둘째 줄\r\n"));
    // Keys in the service's order.
    std::vector<std::string> keys;
    for (const auto& [key, value] : body.items())
        keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"USER_ID", "TYPE", "SUBJECT", "SND_MSG", "IMG_FILE",
                                              "IMG_FILE_NAME", "IMG_FILE_EXT", "TXT_FILE", "TXT_FILE_NAME",
                                              "TXT_FILE_EXT", "COUNT", "SEND_PHONE", "SEND_DATE", "SEND_TIME",
                                              "MANNUM", "COMPNO", "COMPIDX", "SMS_USE_TYPE", "USER_LIST"}));

    // A Korean picture name goes in the ANSI code page, as every value but the title and message.
    in.AttachPath = "/home/shop/매장 사진.jpg";
    // Only SUBJECT and SND_MSG stay UTF-8 in the raw body, while the picture name is converted to
    // CP949, so the check searches the raw string instead of parsing it.
    const std::string korean = SendRequest(in);
    EXPECT_NE(korean.find(R"("SUBJECT":"(광고)행복마트 ")"), std::string::npos);
    EXPECT_NE(korean.find(R"("IMG_FILE_NAME":")" + Utf8ToCp949("매장 사진") + R"(","IMG_FILE_EXT":"jpg")"),
              std::string::npos);
}

// The reservation starts at the next whole hour after now, even when now is exactly on the hour:
// 00:00:00 gives 1 and 22:59:59 gives 23. Any time in the 23 o'clock hour rolls over to hour 0 of
// the next day, across a year end and onto 29 February in a leap year.
TEST(LmsReservation, StartsAtTheNextWholeHourRollingToTheNextDay) {
    struct Case {
        TLocalTime now;
        TYmd date;
        int hour;
    };
    const Case cases[] = {
        {{2026, 12, 14, 9, 5, 0}, {2026, 12, 14}, 10},    {{2026, 12, 14, 0, 0, 0}, {2026, 12, 14}, 1},
        {{2026, 12, 14, 22, 59, 59}, {2026, 12, 14}, 23}, {{2026, 12, 14, 23, 40, 0}, {2026, 12, 15}, 0},
        {{2026, 12, 31, 23, 1, 0}, {2027, 1, 1}, 0},      {{2028, 2, 28, 23, 30, 0}, {2028, 2, 29}, 0},
    };
    for (const Case& c : cases) {
        const TReservationStart start = ReservationStart(c.now);
        EXPECT_EQ(start.Date, c.date) << c.now.Text();
        EXPECT_EQ(start.Hour, c.hour) << c.now.Text();
    }
    // The pickers offer 24 hour items, from 00시 to 23시, and 60 minute items.
    const auto hours = ReservationHourItems();
    ASSERT_EQ(hours.size(), 24u);
    EXPECT_EQ(hours.front(), "00시");
    EXPECT_EQ(hours.back(), "23시");
    EXPECT_EQ(ReservationMinuteItems().size(), 60u);
}

// The refusal is the first failing check in this order: a verified sender, a balance above zero, a
// recipient count above zero, a sender phone, then a body. An empty string lets the send go. The
// third case fails on its negative balance although every later field is filled, which proves the
// order.
TEST(LmsSendChecks, RefuseInOrder) {
    struct Case {
        bool verified;
        std::string balance, count, phone, body, refusal;
    };
    const Case cases[] = {
        {false, "0", "0", "", "", "발신자번호 인증여부를 확인 하십시오.! "},
        {true, "0", "0", "", "", "요금충전 후 사용하여 주십시오."},
        {true, "-500", "3", "02", "a", "요금충전 후 사용하여 주십시오."},
        {true, "1,000", "0", "", "", "전송할 고객을 선택해 주십시오."},
        {true, "1,000", "2", "", "", "보내는 사람을 입력해 주십시오."},
        {true, "1,000", "2", "0212345678", "", "전송할 메세지를 입력해 주십시오."},
        {true, "1,000", "2", "0212345678", "a", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SendRefusal(c.verified, c.balance, c.count, c.phone, c.body), c.refusal) << c.balance;
    // A thousands comma, as in 1,000, is read, but a balance that is not a number raises instead
    // of giving a refusal.
    EXPECT_THROW(SendRefusal(true, "잔액", "1", "1", "a"), std::invalid_argument);
}

TEST(LmsBalance, ReadsCostsAndRaisesOnMissingOrBadValues) {
    // Costs are held as integers scaled by 10000, so 20 becomes 200000 and 200.5 becomes 2005000
    // without losing the half won. The description prints them back as they were written.
    const TLmsBalance b = ReadBalance(TJSONObject(
        R"({"BALANCE":"12000","SMS_USE_TYPE":"1","SMS_COST":"20","LMS_COST":"50","MMS_COST":"200.5"})"));
    EXPECT_EQ(b.SmsCost, 200000);
    EXPECT_EQ(b.MmsCost, 2005000);
    EXPECT_EQ(CostDescription(b),
              "* SMS : 20원, LMS : 50원, MMS : 200.5원(건당 요금, 가맹점별 금액이 상이할 수 있습니다.)");
    // SendAmount multiplies the count by the type's scaled cost: 3 × 500000 = 1500000 for LMS and
    // 3 × 2005000 = 6015000 for MMS.
    EXPECT_EQ(SendAmount(3, "LMS", b), 1500000);
    EXPECT_EQ(SendAmount(3, "MMS", b), 6015000);
    EXPECT_EQ(BalanceRequest("shop01"), R"({"USER_ID":"shop01"})");
    // A missing LMS_COST or MMS_COST raises, and so does a cost that is not a number.
    EXPECT_ANY_THROW(ReadBalance(TJSONObject(R"({"BALANCE":"1","SMS_USE_TYPE":"1","SMS_COST":"20"})")));
    EXPECT_ANY_THROW(ReadBalance(
        TJSONObject(R"({"BALANCE":"1","SMS_USE_TYPE":"1","SMS_COST":"x","LMS_COST":"1","MMS_COST":"1"})")));
}

TEST(LmsSender, BodiesAndReplies) {
    EXPECT_EQ(SenderNumberRequest("1234567890", "0212345678"),
              R"({"COMPNO":"1234567890","SEND_PHONENO":"0212345678"})");
    // USE_FLAG must be exactly a lowercase true: TRUE reads as unverified, and a missing key
    // raises.
    EXPECT_TRUE(IsVerifiedSender(TJSONObject(R"({"USE_FLAG":"true"})")));
    EXPECT_FALSE(IsVerifiedSender(TJSONObject(R"({"USE_FLAG":"TRUE"})")));
    EXPECT_ANY_THROW(IsVerifiedSender(TJSONObject(R"({})")));
    const TComm_032 code =
        ReadComm032(TJSONObject(R"({"RESULT_MSG":"ok","REQ_ID":"R9","RESULT_FLAG":"Y","CHECK_MINUTE":"3"})"));
    EXPECT_EQ(code.REQ_ID, "R9");
    // CHECK_MINUTE arrives as text and is read as an int.
    EXPECT_EQ(code.CHECK_MINUTE, 3);
    // Spaces and dashes are stripped from the sender number, including those at both ends.
    EXPECT_EQ(SenderNumberOf(" 02-1234 5678 "), "0212345678");
}

// The lambda pads each file with zeros to the chosen size. The 500 KB check is therefore on the
// file size, with 512000 bytes passing and 512001 failing, while the format is judged by content,
// whatever the file's name says.
TEST(LmsPicture, AcceptsWholeJpegAndPngPicturesUpTo500KbByContent) {
    test::TempFolder folder;
    const auto write = [&](const std::string& name, const std::string& bytes, std::size_t size) {
        std::string padded = bytes;
        padded.resize(size, '\0'); // what follows a picture's end is not read as picture
        std::ofstream(folder.File(name), std::ios::binary) << padded;
        return folder.File(name);
    };
    const std::string jpeg = test::JpegBytes(), png = test::PngBytes(), crafted = test::CraftedJpegBytes();
    struct Case {
        std::string path;
        TPictureRead check;
    };
    // Truncated files and a JPEG with bytes changed in its middle are Damaged, an empty file is
    // WrongFormat, and a missing file or a folder is Unreadable.
    const Case cases[] = {
        {write("exact.jpg", jpeg, 512000), TPictureRead::Ok},
        {write("over.jpg", jpeg, 512001), TPictureRead::TooLarge},
        {write("small.png", png, png.size()), TPictureRead::Ok},
        {write("text.jpg", "hello", 100), TPictureRead::WrongFormat},
        {write("empty.png", "", 0), TPictureRead::WrongFormat},
        {write("cut.jpg", jpeg, jpeg.size() / 3), TPictureRead::Damaged},
        {write("changed.jpg", test::WithChangedBytes(jpeg, jpeg.size() / 2, 200), jpeg.size()),
         TPictureRead::Damaged},
        {write("cut.png", png, png.size() / 3), TPictureRead::Damaged},
        // Within 500 KB, but seconds of the window's time and hundreds of MiB to decode.
        {write("crafted.jpg", crafted, crafted.size()), TPictureRead::TooComplex},
        {folder.File("missing.jpg"), TPictureRead::Unreadable},
        {folder.Path(), TPictureRead::Unreadable},
    };
    for (const Case& c : cases) {
        TCheckedPicture picture;
        // Bytes starts non-empty, so the checks below show that every failed read clears the
        // output instead of leaving the earlier picture.
        picture.Bytes = "old";
        EXPECT_EQ(ReadMmsPicture(c.path, {330, 124}, picture), c.check) << c.path;
        EXPECT_EQ(picture.Bytes.empty(), c.check != TPictureRead::Ok) << c.path;
        EXPECT_EQ(picture.Shown.Empty(), c.check != TPictureRead::Ok) << c.path;
    }
    // Every text but TooLarge names the file on a second line, by its file name without the
    // folder.
    EXPECT_EQ(MmsPictureCheckText(TPictureRead::TooLarge, folder.File("over.jpg")),
              "첨부파일은 500KB 이하만 가능합니다.");
    EXPECT_EQ(MmsPictureCheckText(TPictureRead::Damaged, folder.File("cut.jpg")),
              "사진 파일이 손상되어 첨부할 수 없습니다.\n(cut.jpg)");
    EXPECT_EQ(MmsPictureCheckText(TPictureRead::WrongFormat, folder.File("text.jpg")),
              "JPG 또는 PNG 형식의 이미지 파일만 첨부할 수 있습니다.\n(text.jpg)");
    EXPECT_EQ(MmsPictureCheckText(TPictureRead::TooComplex, folder.File("crafted.jpg")),
              "사진이 너무 크거나 복잡하여 첨부할 수 없습니다.\n(crafted.jpg)");
}

// kEditorByteLimit bounds the title, body and footer together. The body is cut so that the total
// stays below it, and only whole characters are dropped.
TEST(LmsEditor, BodyIsHeldBelowTheLimitWithoutSplittingCharacters) {
    const std::string title = EditorTitle("행복마트"), footer = EditorFooter("080-000-0000");
    const std::size_t fixed = MessageBytes(title) + MessageBytes(footer);
    // Room for 999 bytes in all.
    const std::string fits = Repeat("a", static_cast<int>(999 - fixed));
    EXPECT_EQ(FitEditorBody(title, fits, footer), fits);
    // A single byte past the room is cut off.
    EXPECT_EQ(FitEditorBody(title, fits + "b", footer), fits);
    // One byte left: a Hangul syllable does not fit in it.
    const std::string oneShort = Repeat("a", static_cast<int>(998 - fixed));
    // With one byte free, the two-byte syllable is dropped and the total stays at 998.
    EXPECT_EQ(FitEditorBody(title, oneShort + "가나", footer), oneShort);
    // A line break counts 2, LF or CR LF, and is never parted.
    EXPECT_EQ(FitEditorBody(title, oneShort + "\r\nz", footer), oneShort);
    // A bare LF counts 2, like CR LF, so it does not fit in the single free byte either.
    EXPECT_EQ(FitEditorBody(title, oneShort + "\nz", footer), oneShort);
    const std::string huge = Repeat("한", 2000);
    // The 2000 two-byte syllables are cut at a whole syllable, so the total can land one byte
    // short of the 999 room.
    EXPECT_LT(MessageBytes(title, FitEditorBody(title, huge, footer), footer), kEditorByteLimit);
    EXPECT_GE(MessageBytes(title, FitEditorBody(title, huge, footer), footer), 998u);
}

TEST(LmsEditor, APickedMessageLosesItsTitleMarkAndFooter) {
    const std::string footer = EditorFooter("080-000-0000");
    // The picked message loses the title mark and the shop name but keeps the blank after them.
    // The footer is removed from its end, and its LF lines become CR LF for the editor.
    EXPECT_EQ(CleanPickedMessage("(광고)행복마트 주말 할인\n전 품목" + footer, "행복마트", footer),
              " 주말 할인\r\n전 품목");
    EXPECT_EQ(EditorTitle("행복마트"), "(광고)행복마트 ");
    EXPECT_EQ(footer, " 무료수신거부 080-000-0000");
}

// The settings file and the merchant data hold any text; what reaches a message keeps only what
// the code page can carry, as typed text does, so it is counted as it is sent.
TEST(LmsEditor, TitleAndFooterKeepOnlyWhatAMessageCanCarry) {
    struct Case {
        std::string In, Footer;
    };
    const Case footers[] = {
        {"080-000-0000", " 무료수신거부 080-000-0000"},
        {"080-000-0000\xF0\x9F\x93\x9E", " 무료수신거부 080-000-0000"},
        {"\xE2\x9C\x85"
         "080-123-4567",
         " 무료수신거부 080-123-4567"},
        {"080 ☎ 000-0000", " 무료수신거부 080 ☎ 000-0000"}, // the code page holds it
    };
    for (const Case& c : footers) {
        // Characters the code page cannot hold, such as the emoji here, are dropped from the
        // footer; ☎ exists in CP949 and stays.
        const std::string footer = EditorFooter(c.In);
        EXPECT_EQ(footer, c.Footer) << c.In;
        // After this filtering, the counted bytes equal the converted bytes, so the editor's limit
        // matches what is sent.
        EXPECT_EQ(MessageBytes(footer), Utf8ToCp949(footer).size()) << c.In;
    }
    // The shop name is filtered the same way before it forms the title.
    EXPECT_EQ(EditorTitle("행복\xF0\x9F\x8D\x9E마트"), "(광고)행복마트 ");
    // A past message sent with the title it got is still recognised.
    EXPECT_EQ(CleanPickedMessage("(광고)행복마트 할인", "행복\xF0\x9F\x8D\x9E마트", EditorFooter("080")),
              " 할인");
}

TEST(LmsPastSend, RequestKeepsItsKeyOrderAndPeriodIsAtMostThirteenDays) {
    // The charge tab's send history sends the same service with the keys in another order; each
    // keeps its own, as the server may compare bodies.
    EXPECT_EQ(PastSendRequest("shop01", {2026, 12, 1}, {2026, 12, 14}, 2),
              R"({"USER_ID":"shop01","MSG_GB":"ALL","RESULT_TYPE":"2","SZ":"5",)"
              R"("START_DATE":"20261201","END_DATE":"20261214","CURRPAGE":"2"})");
    // SZ is 5 rows, RESULT_TYPE 2 and MSG_GB ALL, and the page number goes out as CURRPAGE.
    struct Case {
        TYmd from, to;
        std::string refusal;
    };
    // The span is checked before the order. 1 to 14 December is 13 days and passes, while 30
    // November to 14 December is 14 days and is refused even when given backwards. Only a reversed
    // range within 13 days gets the reversed text. 20 February to 4 March 2028 is 9 + 4 = 13 days
    // across a 29-day February.
    const Case cases[] = {
        {{2026, 12, 1}, {2026, 12, 14}, ""},
        {{2026, 11, 30}, {2026, 12, 14}, kTwoWeeksText},
        {{2026, 12, 14}, {2026, 11, 30}, kTwoWeeksText},
        {{2026, 12, 24}, {2027, 1, 6}, ""},
        {{2028, 2, 20}, {2028, 3, 4}, ""}, // 29 days in February
        {{2028, 2, 20}, {2028, 3, 5}, kTwoWeeksText},
        {{2026, 12, 10}, {2026, 12, 5}, kReversedRangeText},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PastSendPeriodRefusal(c.from, c.to), c.refusal) << c.from.Text() << "-" << c.to.Text();
}

// The two lists that ask "TULK_LMSS_011.jt" for successful sends of one period carry the same
// values in their own orders; a server may compare bodies, so neither follows the other.
TEST(LmsPastSend, TheSendHistoryAndThePastListKeepTheirOwnKeyOrders) {
    // Both requests ask for the same page, kind and result type, so their parsed values compare
    // equal while their raw texts differ in key order.
    const std::string past = PastSendRequest("shop01", {2026, 12, 1}, {2026, 12, 14}, 0);
    const std::string history = SendHistoryRequest("shop01", "ALL", "2", "20261201", "20261214", 0);
    EXPECT_NE(past, history);
    EXPECT_EQ(nlohmann::json::parse(past), nlohmann::json::parse(history));
    EXPECT_LT(past.find("\"SZ\""), past.find("\"START_DATE\""));
    EXPECT_GT(history.find("\"SZ\""), history.find("\"END_DATE\""));
}

TEST(LmsPastSend, RowsAndTheSampleRow) {
    const TPastMessage m = ReadPastMessage(TJSONObject(
        R"({"ROWNUM":"4","SND_DT":"20261201","SND_TM":"093000","MSG_GB":"LMS","SND_MSG":"안녕"})"));
    // ROWNUM is shown one higher, so row 4 is numbered 5.
    EXPECT_EQ(m.Number, "5");
    // SND_DT and SND_TM are joined into a dotted date and a colon time.
    EXPECT_EQ(m.SentAt, "2026.12.01 09:30:00");
    EXPECT_EQ(m.Type, "LMS");
    // A row missing its other keys raises instead of giving blanks.
    EXPECT_ANY_THROW(ReadPastMessage(TJSONObject(R"({"ROWNUM":"4"})")));
    const TPastMessage sample = SamplePastMessage("샘플");
    // The sample row has an all-zero time and only the message it was given.
    EXPECT_EQ(sample.SentAt, "0000.00.00 00:00:00");
    EXPECT_EQ(sample.Message, "샘플");
}

// The stand-in's shipped replies are what the screen reads.
TEST(LmsStandIn, ShippedRepliesRead) {
    // Reads a fixture file whole and returns its OBJ member, the part the readers take.
    const auto obj = [](const std::string& name) {
        std::ifstream in(std::string(KWO_SOURCE_DIR) + "/tools/kwo-standin/fixtures/" + name,
                         std::ios::binary);
        return TJSONObject(std::string(std::istreambuf_iterator<char>(in), {})).GetJSONObject("OBJ");
    };
    EXPECT_EQ(ReadBalance(obj("TULK_LMSS_009.json")).SmsUseType, "1");
    // The shipped reply for the sender check is unverified, while the first entry of its cases
    // file is verified, so both outcomes are read from shipped data.
    EXPECT_FALSE(IsVerifiedSender(obj("TULK_COMM_031.json")));
    EXPECT_GT(ReadComm032(obj("TULK_COMM_032.json")).CHECK_MINUTE, 0);
    std::ifstream cases(std::string(KWO_SOURCE_DIR) + "/tools/kwo-standin/fixtures/TULK_COMM_031.cases.json");
    const auto parsed = nlohmann::json::parse(cases);
    // The entry's OBJ is dumped back to text, because TJSONObject is built from a string here.
    EXPECT_TRUE(IsVerifiedSender(TJSONObject(parsed.at(0).at("reply").at("OBJ").dump())));
}

} // namespace
} // namespace kwo
