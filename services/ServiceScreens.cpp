/*
 * Binds each partner-service, advertising, finance and CCTV screen class to its screen id in the
 * screen registry, one RegisterScreen call per screen.
 */
#include "services/ServiceScreens.h"

#include "services/cctv/CctvScreenIds.h"
#include "services/cctv/uCCTVSaleList.h"
#include "services/cctv/uCCTVSetting.h"
#include "services/cctv/uLinkSv4.h"
#include "services/finance/uBcNoInterest.h"
#include "services/finance/uLoanFund.h"
#include "services/finance/uTaskSv5.h"
#include "services/guides/uAdvertisingSv2.h"
#include "services/guides/uAdvertisingSv3.h"
#include "services/partners/uLinkSv3.h"
#include "services/partners/uTaskSv3.h"
#include "services/partners/uTaskSv4.h"
#include "services/partners/uTaskSv4_HJ.h"
#include "services/partners/uTaskSv4_MB.h"
#include "services/partners/uTaskSv4_PM.h"
#include "shell/core/ScreenRegistry.h"

namespace kwo {

// Fourteen screens are registered; the class comes from the template argument and the id, with its
// argument type, from the constant passed in.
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
