#pragma once
// The ways into the notice board from the main window: its notice button and WM_SHOW_NOTICE_LIST
// open the board, a notice row opens that notice, and today's urgent notices pop up at start.
namespace kwo {

class TfMain;

// What a notice row opens: that notice over the backdrop, whose list button asks the window for the
// board. (The screens themselves are registered by RegisterShellScreens.)
void InstallNoticeScreens(TfMain& main);

} // namespace kwo
