/*
 * Tests the login flow against a fake service: building request bodies and merchant data, applying
 * each kind of login reply to the session, shell state and registry, logging out, and sealing the
 * saved password under a private key file. LoginTest pairs a TShellState and a NullHost with a
 * TWebProtocol. Each Login call runs RunLogin against the fake service's canned reply, passing
 * gSession and the shell as the context to update. RecordingDialogs collects every message shown,
 * so tests compare the exact message list per outcome.
 */
#include "shell/core/ShellState.h"
#include "shell/mainwindow/uLoginModel.h"
#include "shell/mainwindow/uLoginPassword.h"

#include "library/Lib.WebProtocol.h"
#include "library/Session.Requests.h"
#include "library/Session.h"
#include "library/TEncJSONObject.h"
#include "tests/shell/core/NullShellHost.h"
#include "tests/support/FakeService.h"
#include "tests/support/RecordingDialogs.h"
#include "tests/support/SessionFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <pwd.h>
#include <sys/stat.h>

using namespace kwo;
using kwo::test::FakeService;
using kwo::test::NullHost;
using kwo::test::RecordingDialogs;
using kwo::test::ScopedSession;

namespace {

// A user-information object with every merchant key, values chosen to show escaping and order.
std::string UserInfoJson(bool withHxp = true, bool withMembId = true) {
    // The values include a quote, a backslash, Hangul and a null ID_SWKEY. HXP_YN is " Y " with
    // blanks: BuildPosData keeps it as is, while the login turns it into HxpYN true and the
    // registry value "Y".
    std::string s =
        R"({"USER_NAME":"홍길동","ID_ADDR2":"2층 \"A\"","ID_ADDR1":"C:\\dir","KLV_YN":"Y","ID_SWKEY":null,)"
        R"("USER_ID":"shop1","COMPNO":"1234567890","COMPIDX":"7","ID_MOBILE":"01012345678","TRANS_PATH":"TP")";
    if (withMembId)
        s += R"(,"MEMBID":"M01")";
    if (withHxp)
        s += R"(,"HXP_YN":" Y ","BOS_IP":"10.0.0.5","BOS_PORT":"8080")";
    return s + "}";
}

// Wraps obj as the OBJ member after the envelope fields. An empty obj leaves OBJ out, as in the
// no-USER_INFO case.
std::string Reply(const std::string& obj, const std::string& envelope = R"("RESULT":"SUCCESS")") {
    return "{" + envelope + (obj.empty() ? "" : ",\"OBJ\":" + obj) + "}";
}

class LoginTest : public ::testing::Test {
protected:
    // The shell gets empty services, since login only sets its IsLogin and PosData. PosProgram
    // 8123 is what the login body must send as POS_PROGRAM.
    LoginTest() : shell(host, {}) {
        web.SetTimeout(5000);
        gSession.PosProgram = "8123";
    }
    // The empty fourth argument is passed as is; the context hands RunLogin both the session and
    // the shell to update.
    TLoginReply Login(LoginSender sender, const std::string& id = "shop1", const std::string& pw = "pw") {
        return RunLogin(web, fake.BaseUrl(), sender, id, pw, "", {gSession, &shell});
    }
    ScopedSession session;
    RecordingDialogs dialogs;
    FakeService fake;
    TWebProtocol web;
    NullHost host;
    TShellState shell;
};

} // namespace

TEST(LoginRequest, BodiesEscapeTypedValuesOnceAndNameThePosProgram) {
    // A password with a quote and a backslash reaches the server as typed, also on a second build.
    const std::string pw = R"(p"a\ss)";
    for (int attempt = 0; attempt < 2; ++attempt) {
        // Building twice shows the typed password is escaped once per build and not again on
        // reuse. An empty program gives POS_PROGRAM "8001".
        auto json = nlohmann::json::parse(BuildPageLoginRequest("id\\1", pw, "", "Y"));
        EXPECT_EQ(json["USER_ID"], "id\\1");
        EXPECT_EQ(json["PASSWD"], pw);
        EXPECT_EQ(json["POS_PROGRAM"], "8001");
        EXPECT_EQ(json["TULK_YN"], "Y");
    }
    // Keys come out in this fixed order with no blanks, which the server receives byte for byte.
    EXPECT_EQ(BuildPageLoginRequest("a", "b", "9000", ""),
              R"({"USER_ID":"a","PASSWD":"b","POS_PROGRAM":"9000","TULK_YN":""})");
    // The main login sends empty USER_ID and PASSWD. The credentials travel only in USER_ENC,
    // built from the id and password already escaped once.
    const std::string main = BuildMainLoginRequest("id\"x", pw, "9000", "QORVANDELPIXUM");
    auto json = nlohmann::json::parse(main);
    EXPECT_EQ(json["USER_ID"], "");
    EXPECT_EQ(json["PASSWD"], "");
    EXPECT_EQ(json["USER_ENC"], UserEncText(R"(id\"x)", R"(p\"a\\ss)", "QORVANDELPIXUM"));
    EXPECT_FALSE(json["USER_ENC"].get<std::string>().empty());
}

