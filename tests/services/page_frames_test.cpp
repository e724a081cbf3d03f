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
#include "services/finance/uBcNoInterest.h"
#include "services/finance/uLoanFund.h"
#include "services/finance/uTaskSv5.h"
#include "services/partners/uLinkSv3.h"
#include "services/partners/uTaskSv3.h"
#include "services/partners/uTaskSv4_HJ.h"
#include "shell/core/ScreenRegistry.h"
#include "tests/services/FramedScreens.h"
#include "tests/services/ServiceScreenTest.h"
#include "tests/support/FakeService.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/SessionFixture.h"
#include "tests/support/gui/FormTestApp.h"
#include "tests/support/gui/ScreenTestSupport.h"

#include <QImage>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace kwo {
namespace {

using test::kFramedScreens;
using test::TFramedScreen;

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

class PageFramesTest : public ::testing::TestWithParam<test::TFramedScreenCase>,
                       public test::TScreensOverFake {};

TEST_P(PageFramesTest, EveryPageIsFramedByOneLine) {
    TFramedScreen opened = GetParam().Open();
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

// The introduction pages (and the success stories under their own tabs): the picture that tells what
// the service is fills its page, down to the page's foot, with no empty strip and no second rule.
struct TIntroPage {
    const char* Name;
    std::function<TFramedScreen()> Open;
    int Page = 0;
};
void PrintTo(const TIntroPage& intro, std::ostream* out) {
    *out << intro.Name;
}
const TIntroPage kIntroPages[] = {
    {"Cctv",
     [] {
         return test::ShowFramed(
             std::make_unique<TFLinkSv4>(nullptr, nullptr, TLinkSv4Args{test::kFramedScreenMerchant}));
     }},
    {"InStoreMusic", [] { return test::ShowFramed(std::make_unique<TFLinkSv3>()); }},
    {"PolicyFunds", [] { return test::ShowFramed(std::make_unique<TfLoanFund>(nullptr, nullptr)); }},
    {"PolicyFundConsulting", [] { return test::ShowFramed(std::make_unique<TfLoanFund>(nullptr, nullptr)); },
     1},
    {"PolicyFundStories", [] { return test::ShowFramed(std::make_unique<TfLoanFund>(nullptr, nullptr)); }, 2},
    {"BcCardInstalments",
     [] { return test::ShowFramed(std::make_unique<TfBcNoInterest>(nullptr, nullptr)); }},
};

class IntroPagesTest : public ::testing::TestWithParam<TIntroPage>, public test::TScreensOverFake {
protected:
    void SetUp() override { UseShippedSkin(); }
};

TEST_P(IntroPagesTest, TheIntroductionFillsItsPage) {
    ASSERT_TRUE(gSession.SkinModule);
    TFramedScreen opened = GetParam().Open();
    opened.Pages->SetActivePageIndex(GetParam().Page);
    test::GrabScreen(*opened.Screen, (std::string("intro_") + GetParam().Name).c_str());
    const QImage shot = opened.Pages->grab().toImage();
    const int w = shot.width(), h = shot.height();
    // Up from the foot through the page's middle: the one line at the foot, then the picture.
    EXPECT_EQ(Lines(shot, Walk(QPoint(w / 2, h - 1), QPoint(0, -1), 80)), std::vector<std::string>{"0:1"});
}

INSTANTIATE_TEST_SUITE_P(EveryScreen, IntroPagesTest, ::testing::ValuesIn(kIntroPages),
                         [](const ::testing::TestParamInfo<TIntroPage>& info) { return info.param.Name; });

INSTANTIATE_TEST_SUITE_P(EveryScreen, PageFramesTest, ::testing::ValuesIn(kFramedScreens),
                         [](const ::testing::TestParamInfo<test::TFramedScreenCase>& info) {
                             return info.param.Name;
                         });

} // namespace
} // namespace kwo
