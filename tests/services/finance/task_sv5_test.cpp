// The operating-fund loan screen against the fake service: the branch chosen by region level after
// level, the consents, the application's checks and byte-exact body, a refusal keeping what was
// typed, the applications list, and the consent window brought forward instead of opened twice.
#include "services/finance/uTaskSv5.Model.h"
#include "services/finance/uTaskSv5.h"

#include "controls/vkImgButton.h"
#include "controls/vkPopupGrid.h"
#include "controls/vkTabs.PageControl.h"
#include "library/TEncJSONObject.h"
#include "shell/core/uEmptyForm.h"
#include "tests/services/partners/PartnerScreenTest.h"
#include "tests/support/ReplyBuilders.h"
#include "tests/support/gui/Legibility.h"

#include <QImage>
#include <QLineEdit>
#include <QPointer>
#include <QScreen>
#include <QTableWidget>
#include <QTimer>

namespace kwo {
namespace {

using test::ClickOn;

// Level 1 ignores the value it is given. Level 4 adds CITY after SEARCH_TYPE. A quote in the value
// is escaped.
TEST(TaskSv5ModelTest, RequestsAndRows) {
    EXPECT_EQ(ChoicesRequest(1, "ignored"), R"({"SEARCH_TYPE":"1","SEARCH_VALUE":"","SAVING_BANK":""})");
    EXPECT_EQ(ChoicesRequest(3, "강남구"), R"({"SEARCH_TYPE":"3","SEARCH_VALUE":"강남구","SAVING_BANK":""})");
    EXPECT_EQ(ChoicesRequest(4, "가나\"저축은행", "강남구"),
              R"({"SEARCH_TYPE":"4","CITY":"강남구","SEARCH_VALUE":"가나\"저축은행","SAVING_BANK":""})");
    // Six digits get a dash after the third, as "135080" becomes "135-080". A five-digit code or
    // one already dashed is shown unchanged.
    EXPECT_EQ(ShownZipCode("135-080"), "135-080");
    EXPECT_EQ(ShownZipCode("135080"), "135-080");
    EXPECT_EQ(ShownZipCode("06236"), "06236");

    // At level 4 each choice must carry a CODE: a row without one throws JSONException. A null OBJ
    // gives no choices (an empty optional).
    const auto choices = ReadChoices(
        ReadServiceReply(R"({"RESULT":"SUCCESS","OBJ":[{"RESULT_VALUE":"본점","CODE":"B01"}]})"), 4);
    ASSERT_TRUE(choices);
    EXPECT_EQ(choices->at(0).Code, "B01");
    EXPECT_FALSE(ReadChoices(ReadServiceReply(R"({"RESULT":"SUCCESS","OBJ":null})"), 1));
    EXPECT_THROW(ReadChoices(ReadServiceReply(R"({"RESULT":"SUCCESS","OBJ":[{"RESULT_VALUE":"x"}]})"), 4),
                 JSONException);

    // Of the three rows, the one with only REG_DATE is left out. A date "20260304" shows as
    // "2026-03-04". A ten-digit TAXNO is split 3-2-5, while "12" becomes "12--". A missing
    // RESULT_NAME gives "" in the last column.
    const auto rows = ReadLoanRows(ReadServiceReply(
        R"({"RESULT":"SUCCESS","OBJ":[{"REG_DATE":"20260304","REQ_SERVICE_NAME":"운영자금","MCHT_NAME":"가게",)"
        R"("MOBILENO":"010-1-2","TAXNO":"1234567890","STATE_NAME":"접수"},{"REG_DATE":"2026"},)"
        R"({"REG_DATE":"20260101","REQ_SERVICE_NAME":"a","MCHT_NAME":"b","MOBILENO":"c","TAXNO":"12",)"
        R"("STATE_NAME":"d","RESULT_NAME":"승인"}]})"));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], (TLoanRow{"2026-03-04", "운영자금", "가게", "010-1-2", "123-45-67890", "접수", ""}));
    EXPECT_EQ(rows[1][4], "12--");
    EXPECT_EQ(rows[1][6], "승인");
}

