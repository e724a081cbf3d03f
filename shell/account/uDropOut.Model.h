#pragma once
// The withdrawal without its dialog: the reason as it is sent, the counter, the checks, the request
// body, and what a successful withdrawal leaves behind (a logged-out program with no member data).
#include <string>

namespace kwo {

class TShellState;
class TEncJSONObject;
struct TSession;

inline constexpr const char* kDropOutService = "TULK_MEMB_010.jt";
// The reason's limit in bytes of the ANSI code page (a Korean character counts 2).
inline constexpr int kDropOutReasonLimit = 200;

// The reason as checked and sent: every line break (CR LF, or the edit's LF) removed, then every space.
std::string DropOutReason(const std::string& memo);

// The counter under the memo: what is left of the limit for the reason as it would be sent, so it
// reaches 0 exactly where the confirm starts refusing; red below 0.
struct TDropOutCounter {
    int Left = kDropOutReasonLimit;
    bool Over = false;
    std::string Text() const { return std::to_string(Left) + "자"; }
};
TDropOutCounter CountDropOutReason(const std::string& memo);

// The first failing check's text ("" when the question may be asked).
std::string CheckDropOutReason(const std::string& memo);
std::string BuildDropOutRequest(const std::string& userId, const std::string& memo);

// After a successful withdrawal: the main window logged out with no merchant data, the session's
// member values emptied, the back-office registry values the login wrote switched off, and the
// saved login emptied of the id and the sealed password (and saved), so nothing logs the withdrawn
// member in again at the next start.
void ForgetWithdrawnMember(TShellState* shell, TSession& session);

} // namespace kwo
