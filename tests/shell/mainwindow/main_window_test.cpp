// The main window on the offscreen platform: menu buttons from the menu file, back-office buttons,
// screens over the backdrop (freed also when they fail), the kinds of entry with the deferred
// action, the sub-menu chooser, the panel layout and its persistence, isolated start-up steps, the
// shared viewer, and the program's end on 예 with a page window open.
#include "controls/ResourceLib.h"
#include "controls/vkImgButton.h"
#include "controls/vkPopupGrid.h"
#include "controls/vkTabs.PageControl.h"
#include "library/Lib.WebProtocol.h"
#include "library/Lib.lzoUtils.h"
#include "library/Session.h"
#include "library/TEncJSONObject.h"
#include "shell/core/ShellMessages.h"
#include "shell/core/uEmptyForm.h"
#include "shell/mainwindow/uMain.h"
#include "shell/mainwindow/uSetting.Model.h"
#include "shell/mainwindow/uSetting.h"
#include "shell/mainwindow/uSubMenu.h"
#include "shell/web/BrowserWindow.h"
#include "shell/web/IWebView.h"
#include "shell/web/uComomWeb.h"
#include "tests/support/FakeService.h"
#include "tests/support/RecordingDialogs.h"
#include "tests/support/SessionFixture.h"

#include "tests/support/gui/FormTestApp.h"
#include "tests/support/gui/Legibility.h"
#include "tests/support/gui/ScreenTestSupport.h"
#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <vector>

namespace kwo {
namespace {

QApplication& App() {
    return test::FormApp();
}

constexpr char kMenuFile[] = R"({"menulist":[
  {"menuID":"1001","x":24,"y":120,"img":"btn_menu_1001","issub":0,"plugin":"TfWinScreen","isplug":0,"isLgin":"1","log_code":""},
  {"menuID":"1010","x":190,"y":120,"img":"btn_menu_1010","issub":1,"isplug":0,"submenu":[
     {"menuID":"1011","isplug":0,"plugin":"TfFirstSub","isLgin":"0"},
     {"menuID":"1012","isplug":0,"plugin":"TfWinScreen","isLgin":"0"}]},
  {"menuID":"1015","x":190,"y":286,"img":"btn_menu_1015","issub":0,"isplug":1},
  {"menuID":"1021","x":356,"y":286,"img":"btn_menu_1021","issub":0,"isplug":9},
  {"menuID":"1022","x":356,"y":286,"img":"btn_menu_1022","issub":0,"isplug":4},
  {"menuID":"1023","x":522,"y":286,"img":"btn_menu_1023","issub":0,"isplug":2},
  {"menuID":"1033","x":522,"y":452,"img":"btn_menu_1033","issub":0,"plugin":"TfWinOther","isplug":3,"isLgin":"0"},
  {"menuID":"1040","x":24,"y":452,"img":"btn_menu_1040","issub":0,"plugin":"TfBroken","isplug":0,"isLgin":"0"}
]})";

// A kit button of the window by its name.
TvkImgButton* Button(QWidget& root, const char* name) {
    auto* button = dynamic_cast<TvkImgButton*>(root.findChild<QWidget*>(QString::fromLatin1(name)));
    EXPECT_NE(button, nullptr) << name;
    return button;
}

// A screen that closes itself with `result` as soon as its modal loop runs, noting the backdrops.
using test::TScreenLog;
TScreenFactory Answering(TScreenLog& log, int result) {
    return test::AnsweringScreen(log, result, LiveBackdropCount);
}

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        App();
        session.WriteFile("DATA/menuList.cfg", kMenuFile);
        RegisterScreenClass("TfWinScreen", Answering(screen, 1));
        RegisterScreenClass("TfFirstSub", Answering(firstSub, 1));
        RegisterScreenClass("TfWinOther", Answering(other, 1));
        RegisterScreenClass("TfBroken",
                            [](QWidget*) -> QWidget* { throw std::runtime_error("screen failed"); });
        gSession.HxpYN = gSession.HxpYNStored = false;
        gSession.KlvYN.clear();
    }
    void TearDown() override {
        for (const char* name : {"TfWinScreen", "TfFirstSub", "TfWinOther", "TfBroken"})
            UnregisterScreenClass(name);
    }

    std::unique_ptr<TfMain> MakeMain() {
        auto main = std::make_unique<TfMain>(TShellServices{});
        main->SetAccountPageFactory([this](int tag, bool, QWidget* dock) -> QWidget* {
            accountTags.push_back(tag);
            return new QWidget(dock);
        });
        main->show();
        return main;
    }

    test::FakeService fake;
    test::ScopedSession session{{"[Resources]\n65053=" + fake.BaseUrl() + "\n"}};
    test::RecordingDialogs dialogs;
    TScreenLog screen, firstSub, other;
    std::vector<int> accountTags;
};