TEST(TaskSv5ModelTest, ApplicationChecksInOrder) {
    // A valid form: branch code, business number in three parts, shop name, user name, mobile in
    // three parts, postal code and both address lines.
    const TLoanForm good{
        "B01", {"123", "45", "67890"}, "가게", "김", {"010", "1234", "5678"}, "135-080", "서울", "1층"};
    const struct {
        void (*change)(TLoanForm&);
        const char* message;
    } cases[] = {
        {[](TLoanForm&) {}, ""},
        {[](TLoanForm& f) { f.BranchCode.clear(), f.CompNo[2] = "1"; }, "대출은행 영업점을 선택하십시오."},
        {[](TLoanForm& f) { f.CompNo[2] = "6789"; }, "사업자번호 10자리를 입력하여 주십시오."},
        {[](TLoanForm& f) { f.ShopName = "  "; }, "상호를 입력하여 주십시오."},
        {[](TLoanForm& f) { f.UserName.clear(); }, "성명을 입력하여 주십시오."},
        {[](TLoanForm& f) { f.Mobile[2].clear(); }, "휴대폰번호를 입력하여 주십시오."},
        {[](TLoanForm& f) { f.ZipCode.clear(); }, "우편번호를 선택하여 주십시오."},
        {[](TLoanForm& f) { f.Address1.clear(); }, "주소를 입력하여 주십시오."},
        {[](TLoanForm& f) { f.Address2 = " "; }, "상세주소를 입력하여 주십시오."},
    };
    // Each case changes a fresh copy of `good`.
    for (const auto& c : cases) {
        TLoanForm f = good;
        c.change(f);
        EXPECT_EQ(CheckLoanForm(f), c.message);
    }
}

// Opens a picker's list as a click does and chooses row `row` in it.
void PickRow(TvkPopupGrid* picker, int row) {
    // The choice is queued before DropDown, so it runs on the next event-loop turn after the list
    // opens.
    QTimer::singleShot(0, picker, [picker, row] { picker->ChooseRow(row); });
    picker->DropDown();
}

// The padded USER_ID reaches REG_USER and the list request trimmed. The six-digit postal code is
// shown with a dash but sent without one.
const char* const kMerchant =
    R"({"USER_ID":" shop01 ","COMPNO":"1234567890","ID_DESC":"행복마트","USER_NAME":"홍길동",)"
    R"("ID_MOBILE":"010-1234-5678","ID_ZIPC":"135080","ID_ADDR1":"서울 강남구","ID_ADDR2":"1층"})";

class TaskSv5Test : public test::PartnerScreenTest {
protected:
    void SetUp() override {
        PartnerScreenTest::SetUp();
        gSession.MetaData = std::make_unique<TEncJSONObject>();
        // Mobile prefix codes for the screen's mobile picker, read from the session metadata.
        static_cast<TJSONObject&>(*gSession.MetaData) =
            TJSONObject(R"({"tel1":[{"code":"010"},{"code":"02"}]})");
        // Two regions with two cities each, one bank a city and two branches a bank.
        fake.ReplyWith(kCapitalLoanChoicesService, [](const test::FakeService::Request& r) {
            const auto body = r.Json();
            // Level 1 returns two regions. Level 2 returns two cities named after the region,
            // level 3 one bank named after the city, and level 4 two branches coded "B-<city>-1"
            // and "-2". So each picker's text shows the whole chain above it.
            const std::string level = body["SEARCH_TYPE"], value = body["SEARCH_VALUE"];
            std::vector<std::pair<std::string, std::string>> items;
            if (level == "1")
                items = {{"서울", ""}, {"부산", ""}};
            else if (level == "2")
                items = {{value + " 가구", ""}, {value + " 나구", ""}};
            else if (level == "3")
                items = {{std::string(body["SEARCH_VALUE"]) + " 저축은행", ""}};
            else
                items = {{value + " 본점", "B-" + std::string(body["CITY"]) + "-1"},
                         {value + " 지점", "B-" + std::string(body["CITY"]) + "-2"}};
            // CODE is added only when it is non-empty, so only level-4 rows carry one, as
            // ReadChoices needs.
            test::Json obj = test::Json::array();
            for (const auto& [v, code] : items) {
                test::Json e = {{"RESULT_VALUE", v}};
                if (!code.empty())
                    e["CODE"] = code;
                obj.push_back(e);
            }
            test::FakeService::Response reply;
            reply.body =
                test::Json({{"RESULT", "SUCCESS"}, {"ERRCODE", "0000"}, {"MSG", ""}, {"OBJ", obj}}).dump();
            return reply;
        });
    }
    void TearDown() override {
        // The metadata is dropped after each test, so it does not reach the next test.
        gSession.MetaData.reset();
        PartnerScreenTest::TearDown();
    }
    std::unique_ptr<TfTaskSv5> Show() {
        auto screen = std::make_unique<TfTaskSv5>(nullptr, nullptr);
        screen->PosData = kMerchant;
        screen->show();
        return screen;
    }
};

