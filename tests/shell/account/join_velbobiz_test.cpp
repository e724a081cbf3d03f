// The affiliated service's sign-up: its rules as tables, and the dialog through its real widgets
// against a real HTTP server, in the login's re-agreement mode and in the sign-up mode (a member the
// service knows, one who types the customer number, server refusals and a failed transfer).
#include "controls/vkImgButton.h"
#include "library/Session.h"
#include "shell/ShellScreens.h"
#include "shell/account/uJoinVelboBiz.Model.h"
#include "shell/account/uJoinVelboBiz.h"
#include "shell/account/uJoinVelboBizInput.h"
#include "shell/core/ScreenIds.h"
#include "shell/mainwindow/uMain.h"
#include "tests/shell/account/SignUpTestSupport.h"
#include "tests/support/FakeService.h"
#include "tests/support/ReplyBuilders.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/SessionFixture.h"
#include "tests/support/gui/FormTestApp.h"
#include "tests/support/gui/ScreenTestSupport.h"

#include <QLabel>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace kwo {
namespace {

using test::ClickOn;
using test::FakeService;
using test::Json;
using test::ScriptedDialogs;

// A member with a quote, a backslash and Korean text where the sign-up takes typed values.
TJoinVelboBizArgs Member(std::string mode = "1") {
    // Field order, as the request tests below read it back: mode, user id, password, company
    // number, company index, phone number, user name. The mode defaults to "1", the sign-up mode,
    // while "2" elsewhere selects the re-agreement mode.
    return {std::move(mode), "kim\"7\\x", "pw\"1\\2ab", "1234567890", "77", "010-1234-5678", "김\"철수"};
}

// Turns raw reply text into the service reply the model readers take, so the reply rules can be
// tested without the fake server.
TServiceReply Parsed(const std::string& text) {
    return ReadServiceReply(text, {ServiceOptions::Msg::Hide});
}

// ---- rules --------------------------------------------------------------------------------------

TEST(JoinVelboBizModel, BodiesKeepKeyOrderAndEscapeTypedTextOnce) {
    // The member check always sends an empty MEMBID, and its keys come out in this fixed order.
    // The comparison is byte for byte, so reordering keys in the builder fails here.
    EXPECT_EQ(BuildVelboMemberCheckRequest(Member()),
              R"({"COMPNO":"1234567890","COMPIDX":"77","PHONE_NO":"010-1234-5678","MEMBID":""})");
    const std::string signUp = R"({"USER_ID":"kim\"7\\x","PASSWORD":"pw\"1\\2ab","USER_NAME":"김\"철수",)"
                               R"("MEMBID":"M-100"})";
    // The member is const and built once, so the two calls prove the builder reads the arguments
    // without escaping them in place.
    const TJoinVelboBizArgs member = Member();
    EXPECT_EQ(BuildVelboSignUpRequest(member, "M-100"), signUp);
    // Built again from the same member (a retry): the same bytes, the member's values untouched.
    EXPECT_EQ(BuildVelboSignUpRequest(member, "M-100"), signUp);
    // The stored user id still holds the raw quote and backslash after two builds.
    EXPECT_EQ(member.UserId, "kim\"7\\x");
}

