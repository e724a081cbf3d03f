// Tab 3 of the messaging screen on the offscreen platform against a real HTTP server: groups
// added, renamed and deleted; customers added, changed, deleted and scrolled; the sample workbook
// downloaded; and a workbook imported through the import dialog.
#include "messaging/lms/uLMSCustomMod.h"
#include "messaging/lms/uLMSExcelAdd.h"
#include "messaging/lms/uLMSGroupMod.h"
#include "messaging/lms/uLMSService.h"
#include "messaging/lms/uWaitSplash.h"
#include "tests/messaging/lms/LmsScreenTest.h"
#include "tests/support/FakeReader.h"

#include "controls/vkTabs.PageControl.h"
#include "shell/core/ScreenRegistry.h"
#include "shell/core/uEmptyForm.h"

#include <QApplication>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

#include <QLabel>
#include <QLineEdit>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <thread>

namespace kwo {
namespace {

using namespace test;

const std::vector<TGroupRow> kGroups = {
    {"단골 고객", "3", "101"}, {"주말 방문", "2", "102"}, {"신규", "1", "103"}};

class CustomersTabTest : public LmsScreenTest {
protected:
    void SetUp() override {
        LmsScreenTest::SetUp();
        fake.Reply("TULK_LMSS_005.jt", GroupsReply(kGroups, "6"));
        fake.Reply(
            "TULK_LMSS_002.jt",
            CustomersReply({{"01012345678", "단골 손님"}, {"0212345678", "매장"}, {"010 9876 5432", ""}}));
        form.MerchantData = TJSONObject(kShopMerchantData);
        form.show();
        form.btnMenu3->SetDowned(true);
        form.btnMenu1Click(form.btnMenu3);
        fake.ClearRequests();
    }

