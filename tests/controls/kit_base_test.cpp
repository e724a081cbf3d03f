// The kit's object model and base classes: owners and parents, the loading phase, interfaces by
// GUID, colours, and graphic controls under windowed ones.
#include "tests/controls/KitTestApp.h"

#include "controls/vkClasses.h"
#include "controls/vkColor.h"
#include "controls/vkControls.h"
#include "controls/vkGraphics.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <gtest/gtest.h>
#include <vector>

using namespace kwo;
using kwo::test::Grab;
using kwo::test::Px;

namespace {

// Records the order in which components finish loading and whether they were still loading
// when a property was set.
struct Probe : TComponent {
    Probe(TComponent* owner, std::vector<std::string>* log, const std::string& name)
        : TComponent(owner), Log(log) {
        SetName(name);
    }
    ~Probe() override {
        if (Log)
            Log->push_back("free " + Name());
    }
    void Loaded() override {
        TComponent::Loaded();
        Log->push_back("loaded " + Name() + (IsLoading() ? " (still loading)" : ""));
    }
    std::vector<std::string>* Log;
};

class Plain : public TvkCustomControl {
public:
    Plain(TComponent* owner, QWidget* parent, QColor c) : TvkCustomControl(owner, parent), C(c) {}
    void Paint(QPainter& canvas) override { canvas.fillRect(rect(), C); }
    QColor C;
};

class Patch : public TvkGraphicControl {
public:
    Patch(TComponent* owner, QWidget* parent, QColor c) : TvkGraphicControl(owner, parent), C(c) {}
    void Paint(QPainter& canvas) override { canvas.fillRect(rect(), C); }
    QColor C;
};

} // namespace

// Each component owned by root is created with no variable holding it, so only the owner can free
// it.
TEST(KitComponent, OwnerFreesOwnedLastFirstAndForgetsFreedOnes) {
    std::vector<std::string> log;
    auto* root = new Probe(nullptr, &log, "root");
    auto* a = new Probe(root, &log, "a");
    new Probe(root, &log, "b");
    auto* c = new Probe(root, &log, "c");
    EXPECT_EQ(root->ComponentCount(), 3);
    EXPECT_EQ(c->ComponentIndex(), 2);
    // The lookup matches "B" against the name "b", so FindComponent ignores case.
    EXPECT_EQ(root->FindComponent("B")->Name(), "b");
    // Deleting an owned component takes it out of its owner's list and moves the later ones down:
    // c's index goes from 2 to 1.
    delete a; // leaves the owner's list by itself
    EXPECT_EQ(root->ComponentCount(), 2);
    EXPECT_EQ(c->ComponentIndex(), 1);
    log.clear();
    // The owner is freed first, then what it owns in reverse creation order, c before b; a was
    // already removed, so it is not freed again.
    delete root;
    EXPECT_EQ(log, (std::vector<std::string>{"free root", "free c", "free b"}));
}

TEST(KitComponent, LoadingPhaseCoversLaterComponentsAndEndsOwnedFirst) {
    std::vector<std::string> log;
    Probe form(nullptr, &log, "form");
    auto* before = new Probe(&form, &log, "before");
    {
        // The scope marks the form and everything it already owns as loading, and components
        // created inside the scope start out loading as well.
        TLoadingScope loading(&form);
        EXPECT_TRUE(form.IsLoading());
        EXPECT_TRUE(before->IsLoading());
        auto* during = new Probe(&form, &log, "during");
        EXPECT_TRUE(during->IsLoading());
        {
            // An inner scope on the same owner ends without calling Loaded on anything, so the log
            // stays empty.
            TLoadingScope nested(&form); // a nested scope ends nothing
        }
        EXPECT_TRUE(log.empty());
        EXPECT_TRUE(during->IsLoading());
    }
    // When the outer scope ends, Loaded runs on the owned components in creation order and on the
    // owner last, and none of them reports " (still loading)".
    EXPECT_EQ(log, (std::vector<std::string>{"loaded before", "loaded during", "loaded form"}));
    EXPECT_FALSE(form.IsLoading());
    auto* after = new Probe(&form, &log, "after");
    EXPECT_FALSE(after->IsLoading());
    log.clear();
}

