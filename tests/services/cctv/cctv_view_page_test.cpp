// The CCTV view page through its real widgets against the fake service with a recording viewer:
// preparing the page, live play and stop, recorded video from the pickers' time, switching
// recorders, one POS's cameras with assignments of two recorders, the whole screen, sale-linked
// play-back through the real sale list dialog, and viewer refusals.
#include "services/cctv/uCCTVSaleList.h"
#include "services/cctv/uCCTVViewPage.h"

#include "library/crypto/Lib.Crypt.h"
#include "services/ServiceScreens.h"
#include "shell/account/AccountInputs.h"
#include "shell/core/ScreenRegistry.h"
#include "tests/services/cctv/RecordingCctvViewer.h"
#include "tests/support/FakeService.h"
#include "tests/support/ReplyBuilders.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/SessionFixture.h"
#include "tests/support/TestClock.h"
#include "tests/support/gui/FormTestApp.h"
#include "tests/support/gui/ScreenTestSupport.h"

#include <QFontMetrics>
#include <QLabel>
#include <QTableWidget>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace kwo {
namespace {

using Calls = std::vector<std::string>;
using test::ClickOn;
using test::FakeService;
using test::Json;

// The recorder replies carry CCTV_PWD in this enciphered form, while kAdd11 and kAdd12 expect the
// plain pw1 and pw2, so the page must decipher the passwords before AddDevice.
std::string Enciphered(const std::string& plain) {
    std::string out;
    EncryptData(cmSeedZero, plain, out, "WEMBRIKOLDAPHUSTRE");
    return out;
}

// Recorder 11 by serial number (ROWNUM 0) and 12 by address (ROWNUM 1).
std::string TwoRecorders() {
    // Recorder 11 has a serial number and no address, so its AddDevice line shows '' for address
    // and port; recorder 12 is the reverse. The ROWNUM of 0 or 1 becomes the device-name suffix,
    // _00 or _01.
    return test::SuccessReply(Json::array({{{"ROWNUM", 0},
                                            {"CCTV_NO", "11"},
                                            {"SERIAL_NO", "SN-A"},
                                            {"CCTV_ID", "admin"},
                                            {"CCTV_PWD", Enciphered("pw1")}},
                                           {{"ROWNUM", 1},
                                            {"CCTV_NO", "12"},
                                            {"CCTV_IP", "10.0.0.9"},
                                            {"CCTV_PORT", "8000"},
                                            {"CCTV_ID", "guest"},
                                            {"CCTV_PWD", Enciphered("pw2")}}}));
}

// These are the AddDevice lines expected for each recorder: kind 1, the ROWNUM-based device name,
// serial, address and port with '' where absent, two zeros, then user and deciphered password.
const std::string kAdd11 = "AddDevice 1 DDV_2004ST_VEC_00 SN-A '' '' 0 0 admin pw1";
const std::string kAdd12 = "AddDevice 1 DDV_2004ST_VEC_01 '' 10.0.0.9 8000 0 0 guest pw2";
// Builds the channel layout used when no POS is chosen: camera i on channel i for i from 1 to 4,
// for example "AssignChannel DDV_2004ST_VEC_00 3 3".
Calls Default(const std::string& device) {
    Calls calls;
    for (int i = 1; i <= 4; ++i)
        calls.push_back("AssignChannel " + device + " " + std::to_string(i) + " " + std::to_string(i));
    return calls;
}
// Concatenates the parts in order, so an expected sequence can be written as fixed calls around a
// Default block.
Calls Join(std::initializer_list<Calls> parts) {
    Calls all;
    for (const Calls& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

class CctvViewPageTest : public ::testing::Test, public test::WithFormApp {
protected:
    // The host callbacks read the fixture's fields on every call, so a test that changes
    // Assignments or ScreenType after the page exists is seen at the page's next action. Merchant
    // answers shop01 for USER_ID, C1 for COMPNO and 7 for any other key; COMPIDX therefore reads 7
    // in the requests.
    CctvViewPageTest() {
        RegisterServiceScreens();
        fake.Reply(kRecorderListService, TwoRecorders());
        TCctvViewHost host;
        host.Assignments = [this] { return Assignments; };
        host.ScreenType = [this] { return ScreenType; };
        host.PostUsage = [this](const std::string& code) { Usage.push_back(code); };
        host.Merchant = [](const std::string& key) {
            return key == "USER_ID"  ? std::string("shop01")
                   : key == "COMPNO" ? std::string("C1")
                                     : std::string("7");
        };
        // The fixture keeps this raw pointer after handing the viewer to the page, so tests can
        // read and clear Calls and set Failing.
        viewer = new test::RecordingCctvViewer;
        page = std::make_unique<TCctvViewPage>(nullptr, nullptr, host, viewer);
        page->show();
    }

    TScreenRegistration screens;
    FakeService fake;
    test::ScopedSession session{{"[Resources]\n65053=" + fake.BaseUrl() + "\n"}};
    test::ScriptedDialogs dialogs;
    // The clock is fixed at 2026-03-01 10:30. The page presets the day before, 2026-02-28, and
    // recorded play ends at this instant.
    test::TTestClock clock{{2026, 3, 1, 10, 30, 0}};
    // POS 1: channels 1 and 3 of recorder 11 on tiles 1 and 2, channel 4 of recorder 12 on tile 3.
    std::vector<TCctvAssignment> Assignments{
        {"1", "1", "1", "11"}, {"2", "2", "1", "12"}, {"1", "3", "2", "11"}, {"1", "4", "3", "12"}};
    // -1 means no stored split. Preparing then uses 2×2, and the play button leaves the split
    // alone; 1 gives SetScreenSplit 1 2.
    int ScreenType = -1;
    std::vector<std::string> Usage;
    test::RecordingCctvViewer* viewer = nullptr;
    std::unique_ptr<TCctvViewPage> page;
};

TEST_F(CctvViewPageTest, PreparingPresetsYesterdayAndReadsTheRecorders) {
    page->PrepareViewPage();
    // The recorder list is asked for 50 rows from page 0, with the merchant's USER_ID.
    EXPECT_EQ(fake.Last(kRecorderListService).ReqData(), R"({"USER_ID":"shop01","SZ":"50","CURRPAGE":"0"})");
    EXPECT_EQ(viewer->Take(), (Calls{"ClearDevices", "SetScreenSplit 2 2"}));
    EXPECT_EQ(PickerText(page->btnResYear), "2026년");
    EXPECT_EQ(page->btnResYear->Items().Count(), 3);
    EXPECT_EQ(PickerText(page->btnResMonth), "02월");
    EXPECT_EQ(PickerText(page->btnResDay), "28일");
    // February 2026 has 28 days, so the day picker lists 28 entries.
    EXPECT_EQ(page->btnResDay->Items().Count(), 28);
    EXPECT_EQ(PickerText(page->btnResHour), "00시");
    EXPECT_EQ(PickerText(page->btnResTime), "00분");
    EXPECT_EQ(PickerText(page->btnResPosNo), "1");
    EXPECT_EQ(page->btnResPosNo->Items().Count(), 2);
    EXPECT_EQ(PickerText(page->popItemSerial), "11");
    EXPECT_EQ(page->popItemSerial->Items().Strings(1), "12");
    // The day list follows a year or month choice; a day the month lacks becomes its last.
    page->btnResDay->Captions()->SetCaption("31일");
    // With 31 chosen, picking April clamps the day to April's last, 30, and the list shrinks to 30
    // entries.
    page->btnResMonth->OnSelectValue(page->btnResMonth, 3, "04월");
    EXPECT_EQ(PickerText(page->btnResDay), "30일");
    EXPECT_EQ(page->btnResDay->Items().Count(), 30);
    page->btnResMonth->OnSelectValue(page->btnResMonth, 1, "02월");
    // Back to February, then 2024: a leap year, so the day list holds 29 entries.
    page->btnResYear->OnSelectValue(page->btnResYear, 2, "2024년");
    EXPECT_EQ(page->btnResDay->Items().Count(), 29);

    // A reply without recorders keeps the list; a stored split is used.
    fake.Reply(kRecorderListService, test::SuccessReply(Json::array()));
    ScreenType = 1;
    page->PrepareViewPage();
    EXPECT_EQ(viewer->Take(), (Calls{"ClearDevices", "SetScreenSplit 1 2"}));
    // An empty recorder reply leaves the two recorders from the earlier reply in place.
    EXPECT_EQ(page->Recorders().size(), 2u);

    // While live video plays nothing is prepared.
    ClickOn(page->btnStartVideo);
    // This discards the start's calls, so the following check proves that preparing during live
    // play makes no viewer call and no recorder request.
    viewer->Take();
    const size_t asked = fake.Count(kRecorderListService);
    page->PrepareViewPage();
    EXPECT_TRUE(viewer->Calls.empty());
    EXPECT_EQ(fake.Count(kRecorderListService), asked);
    EXPECT_TRUE(dialogs.Done());
}

TEST_F(CctvViewPageTest, PlayStopAndRecorderSwitch) {
    // No recorder yet.
    fake.Reply(kRecorderListService, test::SuccessReply(Json::array()));
    page->PrepareViewPage();
    viewer->Take();
    // The message is expected before the click; even with no recorder, starting still sends both
    // stops.
    dialogs.ExpectMessage("등록된 장비가 없습니다.");
    ClickOn(page->btnStartVideo);
    EXPECT_EQ(viewer->Take(), (Calls{"StopLive", "StopPlayback"}));
    ClickOn(page->btnPauseVideo);

    fake.Reply(kRecorderListService, TwoRecorders());
    page->PrepareViewPage();
    viewer->Take();
    // The expected sequence stops both playbacks, connects the first recorder listed (11) with the
    // default four channels, then runs StartLive with a Visible 0/1 pair twice.
    ClickOn(page->btnStartVideo);
    // The play button leaves the split alone without a stored type.
    EXPECT_EQ(viewer->Take(),
              Join({{"StopLive", "StopPlayback", "StopPlayback", "ClearDevices", kAdd11,
                     "SelectDevice DDV_2004ST_VEC_00"},
                    Default("DDV_2004ST_VEC_00"),
                    {"StartLive", "Visible 0", "Visible 1", "StartLive", "Visible 0", "Visible 1"}}));

    // The recorder is chosen by the picker's caption, set first; the handler then connects
    // recorder 12 and, since live video was playing, starts it again.
    page->popItemSerial->Captions()->SetCaption("12");
    page->popItemSerialSelectValue(1);
    EXPECT_EQ(viewer->Take(),
              Join({{"StopPlayback", "StopLive", "ClearDevices", kAdd12, "SelectDevice DDV_2004ST_VEC_01"},
                    Default("DDV_2004ST_VEC_01"),
                    {"StartLive", "Visible 0", "Visible 1"}}));

    // Stopping sends only the two stops: no device is cleared or added.
    ClickOn(page->btnPauseVideo);
    EXPECT_EQ(viewer->Take(), (Calls{"StopPlayback", "StopLive"}));
    // Stopped, a recorder choice connects without live video.
    page->popItemSerial->Captions()->SetCaption("11");
    page->popItemSerialSelectValue(0);
    EXPECT_EQ(viewer->Take().back(), "Visible 1");
    EXPECT_TRUE(dialogs.Done());
}

// The date pickers' longest captions stand clear of their pickers' edges.
TEST_F(CctvViewPageTest, TheDateCaptionsKeepAMarginInsideTheirPickers) {
    const struct {
        TvkPopupGrid* picker;
        const char* widest;
    } cases[] = {{page->btnResYear, "2026년"}, {page->btnResMonth, "12월"}, {page->btnResDay, "31일"}};
    for (const auto& c : cases) {
        const QFontMetrics fm(c.picker->Captions()->GetEnableFont()->ToQFont());
        // Each caption needs at least 8 px of margin on each side inside its picker. For example,
        // "31일" must fit in the day picker's width less 16 px.
        EXPECT_LE(fm.horizontalAdvance(QString::fromUtf8(c.widest)) + 2 * 8, c.picker->width()) << c.widest;
        // Each picker's right edge must also stay at least 4 px inside the date-settings panel.
        EXPECT_LE(c.picker->geometry().right(), page->pnlCCTVDateSettings->width() - 4) << c.widest;
    }
}

// The pressed one of "▶ 재생" and "■ 정지" is drawn on the blue picture: its caption reads white.
TEST_F(CctvViewPageTest, ThePressedPlayOrStopReadsWhite) {
    // This reads the colour of the enabled-state font, which is what a pressed button shows its
    // caption in.
    const auto colour = [](TvkImgButton* b) { return b->Captions()->GetEnableFont()->Color(); };
    // A fresh page starts stopped: the stop button is already pressed.
    EXPECT_TRUE(page->btnPauseVideo->Downed());
    EXPECT_EQ(colour(page->btnPauseVideo), clWhite);
    EXPECT_NE(colour(page->btnStartVideo), clWhite);
    page->PrepareViewPage();
    ClickOn(page->btnStartVideo);
    ASSERT_TRUE(page->btnStartVideo->Downed());
    EXPECT_EQ(colour(page->btnStartVideo), clWhite);
    EXPECT_NE(colour(page->btnPauseVideo), clWhite);
    ClickOn(page->btnPauseVideo);
    EXPECT_EQ(colour(page->btnPauseVideo), clWhite);
    EXPECT_NE(colour(page->btnStartVideo), clWhite);
}

TEST_F(CctvViewPageTest, RecordedVideoFromThePickersTime) {
    page->PrepareViewPage();
    ClickOn(page->btnStartVideo);
    // Only the captions are set, and no select handler runs. The view button reads recorder 12 and
    // 27 February 13:05 from them, with the preset year and month.
    page->popItemSerial->Captions()->SetCaption("12");
    page->btnResDay->Captions()->SetCaption("27일");
    page->btnResHour->Captions()->SetCaption("13시");
    page->btnResTime->Captions()->SetCaption("05분");
    viewer->Take();
    ClickOn(page->btnViewVideo);
    const std::int64_t from = CctvUnixTime({2026, 2, 27, 13, 5, 0});
    const std::int64_t now = CctvUnixTime({2026, 3, 1, 10, 30, 0});
    // Recorded play runs from the picked time up to the clock's now, on recorder 12 with the
    // default channels, after a 2×2 split.
    EXPECT_EQ(viewer->Take(),
              Join({{"StopPlayback", "StopLive", "ClearDevices", kAdd12, "SelectDevice DDV_2004ST_VEC_01"},
                    Default("DDV_2004ST_VEC_01"),
                    {"SetScreenSplit 2 2", "StopPlayback",
                     "PlayRecorded " + std::to_string(from) + " " + std::to_string(now), "Visible 0",
                     "Visible 1"}}));
    // This equals 2026-02-27 13:05:00 read as UTC: 20511 days × 86400 s + 13 h + 5 min =
    // 1772197500.
    EXPECT_EQ(from, 1772197500);
    // While recorded video plays, the view button stays pressed with the stop caption, and the
    // stop button is pressed too.
    EXPECT_TRUE(page->btnViewVideo->Downed());
    EXPECT_EQ(page->btnViewVideo->Captions()->GetCaption(), "녹화영상 중단");
    EXPECT_TRUE(page->btnPauseVideo->Downed());

    // A second click on the view button ends play-back and restores its caption.
    ClickOn(page->btnViewVideo);
    EXPECT_EQ(viewer->Take(), (Calls{"StopPlayback", "StopLive", "StopPlayback", "Visible 0", "Visible 1"}));
    EXPECT_FALSE(page->btnViewVideo->Downed());
    EXPECT_EQ(page->btnViewVideo->Captions()->GetCaption(), "녹화영상 보기");
}

TEST_F(CctvViewPageTest, OnePosShowsOnlyItsCamerasOnItsRecorder) {
    page->PrepareViewPage();
    viewer->Take();
    page->btnResPosNo->Captions()->SetCaption("1");
    // POS 1's first assignment names recorder 11, so only that recorder is added. Only POS 1's
    // rows on it are applied: tile 1 on channel 1 and tile 2 on channel 3.
    ClickOn(page->btnSetPos);
    // POS 1's first assignment names recorder 11: channels 1 and 3, never recorder 12's channel 4.
    EXPECT_EQ(viewer->Take(),
              (Calls{"StopPlayback", "StopLive", "ClearDevices", kAdd11, "SelectDevice DDV_2004ST_VEC_00",
                     "AssignChannel DDV_2004ST_VEC_00 1 1", "AssignChannel DDV_2004ST_VEC_00 2 3",
                     "Visible 0", "Visible 1", "StartLive", "Visible 0", "Visible 1"}));
    EXPECT_TRUE(page->btnStartVideo->Downed());
    // Showing one POS reports usage code 31523; the whole screen below reports 31524.
    EXPECT_EQ(Usage, std::vector<std::string>{"31523"});

    // The whole screen sets a 2×2 split and the default channels of the first recorder, not the
    // stored assignments.
    ClickOn(page->btnSetTotalPos);
    EXPECT_EQ(viewer->Take(),
              Join({{"StopPlayback", "StopLive", "SetScreenSplit 2 2", "ClearDevices", kAdd11,
                     "SelectDevice DDV_2004ST_VEC_00"},
                    Default("DDV_2004ST_VEC_00"),
                    {"StartLive", "Visible 0", "Visible 1", "StartLive", "Visible 0", "Visible 1"}}));
    EXPECT_EQ(Usage.back(), "31524");

    // The messages in their order.
    page->btnResPosNo->Captions()->SetCaption("선택하세요");
    dialogs.ExpectMessage("포스번호를 선택해 주십시오.");
    ClickOn(page->btnSetPos);
    // Through the host's Assignments callback, the emptied list produces the no-settings message
    // on the next attempt.
    Assignments.clear();
    page->btnResPosNo->Captions()->SetCaption("1");
    dialogs.ExpectMessage("설정 정보가 없습니다.");
    ClickOn(page->btnSetPos);
    EXPECT_TRUE(dialogs.Done());
}

TEST_F(CctvViewPageTest, ARefusedViewerCallIsShownAndThePageGoesOn) {
    page->PrepareViewPage();
    // AddDevice now answers failure. The message names the refused operation, and kAdd11 is the
    // last call, so nothing follows the refusal.
    viewer->Failing = {"AddDevice"};
    dialogs.ExpectMessage("CCTV 뷰어가 요청을 처리하지 못했습니다. (AddDevice)");
    ClickOn(page->btnSetTotalPos);
    EXPECT_EQ(viewer->Calls.back(), kAdd11);
    EXPECT_TRUE(dialogs.Done());
    viewer->Failing.clear();
    viewer->Take();
    // After the refusal the page still stops normally.
    ClickOn(page->btnPauseVideo);
    EXPECT_EQ(viewer->Take(), (Calls{"StopPlayback", "StopLive"}));
}

// Builds one sale row: BILL_NO is "B-" plus the time, the amount is always 15000, and TOTPAGE is
// given.
std::string Sale(const std::string& date, const std::string& time, const std::string& pos, int totPage) {
    return R"({"CLOSE_DATE":")" + date + R"(","CLOSE_TIME":")" + time + R"(","BILL_NO":"B-)" + time +
           R"(","POS_NO":")" + pos + R"(","AX_AMT":"15000","TOTPAGE":")" + std::to_string(totPage) + R"("})";
}

