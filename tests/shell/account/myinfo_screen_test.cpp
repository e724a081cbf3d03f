// My info on the offscreen platform against a real HTTP server: the view from the merchant data,
// the edit saved and refused, the mobile-number change through a scripted identity check, the three
// histories with their paging, periods and empty lists, the affiliated sign-up and the password
// change asked for by the login.
#include "controls/PagePanel.h"
#include "controls/ResourceLib.h"
#include "controls/vkImage.h"
#include "controls/vkTabs.PageControl.h"
#include "library/IMessageDialogs.h"
#include "library/Session.h"
#include "shell/ShellScreens.h"
#include "shell/account/AccountInputs.h"
#include "shell/account/uAuthInfo.h"
#include "shell/account/uMyInfo.h"
#include "shell/account/uPwChang.h"
#include "shell/core/ShellState.h"
#include "tests/shell/core/NullShellHost.h"
#include "tests/support/FakeService.h"
#include "tests/support/RecordingDialogs.h"
#include "tests/support/SessionFixture.h"
#include "tests/support/TestClock.h"
#include "tests/support/gui/FormTestApp.h"
#include "tests/support/gui/Legibility.h"
#include "tests/support/gui/ScreenTestSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QFocusEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace kwo {
namespace {

using test::ClickOn;

const char* const kMemberData =
    R"({"USER_NAME":"김상점","ID_ADDR2":"1층","ID_ADDR1":"서울시 중구 세종대로 1","KLV_YN":"Y","ID_DESC":"데모 상점",)"
    R"("COMPIDX":"7","ID_PHONE":"0212345678","ID_EMAIL":"shop@example.com","COMPNO":"1234567890",)"
    R"("USER_ID":"shop01","ID_MOBILE":"010-1234-5678","ID_ZIPC":"045-201","SMS_YN":"Y","EMAIL_YN":"Y",)"
    R"("PUSH_YN":"N","HXP_YN":"Y","BOS_IP":"10.0.0.7","BOS_PORT":"8080","ID_POSTYPE":"8001"})";

std::string Ok(const std::string& obj = "null") {
    return R"({"RESULT":"SUCCESS","ERRCODE":"","MSG":"","OBJ":)" + obj + "}";
}

// Page `page` of `total` payment rows, five a page, as the server pages them.
std::string PaymentRows(int total, int page) {
    const int pages = (total + 4) / 5;
    std::string rows;
    for (int i = page * 5; i < std::min(total, page * 5 + 5); ++i) {
        if (!rows.empty())
            rows += ",";
        rows += R"({"ROWNUM":")" + std::to_string(i) +
                R"(","AUTHDATE":"20261201","AUTHTIME":"093015","OID":"OID2026120100)" + std::to_string(i) +
                R"(","SERVICE_NAME":"CCTV","SEL_PKGNAM":"실시간 영상 패키지","SALE_QRY":"1","AMT":"33000",)"
                R"("TULK_PAYMETHOD":"카드","USER_ST_DATE":"20261201","USER_END_DATE":"20271130",)"
                R"("CANCEL_DATE":"20261202","CANCEL_TIME":"101010","TOTPAGE":")" +
                std::to_string(pages - 1) + R"("})";
    }
    return Ok("[" + rows + "]");
}

class MyInfoTest : public ::testing::Test, public test::WithFormApp {
protected:
    void SetUp() override {
        const std::string skin = std::string(KWO_BINARY_DIR) + "/stage/KWO/SKINS/MainRes.skn";
        if (std::filesystem::exists(skin))
            gSession.SkinModule = LoadSkinModule(skin);
        gSession.LoginId = "shop01";
        gSession.LoginPassword = "secret7";
        gSession.KlvYN = "Y";
        gSession.PbizYN = "N";
        gSession.HxpYNStored = true;
        shell.PosData = kMemberData;
    }
    void TearDown() override {
        gSession.SkinModule.reset();
        gSession.KlvYN.clear();
        gSession.PbizYN.clear();
        gSession.HxpYNStored = false;
        QApplication::processEvents();
    }
    static void Grab(QWidget& w, const char* name) {
        if (const char* dir = std::getenv("KWO_SCREEN_DIR"))
            w.grab().save(QString::fromUtf8(dir) + "/" + name + ".png");
    }
    std::unique_ptr<TFMyInfo> Open(bool askPasswordChange = false, const std::string& member = kMemberData) {
        auto screen =
            std::make_unique<TFMyInfo>(nullptr, nullptr, TMyInfoArgs{member, askPasswordChange, &shell});
        screen->show();
        return screen;
    }

    test::TTestClock clock{{2026, 12, 14, 10, 0, 0}};
    test::FakeService fake;
    test::ScopedSession session{{"[Resources]\n65053=" + fake.BaseUrl() + "\n"}};
    test::RecordingDialogs dialogs;
    test::NullHost host;
    TShellState shell{host, {}};
};

