// The account dialogs and pages on the offscreen platform, driven through their real widgets against
// a real HTTP server: the password change with its meter, find ID, password reset, the identity
// check, both address searches and the withdrawal, and the ways into them from the login page and
// the main window.
#include "controls/PagePanel.h"
#include "controls/ResourceLib.h"
#include "controls/vkImgButton.h"
#include "controls/vkPopupGrid.h"
#include "controls/vkTabs.PageControl.h"
#include "library/Session.h"
#include "library/TEncJSONObject.h"
#include "shell/ShellScreens.h"
#include "shell/account/AccountInputs.h"
#include "shell/account/AccountPages.h"
#include "shell/account/uAddressSearch.h"
#include "shell/account/uAddressSearchNew.h"
#include "shell/account/uAuthInfo.h"
#include "shell/account/uDropOut.h"
#include "shell/account/uIDSearch.h"
#include "shell/account/uPWSearch.h"
#include "shell/account/uPwChang.h"
#include "shell/core/ScreenIds.h"
#include "shell/core/uEmptyForm.h"
#include "shell/mainwindow/uLogin.h"
#include "shell/mainwindow/uLoginPassword.h"
#include "shell/mainwindow/uMain.h"
#include "tests/support/FakeService.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/SessionFixture.h"
#include "tests/support/gui/FormTestApp.h"
#include "tests/support/gui/ScreenTestSupport.h"

#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace kwo {
namespace {

using test::ClickOn;
using test::FakeService;
using test::ScriptedDialogs;

// Collects one column's text row by row. A missing cell gives an empty string, so positions stay
// aligned with rows. A grid with no rows gives an empty vector, which is what the no-match case in
// the find-ID test compares against.
std::vector<std::string> GridColumn(QTableWidget* grid, int column = 0) {
    std::vector<std::string> out;
    for (int r = 0; r < grid->rowCount(); ++r)
        out.push_back(grid->item(r, column) ? grid->item(r, column)->text().toStdString() : std::string());
    return out;
}

// The page of type T the dock shows on top (the newest).
template <class T> T* Docked(TfMain& main) {
    // Only direct children of the dock count, so widgets nested inside a page are never matched.
    // The list is walked from its end because Qt keeps children in the order they were added.
    // Hidden pages are skipped, so a page that was closed or covered yields nullptr.
    const auto pages = main.DockPanel()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    for (auto it = pages.rbegin(); it != pages.rend(); ++it)
        if (auto* page = dynamic_cast<T*>(*it); page && page->isVisible())
            return page;
    return nullptr;
}

// Opens a picker's list as a click does and chooses row `row` in it.
void PickRow(TvkPopupGrid* picker, int row) {
    // The choice is queued before DropDown is called rather than made after it, so it runs from
    // whatever event processing DropDown does while the list is open. With the picker as the
    // timer's context, Qt drops the call if the picker is destroyed first.
    QTimer::singleShot(0, picker, [picker, row] { picker->ChooseRow(row); });
    picker->DropDown();
}

// Builds a success reply with `count` address rows. Each zip code is "0" followed by 4500+i, and
// each address ends in i+1. For example, i=10 gives "04510" and "소공로 11", the row the address test
// expects on its last page. A count of 0 gives an empty array.
std::string Addresses(int count) {
    std::string obj = "[";
    for (int i = 0; i < count; ++i)
        obj += (i ? "," : "") + std::string(R"({"ZIPNO":"0)") + std::to_string(4500 + i) +
               R"(","ADDRESS1":"서울특별시 중구 소공로 )" + std::to_string(i + 1) + "\"}";
    return R"({"RESULT":"SUCCESS","MSG":"","OBJ":)" + obj + "]}";
}

// WithFormApp comes first in the base list, so it is constructed before the gtest base and before
// the fixture's members.
class AccountScreensTest : public test::WithFormApp, public ::testing::Test {
protected:
    // Runs after the members are built, so session.Root() and AppDir() are ready. The login key
    // path set here is the same one the password change test passes to UnsealPassword.
    AccountScreensTest() {
        ::setenv("KWO_LOGIN_KEY_FILE", (session.Root() + "/login.key").c_str(), 1);
        // The default skin, where the screens and the main window find it.
        const std::string skin = KWO_BINARY_DIR "/stage/KWO/SKINS/MainRes.skn";
        // Without a built stage skin, the skin is neither copied nor loaded, and
        // gSession.SkinModule keeps whatever value it had.
        if (std::filesystem::exists(skin)) {
            std::filesystem::copy_file(skin, session.AppDir() + "SKINS/MainRes.skn");
            gSession.SkinModule = LoadSkinModule(skin);
        }
        // Registration lets OpenScreen find the screen ids used in the identity and address tests.
        RegisterShellScreens();
    }
    // Releases the skin module and removes the environment variable, so neither carries over into
    // the next test in the same process.
    ~AccountScreensTest() override {
        gSession.SkinModule.reset();
        ::unsetenv("KWO_LOGIN_KEY_FILE");
    }
    // Saves a grab of `w` when KWO_SCREEN_DIR names a folder (for looking at the screens).
    static void Grab(QWidget& w, const char* name) {
        // With KWO_SCREEN_DIR unset nothing is written, and the test's outcome does not depend on
        // the grab.
        if (const char* dir = std::getenv("KWO_SCREEN_DIR"))
            w.grab().save(QString::fromUtf8(dir) + "/" + name + ".png");
    }
    // Keys as the user types them (Latin letters and digits); Korean text is put in as an input
    // method commits it.
    static void Type(QLineEdit* edit, const QString& text) { EXPECT_TRUE(test::TypeInto(edit, text)); }

