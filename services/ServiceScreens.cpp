#include "services/ServiceScreens.h"

#include "services/uTaskSv3.h"
#include "shell/ScreenRegistry.h"

namespace kwo {

void RegisterServiceScreens() {
    // One line a screen, in name order: RegisterScreen<TfClass>(kClassScreen);
    RegisterScreen<TfTaskSv3>(kTaskSv3Screen);
}

} // namespace kwo
