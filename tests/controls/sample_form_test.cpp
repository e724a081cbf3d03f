// A form built in code from kit controls, skinned with ApplySkin: the pictures and colours land
// where the controls put them. The same form with the default skin is saved as a screenshot.
#include "tests/controls/KitTestApp.h"
#include "tests/controls/SkinFixture.h"

#include "controls/ResourceLib.h"
#include "controls/vkImage.h"
#include "controls/vkTableLine.h"
#include "controls/vkVCLUtils.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace kwo;
using namespace kwo::test;

namespace {

// A sample screen: a header bar stretched in slices, a frame stretched upright, a table line and
// a centred icon, all on a white form and built inside the form's loading phase.
class SampleForm : public TvkCustomControl {
public:
    // All children are created and set up inside the loading scope opened on the next line.
    SampleForm() : TvkCustomControl(nullptr) {
        TLoadingScope loading(this);
        SetBounds(0, 0, 480, 320);
        setAutoFillBackground(true);
        QPalette pal;
        pal.setColor(QPalette::Window, Qt::white);
        setPalette(pal);
        Header = new TvkImage(this);
        Header->SetName("imgHead");
        Header->SetBounds(10, 10, 460, 44);
        // Slices of 10 columns at each end, stretched across only. On the 460-wide header the
        // right slice starts at control x 450, which is form x 460.
        Header->StretchMargin()->SetLeft(10);
        Header->StretchMargin()->SetRight(10);
        Header->StretchMargin()->SetResizeDirect(TRotation::raHolizon);
        Header->SetStretch(true);
        Header->Picture()->SetImageCode("POP_HEAD");
        Side = new TvkImage(this);
        Side->SetBounds(10, 64, 100, 240);
        // Nothing is fixed at the top. The last 20 rows start at control y 220, which is form y
        // 284.
        Side->StretchMargin()->SetTop(0);
        Side->StretchMargin()->SetBottom(20);
        Side->StretchMargin()->SetResizeDirect(TRotation::raVertical);
        Side->SetStretch(true);
        Side->Picture()->SetImageCode("frame_v");
        Table = new TvkTableLine(this);
        // The single column and row sizes equal the bounds, 301 x 132.
        Table->SetBounds(130, 64, 301, 132);
        Table->SetColumnSizes({"1=301"});
        Table->SetRowSizes({"1=132"});
        Icon = new TvkImage(this);
        Icon->SetBounds(130, 210, 60, 60);
        // A 16 x 16 picture in the 60 x 60 box lands at (60 - 16) / 2 = 22 on both axes.
        Icon->SetCenter(true);
        Icon->Picture()->SetImageCode("ic_file");
        Button = new TvkImage(this);
        Button->SetBounds(290, 250, 180, 50);
        Button->Picture()->SetImageCode("bt_b_p");
    }
    // Public so the tests can reach and change each child after construction.
    TvkImage* Header;
    TvkImage* Side;
    TvkTableLine* Table;
    TvkImage* Icon;
    TvkImage* Button;
};

} // namespace

