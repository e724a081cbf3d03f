// The picture control: scaling rules, the two slice modes at exact columns and rows, size held in
// the stretch direction, auto-size, and transparency kept through the slices.
#include "tests/controls/KitTestApp.h"
#include "tests/controls/SkinFixture.h"

#include "controls/vkImage.h"

#include <gtest/gtest.h>

using namespace kwo;
using namespace kwo::test;

namespace {
// Test fixture: a 300 x 200 host painted black, so any pixel the image leaves uncovered reads as
// 0x000000 in a grab.
struct Form {
    // Declared before Host so that KitApp() runs first; members are built in declaration order,
    // and Host is a widget that needs the application to exist.
    struct App {
        App() { KitApp(); }
    } AppFirst;
    Form() {
        Host.resize(300, 200);
        Host.setAutoFillBackground(true);
        QPalette pal;
        pal.setColor(QPalette::Window, Qt::black);
        Host.setPalette(pal);
    }
    TvkCustomControl Host{nullptr};
};
} // namespace

// Covers the default size and how DestRect follows the Stretch, Proportional and Center flags, for
// a 10 x 10 and then a 40 x 30 picture.
TEST(VkImage, DestinationRectangleCases) {
    Form f;
    auto* img = new TvkImage(&f.Host);
    EXPECT_EQ(img->Width(), 105);
    EXPECT_EQ(img->Height(), 105);
    img->SetBounds(0, 0, 100, 50);
    img->Picture()->GetImage()->SetImage(Bands({Qt::red}, 10, 10));
    EXPECT_EQ(img->DestRect(), QRect(0, 0, 10, 10)) << "plain: its own size";
    img->SetProportional(true);
    EXPECT_EQ(img->DestRect(), QRect(0, 0, 10, 10)) << "proportional alone does not enlarge";
    img->SetStretch(true);
    img->SetProportional(false);
    EXPECT_EQ(img->DestRect(), QRect(0, 0, 100, 50)) << "stretch fills, distorted";
    img->SetProportional(true);
    // Stretch with proportional scales by the smaller ratio: min(100/10, 50/10) = 5, so 10 x 10
    // becomes 50 x 50.
    EXPECT_EQ(img->DestRect(), QRect(0, 0, 50, 50));
    img->SetCenter(true);
    // Centering offsets by the spare width: (100 - 50) / 2 = 25 on x, and 0 on y because the
    // height is already full.
    EXPECT_EQ(img->DestRect(), QRect(25, 0, 50, 50));
    // A wide picture larger than the control, proportional without stretch: fit by width.
    img->SetStretch(false);
    img->SetCenter(false);
    img->Picture()->GetImage()->SetImage(Bands({Qt::red}, 40, 30)); // 40 x 30
    img->SetBounds(0, 0, 20, 50);
    // Scale is min(20/40, 50/30) = 0.5, so 40 x 30 becomes 20 x 15.
    EXPECT_EQ(img->DestRect(), QRect(0, 0, 20, 15));

    QImage shot = Grab(f.Host);
    // (19, 14) is the last pixel inside the 20 x 15 rectangle; one row lower the black host shows.
    EXPECT_EQ(Px(shot, 19, 14), 0xFF0000u);
    EXPECT_EQ(Px(shot, 19, 15), 0x000000u);
}

// With 10-column ends on a 30-wide picture in a 200-wide control, columns 0-9 land at x 0-9,
// columns 20-29 at x 190-199, and columns 10-19 stretch over the 180 columns between.
TEST(VkImage, HorizontalSlicesKeepBothEndsAndStretchTheMiddle) {
    Form f;
    auto* img = new TvkImage(&f.Host);
    img->SetBounds(0, 0, 200, 50);
    img->StretchMargin()->SetLeft(10);
    img->StretchMargin()->SetRight(10);
    img->StretchMargin()->SetResizeDirect(TRotation::raHolizon);
    img->SetStretch(true);
    // 30 x 8: columns 0-9 red, 10-19 green, 20-29 blue, with a white last column in each third
    // so the unscaled ends show exactly.
    QImage pic = Bands({Qt::red, Qt::green, Qt::blue}, 10, 8);
    for (int y = 0; y < 8; ++y) {
        pic.setPixel(9, y, qRgb(255, 255, 255));
        // Column 20 is the first column of the right end, so its yellow marks exactly where that
        // end begins.
        pic.setPixel(20, y, qRgb(255, 255, 0));
    }
    img->Picture()->GetImage()->SetImage(pic);
    EXPECT_EQ(img->Height(), 8) << "the control takes the picture's height";
    EXPECT_EQ(img->Width(), 200);
    QImage shot = Grab(f.Host);
    EXPECT_EQ(Px(shot, 0, 0), 0xFF0000u);
    EXPECT_EQ(Px(shot, 8, 7), 0xFF0000u);
    EXPECT_EQ(Px(shot, 9, 4), 0xFFFFFFu) << "column 9 unscaled at x 9";
    EXPECT_EQ(Px(shot, 10, 4), 0x00FF00u) << "middle starts at x 10";
    EXPECT_EQ(Px(shot, 100, 4), 0x00FF00u);
    // 189 is the last of the 180 stretched columns (10 + 180 - 1).
    EXPECT_EQ(Px(shot, 189, 4), 0x00FF00u) << "middle ends at x 189";
    EXPECT_EQ(Px(shot, 190, 4), 0xFFFF00u) << "column 20 at x 190";
    EXPECT_EQ(Px(shot, 199, 4), 0x0000FFu);
    EXPECT_EQ(Px(shot, 100, 8), 0x000000u) << "nothing below the picture's height";

    // A new height snaps back; a new width is taken.
    img->SetBounds(0, 0, 150, 40);
    EXPECT_EQ(img->Height(), 8);
    EXPECT_EQ(img->Width(), 150);
    f.Host.show();
    // Once the host is shown, a direct QWidget::resize still keeps the held height.
    img->resize(120, 33); // also when Qt resizes a shown control directly
    EXPECT_EQ(img->Height(), 8);
}