TEST_F(TaskSv5Test, RegionChoiceRefillsTheLevelsBelowAndTheChosenBranchIsSent) {
    auto screen = Show();
    // It opens on the products page, and that page's tab shows chosen.
    EXPECT_EQ(screen->pgcMain->ActivePageIndex(), 0);
    EXPECT_TRUE(screen->btnMenu1->Downed());
    EXPECT_EQ(screen->btnMenu1->Captions()->GetEnableFont()->Color(), clWhite);
    EXPECT_FALSE(screen->btnMenu2->Downed());
    // On opening, each level takes its first row in turn, down to the first branch, whose code
    // becomes BranchCode.
    EXPECT_EQ(PickerText(screen->popJi), "서울");
    EXPECT_EQ(PickerText(screen->popSi), "서울 가구");
    EXPECT_EQ(PickerText(screen->popBank), "서울 가구 저축은행");
    EXPECT_EQ(PickerText(screen->popBankSale), "서울 가구 저축은행 본점");
    EXPECT_EQ(screen->BranchCode, "B-서울 가구-1");
    // The fourth choices request (index 3) is the level-4 one, carrying the chosen city and bank.
    EXPECT_EQ(
        fake.Requests(kCapitalLoanChoicesService).at(3).ReqData(),
        R"({"SEARCH_TYPE":"4","CITY":"서울 가구","SEARCH_VALUE":"서울 가구 저축은행","SAVING_BANK":""})");
    // COMPNO "1234567890" is split 3-2-5, so the third box holds "67890".
    EXPECT_EQ(screen->edtComp3->text(), QStringLiteral("67890"));
    EXPECT_EQ(screen->edtAddrZip->text(), QStringLiteral("135-080"));

    // Choosing the second region refills every level below it and resets the branch to the new
    // first one.
    PickRow(screen->popJi, 1);
    EXPECT_EQ(PickerText(screen->popSi), "부산 가구");
    EXPECT_EQ(PickerText(screen->popBankSale), "부산 가구 저축은행 본점");
    EXPECT_EQ(screen->BranchCode, "B-부산 가구-1");
    PickRow(screen->popBankSale, 1);
    EXPECT_EQ(screen->BranchCode, "B-부산 가구-2");

    // Consents first; both are needed.
    ClickOn(screen->btnMenu2);
    EXPECT_EQ(screen->pgcMain->ActivePageIndex(), 1);
    // The first consent box checks both consents; clearing one of them clears it again.
    ClickOn(screen->btnRecvMod1);
    EXPECT_TRUE(screen->btnRecvMod2->Downed());
    EXPECT_TRUE(screen->btnRecvMod3->Downed());
    ClickOn(screen->btnRecvMod3);
    EXPECT_FALSE(screen->btnRecvMod1->Downed());
    // With only one consent checked, confirming refuses and stays on the consents page.
    dialogs.ExpectMessage("가맹점 정보활용 동의 후 신청하십시오.!");
    ClickOn(screen->btnModConfirm);
    EXPECT_EQ(screen->pgcMain->ActivePageIndex(), 1);
    ClickOn(screen->btnRecvMod3);
    ClickOn(screen->btnModConfirm);
    ASSERT_EQ(screen->pgcMain->ActivePageIndex(), 2);
    Grab(*screen, "task_sv5_apply");

    // Surrounding spaces are trimmed, and the quotes are escaped in the body.
    Type(screen->edtShopNm, QStringLiteral(" 행복 \"마트\" "));
    fake.Reply(kCapitalLoanApplyService, R"({"RESULT":"SUCCESS","ERRCODE":"0000","MSG":"","OBJ":null})");
    fake.Reply(kCapitalLoanListService,
               R"({"RESULT":"SUCCESS","ERRCODE":"0000","MSG":"","OBJ":[{"REG_DATE":"20260304",)"
               R"("REQ_SERVICE_NAME":"운영자금대출","MCHT_NAME":"행복 \"마트\"","MOBILENO":"010-1234-5678",)"
               R"("TAXNO":"1234567890","STATE_NAME":"접수","RESULT_NAME":"심사중"}]})");
    dialogs.ExpectMessage("신청되었습니다.!");
    ClickOn(screen->BtnApp);
    // The body sends the chosen branch's code and the business number joined. It sends the user
    // name from USER_NAME, the postal code without its dash and the trimmed user id.
    EXPECT_EQ(
        fake.Last(kCapitalLoanApplyService).ReqData(),
        R"({"CODE":"B-부산 가구-2","TAXNO":"1234567890","MCHT_NAME":"행복 \"마트\"","NAME":"홍길동",)"
        R"("MOBILENO":"010-1234-5678","ADDR1":"서울 강남구","ADDR2":"1층","ZIPNO":"135080","REG_USER":"shop01"})");
    // A success opens the list page (4) and asks for the list with the trimmed user id.
    ASSERT_EQ(screen->pgcMain->ActivePageIndex(), 4);
    EXPECT_EQ(fake.Last(kCapitalLoanListService).ReqData(), R"({"USER_ID":"shop01"})");
    ASSERT_EQ(screen->sgBankFund->rowCount(), 1);
    EXPECT_EQ(screen->sgBankFund->item(0, 0)->text(), QStringLiteral("2026-03-04"));
    // The list shows the business number split 3-2-5 and the last column's RESULT_NAME.
    EXPECT_EQ(screen->sgBankFund->item(0, 4)->text(), QStringLiteral("123-45-67890"));
    EXPECT_EQ(screen->sgBankFund->item(0, 6)->text(), QStringLiteral("심사중"));
    Grab(*screen, "task_sv5_list");
    ASSERT_TRUE(fake.WaitFor(kUsageLogService, 2));
    EXPECT_EQ(UsageCodes(fake), (std::vector<std::string>{"33102", "33104"}));
}