// The first list element's MEMBID is used (M1 out of M1 and M2). With COMP_GBN "2", an empty or
// absent MEMBID means the member must type a number. A null COMP_GBN, a null OBJ or a FAIL result
// means no sign-up, even when a list is present.
TEST(JoinVelboBizModel, MemberCheckReplyNamesTheMemberNumber) {
    using K = TVelboMemberNumber;
    // One row per reply: the reply text, the expected kind and the expected member number.
    struct Case {
        const char* reply;
        K::TKind kind;
        const char* membId;
    } cases[] = {
        {R"({"RESULT":"SUCCESS","OBJ":{"VMS_LIST":[{"MEMBID":"M1"},{"MEMBID":"M2"}]}})", K::FromReply, "M1"},
        {R"({"RESULT":"SUCCESS","OBJ":{"COMP_GBN":"1","VMS_LIST":[{"MEMBID":"M1"}]}})", K::FromReply, "M1"},
        {R"({"RESULT":"SUCCESS","OBJ":{"COMP_GBN":"2","VMS_LIST":[{"MEMBID":""}]}})", K::MustType, ""},
        {R"({"RESULT":"SUCCESS","OBJ":{"COMP_GBN":"2","VMS_LIST":[{}]}})", K::MustType, ""},
        {R"({"RESULT":"SUCCESS","OBJ":{"COMP_GBN":null,"VMS_LIST":[{"MEMBID":""}]}})", K::NoSignUp, ""},
        {R"({"RESULT":"SUCCESS","OBJ":null})", K::NoSignUp, ""},
        {R"({"RESULT":"FAIL","ERRCODE":"E01","MSG":"x","OBJ":{"VMS_LIST":[{"MEMBID":"M1"}]}})", K::NoSignUp,
         ""},
    };
    // The reply text is streamed into each failure so a broken row names itself.
    for (const auto& c : cases) {
        // Each reply goes through Parsed first, so the reader sees what the service layer would
        // hand it.
        const TVelboMemberNumber number = ReadVelboMemberCheck(Parsed(c.reply));
        EXPECT_EQ(number.Kind, c.kind) << c.reply;
        EXPECT_EQ(number.MembId, c.membId) << c.reply;
    }
    // These shapes raise JSONException instead of yielding a kind: COMP_GBN "1" with no list, an
    // empty list with or without COMP_GBN "2", and an element lacking MEMBID when COMP_GBN is
    // absent. Compare the earlier case: COMP_GBN "2" with an empty element {} is read as MustType,
    // not as an error.
    for (const char* broken :
         {R"({"RESULT":"SUCCESS","OBJ":{"COMP_GBN":"1"}})", R"({"RESULT":"SUCCESS","OBJ":{"VMS_LIST":[]}})",
          R"({"RESULT":"SUCCESS","OBJ":{"COMP_GBN":"2","VMS_LIST":[]}})",
          R"({"RESULT":"SUCCESS","OBJ":{"VMS_LIST":[{"ID":"M1"}]}})"})
        EXPECT_THROW(ReadVelboMemberCheck(Parsed(broken)), JSONException) << broken;
}

// Only mode "2" picks the TULK pages and title. The empty mode, "1" and "3" all share the other
// pair.
TEST(JoinVelboBizModel, TermsPagesTicksAndCustomerNumber) {
    EXPECT_EQ(VelboTermsPages("2").Title, "TULK 약관동의");
    EXPECT_EQ(VelboTermsPages("2").Terms, "TULK_1.html");
    EXPECT_EQ(VelboTermsPages("2").Privacy, "TULK_2.html");
    // The empty mode is included because the main window's offer opens the dialog with an empty
    // mode.
    for (const char* mode : {"", "1", "3"}) {
        EXPECT_EQ(VelboTermsPages(mode).Title, "매출관리 서비스 가입");
        EXPECT_EQ(VelboTermsPages(mode).Terms, "PRAVOBIZ_1.html");
        EXPECT_EQ(VelboTermsPages(mode).Privacy, "PRAVOBIZ_2.html");
    }
    // The terms tick is checked before the privacy tick, so with neither ticked only the terms
    // message comes back. An empty string means the member may go on.
    EXPECT_EQ(CheckTermsTicks(false, false), "이용약관에 동의하여 주십시오.");
    EXPECT_EQ(CheckTermsTicks(false, true), "이용약관에 동의하여 주십시오.");
    EXPECT_EQ(CheckTermsTicks(true, false), "개인정보 수집 및 이용안내에 동의하여 주십시오.");
    EXPECT_EQ(CheckTermsTicks(true, true), "");
    // The customer number is refused only when empty; any non-empty digits pass this rule.
    EXPECT_EQ(CheckCustomerNo(""), "고객번호를 입력해 주십시오.");
    EXPECT_EQ(CheckCustomerNo("1234567"), "");
}

// ---- the dialog ---------------------------------------------------------------------------------

class JoinVelboBizTest : public test::WithFormApp, public ::testing::Test {
protected:
    // Each test starts with the affiliated flag at "N", so a "Y" afterwards can only come from a
    // successful sign-up.
    JoinVelboBizTest() {
        RegisterShellScreens();
        test::CopyShippedTermsPages();
        gSession.PbizYN = "N";
    }
    // Ticks both agreement boxes, the state every test needs before Agree can go further.
    void Tick(TfJoinVelboBiz& dialog) {
        ClickOn(dialog.Terms.btnCheck1);
        ClickOn(dialog.Terms.btnCheck2);
    }

    // The fake server must be declared before the session, because members are initialised in
    // declaration order and the session's resource line reads fake.BaseUrl().
    FakeService fake;
    // The session's resources point that key at the fake server, so the dialog's requests reach it
    // instead of a real host.
    test::ScopedSession session{{"[Resources]\n65053=" + fake.BaseUrl() + "\n"}};
    // Held for the fixture's lifetime alongside the registered shell screens.
    TScreenRegistration keep;
    // Records the terms pages the dialog loads into its views, read back through setup.Pages.
    test::SignUpScreensSetup setup;
};

