// The sign-up wizard and its merchant lookup: the rules as tables without windows, and the wizard
// docked in the real main window, walked end to end through its real widgets and the real identity
// check, lookup and affiliated-service dialogs against a real HTTP server, until the main window is
// logged in with the new ID.
#include "controls/vkImgButton.h"
#include "controls/vkPopupGrid.h"
#include "controls/vkTabs.PageControl.h"
#include "library/Session.h"
#include "shell/ShellScreens.h"
#include "shell/account/AccountPages.h"
#include "shell/account/uAddressSearch.h"
#include "shell/account/uAuthInfo.h"
#include "shell/account/uCompList.h"
#include "shell/account/uJoinMember.Model.h"
#include "shell/account/uJoinMember.h"
#include "shell/account/uJoinVelboBiz.h"
#include "shell/core/uEmptyForm.h"
#include "shell/mainwindow/uLogin.h"
#include "shell/mainwindow/uMain.h"
#include "tests/shell/account/SignUpTestSupport.h"
#include "tests/support/FakeService.h"
#include "tests/support/ReplyBuilders.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/SessionFixture.h"
#include "tests/support/TestClock.h"
#include "tests/support/gui/FormTestApp.h"
#include "tests/support/gui/ScreenTestSupport.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

namespace kwo {
namespace {

using test::ClickOn;
using test::FakeService;
using test::Json;
using test::ScriptedDialogs;

// Holds a double quote and a backslash, so every JSON body must escape it as Rk\"7\\m2x; its tail
// "m2x" is what the end-to-end test searches the login body and the log for.
const std::string kPassword = "Rk\"7\\m2x";

// Identity record whose CI holds '+', '/', '=' and a quote, so RES_CI shows it is escaped and not
// otherwise encoded.
TJSONObject Cert() {
    return TJSONObject(R"({"r_CI":"CI+/=\"x","r_certNum":"C-2"})");
}

// A complete sign-up; kFixtureBody shows how each part is sent: zip "075-28" as "07528", shop
// phone parts as "02-1234-5678", member phone as "010-1234-5678", company number parts joined
// without dashes as "1234567890", Agreement 1 as AGREE_YN "Y" with Today as start date, and the
// unset PosProgram as "8001".
TSignUp FixtureSignUp() {
    TSignUp s;
    s.State.CertResult = Cert();
    s.State.ShopGbn = "V";
    s.State.CompIdx = "10022";
    s.State.AddressType = "2";
    s.Account = {"newshop7", kPassword, kPassword, {"010", "1234", "5678"}, {"123", "45", "67890"}};
    s.Shop.ShopName = "행복\"마트\\2호";
    s.Shop.Zip = "075-28";
    s.Shop.Address1 = "서울특별시 강서구 공항대로 100";
    s.Shop.Address2 = "2층 \"뒷문\"";
    s.Shop.Phone = {"02", "1234", "5678"};
    s.Shop.Email = "shop@example.com";
    s.Shop.Recommender = "";
    s.Shop.AgreementShown = true;
    s.Shop.Agreement = 1;
    s.UserName = "홍길동";
    s.Today = "20261214";
    return s;
}

// The expected body, compared byte for byte, so key order and escaping are both fixed.
const std::string kFixtureBody =
    R"({"SHOP_GBN":"V","COMPNO":"1234567890","COMPIDX":"10022","SHOP_NAME":"행복\"마트\\2호","ADD_FLAG":"2",)"
    R"("ADDRESS_1":"서울특별시 강서구 공항대로 100","ADDRESS_2":"2층 \"뒷문\"","ZIP_CODE":"07528",)"
    R"("SHOP_PHONE_NO":"02-1234-5678","EMAIL":"shop@example.com","AGREE_YN":"Y","AGREE_START_DATE":"20261214",)"
    R"("USER_ID":"newshop7","PASSWORD":"Rk\"7\\m2x","USER_NAME":"홍길동","PHONE_NO":"010-1234-5678",)"
    R"("RES_CI":"CI+/=\"x","CERT_NUM":"C-2","RECOM_ID":"","POS_PROGRAM":"8001","LOG_MASS":"2"})";

// ---- rules --------------------------------------------------------------------------------------

TEST(JoinMemberModel, SignUpBodyIsByteExactInKeyOrder) {
    TSignUp s = FixtureSignUp();
    EXPECT_EQ(BuildSignUpRequest(s), kFixtureBody);
    // Built again (a retry after a refusal): the same bytes, nothing escaped twice.
    EXPECT_EQ(BuildSignUpRequest(s), kFixtureBody);
    // Building leaves the stored password as typed, so a rebuilt body does not escape it twice.
    EXPECT_EQ(s.Account.Password, kPassword);

    // Agreement 2 sends "N" with an empty start date, and a set PosProgram replaces "8001".
    s.Shop.Agreement = 2;
    s.PosProgram = "8123";
    const std::string declined = BuildSignUpRequest(s);
    EXPECT_NE(declined.find(R"("AGREE_YN":"N","AGREE_START_DATE":"",)"), std::string::npos);
    EXPECT_NE(declined.find(R"("POS_PROGRAM":"8123")"), std::string::npos);

    // An identity record without its CI or number sends nothing.
    for (const char* cert : {R"({"r_certNum":"C"})", R"({"r_CI":"x"})"}) {
        // A record missing either r_CI or r_certNum makes the build throw JSONException, so no
        // body exists to send.
        s.State.CertResult = TJSONObject(cert);
        EXPECT_THROW(BuildSignUpRequest(s), JSONException) << cert;
    }
}

// Only the next page in Identity, Terms, Account, Shop, Done order may follow; skipping, going
// back, leaving Done and staying put are all refused.
TEST(JoinMemberModel, PagesAdvanceOneAtATimeAndNeverBack) {
    using P = TJoinPage;
    EXPECT_TRUE(MayFollow(P::Identity, P::Terms));
    EXPECT_TRUE(MayFollow(P::Terms, P::Account));
    EXPECT_TRUE(MayFollow(P::Account, P::Shop));
    EXPECT_TRUE(MayFollow(P::Shop, P::Done));
    EXPECT_FALSE(MayFollow(P::Identity, P::Account));
    EXPECT_FALSE(MayFollow(P::Shop, P::Account));
    EXPECT_FALSE(MayFollow(P::Done, P::Identity));
    EXPECT_FALSE(MayFollow(P::Terms, P::Terms));
}