// The screen opens on the view page (index 0), and every label below is filled from kMemberData
// alone, with no request to the server, as the zero fake.Count at the end confirms.
TEST_F(MyInfoTest, ViewShowsTheMerchantData) {
    auto screen = Open();
    EXPECT_EQ(screen->pgcMyInfo->ActivePageIndex(), 0);
    EXPECT_EQ(screen->lblViewId->text(), QStringLiteral("shop01"));
    EXPECT_EQ(screen->lblViewName->text(), QStringLiteral("김상점"));
    EXPECT_EQ(screen->lblViewPhoneNum->text(), QStringLiteral("010-1234-5678"));
    // COMPNO "1234567890" is grouped three, two and five digits; COMPIDX sits in brackets; the
    // address is ID_ADDR1, two spaces, then ID_ADDR2.
    EXPECT_EQ(screen->lblViewCompNo->text(), QStringLiteral("123-45-67890"));
    EXPECT_EQ(screen->lblViewCompIdx->text(), QStringLiteral("[7]"));
    EXPECT_EQ(screen->lblViewCompAddr->text(), QStringLiteral("서울시 중구 세종대로 1  1층"));
    EXPECT_EQ(screen->lblBosIp->text(), QStringLiteral("10.0.0.7"));
    // No saved password: the designed twelve stars, and the edit would send none.
    EXPECT_EQ(screen->lblViewPw->text(), QString(12, '*'));
    EXPECT_EQ(screen->edtPassword->text(), QString());
    // SMS and e-mail on, push off: the marks' disabled pictures and the edit's boxes agree.
    EXPECT_EQ(screen->btnRecv[1]->ButtonImg()->GetImgDisabledCode(), "CHECKED");
    EXPECT_EQ(screen->btnRecv[3]->ButtonImg()->GetImgDisabledCode(), "CHECK");
    EXPECT_EQ(screen->btnRecv[0]->ButtonImg()->GetImgDisabledCode(), "CHECK");
    EXPECT_TRUE(screen->btnRecvMod[2]->Downed());
    EXPECT_FALSE(screen->btnRecvMod[0]->Downed());
    // A KLV merchant outside the affiliated service is offered it.
    EXPECT_TRUE(screen->btnPravoBizJoin->isVisible());
    EXPECT_EQ(screen->lblPbizYn1->text(), QStringLiteral("미가입"));
    EXPECT_TRUE(screen->btnMyBankNum->isVisible());
    Grab(*screen, "TFMyInfo_view");

    // The edit page (index 1) splits ID_MOBILE "010-1234-5678" across three boxes, middle "1234",
    // and ID_PHONE "0212345678" into "02", "1234", "5678".
    ClickOn(screen->btnMyInfoMod);
    EXPECT_EQ(screen->pgcMyInfo->ActivePageIndex(), 1);
    EXPECT_EQ(screen->edtPhone[1]->text(), QStringLiteral("1234"));
    EXPECT_EQ(screen->edtShopPhoneNum[0]->text(), QStringLiteral("02"));
    EXPECT_EQ(screen->edtShopPhoneNum[1]->text(), QStringLiteral("1234"));
    // A shop number pasted whole without separators is parted as it is written.
    QGuiApplication::clipboard()->setText(QStringLiteral("01012345678"));
    screen->edtShopPhoneNum[0]->setFocus();
    QTest::keyClick(screen->edtShopPhoneNum[0], Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(screen->edtShopPhoneNum[0]->text() + "-" + screen->edtShopPhoneNum[1]->text() + "-" +
                  screen->edtShopPhoneNum[2]->text(),
              QStringLiteral("010-1234-5678"));
    EXPECT_EQ(dialogs.Messages(), std::vector<std::string>{});
    EXPECT_EQ(screen->edtAddrZip->text(), QStringLiteral("045-201"));
    EXPECT_EQ(screen->edt_Bos_IP[3]->text(), QStringLiteral("7"));
    EXPECT_EQ(screen->edt_Bos_Port->text(), QStringLiteral("8080"));
    // The name cannot be typed into; it changes only through the identity check in
    // MobileNumberChangesThroughTheIdentityCheck.
    EXPECT_FALSE(screen->edtName->isEnabled());
    Grab(*screen, "TFMyInfo_edit");
    // Cancel returns to the view page without sending anything.
    ClickOn(screen->btnCancel);
    EXPECT_EQ(screen->pgcMyInfo->ActivePageIndex(), 0);

    // Reception: "all" ticks the rest; unticking one unticks "all".
    ClickOn(screen->btnMyInfoMod);
    // Ticking "all" ticks push (index 3) too. Then unticking SMS clears "all", since not every
    // channel is on any more.
    ClickOn(screen->btnRecvMod[0]);
    EXPECT_TRUE(screen->btnRecvMod[3]->Downed());
    ClickOn(screen->btnRecvMod[1]);
    EXPECT_FALSE(screen->btnRecvMod[0]->Downed());
    EXPECT_EQ(fake.Count(), 0u);
    EXPECT_EQ(dialogs.Messages(), std::vector<std::string>{});
}

// The heights are skin metrics, so this test needs the staged skin and fails rather than skips
// without it.
TEST_F(MyInfoTest, EachRowOfActionButtonsStandsEquallyTall) {
    ASSERT_TRUE(gSession.SkinModule);
    auto screen = Open();
    // One entry per page: the buttons that must share the 35-pixel height and the top edge of the
    // row's first button.
    const struct {
        const char* page;
        std::vector<TvkImgButton*> row;
    } rows[] = {
        {"view", {screen->btnMyInfoMod, screen->btnConfirm, screen->btnPravoBizJoin, screen->btnMyBankNum}},
        {"edit", {screen->btnDropOut, screen->btnCancel, screen->btnModConfirm}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.page);
        for (TvkImgButton* button : r.row) {
            SCOPED_TRACE(button->Name());
            EXPECT_EQ(button->height(), 35);
            EXPECT_EQ(button->y(), r.row.front()->y());
        }
    }
    // A button beside a field keeps the field's height.
    EXPECT_EQ(screen->btnAddress->height(), 27);
}

// The view page's marks are disabled check boxes showing the member's choice: their names read as the
// edit page's boxes' names do, as large and as near their boxes.
TEST_F(MyInfoTest, TheViewPagesMarksReadAsTheEditPagesBoxes) {
    ASSERT_TRUE(gSession.SkinModule);
    auto screen = Open();
    // Where the box and the name stand on a grab of the mark.
    struct TMarkInk {
        QRect Box, Name;
    };
    // The grab is cut at the width of the state picture: ink left of the cut is the box, ink right
    // of it is the caption. test::InkBounds gives the bounds of what it finds in each region.
    const auto ink = [](TvkImgButton* mark) {
        const QImage shot = mark->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const int boxWidth = mark->StatePicture()->Width();
        return TMarkInk{test::InkBounds(shot, QRect(0, 0, boxWidth, shot.height())),
                        test::InkBounds(shot, QRect(boxWidth, 0, shot.width() - boxWidth, shot.height()))};
    };
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(screen->btnRecvMod[i]->Captions()->GetCaption());
        // The view's marks must be disabled, or the disabled pictures checked in
        // ViewShowsTheMerchantData would not be the ones drawn.
        ASSERT_FALSE(screen->btnRecv[i]->isEnabled());
        const TMarkInk view = ink(screen->btnRecv[i]);
        const TMarkInk edit = ink(screen->btnRecvMod[i]);
        // A null rectangle means no ink was found; asserting first stops the comparisons from
        // measuring empty rectangles.
        ASSERT_FALSE(view.Box.isNull() || view.Name.isNull() || edit.Box.isNull() || edit.Name.isNull());
        // The gap between box and caption must match exactly, while the caption's size and
        // vertical centre may differ by one pixel from font rounding.
        EXPECT_EQ(view.Name.left() - view.Box.right(), edit.Name.left() - edit.Box.right()) << "room";
        EXPECT_NEAR(view.Name.width(), edit.Name.width(), 1);
        EXPECT_NEAR(view.Name.height(), edit.Name.height(), 1);
        EXPECT_NEAR(view.Name.center().y(), edit.Name.center().y(), 1);
    }
}

