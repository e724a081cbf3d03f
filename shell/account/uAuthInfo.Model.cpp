/*
 * Implements the identity check's input checks, its request bodies and its three-step flow.
 * CheckAuthInput returns the first refusal in a fixed order. RequestCode keeps the code-request
 * reply, Resend replaces it, and both Resend and Confirm read it through KeptOrEmpty. Now and
 * Random are set in the constructor and can be replaced before RequestCode to pin the cert number.
 */
#include "shell/account/uAuthInfo.Model.h"

#include "library/Lib.Service.h"

#include <ctime>
#include <random>

namespace kwo {

std::string CheckAuthInput(const TAuthInput& input) {
    static const char* const consentTexts[] = {
        "개인정보 이용에 동의하여 주십시오.",
        "고유식별정보 처리에 동의하여 주십시오.",
        "통신사 이용약관에 동의하여 주십시오.",
        "서비스 이용약관에 동의하여 주십시오.",
    };
    // Consents are checked first and in array order, so when only the third is unticked the
    // carrier-terms text comes back.
    for (std::size_t i = 0; i < input.Consents.size(); ++i)
        if (!input.Consents[i])
            return consentTexts[i];
    if (input.Name.empty())
        return "성명을 입력하여 주십시오.";
    if (input.Phone.Middle.empty() || input.Phone.Last.empty())
        return "휴대폰번호를 입력하여 주십시오.";
    // Carrier must index kCarrierCodes, so -1 (none chosen) and 4 or more are refused.
    if (input.Carrier < 0 || input.Carrier >= static_cast<int>(kCarrierCodes.size()))
        return "이동통신사를 선택하여 주십시오.";
    if (input.BirthDay.empty())
        return "생년월일을 입력하여 주십시오.";
    // Only the length is checked, so any eight characters pass here.
    if (input.BirthDay.size() != 8)
        return "생년월일은 8자리 입니다. (예 : 1970년 11월 22일 - > \"19701122\")";
    // The -1 of no choice is refused, as is any other value outside 0 and 1.
    if (input.Sex != 0 && input.Sex != 1)
        return "성별을 선택하여 주십시오.";
    return {};
}

std::string BuildCertRequest(const TAuthInput& input, const std::string& date, unsigned random) {
    // The range is checked again because this builder does not rely on CheckAuthInput having run.
    // An out-of-range carrier is sent as an empty phoneCorp.
    const char* carrier = input.Carrier >= 0 && input.Carrier < static_cast<int>(kCarrierCodes.size())
                              ? kCarrierCodes[static_cast<std::size_t>(input.Carrier)]
                              : "";
    // certNum is the date followed by the unpadded random number. A 14-digit date with 42 gives 16
    // characters, so the length runs from 15 to 20.
    return FormatRequest(R"({"certNum":"%s","date":"%s","phoneNo":"%s","phoneCorp":"%s","birthDay":"%s",)"
                         R"("gender":"%s","nation":"%s","name":"%s"})",
                         {date + std::to_string(random), date, input.Phone.Joined(), carrier, input.BirthDay,
                          input.Sex == 1 ? "1" : "0", input.Foreigner ? "1" : "0", input.Name});
}

std::string BuildCertResendRequest(const TJSONObject& kept) {
    // A kept reply without OBJ, or the empty object, raises here before any body is built.
    const TJSONObject obj = kept.GetJSONObject("OBJ");
    return FormatRequest(R"({"certNum":"%s","check_1":"%s","check_2":"%s","check_3":"%s"})",
                         {obj.GetString("r_certNum"), obj.GetString("r_check_1"), obj.GetString("r_check_2"),
                          obj.GetString("r_check_3")});
}

std::string BuildCertConfirmRequest(const TJSONObject& kept, const std::string& code) {
    const TJSONObject obj = kept.GetJSONObject("OBJ");
    return FormatRequest(R"({"certNum":"%s","smsNum":"%s","check_1":"%s","check_2":"%s","check_3":"%s"})",
                         {obj.GetString("r_certNum"), code, obj.GetString("r_check_1"),
                          obj.GetString("r_check_2"), obj.GetString("r_check_3")});
}

TAuthFlow::TAuthFlow() {
    Now = [] {
        const std::time_t t = std::time(nullptr);
        std::tm tm{};
        // localtime_r fills this local tm rather than a shared buffer. Fourteen digits and the
        // terminator fit in the 16 chars.
        localtime_r(&t, &tm);
        char text[16];
        std::strftime(text, sizeof text, "%Y%m%d%H%M%S", &tm);
        return std::string(text);
    };
    Random = [] {
        // The static engine is seeded once and shared by every TAuthFlow.
        static std::mt19937 engine{std::random_device{}()};
        return static_cast<unsigned>(std::uniform_int_distribution<unsigned>(0, 999999)(engine));
    };
}

const TJSONObject& TAuthFlow::KeptOrEmpty() const {
    static const TJSONObject empty;
    // Before any reply is kept, the builders read the empty object and raise the not-found error
    // instead of reaching into an empty optional.
    return KeptReply ? *KeptReply : empty;
}

bool TAuthFlow::RequestCode(const TServiceCaller& call, const TAuthInput& input) {
    // Both are stored before the call, so they hold the latest attempt's values even when it
    // fails.
    UserName = input.Name;
    PhoneNo = input.Phone.Dashed();
    const TServiceReply reply = call(kCertRequestService, BuildCertRequest(input, Now(), Random()), {});
    // A reply that does not read keeps the record held before (its error has been shown).
    if (!reply.Parsed)
        return false;
    // A parsed reply is kept even when it reports failure, replacing the previous record.
    KeptReply = reply.Json;
    if (!reply.Success() || !reply.HasObj())
        return false;
    // The page moves only on SUCCESS with an OBJ.
    Page = CodePage;
    return true;
}

bool TAuthFlow::Resend(const TServiceCaller& call) {
    const std::string body = BuildCertResendRequest(KeptOrEmpty());
    const TServiceReply reply = call(kCertResendService, body, {});
    if (!reply.Parsed)
        return false;
    KeptReply = reply.Json;
    return reply.Success() && reply.HasObj();
}

bool TAuthFlow::Confirm(const TServiceCaller& call, const std::string& code) {
    const std::string body = BuildCertConfirmRequest(KeptOrEmpty(), code);
    const TServiceReply reply = call(kCertConfirmService, body, {});
    // Confirm leaves KeptReply untouched, so after a failed confirm the record still serves
    // another confirm or a resend.
    if (!reply.Success() || !reply.HasObj())
        return false;
    CertResult = reply.Json.GetJSONObject("OBJ");
    Page = Confirmed;
    return true;
}

} // namespace kwo