    TfLMSService form{nullptr, nullptr};
};

TEST_F(CustomersTabTest, GroupsShowWithTheirCountsAndTotals) {
    EXPECT_EQ(form.pgcMain->ActivePageIndex(), 2);
    EXPECT_EQ(form.lblShopNm->text(), QStringLiteral("행복마트"));
    EXPECT_EQ(form.lblGroupTotal->text(), QStringLiteral("3"));
    EXPECT_EQ(form.lblCustomTotal->text(), QStringLiteral("6"));
    ASSERT_EQ(form.sgCustomList1->RowCountOfList(), 3);
    EXPECT_EQ(form.sgCustomList1->Cell(0, 1), "단골 고객\n\r [3명]");
    EXPECT_EQ(form.sgCustomList1->Cell(1, 2), "delete");
    EXPECT_EQ(form.sgCustomList1->Cell(2, 3), "103");
    EXPECT_FALSE(form.pnlGroupNoData->isVisible());
    EXPECT_EQ(form.GroupNumbers, (std::vector<std::string>{"-1", "101", "102", "103"}));
    EXPECT_EQ(form.popGroupList->Items().Count(), 4);
    // Entering the tab loads the groups and stores "31418" after sending the sub-tab's "31422".
    EXPECT_EQ(gSession.TrCode, "31418");

    // An empty list shows its panel; a transfer failure keeps what was shown.
    fake.Reply("TULK_LMSS_005.jt", SuccessReply(Json::array()));
    form.LoadGroups();
    EXPECT_TRUE(form.pnlGroupNoData->isVisible());
    EXPECT_TRUE(form.sgCustomList1->IsEmptyList());
    EXPECT_EQ(form.lblGroupTotal->text(), QStringLiteral("0"));
}

TEST_F(CustomersTabTest, AGroupRowShowsItsCustomersAndItsDeleteCellOnlyChoosesIt) {
    ClickCell(form.sgCustomList1, 1, 1);
    EXPECT_EQ(Bodies(fake, "TULK_LMSS_002.jt"),
              (std::vector<std::string>{R"({"USER_ID":"shop01","GROUP_NO":"102"})"}));
    EXPECT_EQ(form.CurrentGroupNo, "102");
    ASSERT_EQ(form.sgCustomList2->RowCountOfList(), 3);
    EXPECT_EQ(form.sgCustomList2->Cell(0, 1), "주말 방문");
    EXPECT_EQ(form.sgCustomList2->Cell(0, 2), "010-1234-5678");
    EXPECT_EQ(form.sgCustomList2->Cell(1, 2), "021-234-5678");
    EXPECT_EQ(form.sgCustomList2->Cell(2, 2), "010-9876-5432");
    EXPECT_EQ(form.sgCustomList2->Cell(2, 7), "102");
    EXPECT_TRUE(form.sgCustomList1->Chosen(1));

    // The delete cell of another row: that row is chosen, no customers load, and "no" keeps it.
    dialogs.ExpectAsk("해당 그룹을 삭제하시겠습니까?", mrNo);
    ClickCell(form.sgCustomList1, 0, 2);
    EXPECT_TRUE(form.sgCustomList1->Chosen(0));
    EXPECT_FALSE(form.sgCustomList1->Chosen(1));
    EXPECT_EQ(fake.Count("TULK_LMSS_002.jt"), 1u);
    EXPECT_EQ(fake.Count("TULK_LMSS_007.jt"), 0u);
    EXPECT_TRUE(dialogs.Done());
}

TEST_F(CustomersTabTest, TheChosenSubTabKeepsItsDarkPictureAfterAClickInTheGroupGrid) {
    // In an active window a click in the grid focuses the page, which passes the focus on.
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    TvkImgButton* chosen = form.btnGroupItem1;
    ASSERT_TRUE(chosen->Downed());
    ASSERT_NE(chosen->ButtonImg()->GetImgDowned(), nullptr);
    ASSERT_FALSE(chosen->ButtonImg()->GetImgDowned()->Empty());
    // Another button takes the focus first (its own message), then the grid is clicked.
    dialogs.ExpectMessage("그룹을 선택하여 주십시오.");
    ClickOn(form.btnGroupMod);
    ClickCell(form.sgCustomList1, 1, 1);
    EXPECT_EQ(chosen->StatePicture(), chosen->ButtonImg()->GetImgDowned());
    EXPECT_EQ(chosen->Captions()->GetEnableFont()->Color(), clWhite);
    // The same after choosing the other sub-tab and coming back.
    ClickOn(form.btnGroupItem2);
    ClickOn(form.btnGroupItem1);
    ClickCell(form.sgCustomList1, 0, 1);
    EXPECT_EQ(chosen->StatePicture(), chosen->ButtonImg()->GetImgDowned());
    EXPECT_EQ(form.btnGroupItem2->StatePicture(), form.btnGroupItem2->ButtonImg()->GetImgEnabled());
    EXPECT_TRUE(dialogs.Done());
}

TEST_F(CustomersTabTest, GroupsAreAddedRenamedAndDeleted) {
    // Add.
    dialogs.ExpectMessage("그룹명을 입력해 주십시오.");
    ClickOn(form.btnGroupAdd);
    EXPECT_EQ(fake.Count("TULK_LMSS_006.jt"), 0u);
    fake.Reply("TULK_LMSS_006.jt", SuccessReply(nullptr));
    form.edtGroupNm->insert(QStringLiteral("VIP \"특별\" 고객"));
    dialogs.ExpectMessage("등록되었습니다.");
    ClickOn(form.btnGroupAdd);
    EXPECT_EQ(Bodies(fake, "TULK_LMSS_006.jt"),
              (std::vector<std::string>{R"({"USER_ID":"shop01","GROUP_NAME":"VIP \"특별\" 고객"})"}));
    EXPECT_EQ(fake.Count("TULK_LMSS_005.jt"), 1u);
    EXPECT_EQ(form.edtGroupNm->text(), QStringLiteral("VIP \"특별\" 고객"));

    // Rename: nothing chosen since the reload, then the chosen group in the dialog.
    dialogs.ExpectMessage("그룹을 선택하여 주십시오.");
    ClickOn(form.btnGroupMod);
    ClickCell(form.sgCustomList1, 0, 1);
    auto watcher = WhenShown<TfLMSGroupMod>([&](TfLMSGroupMod& dialog) {
        EXPECT_EQ(dialog.edtGroupNm->text(), QStringLiteral("단골 고객"));
        EXPECT_EQ(dialog.lblGroupCnt->text(), QStringLiteral("3"));
        EXPECT_EQ(dialog.btnMod->Captions()->GetCaption(), "수정");
        dialog.edtGroupNm->setText(QStringLiteral("우수 고객"));
        ClickOn(dialog.btnMod);
    });
    dialogs.ExpectMessage("수정되었습니다.");
    form.btnGroupModClick();
    EXPECT_EQ(Bodies(fake, "TULK_LMSS_006.jt").back(),
              R"({"USER_ID":"shop01","GROUP_NO":"101","GROUP_NAME":"우수 고객"})");
    EXPECT_EQ(fake.Count("TULK_LMSS_005.jt"), 2u);
    EXPECT_EQ(LiveBackdropCount(), 0);

    // Delete: the customers shown were another group's, and they go too.
    ClickCell(form.sgCustomList1, 1, 1);
    ASSERT_FALSE(form.sgCustomList2->IsEmptyList());
    fake.Reply("TULK_LMSS_007.jt", SuccessReply(nullptr));
    dialogs.ExpectAsk("해당 그룹을 삭제하시겠습니까?", mrYes).ExpectMessage("삭제 되었습니다.");
    ClickCell(form.sgCustomList1, 2, 2);
    EXPECT_EQ(Bodies(fake, "TULK_LMSS_007.jt"),
              (std::vector<std::string>{R"({"USER_ID":"shop01","GROUP_NO":"103"})"}));
    EXPECT_TRUE(form.sgCustomList2->IsEmptyList());
    EXPECT_TRUE(form.pnlCustomNoData->isVisible());
    EXPECT_EQ(fake.Count("TULK_LMSS_005.jt"), 3u);
    EXPECT_TRUE(dialogs.Done());
    const auto codes = UsageCodes(fake);
    // The add and the rename dialog each send "31423" after their reply.
    EXPECT_EQ(std::count(codes.begin(), codes.end(), "31423"), 2);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), "31421"), 1);
}