// With the back-office flag cleared and PbizYN "Y", the back-office label, the bank button and the
// sign-up button hide, and the status label reads as joined.
TEST_F(MyInfoTest, WithoutTheBackOfficeAndInsideTheServiceTheirRowsHide) {
    gSession.HxpYNStored = false;
    gSession.PbizYN = "Y";
    auto screen = Open();
    EXPECT_FALSE(screen->lblBosIp->isVisible());
    EXPECT_FALSE(screen->btnMyBankNum->isVisible());
    EXPECT_FALSE(screen->btnPravoBizJoin->isVisible());
    EXPECT_EQ(screen->lblPbizYn1->text(), QStringLiteral("가입 완료"));
    // The screen reads KlvYN when it opens, so a second screen is opened to see that a non-KLV
    // merchant has no status label at all.
    gSession.KlvYN = "N";
    auto other = Open();
    EXPECT_FALSE(other->lblPbizYn1->isVisible());
}

// The fake answers the save with a plain success; everything asserted afterwards comes from the
// screen's own handling of that success.
TEST_F(MyInfoTest, EditIsSavedAndHandedToTheMainWindow) {
    fake.Reply("TULK_MEMB_008.jt", Ok());
    auto screen = Open();
    ClickOn(screen->btnMyInfoMod);
    screen->edtShopName->setText(QStringLiteral("새 \"상점\""));
    screen->edtAddr2->setText(QStringLiteral("2층"));
    screen->edtEmail->setText(QStringLiteral("new@example.com"));
    screen->edt_Bos_IP[3]->setText(QStringLiteral("9"));
    screen->edt_Bos_Port->setText(QStringLiteral("9090"));
    ClickOn(screen->btnRecvMod[3]);
    ClickOn(screen->btnModConfirm);

    ASSERT_EQ(fake.Count("TULK_MEMB_008.jt"), 1u);
    // The body is compared as a string, so field order matters. PASSWORD is empty because no new
    // password was typed, and the quotes in the shop name are escaped. The shop phone is joined
    // with dashes, the zip loses its dash, the four IP boxes are joined with dots, and PUSH_YN is
    // "Y" after ticking push.
    EXPECT_EQ(
        fake.Last("TULK_MEMB_008.jt").ReqData(),
        R"({"COMPNO":"1234567890","COMPIDX":"7","USER_ID":"shop01","PASSWORD":"","USER_NAME":"김상점","PHONE_NO":"010-1234-5678","SHOP_NAME":"새 \"상점\"","SHOP_PHONE_NO":"02-1234-5678","ADDRESS_1":"서울시 중구 세종대로 1","ADDRESS_2":"2층","ZIP_CODE":"045201","EMAIL":"new@example.com","SMS_YN":"Y","EMAIL_YN":"Y","BOS_IP":"10.0.0.9","BOS_PORT":"9090","PUSH_YN":"Y"})");
    EXPECT_EQ(dialogs.Messages(), std::vector<std::string>{"수정되었습니다."});
    // The main window keeps the new data; the registry the new back-office address.
    const TJSONObject pos(shell.PosData);
    EXPECT_EQ(pos.GetString("ID_DESC"), "새 \"상점\"");
    EXPECT_EQ(pos.GetString("ID_ADDR2"), "2층");
    EXPECT_EQ(pos.GetString("PUSH_YN"), "Y");
    EXPECT_TRUE(shell.IsLogin);
    EXPECT_EQ(RegReadString("SOFTWARE", "KWO", "BOS_IP", ""), "10.0.0.9");
    EXPECT_EQ(RegReadString("SOFTWARE", "KWO", "BOS_PORT", ""), "9090");
    // The screen returns to the view with refreshed labels. "All" now shows checked because SMS,
    // e-mail and push are all on.
    EXPECT_EQ(screen->pgcMyInfo->ActivePageIndex(), 0);
    EXPECT_EQ(screen->lblViewCompNm->text(), QStringLiteral("새 \"상점\""));
    EXPECT_EQ(screen->btnRecv[0]->ButtonImg()->GetImgDisabledCode(), "CHECKED");
}

