#pragma once
// The savings banks' operating-fund loan: the branch choices by level, the merchant's data as the
// application form shows it, the application's checks in order and its request, and the rows of
// the applications list.
#include "library/Lib.JSON.h"
#include "library/Lib.Service.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace kwo {

inline constexpr const char* kCapitalLoanChoicesService = "TULK_CAPITALLOAN_001.jt";
inline constexpr const char* kCapitalLoanApplyService = "TULK_CAPITALLOAN_002.jt";
inline constexpr const char* kCapitalLoanListService = "TULK_CAPITALLOAN_003.jt";

// Levels of the branch choice: 1 regions, 2 cities, 3 savings banks, 4 branches.
// Levels 1-3 send the value chosen on the level above (empty for level 1); level 4 sends the city
// and the chosen bank.
std::string ChoicesRequest(int level, const std::string& value, const std::string& city = {});

struct TLoanChoice {
    std::string Value;
    std::string Code; // level 4 only: the branch's code
};
// The choices of a successful reply with an OBJ array; nullopt for any other reply. An element
// without RESULT_VALUE (or, at level 4, CODE) raises JSONException.
std::optional<std::vector<TLoanChoice>> ReadChoices(const TServiceReply& reply, int level);

// The application form's fields from the merchant data. COMPNO, ID_DESC, USER_NAME, ID_ZIPC,
// ID_ADDR1 and ID_ADDR2 must be present (JSONException); ID_MOBILE only when present.
struct TLoanMerchant {
    std::array<std::string, 3> CompNo;
    std::string ShopName, UserName;
    std::optional<std::array<std::string, 3>> Mobile;
    std::string ZipCode, Address1, Address2;
};
TLoanMerchant LoanMerchantOf(const TJSONObject& merchant, const TJSONObject& meta);
// A postal code without "-", shown "123-456" when six characters remain, else as it is.
std::string ShownZipCode(const std::string& zip);

// What the application form holds, as typed.
struct TLoanForm {
    std::string BranchCode;
    std::array<std::string, 3> CompNo;
    std::string ShopName, UserName;
    std::array<std::string, 3> Mobile; // the picker's caption and the two parts
    std::string ZipCode, Address1, Address2;
};
// The first check the form fails, as its message; "" when it may be sent.
std::string CheckLoanForm(const TLoanForm& form);
std::string LoanApplyRequest(const TLoanForm& form, const std::string& userId);
std::string LoanListRequest(const std::string& userId);

// One row of the applications list, in column order: date, service, shop, mobile, business
// number, state, result.
using TLoanRow = std::array<std::string, 7>;
// The rows of a successful reply with an OBJ array (empty for any other). An element missing a
// required key is left out whole.
std::vector<TLoanRow> ReadLoanRows(const TServiceReply& reply);

} // namespace kwo
