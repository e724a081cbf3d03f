/*
 * Builds the address-search requests and pages through their replies without any widget. The
 * builders trim their inputs, except the text of the plain search. TAddressPages keeps the OBJ
 * array of one search reply and hands out fixed-size pages of zip code and address pairs on
 * demand.
 */
#include "shell/account/uAddressSearch.Model.h"

#include "library/Lib.StringUtils.h"

#include <algorithm>

namespace kwo {

const std::vector<std::string>& AddressProvinces() {
    // Seventeen provinces, built once on the first call and shared by reference.
    static const std::vector<std::string> provinces{
        "강원도",     "경기도",     "경상남도",       "경상북도",       "광주광역시", "대구광역시",
        "대전광역시", "부산광역시", "서울특별시",     "세종특별자치시", "울산광역시", "인천광역시",
        "전라남도",   "전라북도",   "제주특별자치도", "충청남도",       "충청북도",
    };
    return provinces;
}

std::string BuildAddressSearchRequest(const std::string& text, bool byRoad) {
    // POST_TYPE is "1" for a road-name search and "2" otherwise; the text is sent untrimmed.
    return FormatRequest(R"({"SEARCH_KEY":"%s","POST_TYPE":"%s"})", {text, byRoad ? "1" : "2"});
}

std::string BuildAddressSearchNewRequest(const std::string& text, const std::string& province,
                                         const std::string& district, bool byRoad) {
    // Here POST_TYPE is always "1", and byRoad picks SEARCH_TYPE instead.
    return FormatRequest(
        R"({"SEARCH_KEY":"%s","SIDO":"%s","SIDOGUGUN":"%s","POST_TYPE":"%s","SEARCH_TYPE":"%s"})",
        {TrimText(text), TrimText(province), TrimText(district), "1", byRoad ? "1" : "2"});
}

std::string BuildDistrictRequest(const std::string& province) {
    return FormatRequest(R"({"SIDO":"%s"})", {TrimText(province)});
}

// A failed reply or one without OBJ gives an empty list; an element without SIDOGUGUN throws.
std::vector<std::string> ReadDistricts(const TServiceReply& reply) {
    std::vector<std::string> districts;
    if (!reply.Success() || !reply.HasObj())
        return districts;
    const TJSONArray rows = reply.Json.GetJSONArray("OBJ");
    for (int i = 0; i < rows.Length(); ++i)
        districts.push_back(rows.GetJSONObject(i).GetString("SIDOGUGUN"));
    return districts;
}

bool TAddressPages::Take(const TServiceReply& reply) {
    // The previous rows are dropped first, so a failed reply leaves Count at 0 and every page
    // empty.
    Rows.reset();
    if (!reply.Success() || !reply.HasObj())
        return false;
    Rows = reply.Json.GetJSONArray("OBJ");
    return true;
}

int TAddressPages::Count() const {
    return Rows ? Rows->Length() : 0;
}

int TAddressPages::TotalPages() const {
    const int count = Count();
    // Rounds up: count divided by kRowsPerPage, plus one for a partial last page. Zero rows give
    // zero pages.
    return count / kRowsPerPage + (count % kRowsPerPage > 0 ? 1 : 0);
}

// Page n spans indexes n times kRowsPerPage up to the next page's start or Count. A negative n, or
// a page past the end, yields an empty vector.
std::vector<TAddressRow> TAddressPages::Page(int n) const {
    std::vector<TAddressRow> rows;
    if (n < 0)
        return rows;
    const int count = Count();
    for (int i = kRowsPerPage * n; i < std::min(kRowsPerPage * n + kRowsPerPage, count); ++i) {
        const TJSONObject row = Rows->GetJSONObject(i);
        rows.push_back({row.GetString("ZIPNO"), row.GetString("ADDRESS1")});
    }
    return rows;
}

} // namespace kwo
