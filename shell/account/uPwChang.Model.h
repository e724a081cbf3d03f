#pragma once
// The password change without its window: the confirm checks in their order, the request body, and
// what a successful change takes over (the session's password and the saved-login entry).
//
// The id and the passwords are kept as typed and escaped once, when the body is built, so a retry
// after a failure sends the same bytes.
#include "library/Lib.Service.h"
#include "shell/account/PasswordStrength.h"
#include "shell/account/uIDSearch.Model.h"

#include <string>

namespace kwo {

class TEncJSONObject;
struct TSession;

inline constexpr const char* kPasswordChangeService = "TULK_MEMB_009.jt";

struct TPwChangeInput {
    std::string Current, New, Confirm;
};

// The first failing confirm check's text, "" when the change may be sent. The rule routine runs on
// the new password (without the meter flag), so `meter` shows the rule outcome afterwards.
// `loginId` is the id the shared-piece rule compares with; `loginPassword` the remembered one.
std::string CheckPasswordChange(const TPwChangeInput& input, const std::string& loginId,
                                const std::string& loginPassword, TPasswordMeter& meter);

std::string BuildPasswordChangeRequest(const std::string& userId, const std::string& current,
                                       const std::string& newPassword);

// The saved-login entry "autoinfo" after a change: created when missing, its "passwd" replaced by
// the new password sealed as the login page seals it.
void StoreChangedPassword(TEncJSONObject& settings, const std::string& newPassword,
                          const std::string& keyFile);

enum class TPwChangeOutcome { NotSent, Refused, Changed };

// Sends the change and, on "SUCCESS", takes it over: the session's password (as typed), the
// saved-login entry, the settings file saved. The server's message is shown by the service call.
TPwChangeOutcome RunPasswordChange(const TServiceCaller& call, const std::string& userId,
                                   const TPwChangeInput& input, TSession& session,
                                   const std::string& keyFile);

} // namespace kwo
