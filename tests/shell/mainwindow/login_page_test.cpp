// The login page docked in the main window, on the offscreen platform against the service stand-in
// over loopback: what each reply does (messages, screens, where the window goes, what is taken
// over), the service-terms re-agreement, the saved id and password across a restart, the window's
// own login and logout, and the offer to join the affiliated service.
#include "tests/shell/mainwindow/MainLoadsWait.h"
#include "tests/support/FakeService.h"
#include "tests/support/SessionFixture.h"
#include "tests/support/gui/FormTestApp.h"
#include "tests/support/gui/ScreenTestSupport.h"
#include "tests/support/gui/ScriptedDialogs.h"

#include "controls/vkImage.h"
#include "controls/vkImgButton.h"
#include "library/Lib.JSON.h"
#include "library/Lib.Service.h"
#include "library/Session.Requests.h"
#include "library/Session.h"
#include "library/TEncJSONObject.h"
#include "shell/core/ScreenIds.h"
#include "shell/core/uEmptyForm.h"
#include "shell/mainwindow/uLogin.h"
#include "shell/mainwindow/uLoginPassword.h"
#include "shell/mainwindow/uMain.h"

#include <QClipboard>
#include <QDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>

namespace kwo {
namespace {

using test::FakeService;
using test::ScriptedDialogs;

// What a scripted screen saw when it ran: its properties, its place, the backdrops behind it.
struct TSeenScreen {
    std::map<std::string, QVariant> Properties;
    QPoint Position;
    int Backdrops = 0;
};

// A stand-in for a screen with typed arguments: it takes its place from them as the screen does,
// notes them under their names, and closes itself with `result` as soon as its modal loop runs.
template <class TArgs>
void RegisterAnswering(const TScreenId<TArgs>& id, std::vector<TSeenScreen>& log, const int result,
                       std::function<void(const TArgs&, TSeenScreen&, QDialog&)> take) {
    RegisterScreen<TArgs, TNoResult>(id, [&log, result, take](QWidget* owner, const TArgs& args) -> QWidget* {
        auto* dialog = new QDialog(owner);
        auto seen = std::make_shared<TSeenScreen>();
        take(args, *seen, *dialog);
        QTimer::singleShot(0, dialog, [&log, dialog, result, seen] {
            seen->Position = dialog->pos();
            seen->Backdrops = LiveBackdropCount();
            log.push_back(*seen);
            dialog->done(result);
        });
        return dialog;
    });
}

std::string Text(const TSeenScreen& s, const char* name) {
    auto it = s.Properties.find(name);
    return it == s.Properties.end() ? std::string("<unset>") : it->second.toString().toStdString();
}

const std::string kUserInfo =
    R"({"USER_NAME":"홍길동","USER_ID":"shop1","COMPNO":"1234567890","COMPIDX":"7",)"
    R"("ID_MOBILE":"01012345678","MEMBID":"M01","HXP_YN":"N","TRANS_PATH":"TP"})";

std::string Success(const std::string& objExtra = {}, const std::string& envelopeExtra = {}) {
    return R"({"RESULT":"SUCCESS")" + envelopeExtra + R"(,"OBJ":{"KT_MUSIC_YN":"Y")" + objExtra +
           R"(,"USER_INFO":)" + kUserInfo + "}}";
}

class LoginPageTest : public test::WithFormApp, public ::testing::Test {
protected:
    LoginPageTest() {
        ::setenv("KWO_LOGIN_KEY_FILE", (session.Root() + "/login.key").c_str(), 1);
        std::filesystem::copy_file(KWO_BINARY_DIR "/stage/KWO/SKINS/MainRes.skn",
                                   session.AppDir() + "SKINS/MainRes.skn");
        // My info opens only with a menu, as in the program.
        session.WriteFile("DATA/menuList.cfg",
                          R"({"menulist":[{"menuID":"1001","x":24,"y":120,)"
                          R"("img":"btn_menu_1001","issub":0,"isplug":0,"isLgin":"1"}]})");
        gSession.HxpYN = gSession.HxpYNStored = false;
        gSession.MusicYN.clear();
    }
    ~LoginPageTest() override {
        main.reset();
        ::unsetenv("KWO_LOGIN_KEY_FILE");
    }