    // Declared before `session` because the session's settings text is built from fake.BaseUrl()
    // during member initialisation. Swapping the two would read the address of a server not yet
    // constructed.
    FakeService fake;
    // Resource 65053 points at the fake server. AuthTermsBase is the prefix that the identity test
    // expects in the carrier terms URL.
    test::ScopedSession session{{"[Resources]\n65053=" + fake.BaseUrl() +
                                 "\n[Settings]\nAuthTermsBase=http://terms.example/kmcis/\n"}};
    TScreenRegistration keep;
};

// ---- password change -----------------------------------------------------------------------------

TEST_F(AccountScreensTest, PasswordChangeMeterFollowsTypingAndTheLimitHolds) {
    // No messages are scripted here, so the steps below are expected to run without any message
    // box.
    ScriptedDialogs dialogs;
    gSession.LoginId = "xqwez";
    TfPwChang dialog(nullptr, nullptr, {"xqwez", std::nullopt});
    dialog.show();
    // The guide stays hidden when the dialog is shown and when the current-password field takes
    // focus. It appears only once the new password is typed, and hides again when typing moves to
    // the confirm field.
    EXPECT_FALSE(dialog.palPwGuide->isVisible());
    dialog.edtPw->setFocus();
    EXPECT_FALSE(dialog.palPwGuide->isVisible());
    Type(dialog.edtModPw, "kDm4x7!");
    EXPECT_TRUE(dialog.palPwGuide->isVisible());
    EXPECT_EQ(dialog.palPwGuide->lblLevel->text(), "강함");
    EXPECT_EQ(dialog.palPwGuide->lblPwGuide->text(), "예측하기 힘든 비밀번호로 더욱 안전합니다.");
    Type(dialog.edtModRePw, "x");
    EXPECT_FALSE(dialog.palPwGuide->isVisible());

    dialog.edtModPw->clear();
    // This password gets the lowest level, and its guide text is compared against
    // PasswordRuleText(995), so the wording lives in one place.
    Type(dialog.edtModPw, "qwe7k2m9");
    EXPECT_EQ(dialog.palPwGuide->lblLevel->text(), "불가");
    EXPECT_EQ(dialog.palPwGuide->lblPwGuide->text().toStdString(), PasswordRuleText(995));
    Grab(dialog, "pw_change");

    dialog.edtModPw->clear();
    // Thirteen letters are typed but only twelve are kept, which checks the field's length cap.
    Type(dialog.edtModPw, "abcdefghijklm");
    EXPECT_EQ(dialog.edtModPw->text().size(), 12);
}

TEST_F(AccountScreensTest, PasswordChangeChecksInOrderThenSealsTheNewPassword) {
    gSession.LoginId = "shop1";
    gSession.LoginPassword = "old7x9k";
    // Settings gets a file name so the sealed new password has somewhere to be saved; the file is
    // read back at the end of the test.
    gSession.Settings = std::make_unique<TEncJSONObject>();
    gSession.Settings->FileName = gSession.AppDir + "DATA/setting.cfg";
    // The reply is registered up front so that the zero count below shows that failed checks never
    // send a request.
    fake.Reply("TULK_MEMB_009.jt", R"({"RESULT":"SUCCESS","MSG":""})");
    TfPwChang dialog(nullptr, nullptr, {"shop1", std::nullopt});
    dialog.show();
    {
        ScriptedDialogs dialogs;
        // The four clicks meet one check each, in order. The first has an empty current password.
        // The second has the 6-character "kdm4x7". The third has "kdm4x7p" against an empty
        // confirm field. The fourth has a new password equal to gSession.LoginPassword "old7x9k".
        dialogs.ExpectMessage("기존 비밀번호를 입력해 주십시오.")
            .ExpectMessage("비밀번호는 7자리 이상입니다.")
            .ExpectMessage("변경 비밀번호와 변경 비밀번호 확인이 일치하지 않습니다.")
            .ExpectMessage("기존 비밀번호와 변경 비밀번호가 같습니다.\r\n다른 비밀번호를 입력하여 주십시오.");
        ClickOn(dialog.btnConfirm);
        Type(dialog.edtPw, "whatever");
        Type(dialog.edtModPw, "kdm4x7");
        ClickOn(dialog.btnConfirm);
        Type(dialog.edtModPw, "p");
        ClickOn(dialog.btnConfirm);
        // setText fills both fields directly; only the values matter for the same-as-old check.
        dialog.edtModPw->setText("old7x9k");
        dialog.edtModRePw->setText("old7x9k");
        ClickOn(dialog.btnConfirm);
        EXPECT_TRUE(dialogs.Done());
    }
    EXPECT_EQ(fake.Count("TULK_MEMB_009.jt"), 0u);

    ScriptedDialogs dialogs;
    dialogs.ExpectMessage("변경하였습니다.");
    // A quote and a backslash in the new password show that the request JSON escapes both, as the
    // expected ReqData spells out.
    dialog.edtModPw->setText(R"(n"e\w7x9k)");
    dialog.edtModRePw->setText(R"(n"e\w7x9k)");
    ClickOn(dialog.btnConfirm);
    EXPECT_EQ(dialog.ModalResult(), 1);
    EXPECT_EQ(fake.Last("TULK_MEMB_009.jt").ReqData(),
              R"({"USER_ID":"shop1","CURR_PW":"whatever","NEW_PW":"n\"e\\w7x9k"})");
    EXPECT_EQ(gSession.LoginPassword, R"(n"e\w7x9k)");
    // The saved value must not contain the plain password, yet it must unseal to it with the key
    // file named in the fixture's constructor.
    const TEncJSONObject saved(gSession.AppDir + "DATA/setting.cfg");
    const std::string stored = saved.GetJSONObject("autoinfo").GetString("passwd");
    EXPECT_EQ(stored.find("n\"e"), std::string::npos);
    EXPECT_EQ(UnsealPassword(stored, session.Root() + "/login.key"), R"(n"e\w7x9k)");
}

