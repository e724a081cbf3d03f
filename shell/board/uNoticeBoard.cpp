/*
 * Connects the main window's notice rows to the detail screen. A row with no id is ignored; any
 * other row opens that notice with Kind "1", FromMain "1", and a callback that posts messages to
 * the window.
 */
#include "shell/board/uNoticeBoard.h"

#include "shell/core/ScreenIds.h"
#include "shell/mainwindow/uMain.h"

namespace kwo {

void InstallNoticeScreens(TfMain& main) {
    main.OnNoticeRow = [](TfMain& window, const TfMain::TListRow& row) {
        if (row.Id.empty())
            return;
        window.ShowScreen(kCommonDetailScreen, {"1", row.Id, "1", [&window](std::uint32_t msg) {
                                                    window.PostWindowMessage(msg);
                                                }});
    };
}

} // namespace kwo
