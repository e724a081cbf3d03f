// The shop's drop-down pickers under Openbox, on an X server of the test's own, clicked and typed at
// as a merchant does (XTEST). A press on a row of the open list chooses it; a press outside the list
// closes it whoever gets the press: the window behind the shop, which the window manager gives the
// keyboard and raises (it takes no input while the shop runs, and Qt never hears of the press), or
// another program's window. The keys typed next never reach the closed list: the mobile number's
// prefix stays as the merchant sees it.
#include "messaging/MessagingScreens.h"
#include "messaging/shop/uPaymentMenu.h"
#include "messaging/shop/uProductList.h"

#include "controls/vkPopupGrid.h"
#include "dialogs/XcbParts.h"
#include "library/Session.h"
#include "shell/core/ScreenIds.h"
#include "shell/core/ScreenRegistry.h"
#include "tests/support/FakeKeyboard.h"
#include "tests/support/FakePointer.h"
#include "tests/support/FakeService.h"
#include "tests/support/ReplyBuilders.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/SessionFixture.h"
#include "tests/support/gui/FormTestApp.h"
#include "tests/support/gui/PrivateScreen.h"
#include "tests/support/gui/StepScript.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace kwo {
namespace {

// Before the application: its windows on the private X server, framed by Openbox.
test::PrivateScreen* const gScreen = test::InstallPrivateScreen(test::TWindowManager::Openbox);

const char* kMerchant = R"({"USER_ID":"shop01","ID_OWNER":"홍길동","ID_MOBILE":"010-1234-5678",)"
                        R"("ID_EMAIL":"a@b.kr","ID_DESC":"길동상회"})";

// A window of another program, placed where its user put it (beside the program's windows).
class TForeignWindow {
public:
    TForeignWindow(const std::string& display, const QRect& place) : Connection(ConnectXcb(display)) {
        if (!Connection)
            return;
        xcb_connection_t* c = Connection.get();
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        Window = xcb_generate_id(c);
        const std::uint32_t white = screen->white_pixel;
        xcb_create_window(c, XCB_COPY_FROM_PARENT, Window, screen->root, std::int16_t(place.x()),
                          std::int16_t(place.y()), std::uint16_t(place.width()),
                          std::uint16_t(place.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          screen->root_visual, XCB_CW_BACK_PIXEL, &white);
        // WM_NORMAL_HINTS: the place and size as the user's own (USPosition, USSize).
        std::uint32_t hints[18] = {1 | 2, std::uint32_t(place.x()), std::uint32_t(place.y()),
                                   std::uint32_t(place.width()), std::uint32_t(place.height())};
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, Window, XCB_ATOM_WM_NORMAL_HINTS,
                            XCB_ATOM_WM_SIZE_HINTS, 32, 18, hints);
        xcb_map_window(c, Window);
        RoundTrip(c);
    }
    ~TForeignWindow() {
        if (!Connection)
            return;
        xcb_destroy_window(Connection.get(), Window);
        RoundTrip(Connection.get());
    }
    bool Ok() const { return Connection != nullptr; }
    std::uint32_t Id() const { return Window; }

private:
    TXcbConnection Connection;
    xcb_window_t Window = 0;
};

class ShopPickerDesktop : public ::testing::Test {
public:
    void SetUp() override {
        ASSERT_TRUE(gScreen->Server && gScreen->Server->Ok()) << "Xvfb did not start";
        ASSERT_TRUE(gScreen->Openbox && gScreen->Openbox->Ok()) << "Openbox did not start";
        ASSERT_TRUE(pointer.Ok() && keyboard.Ok()) << "no XTEST on the private X server";
        ASSERT_TRUE(foreign.Ok());
        test::FormApp();
        RegisterMessagingScreens();
        fake.ReplyWith(kProductListService, [](const test::FakeService::Request& r) {
            test::FakeService::Response reply;
            const std::string code = r.Json()["TR_CODE"];
            reply.body =
                test::StandinFixture(code.empty() ? "TULK_COMM_008.json" : "TULK_COMM_008_" + code + ".json");
            return reply;
        });
        fake.Reply(kSmsUseTypeService, test::StandinFixture("TULK_LMSS_009.json"));
        fake.Reply(kSalesAlertCheckService, test::StandinFixture("TULK_SALESDEPOSIT_006.json"));
        std::filesystem::create_directories(gSession.AppDir + "INI");
        std::filesystem::copy_file(KWO_SOURCE_DIR "/tests/messaging/fixtures/CCTVDesc.ini",
                                   gSession.AppDir + "INI/CCTVDesc.ini");
        // The main window the shop opens over.
        owner = std::make_unique<QWidget>();
        owner->setWindowTitle(QStringLiteral("TULK"));
        owner->setGeometry(40, 40, 1024, 768);
        owner->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(owner.get(), 20000));
        qApp->installEventFilter(&downs);
    }
    void TearDown() override { qApp->removeEventFilter(&downs); }