TEST_F(MainWindowTest, MenuButtonsSitWhereTheMenuFileSaysAndBackOfficeFollowsHxp) {
    auto main = MakeMain();
    ASSERT_EQ(main->MenuButtons().size(), 8u);
    struct {
        const char* id;
        int x, y, tag;
    } expected[] = {
        {"1001", 24, 120, 9000}, {"1010", 190, 120, 9001}, {"1023", 522, 286, 9005}, {"1040", 24, 452, 9007}};
    for (const auto& e : expected) {
        TvkImgButton* b = main->MenuButton(e.id);
        ASSERT_NE(b, nullptr) << e.id;
        EXPECT_EQ(b->pos(), QPoint(e.x, e.y)) << e.id;
        EXPECT_EQ(b->Tag(), e.tag) << e.id;
        EXPECT_TRUE(b->isVisible()) << e.id;
    }
    EXPECT_FALSE(main->MenuButton("1015")->isVisible());
    EXPECT_FALSE(main->MenuButton("1022")->isVisible());
    EXPECT_TRUE(main->MenuButton("1021")->isVisible());
    EXPECT_EQ(main->size(), QSize(1024, 768));

    // HXP_YN "Y" in the registry before any login: the back-office button replaces the partner one.
    main.reset();
    gSession.Registry.WriteValue(RegistryHive::LocalMachine, "SOFTWARE\\KWO", "HXP_YN", " Y ");
    main = MakeMain();
    EXPECT_TRUE(gSession.HxpYNStored);
    EXPECT_TRUE(main->MenuButton("1022")->isVisible());
    EXPECT_FALSE(main->MenuButton("1021")->isVisible());
    main->FreeMenuButtons();
    EXPECT_TRUE(main->MenuButtons().empty());
}

