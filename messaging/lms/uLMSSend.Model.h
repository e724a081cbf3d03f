#pragma once
// Composing and sending a text message without a window: the balance and unit costs, the sender
// number's check and code request, the byte count and the SMS/LMS/MMS rule, the attached picture,
// the reservation time and the send request; and the editor's and past-message list's rules. The
// compose tab of the messaging screen, the editor, the past-message list and the preview build on
// it.
#include "library/Lib.Clock.h"
#include "library/Lib.DateRange.h"
#include "library/Lib.JSON.h"
#include "library/Lib.Picture.h"
#include "messaging/shop/uProductList.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kwo {

inline constexpr const char* kBalanceService = "TULK_LMSS_009.jt";
inline constexpr const char* kSenderCheckService = "TULK_COMM_031.jt";
inline constexpr const char* kSenderCodeService = "TULK_COMM_032.jt";
inline constexpr const char* kMessageSendService = "TULK_LMSS_010.jt";
inline constexpr const char* kSendHistoryService = "TULK_LMSS_011.jt";

// ---- byte count and message type --------------------------------------------------------------

// The most bytes an SMS holds; one byte more makes an LMS.
inline constexpr std::size_t kSmsByteLimit = 80;
// The editor keeps title, body and footer together below this many bytes.
inline constexpr std::size_t kEditorByteLimit = 1000;

// Bytes of a message text as the carriers count them: CP949 (a Hangul syllable 2, ASCII 1) and
// every line break 2, whether it is written CR LF or a bare LF (the editor's own form).
std::size_t MessageBytes(std::string_view utf8);
std::size_t MessageBytes(std::string_view subject, std::string_view body, std::string_view tail);
// "SMS" up to 80 bytes, "LMS" above, "MMS" whenever a picture goes with it.
std::string MessageType(std::size_t bytes, bool hasPicture);
// Every line break as CR LF (a bare LF, as a text box writes it, becomes CR LF).
std::string CrLfLines(std::string_view text);
// Every line break as a bare LF, as a text box shows it.
std::string LfLines(std::string_view text);
// The message as the screens show it: the title (when there is one), the body and the footer (when
// there is one), each on its own line, line breaks as bare LFs.
std::string MessageShown(const std::string& subject, const std::string& body, const std::string& tail);

// ---- balance -----------------------------------------------------------------------------------

std::string BalanceRequest(const std::string& userId);

struct TLmsBalance {
    std::string Balance;    // BALANCE as received
    std::string SmsUseType; // SMS_USE_TYPE, "1" when the merchant may charge
    std::string SmsCostText, LmsCostText, MmsCostText;
    TCurrency SmsCost = 0, LmsCost = 0, MmsCost = 0;
};
// Reads the balance reply's OBJ; a missing key or a cost that is no number raises.
TLmsBalance ReadBalance(const TJSONObject& obj);
// The hidden note of the unit costs, with the three costs as received.
std::string CostDescription(const TLmsBalance& balance);
// Recipients times the unit cost of `type` ("SMS", "LMS", anything else MMS).
TCurrency SendAmount(std::size_t recipients, const std::string& type, const TLmsBalance& balance);

// ---- sender number -----------------------------------------------------------------------------

// The same body asks whether the number is a verified sender (031) and has a code sent to it (032).
std::string SenderNumberRequest(const std::string& compNo, const std::string& phone);
// The check's answer: OBJ.USE_FLAG exactly "true". A missing USE_FLAG raises.
bool IsVerifiedSender(const TJSONObject& obj);

struct TComm_032 {
    std::string RESULT_MSG, REQ_ID, RESULT_FLAG;
    int CHECK_MINUTE = 0;
    // The code's time limit in seconds, held within an int whatever the server sent.
    int CheckSeconds() const;
};
TComm_032 ReadComm032(const TJSONObject& obj);
// The sender number as the screen starts with it: the merchant's telephone without blanks or "-".
std::string SenderNumberOf(const std::string& idPhone);

// ---- the picture -------------------------------------------------------------------------------

// The largest picture an MMS takes (500 KB).
inline constexpr std::int64_t kMmsPictureLimit = 512000;
inline constexpr const char* kMmsPictureTooLargeText = "첨부파일은 500KB 이하만 가능합니다.";
inline constexpr const char* kMmsPictureNotImageText =
    "JPG 또는 PNG 형식의 이미지 파일만 첨부할 수 있습니다.";
inline constexpr const char* kMmsPictureUnreadableText = "첨부 파일을 읽을 수 없습니다.";

