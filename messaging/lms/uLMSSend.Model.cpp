/*
 * Window-free rules for composing and sending messages: CP949 byte counts with every line break
 * counted as 2, the SMS/LMS/MMS choice, and conversion between CR LF and LF. It also reads the
 * balance and sender-check replies, builds request bodies through FormatRequest, fills the
 * reservation pickers, checks a send before it goes, fits the editor's body and handles the
 * past-message list. The functions share no state and work only on their arguments and the
 * header's constants. SendRequest ties several together: the byte count picks the type, CrLfLines
 * shapes the attached text, and SendDateTime gives the timestamp.
 */
#include "messaging/lms/uLMSSend.Model.h"

#include "library/Lib.CP949.h"
#include "library/Lib.PagedReply.h"
#include "library/Lib.Service.h"
#include "library/Lib.StringUtils.h"
#include "library/crypto/Lib.Crypt.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <stdexcept>

namespace kwo {

namespace {

// "%.2d" pads to at least two digits: 5 gives "05", and 123 stays "123".
std::string TwoDigits(int n) {
    char text[16];
    std::snprintf(text, sizeof text, "%.2d", n);
    return text;
}

// An empty piece would be found at the same place forever, hence the early return. The search
// resumes where the erase happened, so a match formed across that point is kept: removing "ab"
// from "aabb" leaves "ab".
void RemoveAll(std::string& text, const std::string& piece) {
    if (piece.empty())
        return;
    for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at))
        text.erase(at, piece.size());
}

} // namespace

// ---- byte count and message type --------------------------------------------------------------

std::size_t MessageBytes(std::string_view utf8) {
    // A bare LF counts as the CR LF it is sent as.
    std::size_t bareLf = 0;
    // For example, "a\nb\r\nc" has one bare LF; Cp949Length gives 6 and the result is 7, the same
    // as "a\r\nb\r\nc".
    for (std::size_t i = 0; i < utf8.size(); ++i)
        if (utf8[i] == '\n' && (i == 0 || utf8[i - 1] != '\r'))
            ++bareLf;
    return Cp949Length(utf8) + bareLf;
}

std::size_t MessageBytes(std::string_view subject, std::string_view body, std::string_view tail) {
    return MessageBytes(subject) + MessageBytes(body) + MessageBytes(tail);
}

// A picture overrides the size: 80 bytes is "SMS", 81 is "LMS".
std::string MessageType(std::size_t bytes, bool hasPicture) {
    if (hasPicture)
        return "MMS";
    return bytes > kSmsByteLimit ? "LMS" : "SMS";
}

// "a\nb" becomes "a\r\nb", "a\r\nb" is unchanged, and a lone CR is left as it is.
std::string CrLfLines(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 8);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
            out.push_back('\r');
        out.push_back(text[i]);
    }
    return out;
}

// A CR is dropped only when an LF follows it: "a\r\nb\r" becomes "a\nb\r".
std::string LfLines(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n'))
            out.push_back(text[i]);
    return out;
}

// An empty subject adds no leading line; an empty body with both others present still gives
// subject, "\n", tail.
std::string MessageShown(const std::string& subject, const std::string& body, const std::string& tail) {
    std::string shown;
    if (!subject.empty())
        shown = LfLines(subject) + "\n";
    shown += LfLines(body);
    if (!tail.empty())
        shown += "\n" + LfLines(tail);
    return shown;
}

// ---- balance -----------------------------------------------------------------------------------

std::string BalanceRequest(const std::string& userId) {
    return FormatRequest(R"({"USER_ID":"%s"})", {userId});
}

TLmsBalance ReadBalance(const TJSONObject& obj) {
    TLmsBalance b;
    b.Balance = obj.GetString("BALANCE");
    b.SmsUseType = obj.GetString("SMS_USE_TYPE");
    b.SmsCostText = obj.GetString("SMS_COST");
    b.LmsCostText = obj.GetString("LMS_COST");
    b.MmsCostText = obj.GetString("MMS_COST");
    ParseCurrency(b.Balance);
    b.SmsCost = ParseCurrency(b.SmsCostText);
    b.LmsCost = ParseCurrency(b.LmsCostText);
    b.MmsCost = ParseCurrency(b.MmsCostText);
    return b;
}

std::string CostDescription(const TLmsBalance& b) {
    return "* SMS : " + b.SmsCostText + "원, LMS : " + b.LmsCostText + "원, MMS : " + b.MmsCostText +
           "원(건당 요금, 가맹점별 금액이 상이할 수 있습니다.)";
}

