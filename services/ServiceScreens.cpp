#include "services/ServiceScreens.h"

#include "services/uCCTVSaleList.h"

#include "shell/ScreenRegistry.h"

namespace kwo {

void RegisterServiceScreens() {
    // One line a screen, in name order: RegisterScreen<TfClass>(kClassScreen);
    RegisterScreen<TfCCTVSaleList>(kCCTVSaleListScreen);
}

} // namespace kwo