TEST_F(CctvViewPageTest, ASaleFromTheListPlaysTwentySecondsBeforeToFiveAfter) {
    // Two POSes are listed. The only sale is on POS 2 at 2026-02-28 12:00.
    fake.Reply(kCctvPosListService, test::SuccessReply(Json::array({{{"POS_NO", "1"}}, {{"POS_NO", "2"}}})));
    fake.Reply(kCctvSaleListService,
               test::SuccessReply(Json::parse("[" + Sale("20260228", "120000", "2", 0) + "]")));
    page->PrepareViewPage();
    viewer->Take();
    // Choosing column 5 of the first row picks the sale as the dialog opens.
    test::WhenShown<TfCCTVSaleList>([](TfCCTVSaleList& list) { list.sgSearchItem1MouseDown(0, 5); });
    ClickOn(page->btnSaleList);
    // The POS list request carries COMPNO and COMPIDX from host.Merchant.
    EXPECT_EQ(fake.Last(kCctvPosListService).ReqData(), R"({"COMPNO":"C1","COMPIDX":"7"})");
    // POS 2's cameras are on recorder 12.
    const std::int64_t sale = CctvUnixTime({2026, 2, 28, 12, 0, 0});
    // POS 2 has one assignment, tile 1 on channel 2 of recorder 12. Play-back runs from 20 s
    // before the sale to 5 s after, 25 s in all, so for a sale at time t it covers t−20 to t+5.
    EXPECT_EQ(viewer->Take(),
              (Calls{"StopPlayback", "StopLive", "ClearDevices", kAdd12, "SelectDevice DDV_2004ST_VEC_01",
                     "AssignChannel DDV_2004ST_VEC_01 1 2", "Visible 0", "Visible 1", "StopPlayback",
                     "PlayRecorded " + std::to_string(sale - 20) + " " + std::to_string(sale + 5)}));
    // The recorder picker follows the recorder the sale played on.
    EXPECT_EQ(PickerText(page->popItemSerial), "12");
    EXPECT_EQ(Usage, std::vector<std::string>{"31525"});

    // A sale on a POS without assignments plays nothing.
    fake.Reply(kCctvSaleListService,
               test::SuccessReply(Json::parse("[" + Sale("20260228", "120000", "9", 0) + "]")));
    test::WhenShown<TfCCTVSaleList>([](TfCCTVSaleList& list) { list.sgSearchItem1MouseDown(0, 5); });
    // POS 9 has no assignment, so after the first stop only the message follows; nothing is added
    // or played.
    dialogs.ExpectMessage("POS별 설정에 등록된 POS번호가 없습니다.");
    ClickOn(page->btnSaleList);
    EXPECT_EQ(viewer->Take(), Calls{"StopPlayback"});

    // Closed without a choice: nothing.
    test::WhenShown<TfCCTVSaleList>([](TfCCTVSaleList& list) { ClickOn(list.btnClose); });
    ClickOn(page->btnSaleList);
    // A dialog closed with no choice makes no viewer call at all.
    EXPECT_TRUE(viewer->Calls.empty());
    EXPECT_TRUE(dialogs.Done());
}

