#pragma once
// Registers the partner-service and CCTV screens in the one screen registry; main() calls it
// before the main window is made.
namespace kwo {

void RegisterServiceScreens();

} // namespace kwo
