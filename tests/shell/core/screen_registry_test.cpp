// The one screen registry: typed arguments reach the screen, results come back only on 1, names
// nobody registered, registrations that end with their scope, and one catch point for the program
// and the tests.
#include "shell/core/KwoApplication.h"
#include "shell/core/ScreenIds.h"
#include "shell/core/ScreenRegistry.h"
#include "shell/core/uEmptyForm.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/gui/FormTestApp.h"
#include "tests/support/gui/ScreenTestSupport.h"

#include "controls/vkGraphics.h"
#include "controls/vkImgButton.h"
#include "controls/vkScreen.h"

#include <QDialog>
#include <QImage>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

namespace kwo {
namespace {

struct TProbeArgs {
    std::string Text{};
    int Number = 0;
};
struct TProbeResult {
    std::string Answer{};
};
constexpr TScreenId<TProbeArgs, TProbeResult> kProbeScreen{"TfProbe"};

// A kit screen taking typed arguments and giving a typed result; it answers as the test says.
class TfProbe : public TvkScreen {
public:
    TfProbe(TComponent* owner, QWidget* parent, const TProbeArgs& args)
        : TvkScreen(owner, parent, "fProbe", {300, 200}), Args(args) {
        TLoadingScope loading(this);
        MakeHeader(QString::fromStdString(args.Text));
    }
    TProbeResult Result() const { return {Args.Text + "/" + std::to_string(Args.Number)}; }
    static inline int AnswerWith = 1;
    static inline TProbeArgs Seen;

protected:
    void DoShow() override {
        TvkScreen::DoShow();
        Seen = Args;
        QTimer::singleShot(0, this, [this] { SetModalResult(AnswerWith); });
    }

private:
    TProbeArgs Args;
};

struct ScreenRegistryTest : test::WithFormApp, ::testing::Test {
    TScreenRegistration keep; // what the tests register goes with the test
    QWidget owner;
};

TEST_F(ScreenRegistryTest, TypedArgumentsReachTheScreenAndResultsComeBackOnlyOnOk) {
    RegisterScreen<TfProbe>(kProbeScreen);
    TProbeResult result;
    TfProbe::AnswerWith = 1;
    EXPECT_EQ(OpenScreen(&owner, kProbeScreen, {"메모", 7}, &result), 1);
    EXPECT_EQ(TfProbe::Seen.Text, "메모");
    EXPECT_EQ(TfProbe::Seen.Number, 7);
    EXPECT_EQ(result.Answer, "메모/7");
    EXPECT_EQ(LiveBackdropCount(), 0);

    TfProbe::AnswerWith = 2;
    TProbeResult untouched{"before"};
    EXPECT_EQ(OpenScreen(&owner, kProbeScreen, {"x", 1}, &untouched), 2);
    EXPECT_EQ(untouched.Answer, "before");

    // A menu entry opens it by name, with default arguments, whatever the letter case.
    TfProbe::AnswerWith = 1;
    EXPECT_EQ(OpenScreenByName(&owner, "TFPROBE"), 1);
    EXPECT_EQ(TfProbe::Seen.Number, 0);
}

TEST_F(ScreenRegistryTest, NamesNobodyRegisteredAndMismatchedTypes) {
    EXPECT_EQ(OpenScreen(&owner, kProbeScreen, {"x", 1}), kScreenMissing);
    try {
        OpenScreenByName(&owner, "TfProbe");
        ADD_FAILURE() << "no exception";
    } catch (const EClassNotFound& e) {
        EXPECT_STREQ(e.what(), "Class TfProbe not found");
    }
    // A second id naming the class with other types is a programming error.
    RegisterScreen<TfProbe>(kProbeScreen);
    constexpr TScreenId<TMemoDetailArgs> wrong{"TfProbe"};
    EXPECT_THROW(OpenScreen(&owner, wrong, {"x"}), std::logic_error);
    EXPECT_EQ(LiveBackdropCount(), 0);
}

TEST_F(ScreenRegistryTest, RegistrationsEndWithTheirScope) {
    RegisterScreenClass("TfOuter", [](QWidget* o) { return new QDialog(o); });
    {
        TScreenRegistration inner;
        test::TScreenLog log;
        RegisterScreenClass("TfOuter", test::AnsweringScreen(log, 1));
        RegisterScreenClass("TfInner", test::AnsweringScreen(log, 1));
        EXPECT_EQ(OpenScreenByName(&owner, "TfOuter"), 1);
        EXPECT_EQ(log.Opened, 1);
    }
    EXPECT_TRUE(IsScreenClassRegistered("TfOuter"));
    EXPECT_FALSE(IsScreenClassRegistered("TfInner"));
    // The factory back is the earlier one (a plain dialog, not the answering one).
    QWidget* made = FindScreenClass("TfOuter")(&owner);
    EXPECT_EQ(made->metaObject()->className(), std::string("QDialog"));
    delete made;
}

TEST_F(ScreenRegistryTest, ScreenFailureFreesEverythingAndStopsAtTheOneCatchPoint) {
    RegisterScreen<TProbeArgs, TProbeResult>(kProbeScreen, [](QWidget*, const TProbeArgs&) -> QWidget* {
        throw std::runtime_error("화면을 만들 수 없습니다.");
    });
    EXPECT_THROW(OpenScreen(&owner, kProbeScreen, {}), std::runtime_error);
    EXPECT_EQ(LiveBackdropCount(), 0);

    // The program's application object is the kit's: what an event handler raises is shown by the
    // same catch point the tests run under.
    static_assert(std::is_base_of_v<TvkApplication, TKwoApplication>);
    test::ScriptedDialogs dialogs;
    dialogs.ExpectMessage("화면을 만들 수 없습니다.");
    QTimer::singleShot(0, &owner, [this] { OpenScreen(&owner, kProbeScreen, {}); });
    EXPECT_TRUE(test::WaitUntil([&] { return dialogs.Done(); }));
}

// The main window (1024 x 768 at the origin) under a backdrop, and a 400 x 300 screen in its middle
// under a backdrop of its own, all shown: `paintMain` fills the main window before it shows.
struct TTwoBackdrops {
    TTwoBackdrops(const std::function<void(QWidget& main)>& paintMain, const QColor& screenColour) {
        Main.setFixedSize(1024, 768);
        Main.move(0, 0);
        paintMain(Main);
        Main.show();
        OverMain = std::make_unique<TFEmpty>(&Main);
        OverMain->show();
        Screen.setFixedSize(400, 300);
        Screen.move(312, 234);
        FillBackground(&Screen, screenColour);
        Screen.show();
        OverScreen = std::make_unique<TFEmpty>(&Screen);
        OverScreen->show();
    }

