/*
 * Opens the coupon manager through the screen registry and, when paying, posts the chosen coupon
 * to the coupon payment service.
 */
#include "messaging/payment/uCouponPay.h"

#include "messaging/payment/uCouponManager.h"

#include "library/Session.Service.h"

namespace kwo {

std::optional<TCouponChoice> PickCoupon(QWidget* owner, const std::string& userId, bool viewOnly) {
    TCouponChoice chosen;
    // A view-only open yields nothing even when the dialog closed with 1, so only picker mode
    // returns a coupon.
    if (OpenScreen(owner, kCouponManagerScreen, {userId, viewOnly}, &chosen) != 1 || viewOnly)
        return std::nullopt;
    return chosen;
}

std::optional<TCouponChoice> PayByCoupon(QWidget* owner, const TCouponPayment& payment) {
    std::optional<TCouponChoice> coupon = PickCoupon(owner, payment.UserId);
    if (!coupon)
        return std::nullopt;
    if (!CallService(kCouponPayService, CouponPayRequest(payment, *coupon)).Success())
        return std::nullopt;
    return coupon;
}

} // namespace kwo