TEST(LoginRequest, MerchantDataIsByteExact) {
    const std::string expected =
        R"({"USER_NAME":"홍길동","ID_ADDR2":"2층 \"A\"","ID_ADDR1":"C:\\dir","KLV_YN":"Y","ID_SWKEY":"",)"
        R"("ID_DESC":"","ID_OWNER":"","USER_TYPE":"","COMPIDX":"7","ADD_FLAG":"","ID_PHONE":"","LO_CODE":"",)"
        R"("AGREE_YN":"","NON_KLV_POS_CNT":"","KLV_POS_YN":"","USER_CLASS":"","AGREE_START_DATE":"","ID_TYPE":"",)"
        R"("ID_SDATE":"","ID_PDATE":"","ID_FAX":"","STATUS_FLAG":"","ID_EMAIL":"","ID_TYPE2":"","ID_TYPE1":"",)"
        R"("SHOP_STATUS_FLAG":"","COMPNO":"1234567890","USER_ID":"shop1","ID_MDSC":"","ID_MOBILE":"01012345678",)"
        R"("ID_ZIPC":"","ID_SSNO":"","ID_HOME":"","MANNUM":"","SMS_YN":"","EMAIL_YN":"","PUSH_YN":"",)"
        R"("MEMBID":"M01","HXP_YN":" Y ","BOS_IP":"10.0.0.5","BOS_PORT":"8080","ID_POSTYPE":"8123"})";
    // Output has a fixed set of 42 keys in fixed order. Absent keys and the null ID_SWKEY become
    // "", TRANS_PATH is left out, and ID_POSTYPE is taken from the second argument.
    const std::string built = BuildPosData(TJSONObject(UserInfoJson()), "8123");
    EXPECT_EQ(built, expected);
    auto parsed = nlohmann::ordered_json::parse(built);
    EXPECT_EQ(parsed.size(), 42u);
    EXPECT_EQ(parsed["ID_ADDR2"], "2층 \"A\"");
    // Even an empty user object and an empty program give all keys, with ID_POSTYPE "".
    EXPECT_EQ(nlohmann::json::parse(BuildPosData(TJSONObject("{}"), ""))["ID_POSTYPE"], "");
}

TEST_F(LoginTest, SuccessTakesFlagsRegistryAndMerchantData) {
    fake.Reply(kLoginService,
               Reply(R"({"KT_MUSIC_YN":"Y","CCTV_GBN":"2","PBIZ_YN":"N","SEDA_YN":null,"USER_INFO":)" +
                     UserInfoJson() + "}"));
    // The reply's SEDA_YN is null, so this earlier value must survive.
    gSession.SedaYN = "old";
    auto r = Login(LoginSender::Page, R"(shop"1)", R"(p\w)");
    EXPECT_EQ(r.Outcome, TLoginReply::Succeeded);
    EXPECT_TRUE(shell.IsLogin);
    EXPECT_EQ(nlohmann::json::parse(shell.PosData)["USER_ID"], "shop1");
    EXPECT_EQ(gSession.MusicYN, "Y");
    EXPECT_EQ(gSession.CctvGbn, "2");
    EXPECT_EQ(gSession.SedaYN, "old"); // null leaves it
    EXPECT_TRUE(gSession.HxpYN);
    EXPECT_TRUE(gSession.HxpYNStored);
    EXPECT_EQ(gSession.MembId, "M01");
    EXPECT_EQ(gSession.TransPath, "TP");
    // The id and password stay as typed in the session; only the request body escapes them.
    EXPECT_EQ(gSession.LoginId, R"(shop"1)"); // kept as typed
    EXPECT_EQ(gSession.LoginPassword, R"(p\w)");
    EXPECT_EQ(RegReadString("SOFTWARE", "KWO", "HXP_YN", ""), "Y");
    EXPECT_EQ(RegReadString("SOFTWARE", "KWO", "BOS_IP", ""), "10.0.0.5");
    EXPECT_EQ(RegReadString("SOFTWARE", "KWO", "BOS_PORT", ""), "8080");
    EXPECT_TRUE(dialogs.prompts.empty());
    auto sent = fake.Last(kLoginService).Json();
    EXPECT_EQ(sent["PASSWD"], R"(p\w)");
    EXPECT_EQ(sent["POS_PROGRAM"], "8123");
}

