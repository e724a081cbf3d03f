#pragma once
// My info without a window: what the view and the edit page show of the merchant data, the edit's
// checks, request and write-back, the mobile-number change, and the three paged histories (their
// requests, service pickers, columns and two-line cells).
#include "library/Lib.JSON.h"

#include <array>
#include <string>
#include <vector>

namespace kwo {

inline constexpr const char* kMemberEditService = "TULK_MEMB_008.jt";
inline constexpr const char* kPhoneChangeService = "TULK_MEMB_011.jt";
inline constexpr const char* kPaymentHistoryService = "TULK_COMM_012.jt";
inline constexpr const char* kApplicationHistoryService = "TULK_COMM_011.jt";
// Rows a history page holds, and the buttons of each page bar.
inline constexpr int kHistoryPageSize = 5;
inline constexpr int kHistoryPageButtons = 10;
inline constexpr const char* kHistoryNoDataText = "조회 결과가 없습니다.";

// --- the view and the edit page -----------------------------------------------------------------

// "1234567890" -> "123-45-67890" (characters 1-3, 4-5, 6-10; a shorter number keeps what it has).
std::string FormatCompNo(const std::string& compNo);
// The shop telephone of the member data in its three boxes: "-" and spaces removed, 9 digits
// 2+3+4, 10 digits from "02" 2+4+4, other 10 digits 3+3+4, 11 digits 3+4+4, any other length by
// the area codes of the metadata. (The zip code and the mobile number are shown as the sign-up
// shows them: FormatZipCode, SplitVerifiedPhone.)
std::array<std::string, 3> SplitMemberShopPhone(const std::string& phone, const TJSONObject& meta);

// Whether the affiliated sales-management service is offered, and what the "매출관리 가입여부" rows
// show: a KLV merchant outside the service sees "미가입" and the sign-up button; one inside it
// "가입 완료"; anybody else neither row.
enum class TPbizRows { Hidden, NotJoined, Joined };
TPbizRows PbizRowsOf(const std::string& klvYN, const std::string& pbizYN);

// What the view page and the edit page show of the member object. Reading raises the JSON reader's
// not-found error for a missing key the screen cannot do without.
struct TMemberView {
    std::string UserId, UserName, Mobile, CompNo, CompIdx, CompName, Address, ShopPhone, Email;
    std::string BosIp, BosPort;
    std::string ZipCode, Address1, Address2;
    std::array<std::string, 3> MobileParts, ShopPhoneParts;
    // The four boxes of the back-office address, filled only when BOS_IP splits into four parts.
    std::array<std::string, 4> BosIpParts;
    bool HasBosIpParts = false;
    bool Sms = false, EmailYn = false, Push = false;
    bool All() const { return Sms && EmailYn && Push; }
};
TMemberView ReadMemberView(const TJSONObject& member, const TJSONObject& meta);

// The edit page as typed.
struct TMemberEdit {
    std::string CompNo; // as shown, with "-"
    std::string CompIdx, UserId, Password, UserName;
    std::array<std::string, 3> Phone;
    std::string ShopName;
    std::array<std::string, 3> ShopPhone;
    std::string Address1, Address2, ZipCode, Email;
    bool Sms = false, EmailYn = false, Push = false;
    std::array<std::string, 4> BosIp;
    std::string BosPort;

    std::string PhoneText() const { return Phone[0] + "-" + Phone[1] + "-" + Phone[2]; }
    std::string ShopPhoneText() const { return ShopPhone[0] + "-" + ShopPhone[1] + "-" + ShopPhone[2]; }
    std::string BosIpText() const { return BosIp[0] + "." + BosIp[1] + "." + BosIp[2] + "." + BosIp[3]; }
};

// The first check the edit fails, in the screen's order; BosPart names the empty address box that
// takes the focus (-1 for the other checks), BosPort the port box that does. Empty Text: the edit
// may be sent.
struct TMemberEditRefusal {
    std::string Text;
    int BosPart = -1;
    bool BosPort = false;
};
TMemberEditRefusal CheckMemberEdit(const TMemberEdit& edit);
std::string BuildMemberEditRequest(const TMemberEdit& edit);
// The member object after a saved edit (the keys the main window keeps).
void ApplyMemberEdit(TJSONObject& member, const TMemberEdit& edit);

// The mobile-number change after the identity check; the number as "prefix-middle-last".
std::string BuildPhoneChangeRequest(const std::string& userId, const std::string& userName,
                                    const std::string& phoneNo);

// --- the histories ------------------------------------------------------------------------------

enum class THistory { Payments, Applications, Cancellations };

// The service picker's items, "전체" first.
std::vector<std::string> HistoryServiceItems(THistory history);
// The code a picker item sends ("" for "전체" and anything unknown).
std::string HistoryServiceCode(THistory history, const std::string& item);
// The request of 0-based `page`; dates "YYYYMMDD".
std::string BuildHistoryRequest(THistory history, const std::string& userId, const std::string& serviceCode,
                                const std::string& startYmd, const std::string& endYmd, int page);
const char* HistoryService(THistory history);

// The history grids' width (their titles' too); each grid's columns fill it exactly.
inline constexpr int kHistoryGridWidth = 958;
// The grid's column titles and widths.
struct THistoryColumn {
    const char* Title;
    int Width;
};
std::vector<THistoryColumn> HistoryColumns(THistory history);
// One row's cells in column order; raises "TJSONObject[KEY] not found." for a missing key.
std::vector<std::string> HistoryCells(THistory history, const TJSONObject& row);

// How a cell of a history grid is drawn: centred on one line, or on two lines broken after a number
// of bytes in the ANSI code page (never inside a Korean character).
struct THistoryCellLayout {
    int FirstLineBytes = 0; // 0: one centred line
    int Left1 = 0, Left2 = 0;
    int Top1 = 4;         // the first line's distance from the top
    bool Package = false; // a text that fits the first line is drawn once, 12 pixels down
    bool Whole = false;   // one centred line never cut (an order number): smaller type when it must
};
THistoryCellLayout HistoryCellLayout(THistory history, int column);
// The two lines of a cell broken after `firstLineBytes` CP949 bytes (one byte later when that byte
// starts a double-byte character); the second is empty when the text fits.
std::array<std::string, 2> BreakCellText(const std::string& text, int firstLineBytes);

} // namespace kwo