// Mode "2" only asks for agreement. Agree is refused once per missing tick with the matching
// message, and the dialog closes with result 1 without a single request to the server.
TEST_F(JoinVelboBizTest, ReagreementShowsTheProgramsTermsAndAnswersOneWithoutARequest) {
    // The scripted messages are consumed in order, so the terms message must come before the
    // privacy message.
    ScriptedDialogs dialogs;
    dialogs.ExpectMessage("이용약관에 동의하여 주십시오.")
        .ExpectMessage("개인정보 수집 및 이용안내에 동의하여 주십시오.");
    // Only the mode is given. The other member fields stay empty, which is enough because this
    // mode sends nothing.
    TfJoinVelboBiz dialog(nullptr, nullptr, {"2"});
    std::vector<std::string> opened;
    // Replaces the page viewer, so a click on a terms link is recorded as "path|title" instead of
    // opening a window.
    dialog.OpenTermsPage = [&](const std::string& path, const std::string& title) {
        opened.push_back(path + "|" + title);
    };
    dialog.show();
    EXPECT_EQ(dialog.lblTitle->text(), QStringLiteral("TULK 약관동의"));
    // Both pages are loaded from the session's data directory, terms first, then privacy.
    EXPECT_EQ(setup.Pages,
              (std::vector<std::string>{gSession.DataDir + "TULK_1.html", gSession.DataDir + "TULK_2.html"}));
    // The second link opens the privacy page under its own title, not the dialog's title.
    ClickOn(dialog.Terms.btnTerms2);
    EXPECT_EQ(opened, (std::vector<std::string>{gSession.DataDir + "TULK_2.html|개인정보 수집 및 이용안내"}));
    test::GrabScreen(dialog, "joinvelbobiz_mode2");

    // Agree with no ticks, then with only the first tick: each raises one scripted message, and
    // the result stays 0.
    ClickOn(dialog.Terms.btnAgree);
    ClickOn(dialog.Terms.btnCheck1);
    ClickOn(dialog.Terms.btnAgree);
    EXPECT_EQ(dialog.ModalResult(), 0);
    ClickOn(dialog.Terms.btnCheck2);
    ClickOn(dialog.Terms.btnAgree);
    // Only after the second tick does Agree close the dialog, with result 1.
    EXPECT_EQ(dialog.ModalResult(), 1);
    EXPECT_EQ(fake.Count(), 0u);
}

// The member check names V0042, and the sign-up then sends that number unchanged, with the typed
// values escaped once.
TEST_F(JoinVelboBizTest, KnownMemberSignsUpWithTheNumberFromTheReply) {
    ScriptedDialogs dialogs;
    dialogs.ExpectMessage("가입되었습니다.");
    // The check reply carries a one-element list with a member number and no COMP_GBN, which the
    // model reads as a number taken from the reply.
    fake.Reply(kVelboMemberCheckService,
               test::SuccessReply(Json::parse(R"({"VMS_LIST":[{"MEMBID":"V0042"}]})")));
    // The sign-up reply has no object, only the success message the dialog shows.
    fake.Reply(kVelboSignUpService, test::SuccessReply(Json::value_t::discarded, "가입되었습니다."));
    TfJoinVelboBiz dialog(nullptr, nullptr, Member());
    dialog.show();
    EXPECT_EQ(dialog.lblTitle->text(), QStringLiteral("매출관리 서비스 가입"));
    EXPECT_EQ(setup.Pages.at(0), gSession.DataDir + "PRAVOBIZ_1.html");
    test::GrabScreen(dialog, "joinvelbobiz_signup");
    Tick(dialog);
    ClickOn(dialog.Terms.btnAgree);

    // Requests are compared as raw bytes, the same strings the model tests build.
    EXPECT_EQ(fake.Last(kVelboMemberCheckService).ReqData(),
              R"({"COMPNO":"1234567890","COMPIDX":"77","PHONE_NO":"010-1234-5678","MEMBID":""})");
    EXPECT_EQ(fake.Last(kVelboSignUpService).ReqData(),
              R"({"USER_ID":"kim\"7\\x","PASSWORD":"pw\"1\\2ab","USER_NAME":"김\"철수","MEMBID":"V0042"})");
    // A successful sign-up flips the session's affiliated flag from the fixture's "N" to "Y".
    EXPECT_EQ(gSession.PbizYN, "Y");
    EXPECT_EQ(dialog.ModalResult(), 1);
}

