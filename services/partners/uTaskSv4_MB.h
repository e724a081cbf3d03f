#pragma once
// The meat-wholesale partner: its introduction, member page (with the merchant's data in the
// query), and event items shown inside the screen, and its site opened in a browser window.
#include "controls/vkScreen.h"
#include "services/partners/uTaskSv4_MB.Model.h"
#include "shell/core/ScreenRegistry.h"

namespace kwo {

class TPartnerPage;

inline constexpr TScreenId<> kTaskSv4MBScreen{"TfTaskSv4_MB"};

class TfTaskSv4_MB : public TvkScreen {
public:
    TfTaskSv4_MB(TComponent* AOwner, QWidget* AParent);

    // The merchant data (the main window's), read when the screen shows.
    std::string PosData;
    TMeatMember Member;

    TvkImgButton* btnMenu1 = nullptr;
    TvkImgButton* btnMenu2 = nullptr;
    TvkImgButton* btnMenu3 = nullptr;
    TvkImgButton* btnMenu4 = nullptr;
    TPartnerPage* eWeb = nullptr;

    void btnMenu1Click(TvkImgButton* sender);

protected:
    void DoShow() override;

private:
    void ShowPartnerPage(int page);
    void OpenShopWindow();
};

} // namespace kwo
