/*
 * Builds the form body posted to each payment page. PaymentPostData walks the page's key list from
 * PageKeys in order, asks Value for each escaped value, and AppendPair joins the pairs into one
 * JSON object; the CCTV option list goes last. The file also maps pages to names and addresses,
 * builds the cancel body and small field texts, and reads the result address. An unknown enum
 * value throws std::invalid_argument from either switch, and so does a listed key that has no
 * branch in Value.
 */
#include "messaging/payment/uPaymentBody.h"

#include "library/Lib.Service.h"
#include "library/Lib.StringUtils.h"

#include <stdexcept>
#include <string_view>

namespace kwo {

namespace {

// Each page's keys in the order the site reads them.
const std::vector<std::string_view>& PageKeys(TPaymentPage page) {
    // The lists are built once, on the first call, and returned by reference. Their order is the
    // order of the pairs in the posted JSON.
    static const std::vector<std::string_view> charge = {
        "OS_TYPE",    "USER_ID",   "PAY_TYPE", "GOODS_NAME", "GOODS_CNT",
        "MALLUSERID", "BUYERNAME", "BUYERTEL", "BUYEREMAIL", "SELPRODCODE"};
    // These are the charge keys plus PAGE_TYPE after OS_TYPE. Both pages post to the same page
    // name, so PAGE_TYPE is the only difference in the body.
    static const std::vector<std::string_view> lmsPack = {
        "OS_TYPE",    "PAGE_TYPE", "USER_ID",  "PAY_TYPE",   "GOODS_NAME", "GOODS_CNT",
        "MALLUSERID", "BUYERNAME", "BUYERTEL", "BUYEREMAIL", "SELPRODCODE"};
    static const std::vector<std::string_view> package = {
        "OS_TYPE",    "USER_ID",   "PAGE_TYPE", "PAY_TYPE",   "GOODS_NAME",  "GOODS_CNT",
        "MALLUSERID", "BUYERNAME", "BUYERTEL",  "BUYEREMAIL", "SELPRODCODE", "USE_PHONE_NO"};
    static const std::vector<std::string_view> smsAlert = {
        "OS_TYPE",    "USER_ID",   "PAGE_TYPE", "PAY_TYPE",   "GOODS_NAME",  "GOODS_CNT", "MOBILE_AMT",
        "MALLUSERID", "BUYERNAME", "BUYERTEL",  "BUYEREMAIL", "SELPRODCODE", "SMS_GBN",   "AUTO_APP_YN"};
    static const std::vector<std::string_view> cctv = {"OS_TYPE",    "PAGE_TYPE",  "USER_ID",    "PAY_TYPE",
                                                       "GOODS_NAME", "GOODS_CNT",  "MALLUSERID", "BUYERNAME",
                                                       "BUYERTEL",   "BUYEREMAIL", "SELPRODCODE"};
    static const std::vector<std::string_view> music = {
        "OS_TYPE",    "PAGE_TYPE", "USER_ID",  "PAY_TYPE",   "GOODS_NAME",  "GOODS_CNT",
        "MALLUSERID", "BUYERNAME", "BUYERTEL", "BUYEREMAIL", "SELPRODCODE", "AUTO_APP_YN"};
    // This is the only list with USER_NAME, BUYERPHONE and ADDRESS. Every key in any list needs a
    // matching branch in Value, or building the body throws.
    static const std::vector<std::string_view> hairSalon = {
        "OS_TYPE",    "USER_ID",    "USER_NAME",   "PAGE_TYPE",  "PAY_TYPE", "GOODS_NAME",
        "GOODS_CNT",  "MOBILE_AMT", "MALLUSERID",  "BUYERNAME",  "BUYERTEL", "BUYERPHONE",
        "BUYEREMAIL", "ADDRESS",    "SELPRODCODE", "AUTO_APP_YN"};
    switch (page) {
    case TPaymentPage::MessageCharge:
        return charge;
    case TPaymentPage::LmsPack:
        return lmsPack;
    case TPaymentPage::Package:
        return package;
    case TPaymentPage::SmsAlert:
        return smsAlert;
    case TPaymentPage::Cctv:
        return cctv;
    case TPaymentPage::Music:
        return music;
    case TPaymentPage::HairSalon:
        return hairSalon;
    }
    // Reached only for a value outside the named enumerators, such as an integer cast to
    // TPaymentPage.
    throw std::invalid_argument("unknown payment page");
}

// A key's value, escaped for the inside of a JSON string. Product and buyer names are UTF-8 on every
// page, the hair-salon page's own texts too; what the user typed elsewhere goes as typed, in the ANSI
// code page.
std::string Value(std::string_view key, TPaymentPage page, const TPaymentOrder& o) {
    // The page matters only for BUYEREMAIL; every other key is encoded the same way on every page.
    const bool hair = page == TPaymentPage::HairSalon;
    // OS_TYPE, PAGE_TYPE and GOODS_CNT are fixed literals that need no escaping, whatever the
    // order holds.
    if (key == "OS_TYPE")
        return "POS";
    if (key == "PAGE_TYPE")
        return "P";
    if (key == "GOODS_CNT")
        return "1";
    // MALLUSERID repeats USER_ID, and further down USE_PHONE_NO repeats BUYERTEL.
    if (key == "USER_ID" || key == "MALLUSERID")
        return ReqArg::Ansi(o.UserId).Text;
    if (key == "PAY_TYPE")
        return ReqArg::Ansi(o.PayType).Text;
    if (key == "GOODS_NAME")
        return ReqArg(o.GoodsName).Text;
    if (key == "BUYERNAME")
        return ReqArg(o.BuyerName).Text;
    if (key == "BUYERTEL" || key == "USE_PHONE_NO")
        return ReqArg::Ansi(o.BuyerTel).Text;
    // On the hair-salon page the email is trimmed and sent UTF-8; on every other page it goes
    // untrimmed in ANSI.
    if (key == "BUYEREMAIL")
        return hair ? ReqArg(TrimText(o.BuyerEmail)).Text : ReqArg::Ansi(o.BuyerEmail).Text;
    if (key == "SELPRODCODE")
        return ReqArg::Ansi(o.ProductCode).Text;
    if (key == "MOBILE_AMT")
        return ReqArg::Ansi(o.VatPrice).Text;
    if (key == "SMS_GBN")
        return ReqArg::Ansi(o.SmsGbn).Text;
    // Derived from the goods name rather than an order field: a name containing "자동" sends "Y".
    if (key == "AUTO_APP_YN")
        return AutoApprovalYN(o.GoodsName);
    if (key == "USER_NAME")
        return ReqArg(o.UserName).Text;
    if (key == "BUYERPHONE")
        return ReqArg::Ansi(TrimText(o.BuyerPhone)).Text;
    if (key == "ADDRESS")
        return ReqArg(TrimText(o.Address)).Text;
    // Thrown when a page's key list gains a key with no branch above.
    throw std::invalid_argument("no value for payment key " + std::string(key));
}

void AppendPair(std::string& json, std::string_view key, const std::string& escapedValue) {
    // json starts as "{" with size 1, so the first pair gets no comma. After that the size is
    // always above 1, e.g. "{" becomes {"OS_TYPE":"POS" and the next pair is preceded by ",".
    if (json.size() > 1)
        json += ',';
    json += '"';
    json += key;
    json += "\":\"";
    // The value goes in verbatim, so the caller must pass it already escaped. Keys come from the
    // fixed lists and are not escaped.
    json += escapedValue;
    json += '"';
}

} // namespace

std::string PaymentPageName(TPaymentPage page) {
    switch (page) {
    case TPaymentPage::MessageCharge:
    case TPaymentPage::LmsPack:
        // MessageCharge and LmsPack share this page name.
        return "TULK_LMSS_012";
    case TPaymentPage::Package:
        return "TULK_COMM_013";
    case TPaymentPage::SmsAlert:
        return "TULK_SALESDEPOSIT_001";
    case TPaymentPage::Cctv:
        return "TULK_CCTV_005";
    case TPaymentPage::Music:
        return "TULK_KTMU_001";
    case TPaymentPage::HairSalon:
        return "TULK_HAIRJJANG_001";
    }
    throw std::invalid_argument("unknown payment page");
}

std::string PaymentPageUrl(const std::string& serviceBaseUrl, const std::string& pageName) {
    // Plain concatenation, so the base must end with its own separator: "base/" and
    // "TULK_COMM_013" give "base/TULK_COMM_013.vt".
    return serviceBaseUrl + pageName + ".vt";
}

std::string PaymentPageUrl(const std::string& serviceBaseUrl, TPaymentPage page) {
    return PaymentPageUrl(serviceBaseUrl, PaymentPageName(page));
}

std::string PaymentPostData(TPaymentPage page, const TPaymentOrder& order) {
    std::string json = "{";
    for (std::string_view key : PageKeys(page))
        AppendPair(json, key, Value(key, page, order));
    // PROD_LIST is added only on the Cctv page when ProdList is set; an empty vector still gives
    // "PROD_LIST":[]. The leading comma is safe because every key list is non-empty.
    if (page == TPaymentPage::Cctv && order.ProdList) {
        json += ",\"PROD_LIST\":[";
        bool first = true;
        for (const TProdOption& option : *order.ProdList) {
            if (!first)
                json += ',';
            first = false;
            // Each option is a nested object, and its count is sent as a string.
            json += FormatRequest(R"({"PROD_CODE":"%s", "PROD_CNT":"%s"})",
                                  {ReqArg::Ansi(option.ProdCode), ReqArg::Ansi(option.Count)});
        }
        json += ']';
    }
    json += '}';
    return "reqdata=" + json;
}

std::string PaymentCancelPostData(const std::string& userId, const std::string& orderId) {
    return "reqdata=" + FormatRequest(R"({"OS_TYPE":"POS","USER_ID":"%s","OID":"%s","CANCEL_TYPE":"LMS"})",
                                      {ReqArg::Ansi(userId), ReqArg::Ansi(orderId)});
}

std::string BuyerTelText(const std::string& prefix, const std::string& middle, const std::string& last) {
    return prefix + "-" + middle + "-" + last;
}

std::string AutoApprovalYN(const std::string& goodsName) {
    // A byte-wise substring match anywhere in the name, so the name and the literal must share an
    // encoding.
    return goodsName.find("자동") != std::string::npos ? "Y" : "N";
}

std::string SmsAlertKind(bool depositsDown, bool bothDown) {
    // depositsDown is checked first, so when both flags are true the result is "02".
    if (depositsDown)
        return "02";
    if (bothDown)
        return "03";
    return "01";
}

TPaymentResult PaymentResultOfAddress(const std::string& address) {
    std::string rest = ReplaceAll(address, "pgreturn://", "");
    rest = ReplaceAll(rest, "/", "");
    if (rest == "1001" || rest == "1003")
        return TPaymentResult::Paid;
    if (rest == "1002")
        return TPaymentResult::NotPaid;
    return TPaymentResult::None;
}

} // namespace kwo
