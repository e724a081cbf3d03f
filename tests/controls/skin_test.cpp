// Reading the skin module's resources and applying them to the controls a form owns.
#include "tests/controls/KitTestApp.h"
#include "tests/controls/SkinFixture.h"

#include "controls/ResourceLib.h"
#include "controls/vkImage.h"
#include "controls/vkImgButton.h"
#include "controls/vkTableLine.h"
#include "controls/vkVCLUtils.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

using namespace kwo;
using namespace kwo::test;

namespace {

// A windowed control that carries every property class, as the buttons and tab pages will.
class SkinProbe : public TvkCustomControl, public ISkinControl {
public:
    using TvkCustomControl::TvkCustomControl;
    // Marks the probe's interface handling as not reference counted, so the form's ownership alone
    // decides when it is destroyed.
    KWO_NO_REFCOUNT_IINTERFACE
    bool GetInterface(const TGUID& iid, void** obj) override {
        // Answers the skin interface query with this object cast to ISkinControl; any other
        // identifier falls through to the base control's lookup.
        if (iid == ISkinControl::IID) {
            *obj = static_cast<ISkinControl*>(this);
            return true;
        }
        return TvkCustomControl::GetInterface(iid, obj);
    }
    // Hands the four module handles on unchanged to ApplySkinToObject, which reads the published
    // list below to find the properties to fill.
    void ApplySkin(HMODULE f, HMODULE t, HMODULE i, HMODULE c) override {
        ApplySkinToObject(this, f, t, i, c);
    }
    // Each entry pairs a published name, a class name and the field's address; the class name is
    // what decides whether skinning touches the field.
    void DefinePublishedObjects(std::vector<TPublishedObject>& list) override {
        list.push_back({"Captions", "TCaptionProperty", &Captions});
        list.push_back({"ButtonImg", "TImgBtnProperty", &ButtonImg});
        list.push_back({"BGColor", "TColorProperty", &BGColor});
        list.push_back({"TabColors", "TTabColorsProperty", &TabColors});
        list.push_back({"Margin", "TMargin", &Other}); // not a property class: skipped
    }
    TCaptionProperty Captions;
    TImgBtnProperty ButtonImg;
    TColorProperty BGColor;
    TTabColorsProperty TabColors;
    TMargin Other;
};

// Builds one in-memory module for every test: "both" sits under GIF and PNG to show type order,
// and each band is as wide as the width argument, so two 5-pixel bands give BT_LOGIN a width of
// 10. The font texts hold charset, colour, name, pitch, size and style flags separated by bars,
// and the malformed ones must fall back to a default font.
std::shared_ptr<TResourceModule> SampleSkin() {
    return SkinBuilder()
        .Picture("GIF", "both", Bands({Qt::red}, 4, 4))
        .Picture("PNG", "both", Bands({Qt::green}, 4, 4))
        .Picture("PNG", "BT_LOGIN", Bands({Qt::blue, Qt::white}, 5, 6))
        .Picture("BMP", "BT_LOGIN_ON", Bands({Qt::yellow}, 10, 6))
        .Picture("JPG", "photo", Bands({Qt::white}, 16, 16))
        .Picture("ICO", "ic_file", Bands({Qt::cyan}, 16, 16))
        .Raw("PNG", "broken", "\x89PNG\r\n\x1A\n garbage")
        .Raw("JPG", "notajpeg", "\x89PNG\r\n\x1A\n")
        .Text("MSG", "CAP_NON", "")
        .Text("MSG", "MSG_HELLO", "안녕하세요 TULK")
        .Text("COLOR", "clr_line", "xx00FF80")
        .Text("COLOR", "clr_bad", "GGHHII")
        .Text("FONTS", "fnt_title", "129|#FF0000|맑은 고딕|1|12|1010")
        .Text("FONTS", "fnt_five", "129|#FF0000|맑은 고딕|1|12")
        .Text("FONTS", "fnt_nohash", "129|FF0000|맑은 고딕|1|12|1010")
        .Text("FONTS", "fnt_quoted", " 0 |#0000FF|\"A|B\"|2|9|0")
        .Build();
}

} // namespace

