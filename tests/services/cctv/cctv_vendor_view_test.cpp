// The CCTV screen with a vendor viewer library installed in the program's Dlls folder (a recording
// stand-in library built with the tests), on an X server of the test's own without a window
// manager, where the vendor's window is a native one as in the shop: the sale list opens as a
// window of its own size, centred, with its whole page bar, and a sale chosen in it plays on its
// POS's cameras through the library.
#include "services/cctv/CctvScreenIds.h"
#include "services/cctv/uCCTVConfig.h"
#include "services/cctv/uCCTVSaleList.h"
#include "services/cctv/uCCTVViewPage.h"
#include "services/cctv/uLinkSv4.View.h"
#include "services/cctv/uLinkSv4.h"

#include "controls/ResourceLib.h"
#include "library/Lib.DateRange.h"
#include "library/Session.h"
#include "messaging/MessagingScreens.h"
#include "messaging/shop/uProductList.h"
#include "services/ServiceScreens.h"
#include "services/cctv/CctvVendorViewer.h"
#include "services/cctv/uCCTVView.Model.h"
#include "shell/core/RequestWait.h"
#include "shell/core/ScreenRegistry.h"
#include "tests/services/ServiceScreenTest.h"
#include "tests/support/FakeService.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/SessionFixture.h"
#include "tests/support/TestClock.h"
#include "tests/support/gui/FormTestApp.h"
#include "tests/support/gui/PrivateScreen.h"
#include "tests/support/gui/ScreenTestSupport.h"

#include <QTableWidget>
#include <QWindow>
#include <dlfcn.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace kwo {
namespace {

using test::ClickOn;

// Before any widget: the program's windows on the private X server. The offscreen platform keeps
// no native windows, so what they do to the windows around them shows only here.
test::PrivateScreen* const gScreen = test::InstallPrivateScreen();

class CctvVendorViewTest : public ::testing::Test, public test::WithFormApp {
protected:
    CctvVendorViewTest() {
        RegisterMessagingScreens();
        RegisterServiceScreens();
        fake.Reply(kProductListService, test::StandInFixture("TULK_COMM_008_315.json"));
        fake.Reply(kRecorderListService, test::StandInFixture("TULK_CCTV_001.json"));
        fake.Reply(kCctvPosListService, test::StandInFixture("TULK_CCTV_008.json"));
        fake.Reply(kCctvSaleListService, test::StandInFixture("TULK_CCTV_009.json"));
        // The installed viewer, not a test's own.
        SetCctvViewerFactory({});
        std::filesystem::create_directories(gSession.DllsDir);
        Library = gSession.DllsDir + "/libkwo_cctv_viewer.so";
        std::filesystem::copy_file(KWO_TEST_CCTV_VENDOR, Library);
        chmod(Library.c_str(), 0644);
        // Held open here too, so that its record outlives the screen's viewer.
        Held = dlopen(Library.c_str(), RTLD_NOW | RTLD_LOCAL);
        // POS 1 is watched by camera 1 on channel 3 of recorder 1.
        TCCTVConfig::Instance().AddSetting("1", "3", "1", "1");
    }
    ~CctvVendorViewTest() override {
        if (Held)
            dlclose(Held);
    }

    std::string VendorCalls() const {
        auto calls = Held ? reinterpret_cast<const char* (*)()>(dlsym(Held, "kwo_test_cctv_calls")) : nullptr;
        return calls ? calls() : "(not loaded)";
    }

