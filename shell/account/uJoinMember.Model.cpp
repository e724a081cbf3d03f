/*
 * Holds the sign-up's checks and conversions without its pages: the account page's checks and
 * password meter, the merchant lookup reply, a merchant record read into the join state, the shop
 * page's checks, and the sign-up request body. The join state carries across the pages.
 * TakeMerchant or TakeNewMerchant sets the merchant's kinds, which later decide the
 * representative-phone check, the sales-service offer and the SHOP_GBN that is sent. Pages advance
 * one at a time, since MayFollow allows only the next page.
 */
#include "shell/account/uJoinMember.Model.h"

#include "library/Lib.StringUtils.h"

#include <algorithm>

namespace kwo {
namespace {

// Characters of a UTF-8 text, as the edits count them.
std::size_t CharacterCount(const std::string& text) {
    // Counts every byte that is not a UTF-8 continuation byte (10xxxxxx), so a three-byte Korean
    // syllable counts once.
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](unsigned char c) { return (c & 0xC0) != 0x80; }));
}

std::string Without(std::string text, std::string_view drop) {
    text.erase(std::remove_if(text.begin(), text.end(),
                              [drop](char c) { return drop.find(c) != std::string_view::npos; }),
               text.end());
    return text;
}

bool IsLetterOrDigit(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

} // namespace

bool MayFollow(TJoinPage from, TJoinPage to) {
    // Only the next page in order is allowed: 1 to 2 passes, while 1 to 3 and 2 to 1 do not.
    return static_cast<int>(to) == static_cast<int>(from) + 1;
}

std::string CheckIdForDuplicateTest(const std::string& id) {
    if (id.empty())
        return "아이디를 입력하여 주십시오.";
    // Seven characters is the minimum: "abcdef1" passes and "abcdef" is refused.
    if (CharacterCount(id) <= 6)
        return "아이디는 7자리 이상입니다.";
    // Only ASCII letters and digits pass; any Korean or symbol character is refused.
    if (!std::all_of(id.begin(), id.end(), IsLetterOrDigit))
        return "아이디는 영문과 숫자로 입력하십시오.!";
    return {};
}

std::string BuildIdCheckRequest(const std::string& id) {
    return FormatRequest(R"({"USER_ID":"%s"})", {id});
}

void JoinPasswordMeter(const std::string& password, const std::string& id, TPasswordMeter& meter) {
    // Only the short password's guide is the sign-up's own; a failing rule still has the last word.
    CheckPasswordStrength(password, true, meter, id, "7자리 이상입력하셔야 합니다.");
}

std::string CheckAccountPage(const TJoinAccountInput& input, bool idChecked, TPasswordMeter& meter) {
    // The duplicate test comes before every other field, so its message wins even when the id is
    // empty.
    if (!idChecked)
        return "아이디 중복확인을 확인해 주십시오.";
    if (input.Id.empty())
        return "아이디를 입력해 주십시오.";
    if (input.Password.empty())
        return "비밀번호를 입력해 주십시오.";
    if (CharacterCount(input.Password) <= 6)
        return "비밀번호는 7자리 이상입니다.";
    // A strength of 1 or less gets the letters-and-digits message. Codes that IsPasswordRuleCode
    // knows get their own rule text.
    const int strength = CheckPasswordStrength(input.Password, false, meter, input.Id);
    if (strength <= 1)
        return "비밀번호는 영문과 숫자를 포함해야 합니다.";
    if (IsPasswordRuleCode(strength))
        return PasswordRuleText(strength);
    if (input.Password != input.RePassword)
        return "비밀번호와 비밀번호 확인이 일치하지 않습니다.";
    if (input.Phone.Middle.empty() || input.Phone.Last.empty())
        return "휴대폰번호를 입력해 주십시오.";
    // Refused only when all three parts are empty; a single filled part passes here.
    if (input.CompNo[0].empty() && input.CompNo[1].empty() && input.CompNo[2].empty())
        return "사업자번호를 입력해 주십시오.";
    return {};
}

std::string BuildMerchantLookupRequest(const std::string& compNo) {
    return FormatRequest(R"({"COMPNO":"%s"})", {compNo});
}

TMerchantLookup ReadMerchantLookup(const TServiceReply& reply) {
    TMerchantLookup lookup;
    if (!reply.Success()) {
        // Only a failure with ErrCode "E000" sets OfferNew. Any other failure gives no rows and no
        // offer.
        lookup.OfferNew = reply.ErrCode == "E000";
        return lookup;
    }
    // A success without OBJ also gives no rows and no offer.
    if (!reply.HasObj())
        return lookup;
    const TJSONArray rows = reply.Json.GetJSONArray("OBJ");
    for (int i = 0; i < rows.Length(); ++i) {
        TJSONObject record = rows.GetJSONObject(i);
        // The row text is the name with COMPIDX in brackets, e.g. "Shop [01]". RowTexts and
        // Records are pushed together, so row i is record i.
        lookup.RowTexts.push_back(record.GetString("MEMBNAM") + " [" + record.GetString("COMPIDX") + "]");
        lookup.Records.push_back(std::move(record));
    }
    return lookup;
}