// ---- find ID and password reset ------------------------------------------------------------------

TEST_F(AccountScreensTest, FindIdListsOneSeveralOrNoIdsAndLeadsOn) {
    std::vector<int> asked;
    // The callback records each tag the page asks to go to, so the final check can see which link
    // was followed.
    TFIDSearch page([&](int tag) { asked.push_back(tag); });
    page.show();
    {
        ScriptedDialogs dialogs;
        // With both fields empty, the name prompt comes first; the phone prompt follows once a
        // name is typed.
        dialogs.ExpectMessage("성명을 입력하여 주십시오.").ExpectMessage("휴대폰번호를 입력하여 주십시오.");
        ClickOn(page.btnConfirm);
        Type(page.edtName, "홍길동");
        ClickOn(page.btnConfirm);
    }
    // Letters never reach the number.
    Type(page.Phone.edtPhoneNum2, "12ab34");
    Type(page.Phone.edtPhoneNum3, "5678");
    EXPECT_EQ(page.Phone.edtPhoneNum2->text(), "1234");
    // Row 1 of the prefix picker is the one that yields "011" in the PHONE_NO sent below.
    PickRow(page.Phone.popPhoneNum1, 1);
    Grab(page, "id_search");

    struct Case {
        std::string obj;
        std::vector<std::string> ids;
    };
    const Case cases[] = {
        {R"([{"USER_ID":"shop1"}])", {"shop1"}},
        {R"([{"USER_ID":"b2"},{"USER_ID":"a1"},{"USER_ID":"c3"}])", {"b2", "a1", "c3"}},
        {"[]", {}},
    };
    // Each case goes back to the input page and swaps the reply. Every success lands on the result
    // page, even an empty list. IDs keep the reply's order ("b2", "a1", "c3"), not a sorted one.
    for (const Case& c : cases) {
        ScriptedDialogs dialogs;
        page.vkPageControl1->SetActivePageIndex(0);
        fake.Reply("TULK_MEMB_006.jt", R"({"RESULT":"SUCCESS","MSG":"","OBJ":)" + c.obj + "}");
        ClickOn(page.btnConfirm);
        EXPECT_EQ(page.vkPageControl1->ActivePageIndex(), 1);
        EXPECT_EQ(GridColumn(page.gridIDResult), c.ids);
    }
    // After the loop this is the third case's request; the inputs are the same for every case.
    EXPECT_EQ(fake.Last("TULK_MEMB_006.jt").ReqData(),
              R"({"USER_NAME":"홍길동","PHONE_NO":"011-1234-5678"})");
    page.vkPageControl1->SetActivePageIndex(0);
    {
        ScriptedDialogs dialogs;
        dialogs.ExpectMessage("일치하는 회원이 없습니다.");
        // On FAIL, the reply's MSG is shown and the page stays on the input page.
        fake.Reply("TULK_MEMB_006.jt", R"({"RESULT":"FAIL","MSG":"일치하는 회원이 없습니다.","OBJ":null})");
        ClickOn(page.btnConfirm);
        EXPECT_EQ(page.vkPageControl1->ActivePageIndex(), 0);
    }
    fake.Reply("TULK_MEMB_006.jt",
               R"({"RESULT":"SUCCESS","MSG":"","OBJ":[{"USER_ID":"demo"},{"USER_ID":"demo2"}]})");
    ClickOn(page.btnConfirm);
    Grab(page, "id_search_result");
    // The password search link asks for tag 3007, and that is the only tag recorded during the
    // test.
    ClickOn(page.btnPwSearch);
    EXPECT_EQ(asked, std::vector<int>{3007});
}

