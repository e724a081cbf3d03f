#include "messaging/MessagingScreens.h"

#include "messaging/LMSScreenIds.h"
#include "messaging/uCouponManager.h"
#include "messaging/uLMSCustomMod.h"
#include "messaging/uLMSExcelAdd.h"
#include "messaging/uLMSGroupList.h"
#include "messaging/uLMSGroupMod.h"
#include "messaging/uLMSOneSend.h"
#include "messaging/uLMSSelectSend.h"
#include "messaging/uLMSService.h"
#include "messaging/uPaymentMenu.h"
#include "shell/ScreenRegistry.h"

namespace kwo {

void RegisterMessagingScreens() {
    // One line a screen, in name order: RegisterScreen<TfClass>(kClassScreen);
    RegisterScreen<TfCouponManager>(kCouponManagerScreen);
    RegisterScreen<TfLMSCustomMod>(kLMSCustomModScreen);
    RegisterScreen<TfLMSExcelAdd>(kLMSExcelAddScreen);
    RegisterScreen<TfLMSGroupList>(kLMSGroupListScreen);
    RegisterScreen<TfLMSGroupMod>(kLMSGroupModScreen);
    RegisterScreen<TfLMSOneSend>(kLMSOneSendScreen);
    RegisterScreen<TfLMSSelectSend>(kLMSSelectSendScreen);
    RegisterScreen<TfLMSService>(kLMSServiceScreen);
    RegisterScreen<TfPaymentMenu>(kPaymentMenuScreen);
}

} // namespace kwo