TEST_F(MainWindowTest, TheTitleBarMovesTheWindowOnlyOnceThePointerIsDragged) {
    auto main = MakeMain();
    std::vector<QPoint> handedFrom; // where each drag handed to the window manager began
    main->TitleDrag.StartMove = [&](QWidget*, QPoint press, QPoint) {
        handedFrom.push_back(press);
        return true;
    };
    auto send = [](QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent e(type, QPointF(at), QPointF(w->mapToGlobal(at)), button, held, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    };
    for (const char* name : {"Panel1", "lblTime"}) {
        auto* bar = main->findChild<QWidget*>(QString::fromLatin1(name));
        ASSERT_NE(bar, nullptr) << name;
        handedFrom.clear();
        const QPoint at(10, 10);
        // A click, however quick, leaves the window where it is: nothing is left for the window
        // manager to drag once the button is up.
        send(bar, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        send(bar, QEvent::MouseMove, at + QPoint(1, 0), Qt::NoButton, Qt::LeftButton);
        send(bar, QEvent::MouseButtonRelease, at + QPoint(1, 0), Qt::LeftButton, Qt::NoButton);
        EXPECT_TRUE(handedFrom.empty()) << name;
        // A drag hands the window to the window manager once, as the pointer leaves the press, from
        // the point pressed.
        send(bar, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        const QPoint away = at + QPoint(QApplication::startDragDistance() + 1, 0);
        send(bar, QEvent::MouseMove, away, Qt::NoButton, Qt::LeftButton);
        send(bar, QEvent::MouseMove, away + QPoint(5, 5), Qt::NoButton, Qt::LeftButton);
        EXPECT_EQ(handedFrom, std::vector<QPoint>{bar->mapToGlobal(at)}) << name;
        send(bar, QEvent::MouseButtonRelease, away, Qt::LeftButton, Qt::NoButton);
        // A pointer passing over without a press moves nothing.
        send(bar, QEvent::MouseMove, away + QPoint(30, 0), Qt::NoButton, Qt::NoButton);
        EXPECT_EQ(handedFrom.size(), 1u) << name;
    }
}

// Without a window manager to take it, the window follows the pointer by itself, the point pressed
// under the pointer, until the button is let go.
TEST_F(MainWindowTest, WithoutAWindowManagerTheWindowFollowsThePointerByTheGrabbedPoint) {
    auto main = MakeMain();
    main->move(40, 30);
    main->TitleDrag.StartMove = [](QWidget*, QPoint, QPoint) { return false; };
    auto* bar = main->findChild<QWidget*>(QStringLiteral("Panel1"));
    ASSERT_NE(bar, nullptr);
    const QPoint press = bar->mapToGlobal(QPoint(200, 10));
    auto send = [&](QEvent::Type type, QPoint global, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent e(type, QPointF(bar->mapFromGlobal(global)), QPointF(global), button, held,
                      Qt::NoModifier);
        QApplication::sendEvent(bar, &e);
    };
    send(QEvent::MouseButtonPress, press, Qt::LeftButton, Qt::LeftButton);
    for (const QPoint& by : {QPoint(12, 6), QPoint(100, 50), QPoint(200, 100)}) {
        send(QEvent::MouseMove, press + by, Qt::NoButton, Qt::LeftButton);
        EXPECT_EQ(main->pos(), QPoint(40, 30) + by);
    }
    send(QEvent::MouseButtonRelease, press + QPoint(200, 100), Qt::LeftButton, Qt::NoButton);
    send(QEvent::MouseMove, press + QPoint(300, 100), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(main->pos(), QPoint(240, 130));
}

TEST_F(MainWindowTest, ScreenOpensOverTheBackdropAndBothAreFreedAlsoWhenTheScreenFails) {
    auto main = MakeMain();
    main->SetPosData(R"({"USER_ID":"shop"})");
    ASSERT_EQ(main->CheckInit(), 0);

    main->MenuButton("1001")->Click();
    EXPECT_EQ(screen.Opened, 1);
    EXPECT_EQ(screen.BackdropsSeen, 1);
    EXPECT_EQ(LiveBackdropCount(), 0);

    // The screen cannot be made: the failure reaches the one handler, nothing is left behind.
    EXPECT_THROW(main->State().MenuClick(TJSONObject(R"({"menuID":"1040","isplug":0,"plugin":"TfBroken"})")),
                 std::runtime_error);
    EXPECT_EQ(LiveBackdropCount(), 0);

    // The screen ran and the result reading raised: the screen and then the backdrop are freed.
    QPointer<QWidget> made;
    TScreenLog log;
    TScreenFactory factory = Answering(log, 1);
    EXPECT_THROW(ShowOverBackdrop(
                     main.get(), [&](QWidget* o) { return made = factory(o), made.data(); },
                     [](QWidget&) { throw std::runtime_error("reading failed"); }),
                 std::runtime_error);
    EXPECT_TRUE(made.isNull());
    EXPECT_EQ(LiveBackdropCount(), 0);

    // Results are read only on 1.
    bool read = false;
    TScreenLog cancelled;
    EXPECT_EQ(ShowOverBackdrop(main.get(), Answering(cancelled, 2), [&](QWidget&) { read = true; }), 2);
    EXPECT_FALSE(read);
}

TEST_F(MainWindowTest, DeferredMenuRunsOnceAfterTheNextReturnHome) {
    auto main = MakeMain();
    main->MenuButton("1001")->Click(); // needs a login: the login page docks instead
    EXPECT_EQ(screen.Opened, 0);
    EXPECT_EQ(main->PendingAction(), paOpenMenu);
    EXPECT_EQ(accountTags, std::vector<int>{3001});
    EXPECT_TRUE(main->findChild<QWidget*>("panHome")->isVisible());
    EXPECT_FALSE(main->findChild<QWidget*>("panMenus")->isVisible());

    main->SetPosData(R"({"USER_ID":"shop"})");
    main->State().HandleWindowMessage({WM_SHOW_HOME, 0, 0});
    EXPECT_EQ(screen.Opened, 1);
    EXPECT_EQ(main->PendingAction(), paNone);
    EXPECT_FALSE(main->findChild<QWidget*>("panHome")->isVisible());
    EXPECT_TRUE(main->DockPanel()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly).isEmpty());

    main->CloseDockedForms(); // runs once only
    EXPECT_EQ(screen.Opened, 1);

    // btnHome forgets the deferred action.
    main->SetPosData("{}");
    main->State().PosData.clear();
    main->MenuButton("1001")->Click();
    EXPECT_EQ(main->PendingAction(), paOpenMenu);
    Button(*main, "btnHome")->Click();
    EXPECT_EQ(screen.Opened, 1);
}

TEST_F(MainWindowTest, OtherKindsAndTheSubMenuChooser) {
    auto main = MakeMain();
    main->SetPosData(R"({"USER_ID":"shop"})");

    // Kind 2 without the affiliated service: the message, nothing opened.
    main->MenuButton("1023")->Click();
    ASSERT_FALSE(dialogs.Messages().empty());
    EXPECT_EQ(dialogs.Messages().back(), "매출관리 서비스에 가입된 회원만 이용이 가능 합니다.");
    // Kind 3 with a class other than the partner mall: nothing beyond the look-up.
    main->MenuButton("1033")->Click();
    EXPECT_EQ(other.Opened, 0);

    // The chooser: its one button yields the second sub-entry, over a backdrop of its own.
    int backdropsWhileChoosing = -1;
    QTimer::singleShot(0, main.get(), [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* chooser = dynamic_cast<TfSubMenu*>(w); chooser && chooser->isVisible()) {
                backdropsWhileChoosing = LiveBackdropCount();
                chooser->btnMenu2->Click();
            }
    });
    main->MenuButton("1010")->Click();
    EXPECT_EQ(backdropsWhileChoosing, 1);
    EXPECT_EQ(firstSub.Opened, 0);
    EXPECT_EQ(screen.Opened, 1);
    EXPECT_EQ(LiveBackdropCount(), 0);

    // Closed with its close button: nothing runs.
    QTimer::singleShot(0, main.get(), [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* chooser = dynamic_cast<TfSubMenu*>(w); chooser && chooser->isVisible())
                chooser->btnClose->Click();
    });
    main->MenuButton("1010")->Click();
    EXPECT_EQ(screen.Opened, 1);
}

TEST_F(MainWindowTest, StartupStepsAreIsolated) {
    auto main = std::make_unique<TfMain>(TShellServices{});
    std::vector<std::string> ran;
    main->StartupLoads.Weather = [&](TfMain&) { ran.push_back("weather"); };
    main->StartupLoads.News = [&](TfMain&) -> void { throw std::runtime_error("bad news reply"); };
    main->StartupLoads.Notices = [&](TfMain&) -> void { throw std::runtime_error("bad notice reply"); };
    main->StartupLoads.Memos = [&](TfMain&) { ran.push_back("memos"); };
    main->StartupLoads.AutoLogin = [&](TfMain&) { ran.push_back("auto login"); };
    gSession.LogFile.clear();
    main->show();
    // The local memos fill before the window shows; what may wait on a server starts after its
    // first paint.
    EXPECT_EQ(ran, (std::vector<std::string>{"memos"}));
    ASSERT_TRUE(test::WaitUntil([&] { return main->StartupLoadsStarted(); }));
    EXPECT_EQ(main->FailedStartupSteps, (std::vector<std::string>{"news", "notices"}));
    // The day's log file is fixed at the first showing.
    EXPECT_NE(gSession.LogFile.find("/Logs/KWO_Client"), std::string::npos) << gSession.LogFile;
    EXPECT_EQ(ran, (std::vector<std::string>{"memos", "weather", "auto login"}));
    EXPECT_EQ(main->MenuButtons().size(), 8u);
    EXPECT_TRUE(main->findChild<QWidget*>("btn21")->isVisible());
    // The main window's start-up never starts the web engine.
    EXPECT_FALSE(WebEngineStarted());
}

TEST_F(MainWindowTest, APressOnTheWindowReachesTheTileUnderThePointer) {
    auto main = MakeMain();
    main->SetPosData(R"({"USER_ID":"shop"})");
    ASSERT_EQ(main->CheckInit(), 0);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
    // Through the window as the platform delivers it, not straight to the button: whatever
    // watches the window must let the press and release through to the tile under them.
    QWidget* tile = main->MenuButton("1001");
    const QPoint at = tile->mapTo(main->window(), tile->rect().center());
    QTest::mouseClick(main->windowHandle(), Qt::LeftButton, {}, at);
    EXPECT_EQ(screen.Opened, 1);
}

TEST_F(MainWindowTest, OpensItsHandlesAndClosesOnlyWhenTheUserSaysYes) {
    const auto posCode = [] {
        return gSession.Registry.ReadValue(RegistryHive::LocalMachine, kPosKey, kPosValue);
    };
    gSession.Registry.WriteValue(RegistryHive::LocalMachine, kPosKey, kPosValue, "POS01");
    auto main = MakeMain();
    // The window and application handles plug-ins post to are opened at the first showing.
    TShellState& state = main->State();
    EXPECT_NE(state.HostHandle, 0u);
    EXPECT_NE(state.HostAppHandle, 0u);
    EXPECT_NE(state.HostHandle, state.HostAppHandle);
    EXPECT_EQ(state.WindowHandle, state.HostHandle);

    dialogs.answers = {mrNo};
    Button(*main, "btnClose")->Click();
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(posCode(), "POS01");
    ASSERT_EQ(dialogs.prompts.size(), 1u);
    EXPECT_EQ(dialogs.prompts[0].caption, "TULK");
    EXPECT_EQ(dialogs.prompts[0].text, "TULK를 종료 하시겠습니까?");
    EXPECT_EQ(dialogs.prompts[0].buttons, mbYes | mbNo);

    dialogs.answers = {mrYes};
    Button(*main, "btnClose")->Click();
    EXPECT_FALSE(main->isVisible());
    EXPECT_FALSE(posCode());
}

// 예 ends the program, whatever else of it is open: a page in a window of its own (the back office,
// a partner's page) neither keeps the program running without its main window nor outlives it. 아니오
// leaves both as they are.
TEST_F(MainWindowTest, YesEndsTheProgramWithAPageWindowOpen) {
    auto* app = TvkApplication::Instance();
    ASSERT_NE(app, nullptr);
    const struct {
        const char* What;
        std::function<void(TfMain&)> Close;
    } closes[] = {
        {"the close button", [](TfMain& main) { Button(main, "btnClose")->Click(); }},
        {"the desktop's close", [](TfMain& main) { main.windowHandle()->close(); }},
    };
    for (const auto& c : closes) {
        SCOPED_TRACE(c.What);
        auto main = MakeMain();
        app->SetMainForm(main.get());
        QPointer<TBrowserWindow> page = new TBrowserWindow(QStringLiteral("백오피스"));
        page->SetPage(new QLabel(QStringLiteral("BOS"), page));
        page->Place(100, 100, 640, 480, false);
        page->ShowInFront();
        dialogs.prompts.clear();
        QTimer::singleShot(0, main.get(), [&] {
            dialogs.answers = {mrNo};
            c.Close(*main);
            EXPECT_TRUE(main->isVisible());
            EXPECT_TRUE(page && page->isVisible());
            dialogs.answers = {mrYes};
            c.Close(*main);
        });
        // Should the program run on, the test ends its loop itself, and fails.
        bool ranOn = false;
        QTimer stop;
        stop.setSingleShot(true);
        QObject::connect(&stop, &QTimer::timeout, &stop, [&ranOn] {
            ranOn = true;
            QCoreApplication::exit(1);
        });
        stop.start(30000);
        EXPECT_EQ(QApplication::exec(), 0);
        EXPECT_FALSE(ranOn) << "the program ran on after 예";
        EXPECT_EQ(dialogs.prompts.size(), 2u);
        EXPECT_FALSE(main->isVisible());
        EXPECT_TRUE(page.isNull()) << "the page's window outlived the program's end";
        delete page.data();
        app->SetMainForm(nullptr);
    }
}

TEST(PanelLayoutModel, DefaultPlacesNewsThenMemoAndKeepsOneRowShown) {
    TJSONObject settings(kDefaultLayoutSettings);
    auto rows = ReadPanelRows(settings, kLayoutGroup2);
    ASSERT_EQ(rows.size(), 3u);
    auto placed = LayoutTabButtons(rows, [](const std::string&) { return 78; });
    ASSERT_EQ(placed.size(), 3u);
    EXPECT_EQ(placed[0].Number, "21");
    EXPECT_EQ(placed[0].Left, 16);
    EXPECT_FALSE(placed[1].Visible); // business information starts hidden
    EXPECT_EQ(placed[2].Number, "23");
    EXPECT_EQ(placed[2].Left, 94);

    EXPECT_TRUE(SetRowShown(rows, "pnlS21", false));
    EXPECT_FALSE(SetRowShown(rows, "pnlS23", false)); // the last shown row stays
    EXPECT_TRUE(rows[2].Show);
    EXPECT_FALSE(SetRowShown(rows, "pnlS99", true));

    // Memo from 2 to 0: news to 1, business information to 2; the same place changes nothing.
    EXPECT_TRUE(MoveRow(rows, "pnlS23", 0));
    EXPECT_EQ(rows[0].Index, 1);
    EXPECT_EQ(rows[1].Index, 2);
    EXPECT_EQ(rows[2].Index, 0);
    EXPECT_FALSE(MoveRow(rows, "pnlS23", 0));
    EXPECT_TRUE(MoveRow(rows, "pnlS23", 2));
    EXPECT_EQ(rows[0].Index, 0);
    EXPECT_EQ(rows[1].Index, 1);
    EXPECT_EQ(rows[2].Index, 2);

    auto weather = ReadPanelRows(settings, kLayoutGroup1);
    ASSERT_EQ(weather.size(), 1u);
    EXPECT_FALSE(SetRowShown(weather, "pnlS11", false)); // the single weather row never hides
}

TEST_F(MainWindowTest, LayoutChangesPersistAcrossARestart) {
    {
        auto main = MakeMain();
        TfSetting dialog(*gSession.Settings, main.get());
        EXPECT_EQ(dialog.CloseResult(), 2);
        dialog.OnSelectValue("23", 0); // memo first
        auto* news = dialog.CheckButton("21");
        news->Click(); // hide news
        EXPECT_EQ(dialog.CloseResult(), 1);
        auto* memo = dialog.CheckButton("23");
        memo->Click(); // the last shown row: refused
        EXPECT_TRUE(memo->Downed());
        EXPECT_EQ(dialogs.Messages().back(), "하나 이상은 메뉴가 선택 되어야 합니다.");
        EXPECT_EQ(dialog.findChild<QWidget*>("pnlS23")->y(), 228);
        EXPECT_EQ(dialog.findChild<QWidget*>("pnlS21")->y(), 275);
    }
    // A new start reads the saved file.
    gSession.Settings.reset();
    auto main = MakeMain();
    auto* memo = main->findChild<QWidget*>("btn23");
    EXPECT_TRUE(memo->isVisible());
    EXPECT_EQ(memo->x(), 16);
    EXPECT_FALSE(main->findChild<QWidget*>("btn21")->isVisible());
    EXPECT_EQ(main->findChild<QWidget*>("imgRedLine")->x(), 16);
    EXPECT_EQ(main->SecondPanelPage(), 2);
}

TEST_F(MainWindowTest, SettingsDialogRunsOverTheBackdropAndItsPickerReordersTheTabs) {
    auto main = MakeMain();
    ASSERT_FALSE(main->findChild<QWidget*>("btn22")->isVisible());

    // Closed without a change: 2, and the window's tabs stay as they were.
    int backdrops = -1;
    QTimer::singleShot(0, main.get(), [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* dialog = dynamic_cast<TfSetting*>(w); dialog && dialog->isVisible()) {
                backdrops = LiveBackdropCount();
                dialog->btnClose->Click();
            }
    });
    main->ShowSettings();
    EXPECT_EQ(backdrops, 1);
    EXPECT_EQ(LiveBackdropCount(), 0);

    // Business information shown and moved first through its own picker: the dialog closes with
    // 1 and the window lays its tabs out again.
    QTimer::singleShot(0, main.get(), [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* dialog = dynamic_cast<TfSetting*>(w); dialog && dialog->isVisible()) {
                TvkImgButton* show = dialog->CheckButton("22");
                EXPECT_FALSE(show->Downed());
                show->Click();
                EXPECT_TRUE(show->Downed());
                EXPECT_EQ(show->Captions()->GetCaption(), "메뉴 숨기기");
                TvkPopupGrid* order = dialog->OrderPicker("22");
                EXPECT_EQ(order->Captions()->GetCaption(), "2");
                QTimer::singleShot(0, dialog, [order] { order->ChooseRow(0); });
                order->Click();
                EXPECT_EQ(order->Captions()->GetCaption(), "1");
                EXPECT_EQ(dialog->findChild<QWidget*>("pnlS22")->y(), 228);
                EXPECT_EQ(dialog->findChild<QWidget*>("pnlS21")->y(), 275);
                EXPECT_EQ(dialog->OrderPicker("21")->Captions()->GetCaption(), "2");
                EXPECT_EQ(dialog->CloseResult(), 1);
                dialog->btnClose->Click();
            }
    });
    main->ShowSettings();
    auto* biz = main->findChild<QWidget*>("btn22");
    EXPECT_TRUE(biz->isVisible());
    EXPECT_EQ(biz->x(), 16);
    EXPECT_EQ(main->findChild<QWidget*>("btn21")->x(), 16 + biz->width());
    EXPECT_EQ(main->findChild<QWidget*>("imgRedLine")->x(), 16);
    EXPECT_EQ(main->SecondPanelPage(), 1);
    // Saved at once: the file holds the new order.
    auto rows = ReadPanelRows(TEncJSONObject(gSession.Settings->FileName), kLayoutGroup2);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1].Index, 0);
    EXPECT_TRUE(rows[1].Show);
}