TEST_F(AccountScreensTest, PasswordResetSendsTheChosenChannelAndShowsTheResultPage) {
    std::vector<int> asked;
    // Like the find-ID page, navigation requests are recorded as tags instead of being carried
    // out.
    TFPWSearch page([&](int tag) { asked.push_back(tag); });
    page.show();
    Grab(page, "pw_search");
    {
        ScriptedDialogs dialogs;
        // With both ID and name empty, the only message expected is the name prompt.
        dialogs.ExpectMessage("성명을 입력하여 주십시오.");
        ClickOn(page.btnConfirm);
    }
    // A quote in the ID checks the escaping in USER_ID. Before any channel button is clicked,
    // RCV_GBN is "2".
    Type(page.edtID, R"(a"b)");
    Type(page.edtName, "홍길동");
    fake.Reply("TULK_MEMB_007.jt", R"({"RESULT":"FAIL","MSG":"회원정보가 없습니다."})");
    {
        ScriptedDialogs dialogs;
        dialogs.ExpectMessage("회원정보가 없습니다.");
        ClickOn(page.btnConfirm);
    }
    EXPECT_EQ(page.vkPageControl1->ActivePageIndex(), 0);
    EXPECT_EQ(fake.Last("TULK_MEMB_007.jt").ReqData(),
              R"({"USER_ID":"a\"b","USER_NAME":"홍길동","RCV_GBN":"2"})");
    // The email button changes RCV_GBN to "1". A success reply then moves the page to its result
    // page.
    ClickOn(page.btnEmail);
    fake.Reply("TULK_MEMB_007.jt", R"({"RESULT":"SUCCESS","MSG":""})");
    ClickOn(page.btnConfirm);
    EXPECT_EQ(fake.Last("TULK_MEMB_007.jt").Json()["RCV_GBN"], "1");
    EXPECT_EQ(page.vkPageControl1->ActivePageIndex(), 1);
    Grab(page, "pw_search_result");
    // The login link asks for tag 3001.
    ClickOn(page.btnLogin);
    EXPECT_EQ(asked, std::vector<int>{3001});
}

// ---- identity check ------------------------------------------------------------------------------