// COMP_GBN "2" with an empty number makes the dialog ask for a customer number. Closing that input
// sends nothing and keeps the ticks; a typed number is sent as MEMBID.
TEST_F(JoinVelboBizTest, TypedCustomerNumberIsSentAndClosingTheInputSendsNothing) {
    ScriptedDialogs dialogs;
    dialogs.ExpectMessage("고객번호를 입력해 주십시오.");
    fake.Reply(kVelboMemberCheckService,
               test::SuccessReply(Json::parse(R"({"COMP_GBN":"2","VMS_LIST":[{"MEMBID":""}]})")));
    fake.Reply(kVelboSignUpService, test::SuccessReply());
    // A visible 1024×768 owner gives the dialog and its input a shown parent to appear over.
    QWidget owner;
    owner.resize(1024, 768);
    owner.show();
    // The empty mode is the one the main window's offer uses.
    TfJoinVelboBiz dialog(nullptr, &owner, Member(""));
    dialog.show();
    Tick(dialog);

    // First the member closes the input: nothing is sent, the terms stay ticked.
    test::WhenShown<TfJoinVelboBizInput>([](TfJoinVelboBizInput& input) { ClickOn(input.btnClose); });
    // The callback registered just before runs when the input appears, and closes it there.
    ClickOn(dialog.Terms.btnAgree);
    // Only the sign-up is counted, because the member check has already been sent before the input
    // opens.
    EXPECT_EQ(fake.Count(kVelboSignUpService), 0u);
    EXPECT_EQ(dialog.ModalResult(), 0);
    // Both ticks are still down, so the member can retry without ticking again.
    EXPECT_TRUE(dialog.Terms.btnCheck1->Downed());
    EXPECT_TRUE(dialog.Terms.btnCheck2->Downed());

    // Then types it, after trying an empty number (letters never reach the box).
    test::WhenShown<TfJoinVelboBizInput>([](TfJoinVelboBizInput& input) {
        // The first Confirm with an empty box raises the scripted customer-number message, and the
        // input stays open for typing.
        test::GrabScreen(input, "joinvelbobizinput");
        ClickOn(input.btnConfirm);
        // Focus is put on the box first so that keyClicks delivers to it.
        input.edtCutomNo->setFocus();
        // Typing "12ab345" leaves "12345" in the box, because the letters are never accepted.
        QTest::keyClicks(input.edtCutomNo, "12ab345");
        ClickOn(input.btnConfirm);
    });
    ClickOn(dialog.Terms.btnAgree);
    ASSERT_EQ(fake.Count(kVelboSignUpService), 1u);
    // The MEMBID in the sign-up body is the typed number as it stood in the box.
    EXPECT_EQ(fake.Last(kVelboSignUpService).Json()["MEMBID"], "12345");
    EXPECT_EQ(gSession.PbizYN, "Y");
    EXPECT_EQ(dialog.ModalResult(), 1);
}

// First Agree: the check gets a 500, a transfer-failure message is shown and no sign-up is sent.
// Second: the check succeeds but the sign-up is refused with E07, so the flag stays "N". Third:
// both succeed, and the two sign-up bodies are identical.
TEST_F(JoinVelboBizTest, RefusalsAndAFailedTransferKeepTheDialogAndARetrySendsTheSameBytes) {
    ScriptedDialogs dialogs;
    dialogs.ExpectMessage("통신에 실패하였습니다.")
        .ExpectMessage("이미 가입된 회원입니다.")
        .ExpectMessage("가입되었습니다.");
    // A standing reply replaces what was queued for the service, so it comes first.
    fake.Reply(kVelboMemberCheckService,
               test::SuccessReply(Json::parse(R"({"VMS_LIST":[{"MEMBID":"V1"}]})")));
    // The one-off 500 answers only the first member check; later checks fall back to the standing
    // V1 reply.
    fake.ReplyOnce(kVelboMemberCheckService, test::Answer(500, "down"));
    fake.Reply(kVelboSignUpService, test::SuccessReply(Json::value_t::discarded, "가입되었습니다."));
    // The one-off refusal is an HTTP 200 carrying a FAIL result, so it shows the server's message
    // rather than the transfer-failure message.
    fake.ReplyOnce(kVelboSignUpService,
                   test::Answer(200, test::FailureReply("E07", "이미 가입된 회원입니다.")));
    TfJoinVelboBiz dialog(nullptr, nullptr, Member());
    dialog.show();
    Tick(dialog);

    ClickOn(dialog.Terms.btnAgree); // the member check fails to arrive
    // A failed check stops before the sign-up, so the fake has received no sign-up yet.
    EXPECT_EQ(fake.Count(kVelboSignUpService), 0u);
    ClickOn(dialog.Terms.btnAgree); // the sign-up is refused
    // A refusal leaves the flag and the dialog as they were, ready for another Agree.
    EXPECT_EQ(gSession.PbizYN, "N");
    EXPECT_EQ(dialog.ModalResult(), 0);
    ClickOn(dialog.Terms.btnAgree); // sent again: accepted
    // Both sign-ups were built from the same member, so their bodies must match byte for byte.
    const auto sent = fake.Requests(kVelboSignUpService);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].body, sent[1].body);
    // The decoded password shows the escaping round-trips to the typed value.
    EXPECT_EQ(sent[1].Json()["PASSWORD"], "pw\"1\\2ab");
    EXPECT_EQ(gSession.PbizYN, "Y");
    EXPECT_EQ(dialog.ModalResult(), 1);
}