TEST_F(MainWindowTest, PanelsAreKitPagesSwitchedByTheirHeaderButtons) {
    auto main = MakeMain();
    auto* second = dynamic_cast<TvkPageControl*>(main->findChild<QWidget*>("vkPageControl2"));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->PageCount(), 3);
    auto* weather = dynamic_cast<TvkPageControl*>(main->findChild<QWidget*>("vkPageControl1"));
    ASSERT_NE(weather, nullptr);
    EXPECT_EQ(weather->ActivePageIndex(), 0);
    EXPECT_NE(weather->GetPage(1)->findChild<QWidget*>("vkTableLine1"), nullptr);
    EXPECT_FALSE(main->findChild<QWidget*>("btnFram")->isVisible());
    EXPECT_FALSE(main->findChild<QWidget*>("lblDebug")->isVisible());

    // A tab button shows its page and moves the red marker under itself; the news tab reloads.
    int newsLoads = 0;
    main->StartupLoads.News = [&](TfMain&) { ++newsLoads; };
    QWidget* marker = main->findChild<QWidget*>("imgRedLine");
    Button(*main, "btn23")->Click();
    EXPECT_EQ(main->SecondPanelPage(), 2);
    EXPECT_EQ(second->ActivePage()->findChild<QWidget*>("gridMemo"), main->findChild<QWidget*>("gridMemo"));
    EXPECT_EQ(marker->x(), main->findChild<QWidget*>("btn23")->x());
    EXPECT_EQ(newsLoads, 0);
    Button(*main, "btn21")->Click();
    EXPECT_EQ(main->SecondPanelPage(), 0);
    EXPECT_EQ(marker->x(), 16);
    EXPECT_EQ(newsLoads, 1);

    // The weather detail before any weather reply: the message, no panel.
    Button(*main, "btnStep1More")->Click();
    EXPECT_EQ(dialogs.Messages().back(),
              "날씨 데이터를 가져오지 못했습니다. 잠시후 다시 실행 하여 주십시오.");
    EXPECT_FALSE(main->WeatherPanel()->isVisible());

    // The login button swaps its pictures with the login state.
    auto* login = Button(*main, "btnLogin");
    EXPECT_EQ(login->ButtonImg()->GetImgEnabledCode(), "BT_LOGIN");
    main->State().IsLogin = true;
    main->UpdateLoginButton();
    EXPECT_EQ(login->ButtonImg()->GetImgEnabledCode(), "BT_LOGOUT");
    main->State().IsLogin = false;
    main->UpdateLoginButton();
    EXPECT_EQ(login->ButtonImg()->GetImgEnabledCode(), "BT_LOGIN");
}

