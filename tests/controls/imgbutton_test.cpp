// Picture buttons: radio and check groups among siblings, the modal result a click sets before its
// handler (which may take it back), keys, the state pictures and the form's catch point.
#include "tests/support/gui/FormTestApp.h"
#include "tests/support/gui/ScriptedDialogs.h"

#include "controls/vkForm.h"
#include "controls/vkImgButton.h"

#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdlib>
#include <utility>

using namespace kwo;
using namespace kwo::test;

namespace {

QImage Solid(QColor c, int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(c);
    return img;
}

struct Fixture : WithFormApp, ::testing::Test {
    TvkForm form;
    TvkImgButton* Make(int group, int left = 0, TButtonType type = TButtonType::btRadio) {
        auto* b = new TvkImgButton(&form);
        b->SetAutoSize(false);
        b->SetBounds(left, 0, 60, 30);
        b->SetButtonType(type);
        b->SetGroupIndex(group);
        return b;
    }
    void SetUp() override {
        form.resize(400, 200);
        form.show();
    }
};

} // namespace

using ImgButton = Fixture;

TEST_F(ImgButton, RadioGroupKeepsOneButtonDown) {
    TvkImgButton* a = Make(10, 0);
    TvkImgButton* b = Make(10, 70);
    TvkImgButton* other = Make(11, 140);
    ClickOn(a);
    EXPECT_TRUE(a->Downed());
    other->SetDowned(true);
    ClickOn(b);
    EXPECT_TRUE(b->Downed());
    EXPECT_FALSE(a->Downed()) << "a sibling of the group going down releases it";
    EXPECT_TRUE(other->Downed()) << "another group is left alone";
    ClickOn(b);
    EXPECT_TRUE(b->Downed()) << "clicking a down radio button keeps it down";
    EXPECT_EQ(b->State(), TvkImgButton::stDowned);
}

TEST_F(ImgButton, CheckGroupTogglesAndReleasesTheDownSibling) {
    TvkImgButton* a = Make(3, 0, TButtonType::btCheck);
    TvkImgButton* b = Make(3, 70, TButtonType::btCheck);
    ClickOn(a);
    EXPECT_TRUE(a->Downed());
    ClickOn(a);
    EXPECT_FALSE(a->Downed());
    EXPECT_EQ(a->State(), TvkImgButton::stNormal);
    ClickOn(a);
    ClickOn(b);
    EXPECT_TRUE(b->Downed());
    EXPECT_FALSE(a->Downed());
}

TEST_F(ImgButton, SetDownedAndGroupIndexRules) {
    TvkImgButton* a = Make(5, 0);
    TvkImgButton* hidden = Make(5, 70);
    hidden->hide();
    a->SetDowned(true);
    hidden->SetDowned(true);
    EXPECT_FALSE(a->Downed()) << "a hidden button of the group still releases its siblings";
    hidden->SetGroupIndex(-5);
    EXPECT_EQ(hidden->GroupIndex(), 5);
    EXPECT_TRUE(hidden->Downed());
    hidden->SetGroupIndex(-1);
    EXPECT_FALSE(hidden->Downed()) << "leaving the group raises it";
    // Buttons not in a group stay independent.
    TvkImgButton* x = Make(-1, 140);
    TvkImgButton* y = Make(-1, 210);
    ClickOn(x);
    ClickOn(y);
    EXPECT_FALSE(x->Downed());
}

TEST_F(ImgButton, ClickSetsModalResultBeforeTheHandlerWhichMayVetoIt) {
    TvkImgButton* ok = Make(-1, 0);
    ok->SetModalResult(mrOk);
    TvkImgButton* veto = Make(-1, 70);
    veto->SetModalResult(mrYes);
    int seen = -1;
    veto->OnClick = [&](TObject*) {
        seen = form.ModalResult();
        form.SetModalResult(mrNone);
    };
    TvkImgButton* zero = Make(-1, 140);

    QTimer::singleShot(0, &form, [&] {
        ClickOn(veto);
        // The veto kept the dialog open; a zero-result button resets the result too.
        QTimer::singleShot(20, &form, [&] {
            EXPECT_TRUE(form.isVisible());
            form.SetModalResult(7);
            ClickOn(zero);
            EXPECT_EQ(form.ModalResult(), 0);
            QTimer::singleShot(20, &form, [&] { ClickOn(ok); });
        });
    });
    EXPECT_EQ(form.ShowModal(), mrOk);
    EXPECT_EQ(seen, mrYes) << "the handler sees the result the click set";
    EXPECT_FALSE(form.isVisible());
}

