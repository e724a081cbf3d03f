// The partner screens' menu tabs in the default skin: each keeps the width its screen gives it, so
// its caption stands clear of both edges (the tab picture alone is narrower than most captions).
#include "services/finance/uBcNoInterest.h"
#include "services/finance/uLoanFund.h"
#include "services/finance/uTaskSv5.h"
#include "services/partners/uLinkSv3.h"
#include "services/partners/uTaskSv3.h"
#include "services/partners/uTaskSv4_HJ.h"
#include "services/partners/uTaskSv4_MB.h"

#include "controls/ResourceLib.h"
#include "controls/vkImgButton.h"
#include "controls/vkVCLUtils.h"
#include "tests/services/partners/PartnerScreenTest.h"

#include <QFont>
#include <QImage>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>

namespace kwo {
namespace {

class PartnerMenuTabsTest : public test::PartnerScreenTest {};

// How far the strokes of a tab's caption stand from the picture under them, in grey levels: the
// most any point in the middle of the tab differs from the picture beside the caption.
int CaptionContrast(TvkImgButton* tab) {
    const QImage shot = tab->grab().toImage();
    const int picture = qGray(shot.pixel(4, shot.height() / 2));
    int most = 0;
    for (int y = shot.height() / 3; y < shot.height() * 2 / 3; ++y)
        for (int x = shot.width() / 4; x < shot.width() * 3 / 4; ++x)
            most = std::max(most, std::abs(qGray(shot.pixel(x, y)) - picture));
    return most;
}

TEST_F(PartnerMenuTabsTest, EveryTabCaptionStandsClearOfItsEdges) {
    ASSERT_TRUE(gSession.SkinModule);
    const std::function<std::unique_ptr<TvkScreen>()> screens[] = {
        [] { return std::make_unique<TFLinkSv3>(); },
        [] { return std::make_unique<TfTaskSv4_HJ>(); },
        [] { return std::make_unique<TfTaskSv3>(); },
        [] { return std::make_unique<TfTaskSv4_MB>(nullptr, nullptr); },
        [] { return std::make_unique<TfLoanFund>(nullptr, nullptr); },
        [] { return std::make_unique<TfTaskSv5>(nullptr, nullptr); },
        [] { return std::make_unique<TfBcNoInterest>(nullptr, nullptr); },
    };
    const HMODULE skin = SkinModuleHandle(gSession.SkinModule);
    int tabs = 0;
    for (const auto& make : screens) {
        const std::unique_ptr<TvkScreen> screen = make();
        SCOPED_TRACE(screen->objectName().toStdString());
        // As the screen is skinned when it shows: the tab pictures are loaded and the buttons fitted.
        ApplySkin(screen.get(), nullptr, skin, skin, nullptr);
        for (QWidget* w : screen->findChildren<QWidget*>()) {
            auto* tab = dynamic_cast<TvkImgButton*>(w);
            if (tab == nullptr || tab->ButtonImg()->GetImgEnabledCode() != "tab_off")
                continue;
            ++tabs;
            SCOPED_TRACE(tab->Name());
            ASSERT_FALSE(tab->ButtonImg()->GetImgEnabled()->Empty());
            // The caption in the font the button draws it in, with room for a margin on each side.
            const int caption = tab->Captions()->CaptionWidth(tab->Captions()->GetEnableFont()->ToQFont());
            EXPECT_GE(tab->width(), caption + 2 * 12) << tab->Captions()->GetCaption();
        }
    }
    EXPECT_GT(tabs, 20);
}

// The SMS alerts' tabs as the merchant walks them: on every page and on both tabs of the sent
// alerts, each tab shown, the chosen one (white on its dark picture) and the others (black on their
// light one), has a caption that reads.
TEST_F(PartnerMenuTabsTest, EveryTabOfTheSmsAlertsReadsChosenOrNot) {
    ASSERT_TRUE(gSession.SkinModule);
    for (const char* service : {"TULK_SALESDEPOSIT_004", "TULK_SALESDEPOSIT_005"})
        fake.Reply(std::string(service) + ".jt", test::StandInFixture(std::string(service) + ".json"));
    TfTaskSv3 screen;
    screen.PosData = R"({"USER_ID":"shop01","ID_OWNER":"홍길동","ID_MOBILE":"010-1234-5678"})";
    screen.show();
    const std::vector<TvkImgButton*> tabs = {screen.btnMenu[0], screen.btnMenu[1], screen.btnMenu[2],
                                             screen.btnMenu[3], screen.btnSmsSale, screen.btnSmsDeporsit};
    auto expectReadable = [&](const char* step) {
        for (TvkImgButton* tab : tabs) {
            if (tab->isVisible()) {
                EXPECT_GE(CaptionContrast(tab), 120)
                    << step << ": " << tab->Name() << (tab->Downed() ? " (chosen)" : "");
            }
        }
    };
    expectReadable("shown");
    for (TvkImgButton* menu : screen.btnMenu) {
        test::ClickOn(menu);
        expectReadable(menu->Captions()->GetCaption().c_str());
    }
    test::ClickOn(screen.btnSmsDeporsit);
    expectReadable("입금예정 SMS");
    test::ClickOn(screen.btnSmsSale);
    expectReadable("매출 SMS");
    Grab(screen, "sms_alerts_sent_tabs");
}

} // namespace
} // namespace kwo