    QWidget Main{nullptr, Qt::FramelessWindowHint};
    QWidget Screen{&Main, Qt::Window | Qt::FramelessWindowHint};
    std::unique_ptr<TFEmpty> OverMain, OverScreen;
};

// `c` under the backdrop's veil.
QColor Dimmed(const QColor& c) {
    auto one = [](int v) { return (v * 55 + 115 * 200 + 127) / 255; };
    return QColor(one(c.red()), one(c.green()), one(c.blue()));
}

bool Near(const QColor& a, const QColor& b) {
    return std::abs(a.red() - b.red()) <= 3 && std::abs(a.green() - b.green()) <= 3 &&
           std::abs(a.blue() - b.blue()) <= 3;
}

// Whether `backdrop` shows about `expected` at the screen point `at`.
bool Shows(TFEmpty& backdrop, QPoint at, const QColor& expected) {
    return Near(backdrop.grab().toImage().pixelColor(backdrop.mapFromGlobal(at)), expected);
}

// What a window with opacity looks like without a compositor is its own painting, so the
// backdrop must paint what lies under it, dimmed: the main window once, a screen with its own
// backdrop over the main window twice outside the screen.
TEST_F(ScreenRegistryTest, TheBackdropDimsWhatLiesUnderItWithoutACompositor) {
    TTwoBackdrops scene(
        [](QWidget& main) {
            auto* left = new QWidget(&main);
            left->setGeometry(0, 0, 512, 768);
            FillBackground(left, QColor(200, 40, 40));
            auto* right = new QWidget(&main);
            right->setGeometry(512, 0, 512, 768);
            FillBackground(right, QColor(40, 180, 60));
        },
        QColor(30, 60, 220));
    const struct {
        const char* where;
        QPoint at;
        QColor expected;
    } cases[] = {
        {"main window, left", {100, 100}, Dimmed(Dimmed(QColor(200, 40, 40)))},
        {"main window, right", {900, 600}, Dimmed(Dimmed(QColor(40, 180, 60)))},
        {"screen", {512, 384}, Dimmed(QColor(30, 60, 220))},
    };
    TFEmpty& overScreen = *scene.OverScreen;
    const QImage shot = overScreen.grab().toImage();
    for (const auto& c : cases) {
        const QColor seen = shot.pixelColor(overScreen.mapFromGlobal(c.at));
        EXPECT_TRUE(Near(seen, c.expected))
            << c.where << ": " << seen.name().toStdString() << " for " << c.expected.name().toStdString();
    }
    EXPECT_TRUE(Shows(*scene.OverMain, QPoint(100, 100), Dimmed(QColor(200, 40, 40))));
}

// What lies under a backdrop goes on changing (the main window's clock, a panel that fills as its
// reply arrives): the backdrop shows each change, dimmed, under one backdrop and under two.
TEST_F(ScreenRegistryTest, TheBackdropKeepsShowingWhatChangesUnderIt) {
    QWidget* clock = nullptr;
    QWidget* panel = nullptr;
    TTwoBackdrops scene(
        [&](QWidget& main) {
            FillBackground(&main, QColor(240, 240, 240));
            clock = new QWidget(&main);
            clock->setGeometry(200, 10, 100, 40);
            FillBackground(clock, QColor(200, 40, 40));
            panel = new QWidget(&main);
            panel->setGeometry(700, 300, 300, 200);
            FillBackground(panel, QColor(40, 180, 60));
            panel->hide();
        },
        QColor(30, 60, 220));
    TFEmpty& overMain = *scene.OverMain;
    TFEmpty& overScreen = *scene.OverScreen;
    const QPoint atClock(250, 30), atPanel(850, 400);
    ASSERT_TRUE(Shows(overMain, atClock, Dimmed(QColor(200, 40, 40))));
    ASSERT_TRUE(Shows(overMain, atPanel, Dimmed(QColor(240, 240, 240))));

    FillBackground(clock, QColor(20, 20, 200)); // the next minute
    panel->show();                              // the reply arrived
    EXPECT_TRUE(test::WaitUntil([&] { return Shows(overMain, atClock, Dimmed(QColor(20, 20, 200))); }));
    EXPECT_TRUE(test::WaitUntil([&] { return Shows(overMain, atPanel, Dimmed(QColor(40, 180, 60))); }));
    EXPECT_TRUE(
        test::WaitUntil([&] { return Shows(overScreen, atClock, Dimmed(Dimmed(QColor(20, 20, 200)))); }));
    EXPECT_TRUE(
        test::WaitUntil([&] { return Shows(overScreen, atPanel, Dimmed(Dimmed(QColor(40, 180, 60)))); }));
    // The screen between the two backdrops changes too.
    FillBackground(&scene.Screen, QColor(220, 200, 30));
    EXPECT_TRUE(
        test::WaitUntil([&] { return Shows(overScreen, QPoint(512, 384), Dimmed(QColor(220, 200, 30))); }));
}

// The tile the pointer rests on when a screen opens over the backdrop loses its hover look: the
// backdrop takes the pointer from everything under it, so the tile is not shown lit under the
// veil, nor left lit after the screen closes.
TEST_F(ScreenRegistryTest, TheBackdropTakesThePointerFromTheTileUnderIt) {
    QWidget main(nullptr, Qt::FramelessWindowHint);
    main.setFixedSize(1024, 768);
    main.move(0, 0);
    auto* tile = new TvkImgButton(nullptr, &main);
    tile->SetAutoSize(false);
    tile->SetBounds(520, 120, 160, 160);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    QTest::mouseMove(main.windowHandle(), QPoint(600, 200));
    ASSERT_TRUE(test::WaitUntil([&] { return tile->MouseInControl(); }));

    bool litUnder = true;
    RegisterScreen(kProbeScreen, [&](QWidget* owner, const TProbeArgs&) {
        litUnder = tile->MouseInControl();
        return new TfProbe(nullptr, owner, {});
    });
    TfProbe::AnswerWith = 2;
    OpenScreen(&main, kProbeScreen, {});
    EXPECT_FALSE(litUnder);
    EXPECT_FALSE(tile->MouseInControl());
    EXPECT_FALSE(tile->underMouse());
}

// A screen that closes on Escape, as every screen with the standard header does.
class TfKeys : public TvkScreen {
public:
    TfKeys(QWidget* parent, const char* name) : TvkScreen(nullptr, parent, name, {400, 300}) {
        TLoadingScope loading(this);
        MakeHeader(QString::fromLatin1(name));
    }
};

// Each screen takes the keyboard as it opens, so that Escape closes it at once; the backdrop under
// it never takes it (a window manager that gave the keyboard to the backdrop would leave the
// screen without it); and once a screen has ended, the keyboard is back in the window it was
// opened over, also for a screen opened over another screen's backdrop.
TEST_F(ScreenRegistryTest, EachScreenTakesTheKeyboardAndGivesItBackWhenItEnds) {
    QWidget main(nullptr, Qt::FramelessWindowHint);
    main.setFixedSize(1024, 768);
    main.move(0, 0);
    auto* edit = new QLineEdit(&main);
    edit->setGeometry(10, 10, 200, 30);
    main.show();
    main.activateWindow();
    ASSERT_TRUE(test::WaitUntil([&] { return main.isActiveWindow(); }));
    edit->setFocus();

    std::vector<QPointer<QWindow>> activated;
    QObject::connect(qApp, &QGuiApplication::focusWindowChanged, &main,
                     [&](QWindow* w) { activated.emplace_back(w); });
    std::vector<QWindow*> backdrops;
    auto active = [](QWidget* w) {
        return test::WaitUntil(
            [w] { return w->windowHandle() && QGuiApplication::focusWindow() == w->windowHandle(); });
    };
    // A key goes where the window system sends it: to the window that has the keyboard.
    auto press = [](Qt::Key key) {
        if (QWindow* w = QGuiApplication::focusWindow())
            QTest::keyClick(w, key);
    };
    // Escape on a screen; one it did not close ends with result 3 a little later, so that the test
    // ends either way.
    auto escape = [&](TvkForm* screen) {
        press(Qt::Key_Escape);
        QTimer::singleShot(std::chrono::seconds(2), screen, [screen] { screen->SetModalResult(3); });
    };
    auto backdropOf = [&](QWidget* screen) {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* b = qobject_cast<TFEmpty*>(w);
                b && b->isVisible() && b->parentWidget() == screen->parentWidget())
                backdrops.push_back(b->windowHandle());
    };