TEST_F(LoginTest, ReplyTableGivesEachOutcomeWithNothingHalfApplied) {
    struct Case {
        const char* name;
        std::string reply;
        LoginSender sender;
        TLoginReply::TKind outcome;
        std::vector<std::string> messages;
        bool loggedIn;
        // Only the cases whose reply asks for a later password change set this.
        bool changeAfter = false;
    };
    const std::string obj = R"({"USER_INFO":)" + UserInfoJson() + "}";
    // E02 stops the login even beside SUCCESS. E05 shows its message only when MOVEPAGE is
    // present. E130 with MOVEPAGE on the main login still succeeds but asks for a change
    // afterwards. A reply without USER_INFO succeeds without logging in. TULK_YN "N" asks for the
    // terms agreement.
    const Case cases[] = {
        {"E02 stops",
         R"({"RESULT":"FAIL","ERRCODE":"E02","MSG":"정지"})",
         LoginSender::Page,
         TLoginReply::Stopped,
         {"정지"},
         false},
        {"E02 on success too",
         Reply(obj, R"("RESULT":"SUCCESS","ERRCODE":"E02","MSG":"안내")"),
         LoginSender::Page,
         TLoginReply::Stopped,
         {"안내"},
         false},
        {"other failure",
         R"({"RESULT":"FAIL","ERRCODE":"E07","MSG":"틀림"})",
         LoginSender::Page,
         TLoginReply::Failed,
         {"틀림"},
         false},
        {"E05",
         R"({"RESULT":"FAIL","ERRCODE":"E05","MSG":"변경"})",
         LoginSender::Page,
         TLoginReply::PasswordChange,
         {},
         false},
        {"E05 with MOVEPAGE",
         R"({"RESULT":"FAIL","ERRCODE":"E05","MSG":"변경","MOVEPAGE":"X"})",
         LoginSender::Main,
         TLoginReply::PasswordChange,
         {"변경"},
         false},
        {"E19 MOVEPAGE page",
         R"({"RESULT":"FAIL","ERRCODE":"E19","MOVEPAGE":"X"})",
         LoginSender::Page,
         TLoginReply::Failed,
         {},
         false},
        {"E130 MOVEPAGE main",
         Reply(obj, R"("RESULT":"FAIL","ERRCODE":"E130","MOVEPAGE":"X")"),
         LoginSender::Main,
         TLoginReply::Succeeded,
         {},
         true,
         true},
        {"other MOVEPAGE",
         Reply(obj, R"("RESULT":"SUCCESS","MOVEPAGE":"PWD")"),
         LoginSender::Page,
         TLoginReply::Succeeded,
         {},
         true,
         true},
        {"no RESULT",
         R"({"OBJ":{}})",
         LoginSender::Page,
         TLoginReply::NoResult,
         {"로그인 데이터를 받지 못하였습니다."},
         false},
        {"no USER_INFO", Reply(R"({"PBIZ_YN":"Y"})"), LoginSender::Page, TLoginReply::Succeeded, {}, false},
        {"terms",
         Reply(R"({"TULK_YN":"N","PBIZ_YN":"Y","USER_INFO":)" + UserInfoJson() + "}"),
         LoginSender::Page,
         TLoginReply::TermsAgreement,
         {},
         false},
        {"success with message",
         Reply(obj, R"("RESULT":"SUCCESS","MSG":"환영")"),
         LoginSender::Main,
         TLoginReply::Succeeded,
         {"환영"},
         true},
    };
    // Prompts, merchant data and the login flag are reset per case, so each case shows only its
    // own effects. PosData must be filled exactly when the case ends logged in.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.prompts.clear();
        shell.PosData.clear();
        shell.IsLogin = false;
        fake.Reply(kLoginService, c.reply);
        auto r = Login(c.sender);
        EXPECT_EQ(r.Outcome, c.outcome);
        EXPECT_EQ(dialogs.Messages(), c.messages);
        EXPECT_EQ(shell.IsLogin, c.loggedIn);
        EXPECT_EQ(shell.PosData.empty(), !c.loggedIn);
        EXPECT_EQ(r.ChangePasswordAfter, c.changeAfter);
    }
}