TEST_F(ImgButton, EnterNextAndEnterClick) {
    TvkImgButton* a = Make(-1, 0);
    TvkImgButton* b = Make(-1, 70);
    form.activateWindow();
    int clicks = 0;
    a->OnClick = [&](TObject*) { ++clicks; };
    a->SetEnterNext(true);
    a->setFocus();
    QTest::keyClick(a, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(clicks, 0) << "EnterNext alone moves the focus without clicking";
    EXPECT_EQ(form.focusWidget(), b);

    a->SetEnterClick(true);
    a->setFocus();
    QTest::keyClick(a, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(clicks, 1) << "EnterClick fires once";
    EXPECT_EQ(form.focusWidget(), b) << "and the focus moves once";

    a->SetEnterNext(false);
    a->setFocus();
    QTest::keyClick(a, Qt::Key_Space);
    QCoreApplication::processEvents();
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(form.focusWidget(), a);
}

TEST_F(ImgButton, PicturesByStateAndSize) {
    auto* b = new TvkImgButton(&form);
    b->SetBounds(10, 10, 75, 25);
    b->ButtonImg()->GetImgEnabled()->SetImage(Solid(Qt::red, 90, 40));
    EXPECT_EQ(b->size(), QSize(90, 40)) << "AutoSize takes the picture's size";
    b->SetEnabled(false);
    EXPECT_EQ(b->StatePicture(), b->ButtonImg()->GetImgEnabled()) << "no disabled picture: the enabled one";
    b->ButtonImg()->GetImgDisabled()->SetImage(Solid(Qt::gray, 90, 40));
    EXPECT_EQ(b->StatePicture(), b->ButtonImg()->GetImgDisabled());
    b->SetEnabled(true);

    // Without AutoSize the height follows the picture and the middle stretches.
    auto* wide = new TvkImgButton(&form);
    wide->SetAutoSize(false);
    wide->SetBounds(10, 80, 120, 25);
    QImage pic(30, 40, QImage::Format_RGB32);
    pic.fill(Qt::blue);
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 5; ++x)
            pic.setPixel(x, y, qRgb(255, 0, 0));
        for (int x = 8; x < 30; ++x)
            pic.setPixel(x, y, qRgb(0, 255, 0));
    }
    wide->ButtonImg()->GetImgEnabled()->SetImage(pic);
    EXPECT_EQ(wide->size(), QSize(120, 40));
    const QImage shot = wide->grab().toImage();
    EXPECT_EQ(shot.pixel(2, 20) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(shot.pixel(60, 20) & 0xFFFFFF, 0x0000FFu) << "the middle is stretched";
    EXPECT_EQ(shot.pixel(115, 20) & 0xFFFFFF, 0x00FF00u) << "the right slice sits at the edge";
}

// The rows of `shot` between `left` and `right` (exclusive) with anything darker than light grey.
std::pair<int, int> InkRows(const QImage& shot, int left, int right) {
    int top = -1, bottom = -1;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = left; x < right; ++x)
            if (qGray(shot.pixel(x, y)) < 200) {
                top = top < 0 ? y : top;
                bottom = y;
            }
    return {top, bottom};
}