// A back-office port runs to five digits: the edit page shows a stored one whole, and a save with
// nothing changed sends and stores what the merchant sees.
TEST_F(MyInfoTest, AFiveDigitBackOfficePortIsKeptWhole) {
    fake.Reply("TULK_MEMB_008.jt", Ok());
    std::string member = kMemberData;
    const std::string stored = R"("BOS_PORT":"8080")";
    // Only BOS_PORT is swapped in the member record, so any other difference would show up in the
    // compared values.
    member.replace(member.find(stored), stored.size(), R"("BOS_PORT":"18201")");
    auto screen = Open(false, member);
    EXPECT_EQ(screen->lblBosPort->text(), QStringLiteral("18201"));
    ClickOn(screen->btnMyInfoMod);
    EXPECT_EQ(screen->edt_Bos_Port->text(), QStringLiteral("18201"));
    Grab(*screen, "TFMyInfo_edit_port");
    // The save is made with no edits, so the stored five-digit port must pass through the request,
    // the registry and PosData unchanged.
    ClickOn(screen->btnModConfirm);
    ASSERT_EQ(fake.Count("TULK_MEMB_008.jt"), 1u);
    EXPECT_EQ(fake.Last("TULK_MEMB_008.jt").Json()["BOS_PORT"], "18201");
    EXPECT_EQ(RegReadString("SOFTWARE", "KWO", "BOS_PORT", ""), "18201");
    EXPECT_EQ(TJSONObject(shell.PosData).GetString("BOS_PORT"), "18201");
    // Five digits and no more.
    ClickOn(screen->btnMyInfoMod);
    screen->edt_Bos_Port->clear();
    // Six characters are typed and only five are kept, so the box caps length at five. The 1–65535
    // range is checked separately on save, as RefusedEditsStoreNothing shows.
    QTest::keyClicks(screen->edt_Bos_Port, QStringLiteral("655350"));
    EXPECT_EQ(screen->edt_Bos_Port->text(), QStringLiteral("65535"));
}

