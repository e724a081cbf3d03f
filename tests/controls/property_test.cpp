// The property objects: which writes fire the owner's change event, the accessor interfaces by
// GUID, and how a caption is placed and coloured.
#include "tests/controls/KitTestApp.h"

#include "controls/vkProperty.h"

#include <QPainter>
#include <functional>
#include <gtest/gtest.h>

using namespace kwo;

namespace {

// Counts calls of the handler it hands out. The lambda captures this, so the Counter must outlive
// the property holding the handler; each loop pass declares both together for that reason.
struct Counter {
    int Count = 0;
    TNotifyEvent Handler() {
        return [this](TObject*) { ++Count; };
    }
};

// One row of the table: a label printed on failure, a write applied to a fresh property, and
// whether that write fires OnChange.
struct WriteCase {
    const char* What;
    std::function<void(TCaptionProperty&)> Write;
    bool Fires;
};

} // namespace

// Each row of the table runs on a brand-new property, so an "unchanged" row writes the value the
// default already holds. Writes of codes, file names and HighLight, and of ShadowDepth 0 or -1,
// are listed as firing nothing.
TEST(KitCaptionProperty, WritesFireOnChangeOnlyWhereTheyShould) {
    kwo::test::KitApp();
    // Font colour and margin rows change the objects the getters return, not the property itself,
    // yet they still count. The last row assigns a font its own value, which counts as no change.
    const WriteCase cases[] = {
        {"Caption", [](TCaptionProperty& p) { p.SetCaption("조회"); }, true},
        {"Caption unchanged", [](TCaptionProperty& p) { p.SetCaption(""); }, false},
        {"CaptionCode", [](TCaptionProperty& p) { p.SetCaptionCode("CAP_NON"); }, true},
        {"EnableFontCode", [](TCaptionProperty& p) { p.SetEnableFontCode("F1"); }, true},
        {"DisableFontCode", [](TCaptionProperty& p) { p.SetDisableFontCode("F2"); }, true},
        {"HighLightFontCode", [](TCaptionProperty& p) { p.SetHighLightFontCode("F3"); }, false},
        {"CaptionResFileName", [](TCaptionProperty& p) { p.SetCaptionResFileName("a.skn"); }, false},
        {"FontResFileName", [](TCaptionProperty& p) { p.SetFontResFileName("a.skn"); }, false},
        {"HighLight", [](TCaptionProperty& p) { p.SetHighLight(true); }, false},
        {"Horizon", [](TCaptionProperty& p) { p.SetHorizon(THorizon::thCenter); }, true},
        {"Vertical unchanged", [](TCaptionProperty& p) { p.SetVertical(TVertical::tvCenter); }, false},
        {"ShadowDepth 0", [](TCaptionProperty& p) { p.SetShadowDepth(0); }, false},
        {"ShadowDepth -1", [](TCaptionProperty& p) { p.SetShadowDepth(-1); }, false},
        {"ShadowDepth 3", [](TCaptionProperty& p) { p.SetShadowDepth(3); }, true},
        {"ShadowColor unchanged", [](TCaptionProperty& p) { p.SetShadowColor(clWhite); }, false},
        {"MultiLine", [](TCaptionProperty& p) { p.SetMultiLine(true); }, true},
        {"font colour in place", [](TCaptionProperty& p) { p.GetEnableFont()->SetColor(clBlue); }, true},
        {"margin in place", [](TCaptionProperty& p) { p.GetMargin()->SetLeft(10); }, true},
        {"same font assigned", [](TCaptionProperty& p) { p.SetDisableFont(*p.GetDisableFont()); }, false},
    };
    // A new property and counter per row keep one row's events from counting toward the next.
    for (const WriteCase& c : cases) {
        TCaptionProperty p;
        Counter n;
        // The handler is set before the write, so the count covers that write alone.
        p.OnChange = n.Handler();
        c.Write(p);
        // The check is for exactly 1 or 0, so a write that fires twice fails as well.
        EXPECT_EQ(n.Count, c.Fires ? 1 : 0) << c.What;
    }
    // Defaults are read from a property that no row has touched.
    TCaptionProperty p;
    EXPECT_EQ(p.GetShadowDepth(), 2);
    // A depth of 0 is refused: the depth stays at the default 2. This matches the "ShadowDepth 0"
    // row firing nothing.
    p.SetShadowDepth(0);
    EXPECT_EQ(p.GetShadowDepth(), 2);
    EXPECT_EQ(p.GetEnableFont()->Color(), clBlack);
    EXPECT_EQ(p.GetDisableFont()->Color(), TColor(3355443));
    EXPECT_EQ(p.GetHighLightFont()->Color(), TColor(255));
    EXPECT_EQ(p.GetCaptionStyle(), TCaptionStyle::csNone);
    EXPECT_EQ(p.GetHorizon(), THorizon::thLeftJustify);
}