// "SMS" and "LMS" pick their own cost, and any other text picks MmsCost. The product is checked
// against INT64_MAX by the unit's magnitude before multiplying, and a zero unit skips the
// division.
TCurrency SendAmount(std::size_t recipients, const std::string& type, const TLmsBalance& b) {
    const TCurrency unit = type == "SMS" ? b.SmsCost : type == "LMS" ? b.LmsCost : b.MmsCost;
    const auto count = static_cast<TCurrency>(recipients);
    if (unit != 0 && count > INT64_MAX / (unit < 0 ? -unit : unit))
        throw std::overflow_error("send amount out of range");
    return count * unit;
}

// ---- sender number -----------------------------------------------------------------------------

std::string SenderNumberRequest(const std::string& compNo, const std::string& phone) {
    return FormatRequest(R"({"COMPNO":"%s","SEND_PHONENO":"%s"})", {compNo, phone});
}

bool IsVerifiedSender(const TJSONObject& obj) {
    return obj.GetString("USE_FLAG") == "true";
}

// The product is taken in long long, so a large CHECK_MINUTE cannot overflow before the clamp; 3
// minutes give 180.
int TComm_032::CheckSeconds() const {
    return static_cast<int>(std::clamp<long long>(CHECK_MINUTE * 60LL, INT_MIN, INT_MAX));
}

TComm_032 ReadComm032(const TJSONObject& obj) {
    TComm_032 r;
    r.RESULT_MSG = obj.GetString("RESULT_MSG");
    r.REQ_ID = obj.GetString("REQ_ID");
    r.RESULT_FLAG = obj.GetString("RESULT_FLAG");
    r.CHECK_MINUTE = obj.GetInt("CHECK_MINUTE");
    return r;
}

// Only blanks and "-" are dropped: "12-34 56" gives "123456".
std::string SenderNumberOf(const std::string& idPhone) {
    std::string out;
    for (char c : idPhone)
        if (c != ' ' && c != '-')
            out.push_back(c);
    return out;
}

// ---- the picture -------------------------------------------------------------------------------

TPictureRead ReadMmsPicture(const std::string& path, TPictureBox box, TCheckedPicture& picture) {
    return ReadPictureFile(path, kMmsPictureLimit, {TPictureFormat::Jpeg, TPictureFormat::Png}, box, picture);
}

std::string MmsPictureCheckText(TPictureRead check, const std::string& path) {
    return PictureRefusalText(check, path,
                              {kMmsPictureUnreadableText, kMmsPictureNotImageText, kMmsPictureTooLargeText});
}

// ---- reservation -------------------------------------------------------------------------------

std::vector<std::string> ReservationHourItems() {
    std::vector<std::string> items;
    for (int h = 0; h < 24; ++h)
        items.push_back(HourCaption(h));
    return items;
}

// Each minute caption is the two-digit number followed by "분", "00분" through "59분".
std::vector<std::string> ReservationMinuteItems() {
    std::vector<std::string> items;
    for (int m = 0; m < 60; ++m)
        items.push_back(TwoDigits(m) + "분");
    return items;
}

// At 14:35 the start is 15 on the same day; at 23:10 the hour 24 becomes 0 and the date moves on
// by AddDays.
TReservationStart ReservationStart(const TLocalTime& now) {
    TReservationStart start{TYmd::FromLocal(now), now.Hour + 1};
    if (start.Hour >= 24) {
        start.Hour = 0;
        start.Date = start.Date.AddDays(1);
    }
    return start;
}

std::string HourCaption(int hour) {
    return TwoDigits(hour) + "시";
}

// ---- send --------------------------------------------------------------------------------------

std::string SendRefusal(bool senderVerified, const std::string& balanceLabel, const std::string& countLabel,
                        const std::string& senderPhone, const std::string& body) {
    // The first failing check wins, so an unverified sender is reported even when every other
    // check would also fail. The balance label has its commas removed before parsing ("1,200"
    // reads as 1200), and zero or less refuses. The count is compared as the exact text "0".
    if (!senderVerified)
        return "발신자번호 인증여부를 확인 하십시오.! ";
    std::string balance = balanceLabel;
    RemoveAll(balance, ",");
    if (ParseCurrency(balance) <= 0)
        return "요금충전 후 사용하여 주십시오.";
    if (countLabel == "0")
        return "전송할 고객을 선택해 주십시오.";
    if (senderPhone.empty())
        return "보내는 사람을 입력해 주십시오.";
    if (body.empty())
        return "전송할 메세지를 입력해 주십시오.";
    return {};
}

