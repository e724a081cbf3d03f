/*
 * Lets the user pick a coupon in the coupon manager, shown over a backdrop, and pays with it.
 * PickCoupon returns the chosen coupon number and PIN. PayByCoupon sends the payment through the
 * session's web protocol and returns the coupon only when the send succeeded.
 */
#include "messaging/uCouponPay.h"

#include "messaging/uCouponManager.h"

#include "controls/ResourceLib.h"
#include "library/Session.h"
#include "shell/uEmptyForm.h"

namespace kwo {

std::optional<TCouponChoice> PickCoupon(QWidget* owner, const std::string& userId, bool viewOnly) {
    std::optional<TCouponChoice> chosen;
    ShowOverBackdrop<TfCouponManager>(
        owner,
        [&](QWidget* o) {
            auto* manager = new TfCouponManager(nullptr, o);
            manager->UserID = userId;
            manager->ViewOnly = viewOnly ? 1 : 0;
            return manager;
        },
        [&](TfCouponManager& manager) {
            // A view-only manager only shows coupons, so the result stays empty whatever was
            // selected.
            if (!viewOnly)
                chosen = TCouponChoice{manager.CouponNo, manager.CouponPinNo};
        });
    return chosen;
}

std::optional<TCouponChoice> PayByCoupon(QWidget* owner, const TCouponPayment& payment) {
    std::optional<TCouponChoice> coupon = PickCoupon(owner, payment.UserId);
    // Without a coupon, or without a web protocol in the session, the payment ends and nothing is
    // sent.
    if (!coupon || !gSession.WebProtocol)
        return std::nullopt;
    if (!SendCouponPayment(*gSession.WebProtocol, ResourceString(IDS_URL_SERVICE_BASE), payment, *coupon))
        return std::nullopt;
    return coupon;
}

} // namespace kwo
