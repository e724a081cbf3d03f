/*
 * Checks the find-ID and password-reset inputs, builds their request bodies and reads the ids a
 * find-ID reply returns. It also cuts phone numbers into the three parts the account screens use.
 * CallSessionService is the default TServiceCaller and forwards straight to CallService.
 */
#include "shell/account/uIDSearch.Model.h"

#include "library/Lib.StringUtils.h"
#include "library/Session.Service.h"
#include "shell/account/uJoinMember.Model.h"

namespace kwo {

TServiceReply CallSessionService(const std::string& service, std::string_view requestJson,
                                 const ServiceOptions& options) {
    return CallService(service, requestJson, options);
}

// For example, "0212345678" gives 021-234-5678 and "01012345678" gives 010-1234-5678.
std::optional<TPhoneParts> SplitFixedPhone(const std::string& digits) {
    if (digits.size() == 10)
        return TPhoneParts{digits.substr(0, 3), digits.substr(3, 3), digits.substr(6, 4)};
    if (digits.size() == 11)
        return TPhoneParts{digits.substr(0, 3), digits.substr(3, 4), digits.substr(7, 4)};
    return std::nullopt;
}

std::array<std::string, 3> SplitMerchantMobile(const std::string& digits, const TJSONObject& meta) {
    // SplitVerifiedPhone strips the dashes first and falls back to the length rule when the table
    // gives no prefix.
    const TPhoneParts parts = SplitVerifiedPhone(meta, digits);
    return {parts.Prefix, parts.Middle, parts.Last};
}

std::string CheckIdSearch(const std::string& name, const TPhoneParts& phone) {
    if (name.empty())
        return "성명을 입력하여 주십시오.";
    // The prefix is not checked: it comes from the picker and starts as "010".
    if (phone.Middle.empty() || phone.Last.empty())
        return "휴대폰번호를 입력하여 주십시오.";
    return {};
}

std::string BuildIdSearchRequest(const std::string& name, const TPhoneParts& phone) {
    return FormatRequest(R"({"USER_NAME":"%s","PHONE_NO":"%s"})", {name, phone.Dashed()});
}

std::optional<std::vector<std::string>> ReadFoundIds(const TServiceReply& reply) {
    // A reply whose OBJ is an empty array still gives an empty list, not nullopt.
    if (!reply.Success() || !reply.HasObj())
        return std::nullopt;
    const TJSONArray rows = reply.Json.GetJSONArray("OBJ");
    std::vector<std::string> ids;
    ids.reserve(static_cast<std::size_t>(rows.Length()));
    for (int i = 0; i < rows.Length(); ++i)
        ids.push_back(rows.GetJSONObject(i).GetString("USER_ID"));
    return ids;
}

std::string CheckPwReset(const std::string& name) {
    return name.empty() ? "성명을 입력하여 주십시오." : std::string();
}

std::string BuildPwResetRequest(const std::string& id, const std::string& name, bool bySms) {
    // The id goes into the body unchecked, even when empty.
    return FormatRequest(R"({"USER_ID":"%s","USER_NAME":"%s","RCV_GBN":"%s"})",
                         {id, name, bySms ? "2" : "1"});
}

} // namespace kwo