class IdentityCheckTest : public AccountScreensTest {
protected:
    // Ticks every consent check, then fills name, phone, carrier button 1, birth date and gender
    // button 2. With these values the sent request carries phoneCorp "KTF" and gender "1". The
    // phone prefix is left alone, and the result's "010" comes from its default.
    void FillInput(TfAuthInfo& d) {
        for (TvkImgButton* check : d.Consent.Checks)
            ClickOn(check);
        Type(d.edtName, "홍길동");
        Type(d.Phone.edtPhoneNum2, "1234");
        Type(d.Phone.edtPhoneNum3, "5678");
        ClickOn(d.btnTalGbn[1]);
        Type(d.edtBirthDay, "19701122");
        ClickOn(d.btnSxGbn2);
    }
    // The three check values come back as check_1 to check_3 in the confirm request, which shows
    // the dialog keeps this record for the confirm.
    static std::string Record(const char* certNum) {
        return std::string(R"({"RESULT":"SUCCESS","MSG":"","OBJ":{"r_certNum":")") + certNum +
               R"(","r_check_1":"x1","r_check_2":"x2","r_check_3":"x3"}})";
    }
};

TEST_F(IdentityCheckTest, RequestWrongCodeResendAndConfirmHandTheDataToTheOpener) {
    fake.Reply("TULK_COMM_001.jt", Record("C-1"));
    fake.Reply("TULK_COMM_003.jt", Record("C-2"));
    // The confirm endpoint succeeds only for the code "123456"; anything else gets the FAIL
    // message the script expects second.
    fake.ReplyWith("TULK_COMM_002.jt", [](const FakeService::Request& r) {
        FakeService::Response reply;
        reply.body = r.Json()["smsNum"] == "123456"
                         ? R"({"RESULT":"SUCCESS","MSG":"","OBJ":{"r_CI":"CI==","r_certNum":"C-2"}})"
                         : R"({"RESULT":"FAIL","MSG":"인증번호가 일치하지 않습니다.","OBJ":null})";
        return reply;
    });
    ScriptedDialogs dialogs;
    // The first message comes from pressing request before FillInput ticks the consents. The
    // second comes from the wrong code "000000", and the third from the resend.
    dialogs.ExpectMessage("개인정보 이용에 동의하여 주십시오.")
        .ExpectMessage("인증번호가 일치하지 않습니다.")
        .ExpectMessage("인증번호를 재전송 하였습니다.");
    std::vector<std::string> terms;
    // The body runs once the modal dialog is shown inside OpenScreen below, so it must be
    // registered before that call.
    test::WhenShown<TfAuthInfo>([&](TfAuthInfo& d) {
        d.OpenTermsPage = [&](const std::string& url, const std::string& title) {
            terms.push_back(title + " " + url);
        };
        ClickOn(d.btnAuth);
        FillInput(d);
        ClickOn(d.Consent.Terms[2]);
        Grab(d, "auth_input");
        ClickOn(d.btnAuth);
        EXPECT_EQ(d.vkPageControl1->ActivePageIndex(), 1);
        Type(d.edtAuthNum, "000000");
        ClickOn(d.btnConfirm);
        ClickOn(d.btnReAuth);
        d.edtAuthNum->clear();
        // Of "123456a7" only "123456" is sent as smsNum; the letter and the trailing 7 do not
        // reach it.
        Type(d.edtAuthNum, "123456a7");
        Grab(d, "auth_code");
        ClickOn(d.btnConfirm);
    });
    TAuthInfoResult result;
    QWidget owner;
    // A successful confirm closes with 1 and fills `result` with the name, the dashed phone number
    // and the certification record.
    EXPECT_EQ(OpenScreen(&owner, kAuthInfoScreen, {}, &result), 1);
    EXPECT_TRUE(dialogs.Done());
    EXPECT_EQ(terms, std::vector<std::string>{
                         "통신사 이용약관 동의 http://terms.example/kmcis/kmcisHpUsePop_SKT_noiframe.html"});
    EXPECT_EQ(result.UserName, "홍길동");
    EXPECT_EQ(result.PhoneNo, "010-1234-5678");
    EXPECT_EQ(result.CertResult.GetString("r_CI"), "CI==");
    const auto sent = fake.Last("TULK_COMM_001.jt").Json();
    EXPECT_EQ(sent["phoneCorp"], "KTF");
    EXPECT_EQ(sent["gender"], "1");
    EXPECT_EQ(sent["nation"], "0");
    // The resend carries the certNum of the first record; the confirm afterwards uses "C-2" from
    // the resend's reply.
    EXPECT_EQ(fake.Last("TULK_COMM_003.jt").Json()["certNum"], "C-1");
    // The confirm after the resend reads the new record; the code takes digits only.
    EXPECT_EQ(fake.Last("TULK_COMM_002.jt").ReqData(),
              R"({"certNum":"C-2","smsNum":"123456","check_1":"x1","check_2":"x2","check_3":"x3"})");
    // No backdrop may outlive the modal dialog.
    EXPECT_EQ(LiveBackdropCount(), 0);
}

