// The service stand-in the README's run command starts, run as it ships (its program and its
// fixture files), answers a login typed into the login page: what it serves is what the program reads.
#include "controls/vkImgButton.h"
#include "library/Session.h"
#include "shell/ShellScreens.h"
#include "shell/account/UBankCNum.h"
#include "shell/account/uMyInfo.h"
#include "shell/mainwindow/uLogin.h"
#include "shell/mainwindow/uMain.h"
#include "shell/web/BrowserWindows.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/SessionFixture.h"
#include "tests/support/gui/FormTestApp.h"
#include "tests/support/gui/ScreenTestSupport.h"
#include "tests/support/gui/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <httplib.h>

#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <netinet/in.h>
#include <optional>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace kwo {
namespace {

using test::FreePort;

bool Listening(int port) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(port));
    bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    ::close(fd);
    return ok;
}

// The staged stand-in with the fixtures staged beside it, as the run command starts it.
class StandIn {
public:
    StandIn() : Port(FreePort()) {
        std::string program = KWO_BINARY_DIR "/stage/tools/kwo-standin";
        std::string port = std::to_string(Port);
        char* argv[] = {program.data(), const_cast<char*>("--port"), port.data(), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        if (::posix_spawn(&Pid, argv[0], &actions, nullptr, argv, environ) != 0)
            Pid = 0;
        posix_spawn_file_actions_destroy(&actions);
        for (int i = 0; i < 200 && Pid > 0 && !Listening(Port); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    ~StandIn() {
        if (Pid > 0) {
            ::kill(Pid, SIGTERM);
            ::waitpid(Pid, nullptr, 0);
        }
    }
    std::string BaseUrl() const { return "http://127.0.0.1:" + std::to_string(Port) + "/"; }
    bool Up() const { return Pid > 0 && Listening(Port); }

    int Port;
    pid_t Pid = 0;
};

// The main window with its login pages, logged in on the login page as a user does it.
std::unique_ptr<TfMain> LogInOnTheLoginPage(const char* id, const char* password,
                                            TShellServices services = {}) {
    auto main = std::make_unique<TfMain>(std::move(services));
    InstallLoginPages(*main, {}, [] {});
    main->show();
    main->ShowAccountForm(3001);
    auto* page = main->DockPanel()->findChild<TLogin*>();
    EXPECT_NE(page, nullptr) << "no login page";
    if (!page)
        return main;
    page->edtIdInput->setText(id);
    page->edtPwInput->setText(password);
    page->btnLogin->Click();
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    return main;
}

// The stand-in, as the run command starts it, and a session whose service it is, the saved login's
// key in the session's tree.
class StandInLogin : public test::WithFormApp, public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(standIn.Up()); }
    ~StandInLogin() override {
        if (session)
            ::unsetenv("KWO_LOGIN_KEY_FILE");
    }

    // Starts the session; `more` follows the service's address in its settings file.
    void OpenSession(const std::string& more = {}) {
        session.emplace(
            test::ScopedSession::Options{"[Resources]\n65053=" + standIn.BaseUrl() + "\n" + more});
        ::setenv("KWO_LOGIN_KEY_FILE", (session->Root() + "/login.key").c_str(), 1);
    }

    StandIn standIn;
    std::optional<test::ScopedSession> session;
};

TEST_F(StandInLogin, TheShippedFixturesLogInThroughTheLoginPage) {
    OpenSession();
    test::ScriptedDialogs dialogs;

    auto main = LogInOnTheLoginPage("demo", "any password");

    EXPECT_TRUE(dialogs.Shown().empty());
    EXPECT_TRUE(main->IsLogin());
    const TJSONObject posData(main->PosData());
    EXPECT_EQ(posData.GetString("USER_ID"), "demo");
    EXPECT_EQ(posData.GetString("MEMBID"), "M0001");
    EXPECT_EQ(posData.GetString("USER_NAME"), "데모상점");
    EXPECT_EQ(gSession.MembId, "M0001");
    main.reset();
}

// A member with the back office logs in, opens my info from the main window, pages a history and
// opens the bank accounts, which the stand-in's second base address answers in the ANSI code page.
TEST_F(StandInLogin, TheShippedFixturesWalkMyInfoAndTheBankAccounts) {
    TScreenRegistration keep;
    RegisterShellScreens();
    OpenSession("65026=" + standIn.BaseUrl() + "scraping/\n[Settings]\nAccountHostPlainHttp=127.0.0.1\n");
    test::ScriptedDialogs dialogs;

    auto main = LogInOnTheLoginPage("owner", "owner7me");
    ASSERT_TRUE(main->IsLogin());

    QString name, firstOrder, bankRow;
    int historyRows = 0, accounts = 0, banks = 0;
    bool offered = false;
    test::WhenShown<TFMyInfo>([&](TFMyInfo& info) {
        name = info.lblViewName->text();
        offered = info.btnPravoBizJoin->isVisible();
        info.MenuClick(2);
        historyRows = info.History[0].Grid->rowCount();
        if (historyRows > 0)
            firstOrder = info.History[0].Grid->item(0, 2)->text();
        info.MenuClick(1);
        test::WhenShown<TFBankCNum>([&](TFBankCNum& bank) {
            accounts = bank.sgBankAList->rowCount();
            banks = bank.Cb_Bank->Items().Count();
            if (accounts > 0)
                bankRow = bank.sgBankAList->item(0, 0)->text() + " " + bank.sgBankAList->item(0, 2)->text();
            bank.Close();
        });
        info.btnMyBankNum->Click();
        info.Close();
    });
    main->OpenMyInfo(false);

    EXPECT_EQ(name, QStringLiteral("데모상점"));
    EXPECT_TRUE(offered);
    EXPECT_EQ(historyRows, 5);
    EXPECT_EQ(firstOrder, QStringLiteral("OID2026120001"));
    EXPECT_EQ(banks, 4);
    EXPECT_EQ(accounts, 3);
    EXPECT_EQ(bankRow, QStringLiteral("국민은행 정상등록"));
    EXPECT_TRUE(dialogs.Shown().empty());
    main.reset();
}

// The windows the main window asks for, noted instead of shown.
struct NotedBrowser final : IBrowserWindows {
    std::vector<std::string> Opened;
    bool OpenPostPage(const std::string& url, const std::string&, int, int, int, int, bool) override {
        Opened.push_back(url);
        return true;
    }
    bool OpenPage(const std::string& url) override {
        Opened.push_back(url);
        return true;
    }
    bool OpenAppWindow(const std::string& url, int, int, int, int) override {
        Opened.push_back(url);
        return true;
    }
};

// The member with a back office stores its address at login; the tile then opens the stand-in's own
// back-office page, never an address on the user's network.
TEST_F(StandInLogin, TheBackOfficeOfTheShippedOwnerIsAPageOfTheStandInItself) {
    OpenSession();
    test::ScriptedDialogs dialogs;
    NotedBrowser browser;
    TShellServices services;
    services.Browser = &browser;

    auto main = LogInOnTheLoginPage("owner", "owner7me", std::move(services));
    ASSERT_TRUE(main->IsLogin());
    EXPECT_EQ(RegReadString("SOFTWARE", "KWO", "BOS_IP", ""), "127.0.0.1");
    EXPECT_EQ(RegReadString("SOFTWARE", "KWO", "BOS_PORT", ""), std::to_string(standIn.Port));

    main->State().MenuClick(TJSONObject(R"({"menuID":"1022","issub":0,"isplug":4,"isLgin":"0"})"));
    const std::string address = standIn.BaseUrl() + "bos";
    EXPECT_EQ(browser.Opened, std::vector<std::string>{address});
    EXPECT_TRUE(dialogs.Shown().empty());

    httplib::Client client("127.0.0.1", standIn.Port);
    client.set_read_timeout(60);
    const auto page = client.Get("/bos");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    EXPECT_NE(page->body.find("데모상점 백오피스"), std::string::npos) << page->body;
    main.reset();
}

} // namespace
} // namespace kwo
