#include "shell/uNoticeBoard.h"

#include "shell/uCommonDetail.h"
#include "shell/uMain.h"
#include "shell/uNoticeDetail.h"
#include "shell/uNoticeList.h"

#include "library/Lib.JSON.h"

namespace kwo {

namespace {

// A message a screen sends the main window goes once the screen is gone: the board it asks for
// then opens after the detail, not inside its closing modal loop.
std::function<void(std::uint32_t)> PostWhenFreed(TfMain& main, QWidget* screen) {
    return [&main, screen](std::uint32_t msg) {
        QObject::connect(screen, &QObject::destroyed, &main, [&main, msg] { main.PostWindowMessage(msg); });
    };
}

} // namespace

void InstallNoticeScreens(TfMain& main) {
    main.SetScreenFactory("TfNoticeList", [&main](QWidget* owner) {
        auto board = std::make_unique<TfNoticeList>(nullptr, owner);
        if (!main.PosData().empty())
            board->UserId = TJSONObject(main.PosData()).GetString("USER_ID");
        return board.release();
    });
    main.SetScreenFactory("TfNoticeDetail", [&main](QWidget* owner) {
        auto* popup = new TfNoticeDetail(nullptr, owner);
        popup->PostToMain = PostWhenFreed(main, popup);
        return popup;
    });
    main.SetScreenFactory("TfCommonDetail", [&main](QWidget* owner) {
        auto* detail = new TfCommonDetail(nullptr, owner);
        detail->PostToMain = PostWhenFreed(main, detail);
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