TEST(JoinMemberModel, IdCheckAndAccountPageChecksInTheirOrder) {
    // Empty when the ID passes; "abc123" fails on length at six characters, while "abc_1234" and
    // seven Hangul letters pass the length and fail the letters-and-digits rule.
    EXPECT_EQ(CheckIdForDuplicateTest(""), "아이디를 입력하여 주십시오.");
    EXPECT_EQ(CheckIdForDuplicateTest("abc1234"), "");
    EXPECT_EQ(CheckIdForDuplicateTest("abc123"), "아이디는 7자리 이상입니다.");
    EXPECT_EQ(CheckIdForDuplicateTest("abc_1234"), "아이디는 영문과 숫자로 입력하십시오.!");
    EXPECT_EQ(CheckIdForDuplicateTest("가나다라마바사"), "아이디는 영문과 숫자로 입력하십시오.!");
    // The duplicate-check request carries only USER_ID.
    EXPECT_EQ(BuildIdCheckRequest("newshop7"), R"({"USER_ID":"newshop7"})");

    // Passes every account-page check; each case below changes one thing from it.
    const TJoinAccountInput good{
        "newshop7", kPassword, kPassword, {"010", "1234", "5678"}, {"123", "45", "67890"}};
    // Each case mutates a copy of the input and the ID-checked flag, and names the text the check
    // must return.
    struct Case {
        std::function<void(TJoinAccountInput&, bool&)> change;
        std::string text;
    } cases[] = {
        {[](TJoinAccountInput&, bool&) {}, ""},
        {[](TJoinAccountInput&, bool& checked) { checked = false; }, "아이디 중복확인을 확인해 주십시오."},
        {[](TJoinAccountInput& a, bool&) { a.Id.clear(); }, "아이디를 입력해 주십시오."},
        {[](TJoinAccountInput& a, bool&) { a.Password.clear(); }, "비밀번호를 입력해 주십시오."},
        {[](TJoinAccountInput& a, bool&) { a.Password = a.RePassword = "Rk7m2x"; },
         "비밀번호는 7자리 이상입니다."},
        {[](TJoinAccountInput& a, bool&) { a.Password = a.RePassword = "rkmwxpz"; },
         "비밀번호는 영문과 숫자를 포함해야 합니다."},
        {[](TJoinAccountInput& a, bool&) { a.Password = a.RePassword = "Rk7aaam2"; },
         PasswordRuleText(prcTripleChar)},
        {[](TJoinAccountInput& a, bool&) { a.Password = a.RePassword = "Rwshop7x"; },
         PasswordRuleText(prcSharedTriple)},
        {[](TJoinAccountInput& a, bool&) { a.RePassword = "other7pw"; },
         "비밀번호와 비밀번호 확인이 일치하지 않습니다."},
        {[](TJoinAccountInput& a, bool&) { a.Phone.Last.clear(); }, "휴대폰번호를 입력해 주십시오."},
        {[](TJoinAccountInput& a, bool&) { a.CompNo = {}; }, "사업자번호를 입력해 주십시오."},
    };
    // Worked cases: "Rk7m2x" is six characters; "rkmwxpz" has no digit; "Rk7aaam2" repeats "a"
    // three times; "Rwshop7x" shares "sho" and "hop" with the ID "newshop7"; clearing the flag
    // alone yields the duplicate-check text.
    for (const auto& c : cases) {
        TJoinAccountInput input = good;
        bool checked = true;
        c.change(input, checked);
        // A fresh meter each round so no earlier case's state carries over.
        TPasswordMeter meter;
        EXPECT_EQ(CheckAccountPage(input, checked, meter), c.text) << c.text;
    }
}

// "Rk7m2" is short and breaks no rule, so it gets the length guide; "aaa12" repeats a letter,
// "xabc" holds the run "abc" and "shop" shares three letters with "newshop7", so their rule texts
// replace it; seven mixed characters get the safe text.
TEST(JoinMemberModel, MeterGivesAShortPasswordItsOwnGuideUnlessARuleFails) {
    const struct {
        const char* password;
        std::string guide;
    } cases[] = {
        {"Rk7m2", "7자리 이상입력하셔야 합니다."},
        // A rule that fails has the last word, however short the password.
        {"aaa12", PasswordRuleText(prcTripleChar)},
        {"xabc", PasswordRuleText(prcSequentialRun)},
        {"shop", PasswordRuleText(prcSharedTriple)},
        {"Rk7m2xq", "안전하게 사용하실수 있는 비밀번호입니다."},
    };
    for (const auto& c : cases) {
        TPasswordMeter meter;
        // The ID is passed so the shared-letters rule can compare the password against it.
        JoinPasswordMeter(c.password, "newshop7", meter);
        EXPECT_EQ(meter.Guide, c.guide) << c.password;
    }
}

// A full record is normalised as it is read: ZIPNO1 "075-28" becomes "07528", PHONNO "02 123-4567"
// splits into three parts, and RPRESPHNO "010-1234 5678" keeps digits only.
TEST(JoinMemberModel, MerchantRecordsAndTheirParts) {
    const TJSONObject full(R"({"MEMBNAM":"행복마트","COMPIDX":"10021","COMPNO":"1234567890","ZIPNO1":"075-28",
        "CRTADR1":"서울특별시 강서구","CRTADR1_1":"1층","SHOP_GBN":"S","VMS_GBN":"Y","EMAIL":"a@b.kr",
        "PHONNO":"02 123-4567","RPRESPHNO":"010-1234 5678"})");
    const TMerchantRecord r = ReadMerchantRecord(full);
    EXPECT_EQ(r.ZipCode, "07528");
    EXPECT_EQ(r.ShopPhone, (std::array<std::string, 3>{"02", "123", "4567"}));
    EXPECT_EQ(r.RepPhoneNo, "01012345678");
    EXPECT_EQ(r.Email, "a@b.kr");
    // Null phones and a missing EMAIL read as empty optionals rather than empty strings; an
    // already plain zip stays as it is.
    const TJSONObject bare(R"({"MEMBNAM":"m","COMPIDX":"1","COMPNO":"1","ZIPNO1":"07528","CRTADR1":"a",
        "CRTADR1_1":"b","SHOP_GBN":"N","VMS_GBN":"N","PHONNO":null,"RPRESPHNO":null})");
    const TMerchantRecord b = ReadMerchantRecord(bare);
    EXPECT_FALSE(b.ShopPhone);
    EXPECT_FALSE(b.RepPhoneNo);
    EXPECT_FALSE(b.Email);
    EXPECT_EQ(b.ZipCode, "07528");
    // A record holding only MEMBNAM and COMPIDX throws JSONException.
    EXPECT_THROW(ReadMerchantRecord(TJSONObject(R"({"MEMBNAM":"m","COMPIDX":"1"})")), JSONException);

    // Six digits are dashed after the third, "12-3456" is re-dashed the same way, and five digits
    // are left alone.
    EXPECT_EQ(FormatZipCode("123456"), "123-456");
    EXPECT_EQ(FormatZipCode("12-3456"), "123-456");
    EXPECT_EQ(FormatZipCode("07528"), "07528");
    using P = std::array<std::string, 3>;
    // Undivided digits: "02" takes two and "031" three, then three and four. Spaces or dashes keep
    // the written parts, as "0504-1234-5678" shows; "1588" fills only the first two parts.
    EXPECT_EQ(SplitShopPhone("021234567"), (P{"02", "123", "4567"}));
    EXPECT_EQ(SplitShopPhone("02-1234-5678"), (P{"02", "1234", "5678"}));
    EXPECT_EQ(SplitShopPhone("0311234567"), (P{"031", "123", "4567"}));
    EXPECT_EQ(SplitShopPhone("031 1234 5678"), (P{"031", "1234", "5678"}));
    EXPECT_EQ(SplitShopPhone("0504-1234-5678"), (P{"0504", "1234", "5678"}));
    EXPECT_EQ(SplitShopPhone("1588"), (P{"158", "8", ""}));
    // Ten digits split 3-2-5.
    EXPECT_EQ(SplitCompNo("1234567890"), (P{"123", "45", "67890"}));
    EXPECT_EQ(BuildMerchantLookupRequest("1234567890"), R"({"COMPNO":"1234567890"})");

    // The split uses the identity service's tel1 codes when given, and still splits a dashed
    // number without them.
    const TJSONObject meta(R"({"tel1":[{"display":"휴대폰","code":"011"}]})");
    EXPECT_EQ(SplitVerifiedPhone(meta, "011-234-5678").Dashed(), "011-234-5678");
    EXPECT_EQ(SplitVerifiedPhone(TJSONObject(), "010-1234-5678").Dashed(), "010-1234-5678");
}