TEST_F(MyInfoTest, RefusedEditsStoreNothing) {
    auto screen = Open();
    ClickOn(screen->btnMyInfoMod);
    // A partly typed back-office address: the message, the focus on the empty box, nothing sent.
    screen->edt_Bos_IP[2]->clear();
    // An empty IP box stops the save before any request is sent, and focus moves to that box.
    ClickOn(screen->btnModConfirm);
    EXPECT_EQ(dialogs.Messages(), std::vector<std::string>{"BOS 서비스 IP를 정확히 입력하십시오.!"});
    EXPECT_EQ(screen->focusWidget(), screen->edt_Bos_IP[2]);
    EXPECT_EQ(fake.Count(), 0u);
    // A port no server can listen on: the message, the focus on the port, nothing sent.
    screen->edt_Bos_IP[2]->setText(QStringLiteral("0"));
    const QString port = screen->edt_Bos_Port->text();
    // 99999 fits five digits but is above 65535, and 0 is below 1; both get the same range
    // message. The prompts are cleared each round so Messages holds only that attempt's text.
    for (const char* refused : {"99999", "0"}) {
        dialogs.prompts.clear();
        screen->edt_Bos_Port->setText(QString::fromLatin1(refused));
        ClickOn(screen->btnModConfirm);
        EXPECT_EQ(dialogs.Messages(),
                  std::vector<std::string>{"BOS 서비스 PORT는 1~65535 사이의 숫자로 입력하십시오."});
        EXPECT_EQ(screen->focusWidget(), screen->edt_Bos_Port);
        EXPECT_EQ(fake.Count(), 0u);
    }
    // As before: the partly typed address refused.
    dialogs.prompts.clear();
    screen->edt_Bos_Port->setText(port);
    screen->edt_Bos_IP[2]->clear();
    ClickOn(screen->btnModConfirm);

    // The server refuses: its message only, the main window's data and the view unchanged.
    screen->edt_Bos_IP[2]->setText(QStringLiteral("0"));
    screen->edtShopName->setText(QStringLiteral("바뀐 상점"));
    fake.Reply("TULK_MEMB_008.jt",
               R"({"RESULT":"FAIL","ERRCODE":"E01","MSG":"수정할 수 없습니다.","OBJ":null})");
    ClickOn(screen->btnModConfirm);
    // Only this attempt reached the server, because every earlier one was refused on the screen.
    EXPECT_EQ(fake.Count("TULK_MEMB_008.jt"), 1u);
    EXPECT_EQ(dialogs.Messages(),
              (std::vector<std::string>{"BOS 서비스 IP를 정확히 입력하십시오.!", "수정할 수 없습니다."}));
    // A FAIL reply shows only its MSG. PosData and the view label keep the old shop name, and the
    // screen stays on the edit page.
    EXPECT_EQ(shell.PosData, kMemberData);
    EXPECT_EQ(screen->lblViewCompNm->text(), QStringLiteral("데모 상점"));
    EXPECT_EQ(screen->pgcMyInfo->ActivePageIndex(), 1);

    // A dead server: the transfer text, nothing stored.
    fake.ReplyStatus("TULK_MEMB_008.jt", 500);
    ClickOn(screen->btnModConfirm);
    EXPECT_EQ(dialogs.Messages().back(), "통신에 실패하였습니다.");
    EXPECT_EQ(shell.PosData, kMemberData);
}

TEST_F(MyInfoTest, MobileNumberChangesThroughTheIdentityCheck) {
    TScreenRegistration keep;
    int checks = 0;
    // The identity check answers at once with the verified name and number.
    RegisterScreen<TAuthInfoArgs, TAuthInfoResult>(
        kAuthInfoScreen,
        [&checks](QWidget* owner, const TAuthInfoArgs& args) -> QWidget* {
            ++checks;
            // Opened from the edit page, the check must allow the phone number to be edited.
            EXPECT_TRUE(args.PhoneEditable);
            auto* dialog = new QDialog(owner);
            QTimer::singleShot(0, dialog, [dialog] { dialog->done(1); });
            return dialog;
        },
        [](QWidget&, TAuthInfoResult& result) {
            result.UserName = "이새이름";
            result.PhoneNo = "010-9876-5432";
        });
    fake.Reply("TULK_MEMB_011.jt", Ok());
    auto screen = Open();
    ClickOn(screen->btnMyInfoMod);
    ClickOn(screen->btnPhoneMod);
    EXPECT_EQ(checks, 1);
    ASSERT_EQ(fake.Count("TULK_MEMB_011.jt"), 1u);
    // The change request carries the login id with the verified name and number. The view labels,
    // the middle mobile box and ID_MOBILE in PosData all take the new values.
    EXPECT_EQ(fake.Last("TULK_MEMB_011.jt").ReqData(),
              R"({"USER_ID":"shop01","USER_NAME":"이새이름","PHONE_NO":"010-9876-5432"})");
    EXPECT_EQ(screen->lblViewPhoneNum->text(), QStringLiteral("010-9876-5432"));
    EXPECT_EQ(screen->lblViewName->text(), QStringLiteral("이새이름"));
    EXPECT_EQ(screen->edtPhone[1]->text(), QStringLiteral("9876"));
    EXPECT_EQ(TJSONObject(shell.PosData).GetString("ID_MOBILE"), "010-9876-5432");

    // A refused change keeps the number.
    fake.Reply("TULK_MEMB_011.jt",
               R"({"RESULT":"FAIL","ERRCODE":"E01","MSG":"변경할 수 없습니다.","OBJ":null})");
    // PosData is reset to the original record so the refusal can be seen to leave it exactly as it
    // was.
    shell.PosData = kMemberData;
    ClickOn(screen->btnPhoneMod);
    EXPECT_EQ(dialogs.Messages().back(), "변경할 수 없습니다.");
    EXPECT_EQ(shell.PosData, kMemberData);
}