// On the form, each dash between the parts of the business number and of the mobile number stands
// level with the digits it parts; on the consents, each "전문보기" stands level with its consent's box.
TEST_F(TaskSv5Test, DashesStandLevelWithTheDigitsAndButtonsWithTheirConsents) {
    auto screen = Show();
    ClickOn(screen->btnMenu2);
    for (TvkImgButton* box : {screen->btnRecvMod2, screen->btnRecvMod3})
        ClickOn(box);
    ClickOn(screen->btnModConfirm);
    ASSERT_EQ(screen->pgcMain->ActivePageIndex(), 2);
    QWidget* page = screen->edtComp1->parentWidget();
    const std::vector<QLineEdit*> rows[] = {{screen->edtComp1, screen->edtComp2, screen->edtComp3},
                                            {screen->Mobile.edtPhoneNum2, screen->Mobile.edtPhoneNum3}};
    for (const auto& row : rows)
        for (QLineEdit* field : row)
            field->setText(field->maxLength() < 4 ? QString(field->maxLength(), QLatin1Char('7'))
                                                  : QStringLiteral("1234"));
    Grab(*screen, "task_sv5_form_typed");
    // The page is grabbed as RGB32, so ink bounds can be read from it.
    const QImage shot = page->grab().toImage().convertToFormat(QImage::Format_RGB32);
    for (const auto& row : rows)
        for (size_t i = 1; i < row.size(); ++i) {
            const QRect left = row[i - 1]->geometry(), right = row[i]->geometry();
            SCOPED_TRACE(row[i]->objectName().toStdString());
            // The digits are measured inside the left box, inset 2 pixels to leave out its frame.
            // The dash is measured in the gap between the two boxes.
            const QRect digits = test::InkBounds(shot, left.adjusted(2, 2, -2, -2));
            const QRect dash = test::InkBounds(
                shot, QRect(left.right() + 1, left.top(), right.left() - left.right() - 1, left.height()));
            ASSERT_FALSE(digits.isNull());
            ASSERT_FALSE(dash.isNull());
            // A dash is at most 3 pixels tall, and its centre lies within 1.5 pixels of the
            // digits' centre.
            EXPECT_LE(dash.height(), 3);
            EXPECT_NEAR(dash.center().y(), digits.center().y(), 1.5)
                << "dash " << dash.top() << "-" << dash.bottom() << ", digits " << digits.top() << "-"
                << digits.bottom();
        }

    // Each text button is paired with its consent box; their centres must lie within a pixel of
    // each other.
    for (const auto& [box, show] : {std::pair{screen->btnRecvMod2, screen->vkImgButton3},
                                    std::pair{screen->btnRecvMod3, screen->vkImgButton4}}) {
        SCOPED_TRACE(show->Name());
        EXPECT_NEAR(show->geometry().center().y(), box->geometry().center().y(), 1);
    }
    // The consents page is shown again only for the grab.
    ClickOn(screen->btnMenu2);
    Grab(*screen, "task_sv5_consents");
}

