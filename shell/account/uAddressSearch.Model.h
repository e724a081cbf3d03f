#pragma once
// Both address searches without their dialogs: the request bodies, the held reply paged five rows
// at a time, the districts of a province, and the result an opener takes over.
#include "library/Lib.Service.h"

#include <optional>
#include <string>
#include <vector>

namespace kwo {

inline constexpr const char* kAddressSearchService = "TULK_COMM_004.jt";
inline constexpr const char* kDistrictListService = "TULK_COMM_004_1.jt";

// The 17 provinces of the province picker, in its order.
const std::vector<std::string>& AddressProvinces();

// What a chosen row hands its opener. AddressType is the sign-up's: "2" road name, "1" parcel
// address (TfAddressSearch only; empty from TfAddressSearchNew).
struct TAddressResult {
    std::string ZipCode, Address, AddressType;
};

// The road-or-parcel search (TfAddressSearch): the text as typed, POST_TYPE "1" road, "2" parcel.
std::string BuildAddressSearchRequest(const std::string& text, bool byRoad);
// The search within a province and district (TfAddressSearchNew): text, province and district
// trimmed; POST_TYPE always "1"; SEARCH_TYPE "1" road and number, "2" building name.
std::string BuildAddressSearchNewRequest(const std::string& text, const std::string& province,
                                         const std::string& district, bool byRoad);
std::string BuildDistrictRequest(const std::string& province);

// The districts of a district reply in array order; empty when it failed. An element without
// "SIDOGUGUN" raises the reader's not-found error.
std::vector<std::string> ReadDistricts(const TServiceReply& reply);

struct TAddressRow {
    std::string ZipCode, Address;
};

// The held reply of the last search, shown five rows a page.
class TAddressPages {
public:
    static constexpr int kRowsPerPage = 5;

    // Takes a search reply: true when its rows may show (SUCCESS with an OBJ that is not null).
    // A reply that did not read replaces the held one with nothing, so the page bar has nothing to
    // page until the next search succeeds.
    bool Take(const TServiceReply& reply);
    void Clear() { Rows.reset(); }

    int Count() const;
    // count div 5, plus one for a part page.
    int TotalPages() const;
    // Rows of page `n` (from 0): elements 5n .. min(5n + 5, count) - 1. Raises the reader's
    // not-found error for an element without "ZIPNO" or "ADDRESS1".
    std::vector<TAddressRow> Page(int n) const;

private:
    std::optional<TJSONArray> Rows;
};

} // namespace kwo