TEST_F(MyInfoTest, PaymentHistoryPagesThroughTheServer) {
    // The reply is built from each request's CURRPAGE, so every pager click gets the rows for that
    // page out of twelve.
    fake.ReplyWith("TULK_COMM_012.jt", [](const test::FakeService::Request& r) {
        test::FakeService::Response reply;
        reply.body = PaymentRows(12, std::stoi(r.Json()["CURRPAGE"].get<std::string>()));
        return reply;
    });
    auto screen = Open();
    // The payments menu switches to page 2 and searches at once; History[0] holds that list's
    // grid, pager, filters and search button.
    ClickOn(screen->btnMenu2);
    auto& h = screen->History[0];
    EXPECT_EQ(screen->pgcMyInfo->ActivePageIndex(), 2);
    ASSERT_EQ(fake.Count("TULK_COMM_012.jt"), 1u);
    // A month back to today, every service, page 0.
    EXPECT_EQ(
        fake.Last("TULK_COMM_012.jt").ReqData(),
        R"({"USER_ID":"shop01","SERVICE_GBN":"","START_DATE":"20261114","END_DATE":"20261214","CANCEL_GBN":"A","SZ":"5","CURRPAGE":"0"})");
    ASSERT_EQ(h.Grid->rowCount(), 5);
    EXPECT_EQ(h.Grid->item(0, 0)->text(), QStringLiteral("1"));
    // The grid shows ROWNUM plus one. Date and time are joined with no space between them, and AMT
    // 33000 gets a thousands separator and a currency suffix.
    EXPECT_EQ(h.Grid->item(0, 1)->text(), QStringLiteral("2026.12.0109:30:15"));
    EXPECT_EQ(h.Grid->item(0, 6)->text(), QStringLiteral("33,000원"));
    // Twelve rows with TOTPAGE 2: pages 1-3.
    EXPECT_EQ(h.Pager->TotalPage(), 3);
    EXPECT_TRUE(h.Pager->isVisible());
    EXPECT_FALSE(screen->palNoData->isVisible());
    Grab(*screen, "TFMyInfo_payments");

    // This requests CURRPAGE 2, whose two rows are 10 and 11; row 11 shows as 12.
    ClickOn(h.Pager->PageButton(2));
    EXPECT_EQ(fake.Last("TULK_COMM_012.jt").Json()["CURRPAGE"], "2");
    ASSERT_EQ(h.Grid->rowCount(), 2);
    EXPECT_EQ(h.Grid->item(1, 0)->text(), QStringLiteral("12"));

    // A new search with a service chosen starts at page 1 again.
    h.Service->Captions()->SetCaption("KT뮤직");
    ClickOn(h.Search);
    const auto sent = fake.Last("TULK_COMM_012.jt").Json();
    EXPECT_EQ(sent["SERVICE_GBN"], "5");
    EXPECT_EQ(sent["CURRPAGE"], "0");
    EXPECT_EQ(h.Pager->CurrentPage(), 1);

    // The cancellations ask with "C".
    ClickOn(screen->btnMenu4);
    EXPECT_EQ(fake.Last("TULK_COMM_012.jt").Json()["CANCEL_GBN"], "C");
    EXPECT_EQ(screen->History[2].Grid->item(0, 2)->text(), QStringLiteral("2026.12.0210:10:10"));
    EXPECT_EQ(dialogs.Messages(), std::vector<std::string>{});

    // The order number shows whole in both lists: one line, clear of the cell's sides.
    const auto orderNumberWhole = [](QTableWidget* grid, int column) {
        ASSERT_TRUE(grid->isVisible());
        ASSERT_GT(grid->rowCount(), 0);
        EXPECT_EQ(grid->item(0, column)->text().size(), 14);
        const QRect ink = test::CellInk(grid, 0, column);
        EXPECT_GT(ink.width(), 60);
        EXPECT_LT(ink.height(), 18);
        EXPECT_GT(ink.left(), 0);
        EXPECT_LT(ink.right(), grid->columnWidth(column) - 1);
    };
    // The cancellations grid has its extra cancel-date column at 2, so the order number sits one
    // column further right than in the payments grid.
    orderNumberWhole(screen->History[2].Grid, 3);
    ClickOn(screen->btnMenu2);
    orderNumberWhole(h.Grid, 2);
}

