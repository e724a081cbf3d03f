#include "shell/uNoticeBoard.h"

#include "shell/uCommonDetail.h"
#include "shell/uMain.h"
#include "shell/uNoticeDetail.h"
#include "shell/uNoticeList.h"

#include "library/Lib.JSON.h"

namespace kwo {

void InstallNoticeScreens(TfMain& main) {
    main.SetScreenFactory("TfNoticeList", [&main](QWidget* owner) {
        auto board = std::make_unique<TfNoticeList>(nullptr, owner);
        if (!main.PosData().empty())
            board->UserId = TJSONObject(main.PosData()).GetString("USER_ID");
        return board.release();
    });
    main.SetScreenFactory("TfNoticeDetail", [&main](QWidget* owner) {
        auto* popup = new TfNoticeDetail(nullptr, owner);
        popup->PostToMain = [&main](std::uint32_t msg) { main.PostWindowMessage(msg); };
        return popup;
    });
    main.SetScreenFactory("TfCommonDetail", [&main](QWidget* owner) {
        auto* detail = new TfCommonDetail(nullptr, owner);
        detail->PostToMain = [&main](std::uint32_t msg) { main.PostWindowMessage(msg); };
        return detail;
    });
    main.OnNoticeRow = [](TfMain& window, const TfMain::TListRow& row) {
        if (row.Id.empty())
            return;
        window.OpenNamedScreen("TfCommonDetail", [&](QWidget& screen) {
            auto& detail = static_cast<TfCommonDetail&>(screen);
            detail.Kind = "1";
            detail.FromMain = "1";
            detail.ItemId = row.Id;
        });
    };
}

} // namespace kwo