// USER_INFO without MEMBID throws JSONException before any value is taken. PbizYN keeps "N", the
// shell stays logged out and no HXP_YN is written.
TEST_F(LoginTest, MissingMembIdRaisesBeforeAnythingIsTaken) {
    fake.Reply(kLoginService, Reply(R"({"PBIZ_YN":"Y","USER_INFO":)" + UserInfoJson(true, false) + "}"));
    gSession.PbizYN = "N";
    EXPECT_THROW(Login(LoginSender::Page), JSONException);
    EXPECT_EQ(gSession.PbizYN, "N");
    EXPECT_FALSE(shell.IsLogin);
    EXPECT_EQ(RegReadString("SOFTWARE", "KWO", "HXP_YN", "none"), "none");
}

TEST_F(LoginTest, TransferFailureAndMissingHxpFollowTheSendersRules) {
    // A dead address shows only the transfer-failure text.
    RunLogin(web, FakeService::DeadUrl(), LoginSender::Page, "a", "b", "", {gSession, &shell});
    EXPECT_EQ(dialogs.Messages(), std::vector<std::string>{kTransferFailedText});

    // Without HXP_YN the page clears both flags and writes "N"; the main login leaves them.
    gSession.HxpYN = gSession.HxpYNStored = true;
    fake.Reply(kLoginService, Reply(R"({"USER_INFO":)" + UserInfoJson(false) + "}"));
    // A main login whose reply lacks HXP_YN leaves both flags and writes no registry value.
    Login(LoginSender::Main);
    EXPECT_TRUE(gSession.HxpYNStored);
    EXPECT_EQ(RegReadString("SOFTWARE", "KWO", "HXP_YN", "none"), "none");
    Login(LoginSender::Page);
    EXPECT_FALSE(gSession.HxpYN);
    EXPECT_FALSE(gSession.HxpYNStored);
    EXPECT_EQ(RegReadString("SOFTWARE", "KWO", "HXP_YN", ""), "N");
}

// A logout empties merchant data and the pending action and asks once for the browser cache to be
// cleared. It leaves files the user saved under CACHE and keeps the login id.
TEST_F(LoginTest, LogoutEmptiesMerchantDataAndBrowserCacheButKeepsSavedFilesEvenWhenTheServerIsGone) {
    fake.Reply(kLoginService, Reply(R"({"USER_INFO":)" + UserInfoJson() + "}"));
    Login(LoginSender::Main);
    ASSERT_TRUE(shell.IsLogin);
    shell.PendingAction = paMyInfo;
    // CACHE is where the user saves attachments: a logout must not take them along.
    std::filesystem::create_directories(gSession.CacheDir + "sub");
    std::ofstream(gSession.CacheDir + "sub/notice.pdf") << "x";
    int cacheClears = 0;
    // Even with the server unreachable, the logout clears local state and shows no prompt.
    RunLogout(web, FakeService::DeadUrl(), {gSession, &shell}, [&] { ++cacheClears; });
    EXPECT_FALSE(shell.IsLogin);
    EXPECT_TRUE(shell.PosData.empty());
    EXPECT_EQ(shell.PendingAction, paNone);
    EXPECT_EQ(cacheClears, 1);
    EXPECT_TRUE(std::filesystem::exists(gSession.CacheDir + "sub/notice.pdf"));
    EXPECT_TRUE(dialogs.prompts.empty());
    EXPECT_EQ(gSession.LoginId, "shop1"); // stays until the next login
    // Against a live service, the logout request is sent with an empty body.
    RunLogout(web, fake.BaseUrl(), {gSession, &shell}, {});
    EXPECT_EQ(fake.Last(kLogoutService).body, "");
}