class CctvSaleListTest : public ::testing::Test, public test::WithFormApp {
protected:
    FakeService fake;
    test::ScopedSession session{{"[Resources]\n65053=" + fake.BaseUrl() + "\n"}};
    test::ScriptedDialogs dialogs;
    // The clock makes 2026-01-31 the dialog's preset date.
    test::TTestClock clock{{2026, 1, 31, 9, 0, 0}};
};

TEST_F(CctvSaleListTest, RequestsPagesAndAnEmptyMonth) {
    // "전체" as POS sends POS_NO 0, and "반품" sends CANCEL_TYPE B. Pages hold 5 rows, and the last
    // argument is CURRPAGE.
    EXPECT_EQ(SaleListRequest("C1", "7", "20240131", "전체", "반품", 2),
              R"({"COMPNO":"C1","COMPIDX":"7","APPGBN":"0","CLOSE_DATE_FR":"20240131","POS_NO":"0",)"
              R"("CANCEL_TYPE":"B","SZ":"5","CURRPAGE":"2"})");
    // "취소" maps to Y; "정상", the dialog's preset below, maps to N.
    EXPECT_EQ(Json::parse(SaleListRequest("C1", "7", "20240131", "3", "취소", 0))["CANCEL_TYPE"], "Y");
    EXPECT_EQ(Json::parse(SaleListRequest("C1", "7", "20240131", "3", "정상", 0))["POS_NO"], "3");
    // Only a six-digit date is dotted; any other length comes back unchanged.
    EXPECT_EQ(SaleDateText("240131"), "24.01.31");
    EXPECT_EQ(SaleDateText("2024013"), "2024013");

    std::vector<Json> rows;
    // Seven sales at 13:00:10 through 13:00:16, served in pages of 5, give two pages: 5 rows, then
    // 2.
    for (int i = 0; i < 7; ++i)
        rows.push_back(Json::parse(Sale("20260131", "1300" + std::to_string(10 + i), "1", 0)));
    fake.ReplyWith(kCctvSaleListService, test::PagedResponder(rows, 5));
    fake.Reply(kCctvPosListService, test::SuccessReply(Json::array({{{"POS_NO", "1"}}})));
    TfCCTVSaleList list(nullptr, nullptr, {"C1", "7"});
    list.show();
    EXPECT_EQ(fake.Last(kCctvSaleListService).ReqData(),
              R"({"COMPNO":"C1","COMPIDX":"7","APPGBN":"0","CLOSE_DATE_FR":"20260131","POS_NO":"0",)"
              R"("CANCEL_TYPE":"N","SZ":"5","CURRPAGE":"0"})");
    // The POS picker holds "전체" plus each listed POS: 2 here.
    EXPECT_EQ(list.popPosNum->Items().Count(), 2);
    ASSERT_EQ(list.sgSearchItem1->rowCount(), 5);
    EXPECT_EQ(list.sgSearchItem1->item(0, 0)->text(), QStringLiteral("2026.01.31"));
    // The stored "130010" shows as 13:00:10, and the amount gets a thousands separator and 원.
    EXPECT_EQ(list.sgSearchItem1->item(0, 1)->text(), QStringLiteral("13:00:10"));
    EXPECT_EQ(list.sgSearchItem1->item(0, 4)->text(), QStringLiteral("15,000원"));
    EXPECT_EQ(list.PagePanel->TotalPage(), 2);
    EXPECT_FALSE(list.palNoData->isVisible());
    ClickOn(list.PagePanel->PageButton(1));
    EXPECT_EQ(fake.Last(kCctvSaleListService).Json()["CURRPAGE"], "1");
    EXPECT_EQ(list.sgSearchItem1->rowCount(), 2);

    // Another month with no sale: the panel, no page bar. The 31st becomes April's last day.
    fake.Reply(kCctvSaleListService, test::SuccessReply(Json::array()));
    // April has no 31st, so the day becomes 30 and the request asks for 20260430.
    list.btnStMonth1->OnSelectValue(list.btnStMonth1, 3, "04");
    EXPECT_EQ(PickerText(list.btnStDay1), "30");
    list.btnSearchClick();
    EXPECT_EQ(fake.Last(kCctvSaleListService).Json()["CLOSE_DATE_FR"], "20260430");
    EXPECT_EQ(list.sgSearchItem1->rowCount(), 0);
    EXPECT_TRUE(list.palNoData->isVisible());
    // With no sale, the no-data panel shows and the page bar hides.
    EXPECT_FALSE(list.PagePanel->isVisible());

    // A dead server says so and keeps the list.
    fake.ReplyStatus(kCctvSaleListService, 500);
    dialogs.ExpectMessage("통신에 실패하였습니다.");
    list.btnSearchClick();
    EXPECT_TRUE(list.palNoData->isVisible());
    EXPECT_TRUE(dialogs.Done());
}