TEST(SampleForm, ShowsTheSkinsPicturesWhereTheControlsPutThem) {
    KitApp();
    // Band pictures: every slice boundary shows as a change of colour.
    QImage head = Bands({Qt::red, Qt::green, Qt::blue}, 10, 44);
    auto module = SkinBuilder()
                      .Picture("PNG", "POP_HEAD", head)
                      .Picture("BMP", "frame_v", Rows({Qt::cyan, Qt::magenta, Qt::yellow}, 100, 10))
                      .Picture("GIF", "ic_file", Bands({Qt::black, Qt::gray}, 8, 16))
                      .Picture("JPG", "bt_b_p", Bands({Qt::white}, 180, 50))
                      .Build();
    SampleForm form;
    // Only the picture module is passed; the other arguments are null.
    ApplySkin(&form, nullptr, nullptr, module.get(), nullptr);
    const QImage shot = Grab(form);
    // The header occupies form x 10..469 and y 10..53. Control column 0 is form column 10, and row
    // 53 is the header's last.
    EXPECT_EQ(Px(shot, 10, 10), 0xFF0000u);
    EXPECT_EQ(Px(shot, 19, 53), 0xFF0000u) << "left slice: columns 0-9";
    EXPECT_EQ(Px(shot, 20, 30), 0x00FF00u) << "middle from x 10 of the control";
    EXPECT_EQ(Px(shot, 459, 30), 0x00FF00u);
    EXPECT_EQ(Px(shot, 460, 30), 0x0000FFu) << "right slice at width - 10";
    EXPECT_EQ(Px(shot, 469, 53), 0x0000FFu);
    // The side frame occupies y 64..303. Row 283 is the last stretched row, and 303 is the frame's
    // last row.
    EXPECT_EQ(Px(shot, 50, 64), 0x00FFFFu);
    EXPECT_EQ(Px(shot, 50, 283), 0x00FFFFu) << "rows 0-9 stretched to the bottom slice";
    EXPECT_EQ(Px(shot, 50, 284), 0xFF00FFu) << "the last 20 rows at height - 20";
    EXPECT_EQ(Px(shot, 50, 303), 0xFFFF00u);
    // The table occupies x 130..430 and y 64..195. Column 430 and row 195 are its last, and the
    // black at 429 is its bottom edge.
    EXPECT_EQ(Px(shot, 200, 100), 0xA0A0A4u) << "table line in its odd colour";
    EXPECT_EQ(Px(shot, 430, 195), 0xA0A0A4u) << "its corner pixel: no line reaches it";
    EXPECT_EQ(Px(shot, 429, 195), 0u);
    EXPECT_EQ(Px(shot, 130 + 22, 210 + 22), 0x000000u) << "the icon centred: 16 x 16 at (22, 22)";
    // One column left of the icon is still the white form.
    EXPECT_EQ(Px(shot, 130 + 21, 210 + 22), 0xFFFFFFu);
    // 130 + 37 is the icon's last column, 22 + 15, inside the second colour.
    EXPECT_EQ(Px(shot, 130 + 37, 210 + 37), QColor(Qt::gray).rgb() & 0xFFFFFFu);
}

TEST(SampleForm, WithTheDefaultSkin) {
    KitApp();
    // The skin built into the binary tree; the ASSERT stops the test if it is not there.
    auto module = TResourceModule::FromFile(std::string(KWO_BINARY_DIR) + "/stage/KWO/SKINS/MainRes.skn");
    ASSERT_TRUE(module);
    SampleForm form;
    // The side picture is swapped for one shown whole and scaled proportionally, with no slice
    // stretching.
    form.Side->Picture()->SetImageCode("password_change");
    form.Side->StretchMargin()->SetResizeDirect(TRotation::raNone);
    form.Side->SetProportional(true);
    ApplySkin(&form, nullptr, nullptr, module.get(), nullptr);
    // Skinning keeps the header's set height and gives the button a 180-wide picture, matching its
    // bounds.
    EXPECT_EQ(form.Header->Height(), 44);
    EXPECT_EQ(form.Button->Picture()->GetImage()->Width(), 180);
    const QImage shot = Grab(form);
    // The header's navy, and the primary button's blue at its centre.
    const QColor head = QColor::fromRgb(shot.pixel(240, 40));
    EXPECT_LT(head.blue() - head.red(), 90);
    EXPECT_GT(head.blue(), head.red());
    const QColor button = QColor::fromRgb(shot.pixel(380, 275));
    EXPECT_GT(button.blue(), 180);
    // The screenshot is written only when KWO_TEST_TMP names a folder, and mkpath creates that
    // folder first.
    const char* dir = std::getenv("KWO_TEST_TMP");
    if (dir != nullptr) {
        QDir().mkpath(dir);
        shot.save(QString::fromLocal8Bit(dir) + "/sample_form.png");
    }
}

