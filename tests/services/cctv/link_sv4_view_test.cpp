// The view tab of the real CCTV screen with a recording viewer: choosing the tab prepares the page
// from the stand-in's recorders and the assignments in CCTV.ini, another tab hides the viewer, the
// grade decides the panels, "지정 POS" reports its usage code, and a saved split reaches the viewer.
#include "services/cctv/uLinkSv4.View.h"

#include "controls/ResourceLib.h"
#include "library/Session.Requests.h"
#include "library/Session.h"
#include "messaging/MessagingScreens.h"
#include "messaging/shop/uProductList.h"
#include "services/ServiceScreens.h"
#include "services/cctv/uCCTVConfig.h"
#include "services/cctv/uCCTVSetting.h"
#include "services/cctv/uCCTVViewPage.h"
#include "services/cctv/uLinkSv4.h"
#include "shell/account/AccountInputs.h"
#include "shell/core/ScreenRegistry.h"
#include "tests/services/ServiceScreenTest.h"
#include "tests/services/cctv/RecordingCctvViewer.h"
#include "tests/support/FakeService.h"
#include "tests/support/ReplyBuilders.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/SessionFixture.h"
#include "tests/support/TestClock.h"
#include "tests/support/gui/FormTestApp.h"
#include "tests/support/gui/ScreenTestSupport.h"