TEST(JoinMemberModel, LookupRowsAndTheOfferOfANewMerchant) {
    // Reads a reply with its message hidden, so a failure reply becomes a lookup result.
    auto read = [](const std::string& text) {
        return ReadMerchantLookup(ReadServiceReply(text, {ServiceOptions::Msg::Hide}));
    };
    const TMerchantLookup two =
        read(test::SuccessReply(Json::parse(R"([{"MEMBNAM":"행복마트","COMPIDX":"10021"},
                                                {"MEMBNAM":"행복마트 2호점","COMPIDX":"10022"}])")));
    // Each row shows the name followed by its COMPIDX in brackets.
    EXPECT_EQ(two.RowTexts, (std::vector<std::string>{"행복마트 [10021]", "행복마트 2호점 [10022]"}));
    EXPECT_EQ(two.Records.size(), 2u);
    EXPECT_FALSE(two.OfferNew);
    // Only error code "E000" offers a new merchant; another code with a message does not.
    EXPECT_TRUE(read(test::FailureReply("E000", "조회된 가맹점이 없습니다.")).OfferNew);
    EXPECT_FALSE(read(test::FailureReply("E01", "오류")).OfferNew);
    // A success without rows gives no records.
    EXPECT_TRUE(read(test::SuccessReply()).Records.empty());
    // A row without COMPIDX throws JSONException.
    EXPECT_THROW(read(test::SuccessReply(Json::parse(R"([{"MEMBNAM":"x"}])"))), JSONException);
}

TEST(JoinMemberModel, RepresentativeCheckShopKindAndTheOffer) {
    TJoinState s;
    // A default state needs no representative check.
    EXPECT_FALSE(RepresentativeCheckFor(s, "01012345678").Needed);
    s.VmsGbn = "Y";
    s.RepPhoneNo = "01012345678";
    // With VmsGbn "Y" the check is skipped when the representative's number equals the member's
    // verified one.
    EXPECT_FALSE(RepresentativeCheckFor(s, "01012345678").Needed);
    // A different number needs the check, with the record's number fixed in the dialog.
    const TRepresentativeCheck other = RepresentativeCheckFor(s, "01099998888");
    EXPECT_TRUE(other.Needed);
    EXPECT_FALSE(other.PhoneEditable);
    EXPECT_EQ(other.PhoneNo, "01012345678");
    // No representative number (or none that is a mobile number): the representative types it.
    for (const char* rep : {"", "0212345678x", "12345"}) {
        // Empty, a number ending in a letter, and a five-digit number all leave the box editable.
        s.RepPhoneNo = rep;
        const TRepresentativeCheck typed = RepresentativeCheckFor(s, "01099998888");
        EXPECT_TRUE(typed.Needed) << rep;
        EXPECT_TRUE(typed.PhoneEditable) << rep;
    }
    // Shop kind "V" asks for the check even with VmsGbn "N".
    s.VmsGbn = "N";
    s.ShopGbn = "V";
    EXPECT_TRUE(RepresentativeCheckFor(s, "01099998888").Needed);

    // The sales service is offered until a separate representative check is done, and not from a
    // default state.
    EXPECT_TRUE(OffersSalesService(s));
    s.RepCheckDone = true;
    EXPECT_FALSE(OffersSalesService(s));
    s = {};
    EXPECT_FALSE(OffersSalesService(s));

    // "S" turns "U" when the shop data differs from the record's.
    TJoinState shop;
    // A record of kind "S" remembers its name, zip and both address lines.
    shop.ShopGbn = "S";
    shop.RememberedName = "행복마트";
    shop.RememberedZip = "075-28";
    shop.RememberedAddr1 = "a1";
    shop.RememberedAddr2 = "a2";
    // Unchanged shop fields keep "S".
    TShopInput in{"행복마트", "075-28", "a1", "a2", {}, {}, {}, false, 0};
    EXPECT_EQ(ShopGbnToSend(shop, in), "S");
    // Appending "x" to any one of the four remembered fields turns "S" into "U".
    for (std::string TShopInput::*field :
         {&TShopInput::ShopName, &TShopInput::Zip, &TShopInput::Address1, &TShopInput::Address2}) {
        TShopInput changed = in;
        changed.*field += "x";
        EXPECT_EQ(ShopGbnToSend(shop, changed), "U");
    }
    // Kind "N" goes as is even when the name differs.
    shop.ShopGbn = "N";
    in.ShopName = "other";
    EXPECT_EQ(ShopGbnToSend(shop, in), "N");
}

TEST(JoinMemberModel, ShopPageChecksInTheirOrder) {
    // Passes every shop check, with the agreement shown and set to 2.
    const TShopInput good{"행복마트", "075-28", "a1", "a2", {"02", "123", "4567"}, "a@b.kr", "", true, 2};
    // Each case names the text and whether the focus goes to the detailed address.
    struct Case {
        std::function<void(TShopInput&)> change;
        const char* text;
        bool focus;
    } cases[] = {
        {[](TShopInput&) {}, "", false},
        {[](TShopInput& s) { s.ShopName.clear(); }, "가맹점명를 입력해 주십시오.", false},
        {[](TShopInput& s) { s.Zip.clear(); }, "주소를 입력해 주십시오.", false},
        {[](TShopInput& s) { s.Address2.clear(); }, "상세 주소를 입력하여 주십시오.", true},
        {[](TShopInput& s) { s.Agreement = 0; }, "약정정보를 선택하여 주십시오.", false},
        {[](TShopInput& s) { s.Phone[1].clear(); }, "가맹점전화를 입력해 주십시오.", false},
        {[](TShopInput& s) { s.Email = "a@b"; }, "이메일을 형식이 맞지 않거나 입력값이 없습니다.", false},
        {[](TShopInput& s) { s.Email.clear(); }, "이메일을 형식이 맞지 않거나 입력값이 없습니다.", false},
    };
    // Only the empty Address2 case asks for focus on the detailed address; every other case leaves
    // FocusAddr2 false.
    for (const auto& c : cases) {
        TShopInput input = good;
        c.change(input);
        const TShopCheck check = CheckShopPage(input);
        EXPECT_EQ(check.Text, c.text);
        EXPECT_EQ(check.FocusAddr2, c.focus) << c.text;
    }
    // With the agreement panel hidden, an unset agreement passes.
    TShopInput hidden = good;
    hidden.AgreementShown = false;
    hidden.Agreement = 0;
    EXPECT_EQ(CheckShopPage(hidden).Text, "");
}

// ---- the wizard ---------------------------------------------------------------------------------

std::string ReadText(const std::string& path) {
    // Reads the whole file byte for byte; a missing file gives an empty string.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Two merchants under one company number: the first of kind "S" with a representative's number,
// shop phone and email, the second of kind "V" with null phones and no EMAIL.
const std::string kMerchants = R"([
    {"MEMBNAM":"행복마트","COMPIDX":"10021","COMPNO":"1234567890","ZIPNO1":"075-28","CRTADR1":"서울특별시 강서구 공항대로 100",
     "CRTADR1_1":"1층","SHOP_GBN":"S","VMS_GBN":"Y","EMAIL":"happy@example.com","PHONNO":"02-2661-1234",
     "RPRESPHNO":"010-1234-5678"},
    {"MEMBNAM":"행복마트 2호점","COMPIDX":"10022","COMPNO":"1234567890","ZIPNO1":"07529","CRTADR1":"서울특별시 강서구 공항대로 102",
     "CRTADR1_1":"2층","SHOP_GBN":"V","VMS_GBN":"Y","PHONNO":null,"RPRESPHNO":null}])";