TEST_F(MyInfoTest, HistoryRefusesAReversedPeriodAndShowsEmptyLists) {
    fake.Reply(
        "TULK_COMM_011.jt",
        Ok(R"([{"ROWNUM":"0","RECEIVE_DATE":"20261210","RECEIVE_TIME":"120000","SERVICE_NAME":"소상공인",)"
           R"("SEL_PKGNAM":"정책자금 상담","SALE_QRY":"1","RESULT_GBN":"접수","TOTPAGE":"0"}])"));
    auto screen = Open();
    // The third menu fills History[1] from TULK_COMM_011.jt; column 5 shows RESULT_GBN.
    ClickOn(screen->btnMenu3);
    auto& h = screen->History[1];
    ASSERT_EQ(h.Grid->rowCount(), 1);
    EXPECT_EQ(h.Grid->item(0, 5)->text(), QStringLiteral("접수"));

    // The end a day before the start: refused, nothing sent; equal dates are searched.
    h.Period->From.SetDate({2026, 12, 10});
    h.Period->To.SetDate({2026, 12, 9});
    // An end date earlier than the start is refused on the screen, so the count stays at the one
    // search made when the menu opened.
    ClickOn(h.Search);
    EXPECT_EQ(dialogs.Messages(), std::vector<std::string>{"조회시작일이 조회종료일보다 큼니다."});
    EXPECT_EQ(fake.Count("TULK_COMM_011.jt"), 1u);
    // Equal start and end dates count as a valid period.
    h.Period->To.SetDate({2026, 12, 10});
    ClickOn(h.Search);
    ASSERT_EQ(fake.Count("TULK_COMM_011.jt"), 2u);
    EXPECT_EQ(fake.Last("TULK_COMM_011.jt").Json()["END_DATE"], "20261210");

    // Nothing found (E000): the empty panel, no message box, no page bar.
    const struct {
        const char* name;
        std::string reply;
        std::vector<std::string> messages;
    } cases[] = {
        {"E000", R"({"RESULT":"FAIL","ERRCODE":"E000","MSG":"조회된 내역이 없습니다.","OBJ":null})", {}},
        {"empty array", Ok("[]"), {}},
        {"no OBJ", Ok(), {}},
        {"refused", R"({"RESULT":"FAIL","ERRCODE":"E09","MSG":"조회 오류","OBJ":null})", {"조회 오류"}},
    };
    for (const auto& c : cases) {
        dialogs.prompts.clear();
        fake.Reply("TULK_COMM_011.jt", c.reply);
        ClickOn(h.Search);
        EXPECT_EQ(h.Grid->rowCount(), 0) << c.name;
        EXPECT_TRUE(screen->palNoData->isVisible()) << c.name;
        EXPECT_FALSE(h.Pager->isVisible()) << c.name;
        EXPECT_EQ(dialogs.Messages(), c.messages) << c.name;
    }
    // A menu change hides the panel before its own search.
    fake.Reply("TULK_COMM_012.jt", PaymentRows(1, 0));
    ClickOn(screen->btnMenu2);
    EXPECT_FALSE(screen->palNoData->isVisible());
}

TEST_F(MyInfoTest, AffiliatedSignUpOpensWithTheMemberAndHidesItsButton) {
    TScreenRegistration keep;
    TJoinVelboBizArgs seen;
    // The answers go in order: No to the first sign-up question, then Yes to the next two.
    dialogs.answers = {mrNo, mrYes, mrYes};
    // Removing the sign-up screen class makes the first Yes find nothing to open.
    UnregisterScreenClass(kJoinVelboBizScreen.ClassName);
    auto screen = Open();
    // No: nothing opens.
    ClickOn(screen->btnPravoBizJoin);
    ASSERT_EQ(dialogs.prompts.size(), 1u);
    EXPECT_EQ(dialogs.prompts[0].caption, "안내");
    // rfind from position 0 can only match at position 0, so this checks that the prompt text
    // begins with the given prefix.
    EXPECT_EQ(
        dialogs.prompts[0].text.rfind("매출관리 서비스에 가입하시겠습니까?\r\n\r\n문의전화(대표번호:", 0),
        0u);
    // Without the sign-up screen: a clear message.
    ClickOn(screen->btnPravoBizJoin);
    EXPECT_EQ(dialogs.Messages(), std::vector<std::string>{"매출관리 가입 화면을 열 수 없습니다."});

    // The factory sets PbizYN to "Y" as a completed sign-up would, then closes itself on the next
    // event-loop pass.
    RegisterScreen<TJoinVelboBizArgs, TNoResult>(
        kJoinVelboBizScreen, [&seen](QWidget* owner, const TJoinVelboBizArgs& args) -> QWidget* {
            seen = args;
            gSession.PbizYN = "Y";
            auto* dialog = new QDialog(owner);
            QTimer::singleShot(0, dialog, [dialog] { dialog->done(1); });
            return dialog;
        });
    ClickOn(screen->btnPravoBizJoin);
    // The mode is empty. Login id and password come from the session; company number, index, phone
    // and name come from the member record.
    EXPECT_EQ(seen.Mode, "");
    EXPECT_EQ(seen.UserId, "shop01");
    EXPECT_EQ(seen.Password, "secret7");
    EXPECT_EQ(seen.CompNo, "1234567890");
    EXPECT_EQ(seen.CompIdx, "7");
    EXPECT_EQ(seen.PhoneNo, "010-1234-5678");
    EXPECT_EQ(seen.UserName, "김상점");
    // After the sign-up returns, the screen rereads PbizYN and hides the button.
    EXPECT_FALSE(screen->btnPravoBizJoin->isVisible());
}