TEST(KitComponent, GuidParsesAndSupportsAnswersOnlyImplementedInterfaces) {
    // Parse is constexpr, so the static_asserts check the fields at compile time: the first three
    // groups become D1, D2 and D3, and the last two groups fill D4 byte by byte, so "857C" gives
    // D4[0] 0x85 and D4[1] 0x7C.
    constexpr TGUID g = TGUID::Parse("{962B7EDF-B0AE-44A2-857C-E9264C1C7744}");
    static_assert(g.D1 == 0x962B7EDF && g.D2 == 0xB0AE && g.D3 == 0x44A2);
    static_assert(g.D4[0] == 0x85 && g.D4[1] == 0x7C && g.D4[2] == 0xE9 && g.D4[7] == 0x44);
    TObject o;
    // p starts non-null so the test can see Supports clear it when the interface is not there.
    void* p = reinterpret_cast<void*>(1);
    EXPECT_FALSE(Supports(&o, g, &p));
    EXPECT_EQ(p, nullptr);
    EXPECT_FALSE(Supports(nullptr, g, &p));
}

TEST(KitColor, LayoutAndFixedSystemColours) {
    // The colour is stored with red in the low byte and blue in the third: 0x12, 0x34, 0x56 pack
    // to 0x563412.
    EXPECT_EQ(RGB(0x12, 0x34, 0x56).Value, 0x563412);
    EXPECT_EQ(GetRValue(0xA4A0A0), 0xA0);
    EXPECT_EQ(GetBValue(0xA4A0A0), 0xA4);
    // A system colour is stored with its high byte set and is resolved only through ColorToRGB.
    EXPECT_EQ(clBtnFace.Value, int32_t(0xFF00000F));
    EXPECT_TRUE(clHighlight.IsSystemColor());
    // Resolved through our table, not the desktop's theme.
    EXPECT_EQ(ColorToRGB(clBtnFace).Value, 0xF0F0F0);
    // In that layout 0xFF9933 is red 0x33, green 0x99 and blue 0xFF, which is exactly what
    // ToQColor returns below.
    EXPECT_EQ(ColorToRGB(clHighlight).Value, 0xFF9933); // RGB 33 99 FF
    EXPECT_EQ(ColorToRGB(clBtnShadow).Value, 0xA0A0A0);
    EXPECT_EQ(ColorToRGB(clRed).Value, 0x0000FF);
    EXPECT_EQ(ToQColor(clRed), QColor(255, 0, 0));
    EXPECT_EQ(ToQColor(clHighlight), QColor(0x33, 0x99, 0xFF));
    // FromQColor reverses the packing: (1, 2, 3) becomes 0x030201.
    EXPECT_EQ(FromQColor(QColor(1, 2, 3)).Value, 0x030201);
}

TEST(KitFont, SubstitutesWindowsFacesAndSizesAtDesignResolution) {
    EXPECT_EQ(SubstituteFontFamilies("맑은 고딕").front(), "NanumGothic");
    EXPECT_EQ(SubstituteFontFamilies("굴림").front(), "NanumGothic");
    EXPECT_EQ(SubstituteFontFamilies("돋움").front(), "NanumGothic");
    EXPECT_EQ(SubstituteFontFamilies("tahoma").front(), "DejaVu Sans");
    EXPECT_TRUE(SubstituteFontFamilies("Tahoma").contains("NanumGothic"));
    // An unknown face still ends its list with NanumGothic as the last choice.
    EXPECT_EQ(SubstituteFontFamilies("Unknown Face").back(), "NanumGothic");

    kwo::test::KitApp();
    TFont f;
    int changes = 0;
    f.OnChange = [&](TObject*) { ++changes; };
    f.SetSize(9);
    // Setting the size it already has raises no OnChange, so only the first SetSize and the
    // SetStyle count, giving 2.
    f.SetSize(9);
    f.SetStyle({TFontStyle::fsBold});
    EXPECT_EQ(changes, 2);
    // Size 9 becomes 12 pixels, a ratio of 4 to 3. Height reports that as a negative number, and
    // ToQFont uses it as the pixel size.
    EXPECT_EQ(f.Height(), -12);
    QFont q = f.ToQFont();
    EXPECT_EQ(q.pixelSize(), 12);
    EXPECT_TRUE(q.bold());
    TFont g;
    g.Assign(f);
    EXPECT_TRUE(g == f);
}

