#pragma once
// The deposit-reconciliation bank accounts without a window: the account host's address rule, its
// three ".do" requests, the bank and merchant lists and the account rows read from its replies, the
// checks before a save and the row the "신규" button starts.
//
// The host gets the member's login password, account numbers and bank-site passwords, so it is
// spoken to over HTTPS only; a plain "http:" address is taken only for the one host a deployment
// names in the setting AccountHostPlainHttp (the local stand-in). The records stay in this model:
// the grid shows bank, number and status and nothing else, and no request or reply is logged.
#include "library/Lib.JSON.h"
#include "library/Lib.Service.h"

#include <string>
#include <string_view>
#include <vector>

namespace kwo {

inline constexpr const char* kAccountAuthService = "TULK_USERAUTH.do";
inline constexpr const char* kAccountListService = "TULK_ACC_SEL.do";
inline constexpr const char* kAccountSaveService = "TULK_ACC_INS.do";
// The one host a plain "http:" account-host address may name (empty: none).
inline constexpr std::string_view kSettingAccountHostPlainHttp = "AccountHostPlainHttp";
inline constexpr const char* kBankNoDataText = "조회 결과가 없습니다.";

// "" when `base` may be used as the account host's address, else the text to show: an address
// must be "https://host..." unless it is "http://" + exactly `plainHttpHost` (+ ":port" or "/").
std::string CheckAccountHostBase(const std::string& base, const std::string& plainHttpHost);

// Posts to the account host named by the settings (resource 65026) on the session's client. A
// refused or missing address, or no client, shows its text and gives a reply that was not
// transferred. The reply is read in the ANSI code page, with no message shown.
TServiceReply CallAccountHost(const std::string& service, std::string_view requestJson);

// The user authentication and the account list send the same body.
std::string BuildAccountAuthRequest(const std::string& userId, const std::string& password);

struct TBank {
    std::string Code, Name, Type;
};
struct TMerchant {
    std::string CompIdx, Name, CompNo;
};
// The user-authentication reply's OBJ: "BANK_CODE" and "MEMINFO" (each when present and not null).
// An element without one of its keys raises; the elements before it stay in `banks` / `merchants`.
void ReadAccountAuth(const TJSONObject& obj, std::vector<TBank>& banks, std::vector<TMerchant>& merchants);

// One account of the list, or the one being entered.
struct TBankAccount {
    std::string BankName, AccNo, StatusText;
    std::string UserId, BankCode, AccPwd, CompNo, CompIdx, Mgt1, Mgt2;
    std::string AccGbn;     // "1" corporate, "0" individual, "" neither
    std::string AccGbnData; // business number or legal birth date
    std::string InfoType, BankId, BankPwd, StatusCode, StatusMsg;
    std::string MerchantName;
    bool Saved = false; // on the host ("S"), or new ("N")
};
// "등록중" for "W", "등록실퍠" for "E", "정상등록" for "S", else "".
std::string AccountStatusText(const std::string& code);
// An account of the list reply, its bank and merchant names looked up in the lists (empty when not
// found). Raises for a missing key.
TBankAccount ReadAccount(const TJSONObject& row, const std::vector<TBank>& banks,
                         const std::vector<TMerchant>& merchants);
// The new row of "신규": the first merchant, individual, simple inquiry.
TBankAccount NewAccount(const std::vector<TMerchant>& merchants);

// "간편조회" for inquiry type "0", else "".
std::string InquiryText(const std::string& infoType);

// What the bank's TYPE does to the bank-site ID and password boxes.
struct TBankFields {
    bool Apply = false; // an unknown TYPE changes nothing
    bool IdEnabled = true, PasswordEnabled = true;
};
TBankFields BankFieldsOf(const std::string& type);

enum class TSaveKind { Insert, Update, Delete };
const char* SaveKindCode(TSaveKind kind); // "I", "U", "D"

// The input area as the member left it.
struct TAccountInput {
    std::string MerchantCaption, BankCaption;
    std::string AccNo, AccPwd;
    bool Corporate = false, Individual = false;
    std::string HolderNumber; // edtComno
    std::string BankId, BankPwd;
    bool BankIdEnabled = true, BankPwdEnabled = true;
    std::string Mgt1, Mgt2;
};
// Which box a refusal puts the focus on.
enum class TAccountField { None, Merchant, Bank, AccNo, AccPwd, BankId, BankPwd, HolderNumber };
struct TAccountRefusal {
    std::string Text;
    TAccountField Field = TAccountField::None;
};
// The checks of a save in their order (none for a delete), then the holder number's length.
TAccountRefusal CheckAccountSave(TSaveKind kind, const TAccountInput& input);
// The save request; the bank and merchant are the list elements the captions name, which must exist
// (the JSON reader's element error otherwise, nothing sent). Account names go in the ANSI code page, as the
// host reads them.
std::string BuildAccountSaveRequest(TSaveKind kind, const std::string& userId, const TAccountInput& input,
                                    const std::vector<TBank>& banks, const std::vector<TMerchant>& merchants);

} // namespace kwo