    // Whether the server shows `window` now.
    static bool Shown(std::uint32_t window) {
        const auto state = gScreen->Server->WindowState(window);
        return state && state->Viewable;
    }
    // Whether `window` has the keyboard, as the program and the server both have it.
    static bool HasKeyboard(QWidget* window) {
        return window->isVisible() && QGuiApplication::focusWindow() == window->windowHandle() &&
               gScreen->Server->InputFocus() == std::uint32_t(window->winId());
    }
    void Click(QPoint at) {
        pointer.MoveTo(at.x(), at.y());
        pointer.Press();
        pointer.Release();
    }
    static TfPaymentMenu* Shop() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* shop = dynamic_cast<TfPaymentMenu*>(w); shop && shop->isVisible())
                return shop;
        return nullptr;
    }

    // Counts the down arrows the program receives.
    class TDownCount : public QObject {
    public:
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Down)
                ++Count;
            return false;
        }
        int Count = 0;
    } downs;

    test::FakePointer pointer{gScreen->Server->DisplayName()};
    test::FakeKeyboard keyboard{gScreen->Server->DisplayName()};
    TForeignWindow foreign{gScreen->Server->DisplayName(), QRect(1090, 100, 170, 300)};
    TScreenRegistration screens;
    test::FakeService fake;
    test::ScopedSession session{{"[Resources]\n65053=" + fake.BaseUrl() + "\n"}};
    test::ScriptedDialogs dialogs;
    std::unique_ptr<QWidget> owner;
};

TEST_F(ShopPickerDesktop, APressOnTheListChoosesAndOneOutsideClosesItWhoeverGetsThePress) {
    const struct {
        const char* What;
        std::function<QPoint(ShopPickerDesktop&, TfPaymentMenu&, QWidget& list)> Press;
        std::string Prefix; // the prefix the shop shows after
        bool TypeDown;      // the shop has the keyboard again, and takes a down arrow
    } cases[] = {
        {"the list's second row",
         [](ShopPickerDesktop&, TfPaymentMenu&, QWidget& list) {
             return list.mapToGlobal(QPoint(list.width() / 2, 30 + 15));
         },
         "011", true},
        {"the window behind the shop",
         [](ShopPickerDesktop& t, TfPaymentMenu& shop, QWidget&) {
             const QPoint behind = t.owner->mapToGlobal(QPoint(10, t.owner->height() / 2));
             EXPECT_FALSE(shop.frameGeometry().contains(behind));
             return behind;
         },
         "010", true},
        {"another program's window",
         [](ShopPickerDesktop& t, TfPaymentMenu&, QWidget&) {
             const auto state = gScreen->Server->WindowState(t.foreign.Id());
             EXPECT_TRUE(state && state->Viewable);
             return state ? QPoint(state->X + state->Width / 2, state->Y + state->Height / 2) : QPoint();
         },
         "010", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        QPointer<TfPaymentMenu> shop;
        QPointer<TvkPopupGrid> prefix;
        std::uint32_t listWindow = 0;
        int downsBefore = 0;
        std::string shown; // the prefix the shop shows at the end
        test::StepScript script;
        script
            .Then(
                "the shop has the keyboard", [&] { return (shop = Shop()) && HasKeyboard(shop); },
                [&] {
                    shop->pgcMain->SetActivePageIndex(TfPaymentMenu::pgPackagePay);
                    prefix = shop->Pack.Phone1;
                })
            .Then(
                "the prefix picker shows",
                [&] { return prefix && prefix->isVisible() && Shown(std::uint32_t(shop->winId())); },
                [&] { Click(prefix->mapToGlobal(prefix->rect().center())); })
            .Then(
                "the prefix list shows",
                [&] { return prefix->IsOpen() && Shown(std::uint32_t(prefix->List()->window()->winId())); },
                [&] {
                    listWindow = std::uint32_t(prefix->List()->window()->winId());
                    Click(c.Press(*this, *shop, *prefix->List()));
                })
            .Then("the list closed", [&] { return !prefix->IsOpen() && !Shown(listWindow); });
        if (c.TypeDown)
            script
                .Then(
                    "the shop has the keyboard again", [&] { return HasKeyboard(shop); },
                    [&] {
                        downsBefore = downs.Count;
                        keyboard.Chord({"Down"});
                    })
                .Then("the down arrow arrived", [&] { return downs.Count > downsBefore; });
        script.Then(
            "the end", [] { return true; },
            [&] {
                shown = prefix->Captions()->GetCaption();
                shop->SetModalResult(mrCancel);
            });
        script.Start([&] {
            if (prefix && prefix->IsOpen())
                QTest::keyClick(prefix, Qt::Key_Escape);
            if (shop)
                shop->SetModalResult(mrCancel);
        });
        EXPECT_EQ(OpenScreen(owner.get(), kPaymentMenuScreen, {kMerchant}), 2);
        EXPECT_TRUE(script.Done());
        // The prefix the merchant sees is the one the number is sent with.
        EXPECT_EQ(shown, c.Prefix);
    }
}

} // namespace
} // namespace kwo
