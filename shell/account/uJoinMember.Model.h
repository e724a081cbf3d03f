#pragma once
// The sign-up wizard without its pages: which page follows which, each page's checks in their
// order, the ID check "TULK_MEMB_001.jt", the merchant lookup "TULK_MEMB_002.jt" and the reading of
// its records, the representative check the merchant's kind asks for, and the sign-up
// "TULK_MEMB_003.jt" byte for byte.
//
// Typed values (the ID, the password, the shop data) are kept as typed and escaped once, when a body
// is built, so a sign-up sent again after a refusal carries the same bytes. Nothing here logs: the
// password and the identity-check record go only into the request bodies.
#include "library/Lib.JSON.h"
#include "library/Lib.Service.h"
#include "shell/account/PasswordStrength.h"
#include "shell/account/uIDSearch.Model.h"
#include "shell/core/ScreenIds.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace kwo {

inline constexpr const char* kIdCheckService = "TULK_MEMB_001.jt";
inline constexpr const char* kMerchantLookupService = "TULK_MEMB_002.jt";
inline constexpr const char* kSignUpService = "TULK_MEMB_003.jt";

// The wizard's pages in their order; each is reached only from the one before, by its button.
enum class TJoinPage : int { Identity = 0, Terms = 1, Account = 2, Shop = 3, Done = 4 };
bool MayFollow(TJoinPage from, TJoinPage to);

// ---- account page ---------------------------------------------------------------------------------

// "중복확인": the first failing check's text, "" when the ID may be sent.
std::string CheckIdForDuplicateTest(const std::string& id);
std::string BuildIdCheckRequest(const std::string& id);

// The live meter of the sign-up's password: the shared routine with the typed ID and the sign-up's
// own guide for a password too short to rate.
void JoinPasswordMeter(const std::string& password, const std::string& id, TPasswordMeter& meter);

struct TJoinAccountInput {
    std::string Id, Password, RePassword;
    TPhoneParts Phone;
    std::array<std::string, 3> CompNo; // 3, 2 and 5 digits
};
// "다음": the first failing check's text, "" when the page may be left.
std::string CheckAccountPage(const TJoinAccountInput& input, bool idChecked, TPasswordMeter& meter);

// ---- merchant lookup ------------------------------------------------------------------------------

std::string BuildMerchantLookupRequest(const std::string& compNo);

// The rows of a lookup: each record with its row text "MEMBNAM [COMPIDX]". Nullopt when nothing
// is listed (a refusal; OfferNew says whether "신규추가" shows, for ERRCODE "E000"). A row without
// MEMBNAM or COMPIDX raises the reader's not-found error.
struct TMerchantLookup {
    bool OfferNew = false;
    std::vector<TJSONObject> Records;
    std::vector<std::string> RowTexts;
};
TMerchantLookup ReadMerchantLookup(const TServiceReply& reply);

// A chosen record as the shop page takes it. Every required key is read before anything is used;
// a missing one raises the reader's not-found error.
struct TMerchantRecord {
    std::string CompNo, CompIdx, ZipCode, ShopName, Address1, Address2, ShopGbn, VmsGbn;
    std::optional<std::string> Email;
    std::optional<std::array<std::string, 3>> ShopPhone;
    std::optional<std::string> RepPhoneNo; // without spaces and dashes
};
TMerchantRecord ReadMerchantRecord(const TJSONObject& record);

// "ZIPNO1" without "-"; six digits come back as "123-456".
std::string FormatZipCode(const std::string& zip);
// A shop telephone without spaces and dashes in its three parts: 9 digits 2+3+4, 10 digits 2+4+4
// after "02" else 3+3+4, any other length 3+4+4.
std::array<std::string, 3> SplitShopPhone(const std::string& phone);
// The business number in its three parts (3, 2, 5).
std::array<std::string, 3> SplitCompNo(const std::string& compNo);
// The verified mobile number ("010-1234-5678") in its parts: by the area codes of the metadata
// file, or as a 10- or 11-digit mobile number when the file names none.
TPhoneParts SplitVerifiedPhone(const TJSONObject& meta, const std::string& dashed);

// ---- wizard state ---------------------------------------------------------------------------------

struct TJoinState {
    TJSONObject CertResult; // the identity check's record ("r_CI", "r_certNum")
    bool IdChecked = false;
    std::string ShopGbn = "N", VmsGbn = "N";
    std::string RepPhoneNo;
    std::string AddressType;
    std::string CompIdx;
    bool RepCheckDone = false;
    // The chosen record's shop values as filled, for the change test.
    std::string RememberedName, RememberedZip, RememberedAddr1, RememberedAddr2;

    void TakeMerchant(const TMerchantRecord& record);
    void TakeNewMerchant();
    // The agreement choice shows for SHOP_GBN "V" only.
    bool AsksAgreement() const { return ShopGbn == "V"; }
};

// What "다음" asks after its checks passed. The representative's own identity check is asked when
// the merchant's kind needs one and the mobile number differs from the representative's; a
// representative number that is missing or no mobile number cannot be checked as given, so the
// representative types it (PhoneEditable).
struct TRepresentativeCheck {
    bool Needed = false;
    bool PhoneEditable = false;
    std::string PhoneNo; // digits, when not editable
};
TRepresentativeCheck RepresentativeCheckFor(const TJoinState& state, const std::string& mobileDigits);
inline constexpr const char* kRepresentativeCheckText =
    "가입 인증 휴대폰번호와 대표자 휴대폰번호가 일치하지 않습니다\n\r대표자 인증을 확인 하여주십시오.";

// ---- shop page and sign-up ------------------------------------------------------------------------

struct TShopInput {
    std::string ShopName, Zip, Address1, Address2;
    std::array<std::string, 3> Phone;
    std::string Email, Recommender;
    bool AgreementShown = false;
    int Agreement = 0; // 1 "사용", 2 "미사용", 0 none chosen
};
struct TShopCheck {
    std::string Text;        // "" when the sign-up may be sent
    bool FocusAddr2 = false; // the second address line takes the focus
};
TShopCheck CheckShopPage(const TShopInput& input);

// SHOP_GBN as sent: "S" becomes "U" when the shop name, postal code or an address line differs
// from the record's.
std::string ShopGbnToSend(const TJoinState& state, const TShopInput& shop);

struct TSignUp {
    TJoinState State;
    TJoinAccountInput Account;
    TShopInput Shop;
    std::string UserName;   // the verified name
    std::string Today;      // "YYYYMMDD"
    std::string PosProgram; // gSession.PosProgram
};
// Reads "r_CI" and "r_certNum" of the identity record first: a missing one raises and nothing is sent.
std::string BuildSignUpRequest(const TSignUp& signUp);

// After a successful sign-up: the affiliated service is offered to a merchant of VMS_GBN "Y" or
// SHOP_GBN "V", unless a separate representative check was asked for.
bool OffersSalesService(const TJoinState& state);
std::string SalesServiceQuestion(const std::string& serviceTel);
TJoinVelboBizArgs SalesServiceMember(const TJoinAccountInput& account, const std::string& compIdx,
                                     const std::string& userName);

} // namespace kwo