TEST_F(TaskSv5Test, RefusalsKeepWhatWasTypedAndAnUnreadableLevelLeavesNoBranch) {
    auto screen = Show();
    // A nine-digit business number is refused before anything is sent.
    Type(screen->edtComp3, QStringLiteral("6789"));
    dialogs.ExpectMessage("사업자번호 10자리를 입력하여 주십시오.");
    ClickOn(screen->BtnApp);
    EXPECT_EQ(fake.Count(kCapitalLoanApplyService), 0u);

    Type(screen->edtComp3, QStringLiteral("67890"));
    // The server's message is shown; the screen stays on its page and the typed number is kept.
    fake.Reply(kCapitalLoanApplyService,
               R"({"RESULT":"FAIL","ERRCODE":"E09","MSG":"이미 신청하셨습니다.","OBJ":null})");
    dialogs.ExpectMessage("이미 신청하셨습니다.");
    ClickOn(screen->BtnApp);
    EXPECT_EQ(screen->pgcMain->ActivePageIndex(), 0);
    EXPECT_EQ(screen->edtComp3->text(), QStringLiteral("67890"));

    // A region whose cities cannot be read leaves no branch of the old region chosen.
    fake.Reply(kCapitalLoanChoicesService, R"({"RESULT":"FAIL","ERRCODE":"E000","MSG":"없음","OBJ":null})");
    // The refusal of the cities empties the branch picker and BranchCode, so applying is refused
    // with the branch message.
    PickRow(screen->popJi, 1);
    EXPECT_EQ(PickerText(screen->popBankSale), "");
    EXPECT_EQ(screen->BranchCode, "");
    dialogs.ExpectMessage("대출은행 영업점을 선택하십시오.");
    ClickOn(screen->BtnApp);
    EXPECT_TRUE(dialogs.Done());
}

TEST_F(TaskSv5Test, SecondConsentTextOnlyBringsTheOpenWindowForward) {
    auto screen = Show();
    ClickOn(screen->btnMenu2);
    // Loads are counted from here, so only the consent windows' loads are compared.
    loads.clear();
    ClickOn(screen->vkImgButton3);
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_EQ(loads[0].Url, fake.Url("TULK_savingFunding_1.html"));
    QPointer<QWidget> window = TfTaskSv5::ConsentWindow();
    ASSERT_TRUE(window);
    // 1024 x 768 where the screen holds that with a frame around it, else maximised: either way the
    // whole window, its title bar included, is on the screen.
    const QSize area = window->screen()->availableGeometry().size();
    if (area.width() > 1024 && area.height() > 768)
        EXPECT_EQ(window->size(), QSize(1024, 768));
    else
        EXPECT_TRUE(window->isMaximized());
    // While the window is open, the second text loads nothing and the same window stays.
    ClickOn(screen->vkImgButton4);
    EXPECT_EQ(loads.size(), 1u);
    EXPECT_EQ(TfTaskSv5::ConsentWindow(), window);
    // Once it is closed, the next press opens the text asked for.
    window->close();
    // The QPointer turns null only once the window is destroyed, which shows that closing it
    // destroys it.
    ASSERT_TRUE(test::WaitUntil([&] { return !window; }));
    ClickOn(screen->vkImgButton4);
    ASSERT_EQ(loads.size(), 2u);
    EXPECT_EQ(loads[1].Url, fake.Url("TULK_savingFunding_2.html"));
    // The second window is deleted, so it does not outlive the test.
    delete TfTaskSv5::ConsentWindow().data();
}

// The consent text opens in a window of its own for the merchant to read while the screen stays open
// over the main window: the screen does not block it.
TEST_F(TaskSv5Test, TheConsentWindowTakesInputWhileTheScreenIsOpen) {
    // A plain widget serves as the main window the screen opens over.
    QWidget main;
    main.resize(1024, 768);
    main.show();
    bool takesInput = false;
    // Registered before ShowOverBackdrop, this callback runs while the screen is shown over the
    // main window.
    test::WhenShown<TfTaskSv5>([&](TfTaskSv5& screen) {
        ClickOn(screen.btnMenu2);
        ClickOn(screen.vkImgButton3);
        QPointer<QWidget> window = TfTaskSv5::ConsentWindow();
        // The result is kept and checked after the screen has closed.
        takesInput = window && test::TakesInput(window);
        EXPECT_FALSE(test::TakesInput(&main)); // the main window waits for the screen
        // The window is deleted and the screen closed, so ShowOverBackdrop can return.
        delete window.data();
        ClickOn(screen.btnClose);
    });
    ShowOverBackdrop(&main, [&](QWidget* owner) {
        auto* screen = new TfTaskSv5(nullptr, owner);
        screen->PosData = kMerchant;
        return screen;
    });
    EXPECT_TRUE(takesInput);
}

} // namespace
} // namespace kwo