// The stand-in's shipped POS and sale lists are what the dialog reads.
TEST_F(CctvSaleListTest, TheStandInsListsFill) {
    // Reads the file's bytes whole; a missing file gives an empty reply body.
    auto fixture = [](const std::string& name) {
        std::ifstream file(KWO_SOURCE_DIR "/tools/kwo-standin/fixtures/" + name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), {});
    };
    fake.Reply(kCctvPosListService, fixture("TULK_CCTV_008.json"));
    fake.Reply(kCctvSaleListService, fixture("TULK_CCTV_009.json"));
    TfCCTVSaleList list(nullptr, nullptr, {"C1", "7"});
    list.show();
    // The shipped POS list gives "전체" plus two POSes.
    EXPECT_EQ(list.popPosNum->Items().Count(), 3);
    ASSERT_GT(list.sgSearchItem1->rowCount(), 0);
    EXPECT_EQ(list.sgSearchItem1->item(0, 5)->text(), QStringLiteral("view"));
    list.sgSearchItem1MouseDown(0, 5);
    EXPECT_TRUE(list.SaleTime.has_value());
    EXPECT_TRUE(dialogs.Done());
}

TEST_F(CctvSaleListTest, ThePosListsMessageShowsOnlyAsTheViewPageShowsIt) {
    // E000 counts as an empty POS list whether RESULT says failure or success, so only "전체"
    // remains and no message is shown.
    fake.Reply(kCctvSaleListService, test::SuccessReply(Json::array()));
    // "E000" is an empty list, never an error: no word of it, whatever the result.
    for (const std::string& reply :
         {test::FailureReply("E000", "등록된 POS가 없습니다."),
          std::string(R"({"RESULT":"SUCCESS","ERRCODE":"E000","MSG":"등록된 POS가 없습니다.","OBJ":[]})")}) {
        fake.Reply(kCctvPosListService, reply);
        TfCCTVSaleList list(nullptr, nullptr, {"C1", "7"});
        list.show();
        EXPECT_EQ(list.popPosNum->Items().Count(), 1) << reply;
        EXPECT_TRUE(dialogs.Done()) << reply;
    }
    // Any other code's message is shown.
    fake.Reply(kCctvPosListService, test::FailureReply("E05", "POS 정보를 가져오지 못했습니다."));
    dialogs.ExpectMessage("POS 정보를 가져오지 못했습니다.");
    TfCCTVSaleList list(nullptr, nullptr, {"C1", "7"});
    list.show();
    EXPECT_EQ(PickerText(list.popPosNum), "전체");
    EXPECT_TRUE(dialogs.Done());
}

