/*
 * Holds the policy-fund screen's consulting logic without widgets. It checks a form in order and
 * builds both service requests. It turns a service code into its name and maps a stored
 * application object into completion rows. It also reshapes the merchant's telephone data for the
 * form. Optional values mark keys absent from the JSON so the screen fills only what is there.
 */
#include "services/finance/uLoanFund.Model.h"

#include <algorithm>

namespace kwo {

namespace {

// Only spaces and '-' are removed; any other character stays and counts toward the length checks
// below.
std::string Digits(std::string text) {
    text.erase(std::remove_if(text.begin(), text.end(), [](char c) { return c == ' ' || c == '-'; }),
               text.end());
    return text;
}

// Tests Has before GetString, so an absent key yields nullopt rather than a read.
std::optional<std::string> Optional(const TJSONObject& o, const char* key) {
    if (!o.Has(key))
        return std::nullopt;
    return o.GetString(key);
}

} // namespace

std::string CheckConsultingForm(const TConsultingForm& form) {
    if (form.ShopName.empty())
        return "가맹점명을 입력하여 주십시오.";
    if (form.OwnerName.empty())
        return "사업자명을 입력하여 주십시오.";
    if (form.Phone.empty())
        return "전화번호를 입력하여 주십시오.";
    // Mobile[0], the picker's prefix, is not checked; only the two typed parts must be non-empty.
    if (form.Mobile[1].empty() || form.Mobile[2].empty())
        return "휴대폰번호를 입력하여 주십시오.";
    return {};
}

std::string ConsultingRequest(const std::string& userId, const TConsultingForm& form) {
    return FormatRequest(R"({"USER_ID":"%s","CUSTOMER_HPNO":"%s","CUSTOMER_NAME":"%s","CUSTOMER_PHONE":"%s",)"
                         R"("CUSTOMER_STORE_NAME":"%s","REQ_SERVICE":"%s"})",
                         {userId, form.Mobile[0] + "-" + form.Mobile[1] + "-" + form.Mobile[2],
                          form.OwnerName, form.Phone, form.ShopName, form.ReqService == "2" ? "2" : "1"});
}

std::string AppliedServiceRequest(const std::string& userId) {
    return FormatRequest(R"({"USER_ID":"%s"})", {userId});
}

std::string ConsultingServiceName(const std::string& code) {
    return code == "1" ? "희망 컨설팅" : "맞춤 컨설팅";
}

TConsultingApplication ConsultingApplicationOf(const TJSONObject& item) {
    TConsultingApplication a;
    // REQ_SERVICE is read with no Has check, unlike the optional rows below.
    a.ServiceName = ConsultingServiceName(item.GetString("REQ_SERVICE"));
    a.ShopName = Optional(item, "CUSTOMER_STORE_NAME");
    a.OwnerName = Optional(item, "CUSTOMER_NAME");
    a.Phone = Optional(item, "CUSTOMER_PHONE");
    a.Mobile = Optional(item, "CUSTOMER_HPNO");
    return a;
}

TConsultingMerchant ConsultingMerchantOf(const TJSONObject& merchant) {
    TConsultingMerchant m;
    m.ShopName = Optional(merchant, "ID_DESC");
    m.OwnerName = Optional(merchant, "ID_OWNER");
    if (auto phone = Optional(merchant, "ID_PHONE"))
        m.Phone = Digits(*phone);
    if (auto mobile = Optional(merchant, "ID_MOBILE")) {
        const std::string d = Digits(*mobile);
        // After stripping, ten characters split 3+3+4, e.g. "0311234567" gives "031","123","4567".
        // Eleven split 3+4+4, e.g. "01012345678" gives "010","1234","5678". Any other length
        // leaves Mobile nullopt.
        if (d.size() == 10)
            m.Mobile = std::array<std::string, 3>{d.substr(0, 3), d.substr(3, 3), d.substr(6)};
        else if (d.size() == 11)
            m.Mobile = std::array<std::string, 3>{d.substr(0, 3), d.substr(3, 4), d.substr(7)};
    }
    return m;
}

} // namespace kwo
