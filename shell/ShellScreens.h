#pragma once
// Registers the shell's screens in the one screen registry (shell/core/ScreenIds.h names them). main()
// calls it, and the messaging and service layers' own Register...Screens(), before the main window
// is made.
namespace kwo {

void RegisterShellScreens();

} // namespace kwo
