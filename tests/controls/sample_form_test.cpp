// A form built in code from kit controls, skinned with ApplySkin: the pictures and colours land
// where the controls put them. The same form with the default skin is saved as a screenshot.
#include "KitTestApp.h"
#include "SkinFixture.h"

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
        Header->StretchMargin()->SetLeft(10);
        Header->StretchMargin()->SetRight(10);
        Header->StretchMargin()->SetResizeDirect(TRotation::raHolizon);
        Header->SetStretch(true);
        Header->Picture()->SetImageCode("POP_HEAD");
        Side = new TvkImage(this);
        Side->SetBounds(10, 64, 100, 240);
        Side->StretchMargin()->SetTop(0);
        Side->StretchMargin()->SetBottom(20);
        Side->StretchMargin()->SetResizeDirect(TRotation::raVertical);
        Side->SetStretch(true);
        Side->Picture()->SetImageCode("frame_v");
        Table = new TvkTableLine(this);
        Table->SetBounds(130, 64, 301, 132);
        Table->SetColumnSizes({"1=301"});
        Table->SetRowSizes({"1=132"});
        Icon = new TvkImage(this);
        Icon->SetBounds(130, 210, 60, 60);
        Icon->SetCenter(true);
        Icon->Picture()->SetImageCode("ic_file");
        Button = new TvkImage(this);
        Button->SetBounds(290, 250, 180, 50);
        Button->Picture()->SetImageCode("bt_b_p");
    }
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
    ApplySkin(&form, nullptr, nullptr, module.get(), nullptr);
    const QImage shot = Grab(form);
    EXPECT_EQ(Px(shot, 10, 10), 0xFF0000u);
    EXPECT_EQ(Px(shot, 19, 53), 0xFF0000u) << "left slice: columns 0-9";
    EXPECT_EQ(Px(shot, 20, 30), 0x00FF00u) << "middle from x 10 of the control";
    EXPECT_EQ(Px(shot, 459, 30), 0x00FF00u);
    EXPECT_EQ(Px(shot, 460, 30), 0x0000FFu) << "right slice at width - 10";
    EXPECT_EQ(Px(shot, 469, 53), 0x0000FFu);
    EXPECT_EQ(Px(shot, 50, 64), 0x00FFFFu);
    EXPECT_EQ(Px(shot, 50, 283), 0x00FFFFu) << "rows 0-9 stretched to the bottom slice";
    EXPECT_EQ(Px(shot, 50, 284), 0xFF00FFu) << "the last 20 rows at height - 20";
    EXPECT_EQ(Px(shot, 50, 303), 0xFFFF00u);
    EXPECT_EQ(Px(shot, 200, 100), 0xA0A0A4u) << "table line in its odd colour";
    EXPECT_EQ(Px(shot, 430, 195), 0xA0A0A4u) << "its corner pixel: no line reaches it";
    EXPECT_EQ(Px(shot, 429, 195), 0u);
    EXPECT_EQ(Px(shot, 130 + 22, 210 + 22), 0x000000u) << "the icon centred: 16 x 16 at (22, 22)";
    EXPECT_EQ(Px(shot, 130 + 21, 210 + 22), 0xFFFFFFu);
    EXPECT_EQ(Px(shot, 130 + 37, 210 + 37), QColor(Qt::gray).rgb() & 0xFFFFFFu);
}

TEST(SampleForm, WithTheDefaultSkin) {
    KitApp();
    auto module = TResourceModule::FromFile(std::string(KWO_BINARY_DIR) + "/stage/KWO/SKINS/MainRes.skn");
    ASSERT_TRUE(module);
    SampleForm form;
    form.Side->Picture()->SetImageCode("password_change");
    form.Side->StretchMargin()->SetResizeDirect(TRotation::raNone);
    form.Side->SetProportional(true);
    ApplySkin(&form, nullptr, nullptr, module.get(), nullptr);
    EXPECT_EQ(form.Header->Height(), 44);
    EXPECT_EQ(form.Button->Picture()->GetImage()->Width(), 180);
    const QImage shot = Grab(form);
    // The header's navy, and the primary button's blue at its centre.
    const QColor head = QColor::fromRgb(shot.pixel(240, 40));
    EXPECT_LT(head.blue() - head.red(), 90);
    EXPECT_GT(head.blue(), head.red());
    const QColor button = QColor::fromRgb(shot.pixel(380, 275));
    EXPECT_GT(button.blue(), 180);
    const char* dir = std::getenv("KWO_TEST_TMP");
    if (dir != nullptr) {
        QDir().mkpath(dir);
        shot.save(QString::fromLocal8Bit(dir) + "/sample_form.png");
    }
}