TEST_F(CustomersTabTest, CustomersAreAddedChangedAndDeleted) {
    ClickOn(form.btnGroupItem2);
    EXPECT_EQ(form.pgcCustomAdd->ActivePageIndex(), 1);

    // The picker still on "선택하세요": nothing is sent.
    QTest::keyClicks(form.edtPhoneNum, QStringLiteral("010-12ab345678"));
    EXPECT_EQ(form.edtPhoneNum->text(), QStringLiteral("01012345678"));
    dialogs.ExpectMessage("그룹명을 선택해 주십시오.");
    ClickOn(form.btnCustomAdd);
    EXPECT_EQ(fake.Count("TULK_LMSS_001.jt"), 0u);

    PickRow(form.popGroupList, 2);
    EXPECT_EQ(form.popGroupList->Captions()->GetCaption(), "주말 방문");
    form.edtMemo->insert(QStringLiteral("생일 3/1"));
    fake.Reply("TULK_LMSS_001.jt", SuccessReply(nullptr));
    dialogs.ExpectMessage("등록되었습니다.");
    ClickOn(form.btnCustomAdd);
    EXPECT_EQ(
        Bodies(fake, "TULK_LMSS_001.jt"),
        (std::vector<std::string>{
            R"({"USER_ID":"shop01","USER_LIST":[{"USER_NAME":"","HP_NO":"01012345678","MEMO":"생일 3/1","GROUP_NO":"102"}]})"}));
    EXPECT_TRUE(form.edtPhoneNum->text().isEmpty());
    EXPECT_TRUE(form.edtMemo->text().isEmpty());

    // Change: the dialog gets the number without dashes and cannot change the group.
    ClickCell(form.sgCustomList1, 0, 1);
    dialogs.ExpectMessage("고객을 선택하여 주십시오.");
    ClickOn(form.btnCustomMod);
    ClickCell(form.sgCustomList2, 1, 3);
    fake.Reply("TULK_LMSS_003.jt", SuccessReply(nullptr));
    auto watcher = WhenShown<TfLMSCustomMod>([&](TfLMSCustomMod& dialog) {
        EXPECT_EQ(dialog.edtPhoneNum->text(), QStringLiteral("0212345678"));
        EXPECT_EQ(dialog.popGroupList->Captions()->GetCaption(), "단골 고객");
        EXPECT_FALSE(dialog.popGroupList->isEnabled());
        dialog.edtMemo->setText(QStringLiteral("본점"));
        ClickOn(dialog.btnMod);
    });
    dialogs.ExpectMessage("수정되었습니다.");
    form.btnCustomModClick();
    EXPECT_EQ(
        Bodies(fake, "TULK_LMSS_003.jt"),
        (std::vector<std::string>{
            R"({"USER_ID":"shop01","GROUP_NO":"101","HP_NO":"0212345678","MEMO":"본점","SEQ_NO":"9002"})"}));
    // The current group's customers are read again.
    EXPECT_EQ(Bodies(fake, "TULK_LMSS_002.jt").back(), R"({"USER_ID":"shop01","GROUP_NO":"101"})");
    EXPECT_EQ(fake.Count("TULK_LMSS_002.jt"), 2u);

    // Delete.
    fake.Reply("TULK_LMSS_004.jt", SuccessReply(nullptr));
    dialogs.ExpectAsk("목록을 삭제하시겠습니까?", mrYes).ExpectMessage("삭제 되었습니다.");
    ClickCell(form.sgCustomList2, 2, 4);
    EXPECT_EQ(Bodies(fake, "TULK_LMSS_004.jt"),
              (std::vector<std::string>{R"({"USER_ID":"shop01","SEQ_NO":"9003"})"}));
    EXPECT_EQ(fake.Count("TULK_LMSS_002.jt"), 3u);
    EXPECT_TRUE(dialogs.Done());
}