TEST(KitProperties, CodesOnlyStoreWhileValuesFire) {
    kwo::test::KitApp();
    TImgBtnProperty b;
    Counter nb;
    b.OnChange = nb.Handler();
    // A code and a resource file name are only stored: no event fires and no picture is loaded, so
    // the enabled image stays empty.
    b.SetImgEnabledCode("BT_LOGIN");
    b.SetImgDownedCode("BT_LOGIN_ON");
    b.SetImgResFileName("x");
    EXPECT_EQ(nb.Count, 0);
    EXPECT_TRUE(b.GetImgEnabled()->Empty());
    // A 4 x 3 red picture. It goes in through the returned image object, and that in-place change
    // fires once.
    QImage img(4, 3, QImage::Format_RGB32);
    img.fill(Qt::red);
    b.GetImgOvered()->SetImage(img);
    // The second change, making the count 2.
    b.GetStretchArea()->SetRight(30);
    EXPECT_EQ(nb.Count, 2);
    // The other sides keep their defaults of top 6, bottom 18 and left 5 after only Right is set.
    EXPECT_EQ(b.GetStretchArea()->Top(), 6);
    EXPECT_EQ(b.GetStretchArea()->Bottom(), 18);
    EXPECT_EQ(b.GetStretchArea()->Left(), 5);

    TImageProperty i;
    Counter ni;
    i.OnChange = ni.Handler();
    i.SetImageCode("POP_HEAD");
    EXPECT_EQ(ni.Count, 0);
    i.GetImage()->SetImage(img);
    EXPECT_EQ(ni.Count, 1);
    // A null object gives a null image rather than failing.
    EXPECT_EQ(TImageProperty::ImageOf(nullptr), nullptr);

    TColorsProperty c;
    Counter nc;
    c.OnChange = nc.Handler();
    c.SetOddColorCode("ODD");
    c.SetOutLineCode("OUT");
    // A depth of 0 or -3, two codes and a repeat of the default odd colour: none of these five
    // writes fires.
    c.SetOutLineDepth(0);
    c.SetInLineDepth(-3);
    c.SetOddColor(0xA4A0A0); // unchanged
    EXPECT_EQ(nc.Count, 0);
    // Three real value changes, one event each.
    c.SetOutLineDepth(4);
    c.SetEvenColor(clRed);
    c.SetInLineStyle(TPenStyle::psDot);
    EXPECT_EQ(nc.Count, 3);
    EXPECT_EQ(c.GetFixedColor(), TColor(8421504));

    TColorProperty k;
    Counter nk;
    k.OnChange = nk.Handler();
    k.SetColorCode("BG");
    // clWhite is the default, so only the later clRed fires.
    k.SetColor(clWhite);
    EXPECT_EQ(nk.Count, 0);
    k.SetColor(clRed);
    EXPECT_EQ(nk.Count, 1);
}

TEST(KitProperties, TabColoursFireTheEventTheirColourBelongsTo) {
    // Four events are counted apart. The totals over all eight writes below would shift if any
    // write fired the wrong event, or two events.
    TTabColorsProperty t;
    Counter change, back, flat, tab;
    t.OnChange = change.Handler();
    t.OnBackGroundChange = back.Handler();
    t.OnFlatLineChange = flat.Handler();
    t.OnTabColorChange = tab.Handler();
    EXPECT_EQ(t.GetTabHighlight(), clHighlight);
    EXPECT_EQ(t.GetTabUnSelected(), clWindow);
    EXPECT_EQ(t.GetTabFlatLine(), clBtnShadow);
    EXPECT_EQ(t.GetTextDisHighlight(), clBtnHighlight);
    t.SetTabHighlight(clRed);
    t.SetTextSelected(clRed);
    t.SetTabBackGround(clRed);
    t.SetTabFlatLine(clRed);
    t.SetTabFlatAdjustment(2);
    t.SetTabColor(clRed);
    t.SetTabColor(clRed);
    t.SetTabColorCode("TAB");
    EXPECT_EQ(change.Count, 2);
    EXPECT_EQ(back.Count, 1);
    EXPECT_EQ(flat.Count, 2);
    EXPECT_EQ(tab.Count, 1);
}

TEST(KitProperties, EachAnswersItsOwnInterfaceAndNoOther) {
    TCaptionProperty cap;
    TImgBtnProperty btn;
    TImageProperty img;
    TColorsProperty cols;
    TColorProperty col;
    TTabColorsProperty tabs;
    TObject* objects[] = {&cap, &btn, &img, &cols, &col, &tabs};
    const TGUID iids[] = {ICaptionProperty::IID, IImgBtnProperty::IID, IImageProperty::IID,
                          IColorsProperty::IID,  IColorProperty::IID,  ITabColorsProperty::IID};
    // All 36 pairs: only the diagonal, each object with its own IID, may answer true.
    for (int o = 0; o < 6; ++o)
        for (int i = 0; i < 6; ++i) {
            // Reset for each pair so one answer cannot carry over to the next.
            void* p = nullptr;
            EXPECT_EQ(Supports(objects[o], iids[i], &p), o == i) << o << " " << i;
        }
    ICaptionProperty* ic = Supports<ICaptionProperty>(&cap);
    ASSERT_NE(ic, nullptr);
    ic->SetCaption("확인");
    EXPECT_EQ(cap.GetCaption(), "확인");
    // Both answer -1 rather than a count, so cap's own scope ends its life, not a _Release.
    EXPECT_EQ(ic->_AddRef(), -1);
    EXPECT_EQ(ic->_Release(), -1);
    void* p = nullptr;
    // A query through the interface answers like the object: another property's IID is refused,
    // while the base IInterface is given.
    EXPECT_EQ(ic->QueryInterface(IImageProperty::IID, &p), E_NOINTERFACE);
    EXPECT_EQ(ic->QueryInterface(IID_IInterface, &p), S_OK);
    EXPECT_EQ(Supports<ITabColorsProperty>(&tabs)->GetTabColor(), clBtnFace);
}

