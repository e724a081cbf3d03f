#pragma once
// What the program posts to the payment site's pages (the ".vt" pages shown in TfPayMain), and how it
// reads the site's result address. Plain functions: every opener (message charge and its cancel, the
// shop, the CCTV, hair-salon, music and SMS-alert screens) fills a TPaymentOrder from its merchant
// data, its chosen product and its own fields, and gets the page address and the body:
//
//     TPaymentOrder order;
//     order.UserId = merchant.GetString("USER_ID");
//     ...
//     TfPayMain pay(this);
//     pay.PageURL = PaymentPageUrl(baseUrl, TPaymentPage::Package);
//     pay.PostData = PaymentPostData(TPaymentPage::Package, order);
//     if (pay.ShowModal() == 1) ...   // or ShowPayment(this, url, body)
#include <optional>
#include <string>
#include <vector>

namespace kwo {

// The payment pages and who opens them.
enum class TPaymentPage {
    MessageCharge, // "TULK_LMSS_012", the messaging screen's charge (sends no PAGE_TYPE)
    LmsPack,       // "TULK_LMSS_012", the shop's partner LMS packs
    Package,       // "TULK_COMM_013", the shop's packages
    SmsAlert,      // "TULK_SALESDEPOSIT_001", the shop's and the SMS-alert screen's alerts
    Cctv,          // "TULK_CCTV_005", the shop's and the CCTV screen's products
    Music,         // "TULK_KTMU_001", the shop's and the music screen's products
    HairSalon,     // "TULK_HAIRJJANG_001", the hair-salon CRM screen
};

// PAY_TYPE: the radio group "휴대폰" / "신용카드" of every paying screen.
inline constexpr const char* kPayByPhone = "9";
inline constexpr const char* kPayByCard = "1";

// One counted row of the CCTV option grid.
struct TProdOption {
    std::string ProdCode;
    std::string Count;
};

struct TPaymentOrder {
    // From the merchant data.
    std::string UserId;    // USER_ID (also sent as MALLUSERID)
    std::string BuyerName; // ID_OWNER
    std::string UserName;  // USER_NAME: the hair-salon page only
    // The chosen product (the product list's row).
    std::string GoodsName;   // SEL_PKGNAM
    std::string ProductCode; // SEL_PKG_CODE
    std::string VatPrice;    // SEL_VAT_PRICE: MOBILE_AMT of the SMS-alert and hair-salon pages
    // The opener's own fields.
    std::string PayType;    // kPayByPhone or kPayByCard
    std::string BuyerTel;   // BuyerTelText of the mobile number (the hair-salon screen: its label text)
    std::string BuyerEmail; // as typed (the SMS-alert pages: ID_EMAIL of the merchant data)
    std::string SmsGbn;     // the SMS-alert pages: SmsAlertKind of the alert radio group
    // The CCTV page, options product only: the counted option rows in grid order (may be empty).
    // Absent for the other CCTV products, which send no PROD_LIST.
    std::optional<std::vector<TProdOption>> ProdList;
    // The hair-salon page: the phone edit and the address (surrounding blanks are removed).
    std::string BuyerPhone;
    std::string Address;
};

// "TULK_COMM_013" and the like; "pay_cancel" is PaymentCancelPageName.
std::string PaymentPageName(TPaymentPage page);
inline constexpr const char* kPaymentCancelPageName = "pay_cancel";
// The page address: the service base address, the page's name and ".vt".
std::string PaymentPageUrl(const std::string& serviceBaseUrl, TPaymentPage page);
std::string PaymentPageUrl(const std::string& serviceBaseUrl, const std::string& pageName);

// TfPayMain::PostData for a page: "reqdata=" and the JSON object with the page's keys in its order,
// every value a JSON string. GOODS_NAME, BUYERNAME and the hair-salon page's USER_NAME, ADDRESS and
// BUYEREMAIL go in UTF-8, the rest as typed in the ANSI code page. Not yet percent-encoded.
std::string PaymentPostData(TPaymentPage page, const TPaymentOrder& order);
// The message charge's cancel ("pay_cancel"): OS_TYPE, USER_ID, OID and CANCEL_TYPE "LMS".
std::string PaymentCancelPostData(const std::string& userId, const std::string& orderId);

// BUYERTEL, USE_PHONE_NO and the coupon payment's PHONE_NO: the drop-down prefix and the two fields
// joined by hyphens, also when the fields are empty ("010--").
std::string BuyerTelText(const std::string& prefix, const std::string& middle, const std::string& last);
// AUTO_APP_YN: "Y" for an automatic monthly product (its name holds "자동"), else "N".
std::string AutoApprovalYN(const std::string& goodsName);
// SMS_GBN from the alert radio group: "02" expected deposits, "03" both, otherwise "01" card sales.
std::string SmsAlertKind(bool depositsDown, bool bothDown);

// The header line the payment pages are posted with. It ends in line feed, then carriage return.
inline constexpr const char* kPaymentHeaderLines = "Content-Type: application/x-www-form-urlencoded\n\r";

// What the payment site's result address says. The site ends its flow by sending the browser to
// "pgreturn://" and a code; every occurrence of "pgreturn://" and then every "/" is removed (both
// case-sensitive), and what is left decides: "1001" or "1003" paid, "1002" not paid, anything else
// is an ordinary address.
enum class TPaymentResult { None = 0, Paid = 1, NotPaid = 2 };
TPaymentResult PaymentResultOfAddress(const std::string& address);

} // namespace kwo