TEST(KitControls, OwnerIsNotParentAndOwnerFreesWhatItOwns) {
    kwo::test::KitApp();
    auto* form = new Plain(nullptr, nullptr, Qt::white);
    auto* panel = new Plain(form, form, Qt::gray);
    // The owner decides who frees the control, and the parent decides where it is drawn; here they
    // differ.
    auto* onPanel = new Plain(form, panel, Qt::red); // owned by the form, drawn on the panel
    EXPECT_EQ(onPanel->Owner(), form);
    EXPECT_EQ(onPanel->Parent(), panel);
    // With no parent given, the control is placed on its owner.
    auto* selfParented = new Patch(form, nullptr, Qt::blue);
    EXPECT_EQ(selfParented->Parent(), form);
    EXPECT_TRUE(onPanel->Visible()) << "visible from creation, before its form is shown";
    onPanel->SetVisible(false);
    EXPECT_FALSE(onPanel->Visible());
    // SetParent keeps a hidden control hidden, and it keeps a visible one visible.
    onPanel->SetParent(form);
    EXPECT_FALSE(onPanel->Visible()) << "a hidden control stays hidden on its new parent";
    selfParented->SetParent(panel);
    EXPECT_TRUE(selfParented->Visible());
    QPointer<QWidget> watch(onPanel);
    // Deleting the form frees onPanel through ownership, even though its parent is panel. The
    // QPointer goes null once the widget is destroyed.
    delete form;
    EXPECT_TRUE(watch.isNull());
}

TEST(KitControls, GraphicControlsStayUnderWindowedSiblingsInCreationOrder) {
    kwo::test::KitApp();
    Plain form(nullptr, nullptr, Qt::white);
    form.resize(100, 40);
    // The spans are: red 0 to 30, green 10 to 60, blue 20 to 70, and black 65 to 75. At x 67, the
    // black windowed control is over the blue picture; at x 80 only the form's white shows.
    auto* windowed = new Plain(&form, &form, Qt::red);
    windowed->SetBounds(0, 0, 30, 40);
    auto* first = new Patch(&form, &form, Qt::green);
    first->SetBounds(10, 0, 50, 40);
    auto* second = new Patch(&form, &form, Qt::blue);
    second->SetBounds(20, 0, 50, 40);
    auto* later = new Plain(&form, &form, Qt::black); // windowed, created last
    later->SetBounds(65, 0, 10, 40);
    QImage img = Grab(form);
    EXPECT_EQ(Px(img, 15, 5), 0xFF0000u) << "the windowed control covers the earlier picture";
    EXPECT_EQ(Px(img, 25, 5), 0xFF0000u);
    EXPECT_EQ(Px(img, 35, 5), 0x0000FFu) << "the later picture lies over the earlier one";
    EXPECT_EQ(Px(img, 67, 5), 0x000000u);
    EXPECT_EQ(Px(img, 80, 5), 0xFFFFFFu);
    // Moving a picture to another parent keeps the rule there.
    second->SetParent(windowed);
    // Once second is inside windowed, it draws over windowed's red at form x 5. At x 35 only green
    // is left.
    second->SetBounds(0, 0, 10, 10);
    img = Grab(form);
    EXPECT_EQ(Px(img, 5, 5), 0x0000FFu);
    EXPECT_EQ(Px(img, 35, 5), 0x00FF00u);
}

TEST(KitControls, SetBoundsRunsResizeAtOnceAndClickNeedsPressAndReleaseInside) {
    kwo::test::KitApp();
    Plain form(nullptr, nullptr, Qt::white);
    auto* c = new Patch(&form, &form, Qt::green);
    int resizes = 0, clicks = 0;
    c->OnResize = [&](TObject*) { ++resizes; };
    c->OnClick = [&](TObject* s) {
        EXPECT_EQ(s, c);
        ++clicks;
    };
    // Only the first call changes the size, so OnResize runs once, and it runs during SetBounds
    // with no events processed.
    c->SetBounds(1, 2, 30, 20);
    c->SetBounds(5, 6, 30, 20); // moved only
    EXPECT_EQ(resizes, 1);
    EXPECT_EQ(c->Left(), 5);
    EXPECT_EQ(c->Height(), 20);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(3, 3), QPointF(3, 3), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent releaseIn(QEvent::MouseButtonRelease, QPointF(4, 4), QPointF(4, 4), Qt::LeftButton,
                          Qt::NoButton, Qt::NoModifier);
    QMouseEvent releaseOut(QEvent::MouseButtonRelease, QPointF(40, 4), QPointF(40, 4), Qt::LeftButton,
                           Qt::NoButton, Qt::NoModifier);
    // The press is at (3, 3). Releasing at x 40, outside the 30-pixel width, gives no click;
    // releasing at (4, 4), inside, gives one click with c as the sender.
    QApplication::sendEvent(c, &press);
    QApplication::sendEvent(c, &releaseOut);
    EXPECT_EQ(clicks, 0);
    QApplication::sendEvent(c, &press);
    QApplication::sendEvent(c, &releaseIn);
    EXPECT_EQ(clicks, 1);
}
