#pragma once
// The consulting application of the policy-fund screen: its checks in order, the request, the
// merchant's telephones as the form shows them, and the stored application a reply holds.
#include "library/Lib.JSON.h"
#include "library/Lib.Service.h"

#include <array>
#include <optional>
#include <string>

namespace kwo {

inline constexpr const char* kSedaApplyService = "TULK_SEDA_001.jt";
inline constexpr const char* kSedaAppliedService = "TULK_SEDA_002.jt";

// What the application form holds. ReqService is "1" (희망 컨설팅) or "2" (맞춤 컨설팅).
struct TConsultingForm {
    std::string ShopName, OwnerName, Phone;
    std::array<std::string, 3> Mobile; // the picker's caption and the two parts
    std::string ReqService = "1";
};

// The first check the form fails, as its message; "" when it may be sent.
std::string CheckConsultingForm(const TConsultingForm& form);
std::string ConsultingRequest(const std::string& userId, const TConsultingForm& form);
std::string AppliedServiceRequest(const std::string& userId);

// The name of a service code: "1" 희망 컨설팅, anything else 맞춤 컨설팅.
std::string ConsultingServiceName(const std::string& code);

// The completion rows of a stored application; a row absent from it stays nullopt.
struct TConsultingApplication {
    std::string ServiceName;
    std::optional<std::string> ShopName, OwnerName, Phone, Mobile;
};
// From an application object (OBJ.sedalist after an application, its first element when stored).
TConsultingApplication ConsultingApplicationOf(const TJSONObject& item);

// The form's fields from the merchant data: the telephone without blanks and "-", the mobile number
// split 3 + 3 + 4 at 10 digits and 3 + 4 + 4 at 11 (other lengths fill nothing).
struct TConsultingMerchant {
    std::optional<std::string> ShopName, OwnerName, Phone;
    std::optional<std::array<std::string, 3>> Mobile;
};
TConsultingMerchant ConsultingMerchantOf(const TJSONObject& merchant);

} // namespace kwo