    // `awaitLogin`: wait for the automatic login's answer too, as a user who lets it finish.
    void MakeMain(bool awaitLogin = true) {
        main.reset();
        main = std::make_unique<TfMain>(TShellServices{});
        InstallLoginPages(*main, {}, [this] { ++cacheClears; });
        auto q = [](const std::string& text) { return QVariant(QString::fromStdString(text)); };
        RegisterAnswering<TJoinVelboBizArgs>(kJoinVelboBizScreen, joinScreens, joinResult,
                                             [q](const TJoinVelboBizArgs& a, TSeenScreen& seen, QDialog&) {
                                                 seen.Properties = {
                                                     {"Mode", q(a.Mode)},         {"UserId", q(a.UserId)},
                                                     {"Password", q(a.Password)}, {"CompNo", q(a.CompNo)},
                                                     {"CompIdx", q(a.CompIdx)},   {"PhoneNo", q(a.PhoneNo)},
                                                     {"UserName", q(a.UserName)}};
                                             });
        RegisterAnswering<TPasswordChangeArgs>(
            kPasswordChangeScreen, passwordScreens, 2,
            [q](const TPasswordChangeArgs& a, TSeenScreen& seen, QDialog& screen) {
                seen.Properties = {{"UserId", q(a.UserId)}};
                if (a.At)
                    screen.move(*a.At);
            });
        RegisterAnswering<TMyInfoArgs>(
            kMyInfoScreen, myInfoScreens, 2, [q](const TMyInfoArgs& a, TSeenScreen& seen, QDialog&) {
                seen.Properties = {{"MemberData", q(a.MemberData)},
                                   {"AskPasswordChange", QVariant(a.AskPasswordChange ? 1 : 0)}};
            });
        main->show();
        // The user acts on a painted window: the start-up steps (the automatic login) have run.
        ASSERT_TRUE(test::WaitUntil([&] { return main->StartupLoadsStarted(); }));
        if (awaitLogin) {
            ASSERT_TRUE(test::WaitForMainLoads(*main));
        }
    }
    // The login page as btnLogin of the main window docks it.
    TLogin* OpenPage() {
        main->ShowAccountForm(3001);
        return Page();
    }
    TLogin* Page() const { return main->DockPanel()->findChild<TLogin*>(); }
    void Type(TLogin* page, const QString& id, const QString& password) {
        page->edtIdInput->setText(id);
        page->edtPwInput->setText(password);
    }
    // Lets posted messages (the page's WM_SHOW_HOME, WM_OPEN_PASSWORD_CHANGE) run.
    static void Settle() {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
    std::vector<nlohmann::ordered_json> Sent() const {
        std::vector<nlohmann::ordered_json> out;
        for (const auto& r : fake.Requests(kLoginService))
            out.push_back(r.Json());
        return out;
    }

    FakeService fake;
    test::ScopedSession session{
        {"[Resources]\n65053=" + fake.BaseUrl() + "\n[Settings]\nServiceTel=1588-0000\n"}};
    ScriptedDialogs dialogs;
    std::unique_ptr<TfMain> main;
    std::vector<TSeenScreen> joinScreens, passwordScreens, myInfoScreens;
    int joinResult = 2;
    int cacheClears = 0;
};

TEST_F(LoginPageTest, ReplyTableShowsEachMessageOnceAndTakesOverOnlyAWholeLogin) {
    // The text a reply without MEMBID beside HXP_YN raises with (the JSON reader's own).
    std::string missingMembId;
    try {
        TJSONObject(R"({"HXP_YN":"Y"})").GetString("MEMBID");
    } catch (const std::exception& e) {
        missingMembId = e.what();
    }
    ASSERT_FALSE(missingMembId.empty());
    enum Next { Stay, Home, MyInfo, PasswordChange };
    struct Case {
        const char* name;
        std::string reply;
        std::vector<std::string> messages;
        bool loggedIn;
        Next next;
        int status = 200;
    };
    const std::vector<Case> cases = {
        {"success", Success(), {}, true, Home},
        {"success asking for a new password", Success({}, R"(,"MOVEPAGE":"MYINFO")"), {}, true, MyInfo},
        {"E02 stops after its message",
         R"({"RESULT":"FAIL","ERRCODE":"E02","MSG":"정지된 회원입니다."})",
         {"정지된 회원입니다."},
         false,
         Stay},
        {"E02 beside a usable OBJ still stops",
         Success({}, R"(,"ERRCODE":"E02","MSG":"정지된 회원입니다.")"),
         {"정지된 회원입니다."},
         false,
         Stay},
        {"other failure shows its message once",
         R"({"RESULT":"FAIL","ERRCODE":"E03","MSG":"비밀번호가 틀립니다."})",
         {"비밀번호가 틀립니다."},
         false,
         Stay},
        {"E05 opens the password change without its message",
         R"({"RESULT":"FAIL","ERRCODE":"E05","MSG":"비밀번호를 변경하세요."})",
         {},
         false,
         PasswordChange},
        {"E05 with MOVEPAGE shows the message, then the password change",
         R"({"RESULT":"FAIL","ERRCODE":"E05","MSG":"변경 필요","MOVEPAGE":"x"})",
         {"변경 필요"},
         false,
         PasswordChange},
        {"E19 with MOVEPAGE fails the page's login",
         Success({}, R"(,"ERRCODE":"E19","MOVEPAGE":"x")"),
         {},
         false,
         Stay},
        {"E130 with MOVEPAGE fails and shows its message once",
         Success({}, R"(,"ERRCODE":"E130","MSG":"휴면 계정","MOVEPAGE":"x")"),
         {"휴면 계정"},
         false,
         Stay},
        {"OBJ without USER_INFO: flags taken, still logged out, home",
         R"({"RESULT":"SUCCESS","OBJ":{"KT_MUSIC_YN":"Y"}})",
         {},
         false,
         Home},
        {"MEMBID missing beside HXP_YN: the default message, nothing taken",
         R"({"RESULT":"SUCCESS","OBJ":{"KT_MUSIC_YN":"Y","USER_INFO":{"USER_ID":"a","HXP_YN":"Y"}}})",
         {missingMembId},
         false,
         Stay},
        {"no RESULT", R"({"MSG":"x"})", {"로그인 데이터를 받지 못하였습니다."}, false, Stay},
        {"server error", "", {"통신에 실패하였습니다."}, false, Stay, 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(session.AppDir() + "DATA/setting.cfg");
        gSession.MusicYN.clear();
        MakeMain();
        if (c.status == 200)
            fake.Reply(kLoginService, c.reply);
        else
            fake.ReplyStatus(kLoginService, c.status);
        fake.ClearRequests();
        passwordScreens.clear();
        myInfoScreens.clear();
        for (const auto& m : c.messages)
            dialogs.ExpectMessage(m);
        TLogin* page = OpenPage();
        ASSERT_NE(page, nullptr);
        Type(page, "shop1", "pw1");
        page->btnLogin->Click();
        Settle();
        EXPECT_TRUE(dialogs.Done());
        EXPECT_EQ(fake.Count(kLoginService), 1u);
        EXPECT_EQ(main->IsLogin(), c.loggedIn);
        const bool tookFlags = c.loggedIn || std::string(c.name).rfind("OBJ without", 0) == 0;
        EXPECT_EQ(gSession.MusicYN, tookFlags ? "Y" : "");
        // Going home frees the page; staying keeps it docked with what was typed.
        EXPECT_EQ(Page() != nullptr, c.next == Stay || c.next == PasswordChange);
        EXPECT_EQ(myInfoScreens.size(), c.next == MyInfo ? 1u : 0u);
        if (c.next == MyInfo) {
            EXPECT_EQ(myInfoScreens[0].Properties["AskPasswordChange"].toInt(), 1);
        }
        ASSERT_EQ(passwordScreens.size(), c.next == PasswordChange ? 1u : 0u);
        if (c.next == PasswordChange) {
            EXPECT_EQ(Text(passwordScreens[0], "UserId"), "shop1");
            EXPECT_EQ(gSession.LoginId, "shop1");
            EXPECT_EQ(passwordScreens[0].Backdrops, 1);
        }
        // Only a whole login is remembered.
        TEncJSONObject saved(session.AppDir() + "DATA/setting.cfg");
        EXPECT_EQ(saved.Has("autoinfo"), c.loggedIn);
    }
}

TEST_F(LoginPageTest, EmptyFieldsAreCheckedByTheButtonButEnterInThePasswordSendsAtOnce) {
    MakeMain();
    fake.Reply(kLoginService, R"({"RESULT":"FAIL","ERRCODE":"E03","MSG":"없는 아이디"})");
    TLogin* page = OpenPage();
    dialogs.ExpectMessage("아이디를 입력하여 주십시요.").ExpectMessage("비밀번호를 입력하여 주십시요.");
    test::ClickOn(page->btnLogin);
    Type(page, "shop1", "");
    test::ClickOn(page->btnLogin);
    EXPECT_TRUE(dialogs.Done());
    EXPECT_EQ(fake.Count(kLoginService), 0u);

    dialogs.ExpectMessage("없는 아이디");
    Type(page, "", "");
    page->edtPwInput->setFocus();
    QTest::keyClick(page->edtPwInput, Qt::Key_Return);
    ASSERT_EQ(fake.Count(kLoginService), 1u);
    EXPECT_EQ(Sent()[0]["USER_ID"], "");
    EXPECT_EQ(Sent()[0]["TULK_YN"], "");
    EXPECT_EQ(Sent()[0]["POS_PROGRAM"], "8001");

    // Enter in the id box is the default button's click, checks included.
    dialogs.ExpectMessage("아이디를 입력하여 주십시요.");
    QTest::keyClick(page->edtIdInput, Qt::Key_Return);
    EXPECT_EQ(fake.Count(kLoginService), 1u);
    EXPECT_EQ(page->edtIdInput->maxLength(), 10);
    EXPECT_EQ(page->edtPwInput->maxLength(), 12);
    EXPECT_EQ(page->edtPwInput->echoMode(), QLineEdit::Password);
}

TEST_F(LoginPageTest, TheIdAndPasswordAreSentAsTheyAreMeantWhateverCameWithThem) {
    MakeMain();
    fake.Reply(kLoginService, R"({"RESULT":"FAIL","ERRCODE":"E03","MSG":"없는 아이디"})");
    dialogs.ExpectMessage("없는 아이디");
    TLogin* page = OpenPage();
    // The input method's Hangul/English switch, pressed while the id is typed; then the rest pasted
    // as copied from elsewhere, and a password pasted with a tab and its line's end.
    page->edtIdInput->setFocus();
    QTest::keyClick(page->edtIdInput, Qt::Key_Space, Qt::ShiftModifier);
    QTest::keyClicks(page->edtIdInput, QStringLiteral("ow"));
    QGuiApplication::clipboard()->setText(QStringLiteral(" n\ter\r\n"));
    QTest::keyClick(page->edtIdInput, Qt::Key_V, Qt::ControlModifier);
    page->edtPwInput->setFocus();
    QGuiApplication::clipboard()->setText(QStringLiteral("pw\t1\r\n"));
    QTest::keyClick(page->edtPwInput, Qt::Key_Insert, Qt::ShiftModifier);
    test::ClickOn(page->btnLogin);
    ASSERT_EQ(fake.Count(kLoginService), 1u);
    EXPECT_EQ(Sent()[0]["USER_ID"], "owner");
    EXPECT_EQ(Sent()[0]["PASSWD"], "pw1");
}

TEST_F(LoginPageTest, TermsReAgreementSendsAgainWithTheFlagOrLeavesTheUserLoggedOut) {
    for (int answer : {1, 2}) {
        SCOPED_TRACE(answer);
        joinResult = answer;
        joinScreens.clear();
        gSession.MusicYN.clear();
        MakeMain();
        fake.ClearRequests();
        FakeService::Response terms;
        terms.body =
            R"({"RESULT":"SUCCESS","OBJ":{"TULK_YN":"N","KT_MUSIC_YN":"Y","USER_INFO":)" + kUserInfo + "}}";
        fake.Reply(kLoginService, Success());
        fake.ReplyOnce(kLoginService, terms);
        TLogin* page = OpenPage();
        Type(page, "shop1", "pw1");
        page->btnLogin->Click();
        Settle();
        ASSERT_EQ(joinScreens.size(), 1u);
        EXPECT_EQ(Text(joinScreens[0], "Mode"), "2");
        EXPECT_EQ(joinScreens[0].Backdrops, 1);
        const auto sent = Sent();
        if (answer == 1) {
            ASSERT_EQ(sent.size(), 2u);
            EXPECT_EQ(sent[0]["TULK_YN"], "");
            EXPECT_EQ(sent[1]["TULK_YN"], "Y");
            EXPECT_EQ(sent[1]["PASSWD"], "pw1");
            EXPECT_TRUE(main->IsLogin());
            EXPECT_EQ(Page(), nullptr);
        } else {
            // Nothing of the reply that asked for the terms is taken over.
            EXPECT_EQ(sent.size(), 1u);
            EXPECT_FALSE(main->IsLogin());
            EXPECT_EQ(gSession.MusicYN, "");
            EXPECT_TRUE(main->PosData().empty());
            EXPECT_NE(Page(), nullptr);
        }
        EXPECT_EQ(LiveBackdropCount(), 0);
    }
}

TEST_F(LoginPageTest, TermsAgreedAfterThePageWentAwaySendsNothingMore) {
    MakeMain();
    // The window goes home while the terms screen runs (a plug-in's message): the page is freed.
    RegisterScreen<TJoinVelboBizArgs, TNoResult>(
        kJoinVelboBizScreen, [this](QWidget* owner, const TJoinVelboBizArgs&) -> QWidget* {
            auto* dialog = new QDialog(owner);
            QTimer::singleShot(0, dialog, [this, dialog] {
                main->ShowHome();
                dialog->done(1);
            });
            return dialog;
        });
    fake.Reply(kLoginService, R"({"RESULT":"SUCCESS","OBJ":{"TULK_YN":"N"}})");
    TLogin* page = OpenPage();
    Type(page, "shop1", "pw1");
    page->btnLogin->Click();
    Settle();
    EXPECT_EQ(Page(), nullptr);
    EXPECT_EQ(fake.Count(kLoginService), 1u);
    EXPECT_FALSE(main->IsLogin());
}

TEST_F(LoginPageTest, SavedIdAndPasswordSurviveARestartAndLogInTheSameTwice) {
    // A password holding a quote and a backslash reaches the server as typed on every login.
    const QString id = QStringLiteral("shop1"), password = QStringLiteral(R"(p"a\ss)");
    fake.Reply(kLoginService, Success());
    MakeMain();
    TLogin* page = OpenPage();
    EXPECT_FALSE(page->btnIDSave->Downed());
    EXPECT_FALSE(page->btnPWSave->Downed());
    Type(page, id, password);
    test::ClickOn(page->btnIDSave);
    test::ClickOn(page->btnPWSave);
    ASSERT_TRUE(page->btnIDSave->Downed() && page->btnPWSave->Downed());
    page->btnLogin->Click();
    Settle();
    ASSERT_TRUE(main->IsLogin());
    ASSERT_EQ(fake.Count(kLoginService), 1u);
    EXPECT_EQ(Sent()[0]["PASSWD"], password.toStdString());
    EXPECT_EQ(Sent()[0]["USER_ID"], "shop1");

    // The file holds the password sealed, never as typed.
    const std::string onDisk = session.ReadFile("DATA/setting.cfg");
    EXPECT_EQ(onDisk.find("a\\\\ss"), std::string::npos);
    EXPECT_EQ(onDisk.find(R"(p\"a)"), std::string::npos);

    // A restart: the automatic login sends the saved values enciphered, then the page shows them.
    gSession.Settings.reset();
    MakeMain();
    ASSERT_EQ(fake.Count(kLoginService), 2u);
    EXPECT_TRUE(main->IsLogin());
    const auto sent = Sent();
    EXPECT_EQ(sent[1]["PASSWD"], "");
    EXPECT_EQ(sent[1]["USER_ENC"],
              UserEncText("shop1", JsonEscape(password.toStdString()), ResourceString(IDS_KEY_USER_ENC)));
    EXPECT_EQ(gSession.LoginPassword, password.toStdString());

    dialogs.ExpectAsk("로그아웃 하시겠습니까?", mrYes);
    main->ShowAccountForm(3001);
    EXPECT_FALSE(main->IsLogin());
    EXPECT_EQ(cacheClears, 1);
    EXPECT_EQ(fake.Count(kLogoutService), 1u);
    page = OpenPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->edtIdInput->text(), id);
    EXPECT_TRUE(page->edtPwInput->text().isEmpty());
    EXPECT_TRUE(page->btnIDSave->Downed());
    EXPECT_TRUE(page->btnPWSave->Downed());
    page->edtPwInput->setText(password);
    page->btnLogin->Click();
    Settle();
    EXPECT_TRUE(main->IsLogin());
    EXPECT_EQ(Sent().back()["PASSWD"], password.toStdString());

    // Unticking both: the next start shows an empty id and logs in by nobody's hand.
    dialogs.ExpectAsk("로그아웃 하시겠습니까?", mrYes);
    main->ShowAccountForm(3001);
    page = OpenPage();
    page->edtPwInput->setText(password);
    test::ClickOn(page->btnIDSave);
    test::ClickOn(page->btnPWSave);
    page->btnLogin->Click();
    Settle();
    const auto before = fake.Count(kLoginService);
    gSession.Settings.reset();
    MakeMain();
    EXPECT_EQ(fake.Count(kLoginService), before);
    page = OpenPage();
    EXPECT_TRUE(page->edtIdInput->text().isEmpty());
    EXPECT_FALSE(page->btnIDSave->Downed());
    EXPECT_FALSE(page->btnPWSave->Downed());
}

TEST_F(LoginPageTest, WindowLoginSendsToThePasswordChangeOrMyInfoAsTheReplyAsks) {
    // An entry without saveID (the password change made it) does not log in at start.
    session.WriteFile("DATA/setting.cfg", R"({"autoinfo":{"id":"shop1","passwd":"pw","autoLogin":1}})");
    fake.Reply(kLoginService, Success());
    MakeMain();
    EXPECT_EQ(fake.Count(kLoginService), 0u);
    main->Login(*main, "", "pw");
    main->Login(*main, "shop1", "");
    EXPECT_EQ(fake.Count(kLoginService), 0u);

    // E05: the login page is docked and opens the password change for the id it shows.
    session.WriteFile("DATA/setting.cfg", R"({"autoinfo":{"saveID":1,"id":"shop1","autoLogin":0}})");
    gSession.Settings.reset();
    MakeMain();
    fake.Reply(kLoginService, R"({"RESULT":"FAIL","ERRCODE":"E05","MSG":"변경 필요"})");
    main->Login(*main, "shop1", "pw");
    ASSERT_NE(Page(), nullptr);
    EXPECT_TRUE(passwordScreens.empty()) << "opened only once the page is up";
    Settle();
    ASSERT_EQ(passwordScreens.size(), 1u);
    EXPECT_EQ(Text(passwordScreens[0], "UserId"), "shop1");
    const QPoint corner = Page()->btnLogin->mapToGlobal(QPoint(0, 0));
    EXPECT_EQ(passwordScreens[0].Position, corner + QPoint(20, 90));
    EXPECT_FALSE(main->IsLogin());

    // MOVEPAGE: logged in, then my info with the password change.
    fake.Reply(kLoginService, Success({}, R"(,"ERRCODE":"E19","MOVEPAGE":"x")"));
    main->ShowHome();
    main->Login(*main, "shop1", "pw");
    EXPECT_TRUE(main->IsLogin());
    ASSERT_EQ(myInfoScreens.size(), 1u);
    EXPECT_EQ(myInfoScreens[0].Properties["AskPasswordChange"].toInt(), 1);
    EXPECT_EQ(gSession.LoginId, "shop1");
}

TEST_F(LoginPageTest, TheAutomaticLoginAnswersBesideThePaintedWindowAndAHandLoginWins) {
    session.WriteFile("DATA/setting.cfg",
                      R"({"autoinfo":{"saveID":1,"id":"shop1","passwd":"pw","autoLogin":1}})");
    // The saved login (sent enciphered, no PASSWD) is answered late; a login typed on the page at once.
    fake.ReplyWith(kLoginService, [](const FakeService::Request& r) {
        FakeService::Response reply;
        reply.body = Success();
        if (r.Json()["PASSWD"] == "")
            reply.delay = std::chrono::milliseconds(1500);
        return reply;
    });

    MakeMain(false);
    ASSERT_TRUE(fake.WaitFor(kLoginService, 1));
    EXPECT_FALSE(main->IsLogin());
    EXPECT_TRUE(MainLoadsPending(*main));
    ASSERT_TRUE(test::WaitForMainLoads(*main));
    EXPECT_TRUE(main->IsLogin());
    EXPECT_EQ(gSession.LoginId, "shop1");
    EXPECT_EQ(gSession.LoginPassword, "pw");

    // While the saved login is under way the window takes the user's own login, which stays.
    gSession.LoginId.clear();
    MakeMain(false);
    ASSERT_TRUE(fake.WaitFor(kLoginService, 2));
    TLogin* page = OpenPage();
    ASSERT_NE(page, nullptr);
    Type(page, "shop2", "other");
    page->btnLogin->Click();
    Settle();
    ASSERT_TRUE(main->IsLogin());
    ASSERT_TRUE(test::WaitForMainLoads(*main));
    EXPECT_EQ(fake.Count(kLoginService), 3u);
    EXPECT_EQ(gSession.LoginId, "shop2");
    EXPECT_EQ(gSession.LoginPassword, "other");
}

TEST_F(LoginPageTest, PartnerOfferAsksAndHandsTheMemberDataToTheSignUp) {
    const std::string question = "매출관리 서비스에 가입된 회원만 이용이 가능 합니다.\r\n"
                                 "매출관리 서비스에 가입하시겠습니까?\r\n"
                                 "문의전화(대표번호:1588-0000)";
    MakeMain();
    dialogs.ExpectAsk(question, mrNo);
    main->OfferPartnerJoin();
    dialogs.ExpectAsk(question, mrYes).ExpectMessage("회원정보가 없습니다. 로그인 후 사용하십시오!");
    main->OfferPartnerJoin();
    EXPECT_TRUE(joinScreens.empty());

    fake.Reply(kLoginService, Success());
    main->Login(*main, "shop1", R"(p"w)");
    ASSERT_TRUE(main->IsLogin());
    dialogs.ExpectAsk(question, mrYes);
    main->OfferPartnerJoin();
    ASSERT_EQ(joinScreens.size(), 1u);
    const TSeenScreen& join = joinScreens[0];
    EXPECT_EQ(Text(join, "Mode"), "");
    EXPECT_EQ(Text(join, "UserId"), "shop1");
    EXPECT_EQ(Text(join, "Password"), R"(p"w)");
    EXPECT_EQ(Text(join, "CompNo"), "1234567890");
    EXPECT_EQ(Text(join, "CompIdx"), "7");
    EXPECT_EQ(Text(join, "PhoneNo"), "01012345678");
    EXPECT_EQ(Text(join, "UserName"), "홍길동");
    EXPECT_EQ(join.Backdrops, 1);

    // Merchant data a POS program handed over that is not an object: the default message, no screen.
    main->State().IsLogin = false;
    main->PosData() = "not json";
    std::string unreadable;
    try {
        TJSONObject("not json");
    } catch (const std::exception& e) {
        unreadable = e.what();
    }
    dialogs.ExpectAsk(question, mrYes).ExpectMessage(unreadable);
    CatchToMessageBox([&] { main->OfferPartnerJoin(); });
    EXPECT_EQ(joinScreens.size(), 1u);
    EXPECT_EQ(LiveBackdropCount(), 0);
}

TEST_F(LoginPageTest, DockedPageShowsTheSkinnedLoginBox) {
    MakeMain();
    TLogin* page = OpenPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->geometry(), main->DockPanel()->rect());
    EXPECT_FALSE(page->Image1->Picture()->GetImage()->Empty());
    ASSERT_NE(page->btnLogin->StatePicture(), nullptr);
    EXPECT_EQ(page->btnLogin->size(), QSize(90, 70));
    EXPECT_NE(page->btnIDSave->StatePicture(), nullptr);
    page->edtIdInput->setText(QStringLiteral("shop1"));
    test::ClickOn(page->btnIDSave);
    const QImage shot = main->grab().toImage();
    shot.save(QStringLiteral("login_page.png"));
    // The login box's blue title rule and the login button's blue are on screen, not a blank dock.
    const QPoint buttonCentre = page->btnLogin->mapTo(main.get(), page->btnLogin->rect().center());
    const QColor blue = shot.pixelColor(buttonCentre + QPoint(-30, -20));
    EXPECT_GT(blue.blue(), blue.red() + 60) << blue.name().toStdString();
}

} // namespace
} // namespace kwo
