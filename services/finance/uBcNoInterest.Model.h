#pragma once
// The card company's interest-free instalment application: what the form sends, its checks in
// order, and the message a reply's text makes.
#include "library/Lib.JSON.h"
#include "library/Lib.Service.h"

#include <string>

namespace kwo {

inline constexpr const char* kCardMarketingService = "TULK_CARD_MARKETING_001.jt";

// What the application form holds.
struct TNoInterestForm {
    std::string ZipCode, Address1, Address2; // the address search's and the detail address
    std::string OwnerName, Category, Mobile;
};

// The first check the form fails, as its message; "" when it may be sent.
std::string CheckNoInterestForm(const TNoInterestForm& form);

// The request body. COMPNO, COMPIDX, ID_PHONE and USER_ID come from the merchant data and must be
// there (a missing one raises JSONException).
std::string NoInterestRequest(const TJSONObject& merchant, const TNoInterestForm& form);

// The message of a reply whose MSG is present, not null and not empty: MSG2, a line feed and a
// carriage return, MSG and "(ERRCODE)"; MSG2 and ERRCODE must then be there. "" without a MSG.
std::string NoInterestReplyMessage(const TServiceReply& reply);

} // namespace kwo
