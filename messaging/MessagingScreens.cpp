#include "messaging/MessagingScreens.h"

#include "shell/ScreenRegistry.h"

namespace kwo {

void RegisterMessagingScreens() {
    // One line a screen, in name order: RegisterScreen<TfClass>(kClassScreen);
}

} // namespace kwo