TEST_F(MyInfoTest, PasswordChangeAskedByTheLoginOpensOnTheEditPage) {
    TScreenRegistration keep;
    std::vector<std::string> users;
    // The factory records each user id it is opened for and closes with result 2.
    RegisterScreen<TPasswordChangeArgs, TNoResult>(
        kPasswordChangeScreen, [&users](QWidget* owner, const TPasswordChangeArgs& args) -> QWidget* {
            users.push_back(args.UserId);
            EXPECT_TRUE(args.At.has_value());
            auto* dialog = new QDialog(owner);
            QTimer::singleShot(0, dialog, [dialog] { dialog->done(2); });
            return dialog;
        });
    // With askPasswordChange set, the password change opens without any click but only after the
    // screen is shown, so the test waits for it.
    auto screen = Open(true);
    ASSERT_TRUE(test::WaitUntil([&] { return !users.empty(); }));
    EXPECT_EQ(users, std::vector<std::string>{"shop01"});
    // Once that dialog closes, the screen is expected on the edit page.
    EXPECT_TRUE(test::WaitUntil([&] { return screen->pgcMyInfo->ActivePageIndex() == 1; }));
}

TEST_F(MyInfoTest, EachHistoryGridShowsItsColumnsAndTitlesWhole) {
    auto screen = Open();
    // Each grid's column widths must add up to exactly its width, so there is no gap and no
    // scroll.
    for (std::size_t i = 0; i < screen->History.size(); ++i) {
        SCOPED_TRACE(i);
        QTableWidget* grid = screen->History[i].Grid;
        int columns = 0;
        for (int c = 0; c < grid->columnCount(); ++c)
            columns += grid->columnWidth(c);
        EXPECT_EQ(columns, grid->width());
        // Header panels are named palHeader1 to palHeader3, one per history. Each title label's
        // geometry must lie fully inside its header.
        auto* header = screen->findChild<QWidget*>(QStringLiteral("palHeader%1").arg(i + 1));
        ASSERT_NE(header, nullptr);
        for (QLabel* title : header->findChildren<QLabel*>())
            EXPECT_TRUE(header->rect().contains(title->geometry())) << title->text().toStdString();
    }
}

// The password change opened from my info stays inside the main window, and only its picture and,
// while the new password is typed, the guide panel beside it show.
TEST_F(MyInfoTest, PasswordChangeShowsOnlyItsPictureAndGuideInsideTheMainWindow) {
    TScreenRegistration keep;
    // The real shell screens are registered so the button opens a real TfPwChang.
    RegisterShellScreens();
    QWidget main;
    main.setGeometry(0, 0, 1024, 768);
    main.show();
    // The 1024×768 main window is the screen's second constructor argument; the dialog's frame is
    // later checked to lie inside it.
    TFMyInfo screen(nullptr, &main, TMyInfoArgs{kMemberData, false, &shell});
    screen.show();
    screen.pgcMyInfo->SetActivePageIndex(1);
    bool seen = false;
    // The callback runs while the dialog is showing. Its mask starts as the picture alone and
    // grows by the guide panel once the new-password box takes focus.
    test::WhenShown<TfPwChang>([&](TfPwChang& dialog) {
        seen = true;
        const QRect picture = dialog.vkImage1->geometry();
        EXPECT_EQ(dialog.mask(), QRegion(picture));
        QFocusEvent entered(QEvent::FocusIn);
        QCoreApplication::sendEvent(dialog.edtModPw, &entered);
        ASSERT_FALSE(dialog.palPwGuide->isHidden());
        EXPECT_EQ(dialog.mask(), QRegion(picture) + dialog.palPwGuide->geometry());
        EXPECT_TRUE(main.geometry().contains(dialog.frameGeometry()))
            << dialog.frameGeometry().x() << "," << dialog.frameGeometry().y();
        // Closing from inside the callback lets the modal dialog return, and seen proves the
        // callback ran.
        ClickOn(dialog.btnClose);
    });
    ClickOn(screen.btnPWChange);
    EXPECT_TRUE(seen);
}

} // namespace
} // namespace kwo
