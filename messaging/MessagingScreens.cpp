/*
 * Registers each messaging, coupon and payment screen class in the shared screen registry under
 * its screen id, so the shell can create any of them by that id.
 */
#include "messaging/MessagingScreens.h"

#include "messaging/lms/LMSScreenIds.h"
#include "messaging/lms/ULMSConfirm.h"
#include "messaging/lms/uLMSContentMake.h"
#include "messaging/lms/uLMSCustomMod.h"
#include "messaging/lms/uLMSExcelAdd.h"
#include "messaging/lms/uLMSGroupList.h"
#include "messaging/lms/uLMSGroupMod.h"
#include "messaging/lms/uLMSOneSend.h"
#include "messaging/lms/uLMSPastSendList.h"
#include "messaging/lms/uLMSPreview.h"
#include "messaging/lms/uLMSSelectSend.h"
#include "messaging/lms/uLMSService.h"
#include "messaging/payment/uCouponManager.h"
#include "messaging/shop/uPaymentMenu.h"
#include "shell/core/ScreenRegistry.h"

namespace kwo {

void RegisterMessagingScreens() {
    // One line a screen, in name order: RegisterScreen<TfClass>(kClassScreen);
    RegisterScreen<TfCouponManager>(kCouponManagerScreen);
    // Each call pairs one form class with its id constant. A new screen needs its header included
    // above and one line here.
    RegisterScreen<TfLMSConfirm>(kLMSConfirmScreen);
    RegisterScreen<TfLMSContentMake>(kLMSContentMakeScreen);
    RegisterScreen<TfLMSCustomMod>(kLMSCustomModScreen);
    RegisterScreen<TfLMSExcelAdd>(kLMSExcelAddScreen);
    RegisterScreen<TfLMSGroupList>(kLMSGroupListScreen);
    RegisterScreen<TfLMSGroupMod>(kLMSGroupModScreen);
    RegisterScreen<TfLMSOneSend>(kLMSOneSendScreen);
    RegisterScreen<TfLMSPastSendList>(kLMSPastSendListScreen);
    RegisterScreen<TfLMSPreview>(kLMSPreviewScreen);
    RegisterScreen<TfLMSSelectSend>(kLMSSelectSendScreen);
    RegisterScreen<TfLMSService>(kLMSServiceScreen);
    RegisterScreen<TfPaymentMenu>(kPaymentMenuScreen);
}

} // namespace kwo
