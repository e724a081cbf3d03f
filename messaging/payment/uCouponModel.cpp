/*
 * Builds the JSON request bodies for the coupon list, registration and payment services through
 * FormatRequest, reads one list-reply row into a TCouponRow, and formats the three panel captions
 * from such a row. Ids and typed numbers go through ReqArg::Ansi, while the payment's buyer name
 * goes through plain ReqArg. The functions keep no state between calls.
 */
#include "messaging/payment/uCouponModel.h"

#include "library/Lib.PagedReply.h"
#include "library/Lib.Service.h"
#include "library/Lib.StringUtils.h"

namespace kwo {

std::string CouponListRequest(const std::string& userId, int page) {
    // SZ carries kCouponsPerPage, so each requested page matches the two panels of the manager;
    // CURRPAGE is the 0-based page exactly as passed in.
    return FormatRequest(R"({"USER_ID":"%s","SZ":"%s","CURRPAGE":"%d"})",
                         {ReqArg::Ansi(userId), kCouponsPerPage, page});
}

std::string CouponRegisterRequest(const std::string& userId, const std::string& couponNo,
                                  const std::string& pinNo) {
    return FormatRequest(R"({"USER_ID":"%s","COUPON_NO":"%s","COUPON_PIN_NO":"%s"})",
                         {ReqArg::Ansi(userId), ReqArg::Ansi(couponNo), ReqArg::Ansi(pinNo)});
}

std::string CouponPayRequest(const TCouponPayment& payment, const TCouponChoice& coupon) {
    // BUYERNAME is the only value sent without Ansi. PHONE_NO and BUYERTEL both take
    // payment.PhoneNo. SERVICE_GBN is the enum's integer, e.g. Music sends 1.
    return FormatRequest(
        R"({"USER_ID":"%s","COUPON_NO":"%s","COUPON_PIN_NO":"%s","PHONE_NO":"%s","SERVICE_GBN":"%s","BUYERNAME":"%s","BUYERTEL":"%s","BUYEREMAIL":"%s"})",
        {ReqArg::Ansi(payment.UserId), ReqArg::Ansi(coupon.CouponNo), ReqArg::Ansi(coupon.CouponPinNo),
         ReqArg::Ansi(payment.PhoneNo), static_cast<int>(payment.Service), ReqArg(payment.BuyerName),
         ReqArg::Ansi(payment.PhoneNo), ReqArg::Ansi(payment.BuyerEmail)});
}

TCouponRow ReadCouponRow(const TJSONObject& row) {
    TCouponRow out;
    // In the order the list meets them: each row's page count first, then its panel's keys, so a
    // missing key is named as the list would meet it.
    out.PageCount = PageCountAfter(row.GetInt("TOTPAGE"));
    out.ProductName = row.GetString("SEL_PKGNAM");
    out.CouponNo = row.GetString("COUPON_NO");
    out.CouponPinNo = row.GetString("COUPON_PIN_NO");
    out.ValidFrom = row.GetString("VALID_DATE_FROM");
    out.ValidTo = row.GetString("VALID_DATE_TO");
    return out;
}

std::string CouponNoCaption(const TCouponRow& row) {
    // The number is wrapped unchanged, so an empty CouponNo gives empty parentheses.
    return "쿠폰번호(" + row.CouponNo + ")";
}

std::string PinNoCaption(const TCouponRow& row) {
    return "Pin번호(" + row.CouponPinNo + ")";
}

std::string UseDateCaption(const TCouponRow& row) {
    // Each end of the range goes through FormatDateDots on its own, and the two are joined by " ~
    // ".
    return "사용기간 : " + FormatDateDots(row.ValidFrom) + " ~ " + FormatDateDots(row.ValidTo);
}

} // namespace kwo