TEST_F(CustomersTabTest, ALongCustomerListScrollsThroughEveryRow) {
    std::vector<std::pair<std::string, std::string>> many;
    for (int i = 0; i < 40; ++i)
        many.push_back({"010" + std::to_string(10000000 + i), "고객 " + std::to_string(i + 1)});
    fake.Reply("TULK_LMSS_002.jt", CustomersReply(many));
    ClickCell(form.sgCustomList1, 0, 1);
    ASSERT_EQ(form.sgCustomList2->RowCountOfList(), 40);
    EXPECT_EQ(form.sgCustomList2->Cell(39, 0), "40");
    EXPECT_EQ(form.sgCustomList2->Cell(39, 2), "010-1000-0039");
    QApplication::processEvents();
    QScrollBar* bar = form.sgCustomList2->Table()->verticalScrollBar();
    EXPECT_GT(bar->maximum(), 0);
    bar->setValue(bar->maximum());
    ClickCell(form.sgCustomList2, 39, 3);
    EXPECT_TRUE(form.sgCustomList2->Chosen(39));

    // A missing key stops the rows there with the reader's message; the rows before stay.
    fake.Reply(
        "TULK_LMSS_002.jt",
        SuccessReply(Json::parse(R"([{"HP_NO":"01011112222","MEMO":"","SEQ_NO":"1"},{"HP_NO":"0101"}])")));
    dialogs.ExpectMessage("TJSONObject[MEMO] not found.");
    CatchToMessageBox([&] { form.LoadGroupCustomers("101", "단골 고객"); });
    EXPECT_EQ(form.sgCustomList2->RowCountOfList(), 1);
}

// A click moves the one chosen mark, also after rows came or went before the chosen one.
TEST_F(CustomersTabTest, AClickChoosesOneCustomerWhateverRowsCameOrWent) {
    std::vector<std::pair<std::string, std::string>> many;
    for (int i = 0; i < 12; ++i)
        many.push_back({"010" + std::to_string(10000000 + i), "고객 " + std::to_string(i + 1)});
    fake.Reply("TULK_LMSS_002.jt", CustomersReply(many));
    ClickCell(form.sgCustomList1, 0, 1);
    TLmsGrid* grid = form.sgCustomList2;
    auto chosenRows = [grid] {
        std::vector<int> rows;
        for (int r = 0; r < grid->RowCount(); ++r)
            if (grid->Chosen(r))
                rows.push_back(r);
        return rows;
    };
    struct Step {
        const char* what;
        std::function<void()> act;
        std::vector<int> chosen;
    };
    const Step steps[] = {
        {"a click", [&] { ClickCell(grid, 5, 3); }, {5}},
        {"another click", [&] { ClickCell(grid, 2, 1); }, {2}},
        {"the same row again", [&] { ClickCell(grid, 2, 0); }, {2}},
        {"a row before it deleted", [&] { grid->DeleteRow(0); }, {1}},
        {"a click after the delete", [&] { ClickCell(grid, 6, 1); }, {6}},
        {"a row appended",
         [&] {
             grid->AppendRow({"12", "g", "010", "", "delete", "99", "0", "101"});
         },
         {6}},
        {"a flag set by hand, then a click",
         [&] {
             grid->SetChosen(3, true);
             ClickCell(grid, 5, 1);
         },
         {5}},
        {"the list cleared and filled again", [&] { ClickCell(form.sgCustomList1, 1, 1); }, {}},
        {"a click in the new list", [&] { ClickCell(grid, 0, 1); }, {0}},
    };
    for (const Step& step : steps) {
        step.act();
        EXPECT_EQ(chosenRows(), step.chosen) << step.what;
    }
}

TEST_F(CustomersTabTest, TheSampleWorkbookIsSavedWhereTheUserChose) {
    test::FakeService::Response file;
    file.body = "sample workbook bytes";
    file.contentType = "application/octet-stream";
    fake.Reply("TULK_BBS/LinkFile.jsp", file);
    const std::string target = session.AppDir() + "CACHE/saved.xls";
    files.ExpectSave(target);
    dialogs.ExpectMessage("파일저장이 완료 되었습니다.");
    ClickOn(form.btnExcelDown);
    ASSERT_EQ(files.Asked().size(), 1u);
    EXPECT_EQ(files.Asked()[0].SuggestedName, "SMS_SAMPLE.xls");
    EXPECT_EQ(files.Asked()[0].Folder, gSession.CacheDir);
    const auto sent = fake.Requests("TULK_BBS/LinkFile.jsp");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "GET");
    EXPECT_EQ(sent[0].query, "fileUrl=sample&fileExt=xls&pFileName=SMS_SAMPLE&lFileName=SMS_SAMPLE");
    std::ifstream saved(target, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(saved), {}), "sample workbook bytes");

    // Cancelled: no request, only the usage code.
    files.ExpectSave("");
    ClickOn(form.btnExcelDown);
    EXPECT_EQ(fake.Count("TULK_BBS/LinkFile.jsp"), 1u);
    EXPECT_EQ(UsageCodes(fake), (std::vector<std::string>{"31419", "31419"}));
}

