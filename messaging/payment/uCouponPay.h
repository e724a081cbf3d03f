#pragma once
// Paying with a coupon, as the shop and the CCTV, music and SMS-alert screens do it: the coupon
// manager over the backdrop in picker mode, then the coupon payment "TULK_CUPN_004.jt" with the
// chosen coupon and the sender's own fill. A sender that refuses a product (the CCTV options
// product: kCouponRefusedForOptions) says so itself before calling.
//
//     TCouponPayment fill;
//     fill.UserId = merchant.GetString("USER_ID");
//     fill.PhoneNo = BuyerTelText(prefix, middle, last);
//     fill.Service = TCouponService::Music;
//     fill.BuyerName = merchant.GetString("ID_OWNER");
//     fill.BuyerEmail = email;
//     if (auto coupon = PayByCoupon(this, fill))
//         ShowResultPage(coupon->CouponNo, coupon->CouponPinNo);   // "쿠폰번호" / "Pin번호" rows
#include "messaging/payment/uCouponModel.h"

#include <optional>
#include <string>

class QWidget;

namespace kwo {

inline constexpr const char* kCouponRefusedForOptions = "옵션상품은 쿠폰으로 결제할 수 없습니다.";

// Shows the coupon manager over a fresh backdrop for `userId`. In picker mode (viewOnly false) the
// chosen coupon comes back; nothing when the user closed it or only looked.
std::optional<TCouponChoice> PickCoupon(QWidget* owner, const std::string& userId, bool viewOnly = false);

// The whole sequence: pick a coupon, pay with it on the session's client. The coupon comes back only
// when the server took the payment (RESULT "SUCCESS"); a failed transfer and every server message
// have been shown, and nothing else changes.
std::optional<TCouponChoice> PayByCoupon(QWidget* owner, const TCouponPayment& payment);

} // namespace kwo
