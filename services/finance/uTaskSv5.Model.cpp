/*
 * Turns the loan screen's data into service requests and reads the replies back. ChoicesRequest
 * builds the branch query for one level and ReadChoices reads its reply. LoanMerchantOf splits the
 * merchant JSON into the form's pieces. CheckLoanForm tests a typed form in a fixed order before
 * LoanApplyRequest formats it, and ReadLoanRows turns the list reply into seven-column rows. Each
 * reply reader goes through ObjArray, so a failed reply, or one without an OBJ array, gives no
 * data instead of an error. The functions share no state.
 */
#include "services/finance/uTaskSv5.Model.h"

#include "library/Lib.StringUtils.h"
#include "shell/account/uIDSearch.Model.h"

#include <algorithm>

namespace kwo {

namespace {

// Removes every `drop` character: "123-456" with '-' gives "123456".
std::string Without(std::string text, char drop) {
    text.erase(std::remove(text.begin(), text.end(), drop), text.end());
    return text;
}

// Characters `from` (1-based) to `to` of `text`, as far as it reaches.
std::string Part(const std::string& text, std::size_t from, std::size_t to) {
    // A start past the end gives ""; substr clamps the length, so Part("1234567", 6, 10) is "67"
    // and Part("1234", 6, 10) is "".
    if (from > text.size())
        return {};
    return text.substr(from - 1, to - from + 1);
}

// Splits at three 1-based ends: "1234567890" with 3, 5, 10 gives "123-45-67890". A short text
// still gets both dashes: "123" gives "123--".
std::string Dashed(const std::string& text, std::size_t firstEnd, std::size_t secondEnd,
                   std::size_t thirdEnd) {
    return Part(text, 1, firstEnd) + "-" + Part(text, firstEnd + 1, secondEnd) + "-" +
           Part(text, secondEnd + 1, thirdEnd);
}

// Null unless the reply succeeded and its OBJ is an array; this lets callers treat every kind of
// failure the same way.
const JsonValue* ObjArray(const TServiceReply& reply) {
    if (!reply.Success() || !reply.HasObj())
        return nullptr;
    const JsonValue& obj = reply.Json.Get("OBJ");
    return obj.is_array() ? &obj : nullptr;
}

} // namespace

// Level 4 sends both the city and the chosen bank. Level 1 always sends an empty value, whatever
// it is passed. Any other level is sent through %d as given.
std::string ChoicesRequest(int level, const std::string& value, const std::string& city) {
    if (level == 4)
        return FormatRequest(R"({"SEARCH_TYPE":"4","CITY":"%s","SEARCH_VALUE":"%s","SAVING_BANK":""})",
                             {city, value});
    return FormatRequest(R"({"SEARCH_TYPE":"%d","SEARCH_VALUE":"%s","SAVING_BANK":""})",
                         {level, level == 1 ? std::string() : value});
}

std::optional<std::vector<TLoanChoice>> ReadChoices(const TServiceReply& reply, int level) {
    const JsonValue* list = ObjArray(reply);
    if (!list)
        return std::nullopt;
    std::vector<TLoanChoice> choices;
    for (const JsonValue& item : *list) {
        // A non-object element is read as an empty object, so it fails on RESULT_VALUE like an
        // element that lacks the key.
        const TJSONObject element = TJSONObject::FromJson(item.is_object() ? item : JsonValue::object());
        TLoanChoice choice{element.GetString("RESULT_VALUE"), {}};
        // CODE is read only at level 4, so lower levels never need it.
        if (level == 4)
            choice.Code = element.GetString("CODE");
        choices.push_back(std::move(choice));
    }
    return choices;
}

// "123456" and "123-456" both give "123-456"; "12345" stays "12345".
std::string ShownZipCode(const std::string& zip) {
    const std::string digits = Without(zip, '-');
    return digits.size() == 6 ? digits.substr(0, 3) + "-" + digits.substr(3) : digits;
}

TLoanMerchant LoanMerchantOf(const TJSONObject& merchant, const TJSONObject& meta) {
    TLoanMerchant m;
    const std::string compNo = merchant.GetString("COMPNO");
    // COMPNO is split 3/2/5: "1234567890" gives "123", "45", "67890". A shorter number leaves the
    // later parts short or empty.
    m.CompNo = {Part(compNo, 1, 3), Part(compNo, 4, 5), Part(compNo, 6, 10)};
    m.ShopName = merchant.GetString("ID_DESC");
    m.UserName = merchant.GetString("USER_NAME");
    if (merchant.Has("ID_MOBILE")) {
        // Dashes are removed before the split, so "010-1234-5678" and "01012345678" reach
        // SplitMerchantMobile alike.
        m.Mobile = SplitMerchantMobile(Without(merchant.GetString("ID_MOBILE"), '-'), meta);
    }
    m.ZipCode = ShownZipCode(merchant.GetString("ID_ZIPC"));
    m.Address1 = merchant.GetString("ID_ADDR1");
    m.Address2 = merchant.GetString("ID_ADDR2");
    return m;
}

std::string CheckLoanForm(const TLoanForm& form) {
    if (TrimText(form.BranchCode).empty())
        return "대출은행 영업점을 선택하십시오.";
    // The trimmed parts must join to exactly 10 characters: "123" + "45" + "6789" is 9 and is
    // refused.
    if ((TrimText(form.CompNo[0]) + TrimText(form.CompNo[1]) + TrimText(form.CompNo[2])).size() != 10)
        return "사업자번호 10자리를 입력하여 주십시오.";
    if (TrimText(form.ShopName).empty())
        return "상호를 입력하여 주십시오.";
    if (TrimText(form.UserName).empty())
        return "성명을 입력하여 주십시오.";
    if (TrimText(form.Mobile[0]).empty() || TrimText(form.Mobile[1]).empty() ||
        TrimText(form.Mobile[2]).empty())
        return "휴대폰번호를 입력하여 주십시오.";
    if (TrimText(form.ZipCode).empty())
        return "우편번호를 선택하여 주십시오.";
    if (TrimText(form.Address1).empty())
        return "주소를 입력하여 주십시오.";
    if (TrimText(form.Address2).empty())
        return "상세주소를 입력하여 주십시오.";
    return {};
}

// The business number and zip code are sent without dashes. The mobile parts are joined with
// dashes untrimmed, although CheckLoanForm trims them when it checks them.
std::string LoanApplyRequest(const TLoanForm& form, const std::string& userId) {
    return FormatRequest(
        R"({"CODE":"%s","TAXNO":"%s","MCHT_NAME":"%s","NAME":"%s","MOBILENO":"%s","ADDR1":"%s","ADDR2":"%s",)"
        R"("ZIPNO":"%s","REG_USER":"%s"})",
        {TrimText(form.BranchCode),
         TrimText(form.CompNo[0]) + TrimText(form.CompNo[1]) + TrimText(form.CompNo[2]),
         TrimText(form.ShopName), TrimText(form.UserName),
         form.Mobile[0] + "-" + form.Mobile[1] + "-" + form.Mobile[2], TrimText(form.Address1),
         TrimText(form.Address2), Without(TrimText(form.ZipCode), '-'), TrimText(userId)});
}

std::string LoanListRequest(const std::string& userId) {
    return FormatRequest(R"({"USER_ID":"%s"})", {TrimText(userId)});
}

std::vector<TLoanRow> ReadLoanRows(const TServiceReply& reply) {
    std::vector<TLoanRow> rows;
    const JsonValue* list = ObjArray(reply);
    if (!list)
        return rows;
    for (const JsonValue& item : *list) {
        if (!item.is_object())
            continue;
        // Non-object elements are skipped before this point.
        const TJSONObject e = TJSONObject::FromJson(item);
        try {
            // The row is built whole before push_back, so when a required key throws, no part of
            // that row enters the list. RESULT_NAME is optional. REG_DATE is dashed 4/6/8
            // ("12345678" becomes "1234-56-78") and TAXNO 3/5/10.
            rows.push_back({Dashed(e.GetString("REG_DATE"), 4, 6, 8), e.GetString("REQ_SERVICE_NAME"),
                            e.GetString("MCHT_NAME"), e.GetString("MOBILENO"),
                            Dashed(e.GetString("TAXNO"), 3, 5, 10), e.GetString("STATE_NAME"),
                            e.OptString("RESULT_NAME")});
        } catch (const JSONException&) {
            // An incomplete application is left out; the others still show.
        }
    }
    return rows;
}

} // namespace kwo