// Reads the picture at `path` into `picture` when it is a JPEG or PNG file (by its first bytes,
// whatever it is named) of at most 512,000 bytes that decodes whole, with its small picture drawn
// for `box`; a larger file is refused before it is read.
TPictureRead ReadMmsPicture(const std::string& path, TPictureBox box, TCheckedPicture& picture);
// The message for a refused picture (naming the file when its content is refused); empty for Ok
// and for a check the program's end broke off.
std::string MmsPictureCheckText(TPictureRead check, const std::string& path);

// ---- reservation -------------------------------------------------------------------------------

// The hours offered for a reserved send: "00시" to "23시".
std::vector<std::string> ReservationHourItems();
// The minutes: "00분" to "59분".
std::vector<std::string> ReservationMinuteItems();

struct TReservationStart {
    TYmd Date;
    int Hour = 0;
};
// What a reserved send starts with: the next whole hour from `now`; at 23:xx that is 00 of the next
// day (a day, month and year later as the calendar goes), never "24시" nor an hour already past.
TReservationStart ReservationStart(const TLocalTime& now);
// "%.2d시" / "%.2d분".
std::string HourCaption(int hour);

// ---- send --------------------------------------------------------------------------------------

struct TLmsSendInput {
    std::string UserId, ManNum, CompNo, CompIdx, SmsUseType;
    std::string Subject, Body, Tail;
    std::string AttachPath; // empty: no picture
    std::string AttachData; // the picture's bytes in Base64
    std::string Count;      // the count label
    std::string SenderPhone;
    bool Reserved = false;
    // The reservation pickers' captions ("2026", "12", "15", "09시", "30분").
    std::string ResYear, ResMonth, ResDay, ResHour, ResMinute;
    TLocalTime Now; // an immediate send's time
    std::vector<std::string> Recipients;
};

// The checks before a send, in order; "" when the send may go.
std::string SendRefusal(bool senderVerified, const std::string& balanceLabel, const std::string& countLabel,
                        const std::string& senderPhone, const std::string& body);
// The send body, keys in the service's order, every value a JSON string.
std::string SendRequest(const TLmsSendInput& in);
// The send's SEND_DATE and SEND_TIME.
std::pair<std::string, std::string> SendDateTime(const TLmsSendInput& in);

// ---- editor ------------------------------------------------------------------------------------

// The advertising mark that opens every title.
inline constexpr const char* kAdMark = "(광고)";
// The setting that holds the free opt-out line's number.
inline constexpr const char* kSettingOptOutTel = "OptOutTel";
inline constexpr const char* kDefaultOptOutTel = "080-000-0000";

// "(광고)" + shop name + one blank; a character with no CP949 form is left out, as from typed text.
std::string EditorTitle(const std::string& shopName);
// " 무료수신거부 " + the opt-out number; a character with no CP949 form is left out, as from typed
// text.
std::string EditorFooter(const std::string& optOutTel);
// The longest start of `body` that keeps title, body and footer together below the editor's limit
// (a character is never split, a CR LF pair never parted).
std::string FitEditorBody(const std::string& title, const std::string& body, const std::string& footer);
// A message taken back from the past-message list: line breaks as CR LF, every "(광고)" + shop
// name and every footer removed (the blank after the mark stays).
std::string CleanPickedMessage(const std::string& message, const std::string& shopName,
                               const std::string& footer);

// ---- past messages -----------------------------------------------------------------------------

inline constexpr const char* kTwoWeeksText = "최대 조회기간은 2주입니다.";
inline constexpr int kPastSendPageSize = 5;

// The past-message list's request: successful sends only, five a page. Its keys keep this order
// (the charge tab's send history sends the same service with its own order).
std::string PastSendRequest(const std::string& userId, const TYmd& from, const TYmd& to, int page);
// "" when the period may be searched: less than 14 whole days apart (either order), start not after
// the end.
std::string PastSendPeriodRefusal(const TYmd& from, const TYmd& to);

struct TPastMessage {
    std::string Number; // ROWNUM + 1
    std::string SentAt; // "YYYY.MM.DD HH:MM:SS"
    std::string Type;   // MSG_GB
    std::string Message;
};
// A reply row; a missing key raises.
TPastMessage ReadPastMessage(const TJSONObject& row);
// The one row shown when nothing was sent in the period (the server's "E000"), with the sample
// advertisement `text`.
TPastMessage SamplePastMessage(const std::string& text);
// The setting that holds the sample advertisement, and what it holds unless set.
inline constexpr const char* kSettingSampleMessage = "LmsSampleMessage";
inline constexpr const char* kDefaultSampleMessage =
    "*** 이번 주말 전 품목 10% 할인 ***\n[매장 주소를 적어 주세요]";

} // namespace kwo