// Each successful load replaces the picture's kind and size; each failed one must leave the last
// loaded picture in place.
TEST(SkinResources, PicturesLoadByTypeOrderAndLeaveTargetsOnFailure) {
    KitApp();
    auto m = SampleSkin();
    ASSERT_TRUE(m);
    TPicture p;
    EXPECT_TRUE(LoadSkinPicture(m.get(), "both", &p));
    EXPECT_EQ(p.Kind(), TGraphicKind::Gif) << "GIF comes before PNG";
    // Masking with 0xFFFFFF drops the alpha byte of the QRgb, so red reads as 0xFF0000.
    EXPECT_EQ(p.Image().pixel(0, 0) & 0xFFFFFF, 0xFF0000u);
    EXPECT_TRUE(LoadSkinPicture(m.get(), "bt_login", &p)) << "names without regard to case";
    EXPECT_EQ(p.Width(), 10);
    // With 5-pixel bands, columns 0 to 4 are blue and column 5 is the first white one.
    EXPECT_EQ(p.Image().pixel(5, 0) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_TRUE(LoadSkinPicture(m.get(), "BT_LOGIN_ON", &p));
    EXPECT_EQ(p.Kind(), TGraphicKind::Bitmap);
    EXPECT_TRUE(LoadSkinPicture(m.get(), "photo", &p));
    EXPECT_EQ(p.Kind(), TGraphicKind::Jpeg);
    EXPECT_TRUE(LoadSkinPicture(m.get(), "ic_file", &p));
    EXPECT_EQ(p.Kind(), TGraphicKind::Icon);
    EXPECT_EQ(p.Width(), 16);

    // Missing, damaged, of the wrong format, or no module: false, picture unchanged.
    for (const char* code : {"missing", "broken", "notajpeg", ""}) {
        // The empty code is included, so an empty name is a plain failure and not a match for some
        // resource.
        EXPECT_FALSE(LoadSkinPicture(m.get(), code, &p)) << code;
        // Icon is still the kind from the ic_file load above, which proves none of the failures
        // cleared it.
        EXPECT_EQ(p.Kind(), TGraphicKind::Icon) << code;
    }
    EXPECT_FALSE(LoadSkinPicture(nullptr, "BT_LOGIN", &p));
    // LoadSkinPng looks only under the PNG type, so a picture stored only as BMP is not found.
    EXPECT_FALSE(LoadSkinPng(m.get(), "BT_LOGIN_ON", &p)) << "only the BMP type holds it";

    // An image list is also a load target: the PNG is added, and the icon is added too although
    // its load reports false, which makes two entries.
    TImageList list;
    EXPECT_TRUE(LoadSkinPng(m.get(), "BT_LOGIN", &list));
    EXPECT_FALSE(LoadSkinIcon(m.get(), "ic_file", &list)) << "an icon added to a list answers false";
    EXPECT_EQ(list.Count(), 2);
}

TEST(SkinResources, TextsColoursAndFonts) {
    KitApp();
    auto m = SampleSkin();
    EXPECT_EQ(LoadSkinText(m.get(), "msg_hello", "MSG"), "안녕하세요 TULK") << "code page 949 to UTF-8";
    // A missing name and a null module both give an empty string, not an exception.
    EXPECT_EQ(LoadSkinText(m.get(), "nothing", "MSG"), "");
    EXPECT_EQ(LoadSkinText(nullptr, "MSG_HELLO", "MSG"), "");

    // Only the last six characters of "xx00FF80" are read, so the leading "xx" is ignored and red
    // 00, green FF, blue 80 come out.
    EXPECT_EQ(LoadSkinColor(m.get(), "clr_line"), RGB(0x00, 0xFF, 0x80)) << "the last six characters";
    // A missing colour gives black, while text that is not hex, as in clr_bad, throws
    // EConvertError.
    EXPECT_EQ(LoadSkinColor(m.get(), "nothing"), clBlack);
    EXPECT_THROW(LoadSkinColor(m.get(), "clr_bad"), EConvertError);
    struct {
        const char* Text;
        int32_t Colour;
    } hex[] = {{"FF8000", 0x0080FF}, {"#FF8000", 0x0000F8}, {"$$123456", 0x563412}, {"", 0}, {"12", 0}};
    for (const auto& h : hex)
        EXPECT_EQ(HexRGBToColor(h.Text).Value, h.Colour) << h.Text;

    // Flags are read by position as bold, italic, underline and strike-out, so "1000" is bold
    // alone; a single "1" gives all four.
    EXPECT_EQ(FontStyleFromFlags("1"), (TFontStyles{TFontStyle::fsBold, TFontStyle::fsItalic,
                                                    TFontStyle::fsUnderline, TFontStyle::fsStrikeOut}));
    EXPECT_EQ(FontStyleFromFlags("1000"), (TFontStyles{TFontStyle::fsBold}));
    EXPECT_EQ(FontStyleFromFlags("0000"), TFontStyles{});

    auto f = LoadSkinFont(m.get(), "fnt_title");
    EXPECT_EQ(f->Charset(), 129);
    EXPECT_EQ(f->Color(), clRed);
    EXPECT_EQ(f->Name(), "맑은 고딕");
    EXPECT_EQ(f->Pitch(), TFontPitch::fpVariable);
    EXPECT_EQ(f->Size(), 12);
    EXPECT_EQ(f->Style(), (TFontStyles{TFontStyle::fsBold, TFontStyle::fsUnderline}));
    // A default-constructed font is the reference: a spec with five fields, a colour without the
    // number sign, or no resource at all each yields a font equal to it.
    const TFont defaults;
    EXPECT_TRUE(*LoadSkinFont(m.get(), "fnt_five") == defaults) << "five fields";
    EXPECT_TRUE(*LoadSkinFont(m.get(), "fnt_nohash") == defaults) << "colour without the number sign";
    EXPECT_TRUE(*LoadSkinFont(m.get(), "missing") == defaults);
    auto q = LoadSkinFont(m.get(), "fnt_quoted");
    // The quoted name keeps its bar, the pitch field 2 gives fpFixed, and #0000FF gives clBlue.
    EXPECT_EQ(q->Name(), "A|B") << "a quoted part holds a bar; leading spaces skipped";
    EXPECT_EQ(q->Pitch(), TFontPitch::fpFixed);
    EXPECT_EQ(q->Color(), clBlue);
}

TEST(SkinApplication, SetsCodedValuesFromTheirModulesOnly) {
    KitApp();
    auto m = SampleSkin();
    // The form lives on the stack and owns every control made with it as the first argument, so
    // the test never deletes them.
    TvkCustomControl form(nullptr);
    auto* b = new SkinProbe(&form);
    b->Captions.SetCaption("designer");
    b->Captions.SetCaptionCode("CAP_NON");
    b->Captions.SetCaptionResFileName("x.skn");
    b->Captions.SetEnableFontCode("fnt_title");
    b->ButtonImg.SetImgEnabledCode("BT_LOGIN");
    b->ButtonImg.SetImgDownedCode("BT_LOGIN_ON");
    b->ButtonImg.SetImgResFileName("x.skn");
    // The disabled picture is set directly and given no code, so skinning has nothing to look up
    // for it.
    b->ButtonImg.GetImgDisabled()->SetImage(Bands({Qt::gray}, 2, 2)); // designed, no code
    b->BGColor.SetColorCode("clr_line");
    b->TabColors.SetTabColorCode("clr_line");
    b->TabColors.SetTextSelectedCode("missing");
    auto* img = new TvkImage(&form);
    img->Picture()->SetImageCode("photo");
    img->Picture()->SetImgResFileName("x.skn");
    auto* lines = new TvkTableLine(&form);
    lines->Colors()->SetOddColorCode("clr_line");

    // Pictures only, as the screens call it: captions, fonts and colours stay as designed.
    ApplySkin(&form, nullptr, nullptr, m.get(), nullptr);
    // With no text module the CAP_NON code is not looked up, so the designed caption stays.
    EXPECT_EQ(b->Captions.GetCaption(), "designer");
    EXPECT_EQ(b->Captions.GetEnableFont()->Color(), clBlack);
    EXPECT_EQ(b->ButtonImg.GetImgEnabled()->Width(), 10);
    EXPECT_EQ(b->ButtonImg.GetImgDowned()->Kind(), TGraphicKind::Bitmap);
    EXPECT_EQ(b->ButtonImg.GetImgDisabled()->Width(), 2) << "an empty code keeps the designed picture";
    // The resource file names are cleared by the picture pass as well as by passes that load
    // nothing.
    EXPECT_EQ(b->ButtonImg.GetImgResFileName(), "");
    EXPECT_EQ(b->Captions.GetCaptionResFileName(), "") << "cleared in every case";
    EXPECT_EQ(b->BGColor.GetColor(), clWhite);
    EXPECT_EQ(img->Picture()->GetImage()->Kind(), TGraphicKind::Jpeg);
    EXPECT_EQ(img->Picture()->GetImgResFileName(), "");
    // The odd row colour keeps its earlier value because no colour module was given.
    EXPECT_EQ(lines->Colors()->GetOddColor(), TColor(0xA4A0A0));

    // With text, font and colour modules: a code without a resource gives an empty caption and
    // black, and every write fires the property's change.
    int changes = 0;
    // The handler is attached only now, so changes counts the writes of the second application
    // alone.
    b->Captions.OnChange = [&](TObject*) { ++changes; };
    ApplySkin(&form, m.get(), m.get(), m.get(), m.get());
    // CAP_NON exists but holds empty text, so the designed caption is overwritten with "".
    EXPECT_EQ(b->Captions.GetCaption(), "");
    EXPECT_EQ(b->Captions.GetEnableFont()->Name(), "맑은 고딕");
    // At least two writes reach Captions here: the caption and the enable font from fnt_title.
    EXPECT_GE(changes, 2);
    EXPECT_EQ(b->BGColor.GetColor(), RGB(0x00, 0xFF, 0x80));
    EXPECT_EQ(b->TabColors.GetTabColor(), RGB(0x00, 0xFF, 0x80));
    // The "missing" code finds no colour resource and falls back to black, as LoadSkinColor does
    // above.
    EXPECT_EQ(b->TabColors.GetTextSelected(), clBlack);
    EXPECT_EQ(b->TabColors.GetTabShadow(), clBtnFace) << "no code, no change";
    EXPECT_EQ(lines->Colors()->GetOddColor(), RGB(0x00, 0xFF, 0x80));
}

TEST(SkinApplication, OnlyComponentsTheOwnerOwnsAndAllModulesZeroOnlyClearsFileNames) {
    KitApp();
    auto m = SampleSkin();
    TvkCustomControl form(nullptr);
    auto* panel = new TvkCustomControl(&form);
    // The first argument is the owner and the second the panel; only ownership by the form should
    // bring a control into the pass.
    auto* ownedByForm = new TvkImage(&form, panel);
    auto* ownedByPanel = new TvkImage(panel, panel);
    for (TvkImage* i : {ownedByForm, ownedByPanel}) {
        i->Picture()->SetImageCode("BT_LOGIN");
        i->Picture()->SetImgResFileName("design.skn");
    }
    // With every module null nothing can be loaded, but each owned picture still has its file name
    // cleared.
    ApplySkin(&form, nullptr, nullptr, nullptr, nullptr);
    EXPECT_TRUE(ownedByForm->Picture()->GetImage()->Empty());
    EXPECT_EQ(ownedByForm->Picture()->GetImgResFileName(), "");
    ApplySkin(&form, nullptr, nullptr, m.get(), nullptr);
    EXPECT_EQ(ownedByForm->Picture()->GetImage()->Width(), 10);
    // The panel-owned image is never visited: its picture stays empty and its file name stays as
    // designed.
    EXPECT_TRUE(ownedByPanel->Picture()->GetImage()->Empty()) << "owned by the panel, not the form";
    EXPECT_EQ(ownedByPanel->Picture()->GetImgResFileName(), "design.skn");
    // Skinning again gives the same result.
    ApplySkin(&form, nullptr, nullptr, m.get(), nullptr);
    // A second pass with the same module must leave the same 10-pixel picture.
    EXPECT_EQ(ownedByForm->Picture()->GetImage()->Width(), 10);
}

TEST(SkinApplication, ParentBackgroundShowsThroughAtTheControlsPlace) {
    KitApp();
    QWidget parent;
    parent.resize(60, 20);
    parent.setAutoFillBackground(true);
    QPalette pal;
    pal.setColor(QPalette::Window, QColor(10, 20, 30));
    parent.setPalette(pal);
    QWidget child(&parent);
    // The child sits at (30, 5), so its canvas must receive the parent's background from that
    // offset.
    child.setGeometry(30, 5, 10, 10);
    QImage img(10, 10, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        QPainter canvas(&img);
        // The painter lives in its own scope so painting ends before the pixels are read.
        DrawParentBackground(&child, canvas, false);
    }
    // 0x0A141E is the parent's window colour (10, 20, 30) at both corners of the child's 10 by 10
    // canvas.
    EXPECT_EQ(Px(img, 0, 0), 0x0A141Eu);
    EXPECT_EQ(Px(img, 9, 9), 0x0A141Eu);
    QImage none(4, 4, QImage::Format_RGB32);
    none.fill(Qt::white);
    QPainter canvas(&none);
    DrawParentBackground(&parent, canvas, true); // no parent: nothing
    // The painter must end before the image is read, otherwise its drawing may not have reached
    // the pixels.
    canvas.end();
    EXPECT_EQ(Px(none, 0, 0), 0xFFFFFFu);
}

TEST(SkinApplication, ReapplyingKeepsDecodedPicturesUntilTheCodeOrTheModuleChanges) {
    KitApp();
    auto m = SampleSkin();
    TvkCustomControl form(nullptr);
    auto* b = new TvkImgButton(&form);
    b->ButtonImg()->SetImgEnabledCode("BT_LOGIN");
    b->ButtonImg()->SetImgDownedCode("BT_LOGIN_ON");
    auto* img = new TvkImage(&form);
    img->Picture()->SetImageCode("photo");
    // A decode makes a new image; the same image after a re-apply means nothing was decoded.
    auto keys = [&] {
        // QImage::cacheKey changes whenever an image's data is replaced, so equal keys mean no
        // picture was decoded again.
        return std::vector<qint64>{b->ButtonImg()->GetImgEnabled()->Image().cacheKey(),
                                   b->ButtonImg()->GetImgDowned()->Image().cacheKey(),
                                   img->Picture()->GetImage()->Image().cacheKey()};
    };

    ApplySkin(&form, nullptr, nullptr, m.get(), nullptr);
    const auto first = keys();
    ASSERT_EQ(b->ButtonImg()->GetImgEnabled()->Width(), 10);
    ApplySkin(&form, nullptr, nullptr, m.get(), nullptr);
    // RefreshSkin on the button with the same module also must not decode.
    b->RefreshSkin(nullptr, nullptr, m.get(), nullptr);
    EXPECT_EQ(keys(), first);

    // A new code under the same module loads; the old code again loads the old picture back.
    b->ButtonImg()->SetImgEnabledCode("both");
    ApplySkin(&form, nullptr, nullptr, m.get(), nullptr);
    // "both" resolves to the GIF copy first, which is 4 pixels wide.
    EXPECT_EQ(b->ButtonImg()->GetImgEnabled()->Width(), 4);
    EXPECT_EQ(b->ButtonImg()->GetImgEnabled()->Kind(), TGraphicKind::Gif);
    b->ButtonImg()->SetImgEnabledCode("BT_LOGIN");
    ApplySkin(&form, nullptr, nullptr, m.get(), nullptr);
    EXPECT_EQ(b->ButtonImg()->GetImgEnabled()->Width(), 10);

    // A picture changed in code is no longer the module's: the next application decodes it again.
    img->Picture()->GetImage()->SetImage(Bands({Qt::gray}, 2, 2));
    ApplySkin(&form, nullptr, nullptr, m.get(), nullptr);
    // After SetImage the picture no longer matches what the module gave, so the photo is decoded
    // again and is 16 pixels wide.
    EXPECT_EQ(img->Picture()->GetImage()->Width(), 16);

    // Another module, even one freed before and built from the same bytes, is decoded afresh.
    const auto before = keys();
    // Freeing the first module before building the second lets the new one reuse its memory, yet
    // every key must still change.
    m.reset();
    auto other = SampleSkin();
    ApplySkin(&form, nullptr, nullptr, other.get(), nullptr);
    const auto after = keys();
    for (size_t i = 0; i < after.size(); ++i)
        EXPECT_NE(after[i], before[i]) << i;
    EXPECT_EQ(b->ButtonImg()->GetImgEnabled()->Width(), 10);
}

TEST(SkinModuleFile, APreloadedModuleIsTakenOnceAndOnlyForItsPath) {
    KitApp();
    char dir[] = "/tmp/kwo-skin-XXXXXX";
    // mkdtemp replaces the XXXXXX in the buffer with a unique name and creates the directory, or
    // returns null on failure.
    ASSERT_NE(::mkdtemp(dir), nullptr);
    const std::string first = std::string(dir) + "/MainRes.skn", other = std::string(dir) + "/Other.skn";
    // The text is stored in code page 949, the encoding LoadSkinText converts back to UTF-8.
    auto write = [](const std::string& path, const std::string& text) {
        std::ofstream(path, std::ios::binary)
            << BuildResourceModule({{"MSG", "msg_hello", Utf8ToCp949(text)}});
    };
    // A null module becomes "(none)", so the missing-file case can be compared as a string.
    auto hello = [](const std::shared_ptr<void>& module) {
        return module ? LoadSkinText(SkinModuleHandle(module), "msg_hello", "MSG") : std::string("(none)");
    };
    write(first, "처음");
    write(other, "다른 모듈");

    // Only the first path is preloaded; the other path is loaded from disk as usual.
    PreloadSkinModule(first);
    EXPECT_EQ(hello(LoadSkinModule(other)), "다른 모듈") << "another path is read as it is";
    EXPECT_EQ(hello(LoadSkinModule(first)), "처음");
    write(first, "바뀐 뒤");
    EXPECT_EQ(hello(LoadSkinModule(first)), "바뀐 뒤") << "taken once: a later load reads the file as it is";
    std::filesystem::remove(first);
    // Once the file is gone the load returns no module.
    EXPECT_EQ(hello(LoadSkinModule(first)), "(none)");
    // Removes the directory and whatever files remain in it.
    std::filesystem::remove_all(dir);
}
