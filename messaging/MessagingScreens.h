#pragma once
// Registers the messaging layer's screens in the one screen registry; main() calls it before the
// main window is made.
namespace kwo {

void RegisterMessagingScreens();

} // namespace kwo
