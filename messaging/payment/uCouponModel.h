#pragma once
// Coupons without a window: the coupon list, registration and coupon payment requests, the list
// reply's rows and the texts the coupon panels show.
#include "library/Lib.JSON.h"

#include <string>

namespace kwo {

inline constexpr const char* kCouponRegisterService = "TULK_CUPN_001.jt";
inline constexpr const char* kCouponListService = "TULK_CUPN_002.jt";
inline constexpr const char* kCouponPayService = "TULK_CUPN_004.jt";
// The coupon list shows two coupons a page.
inline constexpr int kCouponsPerPage = 2;

// The list page `page` (0-based) of the user's coupons.
std::string CouponListRequest(const std::string& userId, int page);
// Registers a coupon to the user's account; the numbers go as typed.
std::string CouponRegisterRequest(const std::string& userId, const std::string& couponNo,
                                  const std::string& pinNo);

// SERVICE_GBN: the service a coupon pays for.
enum class TCouponService { Package = 0, Music = 1, Cctv = 2, SmsAlert = 3 };

// What a sender puts into its coupon payment besides the coupon.
struct TCouponPayment {
    std::string UserId;  // USER_ID of the sender's merchant data
    std::string PhoneNo; // BuyerTelText of the sender's phone fields (also BUYERTEL)
    TCouponService Service = TCouponService::Package;
    std::string BuyerName;  // ID_OWNER of the merchant data
    std::string BuyerEmail; // typed on the sender's page; the SMS-alert senders: ID_EMAIL
};

// The coupon the user chose in the coupon manager.
struct TCouponChoice {
    std::string CouponNo;
    std::string CouponPinNo;
    // SEL_PKGNAM of its list row: what the coupon pays for, whatever page it was used on, so the
    // result names the product the server took the coupon for.
    std::string ProductName{};
};

// "TULK_CUPN_004.jt": USER_ID, COUPON_NO, COUPON_PIN_NO, PHONE_NO, SERVICE_GBN, BUYERNAME (UTF-8),
// BUYERTEL, BUYEREMAIL.
std::string CouponPayRequest(const TCouponPayment& payment, const TCouponChoice& coupon);

// One coupon of the list reply (the list's paging is read by ReadPagedReply). Reading a row without one of
// its keys raises EJSONException with that key's not-found message.
struct TCouponRow {
    std::string CouponNo;
    std::string CouponPinNo;
    std::string ValidFrom; // yyyymmdd
    std::string ValidTo;
    std::string ProductName; // SEL_PKGNAM
    int PageCount = 1;       // TOTPAGE + 1
};
TCouponRow ReadCouponRow(const TJSONObject& row);

// The panel texts.
std::string CouponNoCaption(const TCouponRow& row); // "쿠폰번호(...)"
std::string PinNoCaption(const TCouponRow& row);    // "Pin번호(...)"
std::string UseDateCaption(const TCouponRow& row);  // "사용기간 : yyyy.mm.dd ~ yyyy.mm.dd"

} // namespace kwo
