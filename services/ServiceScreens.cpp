#include "services/ServiceScreens.h"

#include "services/uLinkSv3.h"
#include "services/uTaskSv3.h"
#include "services/uTaskSv4_HJ.h"
#include "shell/ScreenRegistry.h"

namespace kwo {

void RegisterServiceScreens() {
    // One line a screen, in name order: RegisterScreen<TfClass>(kClassScreen);
    RegisterScreen<TFLinkSv3>(kLinkSv3Screen);
    RegisterScreen<TfTaskSv3>(kTaskSv3Screen);
    RegisterScreen<TfTaskSv4_HJ>(kTaskSv4HJScreen);
}

} // namespace kwo
