#include "shell/uNoticeBoard.h"

#include "shell/ScreenIds.h"
#include "shell/uMain.h"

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