// An immediate send at 9:05:07 gives "090507". A reserved one strips "시" and "분" from the
// captions, so "09시" and "30분" give "093000". The date joins the three captions as given, e.g.
// "2026" "12" "15" to "20261215".
std::pair<std::string, std::string> SendDateTime(const TLmsSendInput& in) {
    if (!in.Reserved) {
        char time[16];
        std::snprintf(time, sizeof time, "%.2d%.2d%.2d", in.Now.Hour, in.Now.Minute, in.Now.Second);
        return {in.Now.Ymd(), time};
    }
    std::string hour = in.ResHour, minute = in.ResMinute;
    for (std::string* t : {&hour, &minute}) {
        RemoveAll(*t, "시");
        RemoveAll(*t, "분");
    }
    return {in.ResYear + in.ResMonth + in.ResDay, hour + minute + "00"};
}

// The type comes from the bytes of subject, body and tail joined into one text, then a non-empty
// AttachPath forces "MMS" whatever AttachData holds.
std::string SendRequest(const TLmsSendInput& in) {
    const std::string text = in.Subject + in.Body + in.Tail;
    std::string type = MessageBytes(text) > kSmsByteLimit ? "LMS" : "SMS";
    std::string imgFile, imgName, imgExt, txtFile, txtExt;
    if (!in.AttachPath.empty()) {
        type = "MMS";
        imgFile = in.AttachData;
        const std::filesystem::path path(in.AttachPath);
        const std::string ext = path.extension().string();
        imgName = path.filename().string();
        // Every occurrence of the extension text is removed from the name, not only the last:
        // "photo.jpg" gives "photo" and "jpg".
        RemoveAll(imgName, ext);
        imgExt = ext;
        RemoveAll(imgExt, ".");
        // The attached text holds only the body, between a fixed first line and a closing CR LF,
        // converted to CP949 and then Base64.
        txtFile = Base64Encode(Utf8ToCp949("%P1%\r\n" + CrLfLines(in.Body) + "\r\n"));
        txtExt = "txt";
    }
    // Recipients become comma-joined objects, e.g. two numbers give
    // {"PHONE_NO":"a"},{"PHONE_NO":"b"}, which are placed inside the brackets of USER_LIST.
    std::string users;
    for (const std::string& number : in.Recipients) {
        if (!users.empty())
            users += ",";
        users += FormatRequest(R"({"PHONE_NO":"%s"})", {ReqArg::Ansi(number)});
    }
    const auto [date, time] = SendDateTime(in);
    // Only the title and the message go in UTF-8; every other value (the picture's name too) goes
    // as the program holds it, in the ANSI code page.
    using A = ReqArg;
    // TXT_FILE_NAME is always empty, SND_MSG carries the joined subject, body and tail, and COUNT
    // is the caller's label text, not the size of Recipients.
    return FormatRequest(
        R"({"USER_ID":"%s","TYPE":"%s","SUBJECT":"%s","SND_MSG":"%s",)"
        R"("IMG_FILE":"%s","IMG_FILE_NAME":"%s","IMG_FILE_EXT":"%s",)"
        R"("TXT_FILE":"%s","TXT_FILE_NAME":"%s","TXT_FILE_EXT":"%s",)"
        R"("COUNT":"%s","SEND_PHONE":"%s","SEND_DATE":"%s","SEND_TIME":"%s",)"
        R"("MANNUM":"%s","COMPNO":"%s","COMPIDX":"%s","SMS_USE_TYPE":"%s","USER_LIST":[%s]})",
        {A::Ansi(in.UserId), A::Ansi(type), in.Subject, A::MultiLine(text), A::Ansi(imgFile),
         A::Ansi(imgName), A::Ansi(imgExt), A::Ansi(txtFile), A::Ansi(""), A::Ansi(txtExt), A::Ansi(in.Count),
         A::Ansi(in.SenderPhone), A::Ansi(date), A::Ansi(time), A::Ansi(in.ManNum), A::Ansi(in.CompNo),
         A::Ansi(in.CompIdx), A::Ansi(in.SmsUseType), A::Json(users)});
}

// ---- editor ------------------------------------------------------------------------------------

std::string EditorTitle(const std::string& shopName) {
    // The shop name reaches the message as typed text does: what the code page cannot hold goes.
    return std::string(kAdMark) + DropNonCp949(shopName) + " ";
}

std::string EditorFooter(const std::string& optOutTel) {
    // The number comes from the settings file, which holds any text: it reaches the message as
    // typed text does, so the footer that is counted is the footer that is sent.
    return " 무료수신거부 " + DropNonCp949(optOutTel);
}