// Each test docks account screens in a real main window whose services all answer from the fake
// host, scripted before the window is built.
class JoinMemberTest : public test::WithFormApp, public ::testing::Test {
protected:
    // Screens are registered and the shipped terms pages copied before any screen opens;
    // PosProgram is cleared so the sign-up body falls back to "8001".
    JoinMemberTest() {
        RegisterShellScreens();
        test::CopyShippedTermsPages();
        gSession.PosProgram.clear();
        // The first identity step returns r_certNum "C-1"; the second returns the CI "CI+/=" that
        // ends up in RES_CI.
        fake.Reply("TULK_COMM_001.jt", R"({"RESULT":"SUCCESS","MSG":"","OBJ":{"r_certNum":"C-1",)"
                                       R"("r_check_1":"x1","r_check_2":"x2","r_check_3":"x3"}})");
        fake.Reply("TULK_COMM_002.jt",
                   R"({"RESULT":"SUCCESS","MSG":"","OBJ":{"r_CI":"CI+/=","r_certNum":"C-1"}})");
        // Only the ID "taken7id" is reported as in use.
        fake.ReplyWith(kIdCheckService, [](const FakeService::Request& r) {
            FakeService::Response reply;
            reply.body = r.Json()["USER_ID"] == "taken7id"
                             ? test::FailureReply("E01", "이미 사용중인 아이디입니다.")
                             : test::SuccessReply();
            return reply;
        });
        // Only company number "1234567890" finds merchants; any other returns "E000", which offers
        // a new merchant.
        fake.ReplyWith(kMerchantLookupService, [](const FakeService::Request& r) {
            FakeService::Response reply;
            reply.body = r.Json()["COMPNO"] == "1234567890"
                             ? test::SuccessReply(Json::parse(kMerchants))
                             : test::FailureReply("E000", "조회된 가맹점이 없습니다.");
            return reply;
        });
        // The main window's login is answered from the fixture file.
        fake.Reply("TULK_LOGI_001.jt",
                   ReadText(KWO_SOURCE_DIR "/tools/kwo-standin/fixtures/TULK_LOGI_001.json"));
        main = std::make_unique<TfMain>(TShellServices{});
        // Installs the login and account-search pages so ShowAccountForm can dock them.
        InstallLoginPages(*main, AccountSearchPages(*main));
        main->show();
    }
    ~JoinMemberTest() override { main.reset(); }

