// Skin pictures kept encoded until first use: what they report before decoding must be what the
// decoded picture says, damaged data must end empty without harm, and a button's hover picture or
// a hidden panel's picture must still show when first needed.
#include "tests/controls/SkinFixture.h"
#include "tests/support/gui/FormTestApp.h"

#include "controls/ResourceLib.h"
#include "controls/vkForm.h"
#include "controls/vkImage.h"
#include "controls/vkImgButton.h"
#include "controls/vkVCLUtils.h"

#include <QBuffer>
#include <QMouseEvent>
#include <gtest/gtest.h>

using namespace kwo;
using namespace kwo::test;

namespace {

// Returns the PNG file's bytes as a std::string, the form that LoadFromData and
// LoadFromDataDeferred take, written through Qt's PNG writer into an in-memory buffer.
std::string Png(const QImage& img) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "PNG");
    return bytes.toStdString();
}

// Every pixel is half-transparent blue (alpha 128), so the eager picture and the deferred one must
// both report transparency.
QImage WithAlpha(int w, int h) {
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(qRgba(0, 0, 255, 128));
    return img;
}

// Index 0 is fully clear and index 1 is opaque red, and only pixel (0,0) uses index 0. The
// transparency comes from the palette and a single pixel, not from an alpha channel.
QImage PaletteWithClearColour() {
    QImage img(6, 3, QImage::Format_Indexed8);
    img.setColorTable({qRgba(0, 0, 0, 0), qRgb(255, 0, 0)});
    img.fill(1);
    img.setPixel(0, 0, 0);
    return img;
}

// A single-channel picture filled at level 90. It gives a PNG colour type unlike the RGB, alpha
// and palette cases.
QImage Gray(int w, int h) {
    QImage img(w, h, QImage::Format_Grayscale8);
    img.fill(90);
    return img;
}

// Drops the alpha byte so checks compare 0xRRGGBB only; opaque red 0xFFFF0000 becomes 0xFF0000.
QRgb Px(const QImage& img, int x, int y) {
    return img.pixel(x, y) & 0xFFFFFF;
}

} // namespace

// Each case is loaded eagerly and deferred from the same bytes. The deferred picture's kind, size
// and transparency are checked before any pixel is read, then the pixels and transparency are
// compared after the first read.
TEST(DeferredPicture, ReportsWhatTheDecodedPictureWouldAndDecodesOnFirstRead) {
    WithFormApp app;
    struct Case {
        const char* name;
        std::string data;
        TGraphicKind kind;
    };
    const Case cases[] = {
        {"opaque PNG", Png(Bands({Qt::red, Qt::green}, 3, 5)), TGraphicKind::Png},
        {"PNG with alpha", Png(WithAlpha(7, 2)), TGraphicKind::Png},
        {"palette PNG with a clear colour", Png(PaletteWithClearColour()), TGraphicKind::Png},
        {"grey PNG", Png(Gray(4, 9)), TGraphicKind::Png},
        {"GIF (decoded at once)", EncodeGif(Bands({Qt::red}, 4, 4)), TGraphicKind::Gif},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TPicture eager, deferred;
        ASSERT_TRUE(eager.LoadFromData(c.data, c.kind));
        ASSERT_TRUE(deferred.LoadFromDataDeferred(c.data, c.kind));
        EXPECT_FALSE(deferred.Empty());
        EXPECT_EQ(deferred.Kind(), c.kind);
        EXPECT_EQ(deferred.Width(), eager.Width());
        EXPECT_EQ(deferred.Height(), eager.Height());
        EXPECT_EQ(deferred.IsTransparentNow(), eager.IsTransparentNow());
        // A copy made before the first read decodes on its own.
        TPicture copy;
        // The copy is taken while the source is still undecoded, so it must decode on its own
        // later.
        copy.Assign(deferred);
        // Image() is the first read of the deferred picture.
        EXPECT_EQ(deferred.Image(), eager.Image());
        EXPECT_EQ(copy.DrawImage(), eager.DrawImage());
        // A second check after decoding: the transparency reported earlier from the undecoded data
        // must not have changed.
        EXPECT_EQ(deferred.IsTransparentNow(), eager.IsTransparentNow());
    }
}

