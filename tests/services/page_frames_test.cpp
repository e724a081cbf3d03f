// The screens' page frames, rendered offscreen through the real screens: on every menu page, with the
// pages laid inside it (steps, sub-tabs), the frame is one line at its foot, its left and its top, as
// on a page that holds no pages of its own.
#include "controls/vkTabs.PageControl.h"
#include "library/Session.h"
#include "messaging/MessagingScreens.h"
#include "messaging/lms/uLMSService.h"
#include "messaging/shop/uPaymentMenu.h"
#include "services/ServiceScreens.h"
#include "services/cctv/uLinkSv4.h"
#include "services/finance/uLoanFund.h"
#include "services/finance/uTaskSv5.h"
#include "services/partners/uLinkSv3.h"
#include "services/partners/uTaskSv3.h"
#include "services/partners/uTaskSv4_HJ.h"
#include "shell/core/ScreenRegistry.h"
#include "tests/services/ServiceScreenTest.h"
#include "tests/support/FakeService.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/SessionFixture.h"
#include "tests/support/gui/FormTestApp.h"

#include <QImage>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace kwo {
namespace {

const char* kMerchant = R"({"USER_ID":"shop01","ID_OWNER":"홍길동","ID_MOBILE":"010 123 4567",)"
                        R"("ID_EMAIL":"a@b.kr","ID_DESC":"길동상회"})";

// A screen shown, and the page control its menu switches.
struct TOpened {
    std::unique_ptr<QWidget> Screen;
    TvkPageControl* Pages = nullptr;
};

struct TScreenCase {
    const char* Name;
    std::function<TOpened()> Open;
};
void PrintTo(const TScreenCase& screen, std::ostream* out) {
    *out << screen.Name;
}

template <class TScreen> TOpened Show(std::unique_ptr<TScreen> screen) {
    screen->show();
    TvkPageControl* pages = screen->pgcMain;
    return {std::move(screen), pages};
}

const TScreenCase kScreens[] = {
    {"SmsAlerts",
     [] {
         auto screen = std::make_unique<TfTaskSv3>();
         screen->PosData = kMerchant;
         return Show(std::move(screen));
     }},
    {"HairSalon", [] { return Show(std::make_unique<TfTaskSv4_HJ>()); }},
    {"InStoreMusic", [] { return Show(std::make_unique<TFLinkSv3>()); }},
    {"Shop",
     [] {
         auto shop = std::make_unique<TfPaymentMenu>();
         shop->PosData = kMerchant;
         return Show(std::move(shop));
     }},
    {"Messaging", [] { return Show(std::make_unique<TfLMSService>(nullptr, nullptr)); }},
    {"Cctv", [] { return Show(std::make_unique<TFLinkSv4>(nullptr, nullptr, TLinkSv4Args{kMerchant})); }},
    {"PolicyFund", [] { return Show(std::make_unique<TfLoanFund>(nullptr, nullptr)); }},
    {"WorkingCapitalLoan", [] { return Show(std::make_unique<TfTaskSv5>(nullptr, nullptr)); }},
};

// The runs of frame-coloured pixels met along `points` (in order), as "offset:length" texts.
std::vector<std::string> Lines(const QImage& image, const std::vector<QPoint>& points) {
    std::vector<std::string> runs;
    int start = -1;
    for (int i = 0; i <= int(points.size()); ++i) {
        const bool line = i < int(points.size()) && qGray(image.pixel(points[size_t(i)])) < 235;
        if (line && start < 0)
            start = i;
        if (!line && start >= 0) {
            runs.push_back(std::to_string(start) + ":" + std::to_string(i - start));
            start = -1;
        }
    }
    return runs;
}

// The points from `from` stepping by `step`, `count` of them.
std::vector<QPoint> Walk(QPoint from, QPoint step, int count) {
    std::vector<QPoint> points;
    for (int i = 0; i < count; ++i)
        points.push_back(from + step * i);
    return points;
}

class PageFramesTest : public ::testing::TestWithParam<TScreenCase>, public test::WithFormApp {
protected:
    PageFramesTest() {
        RegisterMessagingScreens();
        RegisterServiceScreens();
    }

    TScreenRegistration registration;
    test::FakeService fake;
    test::ScopedSession session{{"[Resources]\n65053=" + fake.BaseUrl() + "\n"}};
    test::TRecordingViews views;
    // The screens may say what they make of the services nobody answers here.
    test::ScriptedDialogs dialogs{test::ScriptedDialogs::TMode::Lenient};
};

TEST_P(PageFramesTest, EveryPageIsFramedByOneLine) {
    TOpened opened = GetParam().Open();
    TvkPageControl* pages = opened.Pages;
    ASSERT_NE(pages, nullptr);
    ASSERT_GT(pages->PageCount(), 1);
    for (int page = 0; page < pages->PageCount(); ++page) {
        SCOPED_TRACE("page " + std::to_string(page));
        pages->SetActivePageIndex(page);
        const QImage shot = pages->grab().toImage();
        const int w = shot.width(), h = shot.height();
        const std::vector<std::string> one = {"0:1"};
        // Up from the foot, in from the left and down from the top, through the frame's middle.
        EXPECT_EQ(Lines(shot, Walk(QPoint(w / 2, h - 1), QPoint(0, -1), 12)), one) << "foot";
        EXPECT_EQ(Lines(shot, Walk(QPoint(0, h - 40), QPoint(1, 0), 3)), one) << "left";
        EXPECT_EQ(Lines(shot, Walk(QPoint(w / 2, 0), QPoint(0, 1), 3)), one) << "top";
    }
}

INSTANTIATE_TEST_SUITE_P(EveryScreen, PageFramesTest, ::testing::ValuesIn(kScreens),
                         [](const ::testing::TestParamInfo<TScreenCase>& info) { return info.param.Name; });

} // namespace
} // namespace kwo