std::string FormatZipCode(const std::string& zip) {
    const std::string digits = Without(zip, "-");
    // "123-456" and "123456" both become "123-456"; any other length comes back without dashes.
    if (digits.size() == 6)
        return digits.substr(0, 3) + "-" + digits.substr(3);
    return digits;
}

std::array<std::string, 3> SplitShopPhone(const std::string& phone) {
    const std::string d = Without(phone, " -");
    // As the boxes take a number pasted without separators.
    if (const auto parts = SplitTelephoneDigits(d))
        return *parts;
    auto cut = [&d](std::size_t a, std::size_t b) -> std::array<std::string, 3> {
        // The start positions are clamped to the size, so a short number gives empty trailing
        // parts instead of throwing.
        return {d.substr(0, a), d.substr(std::min(a, d.size()), b), d.substr(std::min(a + b, d.size()), 4)};
    };
    // Nine digits such as "021234567" give 02-123-4567. Ten digits give 2-4-4 after "02" and 3-3-4
    // otherwise. Every other length gives 3-4-4.
    if (d.size() == 9)
        return cut(2, 3);
    if (d.size() == 10)
        return d.starts_with("02") ? cut(2, 4) : cut(3, 3);
    return cut(3, 4);
}

std::array<std::string, 3> SplitCompNo(const std::string& compNo) {
    auto part = [&compNo](std::size_t at, std::size_t n) {
        // A part that starts past the end is empty: "1234" gives "123", "4" and "".
        return at < compNo.size() ? compNo.substr(at, n) : std::string();
    };
    return {part(0, 3), part(3, 2), part(5, 5)};
}

TPhoneParts SplitVerifiedPhone(const TJSONObject& meta, const std::string& dashed) {
    const std::string digits = Without(dashed, "-");
    TPhoneParts parts;
    SplitPhoneNumber(meta, digits, parts.Prefix, parts.Middle, parts.Last);
    // When the table leaves the prefix empty, a 10- or 11-digit number is cut by its length; any
    // other length keeps the table's result.
    if (parts.Prefix.empty()) {
        if (const auto mobile = SplitFixedPhone(digits))
            return *mobile;
    }
    return parts;
}

TMerchantRecord ReadMerchantRecord(const TJSONObject& record) {
    TMerchantRecord r;
    r.CompNo = record.GetString("COMPNO");
    r.CompIdx = record.GetString("COMPIDX");
    r.ZipCode = FormatZipCode(record.GetString("ZIPNO1"));
    r.ShopName = record.GetString("MEMBNAM");
    r.Address1 = record.GetString("CRTADR1");
    r.Address2 = record.GetString("CRTADR1_1");
    r.ShopGbn = record.GetString("SHOP_GBN");
    r.VmsGbn = record.GetString("VMS_GBN");
    // EMAIL is taken whenever the key exists. A null PHONNO or RPRESPHNO is skipped, and its field
    // stays unset.
    if (record.Has("EMAIL"))
        r.Email = record.OptString("EMAIL");
    if (record.Has("PHONNO") && !record.IsNull("PHONNO"))
        r.ShopPhone = SplitShopPhone(record.GetString("PHONNO"));
    if (record.Has("RPRESPHNO") && !record.IsNull("RPRESPHNO"))
        r.RepPhoneNo = Without(record.GetString("RPRESPHNO"), " -");
    return r;
}

void TJoinState::TakeMerchant(const TMerchantRecord& record) {
    CompIdx = record.CompIdx;
    ShopGbn = record.ShopGbn;
    VmsGbn = record.VmsGbn;
    // An unset representative phone becomes empty.
    RepPhoneNo = record.RepPhoneNo.value_or("");
    // The remembered shop values are what ShopGbnToSend compares the edited shop page against.
    RememberedName = record.ShopName;
    RememberedZip = record.ZipCode;
    RememberedAddr1 = record.Address1;
    RememberedAddr2 = record.Address2;
}

void TJoinState::TakeNewMerchant() {
    CompIdx.clear();
    // A new merchant has no COMPIDX and "N" for both kinds, so neither the representative check
    // nor the sales offer applies to it.
    ShopGbn = "N";
    VmsGbn = "N";
    RepPhoneNo.clear();
}

