// The bank accounts on the offscreen platform against a real HTTP server standing in for the
// affiliated service's account host (replies in the ANSI code page): the lists, a new account
// saved, a change, a delete, the bank types, and the host address rule.
#include "controls/ResourceLib.h"
#include "library/IMessageDialogs.h"
#include "library/Lib.CP949.h"
#include "library/Session.h"
#include "shell/account/UBankCNum.h"
#include "tests/support/FakeService.h"
#include "tests/support/RecordingDialogs.h"
#include "tests/support/SessionFixture.h"
#include "tests/support/gui/FormTestApp.h"
#include "tests/support/gui/ScreenTestSupport.h"

#include <QApplication>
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

// Auth reply with three banks of TYPE "B", "C" and "A" and two merchants; the bank and merchant
// pickers take their items in this order, so index 1 is the second entry of each list.
const char* const kAuthReply = R"({"RESULT":"SUCCESS","ERRCODE":"","MSG":"","OBJ":{
    "BANK_CODE":[{"BANKCODE":"004","BANKNAME":"국민은행","TYPE":"B"},{"BANKCODE":"088","BANKNAME":"신한은행","TYPE":"C"},
                 {"BANKCODE":"020","BANKNAME":"우리은행","TYPE":"A"}],
    "MEMINFO":[{"COMP_IDX":"7","MEMBNAM":"데모 상점","COMP_NO":"1234567890"},
               {"COMP_IDX":"8","MEMBNAM":"둘째 상점","COMP_NO":"2234567890"}]}})";

// Builds one account object for a list reply; only the bank code, number, status and the ACC_GBN
// pair vary, while the ID, passwords, company fields and MGT_INFO1 "운영 계좌" are the same in every
// account the tests build.
std::string Account(const char* bank, const char* accNo, const char* status, const char* gbn,
                    const char* gbnData) {
    return std::string(R"({"BANK_CODE":")") + bank + R"(","ACCNO":")" + accNo + R"(","ACC_STATUS_CODE":")" +
           status +
           R"(","TULK_USERID":"shop01","ACCNOPWD":"1234","COMPNO":"1234567890","COMPIDX":"7","MGT_INFO1":"운영 계좌",)"
           R"("MGT_INFO2":"","ACC_GBN":")" +
           gbn + R"(","ACC_GBN_DATA":")" + gbnData +
           R"(","ACC_INFO_TYPE":"0","BANK_ID":"webid","BANK_PWD":"webpw","ACC_STATUS_MSG":""})";
}

// Wraps account objects in a success reply, comma-joined in the given order: two accounts give
// "OBJ":[a,b], and an empty vector gives "OBJ":[], the no-data case.
std::string ListReply(const std::vector<std::string>& accounts) {
    std::string out = R"({"RESULT":"SUCCESS","ERRCODE":"","MSG":"","OBJ":[)";
    for (std::size_t i = 0; i < accounts.size(); ++i)
        out += (i ? "," : "") + accounts[i];
    return out + "]}";
}

// Three statuses "S", "W" and "E"; the third uses bank code "999", which kAuthReply's BANK_CODE
// does not list, so its row shows no bank name.
const std::vector<std::string> kThreeAccounts = {Account("004", "11022233344", "S", "0", "19800101"),
                                                 Account("088", "22033344455", "W", "1", "1234567890"),
                                                 Account("999", "33044455566", "E", "0", "19800101")};

// The text the popup grid shows as its current choice, as opposed to its item list.
std::string Caption(TvkPopupGrid* picker) {
    return picker->Captions()->GetCaption();
}

