#include "services/ServiceScreens.h"

#include "services/CctvScreenIds.h"
#include "services/uCCTVSaleList.h"
#include "services/uCCTVSetting.h"
#include "services/uLinkSv4.h"
#include "shell/ScreenRegistry.h"

namespace kwo {

void RegisterServiceScreens() {
    // One line a screen, in name order: RegisterScreen<TfClass>(kClassScreen);
    RegisterScreen<TfCCTVSaleList>(kCCTVSaleListScreen);
    RegisterScreen<TfCCTVSetting>(kCCTVSettingScreen);
    RegisterScreen<TFLinkSv4>(kLinkSv4Screen);
}

} // namespace kwo
