// The hair-salon CRM screen against the fake service through its real widgets: the year picker, the
// products sorted into their grids and placed by their count, the status check, the merchant step,
// the product choice and a payment with its exact body, the history with a cancellation, and the
// partner CRM opened at its log-on address with the data's Base64 percent-encoded.
#include "services/partners/uTaskSv4_HJ.h"

#include "controls/PagePanel.h"
#include "controls/vkImgButton.h"
#include "controls/vkPopupGrid.h"
#include "controls/vkTabs.PageControl.h"
#include "library/Lib.WebProtocol.h"
#include "library/Session.Requests.h"
#include "library/Session.h"
#include "services/ServiceScreens.h"
#include "shell/core/uEmptyForm.h"
#include "shell/web/IWebView.h"
#include "tests/services/ServiceScreenTest.h"
#include "tests/support/FakeService.h"
#include "tests/support/ReplyBuilders.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/SessionFixture.h"
#include "tests/support/TestClock.h"
#include "tests/support/gui/FormTestApp.h"
#include "tests/support/gui/ScreenTestSupport.h"
#include "tests/support/gui/ScriptedPaymentSite.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <gtest/gtest.h>

namespace kwo {
namespace {

using test::ClickOn;
using test::FakeService;
using test::WhenShown;

const char* kMerchant =
    R"({"USER_ID":"shop01","USER_NAME":"길동","ID_OWNER":"홍길동","ID_MOBILE":"010-1234-5678",)"
    R"("COMPNO":"1234567890","ID_PHONE":" 02-123-4567 ","ID_ADDR1":" 서울 강서구 1 ",)"
    R"("ID_EMAIL":"a@b.kr","ID_DESC":"길동헤어"})";

// Clicks a grid's row as the user does.
void ClickRow(QTableWidget* grid, int row, int column = 1) {
    const QRect cell = grid->visualItemRect(grid->item(row, column));
    ClickOn(grid->viewport(), cell.center());
}

class TaskSv4HJTest : public ::testing::Test, public test::WithFormApp {
protected:
    TaskSv4HJTest() {
        RegisterServiceScreens();
        for (const char* service : {kHairStatusService, kHairProductsService, kHairHistoryService,
                                    kHairCancelService, kHairCrmDataService})
            fake.Reply(service, test::StandInFixture(std::string(service).substr(0, 18) + ".json"));
    }

    std::unique_ptr<TfTaskSv4_HJ> Open() {
        auto screen = std::make_unique<TfTaskSv4_HJ>();
        screen->PosData = kMerchant;
        screen->show();
        return screen;
    }

