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
#include <functional>
#include <memory>

namespace kwo {
namespace {

class PartnerMenuTabsTest : public test::PartnerScreenTest {};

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

} // namespace
} // namespace kwo
