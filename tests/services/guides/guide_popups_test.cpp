// The two guide pop-ups opened by name as the menu opens them: their pictures from the skin, the
// e-gift guide scrolling inside its box, and every close button ending the pop-up.
#include "services/guides/uAdvertisingSv2.h"
#include "services/guides/uAdvertisingSv3.h"

#include "controls/vkImage.h"
#include "controls/vkImgButton.h"
#include "tests/services/partners/PartnerScreenTest.h"

#include <QImage>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>

namespace kwo {
namespace {

using test::ClickOn;
using test::WhenShown;

class GuidePopupsTest : public test::PartnerScreenTest {};

TEST_F(GuidePopupsTest, PointGuideShowsItsPictureAndEitherButtonCloses) {
    WhenShown<TFAdvertisingSv2>([](TFAdvertisingSv2& guide) {
        EXPECT_EQ(guide.size(), QSize(976, 711));
        EXPECT_EQ(guide.imgGuide->Picture()->GetImageCode(), "POP_POINT_SERVICE");
        EXPECT_EQ(guide.imgHead->Picture()->GetImageCode(), "POP_HEAD");
        Grab(guide, "advertising_sv2");
        ClickOn(guide.btnOk);
    });
    EXPECT_EQ(OpenScreenByName(nullptr, "TFAdvertisingSv2"), 1);
    WhenShown<TFAdvertisingSv2>([](TFAdvertisingSv2& guide) { ClickOn(guide.btnClose); });
    EXPECT_EQ(OpenScreenByName(nullptr, "TFAdvertisingSv2"), 2);
}

TEST_F(GuidePopupsTest, GiftGuideScrollsInsideItsBoxFromTheTop) {
    WhenShown<TFAdvertisingSv3>([](TFAdvertisingSv3& guide) {
        EXPECT_EQ(guide.size(), QSize(976, 714));
        EXPECT_EQ(guide.lblCaption->text(), QStringLiteral("전자상품권"));
        ASSERT_EQ(guide.sbGuide->widget(), guide.imgGuide);
        EXPECT_EQ(guide.imgGuide->pos(), QPoint(0, 0));
        EXPECT_EQ(guide.imgGuide->size(), QSize(908, 743));
        // 743 pixels of picture in a 616-pixel box: the rest is reached by scrolling.
        QScrollBar* bar = guide.sbGuide->verticalScrollBar();
        EXPECT_EQ(bar->value(), 0);
        EXPECT_GT(bar->maximum(), 0);
        Grab(guide, "advertising_sv3");
        // The thumb shows where the view is: at the top, the bar's top is its (darker) thumb and its
        // foot the groove.
        const QImage shot = bar->grab().toImage();
        const int middle = shot.width() / 2;
        EXPECT_LT(qGray(shot.pixel(middle, 20)) + 20, qGray(shot.pixel(middle, shot.height() - 12)));
        bar->setValue(bar->maximum());
        const QImage scrolled = bar->grab().toImage();
        EXPECT_GT(qGray(scrolled.pixel(middle, 20)),
                  qGray(scrolled.pixel(middle, scrolled.height() - 12)) + 20);
        EXPECT_LT(guide.imgGuide->mapTo(guide.sbGuide, QPoint(0, 0)).y(), 0);
        ClickOn(guide.btnClose);
    });
    EXPECT_EQ(OpenScreenByName(nullptr, "TFAdvertisingSv3"), 2);
}

// The guide's frame runs on below the box until it is scrolled there; the box's own edge closes the
// view at its foot, so the guide never looks cut off.
TEST_F(GuidePopupsTest, GiftGuideBoxIsClosedAtItsFoot) {
    WhenShown<TFAdvertisingSv3>([](TFAdvertisingSv3& guide) {
        const QImage shot = guide.grab().toImage();
        const QRect box = guide.sbGuide->geometry();
        for (int row : {box.top(), box.bottom()}) {
            SCOPED_TRACE(row);
            int edge = 0;
            for (int x = box.left(); x <= box.right(); ++x)
                edge += qGray(shot.pixel(x, row)) < 225 ? 1 : 0;
            EXPECT_GT(edge, box.width() * 9 / 10);
        }
        ClickOn(guide.btnClose);
    });
    EXPECT_EQ(OpenScreenByName(nullptr, "TFAdvertisingSv3"), 2);
}

} // namespace
} // namespace kwo