    // The last direct TFJoinMember child of the dock, or nullptr when there is none or it is
    // hidden, which is how the tests see the wizard leave.
    TFJoinMember* Wizard() {
        const auto pages =
            main->DockPanel()->findChildren<TFJoinMember*>(QString(), Qt::FindDirectChildrenOnly);
        return pages.isEmpty() || !pages.back()->isVisible() ? nullptr : pages.back();
    }
    // Types through TypeInto and fails the test when it reports failure.
    static void Type(QLineEdit* edit, const QString& text) { EXPECT_TRUE(test::TypeInto(edit, text)); }
    static void Retype(QLineEdit* edit, const QString& text) {
        edit->clear();
        Type(edit, text);
    }
    // Passes the identity check that opens next, as the member fills it; `phoneGiven` when the
    // number is fixed by the opener.
    static void PassIdentityCheck(const QString& middle, const QString& last, bool* phoneEditable = nullptr) {
        // The handler fires when the next identity dialog is shown, so each caller sets it up
        // before the click that opens the dialog.
        test::WhenShown<TfAuthInfo>([=](TfAuthInfo& d) {
            // Records whether the middle phone box was editable, which tells an opener-fixed
            // number from a typed one.
            if (phoneEditable)
                *phoneEditable = d.Phone.edtPhoneNum2->isEnabled();
            // Ticks every consent box.
            for (TvkImgButton* check : d.Consent.Checks)
                ClickOn(check);
            Type(d.edtName, QStringLiteral("홍길동"));
            // The number is typed only when the dialog allows it; with a fixed number, middle and
            // last are unused.
            if (d.Phone.edtPhoneNum2->isEnabled()) {
                Type(d.Phone.edtPhoneNum2, middle);
                Type(d.Phone.edtPhoneNum3, last);
            }
            ClickOn(d.btnTalGbn[0]);
            Type(d.edtBirthDay, "19701122");
            ClickOn(d.btnSxGbn1);
            ClickOn(d.btnAuth);
            Type(d.edtAuthNum, "123456");
            ClickOn(d.btnConfirm);
        });
    }
    // Opens the lookup of `wizard`, looks up `number` and chooses row `row` by its "select" cell, or
    // "신규추가" when row is -1.
    static void LookUp(TFJoinMember* wizard, const QString& number, int row) {
        // Types the ten-digit number split 3-2-5 into the three boxes.
        test::WhenShown<TfCompList>([=](TfCompList& d) {
            Type(d.edtComp1, number.left(3));
            Type(d.edtComp2, number.mid(3, 2));
            Type(d.edtComp3, number.mid(5));
            ClickOn(d.btnConfirm);
            // A number with no merchant shows btnCompOk, which takes the number as new.
            if (row < 0) {
                EXPECT_TRUE(d.btnCompOk->isVisible());
                test::GrabScreen(d, "complist_new");
                ClickOn(d.btnCompOk);
                return;
            }
            EXPECT_FALSE(d.btnCompOk->isVisible());
            test::GrabScreen(d, "complist");
            QTableWidget* grid = d.gridComp;
            // A press on the name selects the row only; the picture's cell chooses it.
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                              grid->visualItemRect(grid->item(row, 0)).center());
            // ModalResult 0: the press on the name left the dialog open.
            EXPECT_EQ(d.ModalResult(), 0);
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                              grid->visualItemRect(grid->item(row, 1)).center());
        });
        // Opens the lookup; the handler above runs when it is shown.
        ClickOn(wizard->btnComList);
    }
    // Docks the wizard and walks it to the account page with a checked ID and a password.
    TFJoinMember* ReachAccountPage(ScriptedDialogs& dialogs) {
        // The wizard opens on the identity page; the check is passed and both terms are ticked and
        // agreed.
        main->ShowAccountForm(3005);
        TFJoinMember* wizard = Wizard();
        EXPECT_NE(wizard, nullptr);
        PassIdentityCheck("1234", "5678");
        ClickOn(wizard->btnNext);
        ClickOn(wizard->Terms->btnCheck1);
        ClickOn(wizard->Terms->btnCheck2);
        ClickOn(wizard->Terms->btnAgree);
        EXPECT_EQ(wizard->Page(), TJoinPage::Account);
        // Expected before the click so the ID check's message is matched in order.
        dialogs.ExpectMessage("사용가능한 아이디 입니다.");
        Type(wizard->edtID, "newshop7");
        ClickOn(wizard->btnIDCheck);
        // The password goes into both boxes; the company number stays empty for the caller to
        // fill.
        Type(wizard->edtPassword, QString::fromStdString(kPassword));
        Type(wizard->edtRePassword, QString::fromStdString(kPassword));
        return wizard;
    }

    FakeService fake;
    test::ScopedSession session{
        {"[Resources]\n65053=" + fake.BaseUrl() + "\n[Settings]\nServiceTel=1588-0000\n"}};
    TScreenRegistration keep;
    test::SignUpScreensSetup setup;
    std::unique_ptr<TfMain> main;
};

