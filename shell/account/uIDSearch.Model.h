#pragma once
// Find ID and password reset without their pages: the input checks, the request bodies and the
// reading of the found ids.
#include "library/Lib.Service.h"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kwo {

// How the account screens' flows send a request: the session's service call in the program
// (CallService), a call to a test server in the tests.
using TServiceCaller = std::function<TServiceReply(const std::string& service, std::string_view requestJson,
                                                   const ServiceOptions& options)>;
// The session's service call (CallService).
TServiceReply CallSessionService(const std::string& service, std::string_view requestJson,
                                 const ServiceOptions& options);

inline constexpr const char* kIdSearchService = "TULK_MEMB_006.jt";
inline constexpr const char* kPwResetService = "TULK_MEMB_007.jt";

// The mobile number as the pages take it: a prefix from the picker and two typed parts.
struct TPhoneParts {
    std::string Prefix = "010", Middle, Last;
    // "010-1234-5678".
    std::string Dashed() const { return Prefix + "-" + Middle + "-" + Last; }
    // "01012345678".
    std::string Joined() const { return Prefix + Middle + Last; }
};

// A fixed number of 10 or 11 digits in its three parts (3-3-4 or 3-4-4); nullopt for another length.
std::optional<TPhoneParts> SplitFixedPhone(const std::string& digits);
// A merchant's mobile number (digits) in the mobile pickers' three parts: by the prefix table, or,
// where the table knows no prefix for it (no table was delivered), as 3-3-4 or 3-4-4 by its length.
std::array<std::string, 3> SplitMerchantMobile(const std::string& digits, const TJSONObject& meta);

// The find-ID checks: the first failing text, "" when the search may be sent.
std::string CheckIdSearch(const std::string& name, const TPhoneParts& phone);
std::string BuildIdSearchRequest(const std::string& name, const TPhoneParts& phone);
// The found ids of a reply, in array order; nullopt when the page stays (no success, OBJ missing or
// null). The whole array is read before anything shows: an element without "USER_ID" raises the
// reader's not-found error and the page stays as it was.
std::optional<std::vector<std::string>> ReadFoundIds(const TServiceReply& reply);

// The password-reset check ("" when the request may be sent; an empty id is sent as it stands).
std::string CheckPwReset(const std::string& name);
// bySms: the new password goes by text message (RCV_GBN "2"), else by e-mail ("1").
std::string BuildPwResetRequest(const std::string& id, const std::string& name, bool bySms);

} // namespace kwo
