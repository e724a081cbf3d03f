#pragma once
// The paid services' product list without a window: the product-list request every selling screen
// sends (the shop, and the messaging, CCTV, music and SMS-alert screens), its reply, and the rules
// the shop's pages apply to it: the CCTV option grid's counting and total, the CCTV description file,
// the package grid's name lines and memo pieces, the merchant mobile number and the checks before a
// payment.
#include "library/Lib.IniFiles.h"
#include "library/Lib.JSON.h"
#include "library/Lib.Service.h"
#include "messaging/payment/uPaymentBody.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kwo {

inline constexpr const char* kProductListService = "TULK_COMM_008.jt";
inline constexpr const char* kSmsUseTypeService = "TULK_LMSS_009.jt";
inline constexpr const char* kSalesAlertCheckService = "TULK_SALESDEPOSIT_006.jt";

// TR_CODE of each product kind; the packages send an empty one with the group "P".
inline constexpr const char* kPackageProducts = "";
inline constexpr const char* kMusicProducts = "308";
inline constexpr const char* kMusicChannelProducts = "309";
inline constexpr const char* kSmsAlertProducts = "313";
inline constexpr const char* kMessageChargeProducts = "314";
inline constexpr const char* kCctvProducts = "315";
// SEL_PKGGBN: packages, single products, CCTV.
inline constexpr const char* kPackageGroup = "P";
inline constexpr const char* kSingleGroup = "S";
inline constexpr const char* kCctvGroup = "O";

// The setting naming the client channel (TRANS_PATH of the login) whose music products are "309".
inline constexpr const char* kSettingMusicChannel = "MusicChannelCode";
// The music products' code for a login channel: "309" when it is the configured channel.
std::string MusicProductCode(const std::string& transPath);

// "TULK_COMM_008.jt": TR_CODE, then SEL_PKGGBN unless the screen sends none.
std::string ProductListRequest(const std::string& trCode, const std::optional<std::string>& group);
std::string SmsUseTypeRequest(const std::string& userId);
std::string SalesAlertCheckRequest(const std::string& userId, const std::string& smsGbn);

// The products of a reply in reply order; nothing unless RESULT is "SUCCESS" and OBJ an array.
std::optional<std::vector<TJSONObject>> ReadProducts(const TServiceReply& reply);
// The first product whose PROD_GBN is `group` (products without one are passed over); -1 when none.
int FindProductOfGroup(const std::vector<TJSONObject>& products, const std::string& group);
// Whether the alert check's reply lets the merchant apply: SUCCESS with OBJ.RESULT_YN "Y".
bool SalesAlertApplicable(const TServiceReply& reply);
// The sales alerts are for members of the sales-management service: a merchant who came through the
// affiliated channel (KlvYN "Y") must have joined it (PbizYN "Y"); everyone else may apply.
bool MaySubscribeSalesAlerts(const std::string& pbizYN, const std::string& klvYN);

// --- CCTV ---------------------------------------------------------------------------------------

// The four CCTV products by button (0-3): PROD_GBN, the name on the payment page, the button and
// description pictures and the description file's section suffix ("" for the options product).
struct TCctvProductKind {
    const char* ProdGbn;
    const char* PayName;
    const char* ButtonPicture;
    const char* SamplePicture;
    const char* Suffix;
};
inline constexpr std::array<TCctvProductKind, 4> kCctvProductKinds = {{
    {"01", "보급형 패키지", "btn_cctv_menu01", "img_cctv01", "01"},
    {"02", "일반형 패키지", "btn_cctv_menu02", "img_cctv02", "02"},
    {"03", "고급형 패키지", "btn_cctv_menu03", "img_cctv03", "03"},
    {"04", "옵션 상품", "btn_cctv_menu04", "", ""},
}};
inline constexpr int kCctvOptionsButton = 3;

// One package's description from INI\CCTVDesc.ini.
struct TCctvDescription {
    enum class TState { Unchanged, OnSale, SoldOut };
    std::vector<std::string> Items, ItemsSet, Detail;
    TState State = TState::Unchanged;
};
// Sections Item_List, Item_Set, Item_Desc and Item_State with the suffix; a missing one is empty.
TCctvDescription ReadCctvDescription(const TMemIniFile& ini, const std::string& suffix);
// The description file beside the program: INI/CCTVDesc.ini.
std::string CctvDescriptionFile();

// One row of the option grid.
struct TOptionRow {
    std::string Name;
    std::string UnitPrice; // SEL_PROD_PRICE as the reply gives it
    std::string Code;      // PROD_CODE
    int Count = 0;
};
// The options of a product's PROD_LIST; raises when PROD_LIST or an element's PROD_NAME is missing.
std::vector<TOptionRow> OptionRowsOf(const TJSONObject& product);

// Money in units of 1/10000, as a currency value with four decimal places.
using TCurrency = std::int64_t;
// Reads "12000", "-3.5", " 1,200 " (group commas and surrounding blanks allowed); raises
// std::invalid_argument with a message naming the text for anything else.
TCurrency ParseCurrency(const std::string& text);
// The shortest decimal text of a currency value ("1200", "3.5").
std::string CurrencyText(TCurrency value);

// A press on the up (+1) or down (-1, never below 0) arrow.
int StepOptionCount(int count, int step);
TCurrency OptionLineAmount(const TOptionRow& row);
TCurrency OptionTotal(const std::vector<TOptionRow>& rows);
// The grid's texts: "3 set", "36,000 원".
std::string OptionCountText(int count);
std::string OptionAmountText(TCurrency amount);
// The payment's PROD_LIST: one element per row counted above 0, in grid order (empty when none is).
std::vector<TProdOption> CountedOptions(const std::vector<TOptionRow>& rows);
// What the options product's result page shows as paid: its list price is 0, so the counted total
// it was bought for, without VAT as its payment page showed it ("102,000원 (VAT 별도)").
std::string OptionsPaidText(const std::vector<TOptionRow>& rows);

// --- packages -----------------------------------------------------------------------------------

// The package grid's name in its lines: broken after 10 bytes of the ANSI text, or after 11 when the
// 10th byte begins a double-byte character; one line when it needs no break.
std::vector<std::string> PackageNameLines(const std::string& name);
// A text in two lines: the first `bytes` bytes of its ANSI form (one more when the last of them begins
// a double-byte character), then the rest; one line when it needs no break.
std::vector<std::string> AnsiLines(const std::string& text, size_t bytes);
// PKG_MEMO in its pieces: split at "|" and line breaks, quoted text kept whole, empty pieces dropped.
std::vector<std::string> MemoPieces(const std::string& memo);
// The first piece as the memo shows it: every backslash-n a line break.
std::string MemoText(const std::string& piece);

// --- merchant data and payment checks -----------------------------------------------------------

// The mobile number without blanks and hyphens in its three parts (3-3-4 or 3-4-4); nothing for
// any other length.
std::optional<std::array<std::string, 3>> SplitMobile(const std::string& mobile);

// Which pay button is checking.
enum class TShopPage { Package, Music, SmsAlert, MessageCharge, Cctv };
struct TPayCheck {
    TShopPage Page = TShopPage::Package;
    std::string SmsUseType;     // the message charge's balance type
    int ChosenProduct = -1;     // the SMS alerts and message charge need one
    std::string Phone2, Phone3; // the two phone fields
    bool MeansChosen = false;
    std::string Email; // not read on the SMS-alert page
};
// The message of the first failing check, or "" when the payment may start.
std::string PayCheckMessage(const TPayCheck& check);

} // namespace kwo
