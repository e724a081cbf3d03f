// The three recipient pickers on the offscreen platform against a real HTTP server, opened from
// the messaging screen as a new choice and again with "수정", and what each hands over.
#include "messaging/lms/uLMSGroupList.h"
#include "messaging/lms/uLMSGroupMod.h"
#include "messaging/lms/uLMSOneSend.h"
#include "messaging/lms/uLMSSelectSend.h"
#include "messaging/lms/uLMSService.h"
#include "tests/messaging/lms/LmsScreenTest.h"

#include "controls/vkTabs.PageControl.h"
#include "library/IMessageDialogs.h"
#include "shell/core/uEmptyForm.h"

#include <QLabel>
#include <QLineEdit>

#include <map>

namespace kwo {
namespace {

using namespace test;
using Numbers = std::vector<std::string>;

// Opens the three recipient pickers from TfLMSService on the offscreen platform, against the fake
// HTTP service. Each modal picker is scripted through WhenShown before the click that opens it.
// SetUp serves three groups from TULK_LMSS_005.jt, answers TULK_LMSS_002.jt with the customers of
// the GROUP_NO asked for, and then clears the request log. Each test checks what the form
// receives: Recipients, RecipientSource, the count label and, for groups, the group numbers that
// 수정 uses to reopen the picker with the same choice.
class RecipientPickersTest : public LmsScreenTest {
protected:
    void SetUp() override {
        LmsScreenTest::SetUp();
        // Group rows are name, customer count and group number. The 4 is the customer total across
        // the groups, with one number shared by groups 101 and 102.
        fake.Reply("TULK_LMSS_005.jt",
                   GroupsReply({{"단골", "2", "101"}, {"주말", "1", "102"}, {"신규", "1", "103"}}, "4"));
        // Each group answers with its own customers.
        fake.ReplyWith("TULK_LMSS_002.jt", [this](const FakeService::Request& request) {
            FakeService::Response reply;
            // GROUP_NO picks the map entry, and operator[] gives an empty customer list for a
            // number not in the map.
            reply.body = CustomersReply(customers[request.Json()["GROUP_NO"].get<std::string>()]);
            return reply;
        });
        form.MerchantData = TJSONObject(kShopMerchantData);
        form.show();
        // Showing the form sends its own loads, and clearing here keeps them out of the counts the
        // tests check.
        fake.ClearRequests();
    }