TEST_F(MainWindowTest, PictureButtonsShowTheirWordsUntilTheSkinGivesThemPictures) {
    // No skin in the program folder: the account and menu buttons stay readable.
    auto main = MakeMain();
    TvkImgButton* login = Button(*main, "btnLogin");
    EXPECT_EQ(login->Captions()->GetCaption(), "로그인");
    EXPECT_EQ(login->ButtonStyle(), TButtonStyle::bsNomal);
    EXPECT_EQ(Button(*main, "btnClose")->Captions()->GetCaption(), "X");
    TvkImgButton* tile = main->MenuButton("1001");
    EXPECT_EQ(tile->Captions()->GetCaption(), "1001");
    EXPECT_EQ(tile->size(), QSize(150, 150));
    main->State().IsLogin = true;
    main->UpdateLoginButton();
    EXPECT_EQ(login->Captions()->GetCaption(), "로그아웃");

    // The shipped skin: the pictures carry the words, the stand-ins go and the sizes follow.
    gSession.SkinModule = LoadSkinModule(std::string(KWO_BINARY_DIR) + "/stage/KWO/SKINS/MainRes.skn");
    ASSERT_TRUE(gSession.SkinModule);
    main->ApplySkinToWindow();
    EXPECT_EQ(login->Captions()->GetCaption(), "");
    EXPECT_EQ(login->ButtonStyle(), TButtonStyle::bsFlat);
    EXPECT_EQ(login->size(), QSize(90, 32));
    EXPECT_EQ(tile->Captions()->GetCaption(), "");
    EXPECT_EQ(tile->size(), QSize(160, 160));
    main->State().IsLogin = false;
    main->UpdateLoginButton();
    EXPECT_EQ(login->Captions()->GetCaption(), "");
    EXPECT_EQ(login->ButtonImg()->GetImgEnabledCode(), "BT_LOGIN");
    // Buttons whose words are their design keep them with the skin.
    EXPECT_EQ(Button(*main, "btn21")->Captions()->GetCaption(), "뉴스");
    gSession.SkinModule.reset();
}