TEST_F(CustomersTabTest, AWorkbookIsImportedInOneRequestAndTheTabReloads) {
    fake.Reply("TULK_LMSS_001.jt", SuccessReply(nullptr));
    auto watcher = WhenShown<TfLMSExcelAdd>([&](TfLMSExcelAdd& dialog) {
        Grab(dialog, "lms_excel_add_empty");
        files.ExpectOpen(WorkbookFixture("customers.xlsx"));
        ClickOn(dialog.btnExcelSearch);
        EXPECT_EQ(dialog.lblCustomer->text(), QStringLiteral("4 명"));
        EXPECT_EQ(dialog.edtFileNm->text(), QStringLiteral("customers.xlsx"));
        PickRow(dialog.popGroupList, 1);
        Grab(dialog, "lms_excel_add");
        ClickOn(dialog.btnExcelAdd);
        // An import that did not end the dialog has failed above; the dialog is closed so the test
        // ends rather than wait on it.
        if (dialog.ModalResult() == 0)
            dialog.close();
    });
    dialogs.ExpectMessage("등록되었습니다.");
    ClickCell(form.sgCustomList1, 0, 1);
    ASSERT_FALSE(form.sgCustomList2->IsEmptyList());
    ClickOn(form.btnExcelAdd);
    const auto sent = fake.Requests("TULK_LMSS_001.jt");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(
        sent[0].ReqData(),
        R"({"USER_ID":"shop01","USER_LIST":[)"
        R"({"HP_NO":"1012345678","USER_NAME":"김철수","JUMIN_NO":"8001011234567","COUPON":"","SEX":"M","MEMO":"단골 손님","GROUP_NO":"101"},)"
        R"({"HP_NO":"01098765432","USER_NAME":"이영희","JUMIN_NO":"","COUPON":"5000","SEX":"F","MEMO":"주말 방문","GROUP_NO":"101"},)"
        R"({"HP_NO":"01055556666","USER_NAME":"박민수","JUMIN_NO":"9203032345678","COUPON":"WELCOME","SEX":"","MEMO":"","GROUP_NO":"101"},)"
        R"({"HP_NO":"1077778888","USER_NAME":"최지우","JUMIN_NO":"","COUPON":"","SEX":"F","MEMO":"메모 \"따옴표\" \\ 역슬래시","GROUP_NO":"101"}]})");
    // The groups are read again and the customers shown are blanked.
    EXPECT_EQ(fake.Count("TULK_LMSS_005.jt"), 2u);
    EXPECT_TRUE(form.sgCustomList2->IsEmptyList());
    EXPECT_TRUE(form.pnlCustomNoData->isVisible());
    EXPECT_EQ(UsageCodes(fake).back(), "31420");
    EXPECT_EQ(LiveBackdropCount(), 0);
    EXPECT_TRUE(dialogs.Done());
    Grab(form, "lms_tab3");
}