TRepresentativeCheck RepresentativeCheckFor(const TJoinState& state, const std::string& mobileDigits) {
    // Only a merchant with VMS_GBN "Y" or SHOP_GBN "V" is checked. A representative phone equal to
    // the typed mobile also gives the empty result.
    if (state.VmsGbn != "Y" && state.ShopGbn != "V")
        return {};
    if (state.RepPhoneNo == mobileDigits)
        return {};
    // A stored number that is not all digits, or not 10 or 11 digits long, sets the second flag
    // and carries no number; otherwise the number is returned in the result.
    if (!IsAllDigits(state.RepPhoneNo) || !SplitFixedPhone(state.RepPhoneNo))
        return {true, true, {}};
    return {true, false, state.RepPhoneNo};
}

TShopCheck CheckShopPage(const TShopInput& input) {
    if (input.ShopName.empty())
        return {"가맹점명를 입력해 주십시오."};
    if (input.Zip.empty())
        return {"주소를 입력해 주십시오."};
    // Only the detail-address failure sets the result's second member.
    if (input.Address2.empty())
        return {"상세 주소를 입력하여 주십시오.", true};
    // An Agreement of 0 is refused only while the agreement is shown.
    if (input.AgreementShown && input.Agreement == 0)
        return {"약정정보를 선택하여 주십시오."};
    if (input.Phone[0].empty() || input.Phone[1].empty() || input.Phone[2].empty())
        return {"가맹점전화를 입력해 주십시오."};
    // The e-mail passes when ExtractEmail finds an address in the text.
    if (ExtractEmail(input.Email).empty())
        return {"이메일을 형식이 맞지 않거나 입력값이 없습니다."};
    return {};
}

std::string ShopGbnToSend(const TJoinState& state, const TShopInput& shop) {
    // An "S" merchant whose name or address was edited is sent as "U". An unedited one, or any
    // other kind, is sent as stored.
    if (state.ShopGbn == "S" &&
        (shop.ShopName != state.RememberedName || shop.Zip != state.RememberedZip ||
         shop.Address1 != state.RememberedAddr1 || shop.Address2 != state.RememberedAddr2))
        return "U";
    return state.ShopGbn;
}

std::string BuildSignUpRequest(const TSignUp& s) {
    const std::string ci = s.State.CertResult.GetString("r_CI");
    const std::string certNum = s.State.CertResult.GetString("r_certNum");
    // Only Agreement 1 sends "Y" with today's date; any other value sends "N" and an empty start
    // date.
    const bool agreed = s.Shop.Agreement == 1;
    const auto& a = s.Account;
    // The business number goes as its three parts joined, the zip without dashes and the shop
    // phone dashed. POS_PROGRAM falls back to "8001" when empty, and LOG_MASS is always "2".
    return FormatRequest(
        R"({"SHOP_GBN":"%s","COMPNO":"%s","COMPIDX":"%s","SHOP_NAME":"%s","ADD_FLAG":"%s","ADDRESS_1":"%s",)"
        R"("ADDRESS_2":"%s","ZIP_CODE":"%s","SHOP_PHONE_NO":"%s","EMAIL":"%s","AGREE_YN":"%s",)"
        R"("AGREE_START_DATE":"%s","USER_ID":"%s","PASSWORD":"%s","USER_NAME":"%s","PHONE_NO":"%s",)"
        R"("RES_CI":"%s","CERT_NUM":"%s","RECOM_ID":"%s","POS_PROGRAM":"%s","LOG_MASS":"%s"})",
        {s.State.ShopGbn,
         a.CompNo[0] + a.CompNo[1] + a.CompNo[2],
         s.State.CompIdx,
         s.Shop.ShopName,
         s.State.AddressType,
         s.Shop.Address1,
         s.Shop.Address2,
         Without(s.Shop.Zip, "-"),
         s.Shop.Phone[0] + "-" + s.Shop.Phone[1] + "-" + s.Shop.Phone[2],
         s.Shop.Email,
         agreed ? "Y" : "N",
         agreed ? s.Today : std::string(),
         a.Id,
         a.Password,
         s.UserName,
         a.Phone.Dashed(),
         ci,
         certNum,
         s.Shop.Recommender,
         s.PosProgram.empty() ? std::string("8001") : s.PosProgram,
         "2"});
}

bool OffersSalesService(const TJoinState& state) {
    // Offered for the same merchant kinds the representative check covers, and only until
    // RepCheckDone is set.
    return (state.VmsGbn == "Y" || state.ShopGbn == "V") && !state.RepCheckDone;
}

std::string SalesServiceQuestion(const std::string& serviceTel) {
    return "매출관리 서비스에 가입하시겠습니까?\r\n\r\n문의전화(대표번호:" + serviceTel + ")";
}

TJoinVelboBizArgs SalesServiceMember(const TJoinAccountInput& account, const std::string& compIdx,
                                     const std::string& userName) {
    // The first value is the fixed "1". The business number goes joined and the phone dashed, as
    // in the sign-up request.
    return {"1",
            account.Id,
            account.Password,
            account.CompNo[0] + account.CompNo[1] + account.CompNo[2],
            compIdx,
            account.Phone.Dashed(),
            userName};
}

} // namespace kwo