TEST(MainGridCells, OneLookForEveryGridWithTheFocusedTextInOlive) {
    App();
    const QRect cell(0, 0, 200, 28);
    auto paint = [&](bool focused) {
        QImage canvas(cell.size(), QImage::Format_RGB32);
        canvas.fill(Qt::white);
        QPainter p(&canvas);
        PaintMainGridCell(p, cell, QStringLiteral("가맹점 공지 WWW"), focused);
        return canvas;
    };
    for (bool focused : {false, true}) {
        QImage img = paint(focused);
        const QColor text = focused ? QColor(170, 170, 0) : QColor(Qt::black);
        EXPECT_EQ(img.pixelColor(2, 2), QColor(235, 235, 235)) << focused;
        EXPECT_EQ(img.pixelColor(199, 27), QColor(235, 235, 235)) << focused;
        int inked = 0, before = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (img.pixelColor(x, y) != QColor(235, 235, 235)) {
                    ++inked;
                    if (x < 20 || y < 8)
                        ++before;
                    // Anti-aliased edges blend with the background; the strokes' cores are the
                    // text colour itself.
                }
        EXPECT_GT(inked, 30) << focused;
        EXPECT_EQ(before, 0) << "the text starts 20 right and 8 down";
        bool core = false;
        for (int y = 0; y < img.height() && !core; ++y)
            for (int x = 0; x < img.width() && !core; ++x)
                core = img.pixelColor(x, y) == text;
        EXPECT_TRUE(core) << focused;
    }

    // The three grids of the window share the one painter.
    test::ScopedSession session{{}};
    test::RecordingDialogs dialogs;
    TfMain main{TShellServices{}};
    QAbstractItemDelegate* shared = main.findChild<QTableWidget*>("gridNews")->itemDelegate();
    EXPECT_NE(dynamic_cast<TMainGridPainter*>(shared), nullptr);
    main.ShowSecondPanelPage(2); // the memo grid is made with its page's first showing
    for (const char* grid : {"gridMemo", "gridNotice"})
        EXPECT_EQ(main.findChild<QTableWidget*>(grid)->itemDelegate(), shared) << grid;
}