TEST_F(JoinMemberTest, WalksTheWizardEndToEndAndTheMainWindowLogsInWithTheNewId) {
    ScriptedDialogs dialogs;
    main->ShowAccountForm(3005);
    TFJoinMember* wizard = Wizard();
    ASSERT_NE(wizard, nullptr);
    EXPECT_EQ(wizard->Page(), TJoinPage::Identity);
    // Two terms pages from the session's data directory.
    EXPECT_EQ(setup.Pages,
              (std::vector<std::string>{gSession.DataDir + "TULK_1.html", gSession.DataDir + "TULK_2.html"}));
    test::GrabScreen(*main, "join_step1");

    // Page 0: the identity check; closing it stays, passing it fills the verified name and number.
    test::WhenShown<TfAuthInfo>([](TfAuthInfo& d) { ClickOn(d.btnClose); });
    ClickOn(wizard->btnNext);
    EXPECT_EQ(wizard->Page(), TJoinPage::Identity);
    PassIdentityCheck("1234", "5678");
    ClickOn(wizard->btnNext);
    ASSERT_EQ(wizard->Page(), TJoinPage::Terms);
    EXPECT_EQ(wizard->lblUserName->text(), QStringLiteral("홍길동"));
    EXPECT_EQ(wizard->Phone.Parts().Dashed(), "010-1234-5678");
    // No backdrop outlives the closed dialogs.
    EXPECT_EQ(LiveBackdropCount(), 0);
    test::GrabScreen(*main, "join_step2");

    // Page 1: both terms ticked.
    dialogs.ExpectMessage("이용약관에 동의하여 주십시오.")
        .ExpectMessage("개인정보 수집 및 이용안내에 동의하여 주십시오.");
    ClickOn(wizard->Terms->btnAgree);
    ClickOn(wizard->Terms->btnCheck1);
    ClickOn(wizard->Terms->btnAgree);
    ClickOn(wizard->Terms->btnCheck2);
    ClickOn(wizard->Terms->btnAgree);
    ASSERT_EQ(wizard->Page(), TJoinPage::Account);

    // Page 2: an ID taken, then a free one; a changed ID asks for the check again.
    dialogs.ExpectMessage("아이디는 7자리 이상입니다.")
        .ExpectMessage("이미 사용중인 아이디입니다.")
        .ExpectMessage("사용가능한 아이디 입니다.");
    // "short" has five characters, so the length message comes without a request.
    Type(wizard->edtID, "short");
    ClickOn(wizard->btnIDCheck);
    Retype(wizard->edtID, "taken7id");
    ClickOn(wizard->btnIDCheck);
    // The taken ID leaves the check flag off.
    EXPECT_FALSE(wizard->State().IdChecked);
    Retype(wizard->edtID, "newshop7");
    ClickOn(wizard->btnIDCheck);
    EXPECT_TRUE(wizard->State().IdChecked);
    // Typing after a passed check clears it, and erasing back to the same text does not restore
    // it.
    Type(wizard->edtID, "x");
    EXPECT_FALSE(wizard->State().IdChecked);
    QTest::keyClick(wizard->edtID, Qt::Key_Backspace);
    dialogs.ExpectMessage("아이디 중복확인을 확인해 주십시오.").ExpectMessage("사용가능한 아이디 입니다.");
    // Next without a check gives the check message; the check then passes again.
    ClickOn(wizard->btnNext3);
    ClickOn(wizard->btnIDCheck);

    // The password with its live meter, its rules and its confirmation.
    Type(wizard->edtPassword, "rkmwxpz");
    // The meter shows while the password box is typed into; "rkmwxpz" rates "불가".
    EXPECT_TRUE(wizard->palPwGuide->isVisible());
    EXPECT_EQ(wizard->palPwGuide->lblLevel->text(), QStringLiteral("불가"));
    // Three Next clicks, three messages: no digit, then a confirmation missing its last "x", then
    // no company number.
    dialogs.ExpectMessage("비밀번호는 영문과 숫자를 포함해야 합니다.")
        .ExpectMessage("비밀번호와 비밀번호 확인이 일치하지 않습니다.")
        .ExpectMessage("사업자번호를 입력해 주십시오.");
    ClickOn(wizard->btnNext3);
    Retype(wizard->edtPassword, QString::fromStdString(kPassword));
    // The full password rates "강함".
    EXPECT_EQ(wizard->palPwGuide->lblLevel->text(), QStringLiteral("강함"));
    Type(wizard->edtRePassword, "Rk\"7\\m2");
    // Typing into the confirmation box hides the meter.
    EXPECT_FALSE(wizard->palPwGuide->isVisible());
    ClickOn(wizard->btnNext3);
    // Appending "x" makes the confirmation match, leaving only the company number to fail.
    Type(wizard->edtRePassword, "x");
    ClickOn(wizard->btnNext3);

    // The merchant found: its record fills the shop page; its representative is the member.
    LookUp(wizard, "1234567890", 0);
    EXPECT_EQ(wizard->edtComp1->text() + wizard->edtComp2->text() + wizard->edtComp3->text(), "1234567890");
    EXPECT_EQ(wizard->lblCompIdx->text(), "10021");
    EXPECT_EQ(wizard->State().ShopGbn, "S");
    // Kind "S" hides the agreement panel.
    EXPECT_TRUE(wizard->panAgreeInfo->isHidden());
    test::GrabScreen(*main, "join_step3");
    // The record's representative number equals the member's verified 010-1234-5678, so no
    // representative check stops Next.
    ClickOn(wizard->btnNext3);
    ASSERT_EQ(wizard->Page(), TJoinPage::Shop);
    EXPECT_EQ(wizard->edtShopNm->text(), QStringLiteral("행복마트"));
    // The record's "075-28" is shown as "07528" and its "02-2661-1234" split over three boxes.
    EXPECT_EQ(wizard->edtShopZip->text(), "07528");
    EXPECT_EQ(wizard->edtShopPhoneNum[0]->text() + wizard->edtShopPhoneNum[1]->text() +
                  wizard->edtShopPhoneNum[2]->text(),
              "0226611234");
    EXPECT_EQ(wizard->edtEmail->text(), "happy@example.com");

    // Page 3: the shop name edited (so "S" goes as "U"); a server error keeps every value.
    Retype(wizard->edtShopNm, QStringLiteral("행복\"마트\\본점"));
    Type(wizard->edtReCommend, "friend7");
    test::GrabScreen(*main, "join_step4");
    // The one-off refusal is served first; the lasting success answers the resend.
    fake.Reply(kSignUpService, test::SuccessReply());
    fake.ReplyOnce(kSignUpService,
                   test::Answer(200, test::FailureReply("E09", "가입 처리 중 오류가 발생하였습니다.")));
    dialogs.ExpectMessage("가입 처리 중 오류가 발생하였습니다.");
    ClickOn(wizard->btnConfirm);
    EXPECT_EQ(wizard->Page(), TJoinPage::Shop);
    EXPECT_EQ(wizard->edtShopNm->text(), QStringLiteral("행복\"마트\\본점"));
    EXPECT_EQ(wizard->edtShopAddr2->text(), QStringLiteral("1층"));
    EXPECT_EQ(wizard->edtReCommend->text(), "friend7");
    EXPECT_EQ(wizard->edtID->text(), "newshop7");
    EXPECT_EQ(wizard->edtPassword->text(), QString::fromStdString(kPassword));

    // Sent again: accepted; the affiliated service is offered (yes) with the member's data.
    dialogs.ExpectAsk("매출관리 서비스에 가입하시겠습니까?\r\n\r\n문의전화(대표번호:1588-0000)", mrYes);
    TJoinVelboBizArgs offered;
    // Captures the data the offered dialog received, then presses vkImgButton1 on it.
    test::WhenShown<TfJoinVelboBiz>([&](TfJoinVelboBiz& d) {
        offered = d.Member;
        ClickOn(d.vkImgButton1);
    });
    ClickOn(wizard->btnConfirm);
    ASSERT_EQ(wizard->Page(), TJoinPage::Done);
    const auto sent = fake.Requests(kSignUpService);
    ASSERT_EQ(sent.size(), 2u);
    // The resend's body equals the refused one: rebuilding escapes nothing twice.
    EXPECT_EQ(sent[0].body, sent[1].body);
    const auto body = sent[1].Json();
    EXPECT_EQ(body["SHOP_GBN"], "U");
    EXPECT_EQ(body["SHOP_NAME"], "행복\"마트\\본점");
    EXPECT_EQ(body["PASSWORD"], kPassword);
    EXPECT_EQ(body["USER_NAME"], "홍길동");
    EXPECT_EQ(body["PHONE_NO"], "010-1234-5678");
    EXPECT_EQ(body["SHOP_PHONE_NO"], "02-2661-1234");
    EXPECT_EQ(body["ZIP_CODE"], "07528");
    // RES_CI is the CI from the second identity reply.
    EXPECT_EQ(body["RES_CI"], "CI+/=");
    EXPECT_EQ(body["POS_PROGRAM"], "8001");
    EXPECT_EQ(offered.Mode, "1");
    EXPECT_EQ(offered.UserId, "newshop7");
    EXPECT_EQ(offered.Password, kPassword);
    EXPECT_EQ(offered.CompNo, "1234567890");
    EXPECT_EQ(offered.CompIdx, "10021");
    EXPECT_EQ(offered.PhoneNo, "010-1234-5678");
    EXPECT_EQ(offered.UserName, "홍길동");
    test::GrabScreen(*main, "join_step5");

    // Page 4: the main window logs in with the new ID and password.
    ClickOn(wizard->btnGoMain);
    ASSERT_TRUE(test::WaitUntil([&] { return main->IsLogin(); }));
    // The window's own login sends the two sealed in USER_ENC.
    EXPECT_EQ(fake.Count("TULK_LOGI_001.jt"), 1u);
    // The password's tail does not appear in plain in the login body.
    EXPECT_EQ(fake.Last("TULK_LOGI_001.jt").body.find("m2x"), std::string::npos);
    EXPECT_EQ(gSession.LoginId, "newshop7");
    EXPECT_EQ(gSession.LoginPassword, kPassword);
    EXPECT_EQ(Wizard(), nullptr);
    // Every queued expectation was met.
    EXPECT_TRUE(dialogs.Done());

    // Neither the password nor the identity record reaches the log.
    const std::string log = ReadText(gSession.LogFile);
    EXPECT_EQ(log.find("m2x"), std::string::npos);
    EXPECT_EQ(log.find("CI+/="), std::string::npos);
}