TEST_F(CctvSaleListTest, AViewCellHandsBackTheSale) {
    fake.Reply(kCctvPosListService, test::SuccessReply(Json::array()));
    fake.Reply(kCctvSaleListService,
               test::SuccessReply(Json::parse("[" + Sale("20240131", "130509", " 3 ", 0) + "]")));
    TfCCTVSaleList list(nullptr, nullptr, {"C1", "7"});
    list.show();
    // Column 4 (the amount) chooses nothing: no sale time is set and the dialog stays open.
    list.sgSearchItem1MouseDown(0, 4);
    EXPECT_FALSE(list.SaleTime.has_value());
    EXPECT_EQ(list.ModalResult(), 0);
    list.sgSearchItem1MouseDown(0, 5);
    ASSERT_TRUE(list.SaleTime.has_value());
    // Column 5 hands back the row: "20240131" and "130509" become 2024-01-31 13:05:09, the padded
    // " 3 " is trimmed to 3, and the modal result becomes 1.
    EXPECT_EQ(*list.SaleTime, (TLocalTime{2024, 1, 31, 13, 5, 9}));
    EXPECT_EQ(list.BillNo, "B-130509");
    EXPECT_EQ(list.PosNo, "3");
    EXPECT_EQ(list.SaleAmount, 15000);
    EXPECT_EQ(list.ModalResult(), 1);

    // A dotted date with an empty time gives midnight; a dashed date gives no choice at all.
    const auto empty = SaleChoiceOfRow({"2024.01.31", "", "B", "1", ""});
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->SaleTime, (TLocalTime{2024, 1, 31, 0, 0, 0}));
    EXPECT_FALSE(SaleChoiceOfRow({"2024-01-31", "", "B", "1", ""}));
}

} // namespace
} // namespace kwo