// Opened through the screen registry with {"2"}: agreeing makes OpenScreen return 1, and
// disagreeing makes it return 2.
TEST_F(JoinVelboBizTest, OpensThroughTheRegistryOverTheBackdrop) {
    QWidget owner;
    owner.resize(1024, 768);
    owner.show();
    // Registered before OpenScreen so it runs once the dialog is shown, and acts on it from
    // inside.
    test::WhenShown<TfJoinVelboBiz>([](TfJoinVelboBiz& dialog) {
        // The registry passes the arguments through, so the dialog's member carries mode "2".
        EXPECT_EQ(dialog.Member.Mode, "2");
        ClickOn(dialog.Terms.btnCheck1);
        ClickOn(dialog.Terms.btnCheck2);
        ClickOn(dialog.Terms.btnAgree);
    });
    EXPECT_EQ(OpenScreen(&owner, kJoinVelboBizScreen, {"2"}), 1);
    // A second opening answers with disagreement; the ticks are not needed for that.
    test::WhenShown<TfJoinVelboBiz>([](TfJoinVelboBiz& dialog) { ClickOn(dialog.Terms.btnDisAgree); });
    EXPECT_EQ(OpenScreen(&owner, kJoinVelboBizScreen, {"2"}), 2);
}

// After a yes to the scripted question, the offer opens the dialog with an empty mode. The session
// supplies the login id and password, and the merchant JSON supplies company number, index, mobile
// and name.
TEST_F(JoinVelboBizTest, MainWindowsOfferOpensTheDialogWithTheMerchantsData) {
    ScriptedDialogs dialogs;
    // The question must match word for word, including its \r\n breaks, or the scripted dialogs
    // fail.
    dialogs.ExpectAsk(
        "매출관리 서비스에 가입된 회원만 이용이 가능 합니다.\r\n매출관리 서비스에 가입하시겠습니까?\r\n"
        "문의전화(대표번호:)",
        mrYes);
    TfMain main(TShellServices{});
    main.show();
    // ID_MOBILE arrives without dashes and is passed on exactly so, as PhoneNo.
    main.PosData() =
        R"({"COMPNO":"1234567890","COMPIDX":"77","ID_MOBILE":"01012345678","USER_NAME":"행복마트"})";
    gSession.LoginId = "shop1";
    // A quote in the password checks that the value reaches the dialog's arguments untouched.
    gSession.LoginPassword = "pw7\"x";
    TJoinVelboBizArgs seen;
    // The dialog's arguments are copied into seen while it is shown, so they can be checked after
    // the offer returns.
    test::WhenShown<TfJoinVelboBiz>([&](TfJoinVelboBiz& dialog) {
        seen = dialog.Member;
        ClickOn(dialog.vkImgButton1);
    });
    main.OfferPartnerJoin();
    // Done confirms the scripted question was actually asked.
    EXPECT_TRUE(dialogs.Done());
    EXPECT_EQ(seen.Mode, "");
    EXPECT_EQ(seen.UserId, "shop1");
    EXPECT_EQ(seen.Password, "pw7\"x");
    EXPECT_EQ(seen.CompNo, "1234567890");
    EXPECT_EQ(seen.CompIdx, "77");
    EXPECT_EQ(seen.PhoneNo, "01012345678");
    EXPECT_EQ(seen.UserName, "행복마트");
}

} // namespace
} // namespace kwo
