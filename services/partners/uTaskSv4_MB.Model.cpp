/*
 * Builds what the meat-wholesale partner's pages need from the merchant data. MeatMemberOf reads
 * the shop's fields, strips the separators from the mobile and telephone numbers and splits each
 * into three parts. MeatPageAddress then puts those ten values into the member page's settings
 * address, or returns a page's settings address as it stands.
 */
#include "services/partners/uTaskSv4_MB.Model.h"

#include "library/Lib.StringUtils.h"
#include "library/Session.SettingsTable.h"
#include "library/Session.h"
#include "services/partners/PartnerPages.h"
#include "services/partners/PartnerParts.h"

#include <algorithm>

namespace kwo {

namespace {

// Removes every character of `text` that appears anywhere in `drop`, for example "02-123 4567"
// with "- " gives "021234567".
std::string Without(std::string text, std::string_view drop) {
    text.erase(std::remove_if(text.begin(), text.end(),
                              [drop](char c) { return drop.find(c) != std::string_view::npos; }),
               text.end());
    return text;
}

// Cuts at `first` and at `first + second`, and the third part takes the rest. The callers only
// pass lengths where both cuts fall inside the string.
std::array<std::string, 3> Split(const std::string& digits, std::size_t first, std::size_t second) {
    return {digits.substr(0, first), digits.substr(first, second), digits.substr(first + second)};
}

} // namespace

std::array<std::string, 3> SplitShopTelephone(const std::string& digits, const TJSONObject& meta) {
    switch (digits.size()) {
    case 9:
        return Split(digits, 2, 3);
    case 10:
        // Ten digits have two layouts: "0212345678" gives "02", "1234", "5678", while "0311234567"
        // gives "031", "123", "4567".
        return digits.starts_with("02") ? Split(digits, 2, 4) : Split(digits, 3, 3);
    case 11:
        return Split(digits, 3, 4);
    default: {
        std::array<std::string, 3> parts;
        // Lengths other than 9 to 11, including an empty string, are left to the prefix table.
        SplitPhoneNumber(meta, digits, parts[0], parts[1], parts[2]);
        return parts;
    }
    }
}

TMeatMember MeatMemberOf(const TJSONObject& merchant, const TJSONObject& meta) {
    TMeatMember member;
    member.ShopName = merchant.GetString("ID_DESC");
    member.CompNo = merchant.GetString("COMPNO");
    member.Email = merchant.GetString("ID_EMAIL");
    member.UserId = merchant.GetString("USER_ID");
    // With no ID_MOBILE, Mobile keeps three empty strings, and they go into the member page's
    // query as they are.
    if (merchant.Has("ID_MOBILE"))
        member.Mobile = SplitMerchantMobile(Without(merchant.GetString("ID_MOBILE"), "-"), meta);
    if (merchant.Has("ID_PHONE"))
        member.Tel = SplitShopTelephone(Without(merchant.GetString("ID_PHONE"), "- "), meta);
    return member;
}

std::string MeatPageAddress(int page, const TMeatMember& member) {
    switch (page) {
    case 1:
        return ResourceString(IDS_URL_MEAT_INTRODUCE);
    case 2:
        // The ten values are passed in the query's order, so this list must stay in step with the
        // settings address.
        return FillPartnerAddress(ResourceString(IDS_URL_MEAT_MYINFO),
                                  {member.ShopName, member.CompNo, member.Mobile[0], member.Mobile[1],
                                   member.Mobile[2], member.Tel[0], member.Tel[1], member.Tel[2],
                                   member.Email, member.UserId});
    case 3:
        return ResourceString(IDS_URL_MEAT_ITEMLIST);
    case 4:
        return ResourceString(IDS_URL_MEAT_COOKIECHECK);
    default:
        return {};
    }
}

} // namespace kwo