TEST_F(CustomersTabTest, AWorkbookThatCannotBeReadWholeLeavesTheEarlierReadingAndNameTheRow) {
    TfLMSExcelAdd dialog(nullptr, nullptr, {"shop01"});
    dialog.show();
    EXPECT_EQ(dialog.lblCustomer->text(), QStringLiteral("0 명"));
    EXPECT_EQ(dialog.GroupNumbers, (std::vector<std::string>{"-1", "101", "102", "103"}));

    // Nothing read yet: the heading-only sheet counts 0 and leaves nothing to upload.
    files.ExpectOpen(WorkbookFixture("heading_only.xls"));
    ClickOn(dialog.btnExcelSearch);
    EXPECT_EQ(dialog.lblCustomer->text(), QStringLiteral("0 명"));
    PickRow(dialog.popGroupList, 2);
    dialogs.ExpectMessage("등록된 고객이 없습니다.");
    ClickOn(dialog.btnExcelAdd);

    // A good reading, then files that stop or cannot be read: the good reading stays whole.
    files.ExpectOpen(WorkbookFixture("customers.xls"));
    ClickOn(dialog.btnExcelSearch);
    ASSERT_EQ(dialog.Customers.size(), 4u);
    const struct {
        std::string file, message;
    } refused[] = {
        {WorkbookFixture("faulty_row7.xlsx"), "필수값이 누락되었습니다. (엑셀 7행)"},
        {WorkbookFixture("dashes.xls"), "휴대폰번호에는 숫자만 입력 가능합니다. (엑셀 2행)"},
        {WorkbookFixture("overread.xls"), "엑셀 파일이 손상되어 읽을 수 없습니다."},
        {WorkbookFixture("make_workbooks.py"),
         "엑셀 파일이 아닙니다. .xls 또는 .xlsx 파일을 선택해 주십시오."},
        {session.AppDir() + "absent.xlsx", "엑셀 파일을 찾을 수 없습니다."},
    };
    for (const auto& r : refused) {
        files.ExpectOpen(r.file);
        dialogs.ExpectMessage(r.message);
        ClickOn(dialog.btnExcelSearch);
        EXPECT_EQ(dialog.Customers.size(), 4u) << r.file;
        EXPECT_EQ(dialog.lblCustomer->text(), QStringLiteral("4 명")) << r.file;
        EXPECT_EQ(dialog.edtFileNm->text(), QStringLiteral("customers.xls")) << r.file;
    }
    // Cancelled: nothing changes and nothing is said.
    files.ExpectOpen("");
    ClickOn(dialog.btnExcelSearch);
    EXPECT_EQ(dialog.Customers.size(), 4u);

    // A failed upload keeps the dialog open with its reading.
    fake.Reply("TULK_LMSS_001.jt", FailureReply("E07", "등록 한도를 초과하였습니다."));
    dialogs.ExpectMessage("등록 한도를 초과하였습니다.");
    ClickOn(dialog.btnExcelAdd);
    EXPECT_EQ(dialog.ModalResult(), 0);
    EXPECT_EQ(dialog.Customers.size(), 4u);
    EXPECT_EQ(fake.Last("TULK_LMSS_001.jt").ReqData().find(R"("GROUP_NO":"102")") != std::string::npos, true);

    // The resident registration numbers reach the service and nothing the user was shown.
    for (const auto& shown : dialogs.Shown())
        EXPECT_EQ(shown.find("8001011234567"), std::string::npos) << shown;
    EXPECT_TRUE(dialogs.Done());
    EXPECT_TRUE(files.Done());
}

// Counts the paint events a widget gets.
class TPaintCounter : public QObject {
public:
    int Paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++Paints;
        return false;
    }
};

// The processes this thread started that are still there.
std::set<std::string> ChildProcesses() {
    std::ifstream in("/proc/self/task/" + std::to_string(::gettid()) + "/children");
    std::set<std::string> pids;
    for (std::string pid; in >> pid;)
        pids.insert(pid);
    return pids;
}

// Whether process `pid` is gone: killed and collected, not even a zombie is left to signal.
bool ProcessGone(int pid) {
    return ::kill(pid, 0) == -1 && errno == ESRCH;
}

// The processes this thread started that are still there once readers that answered have been
// collected in the background, waiting up to ten seconds.
std::set<std::string> ChildProcessesOnceSettled() {
    for (int i = 0; i < 1000 && !ChildProcesses().empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return ChildProcesses();
}

// The reading the workbook tests below start from, and keep: customers.xls, four customers, its
// reader collected.
void ReadFourCustomers(TfLMSExcelAdd& dialog, ScriptedFileChooser& files) {
    files.ExpectOpen(WorkbookFixture("customers.xls"));
    ClickOn(dialog.btnExcelSearch);
    ASSERT_EQ(dialog.Customers.size(), 4u);
    ASSERT_TRUE(ChildProcessesOnceSettled().empty());
}

TEST_F(CustomersTabTest, AWorkbookIsReadUnderAWaitBoxThatKeepsTheWindowPaintedAndCancels) {
    TfLMSExcelAdd dialog(nullptr, nullptr, {"shop01"});
    dialog.show();
    // The reader that read it is collected as it goes.
    ASSERT_NO_FATAL_FAILURE(ReadFourCustomers(dialog, files));

    // A file that never comes (a named pipe nobody writes): the reading waits until cancelled.
    const std::string stuck = session.AppDir() + "stuck.xlsx";
    ASSERT_EQ(::mkfifo(stuck.c_str(), 0600), 0);
    TPaintCounter counter;
    dialog.installEventFilter(&counter);
    int ticks = 0;
    int paintsWhileWaiting = 0;
    bool boxHeldInputBack = false;
    std::set<std::string> reading;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        ++ticks;
        dialog.update();
        if (ticks < 5)
            return;
        paintsWhileWaiting = counter.Paints;
        reading = ChildProcesses();
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* box = dynamic_cast<TfWaitSplash*>(top); box && box->isVisible() && box->btnCancel) {
                boxHeldInputBack = box->windowModality() == Qt::ApplicationModal;
                ticker.stop();
                box->btnCancel->click();
            }
    });
    ticker.start(50);
    files.ExpectOpen(stuck);
    ClickOn(dialog.btnExcelSearch);
    ticker.stop();

    EXPECT_GE(ticks, 5);
    EXPECT_GT(paintsWhileWaiting, 0);
    EXPECT_TRUE(boxHeldInputBack);
    // The reader started as the file was picked took it.
    EXPECT_EQ(reading.size(), 1u);
    // Cancelled: the reading process is gone, nothing is said and the earlier reading stays.
    EXPECT_TRUE(ChildProcesses().empty());
    EXPECT_EQ(dialog.Customers.size(), 4u);
    EXPECT_EQ(dialog.edtFileNm->text(), QStringLiteral("customers.xls"));
    EXPECT_TRUE(dialogs.Done());
    EXPECT_TRUE(files.Done());
    dialog.removeEventFilter(&counter);
}