    TScreenRegistration screens;
    test::TTestClock clock{{2026, 12, 14, 10, 0, 0}};
    FakeService fake;
    test::ScopedSession session{{"[Resources]\n65053=" + fake.BaseUrl() +
                                 "\n[Settings]\nHairCrmLogonUrl=" + fake.Url("crmlogon/default.asp") + "\n"}};
    test::ScriptedDialogs dialogs;
    test::ScriptedPaymentSite site;
};

TEST_F(TaskSv4HJTest, ApplyChecksTheStatusThenPaysTheChosenProduct) {
    auto s = Open();
    EXPECT_EQ(LastUsageCode(fake), "31602");
    EXPECT_EQ(s->popYear->Items().Count(), 14); // "전체" and 2026 down to 2014
    EXPECT_EQ(s->popYear->Captions()->GetCaption(), "전체");

    ClickOn(s->btnMenu[1]);
    EXPECT_EQ(fake.Last(kHairProductsService).ReqData(), R"({"USER_ID":"shop01"})");
    EXPECT_EQ(s->Grids[TfTaskSv4_HJ::gHB]->rowCount(), 3);
    EXPECT_EQ(s->Grids[TfTaskSv4_HJ::gHBC]->rowCount(), 3);
    EXPECT_EQ(s->Grids[TfTaskSv4_HJ::gHP]->rowCount(), 2);
    EXPECT_EQ(s->Grids[TfTaskSv4_HJ::gPMC]->rowCount(), 1); // the free product shows nowhere
    EXPECT_EQ(s->Grids[TfTaskSv4_HJ::gHB]->x(), 81);
    EXPECT_EQ(s->Grids[TfTaskSv4_HJ::gPMC]->height(), 38);

    fake.Reply(kHairStatusService, test::SuccessReply(test::Json::parse(R"({"CODE":"9"})")));
    dialogs.ExpectMessage("응답코드가 올바르지 않습니다. (9)");
    ClickOn(s->btnNext1);
    EXPECT_EQ(s->pgcApply->ActivePageIndex(), TfTaskSv4_HJ::stPrices);
    EXPECT_EQ(LastUsageCode(fake), "31607");
    fake.Reply(kHairStatusService, test::StandInFixture("TULK_HAIRJJANG_009.json"));
    ClickOn(s->btnNext1);
    ASSERT_EQ(s->pgcApply->ActivePageIndex(), TfTaskSv4_HJ::stMerchant);
    EXPECT_EQ(s->edtComp[1]->text(), QStringLiteral("45"));
    EXPECT_EQ(s->edtPhoneNum->text(), QStringLiteral("02-123-4567"));
    EXPECT_EQ(s->Phone.Text(), "010-1234-5678");
    ClickOn(s->btnNext2);
    dialogs.ExpectMessage("서비스가 선택 되지 않았습니다.");
    ClickOn(s->btnNext3);
    EXPECT_EQ(s->pgcApply->ActivePageIndex(), TfTaskSv4_HJ::stChoice);

    ClickRow(s->Grids[TfTaskSv4_HJ::gHBC], 2);
    EXPECT_EQ(s->Grids[TfTaskSv4_HJ::gHBC]->item(2, TfTaskSv4_HJ::pcChosen)->text(), QStringLiteral("Y"));
    EXPECT_EQ(test::TextOf(s->lblV_Price), "29,700원");
    ClickOn(s->btnNext3);
    ASSERT_EQ(s->pgcApply->ActivePageIndex(), TfTaskSv4_HJ::stPay);
    EXPECT_EQ(test::TextOf(s->lblPkgNam), "헤어짱BIZ 월 자동결제");
    EXPECT_EQ(test::TextOf(s->lblMobile), "010-1234-5678");
    ClickOn(s->btnPayment);
    ASSERT_EQ(site.Pages.size(), 1u);
    EXPECT_EQ(site.Pages[0].Url, fake.Url("TULK_HAIRJJANG_001.vt"));
    EXPECT_EQ(
        site.Pages[0].PostData,
        TWebProtocol::URLEncode(
            R"(reqdata={"OS_TYPE":"POS","USER_ID":"shop01","USER_NAME":"길동","PAGE_TYPE":"P","PAY_TYPE":"1",)"
            R"("GOODS_NAME":"헤어짱BIZ 월 자동결제","GOODS_CNT":"1","MOBILE_AMT":"29700","MALLUSERID":"shop01",)"
            R"("BUYERNAME":"홍길동","BUYERTEL":"010-1234-5678","BUYERPHONE":"02-123-4567",)"
            R"("BUYEREMAIL":"a@b.kr","ADDRESS":"서울 강서구 1","SELPRODCODE":"HB12","AUTO_APP_YN":"Y"})"));
    ASSERT_EQ(s->pgcApply->ActivePageIndex(), TfTaskSv4_HJ::stDone);
    EXPECT_EQ(test::TextOf(s->lblResult[1]), "길동헤어");
    EXPECT_EQ(test::TextOf(s->lblResult[3]), "02-123-4567");
    EXPECT_EQ(LastUsageCode(fake), "31611");
    ClickOn(s->btnNext4);
    EXPECT_EQ(s->pgcMain->ActivePageIndex(), 0);
    EXPECT_TRUE(dialogs.Done());
}

TEST_F(TaskSv4HJTest, HistoryOffersTheCancellationOfARequestedOne) {
    auto s = Open();
    ClickOn(s->btnMenu[2]);
    EXPECT_EQ(fake.Last(kHairHistoryService).ReqData(),
              R"({"USER_ID":"shop01","RECEIVE_DATE":"","CURRPAGE":"0","SZ":"10"})");
    ASSERT_EQ(s->G_PL->rowCount(), 3);
    test::GrabScreen(*s, "TfTaskSv4_HJ_history");
    // The headings and the rows stand off the frame's left line as far as off its right one, as
    // they show on the screen; the caption starts where they do.
    {
        QWidget* frame = s->pgcMain;
        const QImage shot = frame->grab().toImage();
        // Along the row `y` of the frame: the white between each of its lines and the first and
        // last pixel of `colour` inside them.
        auto margins = [&shot](int y, QColor colour) {
            int line = 0, end = shot.width() - 1;
            while (line < end && qGray(shot.pixel(line, y)) >= 245)
                ++line;
            while (end > line && qGray(shot.pixel(end, y)) >= 245)
                --end;
            int first = line + 1, last = end - 1;
            while (first < last && shot.pixelColor(first, y) != colour)
                ++first;
            while (last > first && shot.pixelColor(last, y) != colour)
                --last;
            return std::pair{first - line - 1, end - last - 1};
        };
        QWidget* head = s->findChild<QLabel*>(QStringLiteral("lblHistoryHead0"));
        const auto [headLeft, headRight] =
            margins(head->mapTo(frame, QPoint(0, 4)).y(), QColor(0xee, 0xf1, 0xf5));
        EXPECT_GT(headLeft, 0);
        EXPECT_EQ(headLeft, headRight);
        // The second row is drawn light green across its columns.
        const QRect row = s->G_PL->visualRect(s->G_PL->model()->index(1, 0));
        const auto [rowLeft, rowRight] = margins(
            s->G_PL->viewport()->mapTo(frame, row.topLeft() + QPoint(0, 2)).y(), QColor(224, 241, 237));
        EXPECT_EQ(rowLeft, headLeft);
        EXPECT_EQ(rowRight, headRight);
        EXPECT_EQ(s->findChild<QLabel*>(QStringLiteral("lblHistoryNote"))->x(), head->x());
    }
    EXPECT_EQ(s->G_PL->item(0, 11)->text(), QStringLiteral("취소요청"));
    EXPECT_EQ(s->G_PL->item(1, 11)->text(), QStringLiteral("취소완료"));
    EXPECT_FALSE(s->palTranNoData->isVisible());
    // A cancelled purchase does nothing; a requested one asks first.
    ClickRow(s->G_PL, 1);
    EXPECT_EQ(fake.Count(kHairCancelService), 0u);
    dialogs.ExpectAsk("결제를 취소 하시겠습니까?", mrYes).ExpectMessage("취소가 완료 되었습니다.");
    ClickRow(s->G_PL, 0);
    EXPECT_EQ(
        fake.Last(kHairCancelService).ReqData(),
        R"({"USER_ID":"shop01", "OID":"HJ20261201001", "PAYMETHOD":"CARD", "AMT":"181500", "TID":"T0001"})");
    EXPECT_EQ(LastUsageCode(fake), "31614");
    EXPECT_EQ(fake.Count(kHairHistoryService), 2u);

    fake.Reply(kHairHistoryService, test::SuccessReply(test::Json::array()));
    s->popYear->Captions()->SetCaption("2025");
    ClickOn(s->btnSel);
    EXPECT_EQ(fake.Last(kHairHistoryService).Json()["RECEIVE_DATE"], "2025");
    EXPECT_TRUE(s->palTranNoData->isVisible());
    EXPECT_FALSE(s->PagePanel->isVisible());
    EXPECT_TRUE(dialogs.Done());
}

TEST_F(TaskSv4HJTest, TheCrmOpensAtItsLogOnAddress) {
    test::TRecordingViews views;
    std::vector<std::string>& opened = views.Addresses;
    auto s = Open();
    ClickOn(s->btnMenu[3]);
    EXPECT_EQ(LastUsageCode(fake), "31605");
    ASSERT_EQ(opened.size(), 1u);
    // "shop01|???>>>?" is "c2hvcDAxfD8/Pz4+Pj8=" in Base64.
    EXPECT_EQ(opened[0], fake.Url("crmlogon/default.asp") + "?setData=c2hvcDAxfD8%2FPz4%2BPj8%3D");
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QStringLiteral("WebWindow"))
            w->close();
    // The CRM was started, not chosen: the introduction's tab alone shows chosen.
    EXPECT_TRUE(s->btnMenu[0]->Downed());
    EXPECT_FALSE(s->btnMenu[3]->Downed());
    EXPECT_NE(s->btnMenu[3]->StatePicture(), s->btnMenu[3]->ButtonImg()->GetImgDowned());