// A mark beside its caption (a check box, a radio circle) stands in the middle of a taller button,
// level with the caption, and the caption stays where it is when the button is chosen; a caption
// on its picture still moves down with the pressed picture.
TEST_F(ImgButton, AMarkBesideItsCaptionStandsLevelWithItChosenOrNot) {
    auto* mark = new TvkImgButton(&form);
    mark->SetImgBtnRect(TImgBtnRect::ibrNone);
    mark->SetButtonType(TButtonType::btCheck);
    mark->SetGroupIndex(3);
    mark->SetColor(clWhite);
    mark->SetBounds(10, 10, 100, 26);
    mark->Captions()->SetCaption("가나");
    mark->Captions()->SetHorizon(THorizon::thRightJustify);
    mark->Captions()->SetVertical(TVertical::tvCenter);
    mark->ButtonImg()->GetImgEnabled()->SetImage(Solid(Qt::black, 16, 16));
    mark->ButtonImg()->GetImgDowned()->SetImage(Solid(Qt::black, 16, 16));
    ASSERT_EQ(mark->height(), 26);
    const QImage up = mark->grab().toImage();
    EXPECT_EQ(InkRows(up, 0, 16), std::make_pair(5, 20)) << "the mark in the middle of 26 rows";
    const auto caption = InkRows(up, 16, up.width());
    ASSERT_GE(caption.first, 0);
    EXPECT_LE(std::abs((caption.first + caption.second) - (5 + 20)), 2) << "level with the mark";
    ClickOn(mark);
    ASSERT_TRUE(mark->Downed());
    const QImage down = mark->grab().toImage();
    EXPECT_EQ(InkRows(down, 0, 16), std::make_pair(5, 20));
    EXPECT_EQ(InkRows(down, 16, down.width()), caption) << "the chosen caption stays level";

    auto* onPicture = Make(4, 200);
    onPicture->SetColor(clWhite);
    onPicture->Captions()->SetCaption("가나");
    onPicture->Captions()->SetHorizon(THorizon::thCenter);
    onPicture->Captions()->SetVertical(TVertical::tvCenter);
    onPicture->ButtonImg()->GetImgEnabled()->SetImage(Solid(Qt::white, 60, 30));
    const auto raised = InkRows(onPicture->grab().toImage(), 0, 60);
    ClickOn(onPicture);
    const auto pressed = InkRows(onPicture->grab().toImage(), 0, 60);
    EXPECT_GT(pressed.first, raised.first) << "the pressed picture's caption moves down";
}

// A chosen tab that takes the keyboard at rest (the focus moving on to it from a button whose page
// hid) shows its chosen picture still: its white caption is written for it, and would not read on
// the light one.
TEST_F(ImgButton, AChosenButtonTakingTheKeyboardStillShowsChosen) {
    TvkImgButton* other = Make(10, 0);
    TvkImgButton* chosen = Make(10, 70);
    for (TvkImgButton* b : {other, chosen}) {
        b->ButtonImg()->GetImgEnabled()->SetImage(Solid(QColor(230, 232, 236), 60, 30));
        b->ButtonImg()->GetImgDowned()->SetImage(Solid(QColor(30, 55, 90), 60, 30));
    }
    chosen->SetDowned(true);
    ASSERT_EQ(chosen->StatePicture(), chosen->ButtonImg()->GetImgDowned());
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    // The keyboard goes elsewhere (the chosen button comes to rest), then to it.
    other->setFocus();
    ASSERT_EQ(form.focusWidget(), other);
    chosen->setFocus();
    ASSERT_EQ(form.focusWidget(), chosen);
    EXPECT_EQ(chosen->StatePicture(), chosen->ButtonImg()->GetImgDowned());
    EXPECT_EQ(QColor(chosen->grab().toImage().pixel(5, 15)), QColor(30, 55, 90));
    // One not chosen shows its own picture with the keyboard.
    other->setFocus();
    EXPECT_EQ(other->StatePicture(), other->ButtonImg()->GetImgEnabled());
}

TEST_F(ImgButton, AnExceptionInAHandlerIsShownAndStopsThere) {
    ScriptedDialogs dialogs;
    dialogs.ExpectMessage("빈 값");
    TvkImgButton* a = Make(-1, 0);
    a->OnClick = [](TObject*) { throw std::runtime_error("빈 값"); };
    ClickOn(a);
    EXPECT_TRUE(dialogs.Done());
}