class BankAccountsTest : public ::testing::Test, public test::WithFormApp {
protected:
    // The default settings carry AccountHostPlainHttp so the screen accepts the fake host's plain
    // http: address; PlainAccountHostTest passes an empty string to drop it. Resource 65026 is set
    // to the fake host's base URL.
    explicit BankAccountsTest(std::string extraSettings = "[Settings]\nAccountHostPlainHttp=127.0.0.1\n")
        : session({"[Resources]\n65026=" + host.BaseUrl() + "\n" + extraSettings}) {}
    // Loads the built skin only when it exists, so the screen runs unskinned without the stage
    // directory; the password holds a double quote that the auth request must carry escaped as
    // se\"cret7.
    void SetUp() override {
        const std::string skin = std::string(KWO_BINARY_DIR) + "/stage/KWO/SKINS/MainRes.skn";
        if (std::filesystem::exists(skin))
            gSession.SkinModule = LoadSkinModule(skin);
        gSession.LoginId = "shop01";
        gSession.LoginPassword = "se\"cret7";
    }
    // Drops the skin module and drains events queued while the screen was open, so none reaches
    // the next test.
    void TearDown() override {
        gSession.SkinModule.reset();
        QApplication::processEvents();
    }
    // Saves a PNG of the widget only when KWO_SCREEN_DIR is set; otherwise it does nothing.
    static void Grab(QWidget& w, const char* name) {
        if (const char* dir = std::getenv("KWO_SCREEN_DIR"))
            w.grab().save(QString::fromUtf8(dir) + "/" + name + ".png");
    }
    // Showing the screen is enough to send the auth and list requests: the tests count them right
    // after this returns, with no wait.
    std::unique_ptr<TFBankCNum> Open() {
        auto screen = std::make_unique<TFBankCNum>();
        screen->show();
        return screen;
    }

    // Declared before session, so it is constructed first and its BaseUrl() is ready when the
    // constructor's initializer builds the session; replies are served under the "/scraping/"
    // path.
    test::FakeService host{test::FakeService::Http, "/scraping/"};
    test::ScopedSession session;
    // Records each message the screen shows and each question asked, and answers questions from
    // its answers list in order.
    test::RecordingDialogs dialogs;
};

TEST_F(BankAccountsTest, ListsComeInTheAnsiCodePageAndFillTheScreen) {
    host.ReplyCp949("TULK_USERAUTH.do", kAuthReply);
    host.ReplyCp949("TULK_ACC_SEL.do", ListReply(kThreeAccounts));
    auto screen = Open();
    // Exactly one auth request on opening; its body carries the password's quote escaped inside
    // the JSON string.
    ASSERT_EQ(host.Count("TULK_USERAUTH.do"), 1u);
    EXPECT_EQ(host.Last("TULK_USERAUTH.do").ReqData(),
              R"({"USER_ID":"shop01","PASSWD":"se\"cret7","POS_PROGRAM":"8001","MMEM_TYPE":"1"})");
    // The list request is sent with the same body as the auth request.
    EXPECT_EQ(host.Last("TULK_ACC_SEL.do").ReqData(), host.Last("TULK_USERAUTH.do").ReqData());

    // Bank picker items follow BANK_CODE order and merchant picker items follow MEMINFO order.
    ASSERT_EQ(screen->Cb_Bank->Items().Count(), 3);
    EXPECT_EQ(screen->Cb_Bank->Items().Strings(1), "신한은행");
    ASSERT_EQ(screen->Cb_ComIdx->Items().Count(), 2);
    EXPECT_EQ(screen->Cb_ComIdx->Items().Strings(1), "둘째 상점");

    // Rows in the reply's order: bank, number and status, and nothing more in the grid.
    ASSERT_EQ(screen->sgBankAList->rowCount(), 3);
    // Three columns only: bank name, account number and status text.
    EXPECT_EQ(screen->sgBankAList->columnCount(), 3);
    EXPECT_EQ(screen->sgBankAList->item(0, 0)->text(), QStringLiteral("국민은행"));
    // Status "W" shows as "등록중" and status "E" as "등록실퍠".
    EXPECT_EQ(screen->sgBankAList->item(1, 2)->text(), QStringLiteral("등록중"));
    // Bank code "999" has no BANK_CODE entry, so the name cell is empty rather than holding the
    // code.
    EXPECT_EQ(screen->sgBankAList->item(2, 0)->text(), QString());
    EXPECT_EQ(screen->sgBankAList->item(2, 2)->text(), QStringLiteral("등록실퍠"));
    EXPECT_FALSE(screen->palNoData->isVisible());

    // The first row is in the input area, and the saved account cannot change bank or number.
    EXPECT_EQ(Caption(screen->Cb_ComIdx), "데모 상점");
    // Bank code "004" is shown by its BANK_CODE name; the merchant above is picked by the
    // account's COMPIDX "7".
    EXPECT_EQ(Caption(screen->Cb_Bank), "국민은행");
    EXPECT_EQ(screen->edtAccount->text(), QStringLiteral("11022233344"));
    EXPECT_EQ(screen->edtmgt_info1->text(), QStringLiteral("운영 계좌"));
    // ACC_GBN "0" selects btnPubChk and shows "간편조회"; ACC_GBN "1" selects btnComChk instead, as
    // the second row shows.
    EXPECT_EQ(screen->edtSeachGbn->text(), QStringLiteral("간편조회"));
    EXPECT_TRUE(screen->btnPubChk->Downed());
    EXPECT_FALSE(screen->btnComChk->Downed());
    EXPECT_TRUE(screen->edtAccount->isReadOnly());
    EXPECT_FALSE(screen->Cb_Bank->isEnabled());
    Grab(*screen, "TFBankCNum");

    // The second row: a corporate account at a bank of TYPE "C" (web fields cleared and locked).
    ClickOn(screen->sgBankAList->viewport(),
            screen->sgBankAList->visualItemRect(screen->sgBankAList->item(1, 1)).center());
    EXPECT_EQ(screen->CurrentRow(), 1);
    EXPECT_TRUE(screen->btnComChk->Downed());
    EXPECT_FALSE(screen->btnPubChk->Downed());
    // Bank "088" has TYPE "C", so the bank-site ID box is disabled and the password box is emptied
    // even though the account carries BANK_PWD "webpw".
    EXPECT_FALSE(screen->edtBid->isEnabled());
    EXPECT_EQ(screen->edtBpass->text(), QString());
    // No dialog appeared at any step of loading or changing rows.
    EXPECT_EQ(dialogs.Messages(), std::vector<std::string>{});
}

