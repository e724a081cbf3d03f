#pragma once
// The partner food mall: the merchant's log-on text is fetched from the service and posted to the
// mall's log-on page inside the screen, or in a browser window of 1024 x 768 or of the screen's size.
#include "controls/vkScreen.h"
#include "shell/core/ScreenRegistry.h"

#include <QPushButton>

namespace kwo {

class TPartnerPage;

inline constexpr TScreenId<> kTaskSv4PMScreen{"TfTaskSv4_PM"};

class TfTaskSv4_PM : public TvkScreen {
public:
    TfTaskSv4_PM(TComponent* AOwner, QWidget* AParent);

    // The merchant data (the main window's) and the mall data of the last reply, as received.
    std::string PosData;
    std::string MallData;

    TPartnerPage* eWeb = nullptr;
    QPushButton* Btn_Ex1 = nullptr;
    QPushButton* Btn_Ex1_1 = nullptr;

protected:
    void DoShow() override;

private:
    void LoadMallData();
    void PostToMallPage(const std::string& mallData);
    void OpenMallWindow(bool fullSize);
};

} // namespace kwo