    TScreenRegistration screens;
    test::FakeService fake;
    test::ScopedSession session{{"[Resources]\n65053=" + fake.BaseUrl() + "\n"}};
    test::ScriptedDialogs dialogs;
    test::TTestClock clock{{2026, 12, 15, 9, 0, 0}};
    std::string Library;
    void* Held = nullptr;
};

TEST_F(CctvVendorViewTest, TheSaleListOpensWholeAndItsSalePlaysOnThePosCamera) {
    ASSERT_TRUE(gScreen->Server->Ok()) << "Xvfb did not start";
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    ASSERT_NE(Held, nullptr) << dlerror();
    gSession.CctvGbn = "03";
    gSession.SkinModule = LoadSkinModule(std::string(KWO_BINARY_DIR) + "/stage/KWO/SKINS/MainRes.skn");
    ASSERT_TRUE(gSession.SkinModule);
    // The screen opens over the main window as the menu tile opens it.
    QWidget main;
    main.setFixedSize(1024, 768);
    main.show();
    bool vendor = false, listed = false;
    std::unique_ptr<TWindowRequestWaiter> waiter;
    // The sale list once its own requests are answered: it shows while it loads, as in the program,
    // where it waits for the service in a loop of its own.
    std::function<void(TfCCTVSaleList&)> choose = [&](TfCCTVSaleList& list) {
        if (RequestWaiting())
            return void(test::WhenShown<TfCCTVSaleList>(choose));
        listed = true;
        // Its own size, centred on the screen that opened it, as the X server shows it.
        EXPECT_EQ(list.size(), QSize(646, 597)) << list.width() << "x" << list.height();
        const auto shown = gScreen->Server->WindowState(std::uint32_t(list.winId()));
        ASSERT_TRUE(shown);
        EXPECT_TRUE(shown->Viewable);
        const QRect place(shown->X, shown->Y, shown->Width, shown->Height);
        EXPECT_EQ(place.size(), QSize(646, 597)) << place.width() << "x" << place.height();
        EXPECT_LE((place.center() - list.parentWidget()->window()->geometry().center()).manhattanLength(), 2)
            << place.x() << "," << place.y();
        // The page bar whole: first and previous before the numbers, centred under the list.
        TPagePanel* bar = list.PagePanel;
        EXPECT_TRUE(bar->FirstButton()->isVisible());
        EXPECT_TRUE(bar->PrevButton()->isVisible());
        EXPECT_LT(bar->PrevButton()->geometry().right(), bar->PageButton(0)->x());
        EXPECT_LE(std::abs(bar->geometry().center().x() - list.width() / 2), 1);
        // The first sale (POS 1 at 09:15:02), chosen with a click on its "view" cell.
        QTableWidget* grid = list.sgSearchItem1;
        ASSERT_GT(grid->rowCount(), 0);
        ASSERT_EQ(grid->item(0, 3)->text(), QStringLiteral("1"));
        const QRect cell = grid->visualItemRect(grid->item(0, 5));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    };
    test::WhenShown<TFLinkSv4>([&](TFLinkSv4& screen) {
        waiter = std::make_unique<TWindowRequestWaiter>();
        TCctvViewPage& page = screen.View().Content();
        vendor = dynamic_cast<TCctvVendorViewer*>(page.Viewer) != nullptr;
        ClickOn(screen.btnMenu[3]);
        test::WhenShown<TfCCTVSaleList>(choose);
        ClickOn(page.btnSaleList);
        ClickOn(screen.btnClose);
    });
    OpenScreen(&main, kLinkSv4Screen, {R"({"USER_ID":"shop01","COMPNO":"C1","COMPIDX":"7"})"});
    waiter.reset();
    ASSERT_TRUE(vendor);
    ASSERT_TRUE(listed);

    const auto [from, to] = SalePlayWindow({2026, 12, 14, 9, 15, 2});
    const std::string calls = VendorCalls();
    const std::string played = "clear\nadd 1 DDV_2004ST_VEC_00 VEC2004ST-0A1B2C   0 0 admin " +
                               DecipherRecorderPassword("XgVbgzmx2yMm11F8vG/hMg==") +
                               "\nselect DDV_2004ST_VEC_00\nassign DDV_2004ST_VEC_00 1 3\n";
    EXPECT_NE(calls.find(played), std::string::npos) << calls;
    EXPECT_NE(calls.find("stop play\nplay " + std::to_string(from) + " " + std::to_string(to) + "\n"),
              std::string::npos)
        << calls;
    EXPECT_EQ(to - from, 25);
    EXPECT_TRUE(dialogs.Done());
    gSession.SkinModule.reset();
}

} // namespace
} // namespace kwo