TEST_F(BankAccountsTest, NewAccountIsInsertedAndTheListReloaded) {
    host.ReplyCp949("TULK_USERAUTH.do", kAuthReply);
    // An empty account list, so the screen opens with no rows.
    host.ReplyCp949("TULK_ACC_SEL.do", ListReply({}));
    // The insert reply's MSG is what the screen shows after a successful save.
    host.ReplyCp949("TULK_ACC_INS.do",
                    R"({"RESULT":"SUCCESS","ERRCODE":"","MSG":"등록되었습니다.","OBJ":null})");
    auto screen = Open();
    // No accounts: the empty panel and entry mode.
    EXPECT_TRUE(screen->palNoData->isVisible());
    EXPECT_FALSE(screen->edtAccount->isReadOnly());

    // Adds one unsaved row and preselects the first merchant.
    ClickOn(screen->btn_New);
    ASSERT_EQ(screen->Accounts.size(), 1u);
    EXPECT_FALSE(screen->palNoData->isVisible());
    EXPECT_EQ(Caption(screen->Cb_ComIdx), "데모 상점");
    // A second "신규" only selects the new row.
    ClickOn(screen->btn_New);
    EXPECT_EQ(screen->Accounts.size(), 1u);
    // Deleting a row not yet saved says so and sends nothing.
    ClickOn(screen->btnDel);
    EXPECT_EQ(dialogs.Messages(), std::vector<std::string>{"신규건입니다. 취소 처리하십시오.!"});

    // Chooses the second merchant, whose COMPIDX "8" goes into the insert body.
    test::Pick(screen->Cb_ComIdx, "둘째 상점");
    test::Pick(screen->Cb_Bank, "우리은행"); // TYPE "A": the bank-site password is not asked for
    // So BANK_PWD goes empty in the insert body while BANK_ID is still sent.
    EXPECT_TRUE(screen->edtBid->isEnabled());
    EXPECT_FALSE(screen->edtBpass->isEnabled());
    screen->edtAccount->setText(QStringLiteral("44055566677"));
    screen->edtAPass->setText(QStringLiteral("9876"));
    // Quotes in the bank ID and memo must come out escaped in the request body.
    screen->edtBid->setText(QStringLiteral("web\"id"));
    screen->edtmgt_info1->setText(QStringLiteral("매장 \"주\"계좌"));
    // Corporate with nine digits is refused with the focus on the number.
    ClickOn(screen->btnComChk);
    // The two kind buttons are exclusive: choosing corporate releases personal.
    EXPECT_FALSE(screen->btnPubChk->Downed());
    screen->edtComno->setText(QStringLiteral("223456789"));
    ClickOn(screen->btnConfirm);
    EXPECT_EQ(dialogs.Messages().back(), "사업자번호 10자리를 확인하십시오!");
    EXPECT_EQ(screen->focusWidget(), screen->edtComno);
    EXPECT_EQ(host.Count("TULK_ACC_INS.do"), 0u);

    screen->edtComno->setText(QStringLiteral("2234567890"));
    // Scripted before the click, so the reload that follows the insert returns the new account.
    host.ReplyCp949("TULK_ACC_SEL.do", ListReply({Account("020", "44055566677", "W", "1", "2234567890")}));
    ClickOn(screen->btnConfirm);
    ASSERT_EQ(host.Count("TULK_ACC_INS.do"), 1u);
    // Compared byte for byte after conversion to CP949: REQTYPE "I", COMPIDX "8" from the
    // merchant, ACC_GBN "1" with ACC_GBN_DATA equal to the typed company number, an empty BANK_PWD
    // for TYPE "A", and the typed quotes escaped.
    EXPECT_EQ(
        host.Last("TULK_ACC_INS.do").ReqData(),
        Utf8ToCp949(
            R"({"REQTYPE":"I","USER_ID":"shop01","BANK_CODE":"020","ACCNO":"44055566677","ACCNOPWD":"9876","COMPNO":"2234567890","COMPIDX":"8","MGT_INFO1":"매장 \"주\"계좌","MGT_INFO2":"","ACC_GBN":"1","ACC_GBN_DATA":"2234567890","ACC_INFO_TYPE":"0","BANK_ID":"web\"id","BANK_PWD":""})"));
    // The host's MSG from the insert reply is shown as is.
    EXPECT_EQ(dialogs.Messages().back(), "등록되었습니다.");
    // The list came again from the host.
    EXPECT_EQ(host.Count("TULK_ACC_SEL.do"), 2u);
    ASSERT_EQ(screen->sgBankAList->rowCount(), 1);
    EXPECT_EQ(screen->sgBankAList->item(0, 0)->text(), QStringLiteral("우리은행"));
    // The reloaded row is marked saved, so the number box locks again.
    EXPECT_TRUE(screen->Accounts[0].Saved);
    EXPECT_TRUE(screen->edtAccount->isReadOnly());
}

