#pragma once
// The meat-wholesale partner's pages: the merchant values its member page takes in its query, the
// shop telephone split the partner's form expects, and each page's address from the settings.
#include "library/Lib.JSON.h"

#include <array>
#include <string>

namespace kwo {

// The ten values of the member page's query, in query order.
struct TMeatMember {
    std::string ShopName, CompNo;
    std::array<std::string, 3> Mobile, Tel;
    std::string Email, UserId;
};

// From the merchant data: ID_DESC, COMPNO, ID_EMAIL and USER_ID must be present (a missing one
// raises JSONException); ID_MOBILE (without "-") and ID_PHONE (without "-" and blanks) only when
// present, split with the telephone-prefix table `meta`.
TMeatMember MeatMemberOf(const TJSONObject& merchant, const TJSONObject& meta);

// A shop telephone by its length: 9 digits 2 + 3 + 4; 10 digits 2 + 4 + 4 after "02", else
// 3 + 3 + 4; 11 digits 3 + 4 + 4; any other length by the prefix table.
std::array<std::string, 3> SplitShopTelephone(const std::string& digits, const TJSONObject& meta);

// The partner's pages: 1 introduction, 2 member page, 3 event items, 4 cookie check (opened in a
// browser window). The member page's settings address gets the ten values, each percent-encoded
// from its UTF-8; the others are the settings as they stand.
std::string MeatPageAddress(int page, const TMeatMember& member);

} // namespace kwo
