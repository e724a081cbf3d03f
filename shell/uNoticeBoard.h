#pragma once
// The ways into the notice board from the main window: its notice button and WM_SHOW_NOTICE_LIST
// open the board, a notice row opens that notice, and today's urgent notices pop up at start.
namespace kwo {

class TfMain;

// Supplies "TfNoticeList" (the user's id from the merchant data), "TfNoticeDetail" and
// "TfCommonDetail", whose list buttons post WM_SHOW_NOTICE_LIST to the window, and what a notice
// row opens.
void InstallNoticeScreens(TfMain& main);

} // namespace kwo
