#include "services/ServiceScreens.h"

#include "shell/ScreenRegistry.h"

namespace kwo {

void RegisterServiceScreens() {
    // One line a screen, in name order: RegisterScreen<TfClass>(kClassScreen);
}

} // namespace kwo
