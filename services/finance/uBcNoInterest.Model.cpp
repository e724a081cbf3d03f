/*
 * Checks the interest-free instalment form and returns the first failing message. It also builds
 * the service's request body from the merchant data and the form, and turns a reply into the text
 * to show. The screen runs the check first and sends the request only when the check returns "".
 */
#include "services/finance/uBcNoInterest.Model.h"

#include "library/Lib.StringUtils.h"

#include <algorithm>

namespace kwo {

std::string CheckNoInterestForm(const TNoInterestForm& form) {
    if (form.ZipCode.empty())
        return "주소정보를 입력하여 주십시오.!";
    if (form.OwnerName.empty())
        return "사업자명을 입력하여 주십시오.!";
    // Blanks trimmed by TrimText and every '-' are dropped only for this check. The request still
    // carries form.Mobile as typed, so "010-1234-5678" passes here as "01012345678".
    std::string mobile = TrimText(form.Mobile);
    mobile.erase(std::remove(mobile.begin(), mobile.end(), '-'), mobile.end());
    if (mobile.empty())
        return "휴대폰번호를 입력하여 주십시오.!";
    if (!IsAllDigits(mobile))
        return "휴대폰번호를 입력하여 주십시오.!(숫자 또는 '-')";
    return {};
}

std::string NoInterestRequest(const TJSONObject& merchant, const TNoInterestForm& form) {
    return FormatRequest(R"({"USER_ID":"%s","STATE":"3","MARKETING_CODE":"AB1","COMPNO":"%s","COMPIDX":"%s",)"
                         R"("USERNAME":"%s","CATEGORY":"%s","PHONE_NO":"%s","HP_NO":"%s","ADDRESS_1":"%s",)"
                         R"("ADDRESS_2":"%s","ZIP_CODE":"%s","IMG_SRC":"","IMG_NAME":"","DUP_YN":"N"})",
                         {merchant.GetString("USER_ID"), merchant.GetString("COMPNO"),
                          merchant.GetString("COMPIDX"), form.OwnerName, form.Category,
                          merchant.GetString("ID_PHONE"), form.Mobile, form.Address1, form.Address2,
                          form.ZipCode});
}

std::string NoInterestReplyMessage(const TServiceReply& reply) {
    // Parsed is tested first, so Json is read only from a reply that parsed.
    if (!reply.Parsed || !reply.Json.Has("MSG") || reply.Json.IsNull("MSG") || reply.Msg.empty())
        return {};
    return reply.Json.GetString("MSG2") + "\n\r" + reply.Msg + "(" + reply.Json.GetString("ERRCODE") + ")";
}

} // namespace kwo