// A memo longer than the panel is wide ends in an ellipsis inside the panel, not in a syllable cut
// at its edge; a short one is written whole, and nothing else stands on its row.
TEST_F(MainWindowTest, ALongMemoEndsInAnEllipsisInsideThePanel) {
    auto main = MakeMain();
    const std::string longMemo = "내일 오전 열 시까지 거래처에 발주서를 보내고 재고 목록을 다시 확인할 것";
    main->SetMemoRows({{"", longMemo, "0"}, {"", "짧은 메모", "0"}});
    main->ShowSecondPanelPage(2);
    auto* grid = main->findChild<QTableWidget*>("gridMemo");
    ASSERT_NE(grid, nullptr);
    test::GrabScreen(*main, "main_memo_long");
    const QImage shot = grid->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const int panelRight = shot.width() - 1;
    for (int row = 0; row < 2; ++row) {
        SCOPED_TRACE(row);
        const QRect line(0, grid->rowViewportPosition(row), shot.width(), grid->rowHeight(row));
        const QRect ink = test::InkBounds(shot, line);
        ASSERT_FALSE(ink.isNull());
        // Clear of the edge: nothing is cut there.
        EXPECT_LT(ink.right(), panelRight - 2);
        // The last few columns of ink, apart: three small dots in a row end the long memo.
        std::vector<QRect> marks;
        for (int x = std::max(ink.left(), ink.right() - 14); x <= ink.right(); ++x) {
            const QRect column = test::InkBounds(shot, QRect(x, line.top(), 1, line.height()));
            if (column.isNull())
                continue;
            if (!marks.empty() && marks.back().right() == x - 1)
                marks.back() |= column;
            else
                marks.push_back(column);
        }
        const bool dots =
            marks.size() >= 3 && std::all_of(marks.end() - 3, marks.end(), [&](const QRect& m) {
                return m.width() <= 3 && m.height() <= 3 && std::abs(m.top() - marks.back().top()) <= 1;
            });
        EXPECT_EQ(dots, row == 0);
    }
    // The short memo's row ends with its words.
    const QRect shortInk =
        test::InkBounds(shot, QRect(0, grid->rowViewportPosition(1), shot.width(), grid->rowHeight(1)));
    EXPECT_LT(shortInk.right(), 20 + grid->fontMetrics().horizontalAdvance(QStringLiteral("짧은 메모")) + 2);
}

class RecordingWebView : public IWebView {
public:
    explicit RecordingWebView(QWidget* parent, std::vector<std::string>& log)
        : W(new QWidget(parent)), Log(log) {}
    QWidget* Widget() override { return W; }
    void SetHtml(const std::string& html) override { Log.push_back("html:" + html); }
    void Navigate(const std::string& url) override { Log.push_back("go:" + url); }
    QWidget* W;
    std::vector<std::string>& Log;
};

TEST_F(MainWindowTest, SharedViewerShowsANewsItemOrAPage) {
    std::vector<std::string> web;
    SetWebViewFactory([&](QWidget* parent) { return std::make_unique<RecordingWebView>(parent, web); });

    fake.Reply(
        "TULK_NEWS_002.jt",
        R"({"RESULT":"SUCCESS","OBJ":{"ID_TITLE":"제목","SUB_TITLE":"부제","ID_TEXT":"<p>본문</p>","ID_DATE":"20240105"}})");
    {
        TfComomWeb viewer;
        viewer.Mode = "1";
        viewer.NewsId = "77";
        viewer.LoadContent();
        EXPECT_EQ(fake.Last("TULK_NEWS_002.jt").Json()["ID_NO"], "77");
        EXPECT_EQ(viewer.labCaption->text(), QStringLiteral("제목"));
        EXPECT_EQ(viewer.lblDate->text(), QStringLiteral("2024.01.05"));
        EXPECT_TRUE(viewer.lblName->text().isEmpty()); // no sponsor without ID_NAME
        EXPECT_EQ(web, std::vector<std::string>{"html:<p>본문</p>"});
    }
    fake.Reply("TULK_NEWS_002.jt", R"({"RESULT":"FAIL","MSG":"없는 뉴스입니다.","OBJ":null})");
    {
        TfComomWeb viewer;
        viewer.Mode = "1";
        viewer.LoadContent();
        EXPECT_EQ(dialogs.Messages().back(), "없는 뉴스입니다.");
        EXPECT_TRUE(viewer.labCaption->text().isEmpty());
    }
    web.clear();
    fake.ClearRequests();
    {
        TfComomWeb viewer;
        viewer.Mode = "2";
        viewer.Title = "이용약관";
        viewer.Url = gSession.DataDir + "TULK_1.html";
        viewer.LoadContent();
        EXPECT_EQ(fake.Count(), 0u);
        EXPECT_EQ(viewer.labCaption->text(), QStringLiteral("이용약관"));
        EXPECT_EQ(web, std::vector<std::string>{"go:" + gSession.DataDir + "TULK_1.html"});
    }
    SetWebViewFactory({});
}