TEST_F(JoinMemberTest, NewMerchantAndARepresentativeWithoutANumberOfRecord) {
    // A fixed clock supplies today's date, which AGREE_START_DATE must carry.
    test::TTestClock clock({2026, 12, 14, 10, 0, 0});
    ScriptedDialogs dialogs;
    TFJoinMember* wizard = ReachAccountPage(dialogs);
    ASSERT_NE(wizard, nullptr);

    // A number the service does not know: "신규추가" takes the typed number as a new merchant.
    dialogs.ExpectMessage("조회된 가맹점이 없습니다.");
    // The typed number stays in the boxes, dashed 3-2-5, with no COMPIDX and kind "N".
    LookUp(wizard, "2220012345", -1);
    EXPECT_EQ(wizard->edtComp1->text() + "-" + wizard->edtComp2->text() + "-" + wizard->edtComp3->text(),
              "222-00-12345");
    EXPECT_EQ(wizard->lblCompIdx->text(), "");
    EXPECT_EQ(wizard->State().ShopGbn, "N");

    // Then the second record: SHOP_GBN "V" asks for the agreement, and no representative number is
    // on record, so the representative types and verifies it.
    LookUp(wizard, "1234567890", 1);
    EXPECT_EQ(wizard->State().ShopGbn, "V");
    EXPECT_FALSE(wizard->panAgreeInfo->isHidden());
    // The representative check is announced before its dialog.
    dialogs.ExpectMessage(kRepresentativeCheckText);
    bool phoneEditable = false;
    // Typed 9999 and 8888 give the representative number "01099998888", sent without dashes as
    // phoneNo.
    PassIdentityCheck("9999", "8888", &phoneEditable);
    // Next opens the representative's check first; passing it moves to the shop page.
    ClickOn(wizard->btnNext3);
    EXPECT_TRUE(phoneEditable);
    ASSERT_EQ(wizard->Page(), TJoinPage::Shop);
    EXPECT_TRUE(wizard->State().RepCheckDone);
    EXPECT_EQ(fake.Last("TULK_COMM_001.jt").Json()["phoneNo"], "01099998888");

    // Three confirm clicks below give these three messages: empty detailed address, no agreement,
    // incomplete shop phone.
    dialogs.ExpectMessage("상세 주소를 입력하여 주십시오.")
        .ExpectMessage("약정정보를 선택하여 주십시오.")
        .ExpectMessage("가맹점전화를 입력해 주십시오.");
    // The shop moved: a road-name address search fills the postal code, the address and its type.
    fake.Reply(
        "TULK_COMM_004.jt",
        R"({"RESULT":"SUCCESS","MSG":"","OBJ":[{"ZIPNO":"07530","ADDRESS1":"서울특별시 강서구 공항대로 110"}]})");
    // Searches and picks row 0 through its column-1 cell.
    test::WhenShown<TfAddressSearch>([](TfAddressSearch& d) {
        d.edtAddr->setText("공항대로");
        ClickOn(d.btnAddrSearch);
        ClickOn(d.sgAddressData->viewport(),
                d.sgAddressData->visualItemRect(d.sgAddressData->item(0, 1)).center());
    });
    ClickOn(wizard->btnAddress);
    EXPECT_EQ(wizard->edtShopZip->text(), "07530");
    EXPECT_EQ(wizard->edtShopAddr1->text(), QStringLiteral("서울특별시 강서구 공항대로 110"));
    // Clearing the detailed address makes confirm move the focus there.
    wizard->edtShopAddr2->clear();
    ClickOn(wizard->btnConfirm);
    EXPECT_EQ(wizard->window()->focusWidget(), wizard->edtShopAddr2);
    Type(wizard->edtShopAddr2, QStringLiteral("2층 안쪽"));
    ClickOn(wizard->btnConfirm);
    // btnGbn1 sets the agreement, sent as AGREE_YN "Y".
    ClickOn(wizard->btnGbn1);
    ClickOn(wizard->btnConfirm);
    Type(wizard->edtShopPhoneNum[0], "02");
    Type(wizard->edtShopPhoneNum[1], "2661");
    Type(wizard->edtShopPhoneNum[2], "12ab34");
    // A number pasted whole without separators, into any of the boxes, is parted as it is written.
    const auto pasteInto = [&](QLineEdit* box, const QString& number) {
        QGuiApplication::clipboard()->setText(number);
        box->setFocus();
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        return QStringList{wizard->edtShopPhoneNum[0]->text(), wizard->edtShopPhoneNum[1]->text(),
                           wizard->edtShopPhoneNum[2]->text()};
    };
    // Pasted into the last box, "0311234567" fills all three as 031/123/4567.
    EXPECT_EQ(pasteInto(wizard->edtShopPhoneNum[2], QStringLiteral("0311234567")),
              (QStringList{QStringLiteral("031"), QStringLiteral("123"), QStringLiteral("4567")}));
    // Pasted into the middle box, "0226611234" fills all three as 02/2661/1234, replacing the
    // earlier paste.
    EXPECT_EQ(pasteInto(wizard->edtShopPhoneNum[1], QStringLiteral("0226611234")),
              (QStringList{QStringLiteral("02"), QStringLiteral("2661"), QStringLiteral("1234")}));
    Type(wizard->edtEmail, "shop@example.com");
    fake.Reply(kSignUpService, test::SuccessReply());
    // After a separate representative check the affiliated service is not offered.
    ClickOn(wizard->btnConfirm);
    ASSERT_EQ(wizard->Page(), TJoinPage::Done);
    const auto body = fake.Last(kSignUpService).Json();
    // Kind "V" goes unchanged.
    EXPECT_EQ(body["SHOP_GBN"], "V");
    EXPECT_EQ(body["COMPIDX"], "10022");
    EXPECT_EQ(body["ADD_FLAG"], "2");
    EXPECT_EQ(body["ZIP_CODE"], "07530");
    EXPECT_EQ(body["ADDRESS_1"], "서울특별시 강서구 공항대로 110");
    EXPECT_EQ(body["AGREE_YN"], "Y");
    EXPECT_EQ(body["AGREE_START_DATE"], "20261214");
    EXPECT_EQ(body["SHOP_PHONE_NO"], "02-2661-1234");
    // PHONE_NO stays the member's verified number, not the representative's.
    EXPECT_EQ(body["PHONE_NO"], "010-1234-5678");
    EXPECT_TRUE(dialogs.Done());
}

