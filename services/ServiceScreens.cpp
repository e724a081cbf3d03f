#include "services/ServiceScreens.h"

#include "services/uLinkSv3.h"
#include "services/uTaskSv3.h"
#include "shell/ScreenRegistry.h"

namespace kwo {

void RegisterServiceScreens() {
    // One line a screen, in name order: RegisterScreen<TfClass>(kClassScreen);
    RegisterScreen<TFLinkSv3>(kLinkSv3Screen);
    RegisterScreen<TfTaskSv3>(kTaskSv3Screen);
}

} // namespace kwo