    fake.Reply(kHairCrmDataService, test::SuccessReply("None  "));
    dialogs.ExpectMessage("결제 후 이용 바랍니다.");
    ClickOn(s->btnMenu[3]);
    EXPECT_EQ(opened.size(), 1u);

    // A refusal: the server's words, then why the CRM does not open.
    fake.Reply(kHairCrmDataService, test::FailureReply("E09", "점검 중입니다."));
    dialogs.ExpectMessage("점검 중입니다.")
        .ExpectMessage("서비스를 이용 할 수 없습니다.\r\n관리자에게 문의 바랍니다.");
    ClickOn(s->btnMenu[3]);
    EXPECT_EQ(opened.size(), 1u);
    EXPECT_TRUE(dialogs.Done());
}

TEST_F(TaskSv4HJTest, TheMenuNameOpensIt) {
    EXPECT_TRUE(IsScreenClassRegistered("TfTaskSv4_HJ"));
    WhenShown<TfTaskSv4_HJ>([](TfTaskSv4_HJ& s) { ClickOn(s.btnClose); });
    QWidget owner;
    EXPECT_EQ(OpenScreenByName(&owner, "TfTaskSv4_HJ"), 2);
}

// The CRM opens in a window of its own for the merchant to use while the screen stays open over the
// main window: the screen does not block it.
TEST_F(TaskSv4HJTest, TheCrmWindowTakesInputWhileTheScreenIsOpen) {
    test::TRecordingViews views;
    QWidget main;
    main.resize(1024, 768);
    main.show();
    bool takesInput = false;
    WhenShown<TfTaskSv4_HJ>([&](TfTaskSv4_HJ& screen) {
        ClickOn(screen.btnMenu[3]);
        QWidget* crm = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QStringLiteral("WebWindow") && w->isVisible())
                crm = w;
        takesInput = crm && test::TakesInput(crm);
        EXPECT_FALSE(test::TakesInput(&main)); // the main window waits for the screen
        delete crm;
        ClickOn(screen.btnClose);
    });
    ShowOverBackdrop(&main, [&](QWidget* owner) {
        auto* screen = new TfTaskSv4_HJ(nullptr, owner);
        screen->PosData = kMerchant;
        return screen;
    });
    EXPECT_TRUE(takesInput);
}

} // namespace
} // namespace kwo