TEST_F(IdentityCheckTest, AFixedNumberCannotBeChangedAndClosingGivesNothing) {
    ScriptedDialogs dialogs;
    fake.Reply("TULK_COMM_001.jt", Record("C-1"));
    // A fixed number fills the three phone parts and disables them. Typing in FillInput therefore
    // leaves "9876" and "5432" as they are, and phoneNo is sent as all eleven digits.
    TfAuthInfo d(nullptr, nullptr, {false, "01098765432"});
    d.show();
    EXPECT_EQ(PickerText(d.Phone.popPhoneNum1), "010");
    EXPECT_EQ(d.Phone.edtPhoneNum2->text(), "9876");
    EXPECT_EQ(d.Phone.edtPhoneNum3->text(), "5432");
    EXPECT_FALSE(d.Phone.edtPhoneNum2->isEnabled());
    EXPECT_FALSE(d.Phone.popPhoneNum1->isEnabled());
    FillInput(d);
    ClickOn(d.btnAuth);
    EXPECT_EQ(fake.Last("TULK_COMM_001.jt").Json()["phoneNo"], "01098765432");
    // Result() already gives the dashed form before any confirm.
    EXPECT_EQ(d.Result().PhoneNo, "010-9876-5432");
    // Closing with this button ends the dialog with 2, not the 1 a confirm gives.
    ClickOn(d.vkImgButton4);
    EXPECT_EQ(d.ModalResult(), 2);
}

// ---- address search ------------------------------------------------------------------------------

TEST_F(AccountScreensTest, AddressSearchPagesFiveRowsAndHandsTheChosenRowOver) {
    // The key "없음" gets an empty list; any other key gets 11 rows.
    fake.ReplyWith("TULK_COMM_004.jt", [](const FakeService::Request& r) {
        FakeService::Response reply;
        reply.body =
            r.Json()["SEARCH_KEY"] == "없음" ? R"({"RESULT":"SUCCESS","MSG":"","OBJ":[]})" : Addresses(11);
        return reply;
    });
    ScriptedDialogs dialogs;
    dialogs.ExpectMessage("검색어를 입력하여 주십시요.");
    test::WhenShown<TfAddressSearch>([&](TfAddressSearch& d) {
        // An empty search field gives the one scripted prompt. An empty result leaves the data
        // panel hidden.
        ClickOn(d.btnAddrSearch);
        ClickOn(d.btnAddr2);
        EXPECT_EQ(d.lblAddrExt2->text(), "예 : 논현동, 인사동");
        Type(d.edtAddr, "없음");
        ClickOn(d.btnAddrSearch);
        EXPECT_FALSE(d.palAddrData->isVisible());
        d.edtAddr->setText("인사동");
        ClickOn(d.btnAddrSearch);
        EXPECT_TRUE(d.palAddrData->isVisible());
        // Eleven rows at five per page give 3 pages. PageButton(2) is the third page, which holds
        // only row index 10, zip "04510".
        EXPECT_EQ(d.PagePanel->TotalPage(), 3);
        EXPECT_EQ(d.sgAddressData->rowCount(), 5);
        Grab(d, "address_search");
        ClickOn(d.PagePanel->PageButton(2));
        EXPECT_EQ(GridColumn(d.sgAddressData, 1), std::vector<std::string>{"서울특별시 중구 소공로 11"});
        // Clicking a cell of the chosen row closes the screen with 1 and hands that row's zip and
        // address to `result`.
        ClickOn(d.sgAddressData->viewport(),
                d.sgAddressData->visualItemRect(d.sgAddressData->item(0, 1)).center());
    });
    TAddressResult result;
    QWidget owner;
    EXPECT_EQ(OpenScreen(&owner, kAddressSearchScreen, {}, &result), 1);
    EXPECT_EQ(result.ZipCode, "04510");
    EXPECT_EQ(result.Address, "서울특별시 중구 소공로 11");
    EXPECT_EQ(result.AddressType, "1");
    // POST_TYPE "2" follows the btnAddr2 click made before the searches.
    EXPECT_EQ(fake.Last("TULK_COMM_004.jt").ReqData(), R"({"SEARCH_KEY":"인사동","POST_TYPE":"2"})");
}