// The fake reader in place of the workbook reader while it lives, playing `answer` and ending as
// `then` says.
class TFakeWorkbookReader : public test::TFakeReader {
public:
    TFakeWorkbookReader(const std::string& folder, const std::string& answer, const std::string& then)
        : test::TFakeReader(folder, "KWO_WORKBOOK_READER", answer, then) {}
};

// An answer as a reader sends it: the head, the spans, the texts.
std::string AnswerBytes(const TWorkbookAnswer::THead& head, const std::vector<TWorksheet::TSpan>& spans,
                        const std::string& text) {
    std::string bytes(reinterpret_cast<const char*>(&head), sizeof head);
    bytes.append(reinterpret_cast<const char*>(spans.data()), spans.size() * sizeof(TWorksheet::TSpan));
    return bytes + text;
}

// A whole answer: the heading and one customer, 010-1111-2222, in the first column.
std::string OneCustomerAnswer(std::uint32_t phoneLength = 11) {
    std::vector<TWorksheet::TSpan> spans(12);
    spans[0] = {0, 15};
    spans[6] = {15, phoneLength};
    return AnswerBytes({0, 2, 12, 26, 1024}, spans, "휴대폰번호01011112222");
}

TEST_F(CustomersTabTest, AReaderThatLiesStallsOrDiesGivesTheUsersMessageAndKeepsTheEarlierReading) {
    TfLMSExcelAdd dialog(nullptr, nullptr, {"shop01"});
    dialog.show();
    ASSERT_NO_FATAL_FAILURE(ReadFourCustomers(dialog, files));

    const std::string damaged = "엑셀 파일이 손상되어 읽을 수 없습니다.";
    const TWorkbookLimits limits;
    const std::string whole = OneCustomerAnswer();
    const struct {
        const char* what;
        std::string answer;
        const char* then;
        std::string message;
        int deadlineMs = 120000;
    } cases[] = {
        {"more rows than a sheet may hold", AnswerBytes({0, 100002, 0, 0, 0}, {}, ""), "exit", damaged},
        {"more text than the budget",
         AnswerBytes({0, 2, 12, std::uint32_t(limits.MaxTextBytes + 1), 0}, {}, ""), "stall", damaged},
        {"spans not whole rows", AnswerBytes({0, 2, 7, 0, 0}, {}, ""), "stall", damaged},
        {"more rows of spans than rows", AnswerBytes({0, 1, 12, 0, 0}, {}, ""), "stall", damaged},
        {"bytes after the answer", whole + "x", "exit", damaged},
        {"bytes after a refusal", AnswerBytes({2, 0, 0, 0, 0}, {}, "x"), "exit", damaged},
        {"a refusal that announces cells", AnswerBytes({3, 2, 12, 26, 0}, {}, ""), "exit", damaged},
        {"a status no reader sends", AnswerBytes({99, 0, 0, 0, 0}, {}, ""), "exit", damaged},
        {"the program's own reason", AnswerBytes({1 + 6, 0, 0, 0, 0}, {}, ""), "exit", damaged},
        {"a span past the text", OneCustomerAnswer(12), "exit", damaged},
        {"an answer cut off", whole.substr(0, whole.size() - 3), "exit", damaged},
        {"a head cut off", whole.substr(0, 7), "exit", damaged},
        {"nothing at all", "", "exit", damaged},
        {"closes its socket halfway and stays", whole.substr(0, 30), "close-and-stay", damaged},
        {"dies halfway", whole.substr(0, 30), "crash", damaged},
        {"stalls halfway", whole.substr(0, 30), "stall",
         "엑셀 파일을 읽는 시간이 너무 오래 걸립니다. 파일을 나누어 등록해 주십시오.", 300},
        {"killed for memory halfway", whole.substr(0, 30), "killed",
         "엑셀 파일이 너무 큽니다. 파일을 나누어 등록해 주십시오."},
        {"refuses the file", AnswerBytes({1 + 4, 0, 0, 0, 0}, {}, ""), "exit",
         "엑셀 파일이 너무 큽니다. 파일을 나누어 등록해 주십시오."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TFakeWorkbookReader fake(session.AppDir(), c.answer, c.then);
        dialog.ReadingLimits.MaxReadingMs = c.deadlineMs;
        // The reader loads while the user picks the file: it runs before the reading (and its
        // deadline) starts, so each plays its part whatever the machine's load.
        files.ExpectOpen(WorkbookFixture("customers.xlsx"), [&] { EXPECT_TRUE(fake.WaitStarted()); });
        dialogs.ExpectMessage(c.message);
        ClickOn(dialog.btnExcelSearch);
        EXPECT_TRUE(dialogs.Done());
        EXPECT_GT(fake.Pid(), 0);
        EXPECT_EQ(dialog.Customers.size(), 4u);
        EXPECT_EQ(dialog.lblCustomer->text(), QStringLiteral("4 명"));
        EXPECT_EQ(dialog.edtFileNm->text(), QStringLiteral("customers.xls"));
        EXPECT_TRUE(ChildProcessesOnceSettled().empty());
    }

    // A whole answer from a reader that then lives on: the answer is taken, the reader ended.
    {
        TFakeWorkbookReader fake(session.AppDir(), whole, "linger");
        dialog.ReadingLimits = {};
        files.ExpectOpen(WorkbookFixture("customers.xlsx"));
        ClickOn(dialog.btnExcelSearch);
        EXPECT_GT(fake.Pid(), 0);
        ASSERT_EQ(dialog.Customers.size(), 1u);
        EXPECT_EQ(dialog.Customers[0].phone, "01011112222");
        EXPECT_TRUE(ChildProcessesOnceSettled().empty());
    }
    EXPECT_TRUE(dialogs.Done());
    EXPECT_TRUE(files.Done());
}

TEST_F(CustomersTabTest, QuittingWhileAWorkbookIsReadCancelsTheReadingAtOnce) {
    TfLMSExcelAdd dialog(nullptr, nullptr, {"shop01"});
    dialog.show();
    ASSERT_NO_FATAL_FAILURE(ReadFourCustomers(dialog, files));
    {
        // A reader that never answers, and the program told to quit (as when the POS program ends
        // a run it started) while the wait box shows.
        TFakeWorkbookReader fake(session.AppDir(), "", "stall");
        dialog.ReadingLimits.MaxReadingMs = 30000;
        // The quit comes once the reader is running (it has written its pid), so the cancel has a
        // live reader to end.
        auto watcher = WhenShown<TfWaitSplash>([&](TfWaitSplash&) {
            if (fake.WaitStarted())
                QCoreApplication::exit(0);
        });
        files.ExpectOpen(WorkbookFixture("customers.xlsx"));
        ClickOn(dialog.btnExcelSearch);
        delete watcher;
        const int reader = fake.Pid();
        ASSERT_GT(reader, 0) << "the reader never started";
        // Killed and collected before the call returned.
        EXPECT_TRUE(ProcessGone(reader));
    }
    // Cancelled: nothing said, no reader left, the earlier reading kept.
    EXPECT_TRUE(ChildProcesses().empty());
    EXPECT_EQ(dialog.Customers.size(), 4u);
    EXPECT_EQ(dialog.edtFileNm->text(), QStringLiteral("customers.xls"));
    EXPECT_TRUE(dialogs.Done());
    EXPECT_TRUE(files.Done());
    // The quit is the program's last word: the next event loop of this test program runs again.
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
}

TEST_F(CustomersTabTest, TheShippedMenuFileOpensTheScreenByItsName) {
    std::ifstream menuFile(std::string(KWO_SOURCE_DIR) + "/shell/data/menuList.json");
    const TJSONObject menu(std::string(std::istreambuf_iterator<char>(menuFile), {}));
    const TJSONArray entries = menu.GetJSONArray("menulist");
    int opened = 0;
    for (int i = 0; i < entries.Length(); ++i) {
        const TJSONObject entry = entries.GetJSONObject(i);
        if (entry.GetString("plugin") != "TfLMSService")
            continue;
        ASSERT_TRUE(IsScreenClassRegistered(entry.GetString("plugin")));
        // Opened from the main window, the screen reads the merchant data the main window holds.
        QWidget owner;
        std::unique_ptr<QWidget> screen(FindScreenClass(entry.GetString("plugin"))(&owner));
        EXPECT_NE(dynamic_cast<TfLMSService*>(screen.get()), nullptr);
        ++opened;
    }
    EXPECT_GE(opened, 1);
}

} // namespace
} // namespace kwo
