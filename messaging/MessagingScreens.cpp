#include "messaging/MessagingScreens.h"

#include "messaging/uCouponManager.h"
#include "messaging/uPaymentMenu.h"

#include "shell/ScreenRegistry.h"

namespace kwo {

void RegisterMessagingScreens() {
    // One line a screen, in name order: RegisterScreen<TfClass>(kClassScreen);
    RegisterScreen<TfCouponManager>(kCouponManagerScreen);
    RegisterScreen<TfPaymentMenu>(kPaymentMenuScreen);
}

} // namespace kwo