TEST_F(AccountScreensTest, AddressSearchNewAsksForDistrictsAndSearchesWithin) {
    ScriptedDialogs dialogs;
    fake.Reply(
        "TULK_COMM_004_1.jt",
        R"({"RESULT":"SUCCESS","ERRCODE":"","MSG":"","OBJ":[{"SIDOGUGUN":"중구"},{"SIDOGUGUN":"종로구"}]})");
    fake.Reply("TULK_COMM_004.jt", Addresses(5));
    TfAddressSearchNew d(nullptr, nullptr);
    d.show();
    // Before any province: empty SIDO and SIDOGUGUN; only spaces send an empty key.
    Type(d.edtAddr, "  ");
    ClickOn(d.btnAddrSearch);
    EXPECT_EQ(fake.Last("TULK_COMM_004.jt").ReqData(),
              R"({"SEARCH_KEY":"","SIDO":"","SIDOGUGUN":"","POST_TYPE":"1","SEARCH_TYPE":"1"})");
    // Choosing a province sends it to the district endpoint and fills the district picker with its
    // reply. That gives 2 items, with the first one shown.
    PickRow(d.popSi, 8);
    EXPECT_EQ(PickerText(d.popSi), "서울특별시");
    EXPECT_EQ(fake.Last("TULK_COMM_004_1.jt").ReqData(), R"({"SIDO":"서울특별시"})");
    EXPECT_EQ(PickerText(d.popJi), "중구");
    EXPECT_EQ(d.popJi->Items().Count(), 2);
    ClickOn(d.btnAddr2);
    EXPECT_EQ(d.lbl_address->text(), "건물명");
    // The surrounding spaces are trimmed from SEARCH_KEY. SEARCH_TYPE "2" follows the btnAddr2
    // click, and five rows fit on one page.
    d.edtAddr->setText(" 중앙우체국 ");
    ClickOn(d.btnAddrSearch);
    EXPECT_EQ(
        fake.Last("TULK_COMM_004.jt").ReqData(),
        R"({"SEARCH_KEY":"중앙우체국","SIDO":"서울특별시","SIDOGUGUN":"중구","POST_TYPE":"1","SEARCH_TYPE":"2"})");
    EXPECT_EQ(d.PagePanel->TotalPage(), 1);
    EXPECT_EQ(d.sgAddressData->rowCount(), 5);
    Grab(d, "address_search_new");
    // A province without districts leaves the picker as it was; E000 keeps its message to itself.
    fake.Reply("TULK_COMM_004_1.jt", R"({"RESULT":"SUCCESS","ERRCODE":"E000","MSG":"없음","OBJ":[]})");
    // No message is scripted for this reply, so the E000 MSG must not be shown, and the district
    // picker keeps "중구".
    PickRow(d.popSi, 9);
    EXPECT_EQ(PickerText(d.popJi), "중구");
    ClickOn(d.vkImgButton4);
    EXPECT_EQ(d.ModalResult(), 2);
}

// ---- withdrawal ----------------------------------------------------------------------------------

