#pragma once
// The affiliated sales-management service's sign-up without its dialog: the terms pages of each
// mode, the agreement checks (shared with the sign-up wizard's terms page), the member check
// "TULK_MEMB_004.jt" and how its reply names the service's member number, and the sign-up
// "TULK_MEMB_005.jt" that marks the session as joined.
//
// The id and the password are kept as typed and escaped once, when a body is built, so a sign-up
// sent again after a refusal carries the same bytes.
#include "library/Lib.Service.h"
#include "shell/account/uIDSearch.Model.h"
#include "shell/core/ScreenIds.h"

#include <string>

namespace kwo {

struct TSession;

inline constexpr const char* kVelboMemberCheckService = "TULK_MEMB_004.jt";
inline constexpr const char* kVelboSignUpService = "TULK_MEMB_005.jt";

// The program's own terms pages (the login's re-agreement and the sign-up wizard) and the
// affiliated service's, as files in the data folder.
inline constexpr const char* kOwnTermsFile = "TULK_1.html";
inline constexpr const char* kOwnPrivacyFile = "TULK_2.html";
inline constexpr const char* kVelboTermsFile = "PRAVOBIZ_1.html";
inline constexpr const char* kVelboPrivacyFile = "PRAVOBIZ_2.html";
inline constexpr const char* kTermsTitle = "이용약관";
inline constexpr const char* kPrivacyTitle = "개인정보 수집 및 이용안내";

// Mode "2" re-asks the program's own terms at login; any other mode signs up to the service.
inline bool IsTermsReagreement(const std::string& mode) {
    return mode == "2";
}

struct TVelboTermsPages {
    std::string Title;   // the dialog's title
    std::string Terms;   // file name of the terms of use
    std::string Privacy; // file name of the personal-information page
};
TVelboTermsPages VelboTermsPages(const std::string& mode);

// The two ticks of a terms page: the first missing one's text, "" when both are ticked.
std::string CheckTermsTicks(bool terms, bool privacy);

std::string BuildVelboMemberCheckRequest(const TJoinVelboBizArgs& member);
std::string BuildVelboSignUpRequest(const TJoinVelboBizArgs& member, const std::string& membId);

// What the member check decided about the service's member number.
struct TVelboMemberNumber {
    enum TKind {
        NoSignUp, // not sent, refused, or an empty number in the reply: nothing more happens
        FromReply,
        MustType, // COMP_GBN "2": the member types it (the terminal number of a sales slip)
    };
    TKind Kind = NoSignUp;
    std::string MembId;
};
// A reply with "OBJ" but without a first element of "VMS_LIST" (or an element without "MEMBID")
// raises the reader's error: nothing is sent.
TVelboMemberNumber ReadVelboMemberCheck(const TServiceReply& reply);

// Sends the sign-up with `membId`; on "SUCCESS" the session's PbizYN becomes "Y" and the answer is
// true. The server's message is shown by the call.
bool RunVelboSignUp(const TServiceCaller& call, const TJoinVelboBizArgs& member, const std::string& membId,
                    TSession& session);

// The customer-number input's check: its text, "" when the number may be taken.
std::string CheckCustomerNo(const std::string& number);

} // namespace kwo