// The picture is 12 x 30 with rows 0-9 red, 10-19 blue and 20-29 green. With top 0 and bottom 20,
// rows 0-9 stretch over y 0-79 and rows 10-29 are drawn unscaled at y 80-99.
TEST(VkImage, VerticalSlicesKeepTheBottomRows) {
    Form f;
    auto* img = new TvkImage(&f.Host);
    img->SetBounds(0, 0, 50, 100);
    img->StretchMargin()->SetTop(0);
    img->StretchMargin()->SetBottom(20);
    img->StretchMargin()->SetResizeDirect(TRotation::raVertical);
    img->SetStretch(true);
    img->Picture()->GetImage()->SetImage(Rows({Qt::red, Qt::blue, Qt::green}, 12, 10)); // 12 x 30
    EXPECT_EQ(img->Width(), 12) << "the control takes the picture's width";
    EXPECT_EQ(img->Height(), 100);
    QImage shot = Grab(f.Host);
    EXPECT_EQ(Px(shot, 5, 0), 0xFF0000u);
    EXPECT_EQ(Px(shot, 5, 79), 0xFF0000u) << "rows 0-9 stretched over 0-79";
    EXPECT_EQ(Px(shot, 5, 80), 0x0000FFu) << "the last 20 rows from y 80";
    EXPECT_EQ(Px(shot, 5, 89), 0x0000FFu);
    EXPECT_EQ(Px(shot, 5, 90), 0x00FF00u);
    EXPECT_EQ(Px(shot, 11, 99), 0x00FF00u);
    // x 12 is just past the held width of 12, so the host shows there.
    EXPECT_EQ(Px(shot, 12, 50), 0x000000u);
    img->SetBounds(0, 0, 40, 60);
    EXPECT_EQ(img->Width(), 12);
    EXPECT_EQ(img->Height(), 60);
}

// The picture is 12 x 10. With 4-column ends in a 100-wide control, columns 0-3 sit at x 0-3,
// columns 8-11 at x 96-99, and the red middle spans x 4-95.
TEST(VkImage, TransparentBitmapStaysTransparentInSlices) {
    Form f;
    auto* img = new TvkImage(&f.Host);
    img->SetBounds(0, 0, 100, 10);
    img->StretchMargin()->SetLeft(4);
    img->StretchMargin()->SetRight(4);
    img->StretchMargin()->SetResizeDirect(TRotation::raHolizon);
    img->SetStretch(true);
    img->SetTransparent(true);
    // Magenta is the bottom-left pixel, so it is the bitmap's transparent colour.
    QImage pic = Bands({Qt::magenta, Qt::red, Qt::magenta}, 4, 10);
    // Row 0 turns blue, so (0, 0) shows a drawn pixel that is not the transparent colour.
    for (int x = 0; x < 12; ++x)
        pic.setPixel(x, 0, qRgb(0, 0, 255));
    TPicture bmp;
    // The picture is loaded from BMP data as a bitmap, which is what gives it the transparent
    // colour.
    ASSERT_TRUE(bmp.LoadFromData(Encode(pic, "BMP"), TGraphicKind::Bitmap));
    img->Picture()->GetImage()->Assign(bmp);
    EXPECT_TRUE(img->Picture()->GetImage()->Transparent());
    QImage shot = Grab(f.Host);
    EXPECT_EQ(Px(shot, 0, 0), 0x0000FFu);
    EXPECT_EQ(Px(shot, 1, 5), 0x000000u) << "left slice: the parent shows through";
    EXPECT_EQ(Px(shot, 50, 5), 0xFF0000u);
    EXPECT_EQ(Px(shot, 98, 5), 0x000000u) << "right slice too";
    EXPECT_FALSE(img->testAttribute(Qt::WA_OpaquePaintEvent));
    img->SetTransparent(false);
    shot = Grab(f.Host);
    EXPECT_EQ(Px(shot, 1, 5), 0xFF00FFu);
    EXPECT_TRUE(img->testAttribute(Qt::WA_OpaquePaintEvent));
}

// The picture is 40 x 7 (two 20-wide bands). It is reached only through its code in the skin
// module passed to ApplySkin.
TEST(VkImage, AutoSizeTakesThePicturesSizeAndSkinRepaints) {
    Form f;
    auto mod = SkinBuilder().Picture("PNG", "POP_HEAD", Bands({Qt::red, Qt::blue}, 20, 7)).Build();
    auto* img = new TvkImage(&f.Host);
    img->SetAutoSize(true);
    EXPECT_EQ(img->Width(), 0) << "an empty picture makes it 0 x 0 at run time";
    img->Picture()->SetImageCode("POP_HEAD");
    img->ApplySkin(nullptr, nullptr, mod.get(), nullptr);
    EXPECT_EQ(img->Width(), 40);
    EXPECT_EQ(img->Height(), 7);
    // With auto-size on, the position is taken but the size stays the picture's.
    img->SetBounds(5, 6, 100, 100);
    EXPECT_EQ(img->Width(), 40);
    EXPECT_EQ(img->Left(), 5);
    QImage shot = Grab(f.Host);
    EXPECT_EQ(Px(shot, 5, 6), 0xFF0000u);
    // (44, 12) is the picture's last pixel, offset by the control's position (5 + 39, 6 + 6).
    EXPECT_EQ(Px(shot, 44, 12), 0x0000FFu);
    EXPECT_EQ(Px(shot, 45, 12), 0x000000u);
}
