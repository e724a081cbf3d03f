#include "services/ServiceScreens.h"

#include "services/uAdvertisingSv2.h"
#include "services/uAdvertisingSv3.h"
#include "shell/ScreenRegistry.h"

namespace kwo {

void RegisterServiceScreens() {
    // One line a screen, in name order: RegisterScreen<TfClass>(kClassScreen);
    RegisterScreen<TFAdvertisingSv2>(kAdvertisingSv2Screen);
    RegisterScreen<TFAdvertisingSv3>(kAdvertisingSv3Screen);
}

} // namespace kwo