    bool outerHadIt = false, innerHadIt = false, outerHadItBack = false;
    int innerResult = -1;
    const int outerResult = ShowOverBackdrop(&main, [&](QWidget* o) -> QWidget* {
        auto* outer = new TfKeys(o, "fOuter");
        QTimer::singleShot(0, outer, [&, outer] {
            backdropOf(outer);
            outerHadIt = active(outer);
            innerResult = ShowOverBackdrop(outer, [&](QWidget* o2) -> QWidget* {
                auto* inner = new TfKeys(o2, "fInner");
                QTimer::singleShot(0, inner, [&, inner] {
                    backdropOf(inner);
                    innerHadIt = active(inner);
                    escape(inner);
                });
                return inner;
            });
            outerHadItBack = active(outer);
            escape(outer);
        });
        return outer;
    });
    EXPECT_TRUE(outerHadIt);
    EXPECT_TRUE(innerHadIt);
    EXPECT_EQ(innerResult, 2);
    EXPECT_TRUE(outerHadItBack);
    EXPECT_EQ(outerResult, 2);
    EXPECT_EQ(backdrops.size(), 2u);
    for (const QPointer<QWindow>& w : activated)
        EXPECT_EQ(std::find(backdrops.begin(), backdrops.end(), w.data()), backdrops.end())
            << "a backdrop took the keyboard";

    // The main window has it again: what the merchant types goes into its field.
    EXPECT_TRUE(active(&main));
    press(Qt::Key_A);
    EXPECT_EQ(edit->text(), QStringLiteral("a"));
}

} // namespace
} // namespace kwo