TEST_F(BankAccountsTest, SavedAccountsAreChangedAndDeletedAfterAQuestion) {
    host.ReplyCp949("TULK_USERAUTH.do", kAuthReply);
    host.ReplyCp949("TULK_ACC_SEL.do", ListReply(kThreeAccounts));
    // A success whose MSG is empty.
    host.ReplyCp949("TULK_ACC_INS.do", R"({"RESULT":"SUCCESS","ERRCODE":"","MSG":"","OBJ":null})");
    auto screen = Open();

    // No: nothing sent. Yes: an update of the shown account.
    dialogs.answers = {mrNo, mrYes};
    ClickOn(screen->btnConfirm);
    EXPECT_EQ(host.Count("TULK_ACC_INS.do"), 0u);
    screen->edtAPass->setText(QStringLiteral("4321"));
    ClickOn(screen->btnConfirm);
    ASSERT_EQ(host.Count("TULK_ACC_INS.do"), 1u);
    // The question asked before an update is sent.
    EXPECT_EQ(dialogs.prompts[0].text, "수정 하시겠습니까?");
    // Decodes the CP949 body to JSON for field checks.
    const auto update = host.Last("TULK_ACC_INS.do").AnsiJson();
    // A saved row sends REQTYPE "U" with the typed ACCNOPWD and the row's unchanged bank, kind and
    // memo.
    EXPECT_EQ(update["REQTYPE"], "U");
    EXPECT_EQ(update["ACCNOPWD"], "4321");
    EXPECT_EQ(update["BANK_CODE"], "004");
    EXPECT_EQ(update["ACC_GBN"], "0");
    EXPECT_EQ(update["MGT_INFO1"], "운영 계좌");
    // One list request on opening plus one reload after the update.
    EXPECT_EQ(host.Count("TULK_ACC_SEL.do"), 2u);

    // A refused update keeps the list; a refused delete empties it, with the host's message.
    host.ReplyCp949("TULK_ACC_INS.do",
                    R"({"RESULT":"FAIL","ERRCODE":"E1","MSG":"처리할 수 없습니다.","OBJ":null})");
    // One Yes for the update question and one for the delete question.
    dialogs.answers = {mrYes, mrYes};
    ClickOn(screen->btnConfirm);
    EXPECT_EQ(screen->sgBankAList->rowCount(), 3);
    ClickOn(screen->btnDel);
    // A delete goes to the same service as inserts and updates, with REQTYPE "D".
    EXPECT_EQ(host.Last("TULK_ACC_INS.do").AnsiJson()["REQTYPE"], "D");
    // Only the two refusals' MSG appear; the earlier successful update, whose MSG is empty, added
    // no message.
    EXPECT_EQ(dialogs.Messages(), (std::vector<std::string>{"처리할 수 없습니다.", "처리할 수 없습니다."}));
    EXPECT_EQ(screen->sgBankAList->rowCount(), 0);
    EXPECT_TRUE(screen->palNoData->isVisible());
    // With no row, delete says there is nothing to delete.
    ClickOn(screen->btnDel);
    EXPECT_EQ(dialogs.Messages().back(), "삭제대상이 없습니다. 신규등록 또는 취소하십시오.!");
}

