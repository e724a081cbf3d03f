// The step captions over the application and payment pages ("1. 서비스 신청하기 2. 서비스 선택하기 ..."),
// rendered offscreen through the real screens: on every screen and every step, the row keeps the same
// room from the frame around its page, to the left and above, instead of starting against its line.
#include "controls/vkTabs.PageControl.h"
#include "library/Session.h"
#include "messaging/MessagingScreens.h"
#include "messaging/shop/uPaymentMenu.h"
#include "services/ServiceScreens.h"
#include "services/finance/uLoanFund.h"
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
#include "tests/support/gui/Legibility.h"

#include <QImage>
#include <QLabel>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace kwo {
namespace {

// Brings the pages that hold `w` to the front, as the screen's own steps would.
void Reveal(QWidget* w) {
    for (QWidget* p = w->parentWidget(); p != nullptr; p = p->parentWidget())
        if (auto* sheet = dynamic_cast<TvkTabSheet*>(p); sheet != nullptr && sheet->PageControl() != nullptr)
            sheet->PageControl()->SetActivePage(sheet);
}

// Walking from `from` by `step`, the first coordinate (x for a step across, y for one down or up) of a
// line-coloured pixel; -1 when the walk leaves the image first.
int LineFrom(const QImage& image, QPoint from, QPoint step) {
    for (QPoint p = from; image.rect().contains(p); p += step)
        if (qGray(image.pixel(p)) < 235)
            return step.x() != 0 ? p.x() : p.y();
    return -1;
}

class StepCaptionsTest : public ::testing::Test, public test::TScreensOverFake {};

TEST_F(StepCaptionsTest, EveryStepRowKeepsTheSameRoomFromItsPagesFrame) {
    // Room to the left and above, in pixels between the frame's line and the row's first ink, with
    // the rows that keep it.
    std::map<int, std::vector<std::string>> left, above;
    for (int i = 0; i < test::kScreensWithSteps; ++i) {
        const auto& [name, open] = test::kFramedScreens[i];
        SCOPED_TRACE(name);
        test::TFramedScreen opened = open();
        TvkPageControl* framed = opened.Pages;
        ASSERT_NE(framed, nullptr);
        int rows = 0;
        for (QLabel* row : opened.Screen->findChildren<QLabel*>(QRegularExpression("^lbl.*Step\\d*$"))) {
            const std::string where = std::string(name) + " " + row->objectName().toStdString();
            SCOPED_TRACE(where);
            Reveal(row);
            ASSERT_TRUE(row->isVisible());
            const QImage shot = framed->grab().toImage();
            const QPoint at = row->mapTo(framed, QPoint(0, 0));
            const QRect ink = test::InkBounds(shot, QRect(at, row->size()));
            ASSERT_FALSE(ink.isNull());
            // The nearest line to the left of the row's ink, and above it (beside the row's start).
            const int lineLeft = LineFrom(shot, QPoint(ink.left() - 1, ink.center().y()), QPoint(-1, 0));
            const int lineAbove = LineFrom(shot, QPoint(at.x() - 1, ink.top() - 1), QPoint(0, -1));
            ASSERT_GE(lineLeft, 0);
            ASSERT_GE(lineAbove, 0);
            left[ink.left() - lineLeft - 1].push_back(where);
            above[ink.top() - lineAbove - 1].push_back(where);
            ++rows;
        }
        EXPECT_GT(rows, 0);
    }
    ASSERT_FALSE(left.empty());
    EXPECT_EQ(left.size(), 1u) << "rooms to the left: first " << left.begin()->first << " ("
                               << left.begin()->second.front() << "), last " << left.rbegin()->first << " ("
                               << left.rbegin()->second.front() << ")";
    // The glyphs of the rows' texts reach a pixel higher or lower.
    EXPECT_LE(above.rbegin()->first - above.begin()->first, 1)
        << "rooms above: first " << above.begin()->first << " (" << above.begin()->second.front()
        << "), last " << above.rbegin()->first << " (" << above.rbegin()->second.front() << ")";
    EXPECT_GE(left.begin()->first, 16);
    EXPECT_GE(above.begin()->first, 12);
}

} // namespace
} // namespace kwo