TEST_F(JoinMemberTest, RepresentativeOfRecordIsCheckedWithTheNumberFixedAndDisagreeGoesHome) {
    ScriptedDialogs dialogs;
    // The member verified 010-1234-5678; this record's representative is another number.
    fake.ReplyWith(kMerchantLookupService, [](const FakeService::Request&) {
        FakeService::Response reply;
        auto rows = Json::parse(kMerchants);
        rows[0]["RPRESPHNO"] = "010-5555-6666";
        reply.body = test::SuccessReply(Json::array({rows[0]}));
        return reply;
    });
    TFJoinMember* wizard = ReachAccountPage(dialogs);
    ASSERT_NE(wizard, nullptr);
    LookUp(wizard, "1234567890", 0);
    // One message per Next click: the closed check and the passed one.
    dialogs.ExpectMessage(kRepresentativeCheckText).ExpectMessage(kRepresentativeCheckText);
    // Closing the representative's check stays on the page.
    test::WhenShown<TfAuthInfo>([](TfAuthInfo& d) {
        EXPECT_EQ(d.Phone.Parts().Dashed(), "010-5555-6666");
        EXPECT_FALSE(d.Phone.edtPhoneNum2->isEnabled());
        ClickOn(d.btnClose);
    });
    ClickOn(wizard->btnNext3);
    EXPECT_EQ(wizard->Page(), TJoinPage::Account);
    bool phoneEditable = true;
    // No digits are passed since the boxes are disabled.
    PassIdentityCheck({}, {}, &phoneEditable);
    ClickOn(wizard->btnNext3);
    EXPECT_FALSE(phoneEditable);
    EXPECT_EQ(wizard->Page(), TJoinPage::Shop);
    // phoneNo is the record's number without dashes.
    EXPECT_EQ(fake.Last("TULK_COMM_001.jt").Json()["phoneNo"], "01055556666");
    EXPECT_TRUE(dialogs.Done());

    // A new wizard: "동의하지 않습니다." leaves it for the home view.
    main->CloseDockedForms();
    main->ShowAccountForm(3005);
    wizard = Wizard();
    ASSERT_NE(wizard, nullptr);
    PassIdentityCheck("1234", "5678");
    ClickOn(wizard->btnNext);
    // Disagreeing closes the wizard; the wait lets its removal finish.
    ClickOn(wizard->Terms->btnDisAgree);
    ASSERT_TRUE(test::WaitUntil([&] { return Wizard() == nullptr; }));
}

TEST_F(JoinMemberTest, AnyChangeOfACheckedIdAsksForTheCheckAgain) {
    ScriptedDialogs dialogs;
    TFJoinMember* wizard = ReachAccountPage(dialogs);
    ASSERT_NE(wizard, nullptr);
    // Ways to change the ID other than typing keys.
    const struct {
        const char* how;
        std::function<void(QLineEdit*)> change;
    } changes[] = {
        {"a paste from the edit's menu",
         [](QLineEdit* id) {
             QGuiApplication::clipboard()->setText(QStringLiteral("other7id"));
             // Selecting all first makes the paste replace the checked ID.
             id->selectAll();
             id->paste();
         }},
        {"an input method's commit",
         [](QLineEdit* id) {
             // A commit string is inserted at the cursor, changing the ID.
             QInputMethodEvent commit;
             commit.setCommitString(QStringLiteral("9"));
             QCoreApplication::sendEvent(id, &commit);
         }},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.how);
        // Each round first passes the check on the current ID.
        dialogs.ExpectMessage("사용가능한 아이디 입니다.");
        ClickOn(wizard->btnIDCheck);
        ASSERT_TRUE(wizard->State().IdChecked);
        const QString checked = wizard->edtID->text();
        c.change(wizard->edtID);
        // Guards that the change really altered the text.
        ASSERT_NE(wizard->edtID->text(), checked);
        dialogs.ExpectMessage("아이디 중복확인을 확인해 주십시오.");
        ClickOn(wizard->btnNext3);
        // The unchecked ID keeps the wizard on the account page.
        EXPECT_EQ(wizard->Page(), TJoinPage::Account);
    }
    EXPECT_TRUE(dialogs.Done());
}

// Each account page the dock shows (login, sign-up, find ID, password reset) looks the same whether
// it is docked from the home view or from any other of them: skinned, and with every box shown.
TEST_F(JoinMemberTest, EveryDockedPageLooksTheSameWhereverItIsReachedFrom) {
    ScriptedDialogs dialogs;
    // The four account pages the dock can show.
    const int tags[] = {3001, 3005, 3006, 3007};
    struct TLook {
        std::vector<std::string> Shown; // every widget shown on the page, by kind, name and place
        QImage Picture;
    };
    // Describes the last visible direct child of the dock: each visible descendant by class,
    // object name and offset from the page, plus a picture; an empty look when none is visible.
    auto look = [this]() {
        TLook l;
        const auto pages = main->DockPanel()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
        QWidget* page = nullptr;
        for (QWidget* p : pages)
            if (p->isVisible())
                page = p;
        if (!page)
            return l;
        // Focus is cleared so a focus frame or caret does not make pictures differ.
        if (QWidget* focus = QApplication::focusWidget())
            focus->clearFocus();
        for (QWidget* w : page->findChildren<QWidget*>())
            if (w->isVisible()) {
                const QRect at(w->mapTo(page, QPoint()), w->size());
                l.Shown.push_back(std::string(w->metaObject()->className()) + " " +
                                  w->objectName().toStdString() + " " + std::to_string(at.x()) + "," +
                                  std::to_string(at.y()));
            }
        l.Picture = page->grab().toImage();
        return l;
    };
    // Baselines taken after opening each page from the home view.
    std::map<int, TLook> fromHome;
    for (int tag : tags) {
        main->ShowAccountForm(tag);
        fromHome[tag] = look();
        EXPECT_FALSE(fromHome[tag].Shown.empty()) << tag;
        main->ShowHome();
    }
    // Every ordered pair of distinct pages, twelve in all, compared with the baseline of the page
    // reached.
    for (int from : tags)
        for (int to : tags) {
            if (from == to)
                continue;
            SCOPED_TRACE(std::to_string(from) + " -> " + std::to_string(to));
            main->ShowAccountForm(from);
            main->ShowAccountForm(to);
            const TLook reached = look();
            EXPECT_EQ(reached.Shown, fromHome[to].Shown);
            EXPECT_TRUE(reached.Picture == fromHome[to].Picture);
            if (from == 3006 && to == 3001)
                test::GrabScreen(*main, "login_after_id_search");
            main->ShowHome();
        }
    EXPECT_TRUE(dialogs.Done());
}

} // namespace
} // namespace kwo
