#include "services/ServiceScreens.h"

#include "services/CctvScreenIds.h"
#include "services/uAdvertisingSv2.h"
#include "services/uAdvertisingSv3.h"
#include "services/uBcNoInterest.h"
#include "services/uCCTVSaleList.h"
#include "services/uCCTVSetting.h"
#include "services/uLinkSv3.h"
#include "services/uLinkSv4.h"
#include "services/uLoanFund.h"
#include "services/uTaskSv3.h"
#include "services/uTaskSv4.h"
#include "services/uTaskSv4_HJ.h"
#include "services/uTaskSv4_MB.h"
#include "services/uTaskSv4_PM.h"
#include "services/uTaskSv5.h"
#include "shell/ScreenRegistry.h"

namespace kwo {

void RegisterServiceScreens() {
    // One line a screen, in name order: RegisterScreen<TfClass>(kClassScreen);
    RegisterScreen<TFAdvertisingSv2>(kAdvertisingSv2Screen);
    RegisterScreen<TFAdvertisingSv3>(kAdvertisingSv3Screen);
    RegisterScreen<TfBcNoInterest>(kBcNoInterestScreen);
    RegisterScreen<TfCCTVSaleList>(kCCTVSaleListScreen);
    RegisterScreen<TfCCTVSetting>(kCCTVSettingScreen);
    RegisterScreen<TFLinkSv3>(kLinkSv3Screen);
    RegisterScreen<TFLinkSv4>(kLinkSv4Screen);
    RegisterScreen<TfLoanFund>(kLoanFundScreen);
    RegisterScreen<TfTaskSv3>(kTaskSv3Screen);
    RegisterScreen<TfTaskSv4>(kTaskSv4Screen);
    RegisterScreen<TfTaskSv4_HJ>(kTaskSv4HJScreen);
    RegisterScreen<TfTaskSv4_MB>(kTaskSv4MBScreen);
    RegisterScreen<TfTaskSv4_PM>(kTaskSv4PMScreen);
    RegisterScreen<TfTaskSv5>(kTaskSv5Screen);
}

} // namespace kwo