#include <QFrame>
#include <QTimer>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace kwo {
namespace {

using Calls = std::vector<std::string>;
using test::ClickOn;

std::string Fixture(const std::string& name) {
    std::ifstream file(KWO_SOURCE_DIR "/tools/kwo-standin/fixtures/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

class LinkSv4ViewTest : public ::testing::Test, public test::WithFormApp {
protected:
    LinkSv4ViewTest() {
        RegisterMessagingScreens();
        RegisterServiceScreens();
        fake.Reply(kProductListService, Fixture("TULK_COMM_008_315.json"));
        fake.Reply(kRecorderListService, Fixture("TULK_CCTV_001.json"));
        SetCctvViewerFactory([this](QWidget* parent) {
            viewer = new test::RecordingCctvViewer(parent);
            return viewer;
        });
        // POS 7 watches channels 2 and 5 of recorder 3 ("manager", serial DVR16-77F0E1).
        TCCTVConfig& config = TCCTVConfig::Instance();
        config.AddSetting("7", "2", "1", "3");
        config.AddSetting("7", "5", "2", "3");
        config.AddSetting("8", "1", "1", "1");
    }
    ~LinkSv4ViewTest() override { SetCctvViewerFactory({}); }

    std::unique_ptr<TFLinkSv4> Open() {
        auto screen = std::make_unique<TFLinkSv4>(nullptr, nullptr, TLinkSv4Args{R"({"USER_ID":"shop01"})"});
        screen->show();
        return screen;
    }

    TScreenRegistration screens;
    test::FakeService fake;
    test::ScopedSession session{{"[Resources]\n65053=" + fake.BaseUrl() + "\n"}};
    test::ScriptedDialogs dialogs;
    test::TTestClock clock{{2026, 12, 14, 9, 0, 0}};
    test::RecordingCctvViewer* viewer = nullptr;
};

TEST_F(LinkSv4ViewTest, TheViewTabPreparesAndDrivesTheViewer) {
    gSession.CctvGbn = "03";
    auto screen = Open();
    ASSERT_NE(viewer, nullptr);
    TCctvViewPage& page = screen->View().Content();
    EXPECT_FALSE(page.pnlCCTVPosSettings->isHidden());
    viewer->Take();

    ClickOn(screen->btnMenu[3]);
    EXPECT_EQ(viewer->Take(), (Calls{"Visible 0", "Visible 1", "ClearDevices", "SetScreenSplit 2 2"}));
    EXPECT_EQ(fake.Last(kRecorderListService).ReqData(), R"({"USER_ID":"shop01","SZ":"50","CURRPAGE":"0"})");
    EXPECT_EQ(PickerText(page.popItemSerial), "1");
    EXPECT_EQ(page.popItemSerial->Items().Count(), 3);
    EXPECT_EQ(PickerText(page.btnResPosNo), "7");
    EXPECT_EQ(PickerText(page.btnResYear), "2026년");
    EXPECT_EQ(PickerText(page.btnResDay), "13일");

    ClickOn(page.btnSetPos);
    EXPECT_EQ(viewer->Take(), (Calls{"StopPlayback", "StopLive", "ClearDevices",
                                     "AddDevice 1 DDV_2004ST_VEC_02 DVR16-77F0E1 '' '' 0 0 manager " +
                                         DecipherRecorderPassword("XgVbgzmx2yMm11F8vG/hMg=="),
                                     "SelectDevice DDV_2004ST_VEC_02", "AssignChannel DDV_2004ST_VEC_02 1 2",
                                     "AssignChannel DDV_2004ST_VEC_02 2 5", "Visible 0", "Visible 1",
                                     "StartLive", "Visible 0", "Visible 1"}));
    EXPECT_FALSE(DecipherRecorderPassword("XgVbgzmx2yMm11F8vG/hMg==").empty());
    EXPECT_EQ(PickerText(page.popItemSerial), "3");
    EXPECT_EQ(UsageCodes(fake).back(), "31523");

    // Another tab hides the viewer; back on the view tab with live video nothing is prepared again.
    ClickOn(screen->btnMenu[0]);
    EXPECT_EQ(viewer->Take(), Calls{"Visible 0"});
    const size_t asked = fake.Count(kRecorderListService);
    ClickOn(screen->btnMenu[3]);
    EXPECT_EQ(viewer->Take(), (Calls{"Visible 0", "Visible 1"}));
    EXPECT_EQ(fake.Count(kRecorderListService), asked);

    // "CCTV 화면설정" saves "1 X 2" and the viewer shows two tiles side by side.
    test::WhenShown<TfCCTVSetting>([](TfCCTVSetting& dialog) {
        ClickOn(dialog.btnCCTVGbn[2]);
        ClickOn(dialog.btnSettingSave);
    });
    ClickOn(page.btnSetting);
    EXPECT_EQ(viewer->Take(), Calls{"SetScreenSplit 2 1"});
    EXPECT_TRUE(dialogs.Done());
}

// "녹화영상 중단" keeps its picture under its white caption when the focus moves on (the POS picker
// opened), and the tab prepared anew after a visit elsewhere offers recorded video again, as its
// cleared viewer shows none.
TEST_F(LinkSv4ViewTest, TheRecordedVideoButtonStaysReadableAndFollowsThePreparedPage) {
    gSession.CctvGbn = "03";
    gSession.SkinModule = LoadSkinModule(std::string(KWO_BINARY_DIR) + "/stage/KWO/SKINS/MainRes.skn");
    ASSERT_TRUE(gSession.SkinModule);
    auto screen = Open();
    TCctvViewPage& page = screen->View().Content();
    ClickOn(screen->btnMenu[3]);
    ClickOn(page.btnViewVideo);
    ASSERT_TRUE(page.btnViewVideo->Downed());
    ASSERT_EQ(page.btnViewVideo->Captions()->GetCaption(), "녹화영상 중단");
    const auto edge = [&page] {
        const QImage shot = page.btnViewVideo->grab().toImage();
        return QColor(shot.pixel(3, shot.height() / 2)).name().toStdString();
    };
    const std::string pressed = edge();
    EXPECT_NE(pressed, QColor(page.pnlCCTVDateSettings->grab().toImage().pixel(2, 2)).name().toStdString());

    QTimer::singleShot(0, page.btnResPosNo, [&page] { page.btnResPosNo->ChooseRow(0); });
    ClickOn(page.btnResPosNo);
    EXPECT_EQ(edge(), pressed);

    ClickOn(screen->btnMenu[0]);
    viewer->Take();
    ClickOn(screen->btnMenu[3]);
    EXPECT_EQ(viewer->Take(), (Calls{"Visible 0", "Visible 1", "ClearDevices", "SetScreenSplit 2 2"}));
    EXPECT_FALSE(page.btnViewVideo->Downed());
    EXPECT_EQ(page.btnViewVideo->Captions()->GetCaption(), "녹화영상 보기");
    screen.reset();
    gSession.SkinModule.reset();
}

TEST_F(LinkSv4ViewTest, TheGradeDecidesThePanels) {
    gSession.CctvGbn = "01";
    auto screen = Open();
    TCctvViewPage& page = screen->View().Content();
    EXPECT_TRUE(page.pnlCCTVDateSettings->isHidden());
    EXPECT_TRUE(page.pnlCCTVPosSettings->isHidden());
    EXPECT_TRUE(page.btnSaleList->isHidden());
}

} // namespace
} // namespace kwo