TEST(DeferredPicture, DamagedDataIsRefusedOrEndsEmpty) {
    WithFormApp app;
    const std::string good = Png(Bands({Qt::red}, 4, 4));
    TPicture keep;
    keep.SetImage(Bands({Qt::blue}, 2, 2));
    // A header that does not read is decoded at once and refused, leaving the picture as it was.
    EXPECT_FALSE(keep.LoadFromDataDeferred(good.substr(0, 20), TGraphicKind::Png));
    // Bytes that are no picture at all are refused.
    EXPECT_FALSE(keep.LoadFromDataDeferred("not a picture", TGraphicKind::Png));
    // Sound PNG bytes declared as Jpeg are refused as well.
    EXPECT_FALSE(keep.LoadFromDataDeferred(good, TGraphicKind::Jpeg));
    // After the three refusals the 2x2 blue picture is still held.
    EXPECT_EQ(keep.Width(), 2);

    // A sound header over broken pixel data shows as empty once read; nothing is drawn.
    std::string broken = good;
    const size_t idat = broken.find("IDAT");
    ASSERT_NE(idat, std::string::npos);
    // Overwrites everything after the IDAT tag up to the final 12 bytes, the IEND chunk (length,
    // type, CRC). The header still parses but the pixel data cannot decode.
    for (size_t i = idat + 4; i < broken.size() - 12; ++i)
        broken[i] = char(0xA5);
    TPicture p;
    ASSERT_TRUE(p.LoadFromDataDeferred(broken, TGraphicKind::Png));
    // Before the first read the width comes from the header (4). It must be checked before
    // Image(), which turns it into 0.
    EXPECT_EQ(p.Width(), 4);
    EXPECT_TRUE(p.Image().isNull());
    EXPECT_TRUE(p.Empty());
    EXPECT_EQ(p.Width(), 0);
    QImage canvasImage(8, 8, QImage::Format_RGB32);
    canvasImage.fill(Qt::white);
    QPainter canvas(&canvasImage);
    p.Draw(canvas, QRect(0, 0, 8, 8));
    canvas.end();
    // The white canvas pixel left untouched shows that Draw painted nothing.
    EXPECT_EQ(Px(canvasImage, 1, 1), 0xFFFFFFu);
}

TEST(DeferredPicture, DecodingAheadGivesThePictureOfTheDataHeldAtFirstRead) {
    WithFormApp app;
    const std::string red = Png(Bands({Qt::red}, 4, 3)), green = Png(Bands({Qt::green}, 5, 2));
    TPicture eagerRed, eagerGreen;
    ASSERT_TRUE(eagerRed.LoadFromData(red, TGraphicKind::Png));
    ASSERT_TRUE(eagerGreen.LoadFromData(green, TGraphicKind::Png));

    TPicture p, copy;
    ASSERT_TRUE(p.LoadFromDataDeferred(red, TGraphicKind::Png));
    p.DecodeAhead();
    p.DecodeAhead(); // once is enough
    // A copy taken after DecodeAhead gets the same red picture as the original.
    copy.Assign(p);
    EXPECT_EQ(p.Image(), eagerRed.Image());
    EXPECT_EQ(copy.Image(), eagerRed.Image());

    // New data, or a picture set, after the decoding began: the decoding under way is forgotten.
    ASSERT_TRUE(p.LoadFromDataDeferred(red, TGraphicKind::Png));
    p.DecodeAhead();
    // The green data replaces the red while the red is decoding ahead, so the first read must give
    // green.
    ASSERT_TRUE(p.LoadFromDataDeferred(green, TGraphicKind::Png));
    EXPECT_EQ(p.Image(), eagerGreen.Image());
    ASSERT_TRUE(p.LoadFromDataDeferred(red, TGraphicKind::Png));
    p.DecodeAhead();
    // A picture set directly wins over the red decoding under way.
    p.SetImage(Bands({Qt::blue}, 2, 2));
    EXPECT_EQ(Px(p.Image(), 0, 0), 0x0000FFu);
    ASSERT_TRUE(p.LoadFromDataDeferred(red, TGraphicKind::Png));
    p.DecodeAhead();
    p.Clear();
    EXPECT_TRUE(p.Empty());
    EXPECT_TRUE(p.Image().isNull());

    // Broken pixel data decoded ahead ends empty, as it does when decoded at first read.
    std::string broken = red;
    for (size_t i = broken.find("IDAT") + 4; i < broken.size() - 12; ++i)
        broken[i] = char(0xA5);
    // Broken data decoded ahead ends empty, as it does when decoded at first read.
    ASSERT_TRUE(p.LoadFromDataDeferred(broken, TGraphicKind::Png));
    p.DecodeAhead();
    EXPECT_TRUE(p.Image().isNull());
    EXPECT_TRUE(p.Empty());
}