    // Group 100 is not served at first; it appears when the first test replaces the group list.
    std::map<std::string, std::vector<std::pair<std::string, std::string>>> customers = {
        {"101", {{"010 1111 2222", "단골1"}, {"01033334444", "단골2"}}},
        {"102", {{"01033334444", "주말"}}},
        {"103", {{"01055556666", "신규"}}},
        {"100", {{"01077778888", "새 그룹"}}},
    };
    TfLMSService form{nullptr, nullptr};
};

TEST_F(RecipientPickersTest, TheGroupPickerHandsOverItsNumbersAndFindsTheSameGroupsAgainByNumber) {
    auto watcher = WhenShown<TfLMSGroupList>([&](TfLMSGroupList& picker) {
        EXPECT_EQ(picker.lblGroupTotal->text(), QStringLiteral("3"));
        EXPECT_EQ(picker.lblCustomTotal->text(), QStringLiteral("4"));
        // Column 1 is the choose cell. Rows 0 and 2 are groups 101 and 103, so 2 + 1 numbers are
        // chosen.
        ClickCell(picker.sgCustomList1, 0, 1);
        ClickCell(picker.sgCustomList1, 2, 1);
        EXPECT_EQ(picker.lblSelectCnt->text(), QStringLiteral("3"));
        Grab(picker, "lms_group_list");
        ClickOn(picker.btnConfirm);
    });
    form.btnGroupListClick();
    // The group picker hands numbers over as digits only, so the spaced number of group 101
    // arrives without its blanks.
    EXPECT_EQ(form.Recipients, (Numbers{"01011112222", "01033334444", "01055556666"}));
    EXPECT_EQ(form.RecipientGroupRows, (Numbers{"101", "103"}));
    EXPECT_EQ(form.RecipientSource, 1);
    EXPECT_EQ(form.lblTransCnt->text(), QStringLiteral("3"));
    // The usage log records code 31413 for the group picker.
    EXPECT_EQ(UsageCodes(fake), (Numbers{"31413"}));
    // Tab 3 is refreshed after the picker (the picker's own list, then the screen's).
    EXPECT_EQ(fake.Count("TULK_LMSS_005.jt"), 2u);

    // Meanwhile group 102 went and group 100 came first: "수정" chooses 101 and 103 again, now
    // rows 1 and 2, and nothing of group 100.
    fake.Reply("TULK_LMSS_005.jt",
               GroupsReply({{"새 그룹", "1", "100"}, {"단골", "2", "101"}, {"신규", "1", "103"}}, "4"));
    // The reopened picker chooses by group number, not by the stored row, so 101 and 103 now sit
    // at rows 1 and 2 after group 100 took row 0.
    auto again = WhenShown<TfLMSGroupList>([&](TfLMSGroupList& picker) {
        EXPECT_FALSE(picker.sgCustomList1->Chosen(0));
        EXPECT_TRUE(picker.sgCustomList1->Chosen(1));
        EXPECT_TRUE(picker.sgCustomList1->Chosen(2));
        EXPECT_EQ(picker.lblSelectCnt->text(), QStringLiteral("3"));
        ClickOn(picker.btnConfirm);
    });
    form.btnTransModClick();
    EXPECT_EQ(form.Recipients, (Numbers{"01011112222", "01033334444", "01055556666"}));
    EXPECT_EQ(form.RecipientGroupRows, (Numbers{"101", "103"}));

    // Closed with "닫기": the recipients stay as they were.
    auto closed = WhenShown<TfLMSGroupList>([&](TfLMSGroupList& picker) {
        ClickCell(picker.sgCustomList1, 0, 1);
        // btnPastList closes without handing anything over, so the change to row 0 made here is
        // lost.
        ClickOn(picker.btnPastList);
    });
    form.btnTransModClick();
    EXPECT_EQ(form.Recipients.size(), 3u);
    // No modal backdrop is left behind after three picker openings.
    EXPECT_EQ(LiveBackdropCount(), 0);
}

TEST_F(RecipientPickersTest, SelectingAllAsksEveryGroupAndAGroupAddedInThePickerKeepsTheNumbersChosen) {
    // Built directly, the picker loads its own group list, and the third argument carries no
    // earlier choice.
    TfLMSGroupList picker(nullptr, nullptr, {"shop01", 0, {}});
    picker.show();
    ClickOn(picker.btnAllSelect);
    // Select all fetches the customers of every group, with one request for each.
    EXPECT_EQ(fake.Count("TULK_LMSS_002.jt"), 3u);
    for (int row = 0; row < 3; ++row)
        EXPECT_TRUE(picker.sgCustomList1->Chosen(row)) << row;
    // The count is the sum of the group sizes, 2 + 1 + 1 = 4, so the shared number counts once in
    // each of its two groups.
    EXPECT_EQ(picker.lblSelectCnt->text(), QStringLiteral("4"));
    // Unflagging group 101 takes out exactly its two numbers; 102's copy of the shared one stays.
    ClickCell(picker.sgCustomList1, 0, 1);
    EXPECT_EQ(picker.Result().Numbers, (Numbers{"01033334444", "01055556666"}));

    fake.Reply("TULK_LMSS_006.jt", SuccessReply(nullptr));
    auto watcher = WhenShown<TfLMSGroupMod>([&](TfLMSGroupMod& dialog) {
        dialog.edtGroupNm->insert(QStringLiteral("새 그룹"));
        ClickOn(dialog.btnMod);
    });
    // The message is queued before the click, because the modal dialogs show during it.
    dialogs.ExpectMessage("등록되었습니다.");
    ClickOn(picker.btnGroupAdd);
    EXPECT_EQ(Bodies(fake, "TULK_LMSS_006.jt"), (Numbers{R"({"USER_ID":"shop01","GROUP_NAME":"새 그룹"})"}));
    // Adding a group reloads the list and unchooses every row, yet Result keeps the numbers chosen
    // before and gives no group numbers.
    for (int row = 0; row < 3; ++row)
        EXPECT_FALSE(picker.sgCustomList1->Chosen(row)) << row;
    const TLMSRecipients handed = picker.Result();
    EXPECT_EQ(handed.Numbers, (Numbers{"01033334444", "01055556666"}));
    EXPECT_TRUE(handed.GroupNos.empty());
}

TEST_F(RecipientPickersTest, TheCustomerPickerHandsOverItsSendListWithDashesInBothModes) {
    auto watcher = WhenShown<TfLMSSelectSend>([&](TfLMSSelectSend& picker) {
        // Adding with nothing selected only shows the message.
        dialogs.ExpectMessage("선택된 전화번호가 없습니다.");
        ClickOn(picker.btnSelectAdd);
        ClickCell(picker.sgCustomList1, 0, 1);
        // Clicking a group row loads its customers, with a request carrying USER_ID and GROUP_NO.
        EXPECT_EQ(Bodies(fake, "TULK_LMSS_002.jt").back(), R"({"USER_ID":"shop01","GROUP_NO":"101"})");
        EXPECT_EQ(picker.lblCustomCnt->text(), QStringLiteral("2"));
        ClickCell(picker.sgCustomList2, 1, 0);
        ClickCell(picker.sgCustomList2, 0, 1);
        ClickOn(picker.btnSelectAdd);
        ClickOn(picker.btnTotalAdd);
        // Adding the chosen customers and then the whole group brings the send list to 4 rows.
        EXPECT_EQ(picker.lblTotalCnt->text(), QStringLiteral("4"));
        dialogs.ExpectAsk("목록을 삭제하시겠습니까?", mrYes);
        // Column 1 of the send list deletes its row once the confirmation is answered yes.
        ClickCell(picker.sgSendList, 0, 1);
        EXPECT_EQ(picker.lblTotalCnt->text(), QStringLiteral("3"));
        Grab(picker, "lms_select_send");
        ClickOn(picker.btnConfirm);
    });
    form.btnSelectListClick();
    // Unlike the group picker, this picker hands numbers over with dashes and keeps duplicates.
    EXPECT_EQ(form.Recipients, (Numbers{"010-3333-4444", "010-1111-2222", "010-3333-4444"}));
    EXPECT_EQ(form.RecipientSource, 2);
    EXPECT_EQ(form.lblTransCnt->text(), QStringLiteral("3"));

    auto again = WhenShown<TfLMSSelectSend>([&](TfLMSSelectSend& picker) {
        EXPECT_EQ(picker.lblTotalCnt->text(), QStringLiteral("3"));
        // Reopened with 수정, the picker shows the list it handed over, row by row.
        EXPECT_EQ(picker.sgSendList->Cell(2, 0), "010-3333-4444");
        dialogs.ExpectAsk("목록을 삭제하시겠습니까?", mrYes);
        ClickCell(picker.sgSendList, 2, 1);
        ClickOn(picker.btnConfirm);
    });
    form.btnTransModClick();
    EXPECT_EQ(form.Recipients, (Numbers{"010-3333-4444", "010-1111-2222"}));
    EXPECT_TRUE(dialogs.Done());
}

TEST_F(RecipientPickersTest, TypedNumbersAreDigitsOnlyAndComeBackInBothModes) {
    auto watcher = WhenShown<TfLMSOneSend>([&](TfLMSOneSend& picker) {
        dialogs.ExpectMessage("전화번호를 입력해 주십시오.");
        ClickOn(picker.btnAdd);
        // Non-digits are dropped while typing, so the dashes never reach the field.
        QTest::keyClicks(picker.edtPhoneNum, QStringLiteral("010-1234-5678"));
        EXPECT_EQ(picker.edtPhoneNum->text(), QStringLiteral("01012345678"));
        ClickOn(picker.btnAdd);
        QTest::keyClicks(picker.edtPhoneNum, QStringLiteral("0212345678"));
        // Return adds the number as btnAdd does, and the first column numbers the rows from 1.
        QTest::keyClick(picker.edtPhoneNum, Qt::Key_Return);
        EXPECT_EQ(picker.sgReceverList->Cell(1, 0), "2");
        // Two confirmations are queued for the two deletions below; deleting row 0 renumbers the
        // rows that remain.
        dialogs.ExpectAsk("목록을 삭제하시겠습니까?", mrYes).ExpectAsk("목록을 삭제하시겠습니까?", mrYes);
        ClickCell(picker.sgReceverList, 0, 2);
        EXPECT_EQ(picker.sgReceverList->Cell(0, 0), "1");
        EXPECT_EQ(picker.sgReceverList->Cell(0, 1), "0212345678");
        ClickCell(picker.sgReceverList, 0, 2);
        EXPECT_TRUE(picker.sgReceverList->IsEmptyList());
        EXPECT_EQ(picker.lblTotalCnt->text(), QStringLiteral("0"));
        QTest::keyClicks(picker.edtPhoneNum, QStringLiteral("01099998888"));
        ClickOn(picker.btnAdd);
        // A four-digit number is accepted as typed.
        QTest::keyClicks(picker.edtPhoneNum, QStringLiteral("0101"));
        ClickOn(picker.btnAdd);
        EXPECT_EQ(picker.sgReceverList->Cell(0, 0), "1");
        EXPECT_EQ(picker.lblTotalCnt->text(), QStringLiteral("2"));
        Grab(picker, "lms_one_send");
        ClickOn(picker.btnConfirm);
    });
    form.btnOneListClick();
    EXPECT_EQ(form.Recipients, (Numbers{"01099998888", "0101"}));
    EXPECT_EQ(form.RecipientSource, 3);
    EXPECT_EQ(form.lblTransCnt->text(), QStringLiteral("2"));

    auto again = WhenShown<TfLMSOneSend>([&](TfLMSOneSend& picker) {
        EXPECT_EQ(picker.lblTotalCnt->text(), QStringLiteral("2"));
        EXPECT_EQ(picker.sgReceverList->Cell(1, 1), "0101");
        ClickOn(picker.btnConfirm);
    });
    form.btnTransModClick();
    EXPECT_EQ(form.Recipients, (Numbers{"01099998888", "0101"}));
    // The log holds only 31415, so reopening with 수정 adds no usage code.
    EXPECT_EQ(UsageCodes(fake), (Numbers{"31415"}));
    EXPECT_TRUE(dialogs.Done());
}

TEST_F(RecipientPickersTest, WithoutGroupsTheGroupButtonsLeadToTheCustomerTab) {
    // With no recipients yet, 수정 only asks for a customer to be chosen.
    dialogs.ExpectMessage("고객을 선택하여 주십시오");
    form.btnTransModClick();
    fake.Reply("TULK_LMSS_005.jt", SuccessReply(Json::array()));
    // An empty group array replaces the served groups before the list is reloaded.
    form.LoadGroups();
    dialogs.ExpectMessage("등록된 그룹이 없습니다. 그룹을 등록해 주십시오.");
    form.btnGroupListClick();
    // The group button then switches to tab index 2 with its menu button down, and it sets no
    // recipient source.
    EXPECT_EQ(form.pgcMain->ActivePageIndex(), 2);
    EXPECT_TRUE(form.btnMenu3->Downed());
    EXPECT_EQ(form.RecipientSource, 0);
    EXPECT_TRUE(dialogs.Done());
}

} // namespace
} // namespace kwo
