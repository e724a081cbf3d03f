#pragma once
// The CCTV screen's rules without a window: the bodies of its requests (keys in the services'
// order; no value is converted, so what the merchant typed goes in the ANSI code page), the purchase
// history's and recorder list's rows, the recorder password's cipher, the merchant's CCTV grade and the
// checks of the recorder and per-POS inputs, in the order the screen makes them.
#include "library/Lib.Clock.h"
#include "library/Lib.JSON.h"

#include <optional>
#include <string>
#include <vector>

namespace kwo {

inline constexpr const char* kCctvHistoryService = "TULK_CCTV_007.jt";
inline constexpr const char* kRecorderListService = "TULK_CCTV_001.jt";
inline constexpr const char* kRecorderRegisterService = "TULK_CCTV_003.jt";
inline constexpr const char* kRecorderModifyService = "TULK_CCTV_004.jt";
inline constexpr const char* kRecorderDeleteService = "TULK_CCTV_010.jt";

// Usage codes of the screen.
namespace CctvUsage {
inline constexpr const char* Intro = "31502";
inline constexpr const char* PurchaseTab = "31503";
inline constexpr const char* BuySubTab = "31504";
inline constexpr const char* SettingsTab = "31517";
inline constexpr const char* Recorders = "31518";
inline constexpr const char* SplitClosed = "31519";
inline constexpr const char* PosSettings = "31520";
inline constexpr const char* PosSaved = "31521";
inline constexpr const char* ViewTab = "31522";
} // namespace CctvUsage
// The code of a payment by phone or card of product button 0-3.
const char* CctvPaymentUsageCode(int button);

// --- grade --------------------------------------------------------------------------------------

// gSession.CctvGbn as a number; an empty or unreadable text is 0.
int CctvGrade(const std::string& cctvGbn);
struct TCctvGradeView {
    bool PosSetting = false; // "POS별 설정"
    bool DatePanel = false;  // the view tab's recorded-video date panel
    bool PosPanel = false;   // the view tab's POS panel
    bool SaleList = false;   // "결제화면 보기"
};
TCctvGradeView CctvGradeView(int grade);
// The premium package, whose purchase raises the grade to "03".
inline constexpr const char* kPremiumCctvGbn = "03";

// --- purchase history ---------------------------------------------------------------------------

// "TULK_CCTV_007.jt": the last 24 months up to `today`, five rows a page.
std::string PurchaseHistoryRequest(const std::string& userId, const TLocalTime& today, int page);
// AUTHDATE as the grid shows it: eight digits "YYYY.MM.DD", six "YY.MM.DD", anything else as it is.
std::string PurchaseDateText(const std::string& authDate);
struct TPurchaseRow {
    std::string Number, Date, Name, Amount, ProdYN;
};
// A purchase's grid row; raises when ROWNUM, AUTHDATE, SEL_PKGNAM, AMT or PROD_YN is missing.
TPurchaseRow PurchaseRowOf(const TJSONObject& purchase);
// The option detail's rows: PROD_NAME, "<qty> set", the amount qty x unit price with "원".
std::vector<std::vector<std::string>> OptionDetailRows(const TJSONArray& options);

// --- recorders ------------------------------------------------------------------------------------

// The recorder password travels enciphered both ways (SEED, mode 2, under the recorder key).
std::string EncipherRecorderPassword(const std::string& password);
// Empty when the text does not decipher.
std::string DecipherRecorderPassword(const std::string& cipherText);

std::string RecorderListRequest(const std::string& userId);
struct TRecorderFields {
    std::string No, Serial, Ip, Port, Id, Password; // the password in the clear
};
std::string RecorderRegisterRequest(const std::string& userId, const TRecorderFields& fields);
std::string RecorderModifyRequest(const std::string& userId, const TRecorderFields& fields);
std::string RecorderDeleteRequest(const std::string& userId, const std::string& recorderNo);
// A recorder of the list reply, trimmed, its password deciphered; raises when ROWNUM, CCTV_NO,
// CCTV_ID or CCTV_PWD is missing.
struct TRecorderRow {
    std::string Number; // ROWNUM + 1
    TRecorderFields Fields;
};
TRecorderRow RecorderRowOf(const TJSONObject& recorder);

// The checks before a registration: the message of the first that fails, or "". `known` are the
// grid's recorders. In IP mode the serial number is not sent, in serial mode the IP and port are not.
std::string RecorderRegisterCheck(bool ipMode, const TRecorderFields& typed,
                                  const std::vector<TRecorderFields>& known);
// The checks before a change of `row`; "" when it may be asked.
std::string RecorderModifyCheck(bool ipMode, const TRecorderFields& typed, const TRecorderFields& row);
inline constexpr const char* kRecorderNumberFixed = "장비번호는 수정이 불가능합니다.";

// --- per-POS assignments ------------------------------------------------------------------------

inline constexpr const char* kChooseVec = "선택하세요";
struct TPosAssignment {
    std::string Vec, Pos, Channel, Camera;
    bool operator==(const TPosAssignment&) const = default;
};
// Which field a failing check puts the focus in.
enum class TPosField { None, Pos, Channel, Camera };
struct TPosCheck {
    std::string Message;
    TPosField Focus = TPosField::None;
};
// The checks before an assignment is saved; an empty message when it may be.
TPosCheck PosAssignmentCheck(const TPosAssignment& typed, const std::vector<TPosAssignment>& known);

} // namespace kwo