TEST_F(AccountScreensTest, WithdrawalCountsBytesAsksAndLeavesNoMemberData) {
    // The main window starts as logged in with PosData and session credentials set; the checks at
    // the end show all of them cleared.
    auto main = std::make_unique<TfMain>(TShellServices{});
    main->State().PosData = R"({"USER_ID":"shop1"})";
    main->State().IsLogin = true;
    gSession.LoginId = "shop1";
    gSession.LoginPassword = "pw7x9k2";
    fake.Reply("TULK_MEMB_010.jt", R"({"RESULT":"SUCCESS","MSG":"탈퇴 처리 되었습니다."})");
    ScriptedDialogs dialogs;
    // The first click has no reason. The next two clicks reach the question: No sends nothing, Yes
    // sends the request and shows the server's MSG.
    dialogs.ExpectMessage("탈퇴사유를 입력 하여 주십시오.")
        .ExpectAsk("탈퇴 하시겠습니까?", mrNo)
        .ExpectAsk("탈퇴 하시겠습니까?", mrYes)
        .ExpectMessage("탈퇴 처리 되었습니다.");
    test::WhenShown<TfDropOut>([&](TfDropOut& d) {
        ClickOn(d.btnConfirm);
        d.memMemo->setFocus();
        // The space and the line break are left out of the memo that is sent ("가나다ab"). The
        // counter drops by 2 for one composing syllable, so each Korean syllable counts two.
        d.memMemo->insertPlainText(QStringLiteral("가나 다"));
        QTest::keyClick(d.memMemo, Qt::Key_Return);
        QTest::keyClicks(d.memMemo, QStringLiteral("ab"));
        EXPECT_EQ(d.memMemo->toPlainText(), "가나 다ab");
        EXPECT_EQ(d.pnlCount->text(), "192자");
        // The syllable an input method is composing counts as typed, and no more once it is let go.
        QInputMethodEvent composing(QStringLiteral("업"), {});
        QCoreApplication::sendEvent(d.memMemo, &composing);
        EXPECT_EQ(d.pnlCount->text(), "190자");
        QInputMethodEvent dropped;
        QCoreApplication::sendEvent(d.memMemo, &dropped);
        EXPECT_EQ(d.pnlCount->text(), "192자");
        Grab(d, "drop_out");
        ClickOn(d.btnConfirm);
        EXPECT_EQ(fake.Count("TULK_MEMB_010.jt"), 0u);
        ClickOn(d.btnConfirm);
    });
    // RunWithdrawal returns 1 once the withdrawal succeeds.
    EXPECT_EQ(RunWithdrawal(main.get(), main->State()), 1);
    EXPECT_TRUE(dialogs.Done());
    EXPECT_EQ(fake.Last("TULK_MEMB_010.jt").ReqData(), R"({"USER_ID":"shop1","BREAK_MEMO":"가나다ab"})");
    EXPECT_FALSE(main->IsLogin());
    EXPECT_TRUE(main->PosData().empty());
    EXPECT_NE(main->CheckInit(), 0);
    EXPECT_TRUE(gSession.LoginId.empty());
    EXPECT_TRUE(gSession.LoginPassword.empty());
}

// ---- ways in -------------------------------------------------------------------------------------

TEST_F(AccountScreensTest, LoginPageLinksDockTheSearchPagesAndOpenThePasswordChange) {
    ScriptedDialogs dialogs;
    // The window opens the skin itself, from its folder.
    gSession.SkinModule.reset();
    auto main = std::make_unique<TfMain>(TShellServices{});
    InstallLoginPages(*main, AccountSearchPages(*main));
    main->show();
    // Tag 3001 docks the login page, the same tag the password reset page asks for.
    main->ShowAccountForm(3001);
    auto* login = Docked<TLogin>(*main);
    ASSERT_NE(login, nullptr);
    ClickOn(login->btnIDSearch);
    auto* idPage = Docked<TFIDSearch>(*main);
    ASSERT_NE(idPage, nullptr);
    ClickOn(idPage->btnCancel);
    // The page is removed through deferred deletion; posting those events now lets Docked see it
    // gone instead of still present.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Docked<TFIDSearch>(*main), nullptr);
    login = Docked<TLogin>(*main);
    ASSERT_NE(login, nullptr);
    ClickOn(login->btnPWSearch);
    ASSERT_NE(Docked<TFPWSearch>(*main), nullptr);
    // A state picture on the confirm button shows that the skin's images reached the docked page.
    EXPECT_NE(Docked<TFPWSearch>(*main)->btnConfirm->StatePicture(), nullptr);
    Grab(*main, "main_pw_search");

    // The password change the login page opens for a login that asks for one.
    login = Docked<TLogin>(*main);
    ASSERT_NE(login, nullptr);
    // The ID in the login field is the one handed to the password change dialog.
    login->edtIdInput->setText("shop1");
    std::string seenId;
    test::WhenShown<TfPwChang>([&](TfPwChang& d) {
        seenId = d.UserId;
        ClickOn(d.btnClose);
    });
    login->OpenPasswordChangeDialog();
    EXPECT_EQ(seenId, "shop1");
    // Closing the dialog must leave no backdrop behind.
    EXPECT_EQ(LiveBackdropCount(), 0);
}

} // namespace
} // namespace kwo