TEST_F(BankAccountsTest, CancelDropsTheNewRow) {
    host.ReplyCp949("TULK_USERAUTH.do", kAuthReply);
    host.ReplyCp949("TULK_ACC_SEL.do", ListReply({kThreeAccounts[0]}));
    auto screen = Open();
    ClickOn(screen->btn_New);
    // New appends an unsaved row after the saved one.
    EXPECT_EQ(screen->sgBankAList->rowCount(), 2);
    ClickOn(screen->btnCancel);
    // Cancel drops the unsaved row and returns to row 0 with its saved number, locked again.
    EXPECT_EQ(screen->sgBankAList->rowCount(), 1);
    EXPECT_EQ(screen->CurrentRow(), 0);
    EXPECT_EQ(screen->edtAccount->text(), QStringLiteral("11022233344"));
    EXPECT_TRUE(screen->edtAccount->isReadOnly());
}

TEST_F(BankAccountsTest, FailedOrRefusedAuthenticationRequestsNoList) {
    // Each case scripts the auth reply, the messages expected, and whether the no-data panel must
    // show afterwards.
    const struct {
        const char* name;
        std::function<void(test::FakeService&)> script;
        std::vector<std::string> messages;
        bool noData;
    } cases[] = {
        {"refused",
         [](test::FakeService& h) {
             // A refusal with a MSG shows no message yet leaves the no-data panel visible, unlike
             // a reply without RESULT.
             h.ReplyCp949("TULK_USERAUTH.do",
                          R"({"RESULT":"FAIL","ERRCODE":"E1","MSG":"인증 실패","OBJ":null})");
         },
         {},
         true},
        {"no RESULT",
         [](test::FakeService& h) { h.ReplyCp949("TULK_USERAUTH.do", R"({"OBJ":null})"); },
         {},
         false},
        {"dead",
         [](test::FakeService& h) { h.ReplyStatus("TULK_USERAUTH.do", 500); },
         {"통신에 실패하였습니다."},
         false},
    };
    // Cases share one host and one recorder: prompts are cleared and the auth reply replaced each
    // round, and the list request count must stay zero across every case.
    for (const auto& c : cases) {
        dialogs.prompts.clear();
        c.script(host);
        // A fresh screen per case; the previous one is destroyed when its unique_ptr leaves scope
        // at the end of the iteration.
        auto screen = Open();
        EXPECT_EQ(host.Count("TULK_ACC_SEL.do"), 0u) << c.name;
        EXPECT_EQ(dialogs.Messages(), c.messages) << c.name;
        // An HTTP 500 gives "통신에 실패하였습니다." but, like a reply without RESULT, leaves the panel
        // hidden.
        EXPECT_EQ(screen->palNoData->isVisible(), c.noData) << c.name;
    }
}

// Without the setting that names a test host, a plain "http:" account host is never spoken to.
class PlainAccountHostTest : public BankAccountsTest {
protected:
    // An empty settings string leaves out AccountHostPlainHttp.
    PlainAccountHostTest() : BankAccountsTest("") {}
};

TEST_F(PlainAccountHostTest, IsRefusedByDefault) {
    host.ReplyCp949("TULK_USERAUTH.do", kAuthReply);
    auto screen = Open();
    // No request of any kind reaches the host.
    EXPECT_EQ(host.Count(), 0u);
    EXPECT_EQ(dialogs.Messages(),
              std::vector<std::string>{"계좌 등록 서버 주소는 https만 사용할 수 있습니다."});
    // The bank picker stays empty since no auth reply was read.
    EXPECT_EQ(screen->Cb_Bank->Items().Count(), 0);
}

} // namespace
} // namespace kwo