// The result keeps the total strictly below the limit. If the fixed parts alone reach 999 bytes,
// the body is dropped entirely. Otherwise room is 999 minus fixed: with a 20-byte title and a
// 30-byte footer, room is 949.
std::string FitEditorBody(const std::string& title, const std::string& body, const std::string& footer) {
    const std::size_t fixed = MessageBytes(title) + MessageBytes(footer);
    if (fixed + MessageBytes(body) < kEditorByteLimit)
        return body;
    if (fixed + 1 >= kEditorByteLimit)
        return {};
    const std::size_t room = kEditorByteLimit - 1 - fixed;
    // Walk the body a character (or line break) at a time until the next one would not fit.
    std::size_t used = 0, end = 0;
    while (end < body.size()) {
        std::size_t next = end;
        std::size_t cost;
        // A CR LF pair and a bare LF both cost 2, matching MessageBytes. Any other character spans
        // 1 to 4 bytes by its UTF-8 lead byte, and a stray continuation byte counts as one.
        if (body[end] == '\r' && end + 1 < body.size() && body[end + 1] == '\n') {
            next += 2;
            cost = 2;
        } else if (body[end] == '\n') {
            next += 1;
            cost = 2;
        } else {
            const auto lead = static_cast<unsigned char>(body[end]);
            const std::size_t len = lead < 0x80    ? 1
                                    : lead >= 0xF0 ? 4
                                    : lead >= 0xE0 ? 3
                                    : lead >= 0xC0 ? 2
                                                   : 1;
            next += len;
            cost = Cp949Length(std::string_view(body).substr(end, len));
        }
        // Stops at the first character that does not fit: with room 3, "ab가" keeps "ab" because 가
        // would bring the total to 4.
        if (used + cost > room)
            break;
        used += cost;
        end = next;
    }
    return body.substr(0, end);
}

std::string CleanPickedMessage(const std::string& message, const std::string& shopName,
                               const std::string& footer) {
    // Line breaks are made CR LF first. The mark and shop name are removed without their following
    // blank, then every footer.
    std::string text = CrLfLines(message);
    RemoveAll(text, std::string(kAdMark) + DropNonCp949(shopName));
    RemoveAll(text, footer);
    return text;
}

// ---- past messages -----------------------------------------------------------------------------

std::string PastSendRequest(const std::string& userId, const TYmd& from, const TYmd& to, int page) {
    return FormatRequest(
        R"({"USER_ID":"%s","MSG_GB":"ALL","RESULT_TYPE":"2","SZ":"%s",)"
        R"("START_DATE":"%s","END_DATE":"%s","CURRPAGE":"%s"})",
        {userId, std::to_string(kPastSendPageSize), from.Text(), to.Text(), std::to_string(page)});
}

// Each date counts the days since a fixed base by whole years, earlier months and the day; only
// the difference is used, so the base cancels out. From 2024-02-20 to 2024-03-05 is 14 days (2024
// is a leap year) and is refused; 13 days in either order goes on to CheckDateRange.
std::string PastSendPeriodRefusal(const TYmd& from, const TYmd& to) {
    const auto days = [](const TYmd& d) {
        // Days since a fixed day, by the calendar.
        TYmd base{2000, 1, 1};
        int n = 0;
        for (int y = base.Year; y < d.Year; ++y)
            n += IsLeapYear(y) ? 366 : 365;
        for (int y = d.Year; y < base.Year; ++y)
            n -= IsLeapYear(y) ? 366 : 365;
        for (int m = 1; m < d.Month; ++m)
            n += DaysInMonth(d.Year, m);
        return n + d.Day;
    };
    const int apart = days(to) - days(from);
    if (apart >= 14 || apart <= -14)
        return kTwoWeeksText;
    return CheckDateRange(from, to);
}

TPastMessage ReadPastMessage(const TJSONObject& row) {
    TPastMessage m;
    m.Number = RowNumberAfter(row.GetInt("ROWNUM"));
    m.SentAt = FormatDateDots(row.GetString("SND_DT")) + " " + FormatTimeColons(row.GetString("SND_TM"));
    m.Type = row.GetString("MSG_GB");
    m.Message = row.GetString("SND_MSG");
    return m;
}

// The zero date and time pass through the same formatters as real rows, so the sample row has the
// same shape.
TPastMessage SamplePastMessage(const std::string& text) {
    TPastMessage m;
    m.Number = "1";
    m.SentAt = FormatDateDots("00000000") + " " + FormatTimeColons("000000");
    m.Type = "SMS";
    m.Message = text;
    return m;
}

} // namespace kwo
