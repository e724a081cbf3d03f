/*
 * Turns the merchant's member object into what my-info shows, and turns the edit page back into a
 * request. It reads the object into a view, formats the business and shop numbers, checks an edit
 * in the screen's order, builds the edit request and writes the saved values into the member
 * object. The history half maps each kind to its service, picker items and codes, request body,
 * columns, cells and drawing layout. The layouts name columns by their index in HistoryCells, so
 * the two switches must change together, and each kind's column widths add up to the grid width.
 */
#include "shell/account/uMyInfo.Model.h"

#include "library/Lib.CP949.h"
#include "library/Lib.PagedReply.h"
#include "library/Lib.Service.h"
#include "library/Lib.StringUtils.h"
#include "shell/account/uIDSearch.Model.h"
#include "shell/account/uJoinMember.Model.h"

#include <algorithm>
#include <cstdint>

namespace kwo {

namespace {

// Removes every character found anywhere in `drop`: WithoutChars("02-123 4567", "- ") gives
// "021234567".
std::string WithoutChars(std::string text, std::string_view drop) {
    text.erase(std::remove_if(text.begin(), text.end(),
                              [drop](char c) { return drop.find(c) != std::string_view::npos; }),
               text.end());
    return text;
}

// Cuts at a and at a + b, and the last part takes the rest. Callers pass lengths that fit the
// text, so no substr starts past the end.
std::array<std::string, 3> Split3(const std::string& text, std::size_t a, std::size_t b) {
    return {text.substr(0, a), text.substr(a, b), text.substr(a + b)};
}

// A date of the rows ("YYYYMMDD") with dots; anything shorter as it came.
std::string RowDate(const std::string& text) {
    return text.size() >= 8 ? FormatDateDots(text) : text;
}

// At most five digits reach stoi, so the conversion cannot overflow. "0" and "65536" fail, and
// leading zeros pass ("00080" is 80).
bool IsPort(const std::string& text) {
    if (!IsAllDigits(text) || text.size() > 5)
        return false;
    const int port = std::stoi(text);
    return port >= 1 && port <= 65535;
}

std::string RowNumber(const TJSONObject& row) {
    return RowNumberAfter(row.GetInt64("ROWNUM"));
}

// The amount as FormatAmount writes it, followed by "원".
std::string Amount(const TJSONObject& row) {
    return FormatAmount(row.GetString("AMT")) + "원";
}

} // namespace

// Up to 3 characters come back unchanged, 4 or 5 get one dash ("12345" gives "123-45"), and longer
// numbers get two. The third part takes at most five characters, so anything past the tenth is not
// shown.
std::string FormatCompNo(const std::string& compNo) {
    const std::string digits = compNo;
    if (digits.size() <= 3)
        return digits;
    if (digits.size() <= 5)
        return digits.substr(0, 3) + "-" + digits.substr(3);
    return digits.substr(0, 3) + "-" + digits.substr(3, 2) + "-" + digits.substr(5, 5);
}

std::array<std::string, 3> SplitMemberShopPhone(const std::string& phone, const TJSONObject& meta) {
    // Dashes and spaces go first, so "02-1234-5678" counts as 10 digits and, starting with "02",
    // splits 02/1234/5678, while "031-123-4567" splits 031/123/4567.
    const std::string digits = WithoutChars(phone, "- ");
    switch (digits.size()) {
    case 9:
        return Split3(digits, 2, 3);
    case 10:
        return digits.starts_with("02") ? Split3(digits, 2, 4) : Split3(digits, 3, 3);
    case 11:
        return Split3(digits, 3, 4);
    default: {
        std::array<std::string, 3> parts;
        // Lengths outside 9 to 11 are split by SplitPhoneNumber from the metadata's area codes.
        SplitPhoneNumber(meta, digits, parts[0], parts[1], parts[2]);
        return parts;
    }
    }
}

// Only KLV "Y" shows the rows. Then PbizYN "Y" means joined, and any other value, empty included,
// means not joined.
TPbizRows PbizRowsOf(const std::string& klvYN, const std::string& pbizYN) {
    if (klvYN == "Y" && pbizYN != "Y")
        return TPbizRows::NotJoined;
    if (klvYN == "Y" && pbizYN == "Y")
        return TPbizRows::Joined;
    return TPbizRows::Hidden;
}

TMemberView ReadMemberView(const TJSONObject& member, const TJSONObject& meta) {
    TMemberView v;
    // GetString raises on a missing key, so one absent field stops the read before the caller
    // shows anything. The three consent flags use OptString and compare with "Y", so an absent
    // flag is false.
    v.UserId = member.GetString("USER_ID");
    v.UserName = member.GetString("USER_NAME");
    v.Mobile = member.GetString("ID_MOBILE");
    v.CompNo = FormatCompNo(member.GetString("COMPNO"));
    // The branch index is shown in brackets, e.g. "[3]". EditOfPage takes COMPIDX from the member
    // object again rather than from this text.
    v.CompIdx = "[" + member.GetString("COMPIDX") + "]";
    v.CompName = member.GetString("ID_DESC");
    v.Address1 = member.GetString("ID_ADDR1");
    v.Address2 = member.GetString("ID_ADDR2");
    // Two spaces separate the two address parts in the one-line view.
    v.Address = v.Address1 + "  " + v.Address2;
    v.ShopPhone = member.GetString("ID_PHONE");
    v.Email = member.GetString("ID_EMAIL");
    v.BosIp = member.GetString("BOS_IP");
    v.BosPort = member.GetString("BOS_PORT");
    v.ZipCode = FormatZipCode(member.GetString("ID_ZIPC"));
    const TPhoneParts mobile = SplitVerifiedPhone(meta, v.Mobile);
    v.MobileParts = {mobile.Prefix, mobile.Middle, mobile.Last};
    v.ShopPhoneParts = SplitMemberShopPhone(v.ShopPhone, meta);
    v.Sms = member.OptString("SMS_YN") == "Y";
    v.EmailYn = member.OptString("EMAIL_YN") == "Y";
    v.Push = member.OptString("PUSH_YN") == "Y";
    std::vector<std::string> ip;
    // Only an address that splits into exactly four parts fills the boxes; "10.0.0" leaves
    // HasBosIpParts false.
    if (SplitDelimited('.', v.BosIp, ip, false) && ip.size() == 4) {
        v.HasBosIpParts = true;
        for (std::size_t i = 0; i < 4; ++i)
            v.BosIpParts[i] = TrimText(ip[i]);
    }
    return v;
}

TMemberEditRefusal CheckMemberEdit(const TMemberEdit& e) {
    // The checks run in the screen's order, and the first one that fails is returned.
    if (e.UserName.empty())
        return {"가입자명를 입력해 주십시오."};
    // Only the middle and last mobile boxes are required; the prefix box is not checked.
    if (e.Phone[1].empty() || e.Phone[2].empty())
        return {"휴대폰번호를 입력해 주십시오."};
    if (e.ShopName.empty())
        return {"가맹점명를 입력해 주십시오."};
    if (e.Address2.empty())
        return {"상세주소를 입력해 주십시오."};
    if (e.ShopPhone[0].empty() || e.ShopPhone[1].empty() || e.ShopPhone[2].empty())
        return {"가맹점전화를 입력해 주십시오."};
    if (ExtractEmail(e.Email).empty())
        return {"이메일을 형식이 맞지 않거나 입력값이 없습니다."};
    // The back-office address is optional: four empty boxes pass, a partly typed one does not.
    const bool anyIp =
        std::any_of(e.BosIp.begin(), e.BosIp.end(), [](const std::string& p) { return !p.empty(); });
    // One typed box makes all four required, and the first empty one is named so the screen can
    // focus it: "192", "", "1", "" is refused with BosPart 1.
    if (anyIp)
        for (int i = 0; i < 4; ++i)
            if (e.BosIp[i].empty())
                return {"BOS 서비스 IP를 정확히 입력하십시오.!", i};
    // The port is optional too, but one typed must be one a server can listen on.
    if (!e.BosPort.empty() && !IsPort(e.BosPort))
        return {"BOS 서비스 PORT는 1~65535 사이의 숫자로 입력하십시오.", -1, true};
    // Empty Text means every check passed.
    return {};
}

std::string BuildMemberEditRequest(const TMemberEdit& e) {
    auto yn = [](bool on) { return on ? "Y" : "N"; };
    // The business number and the zip code are sent without dashes. Four empty IP boxes are sent
    // as "..." by BosIpText.
    return FormatRequest(
        R"({"COMPNO":"%s","COMPIDX":"%s","USER_ID":"%s","PASSWORD":"%s","USER_NAME":"%s","PHONE_NO":"%s","SHOP_NAME":"%s","SHOP_PHONE_NO":"%s","ADDRESS_1":"%s","ADDRESS_2":"%s","ZIP_CODE":"%s","EMAIL":"%s","SMS_YN":"%s","EMAIL_YN":"%s","BOS_IP":"%s","BOS_PORT":"%s","PUSH_YN":"%s"})",
        {WithoutChars(e.CompNo, "-"), e.CompIdx, e.UserId, e.Password, e.UserName, e.PhoneText(), e.ShopName,
         e.ShopPhoneText(), e.Address1, e.Address2, WithoutChars(e.ZipCode, "-"), e.Email, yn(e.Sms),
         yn(e.EmailYn), e.BosIpText(), e.BosPort, yn(e.Push)});
}

// Writes back only the editable keys, in the same forms the request used (zip code without dashes,
// Y/N flags). USER_ID, COMPNO and COMPIDX keep their values.
void ApplyMemberEdit(TJSONObject& member, const TMemberEdit& e) {
    auto yn = [](bool on) { return on ? "Y" : "N"; };
    member.Put("USER_NAME", e.UserName);
    member.Put("ID_MOBILE", e.PhoneText());
    member.Put("ID_DESC", e.ShopName);
    member.Put("ID_ZIPC", WithoutChars(e.ZipCode, "-"));
    member.Put("ID_ADDR1", e.Address1);
    member.Put("ID_ADDR2", e.Address2);
    member.Put("ID_PHONE", e.ShopPhoneText());
    member.Put("ID_EMAIL", e.Email);
    member.Put("SMS_YN", yn(e.Sms));
    member.Put("EMAIL_YN", yn(e.EmailYn));
    member.Put("BOS_IP", e.BosIpText());
    member.Put("BOS_PORT", e.BosPort);
    member.Put("PUSH_YN", yn(e.Push));
}

std::string BuildPhoneChangeRequest(const std::string& userId, const std::string& userName,
                                    const std::string& phoneNo) {
    return FormatRequest(R"({"USER_ID":"%s","USER_NAME":"%s","PHONE_NO":"%s"})", {userId, userName, phoneNo});
}

// --- the histories --------------------------------------------------------------------------------

namespace {

struct TServiceItem {
    const char* Item;
    const char* Code;
};
// Payments and cancellations share this table. The item text is both what the picker shows and
// what HistoryServiceCode matches, so a renamed item must be renamed here.
constexpr TServiceItem kPaymentServices[] = {{"전체", ""},     {"KT엠하우스", "1"}, {"CCTV", "2"},
                                             {"SMS알림", "3"}, {"LMS", "4"},        {"KT뮤직", "5"}};
constexpr TServiceItem kApplicationServices[] = {{"전체", ""}, {"소상공인", "6"}, {"KT랜탈", "7"}};

// Copies a fixed table into a vector so that both tables share one return type.
template <std::size_t N> std::vector<TServiceItem> Items(const TServiceItem (&items)[N]) {
    return {items, items + N};
}

std::vector<TServiceItem> ServicesOf(THistory history) {
    // Any kind but Applications uses the payment table.
    return history == THistory::Applications ? Items(kApplicationServices) : Items(kPaymentServices);
}

} // namespace

std::vector<std::string> HistoryServiceItems(THistory history) {
    std::vector<std::string> out;
    for (const TServiceItem& s : ServicesOf(history))
        out.push_back(s.Item);
    return out;
}

// Matches the picker's exact text; "전체" and an unknown text both give an empty code.
std::string HistoryServiceCode(THistory history, const std::string& item) {
    for (const TServiceItem& s : ServicesOf(history))
        if (item == s.Item)
            return s.Code;
    return {};
}

const char* HistoryService(THistory history) {
    return history == THistory::Applications ? kApplicationHistoryService : kPaymentHistoryService;
}

std::string BuildHistoryRequest(THistory history, const std::string& userId, const std::string& serviceCode,
                                const std::string& startYmd, const std::string& endYmd, int page) {
    // Applications have no cancel field. Payments send CANCEL_GBN "A" and Cancellations "C", and
    // HistoryService gives both of them the payment service, so that field is their only
    // difference.
    if (history == THistory::Applications)
        return FormatRequest(
            R"({"USER_ID":"%s","SERVICE_GBN":"%s","START_DATE":"%s","END_DATE":"%s","SZ":"%s","CURRPAGE":"%d"})",
            {userId, serviceCode, startYmd, endYmd, kHistoryPageSize, page});
    return FormatRequest(
        R"({"USER_ID":"%s","SERVICE_GBN":"%s","START_DATE":"%s","END_DATE":"%s","CANCEL_GBN":"%s","SZ":"%s","CURRPAGE":"%d"})",
        {userId, serviceCode, startYmd, endYmd, history == THistory::Payments ? "A" : "C", kHistoryPageSize,
         page});
}

std::vector<THistoryColumn> HistoryColumns(THistory history) {
    // Each list's widths add up to kHistoryGridWidth: 40+100+120+100+130+50+100+90+114+114,
    // 60+160+220+278+80+160 and 40+110+110+120+120+160+50+129+119 all make 958.
    switch (history) {
    case THistory::Payments:
        return {{"NO", 40},           {"결제일", 100},     {"주문번호", 120}, {"서비스명", 100},
                {"상품명", 130},      {"수량", 50},        {"결제금액", 100}, {"거래유형", 90},
                {"이용 시작일", 114}, {"이용 종료일", 114}};
    case THistory::Applications:
        return {{"NO", 60},      {"신청일", 160}, {"서비스명", 220},
                {"상품명", 278}, {"수량", 80},    {"처리현황", 160}};
    case THistory::Cancellations:
        return {{"NO", 40},      {"거래일", 110}, {"취소일", 110},   {"주문번호", 120}, {"서비스명", 120},
                {"상품명", 160}, {"수량", 50},    {"결제금액", 129}, {"거래유형", 119}};
    }
    return {};
}

std::vector<std::string> HistoryCells(THistory history, const TJSONObject& row) {
    // Date and time are joined with no separator. The date columns' layouts break after 10 bytes,
    // which puts whatever follows on the second line.
    auto dateTime = [&row](const char* date, const char* time) {
        return FormatDateDots(row.GetString(date)) + FormatTimeColons(row.GetString(time));
    };
    switch (history) {
    case THistory::Payments:
        // This order fixes the indexes HistoryCellLayout uses for payments: 1 the date, 2 the
        // order number, 4 the package.
        return {RowNumber(row),
                dateTime("AUTHDATE", "AUTHTIME"),
                row.GetString("OID"),
                row.GetString("SERVICE_NAME"),
                row.GetString("SEL_PKGNAM"),
                row.GetString("SALE_QRY"),
                Amount(row),
                row.GetString("TULK_PAYMETHOD"),
                RowDate(row.GetString("USER_ST_DATE")),
                RowDate(row.GetString("USER_END_DATE"))};
    case THistory::Applications:
        return {RowNumber(row),
                dateTime("RECEIVE_DATE", "RECEIVE_TIME"),
                row.GetString("SERVICE_NAME"),
                row.GetString("SEL_PKGNAM"),
                row.GetString("SALE_QRY"),
                row.GetString("RESULT_GBN")};
    case THistory::Cancellations:
        // For cancellations, 1 and 2 are dates, 3 is the order number and 5 is the package.
        return {RowNumber(row),
                dateTime("AUTHDATE", "AUTHTIME"),
                dateTime("CANCEL_DATE", "CANCEL_TIME"),
                row.GetString("OID"),
                row.GetString("SERVICE_NAME"),
                row.GetString("SEL_PKGNAM"),
                row.GetString("SALE_QRY"),
                Amount(row),
                row.GetString("TULK_PAYMETHOD")};
    }
    return {};
}

THistoryCellLayout HistoryCellLayout(THistory history, int column) {
    // The first line holds 10 bytes and is drawn 6 pixels in; the second line is drawn 12 pixels
    // in.
    constexpr THistoryCellLayout dateTime{10, 6, 12, 4, false};
    // The order number is read as one piece: never broken over two lines.
    constexpr THistoryCellLayout order{0, 0, 0, 4, false, true};
    switch (history) {
    case THistory::Payments:
        if (column == 1)
            return dateTime;
        if (column == 2)
            return order;
        // The package name: 14 bytes on the first line, and a name that fits on it is drawn once,
        // lower down.
        if (column == 4)
            return {14, 3, 3, 3, true};
        break;
    case THistory::Applications:
        // The application date keeps the 10-byte break but is drawn further in, at 24 and 30,
        // inside its wider column.
        if (column == 1)
            return {10, 24, 30, 4, false};
        break;
    case THistory::Cancellations:
        if (column == 1 || column == 2)
            return dateTime;
        if (column == 3)
            return order;
        if (column == 5)
            return {16, 3, 3, 3, true};
        break;
    }
    // Every other column gets FirstLineBytes 0, which means one centred line.
    return {};
}

// The text is converted to CP949 so that the count is in that code page's bytes.
std::array<std::string, 2> BreakCellText(const std::string& text, int firstLineBytes) {
    const std::string bytes = Utf8ToCp949(text);
    std::size_t at = 0;
    // Steps one whole character at a time, so a lead byte at the limit carries its trail byte.
    // With a limit of 3 and two Korean characters the first line takes 4 bytes; with 14 and a
    // plain ASCII text it takes exactly 14.
    while (at < bytes.size() && at < static_cast<std::size_t>(firstLineBytes))
        at += IsCp949LeadByte(static_cast<unsigned char>(bytes[at])) ? 2 : 1;
    // A lead byte as the very last byte would step past the end, and this clamp keeps substr
    // inside the string.
    at = std::min(at, bytes.size());
    return {Cp949ToUtf8(bytes.substr(0, at)), Cp949ToUtf8(bytes.substr(at))};
}

} // namespace kwo