TEST(WebNavigation, OnlyWebAddressesAndAllowedLocalFiles) {
    struct {
        const char* url;
        bool local, allowed;
    } cases[] = {
        {"https://example.com/a", false, true}, {"http://127.0.0.1:8080/", false, true},
        {"file:///etc/passwd", false, false},   {"file:///opt/KWO/DATA/TULK_1.html", true, true},
        {"mailto:a@b.c", false, false},         {"ms-settings:privacy", false, false},
        {"javascript:alert(1)", false, false},  {"about:blank", false, true},
        {"about:config", false, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsAllowedNavigation(c.url, c.local), c.allowed) << c.url;
}

TEST_F(MainWindowTest, AMenuFileThatCannotBeReadSaysSo) {
    std::string packed;
    {
        std::ifstream in(KWO_BINARY_DIR "/stage/KWO/DATA/menuList.cfg", std::ios::binary);
        packed.assign(std::istreambuf_iterator<char>(in), {});
    }
    ASSERT_GT(packed.size(), 100u);
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"cut to half", packed.substr(0, packed.size() / 2)},
        {"emptied", ""},
        {"no menu list", "{\"other\":1}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        session.WriteFile("DATA/menuList.cfg", c.bytes);
        dialogs.prompts.clear();
        auto main = MakeMain();
        EXPECT_TRUE(main->MenuButtons().empty());
        EXPECT_EQ(dialogs.Messages().size(), 1u);
    }
    // An empty list is a menu file without menus: nothing to say.
    session.WriteFile("DATA/menuList.cfg", R"({"menulist":[]})");
    dialogs.prompts.clear();
    auto main = MakeMain();
    EXPECT_TRUE(dialogs.Messages().empty());
}

// Entries whose values are of the wrong kind, packed as the shipped file is: the file is damaged,
// the user is told so once, and the window runs on without menus.
TEST_F(MainWindowTest, AMenuFileWithWronglyTypedEntriesSaysSo) {
    const std::string path = (std::filesystem::path(session.AppDir()) / "DATA" / "menuList.cfg").string();
    const char* damaged[] = {
        R"({"menulist":[{"menuID":1001,"x":"far","y":null,"img":5,"issub":"x","isplug":"z"},"notanobject",{"menuID":"1002"}]})",
        R"({"menulist":["notanobject"]})",
        R"({"menulist":[{"menuID":"1001","x":"far"}]})",
        R"({"menulist":[{"menuID":"1001","y":null}]})",
        R"({"menulist":[{"menuID":"1001","x":1e300}]})",
        R"({"menulist":[{"menuID":"1001","img":5}]})",
        R"({"menulist":[{"menuID":"1001","img":["a"]}]})",
        R"({"menulist":[{"menuID":"1001","issub":"x"}]})",
        R"({"menulist":[{"menuID":"1001","isplug":"z"}]})",
        R"({"menulist":[{"menuID":"1001","isplug":{}}]})",
        R"({"menulist":[{"menuID":"1001","plugin":7}]})",
        R"({"menulist":[{"menuID":"1001","isLgin":true}]})",
        R"({"menulist":[{"menuID":"1001","log_code":10001}]})",
        R"({"menulist":[{"x":24,"y":120}]})",
        R"({"menulist":[{"menuID":null}]})",
        R"({"menulist":[{"menuID":1.5}]})",
        R"({"menulist":[{"menuID":{"a":1}}]})",
        R"({"menulist":[{"menuID":"1010","issub":1,"submenu":"1011"}]})",
        R"({"menulist":[{"menuID":"1010","issub":1,"submenu":[{"menuID":"1011","isplug":"one"}]}]})",
        R"({"menulist":[{"menuID":"1010","issub":1,"submenu":[3]}]})",
        R"({"menulist":[{"menuID":"1010","issub":1,"submenu":[{"menuID":"1011","submenu":[{"menuID":"1012"}]}]}]})",
        R"({"menulist":{"0":{"menuID":"1001"}}})",
        R"({"menulist":"1001"})",
    };
    for (const char* text : damaged) {
        SCOPED_TRACE(text);
        ASSERT_TRUE(PackBytesToFile(text, path, PackingKey()));
        dialogs.prompts.clear();
        auto main = MakeMain();
        EXPECT_TRUE(main->MenuButtons().empty());
        ASSERT_EQ(dialogs.Messages().size(), 1u);
        EXPECT_EQ(dialogs.Messages()[0].rfind("메뉴 파일을 읽을 수 없습니다.", 0), 0u)
            << dialogs.Messages()[0];
        std::string list;
        EXPECT_EQ(main->State().GetMenuList(list), ERR_NOT_INIT);
    }
    // Numbers written as text, and the kinds the shipped file uses, are no damage.
    const char* sound[] = {
        R"({"menulist":[{"menuID":"1001","x":"24","y":"120","issub":"0","isplug":"1"}]})",
        R"({"menulist":[{"menuID":1001,"x":24,"y":120,"img":"b","issub":1,"submenu":[],"plugin":"","isplug":0,"isLgin":"1","log_code":""}]})",
        R"({"menulist":[{"menuID":"1010","issub":1,"submenu":[{"menuID":"1011","x":0,"y":0,"img":"b","submenu":[]}]}]})",
    };
    for (const char* text : sound) {
        SCOPED_TRACE(text);
        ASSERT_TRUE(PackBytesToFile(text, path, PackingKey()));
        dialogs.prompts.clear();
        auto main = MakeMain();
        EXPECT_EQ(main->MenuButtons().size(), 1u);
        EXPECT_TRUE(dialogs.Messages().empty());
    }
    {
        std::ifstream shipped(KWO_BINARY_DIR "/stage/KWO/DATA/menuList.cfg", std::ios::binary);
        session.WriteFile("DATA/menuList.cfg", std::string(std::istreambuf_iterator<char>(shipped), {}));
        dialogs.prompts.clear();
        auto main = MakeMain();
        EXPECT_FALSE(main->MenuButtons().empty());
        EXPECT_TRUE(dialogs.Messages().empty());
    }
}

} // namespace
} // namespace kwo
