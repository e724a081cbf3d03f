#include "messaging/MessagingScreens.h"

#include "messaging/LMSScreenIds.h"
#include "messaging/ULMSConfirm.h"
#include "messaging/uCouponManager.h"
#include "messaging/uLMSContentMake.h"
#include "messaging/uLMSCustomMod.h"
#include "messaging/uLMSExcelAdd.h"
#include "messaging/uLMSGroupList.h"
#include "messaging/uLMSGroupMod.h"
#include "messaging/uLMSOneSend.h"
#include "messaging/uLMSPastSendList.h"
#include "messaging/uLMSPreview.h"
#include "messaging/uLMSSelectSend.h"
#include "messaging/uLMSService.h"
#include "messaging/uPaymentMenu.h"
#include "shell/ScreenRegistry.h"

namespace kwo {

void RegisterMessagingScreens() {
    // One line a screen, in name order: RegisterScreen<TfClass>(kClassScreen);
    RegisterScreen<TfCouponManager>(kCouponManagerScreen);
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