TEST(SampleForm, DefaultSkinGallery) {
    // A screen-sized form laid out from the default skin's pictures by code, as the screens lay
    // theirs out: header, menu tiles, a page bar, check and radio marks, tabs and buttons.
    KitApp();
    auto module = TResourceModule::FromFile(std::string(KWO_BINARY_DIR) + "/stage/KWO/SKINS/MainRes.skn");
    ASSERT_TRUE(module);
    TvkCustomControl form(nullptr);
    form.SetBounds(0, 0, 1024, 560);
    form.setAutoFillBackground(true);
    QPalette pal;
    pal.setColor(QPalette::Window, Qt::white);
    form.setPalette(pal);
    int placed = 0;
    // Auto-sized with no fixed size, so each image's width comes only from the picture its code
    // finds.
    auto place = [&](const char* code, int x, int y) {
        auto* img = new TvkImage(&form);
        img->SetAutoSize(true);
        img->SetLeft(x);
        img->SetTop(y);
        img->Picture()->SetImageCode(code);
        ++placed;
        return img;
    };
    place("POP_HEAD", 40, 10);
    place("BT_LOGO", 40, 64);
    const char* account[] = {"BT_LOGIN", "BT_MYINFO", "BT_SETTING", "BT_PAYMENT"};
    for (int i = 0; i < 4; ++i)
        place(account[i], 560 + 96 * i, 70);
    const char* tiles[] = {"btn_menu_1001", "btn_menu_1010_on", "btn_menu_1031", "btn_menu_1033"};
    for (int i = 0; i < 4; ++i)
        place(tiles[i], 40 + 166 * i, 120);
    const char* bar[] = {"BT_PAGE_FIRST_DIS", "BT_PAGE_PREV_DIS", "BT_PAGE_NUM_ON", "BT_PAGE_NUM",
                         "BT_PAGE_NUM",       "BT_PAGE_NEXT",     "BT_PAGE_LAST"};
    // Offsets from x 680 (720 - 40); the third, for example, lands at 775.
    const int barX[] = {0, 48, 95, 142, 189, 236, 283};
    for (int i = 0; i < 7; ++i)
        place(bar[i], 720 + barX[i] - 40, 300);
    const char* marks[] = {"CHECK", "CHECKED", "radio", "radio_checked", "btn_up", "btn_down", "ic_file"};
    for (int i = 0; i < 7; ++i)
        place(marks[i], 720 + 30 * i, 140);
    place("tab_on", 720, 190);
    place("tab_off", 840, 190);
    place("bt_b_p", 40, 300);
    place("bt_b_n", 240, 300);
    place("BT_M_P_120", 440, 300);
    place("bt_s_n_85", 570, 300);
    place("btn_cancel03", 570, 340);
    place("btn_lms02", 720, 360);
    // Not a TvkImage, so the width check below passes over it.
    auto* line = new TvkTableLine(&form);
    line->SetBounds(40, 380, 301, 132);
    line->SetColumnSizes({"1=301"});
    line->SetRowSizes({"1=132"});
    ApplySkin(&form, nullptr, nullptr, module.get(), nullptr);
    const QImage shot = Grab(form);
    // Every picture found its resource: auto-sized images are no longer 0 x 0.
    for (int i = 0; i < form.ComponentCount(); ++i) {
        // Only images are checked; the table line is skipped by the cast.
        if (auto* img = dynamic_cast<TvkImage*>(form.Components(i))) {
            EXPECT_GT(img->Width(), 0) << img->Picture()->GetImageCode();
        }
    }
    // 2 + 4 + 4 + 7 + 7 + 2 + 6 calls of place.
    EXPECT_EQ(placed, 32);
    const char* dir = std::getenv("KWO_TEST_TMP");
    if (dir != nullptr) {
        QDir().mkpath(dir);
        shot.save(QString::fromLocal8Bit(dir) + "/default_skin_gallery.png");
    }
}
