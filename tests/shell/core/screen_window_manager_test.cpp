// Screens over their backdrops on an X server of the test's own, with a window manager that gives
// each new window the keyboard as the window-manager conventions say: a screen opened over the main
// window, and one opened over that screen, each take the keyboard as they open, so that Escape
// closes them at once, and the window manager is told that each screen belongs to the backdrop
// under it, and that backdrop to the window it dims, so that it keeps them stacked in that order.
#include "shell/core/uEmptyForm.h"
#include "tests/support/FocusingWindowManager.h"
#include "tests/support/gui/FormTestApp.h"
#include "tests/support/gui/PrivateScreen.h"
#include "tests/support/gui/ScreenTestSupport.h"

#include "controls/vkScreen.h"

#include <QGuiApplication>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

namespace kwo {
namespace {

using test::FocusingWindowManager;

// Before any widget: the program's windows on the private X server, where a window manager has its
// say about them (the offscreen platform has none).
test::PrivateScreen* const gScreen = test::InstallPrivateScreen(true);

// A screen with the standard header, which Escape closes.
class TfKeys : public TvkScreen {
public:
    TfKeys(QWidget* parent, const char* name) : TvkScreen(nullptr, parent, name, {400, 300}) {
        TLoadingScope loading(this);
        MakeHeader(QString::fromLatin1(name));
    }
};

struct ScreenWindowManagerTest : test::WithFormApp, ::testing::Test {
    ScreenWindowManagerTest() : Display(gScreen->Server->DisplayName()) {}

    // Waits until the window manager has dealt with `maps` windows and the program has taken in
    // where the server put the keyboard; true when `screen` then has it.
    bool HasKeyboard(QWidget* screen, int maps) {
        if (!gScreen->Manager || !test::WaitUntil([&] { return gScreen->Manager->Mapped() >= maps; }))
            return false;
        return test::WaitUntil([&] {
            QWindow* focus = QGuiApplication::focusWindow();
            return focus && focus->winId() == gScreen->Server->InputFocus() &&
                   focus == screen->windowHandle();
        });
    }
    // A key goes where the window system sends it: to the window that has the keyboard.
    static void Press(Qt::Key key) {
        if (QWindow* w = QGuiApplication::focusWindow())
            QTest::keyClick(w, key);
    }
    // Escape on a screen; one it did not close ends with result 3 a little later, so that the test
    // ends either way.
    static void Escape(TvkForm* screen) {
        Press(Qt::Key_Escape);
        QTimer::singleShot(std::chrono::seconds(2), screen, [screen] { screen->SetModalResult(3); });
    }
    std::uint32_t Window(QWidget* w) { return std::uint32_t(w->winId()); }
    TFEmpty* BackdropUnder(QWidget* screen) {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* b = qobject_cast<TFEmpty*>(w);
                b && b->isVisible() && b->parentWidget() == screen->parentWidget())
                return b;
        return nullptr;
    }

    std::string Display;
};

TEST_F(ScreenWindowManagerTest, EachScreenTakesTheKeyboardAndStandsOnItsBackdrop) {
    ASSERT_TRUE(gScreen->Server->Ok()) << "Xvfb did not start";
    ASSERT_TRUE(gScreen->Manager && gScreen->Manager->Ok());
    QWidget main(nullptr, Qt::FramelessWindowHint);
    main.setFixedSize(1024, 768);
    main.move(0, 0);
    main.show();
    ASSERT_TRUE(HasKeyboard(&main, 1));

    bool outerHadIt = false, innerHadIt = false, outerHadItBack = false;
    std::optional<FocusingWindowManager::THints> outerHints, outerBackdropHints, innerHints,
        innerBackdropHints;
    std::uint32_t outerBackdrop = 0, innerBackdrop = 0, outerWindow = 0;
    int innerResult = -1;
    const int outerResult = ShowOverBackdrop(&main, [&](QWidget* o) -> QWidget* {
        auto* outer = new TfKeys(o, "fOuter");
        QTimer::singleShot(0, outer, [&, outer] {
            outerHadIt = HasKeyboard(outer, 3);
            outerWindow = Window(outer);
            if (TFEmpty* b = BackdropUnder(outer)) {
                outerBackdrop = Window(b);
                outerBackdropHints = FocusingWindowManager::Hints(Display, outerBackdrop);
            }
            outerHints = FocusingWindowManager::Hints(Display, outerWindow);
            innerResult = ShowOverBackdrop(outer, [&](QWidget* o2) -> QWidget* {
                auto* inner = new TfKeys(o2, "fInner");
                QTimer::singleShot(0, inner, [&, inner] {
                    innerHadIt = HasKeyboard(inner, 5);
                    if (TFEmpty* b = BackdropUnder(inner)) {
                        innerBackdrop = Window(b);
                        innerBackdropHints = FocusingWindowManager::Hints(Display, innerBackdrop);
                    }
                    innerHints = FocusingWindowManager::Hints(Display, Window(inner));
                    Escape(inner);
                });
                return inner;
            });
            outerHadItBack =
                test::WaitUntil([&] { return QGuiApplication::focusWindow() == outer->windowHandle(); });
            Escape(outer);
        });
        return outer;
    });
    EXPECT_TRUE(outerHadIt);
    EXPECT_TRUE(innerHadIt);
    EXPECT_EQ(innerResult, 2);
    EXPECT_TRUE(outerHadItBack);
    EXPECT_EQ(outerResult, 2);
    EXPECT_TRUE(test::WaitUntil([&] { return QGuiApplication::focusWindow() == main.windowHandle(); }));

    // Each screen belongs to the backdrop under it, each backdrop to the window it dims, and no
    // backdrop takes the keyboard.
    ASSERT_TRUE(outerHints && outerBackdropHints && innerHints && innerBackdropHints);
    EXPECT_EQ(outerBackdropHints->BelongsTo, Window(&main));
    EXPECT_EQ(outerHints->BelongsTo, outerBackdrop);
    EXPECT_EQ(innerBackdropHints->BelongsTo, outerWindow);
    EXPECT_EQ(innerHints->BelongsTo, innerBackdrop);
    EXPECT_FALSE(outerBackdropHints->TakesInput);
    EXPECT_FALSE(innerBackdropHints->TakesInput);
    EXPECT_TRUE(outerHints->TakesInput);
    EXPECT_TRUE(innerHints->TakesInput);
}

} // namespace
} // namespace kwo