namespace {
// Rows that hold any pixel of the given colour, first and last.
std::pair<int, int> InkRows(const QImage& img, QRgb colour) {
    // -1 stays when the colour never appears; callers test first < 0 for "absent".
    int first = -1, last = -1;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if ((img.pixel(x, y) & 0xFFFFFF) == colour) {
                if (first < 0)
                    first = y;
                last = y;
                // Once a row has one match, the rest of that row is skipped.
                break;
            }
    return {first, last};
}
} // namespace

TEST(KitCaptionDrawing, MultiLineCentredBelowTheTopMarginByHalfTheFreeHeight) {
    kwo::test::KitApp();
    TCaptionProperty p;
    p.SetCaption("가나다\n라마바");
    p.SetMultiLine(true);
    p.GetMargin()->SetTop(20);
    p.GetEnableFont()->SetName("굴림");
    p.GetEnableFont()->SetSize(12);
    // The height of one line in the enabled font, used for both lines below.
    const int h = QFontMetrics(p.GetEnableFont()->ToQFont()).height();
    QImage img(120, 140, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        QPainter canvas(&img);
        p.DrawCaption(canvas, QRect(0, 0, 120, 140), 0, 0, 0, 0, true, false);
    }
    // Two lines of height h centred in rows 20..139: the text block starts at 20 + 60 - h.
    const int top = 20 + 120 / 2 - (2 * h) / 2;
    auto [first, last] = InkRows(img, 0x000000);
    ASSERT_GE(first, 0);
    // The first ink lies in the upper half of the first line, and the last ink lies past the first
    // line but within the second. Together these show two lines, centred.
    EXPECT_GE(first, top);
    EXPECT_LT(first, top + h / 2);
    EXPECT_LE(last, top + 2 * h);
    EXPECT_GT(last, top + h);
}

TEST(KitCaptionDrawing, DisabledUsesDisableFontWithoutShadowOrHighlight) {
    kwo::test::KitApp();
    TCaptionProperty p;
    p.SetCaption("확인 OK");
    p.SetCaptionStyle(TCaptionStyle::csShadow);
    p.SetShadowColor(clLime);
    p.SetHighLight(true);
    p.GetDisableFont()->SetColor(clBlue);
    p.GetHighLightFont()->SetColor(clRed);
    p.SetHorizon(THorizon::thCenter);
    auto draw = [&](bool enabled, bool highlighted) {
        QImage img(100, 30, QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter canvas(&img);
        p.DrawCaption(canvas, img.rect(), 0, 0, 0, 0, enabled, highlighted);
        return img;
    };
    // Disabled but asked to highlight: the highlight request must lose.
    QImage off = draw(false, true);
    // Image pixels are 0xRRGGBB: clBlue is 0x0000FF there, clRed 0xFF0000.
    EXPECT_GE(InkRows(off, 0x0000FF).first, 0) << "drawn in the disabled font's colour";
    EXPECT_LT(InkRows(off, 0x00FF00).first, 0) << "no shadow";
    EXPECT_LT(InkRows(off, 0xFF0000).first, 0) << "no highlight";
    // Enabled and highlighted: red text and its lime shadow.
    QImage hot = draw(true, true);
    EXPECT_GE(InkRows(hot, 0xFF0000).first, 0) << "highlighted in HighLightFont";
    EXPECT_GE(InkRows(hot, 0x00FF00).first, 0) << "with its shadow";
    // With HighLight off, the highlight request is ignored, and the text uses EnableFont's default
    // clBlack.
    p.SetHighLight(false);
    QImage plain = draw(true, true);
    EXPECT_GE(InkRows(plain, 0x000000).first, 0) << "HighLight off: EnableFont";
}

TEST(KitCaptionDrawing, CaptionWidthIsWidestLinePlusMargins) {
    kwo::test::KitApp();
    TCaptionProperty p;
    QFont f = p.GetEnableFont()->ToQFont();
    QFontMetrics fm(f);
    p.SetCaption("ab\nlonger line");
    p.GetMargin()->SetLeft(10);
    p.GetMargin()->SetRight(3);
    // Single-line: the advance of the whole string, '\n' included, plus margins 10 + 3.
    EXPECT_EQ(p.CaptionWidth(f), fm.horizontalAdvance("ab\nlonger line") + 13);
    p.SetMultiLine(true);
    // Multi-line: only the widest line counts, plus the same 13.
    EXPECT_EQ(p.CaptionWidth(f), fm.horizontalAdvance("longer line") + 13);
}
