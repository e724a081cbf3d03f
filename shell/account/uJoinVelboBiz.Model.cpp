/*
 * Helpers for the sales-management service's join that hold no state of their own: which terms
 * pages to show for a mode, the order of the tick checks, the member check and sign-up request
 * bodies, the reading of the member check's reply, and the customer number check. RunVelboSignUp
 * is the only one that calls a service, and it marks the session on success.
 */
#include "shell/account/uJoinVelboBiz.Model.h"

#include "library/Session.h"

namespace kwo {

TVelboTermsPages VelboTermsPages(const std::string& mode) {
    // A terms re-agreement mode shows this program's own terms files. Every other mode shows the
    // sales service's terms.
    if (IsTermsReagreement(mode))
        return {"TULK 약관동의", kOwnTermsFile, kOwnPrivacyFile};
    return {"매출관리 서비스 가입", kVelboTermsFile, kVelboPrivacyFile};
}

// The terms are checked before the privacy notice, and only the first missing tick's text is
// returned.
std::string CheckTermsTicks(bool terms, bool privacy) {
    if (!terms)
        return "이용약관에 동의하여 주십시오.";
    if (!privacy)
        return "개인정보 수집 및 이용안내에 동의하여 주십시오.";
    return {};
}

std::string BuildVelboMemberCheckRequest(const TJoinVelboBizArgs& member) {
    // The member check is always sent with an empty MEMBID.
    return FormatRequest(R"({"COMPNO":"%s","COMPIDX":"%s","PHONE_NO":"%s","MEMBID":"%s"})",
                         {member.CompNo, member.CompIdx, member.PhoneNo, ""});
}

std::string BuildVelboSignUpRequest(const TJoinVelboBizArgs& member, const std::string& membId) {
    return FormatRequest(R"({"USER_ID":"%s","PASSWORD":"%s","USER_NAME":"%s","MEMBID":"%s"})",
                         {member.UserId, member.Password, member.UserName, membId});
}

TVelboMemberNumber ReadVelboMemberCheck(const TServiceReply& reply) {
    // A failed reply, or one without OBJ, gives the default result.
    if (!reply.Success() || !reply.HasObj())
        return {};
    const TJSONObject obj = reply.Json.GetJSONObject("OBJ");
    const std::string compGbn = obj.OptString("COMP_GBN");
    const TJSONObject first = obj.GetJSONArray("VMS_LIST").GetJSONObject(0);
    // COMP_GBN "2" means the number must be typed. Otherwise the first VMS_LIST entry's MEMBID is
    // used, and an empty one gives the default result.
    if (compGbn == "2")
        return {TVelboMemberNumber::MustType, {}};
    std::string membId = first.GetString("MEMBID");
    if (membId.empty())
        return {};
    return {TVelboMemberNumber::FromReply, std::move(membId)};
}

bool RunVelboSignUp(const TServiceCaller& call, const TJoinVelboBizArgs& member, const std::string& membId,
                    TSession& session) {
    const TServiceReply reply = call(kVelboSignUpService, BuildVelboSignUpRequest(member, membId), {});
    if (!reply.Success())
        return false;
    // The session is marked only after a successful sign-up reply.
    session.PbizYN = "Y";
    return true;
}

std::string CheckCustomerNo(const std::string& number) {
    return number.empty() ? "고객번호를 입력해 주십시오." : std::string();
}

} // namespace kwo