TEST(DeferredPicture, ButtonDecodesItsShownPictureAtOnceAndItsHoverPictureOnFirstHover) {
    WithFormApp app;
    auto skin = SkinBuilder()
                    .Picture("PNG", "BT_GO", Bands({Qt::blue}, 20, 10))
                    .Picture("PNG", "BT_GO_ON", Bands({Qt::red}, 20, 10))
                    .Picture("PNG", "BT_GO_OFF", Bands({Qt::gray}, 20, 10))
                    .Build();
    TvkForm form;
    form.resize(100, 50);
    auto* b = new TvkImgButton(&form);
    b->ButtonImg()->SetImgEnabledCode("BT_GO");
    b->ButtonImg()->SetImgOveredCode("BT_GO_ON");
    b->ButtonImg()->SetImgDisabledCode("BT_GO_OFF");
    // The skin module is the fourth argument; the other slots stay null.
    ApplySkin(&form, nullptr, nullptr, skin.get(), nullptr);
    form.show();
    EXPECT_EQ(b->Width(), 20);
    // Right after show, the enabled picture (blue) is drawn at its own width of 20.
    EXPECT_EQ(Px(b->grab().toImage(), 5, 5), 0x0000FFu);

    // A move with no button pressed puts the button into its hover state; the hover picture is
    // decoded only then.
    QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), b->mapToGlobal(QPointF(5, 5)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(b, &move);
    EXPECT_EQ(b->State(), TvkImgButton::stOvered);
    EXPECT_EQ(b->StatePicture(), b->ButtonImg()->GetImgOvered());
    EXPECT_EQ(Px(b->grab().toImage(), 5, 5), 0xFF0000u);

    // Re-applying the same skin keeps the decoded pictures; disabling shows the disabled one.
    const qint64 hoverKey = b->ButtonImg()->GetImgOvered()->Image().cacheKey();
    ApplySkin(&form, nullptr, nullptr, skin.get(), nullptr);
    EXPECT_EQ(b->ButtonImg()->GetImgOvered()->Image().cacheKey(), hoverKey);
    b->setEnabled(false);
    // The expected grey is taken from a Bands pixel, so the test does not depend on the exact
    // value of Qt::gray.
    EXPECT_EQ(Px(b->grab().toImage(), 5, 5), Px(Bands({Qt::gray}, 1, 1), 0, 0));
}

TEST(DeferredPicture, HiddenPanelShowsItsDeferredPicturesWhenShown) {
    WithFormApp app;
    auto skin = SkinBuilder().Picture("PNG", "panel_bg", Bands({Qt::green, Qt::blue}, 10, 10)).Build();
    TvkForm form;
    form.resize(100, 50);
    auto* image = new TvkImage(&form, &form);
    image->SetBounds(0, 0, 20, 10);
    image->Picture()->SetImageCode("panel_bg");
    {
        // TDeferSkinDecoding lives only inside these braces, so its scope has ended before the
        // form is shown.
        TDeferSkinDecoding defer;
        ApplySkin(&form, nullptr, nullptr, skin.get(), nullptr);
    }
    // The picture is not empty even though the panel has not been shown yet.
    EXPECT_FALSE(image->Picture()->GetImage()->Empty());
    form.show();
    const QImage shot = image->grab().toImage();
    // The bands are green over columns 0 to 9 and blue over 10 to 19. With bounds of 20x10, x=2
    // falls in green and x=15 in blue.
    EXPECT_EQ(Px(shot, 2, 5), 0x00FF00u);
    EXPECT_EQ(Px(shot, 15, 5), 0x0000FFu);
}