TEST_F(LoginTest, SavedPasswordIsSealedAndOlderPlainValuesStillRead) {
    const std::string keyFile = session.Root() + "/key/login.key";
    TEncJSONObject settings;
    StoreAutoInfo(settings, true, true, "shop1", R"(p"\w)", keyFile);
    const std::string stored = settings.GetJSONObject("autoinfo").GetString("passwd");
    // The stored value begins with kSealedPrefix and does not hold the password text. The key file
    // is created with mode 0600.
    EXPECT_EQ(stored.rfind(kSealedPrefix, 0), 0u);
    EXPECT_EQ(stored.find("p\""), std::string::npos);
    struct stat st {};
    ASSERT_EQ(::stat(keyFile.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600);
    auto info = ReadAutoInfo(settings, keyFile);
    EXPECT_TRUE(info.AutoLogin);
    EXPECT_TRUE(info.SaveId);
    EXPECT_EQ(info.Password, R"(p"\w)");

    TEncJSONObject old;
    // An older settings object with a plain passwd is still read back unchanged.
    old.Put("autoinfo", TJSONObject(R"({"saveID":1,"id":"a","passwd":"plain","autoLogin":0})"));
    EXPECT_EQ(ReadAutoInfo(old, keyFile).Password, "plain");
    // A tampered value opens to nothing rather than to garbage.
    std::string bad = stored;
    // Changes one character near the end, forcing it to differ from what was there.
    bad[bad.size() - 3] = bad[bad.size() - 3] == 'A' ? 'B' : 'A';
    EXPECT_EQ(UnsealPassword(bad, keyFile), "");
    // A seal opened with a different key file gives "".
    EXPECT_EQ(UnsealPassword(stored, session.Root() + "/other.key"), "");
}

TEST_F(LoginTest, PasswordIsSavedOnlyUnderAPrivateKeyOfTheUsersOwn) {
    TEncJSONObject settings;
    auto saved = [&](const std::string& keyFile) {
        StoreAutoInfo(settings, true, true, "shop1", "pw", keyFile);
        return settings.GetJSONObject("autoinfo").GetString("passwd");
    };
    // A folder open to others is closed first.
    const std::string open = session.Root() + "/open";
    // chmod follows mkdir because the process umask may have narrowed the 0777 asked for.
    ASSERT_EQ(::mkdir(open.c_str(), 0777), 0);
    ::chmod(open.c_str(), 0777);
    // Saving under a folder open to others still seals, after narrowing the folder to 0700.
    EXPECT_EQ(saved(open + "/login.key").rfind(kSealedPrefix, 0), 0u);
    struct stat st {};
    ASSERT_EQ(::stat(open.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    // A folder that is a link, or a key open to others, is not used: nothing is saved.
    const std::string link = session.Root() + "/linked";
    ASSERT_EQ(::symlink(open.c_str(), link.c_str()), 0);
    // The key path runs through a symlinked folder, so no password is stored.
    EXPECT_EQ(saved(link + "/login.key"), "");
    ASSERT_EQ(::chmod((open + "/login.key").c_str(), 0644), 0);
    // An existing key file readable by others is refused, and again no password is stored.
    EXPECT_EQ(saved(open + "/login.key"), "");

    // Without HOME or XDG_CONFIG_HOME the key goes to the user's own home, never to a shared folder.
    std::map<std::string, std::optional<std::string>> kept;
    // The three variables are saved and unset so DefaultLoginKeyFile must fall back to the passwd
    // entry; they are restored afterwards.
    for (const char* name : {"KWO_LOGIN_KEY_FILE", "XDG_CONFIG_HOME", "HOME"}) {
        const char* v = std::getenv(name);
        kept[name] = v ? std::optional<std::string>(v) : std::nullopt;
        ::unsetenv(name);
    }
    // The expected path uses the user's home only when it is absolute, and is otherwise "".
    const passwd* pw = ::getpwuid(::geteuid());
    const std::string expected =
        pw && pw->pw_dir && *pw->pw_dir == '/' ? std::string(pw->pw_dir) + "/.config/kwo/login.key" : "";
    EXPECT_EQ(DefaultLoginKeyFile(), expected);
    // Only variables that had a value are set again; those that were unset stay unset.
    for (const auto& [name, value] : kept)
        if (value)
            ::setenv(name.c_str(), value->c_str(), 1);
}
